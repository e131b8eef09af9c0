// Starting the shipped game: every sound the menus ask for is a file of the program's
// assets, handed to the platform's clip loader.
#include "app/GameStart.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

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
