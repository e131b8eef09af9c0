// The frame loop. Each Tick(dt), in this order:
//   1. the input queued since the last frame is dispatched (taps arrive between frames)
//   2. Start() of every component not yet started on a shown node
//   3. per-frame handlers, then Update(dt) of started components on shown nodes
//   4. one step of the sequence runner
//   5. after-frame handlers, then LateUpdate(dt) of started components on shown nodes
//   6. the preference store's Flush()
//   7. drawing through the Drawer, when the frame is due (see below)
// Nothing here reads a clock: the caller's dt is the whole of time, so runs repeat.
//
// A frame is due when what it would draw differs from the last drawn frame (a
// DrawRecord of the shown tree), when a redraw was asked for, and never while the
// window is hidden. Changes inside an ambient subtree alone (a slow background drift)
// are drawn at most ambientRate times a second of frame time, and a drift only once
// some node of it has gone ambientStep world units along x or y since it was last
// drawn; any other change is drawn in the frame it happens, with the ambient subtree
// as it is then.
#pragma once

#include "engine/DrawRecord.h"
#include "engine/Node.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Input;
class PreferenceStore;
class SequenceRunner;

// What the frame loop knows of a frame it asks to be drawn.
struct DrawHint {
    // Only the ambient subtrees changed since the last drawn frame: a drawer that kept a
    // picture of what is drawn above them may draw that instead of the nodes.
    bool ambientOnly = false;
    const std::vector<const Node*>* ambient = nullptr; // the ambient subtrees, when any
};

// Draws the tree once per frame; the renderer implements it.
class Drawer {
public:
    virtual ~Drawer() = default;
    virtual void Draw(Node& root) = 0;
    // Told what changed; a drawer that keeps nothing just draws.
    virtual void DrawFrame(Node& root, const DrawHint& /*hint*/) { Draw(root); }
    // `top` is about to be shown, over the world rectangle `world`: a drawer may make
    // ready ahead what the first frame showing it would make. By default its pictures
    // are decoded ahead (PictureCache::DecodeAhead).
    virtual void PrepareToShow(const Node& top, const Rect& world);
    // As PrepareToShow, for a `top` shown smaller first that grows to the size it has
    // now: a drawer may draw its pictures with the textures of that size while they
    // grow, rather than one texture for each size they pass.
    virtual void PrepareToGrowIn(const Node& top, const Rect& world) { PrepareToShow(top, world); }
    // `top`'s pictures, shown now, are about to be drawn a little smaller or larger for a
    // moment (a press, a pulse, an exit): a drawer may draw them with the textures it
    // holds for them now rather than make one for each size they pass.
    virtual void KeepTexturesThroughMove(const Node& /*top*/) {}
};

class FrameLoop {
public:
    using Handler = std::function<void(float dt)>;
    using HandlerId = std::uint64_t;

    Node* root = nullptr;
    Input* input = nullptr;
    SequenceRunner* sequences = nullptr;
    PreferenceStore* prefs = nullptr;
    Drawer* drawer = nullptr;

    // Handlers run in the order they were added; removing one during a frame takes
    // effect at once (it is not called later in that frame).
    HandlerId AddPerFrame(Handler h);
    HandlerId AddAfterFrame(Handler h);
    void Remove(HandlerId id);

    void Tick(float dt);

    // `top` is about to be shown over `world`: the drawer makes ready what it can ahead
    // (Drawer::PrepareToShow); with no drawer its pictures are decoded ahead.
    void PrepareToShow(const Node& top, const Rect& world);
    void PrepareToGrowIn(const Node& top, const Rect& world); // Drawer::PrepareToGrowIn
    void KeepTexturesThroughMove(const Node& top);            // Drawer::KeepTexturesThroughMove

    // Drawing only what changed.
    // A hidden window draws nothing; shown again, it draws at the next frame.
    void SetVisible(bool visible);
    bool Visible() const { return visible_; }
    // The next frame is drawn even if nothing in the tree changed: the target was
    // resized or lost its pixels, or the renderer will draw the same tree differently.
    void RequestRedraw() { redraw_ = true; }
    // `node`'s subtree changes at the ambient pace (see above) until the node goes.
    void AddAmbient(Node& node);
    float ambientRate = 30; // frames a second for ambient-only changes
    // How far an ambient node must move before it is drawn again: a screen's backend
    // sets a device pixel or two in world units (PaceAmbient); 0 draws every move.
    float ambientStep = 0;
    // Every screen's rule for the ambient pace, from its device pixels a world unit: a
    // step of one device pixel, drawn up to 30 times a second; where a software
    // renderer shades every pixel of a frame on the processor, a step of two pixels.
    void PaceAmbient(float devicePixelsPerUnit, bool softwareRenderer);

    // At rest: nothing has been drawn for restAfter seconds of frames (nothing moves), or
    // the window is hidden. A backend that wakes on input may then tick less often, as
    // long as any input, a resize or a picture arriving wakes it at once; whatever a
    // timed sequence starts meanwhile is drawn at the next of those ticks.
    bool Resting() const;
    double restAfter = 0.5;

    std::uint64_t FrameCount() const { return frames_; }
    // Frames that were due and drawn (or would have been, with no drawer); the last one.
    std::uint64_t FramesDrawn() const { return framesDrawn_; }
    bool DrewLastFrame() const { return drewLast_; }
    // What the last drawn frame's drawer was told (for a backend that draws by itself).
    DrawHint LastDrawHint() const { return {ambientOnly_, &ambientNow_}; }
    double Time() const { return time_; } // sum of the dts so far
    float DeltaTime() const { return dt_; }

private:
    struct Entry {
        HandlerId id;
        Handler fn;
    };
    void RunHandlers(std::vector<Entry>& list, float dt);
    void StartComponents();
    enum class Phase { Update, LateUpdate };
    void UpdateComponents(Phase phase, float dt);

    bool DrawDue();

    std::vector<Entry> perFrame_;
    std::vector<Entry> afterFrame_;
    HandlerId nextId_ = 1;
    Node* checkedRoot_ = nullptr; // the tree and version last found with nothing to start
    unsigned long checkedVersion_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t framesDrawn_ = 0;
    bool drewLast_ = false;
    bool visible_ = true;
    bool redraw_ = true; // the first frame is always drawn
    bool ambientOnly_ = false;
    std::vector<NodeRef> ambientNodes_;
    std::vector<const Node*> ambientNow_;
    DrawRecord record_, drawn_; // this frame's, the last drawn frame's
    double lastDrawTime_ = 0;
    double time_ = 0;
    float dt_ = 0;
};

} // namespace engine
