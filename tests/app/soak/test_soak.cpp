// The soak: one round of play repeated through the driver on the real game (main menu,
// level menu, a quiz started and left, back to the main menu, a language change every
// tenth round). After round 10 and after the last, the live nodes, running sequences
// and resident memory are taken; nodes and sequences must be the same, memory flat
// within 5 % when GEOQUIZ_SOAK_MEMORY=1 (the release build; the sanitizers keep freed
// memory in quarantine). Whole quizzes join the round once answering exists.
//   GEOQUIZ_SOAK_ROUNDS=N (50)
#include "app/GameStart.h"
#include "app/Session.h"
#include "app/driver/Driver.h"
#include "engine/Node.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

long CountNodes(const engine::Node* n) {
    long count = 1;
    for (int i = 0; i < n->ChildCount(); ++i)
        count += CountNodes(n->Child(i));
    return count;
}

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

struct Sample {
    long nodes = 0;
    size_t sequences = 0;
    double mib = 0;
};

} // namespace

TEST(Soak, RoundAfterRoundLeavesNothingBehind) {
    const int rounds = EnvInt("GEOQUIZ_SOAK_ROUNDS", 50);
    app::SessionConfig config;
    config.seed = 7;
    config.pictureDirs = {GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe"};
    app::Session session(config);
    std::string error;
    auto game = app::StartGame(session.Headless().Services(), *session.Root(),
                               {GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe",
                                GEOQUIZ_ROOT "/assets/strings/GameStrings.csv"},
                               error);
    ASSERT_TRUE(game) << error;
    std::ostringstream out;
    driver::Driver d(session, game->hooks.get(), out);
    auto run = [&](const std::string& script) {
        std::istringstream in(script);
        std::ostringstream err;
        int status = d.RunScript(in, err);
        EXPECT_EQ(status, 0) << err.str();
        return status == 0;
    };
    ASSERT_TRUE(run("wait 3\n"));
    const std::string round = "tap m9_Continue_Button\nwait 1.5\n"
                              "tap m7_StartQuiz_Button\nwait 3\nprint menu\nprint score\n"
                              "tap BackButton\nwait 1.5\nprint menu\n"
                              "tap BackButton\nwait 1.5\nprint menu\n";
    const std::string language = "tap SettingsButton\nwait 1.5\ntap m11_Button_ChangeLanguage\n"
                                 "wait 1.5\ntap m5_German_LanguageButton\nwait 0.5\n"
                                 "tap m5_English_LanguageButton\nwait 0.5\ntap BackButton\n"
                                 "wait 1.5\ntap BackButton\nwait 1.5\nprint menu\n";
    auto sample = [&] {
        return Sample{CountNodes(session.Root()), session.Headless().Sequences().RunningCount(),
                      ResidentMiB()};
    };
    Sample at10, last;
    for (int r = 1; r <= rounds; ++r) {
        out.str({});
        ASSERT_TRUE(run(round)) << "round " << r;
        const std::string answers = out.str();
        ASSERT_NE(answers.find("menu 0\n"), std::string::npos) << "round " << r << ": " << answers;
        ASSERT_EQ(answers.substr(answers.size() - 7), "menu 9\n")
            << "round " << r << ": " << answers;
        if (r % 10 == 5) {
            out.str({});
            ASSERT_TRUE(run(language)) << "round " << r;
            ASSERT_EQ(out.str(), "menu 9\n") << "round " << r;
        }
        if (r == 10) at10 = sample();
    }
    last = sample();
    std::printf("soak: %d rounds, %ld frames; after round 10: %ld nodes, %zu sequences, %.1f MiB; "
                "after round %d: %ld nodes, %zu sequences, %.1f MiB\n",
                rounds, d.FrameCount(), at10.nodes, at10.sequences, at10.mib, rounds, last.nodes,
                last.sequences, last.mib);
    EXPECT_EQ(last.nodes, at10.nodes);
    EXPECT_EQ(last.sequences, at10.sequences);
    if (EnvInt("GEOQUIZ_SOAK_MEMORY", 0)) {
        EXPECT_LE(last.mib, at10.mib * 1.05);
    }
}
