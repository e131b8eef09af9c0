// The small interface behaviours and the animated background, on hand-built trees.
#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/Scroll.h"
#include "engine/Sequence.h"
#include "game/GameController.h"
#include "game/ui/InterfaceHelpers.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

namespace {

// An outer horizontal pager holding one page with a vertical list inside.
struct NestedScrollers {
    platform::HeadlessPlatform hp;
    engine::Node* outer = nullptr;
    engine::Node* pages = nullptr;
    engine::Node* inner = nullptr;
    engine::Node* list = nullptr;
    SecondScroller* second = nullptr;

    NestedScrollers() {
        outer = hp.Root().NewChild("outer");
        outer->size = {1000, 1200};
        auto* view = outer->Add<engine::ScrollView>();
        view->vertical = false;
        pages = outer->NewChild("pages");
        pages->size = {1000, 1200};
        view->content = pages;
        auto* pager = outer->Add<engine::PagedScroller>();
        pager->pages = pages;
        for (int i = 0; i < 3; ++i) {
            auto* page = pages->NewChild("page" + std::to_string(i));
            page->size = {1000, 1200};
            page->Add<engine::Image>();
            if (i == 0) {
                inner = page->NewChild("inner");
                inner->size = {900, 900};
                inner->Add<engine::Image>();
                auto* innerView = inner->Add<engine::ScrollView>();
                innerView->horizontal = false;
                list = inner->NewChild("list");
                list->size = {900, 3000};
                list->Add<engine::Image>();
                innerView->content = list;
                second = inner->Add<SecondScroller>();
                second->otherScroller = view;
            }
        }
        hp.RunFrames(2);
        second->DelayedStart();
    }
    engine::PagedScroller* Pager() { return outer->Get<engine::PagedScroller>(); }
};

TEST(SecondScroller, DecidesByTheLongerTravel) {
    NestedScrollers s;
    ASSERT_TRUE(s.second->scrollOtherHorizontally); // a vertical list hands over sideways drags
    EXPECT_TRUE(s.second->HandsToOuter(40, 10));
    EXPECT_FALSE(s.second->HandsToOuter(10, 40));
    EXPECT_FALSE(s.second->HandsToOuter(25, 25)) << "a tie stays with the inner scroller";
    s.second->scrollOtherHorizontally = false;
    EXPECT_TRUE(s.second->HandsToOuter(10, 40));
    EXPECT_FALSE(s.second->HandsToOuter(25, 25));
}

TEST(SecondScroller, DiagonalDragWithEqualTravelStaysInside) {
    NestedScrollers s;
    const engine::Vec2 start = s.inner->WorldCenter();
    s.hp.Drag(start, {start.x - 200, start.y + 200}, 10);
    s.hp.RunSeconds(1);
    EXPECT_EQ(s.Pager()->currentPage, 0);
    EXPECT_FALSE(s.second->scrollOther);
    EXPECT_TRUE(s.inner->Get<engine::ScrollView>()->enabled);
}

TEST(SecondScroller, UpwardDragScrollsTheListWithTheFinger) {
    NestedScrollers s;
    s.inner->Get<engine::ScrollView>()->inertia = false;
    const float before = s.list->localPosition.y;
    const engine::Vec2 start = s.inner->WorldCenter();
    s.hp.Drag(start, {start.x + 5, start.y + 300}, 10);
    s.hp.RunFrames(2);
    EXPECT_NEAR(s.list->localPosition.y - before, 300, 30);
    EXPECT_EQ(s.Pager()->currentPage, 0);
}

TEST(SecondScroller, SidewaysDragTurnsTheOuterPage) {
    NestedScrollers s;
    const engine::Vec2 start = s.inner->WorldCenter();
    s.hp.Drag(start, {start.x - 600, start.y + 20}, 10);
    s.hp.RunSeconds(1);
    EXPECT_EQ(s.Pager()->currentPage, 1);
    EXPECT_FALSE(s.second->scrollOther) << "the hand-over ends with the drag";
    EXPECT_TRUE(s.inner->Get<engine::ScrollView>()->enabled);
}

TEST(ParentWidthScaler, FollowsTheParentWidth) {
    engine::Node parent("parent");
    parent.size = {1000, 100};
    auto* child = parent.NewChild("child");
    child->size = {500, 50};
    auto* scaler = child->Add<ParentWidthScaler>();
    scaler->Start();
    EXPECT_FLOAT_EQ(child->localScale.x, 2.f);
    parent.size.x = 250;
    scaler->Update(0);
    EXPECT_FLOAT_EQ(child->localScale.x, 0.5f);
    EXPECT_FLOAT_EQ(child->localScale.y, 0.5f);
    EXPECT_FLOAT_EQ(scaler->parentWidth, 250);
}

TEST(AlphaButton, SetsTheImageHitThreshold) {
    engine::Node n("region");
    auto* image = n.Add<engine::Image>();
    n.Add<AlphaButton>()->Start();
    EXPECT_FLOAT_EQ(image->alphaHitMinimum, 0.1f);
}

TEST(WhiteCircleController, SwitchesItsCircle) {
    engine::Node marker("Highlight_AA");
    auto* circle = marker.NewChild("circle");
    auto* image = circle->Add<engine::Image>();
    auto* c = marker.Add<WhiteCircleController>();
    c->whiteCircle = circle;
    c->Start();
    c->EnableWhiteCircleImage(false);
    EXPECT_FALSE(image->enabled);
    c->EnableWhiteCircleImage(true);
    EXPECT_TRUE(image->enabled);
}

TEST(DesignTools, ChangeFontsAndColoursOnceWhenAsked) {
    engine::Node root("root");
    auto* a = root.NewChild("a")->Add<engine::Text>();
    auto* hidden = root.NewChild("b");
    auto* b = hidden->Add<engine::Text>();
    hidden->SetActive(false);
    auto* fonts = root.Add<ChangeAllFonts>();
    fonts->boldFont = "Bold";
    fonts->regularFont = "Regular";
    fonts->notBoldTexts = {b};
    fonts->Update(0);
    EXPECT_NE(a->font, "Bold") << "nothing happens until the flag is set";
    fonts->changeFonts = true;
    fonts->Update(0);
    EXPECT_EQ(a->font, "Bold");
    EXPECT_EQ(b->font, "Regular");
    EXPECT_FALSE(fonts->changeFonts);

    auto pic = std::make_shared<engine::Picture>();
    auto* shown = root.NewChild("shown")->Add<engine::Image>();
    shown->picture = pic;
    auto* other = root.NewChild("other")->Add<engine::Image>();
    auto* colors = root.Add<ChangeAllImageColors>();
    colors->targetImage = pic;
    colors->newColor = {1, 0, 0, 1};
    colors->replaceColors = true;
    colors->Update(0);
    EXPECT_EQ(shown->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(other->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_FALSE(colors->replaceColors);
}

TEST(Background, ScaleForScreenShape) {
    EXPECT_FLOAT_EQ(Background::ScaleForScreen(1080, 1920), 1.f); // exactly 16:9
    EXPECT_FLOAT_EQ(Background::ScaleForScreen(1080, 2160), 1.2f);
    EXPECT_FLOAT_EQ(Background::ScaleForScreen(1536, 2048), 1.f); // a tablet
}

TEST(Background, DriftSpeedsUpAndWrapsFromTheBottom) {
    engine::SequenceRunner runner;
    const float dt = 1.f / 60.f;
    runner.SetDeltaTime(dt);
    engine::Node image("BackgroundImage_1");
    image.localPosition = {0, 0, 0};
    bool keepMoving = true, quiz = false;
    runner.Start(Background::Drift(&image, &keepMoving, &quiz), "drift");
    const float afterFirst = image.localPosition.y;
    EXPECT_NEAR(afterFirst, -dt * 12 * dt, 1e-6) << "starts from rest";
    for (int i = 0; i < 600; ++i)
        runner.Step(dt);
    // Ten seconds later it runs at the top speed of 50 units a second.
    const float y0 = image.localPosition.y;
    runner.Step(dt);
    EXPECT_NEAR(y0 - image.localPosition.y, 50 * dt, 1e-4);
    // At half speed while a quiz runs.
    quiz = true;
    const float y1 = image.localPosition.y;
    runner.Step(dt);
    EXPECT_NEAR(y1 - image.localPosition.y, 25 * dt, 1e-4);
    quiz = false;
    // An image that has drifted to -1526 is put back at the top, then moves that frame.
    image.localPosition.y = -1526;
    runner.Step(dt);
    EXPECT_NEAR(image.localPosition.y, 1650 - 50 * dt, 1e-3);
    image.localPosition.y = -1525; // not below the edge yet
    runner.Step(dt);
    EXPECT_NEAR(image.localPosition.y, -1525 - 50 * dt, 1e-3);
    keepMoving = false;
    runner.Step(dt);
    EXPECT_EQ(runner.RunningCount(), 0u);
}

TEST(Background, StillOnSmallDevicesAndScaledOnTallScreens) {
    struct Case {
        int memory, w, h;
        bool drifts;
        float scale;
    };
    for (Case c : {Case{4096, 1080, 2160, true, 1.2f}, Case{1024, 1080, 1920, false, 1.f}}) {
        platform::HeadlessPlatform hp;
        hp.device.systemMemoryMB = c.memory;
        hp.device.screenWidth = c.w;
        hp.device.screenHeight = c.h;
        auto* root = hp.Root().NewChild("Canvas");
        auto* bg = root->NewChild("Background");
        auto* img = bg->NewChild("BackgroundImage_1");
        img->localPosition = {0, 100, 0};
        Edition edition;
        GameController gc(hp.Services(), edition);
        gc.menus.InitializeMenuNodes(root);
        gc.menus.ControllerStart();
        hp.RunSeconds(2);
        EXPECT_EQ(img->localPosition.y < 100, c.drifts) << c.memory;
        EXPECT_FLOAT_EQ(bg->localScale.x, c.scale);
        hp.Sequences().StopAll();
    }
}

} // namespace

namespace {

// A list of 2000 units in a 1000-unit view, with a scrollbar beside it whose track is
// 880 tall and whose handle is 200 tall.
struct ListWithScrollbar {
    engine::Node page{"page"};
    engine::Node* area = nullptr;
    engine::Node* list = nullptr;
    engine::Node* handle = nullptr;
    engine::ScrollView* view = nullptr;
    ScrollbarFollower* follower = nullptr;

    explicit ListWithScrollbar(float listHeight = 2000) {
        area = page.NewChild("area");
        area->size = {900, 1000};
        view = area->Add<engine::ScrollView>();
        view->horizontal = false;
        list = area->NewChild("list");
        list->size = {900, listHeight};
        view->content = list;
        engine::Node* bar = page.NewChild("bar");
        bar->size = {90, 1000};
        bar->NewChild("bar_Track")->size = {24, 880};
        handle = bar->NewChild("bar_Handle");
        handle->size = {24, 200};
        follower = bar->Add<ScrollbarFollower>();
    }
    float HandleAt(float share) {
        const float start = view->ClampContentPosition({0, -1e9f}).y;
        const float end = view->ClampContentPosition({0, 1e9f}).y;
        list->localPosition.y = start + share * (end - start);
        follower->LateUpdate(0);
        return handle->localPosition.y;
    }
};

TEST(ScrollbarFollower, HandleRunsFromTheTrackTopToItsBottom) {
    ListWithScrollbar w;
    EXPECT_FLOAT_EQ(w.HandleAt(0), 340); // (880 - 200) / 2 above the track's centre
    EXPECT_FLOAT_EQ(w.HandleAt(0.5f), 0);
    EXPECT_FLOAT_EQ(w.HandleAt(1), -340);
    EXPECT_TRUE(w.handle->ActiveSelf());
}

TEST(ScrollbarFollower, ListThatFitsShowsNoHandle) {
    ListWithScrollbar w(800);
    w.follower->LateUpdate(0);
    EXPECT_FALSE(w.handle->ActiveSelf());
}

} // namespace
