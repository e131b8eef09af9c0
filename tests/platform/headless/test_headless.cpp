// The headless backend: taps report whether they reached an interactable button,
// drags turn a pager, pinches are readable by a per-frame handler, preferences are
// flushed once per frame.
#include "platform/headless/HeadlessPlatform.h"

#include "engine/Components.h"
#include "engine/Scroll.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;
using platform::HeadlessPlatform;

namespace {
Node* AddButton(Node& parent, const char* name, Vec2 pos, int* clicks) {
    Node* n = parent.NewChild(name);
    n->localPosition = {pos.x, pos.y, 0};
    n->size = {200, 100};
    n->pivot = {0, 0}; // the tap lands on the rectangle's centre, not the pivot
    n->Add<Image>();
    n->Add<Button>()->onClick = [clicks] { ++*clicks; };
    return n;
}
} // namespace

TEST(Headless, TheCanvasAndServicesAreWired) {
    HeadlessPlatform hp;
    EXPECT_EQ(hp.Root().size, (Vec2{1080, 1920}));
    Platform p = hp.Services();
    EXPECT_TRUE(p.prefs && p.audio && p.events && p.urls && p.random && p.sequences && p.input &&
                p.frames);
    EXPECT_EQ(p.root, &hp.Root());
    EXPECT_TRUE(hp.MemoryPrefs());
    EXPECT_TRUE(hp.RecordedEvents());
}

TEST(Headless, TapClicksAndReportsWhetherThePressReachedAButton) {
    HeadlessPlatform hp;
    int clicks = 0;
    Node* b = AddButton(hp.Root(), "b", {100, 100}, &clicks);
    EXPECT_TRUE(hp.Tap(b));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(hp.GetInput().CurrentSelection(), b);
    b->Get<Button>()->interactable = false;
    EXPECT_FALSE(hp.Tap(b));
    EXPECT_EQ(clicks, 1);
    b->SetActive(false);
    EXPECT_FALSE(hp.Tap(b));
    EXPECT_FALSE(hp.Tap(nullptr));
}

TEST(Headless, DragTurnsAPager) {
    HeadlessPlatform hp;
    Node* view = hp.Root().NewChild("view");
    view->size = {1080, 800};
    view->Add<Image>();
    Node* pages = view->NewChild("pages");
    for (int i = 0; i < 3; ++i)
        pages->NewChild("p" + std::to_string(i))->size = {1080, 800};
    auto* sv = view->Add<ScrollView>();
    sv->vertical = false;
    auto* pager = view->Add<PagedScroller>();
    pager->pages = pages;
    hp.RunFrames(1);
    hp.Drag({300, 0}, {-400, 0}, 30);
    hp.RunSeconds(2);
    EXPECT_EQ(pager->currentPage, 1);
    EXPECT_FLOAT_EQ(pages->localPosition.x, -1080);
}

TEST(Headless, PinchTouchesAreReadableEachFrame) {
    HeadlessPlatform hp;
    std::vector<float> distances;
    Vec2 movementSum;
    hp.Loop().AddPerFrame([&](float) {
        Input& in = hp.GetInput();
        if (in.TouchCount() != 2) return;
        distances.push_back(Distance(in.Touch(0).position, in.Touch(1).position));
        movementSum += in.Touch(1).delta;
    });
    hp.Pinch({0, 0}, 200, 600, 10);
    ASSERT_GE(distances.size(), 10u);
    EXPECT_FLOAT_EQ(distances.front(), 200);
    EXPECT_FLOAT_EQ(distances.back(), 600);
    EXPECT_NEAR(movementSum.x, 200, 1e-3); // the right finger moved 200 to the right
    hp.RunFrames(1);
    EXPECT_EQ(hp.GetInput().TouchCount(), 0);
}

TEST(Headless, PreferencesAreFlushedOncePerFrame) {
    HeadlessPlatform hp;
    hp.Loop().AddPerFrame([&](float) {
        for (int i = 0; i < 50; ++i)
            hp.Prefs().SetInt("k" + std::to_string(i), i);
    });
    hp.RunFrames(3);
    EXPECT_EQ(hp.MemoryPrefs()->flushes, 3);
}

TEST(Headless, FilePreferencesWhenAskedFor) {
    char tmpl[] = "/tmp/geoquiz-headless-XXXXXX";
    std::filesystem::path dir = mkdtemp(tmpl);
    std::string file = (dir / "prefs.json").string();
    {
        platform::HeadlessOptions o;
        o.prefsFile = file;
        HeadlessPlatform hp(o);
        EXPECT_EQ(hp.MemoryPrefs(), nullptr);
        hp.Prefs().SetString("currentLanguage", "German");
        hp.RunFrames(1); // the frame hands the save to the store's writer
        auto* store = dynamic_cast<FilePreferenceStore*>(&hp.Prefs());
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->Sync());
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    FilePreferenceStore again(file);
    EXPECT_EQ(again.GetString("currentLanguage"), "German");
    std::filesystem::remove_all(dir);
}
