// Touch input: the fingers that are down, hit testing through the scene tree, and the
// pointer events (down, up, drag begin, drag, drag end) and clicks it dispatches.
// Positions are world points: reference units, origin at the screen centre, y up; the
// backend converts its pixels before handing them over. Events are queued by the
// backend and dispatched at the start of the next frame (FrameLoop::Tick).
#pragma once

#include "engine/Math.h"
#include "engine/Node.h"

#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

// One finger as game code sees it during a frame.
struct Touch {
    int fingerId = 0;
    Vec2 position;      // now
    Vec2 delta;         // movement since the previous frame (zero in the frame it began)
    Vec2 pressPosition; // where it went down
    TouchPhase phase = TouchPhase::Began;
};

// What a handler receives. `target` is the node the event is delivered to (which may
// be an ancestor of the node that was hit).
struct PointerEvent {
    int pointerId = 0;
    Vec2 position;            // world point now
    Vec2 delta;               // movement since this pointer's previous event
    Vec2 pressPosition;       // world point where the pointer went down
    Node* pressHit = nullptr; // the node hit when the pointer went down
    Node* target = nullptr;
    bool dragging = false;
    // OnScroll only: how far to scroll, in wheel notches (y > 0: turned away from the
    // player, towards the top of a list; x > 0: to the right), or in pages when
    // scrollPages is set (Page Up is y = 1).
    Vec2 scroll;
    bool scrollPages = false;
    // Set by the base Component handlers: the component does not take this event, so
    // it keeps bubbling. Components forwarding an event may reset it.
    bool declined = false;
};

// The node hit at a world point: the topmost shown graphic that takes hits. Draw order
// is tree pre-order (later siblings on top), so the tree is searched in reverse.
// Honours show/hide, enabled and raycastTarget, Image::alphaHitMinimum (raster alpha,
// point in shape for vector pictures; 0 takes the whole rectangle) and masks (a point
// outside an enabled mask's rectangle misses the mask's whole subtree).
Node* HitTest(Node& root, Vec2 world);

class Input {
public:
    // A pointer must move this far from where it went down before a drag begins.
    float dragThreshold = 10;

    // Raw input, queued for the next ProcessFrame. Finger ids are the backend's own.
    void Press(int fingerId, Vec2 world);
    void Move(int fingerId, Vec2 world);
    void Release(int fingerId, Vec2 world);
    // The pointer leaves without a click (the window lost focus, the system took it).
    void Cancel(int fingerId);
    // A mouse wheel turned (or a scrolling key pressed) with the pointer at `world`: an
    // OnScroll event for the node there, bubbling like a press. See PointerEvent::scroll.
    void Scroll(Vec2 world, Vec2 amount, bool pages = false);

    // Applies the queued input in order and dispatches its events into `root`.
    void ProcessFrame(Node& root);

    // Fingers down this frame, in the order they went down; a finger that lifted
    // stays listed (phase Ended) for the frame in which it lifted.
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const engine::Touch& Touch(int index) const; // index clamped into range
    bool AnyTouch() const { return !touches_.empty(); }

    // The node last pressed: the nearest button of the press, or null when the press
    // reached no button. Game handlers read it to learn which button was clicked.
    Node* CurrentSelection() const { return selection_.Get(); }
    void SetCurrentSelection(Node* n);

    // About the latest press: the node it hit, and whether it reached an interactable
    // button (the headless driver reports this for taps).
    Node* LastPressHit() const { return lastPressHit_.Get(); }
    bool LastPressReachedInteractable() const { return lastPressInteractable_; }

    // Clears every finger (ending their drags) and the queued input.
    void Reset();

private:
    enum class RawKind { Press, Move, Release, Cancel, Scroll };
    struct Raw {
        RawKind kind;
        int fingerId;
        Vec2 position;
        Vec2 amount{}; // Scroll
        bool pages = false;
    };
    struct Pointer {
        engine::Touch touch;
        Vec2 frameStart;   // position when this frame began
        Vec2 lastEvent;    // position of the previous event
        NodeRef hit;       // hit at press
        NodeRef pressed;   // received pointer down
        NodeRef clickNode; // node of the nearest button of the press
        NodeRef dragTarget;
        bool dragTried = false;
        bool dragging = false;
        bool eligibleForClick = true;
        bool upSent = false;
    };

    void DoPress(Node& root, int id, Vec2 pos);
    void DoMove(int id, Vec2 pos);
    void DoRelease(Node& root, int id, Vec2 pos, bool cancelled);
    Pointer* FindPointer(int id);
    PointerEvent MakeEvent(const Pointer& p) const;

    std::vector<Raw> queue_;
    std::vector<Pointer> pointers_;
    std::vector<engine::Touch> touches_;
    NodeRef selection_;
    NodeRef lastPressHit_;
    bool lastPressInteractable_ = false;
};

} // namespace engine
