// Where the desktop window opens: the first size over a table of displays, the
// minimum size, a remembered window put back (or not), and the file that keeps it.
#include "platform/sdl/WindowGeometry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using sdlplat::ScreenRect;
using sdlplat::WindowFrame;

std::string Show(const ScreenRect& r) {
    return std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" +
           std::to_string(r.y);
}

// The largest 9:16 window that fits, at most 540 x 960, centred in the usable area with
// its frame; the frame never reaches past the usable area.
TEST(WindowGeometry, FirstWindowOverATableOfDisplays) {
    const WindowFrame none{}, titleBar{37, 1, 1, 1};
    struct Case {
        const char* display;
        ScreenRect usable;
        WindowFrame frame;
        ScreenRect window;
    } cases[] = {
        {"portrait phone-like 720x1280", {0, 0, 720, 1280}, none, {90, 160, 540, 960}},
        {"portrait 480x854 with a status bar", {0, 24, 480, 830}, none, {10, 31, 459, 816}},
        {"1366x768 with a top panel", {0, 27, 1366, 741}, titleBar, {489, 71, 387, 688}},
        {"1366x768 bare", {0, 0, 1366, 768}, none, {467, 0, 432, 768}},
        {"1920x1080 with a bottom panel", {0, 0, 1920, 1040}, titleBar, {690, 58, 540, 960}},
        {"3840x2160", {0, 0, 3840, 2160}, titleBar, {1650, 618, 540, 960}},
        {"second monitor right of the first", {1920, 0, 1280, 1024}, none, {2290, 32, 540, 960}},
    };
    for (const Case& c : cases) {
        ScreenRect got = sdlplat::FirstWindowRect(c.usable, c.frame);
        EXPECT_EQ(Show(got), Show(c.window)) << c.display;
        EXPECT_EQ(got.w * 16, got.h * 9) << c.display << ": not 9:16";
        EXPECT_GE(got.y - c.frame.top, c.usable.y) << c.display << ": title bar off the top";
        EXPECT_LE(got.y + got.h + c.frame.bottom, c.usable.y + c.usable.h) << c.display;
        EXPECT_GE(got.x - c.frame.left, c.usable.x) << c.display;
    }
    // A larger maximum is honoured too.
    EXPECT_EQ(Show(sdlplat::FirstWindowRect({0, 0, 3840, 2160}, none, {1080, 1920, 360, 640})),
              "1080x1920+1380+120");
}

// Text stays readable down to 360 x 640; a display smaller than that gets what fits.
TEST(WindowGeometry, MinimumSize) {
    EXPECT_EQ(Show(sdlplat::MinimumWindowSize({0, 0, 1920, 1040}, {37, 1, 1, 1})), "360x640+0+0");
    EXPECT_EQ(Show(sdlplat::MinimumWindowSize({0, 0, 1024, 576}, {30, 0, 0, 0})), "360x546+0+0");
}

TEST(WindowGeometry, RememberedWindowIsPutBackWhereItStillFits) {
    const std::vector<ScreenRect> two = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    const WindowFrame frame{30, 0, 0, 0};
    struct Case {
        const char* what;
        ScreenRect saved;
        std::optional<ScreenRect> want;
    } cases[] = {
        {"as it was", {100, 200, 600, 700}, ScreenRect{100, 200, 600, 700}},
        {"on the second monitor", {2000, 100, 500, 900}, ScreenRect{2000, 100, 500, 900}},
        {"hanging off the bottom: moved up", {100, 600, 540, 960}, ScreenRect{100, 80, 540, 960}},
        {"taller than the display: shrunk", {0, 30, 540, 1400}, ScreenRect{0, 30, 540, 1010}},
        {"below the minimum: grown", {100, 100, 200, 300}, ScreenRect{100, 100, 360, 640}},
        {"across both: on the one it overlaps most",
         {1800, 50, 600, 700},
         ScreenRect{1920, 50, 600, 700}},
        {"its monitor is gone", {5000, 100, 540, 960}, std::nullopt},
        {"no size", {100, 100, 0, 500}, std::nullopt},
    };
    for (const Case& c : cases) {
        auto got = sdlplat::RestoredWindowRect(c.saved, two, frame);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
        if (got) EXPECT_EQ(Show(*got), Show(*c.want)) << c.what;
    }
}

TEST(WindowGeometry, TheFileKeepsSizePositionAndStates) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(testing::TempDir()) / ("window_geometry-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string path = (dir / "window.json").string();
    std::string error;
    EXPECT_FALSE(sdlplat::ReadSavedWindow(path, &error));
    EXPECT_EQ(error, "") << "a first run has no file, and that is no error";
    ASSERT_TRUE(sdlplat::WriteSavedWindow(path, {{-20, 40, 500, 880}, true, false}, &error))
        << error;
    auto back = sdlplat::ReadSavedWindow(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(Show(back->rect), "500x880+-20+40");
    EXPECT_TRUE(back->fullscreen);
    EXPECT_FALSE(back->maximized);
    ASSERT_TRUE(sdlplat::WriteSavedWindow(path, {{0, 0, 400, 700}, false, true}, &error));
    back = sdlplat::ReadSavedWindow(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_FALSE(back->fullscreen);
    EXPECT_TRUE(back->maximized);
    // A file of an earlier version, without the states, reads as a plain window.
    std::ofstream(path) << R"({"x":1,"y":2,"width":400,"height":700})";
    back = sdlplat::ReadSavedWindow(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_FALSE(back->fullscreen || back->maximized);
    for (const char* damaged : {"", "{", "[1,2]", R"({"x":1,"y":2,"width":-5,"height":9})",
                                R"({"x":"1","y":2,"width":5,"height":9})"}) {
        std::ofstream(path) << damaged;
        error.clear();
        EXPECT_FALSE(sdlplat::ReadSavedWindow(path, &error)) << damaged;
        EXPECT_NE(error.find("ignored"), std::string::npos) << damaged;
    }
    fs::remove_all(dir);
}

} // namespace
