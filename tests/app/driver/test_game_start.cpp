// Starting the shipped game: every sound the menus ask for is a file of the program's
// assets, handed to the platform's clip loader; the start on a worker thread gives the
// same game, or its failure as an error line.
#include "app/GameStart.h"
#include "engine/Components.h"
#include "engine/Picture.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>

TEST(GameStart, EveryClipTheMenusAskForIsAShippedSoundFile) {
    platform::HeadlessPlatform headless;
    engine::Node canvas("canvas");
    app::GamePaths paths{GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe",
                         GEOQUIZ_ROOT "/assets/strings/GameStrings.csv"};
    std::set<std::string> asked;
    paths.loadClip = [&asked](const std::string& path, const std::string& name) {
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
        EXPECT_EQ(std::filesystem::path(path).stem().string(), name);
        asked.insert(name);
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = name;
        return std::shared_ptr<const engine::AudioClip>(clip);
    };
    std::string error;
    auto game = app::StartGame(headless.Services(), canvas, paths, error);
    ASSERT_TRUE(game) << error;
    EXPECT_EQ(asked, (std::set<std::string>{
                         "changeMenuPageButtonSound", "changeSmallButtonActivitySound",
                         "clickBackButtonSound", "clickLocationSound", "correctAnswerSound",
                         "endOfLevelHighScoreSound", "endOfLevelSound", "incorrectAnswerSound"}));
}

TEST(GameStart, TheMapFilesAreReadOnceForTheCheckAndTheMenus) {
    platform::HeadlessPlatform headless;
    engine::Node canvas("canvas");
    app::GamePaths paths{GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe",
                         GEOQUIZ_ROOT "/assets/strings/GameStrings.csv"};
    std::string error;
    auto game = app::StartGame(headless.Services(), canvas, paths, error);
    ASSERT_TRUE(game) << error;
    MenuState& menus = game->controller->menus;
    // The template the content check loaded feeds the seven map slots; the thumbnail
    // object it loaded is placed on menu 9 itself.
    ASSERT_TRUE(menus.mapTemplateScene && menus.mapTemplateScene->root);
    EXPECT_EQ(menus.mapSlotRoots.size(), 7u);
    EXPECT_FALSE(menus.mapThumbnailScene);
    engine::Node* holder = canvas.Find("m9_Locations_Thumbnail");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->ChildCount(), 1);
}

namespace {

app::GamePaths ShippedPaths() {
    return {GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe",
            GEOQUIZ_ROOT "/assets/strings/GameStrings.csv"};
}

// What the tree shows, in words: every shown node's name, place, size and scale, its
// picture by name and colour, its text. Two games that start alike describe alike.
void Describe(const engine::Node& n, std::ostringstream& out) {
    if (!n.ActiveSelf()) return;
    out << n.name << " " << n.localPosition.x << "," << n.localPosition.y << " " << n.size.x << "x"
        << n.size.y << " *" << n.localScale.x << "," << n.localScale.y << " " << n.localRotation;
    if (const auto* img = n.Get<engine::Image>(); img && img->enabled)
        out << " image " << (img->picture ? img->picture->name : "-") << " " << img->color.r << ","
            << img->color.g << "," << img->color.b << "," << img->color.a;
    if (const auto* txt = n.Get<engine::Text>(); txt && txt->enabled)
        out << " text \"" << txt->text << "\" " << txt->color.a;
    out << "\n";
    for (int i = 0; i < n.ChildCount(); ++i)
        Describe(*n.Child(i), out);
}

std::string Describe(const engine::Node& root) {
    std::ostringstream out;
    Describe(root, out);
    return out.str();
}

} // namespace

TEST(GameStart, OnTheWorkerItOpensTheSameMenu9AsOnThisThread) {
    platform::HeadlessPlatform here, there; // the same seed, so the same silhouettes
    std::string error;
    auto a = app::StartGame(here.Services(), here.Root(), ShippedPaths(), error);
    ASSERT_TRUE(a) << error;
    const engine::Node* thenSaw = nullptr;
    app::StartedGame b = app::StartGameOnWorker(there.Services(), there.Root(), ShippedPaths(),
                                                [&](const engine::Node& c) { thenSaw = &c; })
                             .get();
    EXPECT_EQ(thenSaw, &there.Root()); // after the start, on the worker
    ASSERT_TRUE(b.game) << b.error;
    EXPECT_EQ(b.error, "");
    EXPECT_EQ(b.game->controller->currentMenu, 9);
    // The first frame, then the opening animation run to its end.
    for (int frames : {1, 90}) {
        here.RunFrames(frames);
        there.RunFrames(frames);
        const std::string shown = Describe(here.Root());
        EXPECT_GT(shown.size(), 1000u);
        EXPECT_EQ(shown, Describe(there.Root())) << "after " << frames << " frames";
    }
    // The game runs on from here as any other: a tap reaches its buttons.
    EXPECT_TRUE(there.Tap(there.Root().Find("SettingsButton")));
    there.RunSeconds(2);
    EXPECT_EQ(b.game->controller->currentMenu, 11);
}

TEST(GameStart, OnTheWorkerAFailureComesBackAsTheErrorWithTheCanvasAsItWas) {
    struct Case {
        const char* what;
        app::GamePaths paths;
        std::string error; // what the error says
    };
    app::GamePaths missing = ShippedPaths();
    missing.editionDir = GEOQUIZ_BUILD_DIR "/no-such-edition";
    app::GamePaths throwing = ShippedPaths();
    // Sounds load in the controller's start, after the screen is under the canvas.
    throwing.loadClip = [](const std::string&,
                           const std::string&) -> std::shared_ptr<const engine::AudioClip> {
        throw std::runtime_error("no sound today");
    };
    for (const Case& c :
         {Case{"no edition", missing, GEOQUIZ_BUILD_DIR "/no-such-edition"},
          Case{"a throw in the start", throwing, "the game could not start: no sound today"}}) {
        platform::HeadlessPlatform headless;
        app::StartedGame s =
            app::StartGameOnWorker(headless.Services(), headless.Root(), c.paths,
                                   [&](const engine::Node&) { ADD_FAILURE() << "ran on"; })
                .get();
        EXPECT_FALSE(s.game) << c.what;
        EXPECT_NE(s.error.find(c.error), std::string::npos) << c.what << ": " << s.error;
        EXPECT_EQ(headless.Root().ChildCount(), 0) << c.what;
        headless.RunFrames(2); // nothing left behind runs
    }
}
