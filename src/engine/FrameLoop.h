// The frame loop. Each Tick(dt), in this order:
//   1. the input queued since the last frame is dispatched (taps arrive between frames)
//   2. Start() of every component not yet started on a shown node
//   3. per-frame handlers, then Update(dt) of started components on shown nodes
//   4. one step of the sequence runner
//   5. after-frame handlers, then LateUpdate(dt) of started components on shown nodes
//   6. the preference store's Flush()
//   7. drawing through the Drawer, when one is set
// Nothing here reads a clock: the caller's dt is the whole of time, so runs repeat.
#pragma once

#include "engine/Node.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Input;
class PreferenceStore;
class SequenceRunner;

// Draws the tree once per frame; the renderer implements it.
class Drawer {
public:
    virtual ~Drawer() = default;
    virtual void Draw(Node& root) = 0;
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

    std::uint64_t FrameCount() const { return frames_; }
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

    std::vector<Entry> perFrame_;
    std::vector<Entry> afterFrame_;
    HandlerId nextId_ = 1;
    Node* checkedRoot_ = nullptr; // the tree and version last found with nothing to start
    unsigned long checkedVersion_ = 0;
    std::uint64_t frames_ = 0;
    double time_ = 0;
    float dt_ = 0;
};

} // namespace engine
