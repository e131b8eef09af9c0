// Two runs of the same script with the same seed draw the same pixels: the drifting
// background moves by the driver's frame clock alone (no wall time, no worker's timing),
// so the documentation's screenshots come out byte for byte the same.
#include "GameScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Played {
    std::string shot, background;
};

Played Play(const fs::path& dir, const std::string& name) {
    GameScene s({.seed = 1});
    // Through a menu change, whose wait for pictures made ahead must not move the drift.
    s.Run("wait 3");
    s.Run("tap m9_Continue_Button");
    s.Run("wait 1.7");
    Played r;
    for (int k = 1; k <= 8; ++k)
        r.background += s.Run("print node BackgroundImage_" + std::to_string(k));
    const fs::path shot = dir / (name + ".png");
    EXPECT_EQ(s.Run("screenshot " + shot.string()), "");
    r.shot = ReadAll(shot);
    return r;
}

} // namespace

TEST(Reproducible, TheSameScriptAndSeedDrawTheSamePixels) {
    char tmpl[] = "/tmp/geoquiz-repro-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const Played first = Play(dir, "first"), second = Play(dir, "second");
    fs::remove_all(dir);
    ASSERT_FALSE(first.shot.empty());
    EXPECT_EQ(first.background, second.background);
    EXPECT_NE(first.background.find("shown=1"), std::string::npos) << first.background;
    EXPECT_TRUE(first.shot == second.shot) << "the two screenshots differ";
}
