// Input: taps and clicks, non-interactable buttons, the current selection, pointer-down
// bubbling, drag events to the drag taker, a drag that cancels a click, touch deltas.
#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/Scroll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes every event it takes into a shared log.
class Recorder : public ComponentOf<Recorder> {
public:
    std::vector<std::string>* log = nullptr;
    bool takeDown = true, takeDrag = true;
    void Note(const char* what, PointerEvent& e) {
        log->push_back(std::string(what) + "@" + node->name +
                       (e.target == node ? "" : "(target " + e.target->name + ")"));
    }
    void OnPointerDown(PointerEvent& e) override {
        if (!takeDown) return Component::OnPointerDown(e);
        Note("down", e);
    }
    void OnPointerUp(PointerEvent& e) override { Note("up", e); }
    void OnBeginDrag(PointerEvent& e) override {
        if (!takeDrag) return Component::OnBeginDrag(e);
        Note("begin", e);
    }
    void OnDrag(PointerEvent& e) override { Note("drag", e); }
    void OnEndDrag(PointerEvent& e) override { Note("end", e); }
};

struct Fixture : ::testing::Test {
    Node root{"root"};
    Input input;
    int clicks = 0;
    Node* MakeButton(Node* parent, const char* name, Vec2 pos) {
        Node* n = parent->NewChild(name);
        n->localPosition = {pos.x, pos.y, 0};
        n->Add<Image>();
        n->Add<Button>()->onClick = [this] { ++clicks; };
        return n;
    }
    void Frame() { input.ProcessFrame(root); }
};

} // namespace

TEST_F(Fixture, PressAndReleaseOnTheSameButtonClicks) {
    Node* b = MakeButton(&root, "b", {0, 0});
    input.Press(1, {0, 0});
    Frame();
    EXPECT_TRUE(b->Get<Button>()->pressed);
    EXPECT_EQ(clicks, 0); // a click needs the release
    input.Release(1, {5, 5});
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->Get<Button>()->pressed);
    EXPECT_EQ(input.CurrentSelection(), b);
}

TEST_F(Fixture, ReleaseOverAnotherButtonDoesNotClick) {
    MakeButton(&root, "a", {0, 0});
    MakeButton(&root, "b", {300, 0});
    input.dragThreshold = 1000; // keep this about buttons, not drags
    input.Press(1, {0, 0});
    input.Release(1, {300, 0});
    Frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(Fixture, NonInteractableButtonBlocksButDoesNotClick) {
    MakeButton(&root, "under", {0, 0});
    Node* top = MakeButton(&root, "top", {0, 0});
    Node* child = top->NewChild("icon"); // a press on a child counts for its button
    child->Add<Image>();
    top->Get<Button>()->interactable = false;
    input.Press(1, {0, 0});
    Frame();
    EXPECT_FALSE(input.LastPressReachedInteractable());
    EXPECT_EQ(input.LastPressHit(), child);
    EXPECT_EQ(input.CurrentSelection(), nullptr);
    input.Release(1, {0, 0});
    Frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(Fixture, SelectionIsTheLastPressedButtonAndClearsElsewhere) {
    Node* a = MakeButton(&root, "a", {0, 0});
    Node* plain = root.NewChild("plain");
    plain->localPosition = {400, 0, 0};
    plain->Add<Image>();
    input.Press(1, {0, 0});
    input.Release(1, {0, 0});
    Frame();
    EXPECT_EQ(input.CurrentSelection(), a);
    input.Press(1, {400, 0});
    input.Release(1, {400, 0});
    Frame();
    EXPECT_EQ(input.CurrentSelection(), nullptr);
}

TEST_F(Fixture, EventsBubbleToTheFirstTakerAndDragsStayWithIt) {
    std::vector<std::string> log;
    Node* outer = root.NewChild("outer");
    outer->size = {1000, 1000};
    auto* ro = outer->Add<Recorder>();
    ro->log = &log;
    Node* inner = outer->NewChild("inner");
    inner->Add<Image>();
    auto* ri = inner->Add<Recorder>();
    ri->log = &log;
    ri->takeDrag = false; // the inner node takes presses, the outer one drags

    input.Press(3, {0, 0});
    Frame();
    input.Move(3, {4, 0}); // below the threshold: no drag yet
    Frame();
    input.Move(3, {30, 0});
    input.Move(3, {600, 0}); // far outside the inner node: still the same drag taker
    Frame();
    input.Release(3, {600, 0});
    Frame();
    std::vector<std::string> want = {
        "down@inner", "begin@outer", "up@inner", // the drag cancels the press
        "drag@outer", "drag@outer",  "end@outer",
    };
    EXPECT_EQ(log, want);
}

TEST_F(Fixture, DraggingAScrollViewUnderAButtonCancelsTheClick) {
    Node* view = root.NewChild("view");
    view->size = {500, 500};
    Node* content = view->NewChild("content");
    content->size = {2000, 500};
    content->localPosition = {750, 0, 0}; // left edge at the view's left edge
    auto* sv = view->Add<ScrollView>();
    sv->content = content;
    sv->vertical = false;
    MakeButton(content, "item", {-750, 0});
    input.Press(1, {0, 0});
    Frame();
    input.Move(1, {-100, 0});
    Frame();
    input.Release(1, {-100, 0});
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(content->localPosition.x, 650);
}

TEST_F(Fixture, SmallMovesWithoutADragTakerStillClick) {
    MakeButton(&root, "b", {0, 0});
    input.Press(1, {0, 0});
    Frame();
    input.Move(1, {30, 0}); // past the threshold, but nothing takes drags here
    Frame();
    input.Release(1, {30, 0});
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Fixture, TouchesReportPositionsAndPerFrameMovement) {
    input.Press(7, {0, 0});
    input.Press(8, {100, 0});
    Frame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.Touch(0).fingerId, 7);
    EXPECT_EQ(input.Touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.Touch(1).delta, (Vec2{0, 0}));
    input.Move(7, {-10, 0});
    input.Move(7, {-20, 5}); // two moves in one frame add up
    Frame();
    EXPECT_EQ(input.Touch(0).delta, (Vec2{-20, 5}));
    EXPECT_EQ(input.Touch(1).delta, (Vec2{0, 0}));
    EXPECT_EQ(input.Touch(1).phase, TouchPhase::Stationary);
    input.Release(7, {-20, 5});
    Frame();
    ASSERT_EQ(input.TouchCount(), 2); // listed as ended during the frame it lifted
    EXPECT_EQ(input.Touch(0).phase, TouchPhase::Ended);
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.Touch(0).fingerId, 8);
}

TEST_F(Fixture, AClickHandlerMayDestroyItsOwnButton) {
    Node* b = root.NewChild("b");
    b->Add<Image>();
    b->Add<Button>()->onClick = [b] { b->Detach(); };
    input.Press(1, {0, 0});
    input.Release(1, {0, 0});
    Frame();
    EXPECT_EQ(root.ChildCount(), 0);
    EXPECT_EQ(input.CurrentSelection(), nullptr);
}
