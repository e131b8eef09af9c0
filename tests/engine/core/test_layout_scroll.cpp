// Layout grid, scroll view clamping and glide, paged scroller pages, snapping, arrows.
#include "engine/Components.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Scroll.h"

#include <gtest/gtest.h>

using namespace engine;

// Visible children take the cells in order, so with child 1 hidden, children 0, 2, 3 and 4 fill
// two rows of two. The first cell's centre is (-150 + 50, 150 - 25) = (-100, 125). A column step
// is 100 + 10 and a row step 50 + 20, which puts child 3 at (-100, 55).
TEST(LayoutGrid, FillsRowsFromTheTopLeftSkippingHiddenChildren) {
    Node grid("grid");
    grid.size = {300, 300};
    auto* g = grid.Add<LayoutGrid>();
    g->cellSize = {100, 50};
    g->spacing = {10, 20};
    g->columns = 2;
    for (int i = 0; i < 5; ++i)
        grid.NewChild("c" + std::to_string(i));
    grid.Child(1)->SetActive(false);
    grid.Child(4)->pivot = {0, 1}; // a child's pivot is honoured inside its cell
    // Called directly as no frame loop runs here, and only after the hiding and pivot changes it
    // has to see.
    g->Apply();
    auto pos = [&](int i) {
        return Vec2{grid.Child(i)->localPosition.x, grid.Child(i)->localPosition.y};
    };
    EXPECT_EQ(pos(0), (Vec2{-100, 125}));
    EXPECT_EQ(pos(2), (Vec2{10, 125}));
    EXPECT_EQ(pos(3), (Vec2{-100, 55}));
    // The cell's centre is (10, 55). A top-left pivot moves the position half a cell left and up:
    // (10 - 50, 55 + 25).
    EXPECT_EQ(pos(4), (Vec2{-40, 80})); // row 1, column 1, top-left pivot
    EXPECT_EQ(grid.Child(3)->size, (Vec2{100, 50}));
}

namespace {

// Drives real input through the frame loop, so scrolling is tested from press to release. The loop
// keeps pointers to root and input. It is declared after them and therefore destroyed first.
struct ScrollFixture : ::testing::Test {
    Node root{"root"};
    Input input;
    FrameLoop loop;
    Node* view = nullptr;
    Node* content = nullptr;
    ScrollView* sv = nullptr;
    // Content size is left to each test, which must set it before dragging.
    void SetUp() override {
        loop.root = &root;
        loop.input = &input;
        view = root.NewChild("view");
        view->size = {1000, 500};
        // Gives presses something to hit; the content has no image of its own.
        view->Add<Image>();
        content = view->NewChild("content");
        sv = view->Add<ScrollView>();
        sv->content = content;
    }
    // A fixed step of 1/60 s makes speeds and glides repeatable: 60 frames are one second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            loop.Tick(1.0f / 60.0f);
    }
    // A drag in `steps` frames, released in the last one.
    void Drag(Vec2 from, Vec2 to, int steps) {
        input.Press(1, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            // The casts avoid integer division, which would give 0 until the last step. At i ==
            // steps the factor is 1, so the finger ends at `to`.
            input.Move(1, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1);
        }
        input.Release(1, to);
        Frames(1);
    }
    float X() const { return content->localPosition.x; }
};

} // namespace

// The content may move (3000 - 1000) / 2 = 1000 units either side of the middle. The drags build
// on each other: 1000 + 300 is held at 1000, then 1000 - 1500 = -500, then -2000 is held at -1000.
TEST_F(ScrollFixture, DragIsClampedToTheContentBounds) {
    content->size = {3000, 500};
    content->localPosition = {1000, 0, 0}; // left edges aligned
    sv->vertical = false;
    // Without this the content could glide on after the release and spoil the exact positions.
    sv->inertia = false;
    Drag({0, 0}, {300, 80}, 5); // towards the right: already at the left end
    EXPECT_FLOAT_EQ(X(), 1000);
    EXPECT_FLOAT_EQ(content->localPosition.y, 0);
    Drag({0, 0}, {-1500, 0}, 5);
    EXPECT_FLOAT_EQ(X(), -500);
    Drag({0, 0}, {-1500, 0}, 5); // right edges aligned: stops there
    EXPECT_FLOAT_EQ(X(), -1000);
}

TEST_F(ScrollFixture, ContentSmallerThanTheViewRestsTopLeft) {
    content->size = {400, 200};
    sv->SetContentPosition({123, -77});
    // The requested position is overruled on both axes: left edges meet at -500 + 200 = -300 and
    // top edges at 250 - 100 = 150.
    EXPECT_FLOAT_EQ(X(), -300);
    EXPECT_FLOAT_EQ(content->localPosition.y, 150);
}

TEST_F(ScrollFixture, GlideAfterReleaseSlowsAndStops) {
    // Wide enough (49500 units of travel each way) that friction, not an edge, stops the glide.
    content->size = {100000, 500};
    sv->vertical = false;
    sv->SetContentPosition({0, 0});
    Drag({0, 0}, {-400, 0}, 4);
    float released = X();
    ASSERT_LT(sv->velocity.x, -1000); // moving fast at the release
    Frames(10);
    float after = X();
    EXPECT_LT(after, released);
    float speed = sv->velocity.x;
    Frames(10);
    EXPECT_GT(sv->velocity.x, speed); // slower (less negative)
    Frames(600);
    // Exactly zero: the glide has to end, not fade for ever.
    EXPECT_EQ(sv->velocity.x, 0);
    float stopped = X();
    Frames(5);
    EXPECT_FLOAT_EQ(X(), stopped);
}

TEST_F(ScrollFixture, DisabledViewDoesNotFollow) {
    content->size = {3000, 500};
    content->localPosition = {1000, 0, 0};
    sv->enabled = false;
    Drag({0, 0}, {-500, 0}, 5);
    // The dragged-to position, 500, is within bounds, so clamping cannot explain the unchanged
    // value.
    EXPECT_FLOAT_EQ(X(), 1000);
}

// A second finger on the view (the start of a pinch) neither moves the content nor
// takes it from the first.
TEST_F(ScrollFixture, FollowsTheFirstFingerOnly) {
    content->size = {1000, 3000};
    sv->horizontal = false;
    sv->inertia = false;
    // Starts mid-range, with 1250 units free each way, so no clamp hides a wrong move.
    sv->SetContentPosition({0, 0});
    const float top = content->localPosition.y;
    input.Press(1, {0, 0});
    Frames(1);
    input.Move(1, {0, 100});
    Frames(1);
    ASSERT_FLOAT_EQ(content->localPosition.y, top + 100);
    input.Press(2, {0, -200});
    Frames(1);
    input.Move(2, {0, 200}); // a drag of its own, far from the first finger
    Frames(1);
    EXPECT_FLOAT_EQ(content->localPosition.y, top + 100);
    input.Release(2, {0, 200});
    // Queued in the same frame as the other finger's release, which must not end this drag. The
    // result is measured from the press at 0, hence top + 150.
    input.Move(1, {0, 150});
    Frames(1);
    EXPECT_FLOAT_EQ(content->localPosition.y, top + 150) << "the first finger still drags";
    input.Release(1, {0, 150});
    Frames(1);
    EXPECT_FALSE(sv->Dragging());
}

namespace {

// Adds four view-sized pages, arrows and a log of reported pages. No frame is run here, so a test
// sees the pager uninitialised until it calls Frames or Initialize.
struct PagerFixture : ScrollFixture {
    PagedScroller* pager = nullptr;
    Node* prev = nullptr;
    Node* next = nullptr;
    std::vector<int> changes;
    void SetUp() override {
        ScrollFixture::SetUp();
        sv->vertical = false;
        for (int i = 0; i < 4; ++i) {
            Node* page = content->NewChild("page" + std::to_string(i));
            page->size = {1000, 500};
        }
        prev = root.NewChild("prev");
        // The arrows' centres lie outside the view, which ends at 500 on either side.
        prev->localPosition = {-600, 0, 0};
        prev->Add<Image>();
        prev->Add<Button>();
        next = root.NewChild("next");
        next->localPosition = {600, 0, 0};
        next->Add<Image>();
        next->Add<Button>();
        pager = view->Add<PagedScroller>();
        pager->pages = content;
        // The buttons get no onClick here; it is through these links that taps turn pages.
        pager->prevArrow = prev;
        pager->nextArrow = next;
        pager->onPageChanged = [this](int p) { changes.push_back(p); };
    }
    // Press and release share one frame and one point, so the tap cannot become a drag.
    void Tap(Node* n) {
        Vec2 c = n->WorldCenter();
        input.Press(9, c);
        input.Release(9, c);
        Frames(1);
    }
};

} // namespace

TEST_F(PagerFixture, InitialisesOnTheFirstFrameWithPagesSideBySide) {
    EXPECT_FALSE(pager->Initialized());
    // Counted from the children, so it is right even before initialisation.
    EXPECT_EQ(pager->PageCount(), 4);
    Frames(1);
    EXPECT_TRUE(pager->Initialized());
    EXPECT_FLOAT_EQ(content->Child(2)->localPosition.x, 2000);
    EXPECT_FLOAT_EQ(X(), 0);
    // Page 3 sits at 3 * 1000 in the content, so the content moves by the opposite amount to show
    // it.
    EXPECT_FLOAT_EQ(pager->PageTarget(3), -3000);
    EXPECT_FALSE(prev->ActiveSelf());
    EXPECT_TRUE(next->ActiveSelf());
}

TEST_F(PagerFixture, JumpBeforeInitialisationIsAppliedAtInitialisation) {
    pager->JumpToPage(2);
    // Before initialisation a jump is only stored; -1 means none is waiting.
    EXPECT_EQ(pager->pendingTargetPage, 2);
    EXPECT_EQ(pager->currentPage, 0);
    Frames(1);
    EXPECT_EQ(pager->pendingTargetPage, -1);
    EXPECT_EQ(pager->currentPage, 2);
    EXPECT_FLOAT_EQ(X(), -2000);
    EXPECT_TRUE(prev->ActiveSelf());
    // One report only: page 0 is not announced on the way.
    EXPECT_EQ(changes, std::vector<int>{2});
}

TEST_F(PagerFixture, ClearedPendingTargetFallsBackToTheStartingPage) {
    pager->startingPage = 1;
    pager->JumpToPage(3);
    pager->ClearPendingTarget();
    pager->Initialize();
    EXPECT_EQ(pager->currentPage, 1);
    pager->Initialize(); // a second initialisation keeps the current page
    EXPECT_EQ(pager->currentPage, 1);
}

TEST_F(PagerFixture, JumpIsInstantAndMoveEasesThere) {
    Frames(1);
    pager->JumpToPage(3);
    EXPECT_FLOAT_EQ(X(), -3000);
    EXPECT_FALSE(next->ActiveSelf());
    pager->MoveToPage(1);
    EXPECT_EQ(pager->currentPage, 1); // the destination is the current page at once
    // 0.05 s in, the ease is still under way; the 120 frames below give it two seconds to finish.
    Frames(3);
    EXPECT_LT(X(), -1000);
    EXPECT_GT(X(), -3000);
    Frames(120);
    EXPECT_FLOAT_EQ(X(), -1000);
    EXPECT_FALSE(pager->Moving());
    pager->JumpToPage(99); // out of range: the last page
    EXPECT_EQ(pager->currentPage, 3);
    // Passing page 2 on the way from 3 to 1 is not reported.
    EXPECT_EQ(changes, (std::vector<int>{3, 1, 3}));
}

TEST_F(PagerFixture, ArrowsStepThroughThePages) {
    Frames(1);
    Tap(next);
    // Comes one frame after the first tap, while the content still moves. It steps from
    // currentPage, which is already 1.
    Tap(next);
    EXPECT_EQ(pager->currentPage, 2);
    Tap(prev);
    EXPECT_EQ(pager->currentPage, 1);
    pager->NextPage();
    pager->NextPage();
    pager->NextPage(); // past the end stays on the last page
    EXPECT_EQ(pager->currentPage, 3);
}

TEST_F(PagerFixture, DragEndSnapsToTheNearestPageOrFlicksToTheNext) {
    Frames(1);
    struct Case {
        const char* what;
        float dx;
        int frames;
        int page;
    };
    // The first two run at 300 and 700 units a second, so the nearest page decides: 0.3 of a page
    // rounds back, 0.7 goes on. The flicks cover 100 units a frame, so speed turns the page after
    // only 0.2 of its width, unless there is none on that side.
    const Case cases[] = {
        {"slow short drag snaps back", -300, 60, 0},
        {"slow drag past half a page", -700, 60, 1},
        {"fast short flick", -200, 2, 1},
        {"fast flick to the right on page 0", 200, 2, 0},
    };
    for (const Case& c : cases) {
        // The cases share one pager, so each starts again from page 0.
        pager->JumpToPage(0);
        Drag({0, 0}, {c.dx, 0}, c.frames);
        Frames(120);
        EXPECT_EQ(pager->currentPage, c.page) << c.what;
        EXPECT_FLOAT_EQ(X(), pager->PageTarget(c.page)) << c.what;
    }
}

TEST_F(PagerFixture, ClearDragStateStopsASnap) {
    Frames(1);
    pager->MoveToPage(2);
    Frames(2);
    float x = X();
    pager->ClearDragState();
    Frames(10);
    // Still between pages: without the clear, ten more frames would have carried it on.
    EXPECT_FLOAT_EQ(X(), x);
}

TEST_F(PagerFixture, SwitchedOffSnappingLeavesTheContentWhereTheDragEnds) {
    Frames(1);
    pager->snapEnabled = false;
    // With snapping and glide both off, only the drag itself moves the content.
    sv->inertia = false;
    Drag({0, 0}, {-300, 0}, 30);
    Frames(30);
    EXPECT_FLOAT_EQ(X(), -300);
}

namespace {

// Hands horizontal drags on a vertical inner view to the outer pager's view, the way
// the game's nested page scrollers do.
class HandOver : public ComponentOf<HandOver> {
public:
    // Must be set before a drag starts, and its node needs a PagedScroller: both are used
    // unchecked.
    ScrollView* outer = nullptr;
    // Decided once at the start of a drag and kept to its end, so a later change of direction does
    // not switch views.
    bool forwarding = false;
    void OnBeginDrag(PointerEvent& e) override {
        Vec2 d = e.position - e.pressPosition;
        // Compares the whole movement since the press; a tie stays with the inner view.
        if (std::fabs(d.x) <= std::fabs(d.y)) return;
        forwarding = true;
        // Keeps the inner view from following the same finger; OnEndDrag switches it on again.
        node->Get<ScrollView>()->enabled = false;
        outer->OnBeginDrag(e);
        // Stops a snap still running, which would pull against the finger.
        outer->node->Get<PagedScroller>()->ClearDragState();
    }
    void OnDrag(PointerEvent& e) override {
        if (!forwarding) return;
        outer->OnDrag(e);
        // Both need the events: the view moves the content and the pager picks the page at the
        // end.
        outer->node->Get<PagedScroller>()->OnDrag(e);
    }
    void OnEndDrag(PointerEvent& e) override {
        if (!forwarding) return;
        forwarding = false;
        node->Get<ScrollView>()->enabled = true;
        outer->OnEndDrag(e);
        outer->node->Get<PagedScroller>()->OnEndDrag(e);
    }
};

// Puts a vertical list inside page 0. It can travel (2000 - 400) / 2 = 800 units either side of
// the middle, from -800 at the top to 800 at the bottom.
struct NestedFixture : PagerFixture {
    Node* inner = nullptr;
    Node* list = nullptr;
    void SetUp() override {
        PagerFixture::SetUp();
        inner = content->Child(0)->NewChild("area");
        inner->size = {800, 400};
        inner->Add<Image>();
        list = inner->NewChild("list");
        list->size = {800, 2000};
        list->localPosition = {0, -800, 0}; // top edges aligned
        auto* isv = inner->Add<ScrollView>();
        isv->content = list;
        isv->horizontal = false;
        isv->inertia = false;
        inner->Add<HandOver>()->outer = sv;
        // Initialises the pager, so these tests can drag at once.
        Frames(1);
    }
};

} // namespace

TEST_F(NestedFixture, HorizontalDragOnTheInnerViewTurnsTheOuterPage) {
    // 700 across against 20 up hands the drag over, and 0.7 of a page snaps on to page 1.
    Drag({0, 0}, {-700, 20}, 40);
    Frames(120);
    EXPECT_EQ(pager->currentPage, 1);
    EXPECT_FLOAT_EQ(X(), -1000);
    EXPECT_FLOAT_EQ(list->localPosition.y, -800); // the inner list stayed put
    EXPECT_TRUE(inner->Get<ScrollView>()->enabled);
}

TEST_F(NestedFixture, VerticalDragScrollsTheInnerList) {
    Drag({0, 0}, {20, 300}, 20);
    Frames(60);
    EXPECT_EQ(pager->currentPage, 0);
    EXPECT_FLOAT_EQ(X(), 0);
    // The finger's 300 units up are added to the starting -800.
    EXPECT_FLOAT_EQ(list->localPosition.y, -500);
}

// The wheel reaches the list under the pointer through the input queue: notches and
// pages down, clamped at both ends; the pager around it does not turn.
TEST_F(NestedFixture, WheelScrollsTheListUnderThePointer) {
    auto wheel = [&](float notches, bool pages = false) {
        input.Scroll({0, 0}, {0, notches}, pages);
        Frames(1);
    };
    wheel(1); // already at the top
    EXPECT_FLOAT_EQ(list->localPosition.y, -800);
    wheel(-1);
    // One notch is 120 units, and a negative one scrolls down; the half notch below takes 60 back.
    EXPECT_FLOAT_EQ(list->localPosition.y, -680);
    wheel(-1, true); // a page is nine tenths of the 400-unit view
    // 0.9 * 400 = 360, and -680 + 360 = -320.
    EXPECT_FLOAT_EQ(list->localPosition.y, -320);
    wheel(0.5f);
    EXPECT_FLOAT_EQ(list->localPosition.y, -380);
    for (int i = 0; i < 10; ++i)
        wheel(-1, true);
    EXPECT_FLOAT_EQ(list->localPosition.y, 800); // bottom edges aligned
    EXPECT_EQ(pager->currentPage, 0);
    EXPECT_FLOAT_EQ(X(), 0);
    // Outside the list the wheel meets only the horizontal pager, which declines it.
    input.Scroll({450, 0}, {0, 1});
    Frames(1);
    EXPECT_EQ(pager->currentPage, 0);
    // A notch up reaching the list would have made this 680.
    EXPECT_FLOAT_EQ(list->localPosition.y, 800);
}
