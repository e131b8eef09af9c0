// The engine's running core: the canvas every screen hangs under, the input queue, the
// sequence runner and the frame loop wired to them. A platform backend owns one: it
// feeds time (Tick) and input (GetInput), gives the loop a drawer when it has a screen,
// and presents what was drawn.
#pragma once

#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Sequence.h"

#include <memory>

namespace engine {

class PreferenceStore;

class Runtime {
public:
    // `canvasSize` is the design's reference size; `prefs`, when given, is flushed at
    // the end of every frame.
    Runtime(Vec2 canvasSize, PreferenceStore* prefs, float frameTime = 1.0f / 60.0f);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Node& Root() { return *root_; }
    FrameLoop& Loop() { return loop_; }
    Input& GetInput() { return input_; }
    SequenceRunner& Sequences() { return sequences_; }

    // One frame of dt seconds (FrameLoop::Tick).
    void Tick(float dt) { loop_.Tick(dt); }

    // The backend tells the runtime when its window or page is hidden (minimised, a
    // tab in the background: the page's visibilitychange) and shown again; frames keep
    // ticking, but nothing is drawn until it is shown.
    void SetVisible(bool visible) { loop_.SetVisible(visible); }
    // The target lost its pixels or changed size: draw the next frame whatever changed.
    void RequestRedraw() { loop_.RequestRedraw(); }
    // Whether the last Tick drew (a backend presents only frames that were drawn).
    bool DrewLastFrame() const { return loop_.DrewLastFrame(); }

private:
    SequenceRunner sequences_;
    Input input_;
    FrameLoop loop_;
    std::unique_ptr<Node> root_;
};

} // namespace engine
