// The pictures of a menu about to open are decoded ahead, on the picture cache's worker,
// and the menu shows once they are there; and the window's script of taps and keys.
#include "GameScene.h"
#include "app/WindowScript.h"
#include "engine/Components.h"
#include "engine/FrameLoop.h"
#include "engine/Picture.h"
#include "game/GameController.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class Menus : public GameScene {
public:
    Menus() : GameScene({.seed = 3}) {}
    engine::Node* Layer(int menu) { return game_->controller->menus.MenuLayer(menu); }
    engine::Node& Root() { return *session_->Root(); }
    engine::FrameLoop& Loop() { return session_->Headless().Loop(); }
};

} // namespace

TEST(DecodeAhead, TheLanguageMenusFlagsAreDecodedBeforeItShows) {
    Menus s;
    engine::PictureCache& cache = engine::PictureCache::Shared();
    cache.Clear(); // whatever other tests of this program showed
    s.Run("wait 3");
    s.Run("tap SettingsButton");
    s.Run("wait 2");
    engine::Node* languages = s.Layer(5);
    ASSERT_NE(languages, nullptr);
    std::vector<engine::PictureRef> flags;
    for (const engine::PictureRef& p :
         engine::PicturesToShow(*languages, {-810, -1440, 1620, 2880}))
        if (p->name.find("languageFlags") != std::string::npos) flags.push_back(p);
    ASSERT_GE(flags.size(), 6u);
    for (const engine::PictureRef& p : flags)
        ASSERT_FALSE(cache.Holds(p->file)) << p->name << " is not shown before";
    cache.SetDecodeAhead(true);
    s.Run("tap m11_Button_ChangeLanguage");
    // Frame by frame until the menu shows (the worker given the time it needs between
    // frames): it waits for its flags, which are held before it shows.
    bool heldBefore = false;
    for (int frame = 0; frame < 120 && !languages->ActiveSelf(); ++frame) {
        cache.WaitForDecodesAhead();
        bool all = true;
        for (const engine::PictureRef& p : flags)
            all = all && cache.Holds(p->file);
        heldBefore = heldBefore || all;
        s.Run("frames 1");
    }
    cache.SetDecodeAhead(false);
    EXPECT_TRUE(languages->ActiveSelf());
    EXPECT_TRUE(heldBefore) << "the menu showed in the frame its flags were asked for";
    s.Run("wait 1");
    EXPECT_EQ(s.Run("print menu"), "menu 5\n");
}

// With a drawer (the window's), the menu about to show is handed to it, laid out and
// with the screen's rectangle, so that it makes the menu's textures ahead.
TEST(DecodeAhead, TheDrawerIsHandedTheMenuAboutToShow) {
    struct Told : engine::Drawer {
        std::vector<std::pair<const engine::Node*, engine::Rect>> menus;
        void Draw(engine::Node&) override {}
        void PrepareToShow(const engine::Node& top, const engine::Rect& world) override {
            menus.push_back({&top, world});
        }
    } told;
    Menus s;
    s.Run("wait 3");
    s.Loop().drawer = &told;
    s.Run("tap SettingsButton");
    s.Run("wait 2");
    s.Run("tap m11_Button_ChangeLanguage");
    s.Run("wait 2");
    s.Loop().drawer = nullptr;
    ASSERT_EQ(s.Run("print menu"), "menu 5\n");
    ASSERT_EQ(told.menus.size(), 2u);
    EXPECT_EQ(told.menus[0].first, s.Layer(11));
    EXPECT_EQ(told.menus[1].first, s.Layer(5));
    // The design's screen and a margin around it.
    EXPECT_TRUE(told.menus[1].second.Contains({-540, -960}));
    EXPECT_TRUE(told.menus[1].second.Contains({540, 960}));
}

// The window follows wait, tap, key and quit in real time: a tap presses at its node's
// centre in one frame and releases in the next, a key goes to the game, and the script
// ends the run when it quits. Other commands are refused with their line.
TEST(WindowScript, FollowsTapsKeysAndWaitsInRealTime) {
    for (const char* bad : {"wait 1\nscreenshot x.png\n", "key NoSuchKey\n", "tap\n"}) {
        app::WindowScript script;
        std::istringstream in(bad);
        std::string error;
        EXPECT_FALSE(script.Read(in, error)) << bad;
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
    engine::Node root("root");
    engine::Node* button = root.NewChild("Go");
    button->localPosition = {100, 50, 0};
    button->size = {40, 20};
    button->Add<engine::Image>();
    engine::Input input;
    app::WindowScript script;
    std::istringstream in("wait 0.5\ntap Go\nkey Escape\nwait 1\nquit\n");
    std::string error;
    ASSERT_TRUE(script.Read(in, error)) << error;
    std::vector<engine::Key> keys;
    auto press = [&](engine::Key k) { keys.push_back(k); };
    double now = 0;
    auto step = [&](float dt) {
        now += dt * 1000;
        const bool on = script.Step(dt, now, root, input, press);
        input.ProcessFrame(root);
        return on;
    };
    EXPECT_TRUE(step(0.3f));
    EXPECT_FALSE(input.AnyTouch()) << "still waiting";
    EXPECT_TRUE(step(0.3f));
    ASSERT_EQ(input.TouchCount(), 1) << "the tap's press";
    EXPECT_EQ(input.LastPressHit(), button);
    EXPECT_TRUE(step(0.016f)); // its release
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(step(0.016f));
    EXPECT_FALSE(input.AnyTouch());
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], engine::Key::Escape);
    EXPECT_TRUE(step(0.5f)); // the schedule keeps real time: 1.132 s in, 1.5 s due
    EXPECT_FALSE(step(0.5f)) << "quit";
}
