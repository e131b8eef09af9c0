// Timed sequences as coroutines, stepped once per frame by a SequenceRunner.
//
//   engine::Sequence Pulse(Node* n) {
//       co_await engine::WaitSeconds{0.5f};
//       co_await engine::NextFrame{};
//       co_await engine::WaitUntil{[n] { return n->ActiveSelf(); }};
//       co_await SomeOtherSequence(n);          // runs it as a child and waits for it
//       co_await handle;                         // waits for an already running one
//   }
//   SequenceHandle h = runner.Start(Pulse(n), "PulseIE"); // first step runs inside Start
//
// Waiting rules:
// - WaitSeconds{s} resumes on the first step at which the frame time accumulated since the
//   wait began reaches s (with a little tolerance for float sums); it always lasts at least
//   one frame, so WaitSeconds{0} is one frame.
// - NextFrame resumes on the next step.
// - WaitUntil{fn} continues at once when fn() already holds, otherwise fn is asked once per
//   step. A condition that throws fails its sequence like any other error.
// - Awaiting a Sequence starts it as a child on the same runner (its first step at once) and
//   resumes the parent in the frame the child ends; a child that ends inside its first step
//   lets the parent continue without suspending. Stopping the parent stops the child.
// - Awaiting a SequenceHandle waits until that sequence has ended; one that is not running
//   lets the caller continue at once. A sequence that ends by itself (or fails) resumes its
//   waiters at once; one that is stopped lets them resume at their next step.
//
// Frames: sequences advance in start order. Step never advances a sequence twice in one
// frame: one started (or resumed by another's end) during a frame is not stepped again by
// that frame's Step.
// The frame loop calls BeginFrame(dt) as a frame begins (before input and per-frame
// handlers) and Step() after them; without BeginFrame, Step(dt) begins the frame itself.
//
// Owners: a sequence bound to a node (Sequence::BoundTo, or Start with an owner) ends with
// that node: once the node is destroyed the sequence is stopped before its next step, so
// it never touches the node again. A child awaited through co_await inherits its parent's
// owner when it has none of its own. The owner is kept by the runner, not in the
// coroutine frame, and looked at only after some referenced node has been destroyed.
//
// Stopping: Stop via a handle at any time, also from inside a step (a sequence may stop
// itself or another). A stopped sequence runs no further than its next co_await; its
// coroutine frame is destroyed as soon as it is not executing. A sequence that throws is
// logged with its debug name and ended; the runner carries on.
#pragma once

#include "engine/Coroutine.h"
#include "engine/Node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SequenceRunner;

struct WaitSeconds {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

namespace detail {
struct SequenceEntry;
struct EntryBlock;
// Outlives its runner so that handles can tell the runner is gone.
struct RunnerLink {
    SequenceRunner* runner = nullptr;
};
// One started sequence: its entry and its id. An entry outlives its sequence (the runner
// keeps it for the next one) and ids are never reused, so a reference whose id no longer
// matches its entry's is one to an ended sequence.
struct SequenceRef {
    SequenceEntry* entry = nullptr;
    std::uint64_t id = 0;
};
} // namespace detail

// A weak reference to a started sequence; stopping or querying one that has ended (or whose
// runner is gone) is harmless. DebugName() is empty once the sequence has ended.
class SequenceHandle {
public:
    SequenceHandle() = default;
    bool IsRunning() const;
    void Stop() const;
    const std::string& DebugName() const;
    explicit operator bool() const { return link_ != nullptr; }

private:
    friend class SequenceRunner;
    friend class Sequence;
    SequenceHandle(std::shared_ptr<detail::RunnerLink> link, detail::SequenceRef ref)
        : link_(std::move(link)), ref_(ref) {}
    SequenceRunner* Runner() const { return link_ ? link_->runner : nullptr; }
    std::shared_ptr<detail::RunnerLink> link_;
    detail::SequenceRef ref_;
};

// The coroutine type. Move-only; does nothing until handed to SequenceRunner::Start.
class Sequence {
public:
    struct promise_type;
    using Handle = co::coroutine_handle<promise_type>;

    // Only the entry pointer lives in the coroutine frame: the wait, the owner and a
    // failure are kept in the runner's entry, so a frame costs no more than its locals.
    struct promise_type {
        detail::SequenceEntry* entry = nullptr; // set by the runner when started

        Sequence get_return_object() { return Sequence{Handle::from_promise(*this)}; }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // ready: the wait is already over and the sequence goes on without suspending.
        struct Suspend {
            bool ready = false;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(Handle) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(WaitSeconds w);
        Suspend await_transform(NextFrame);
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(SequenceHandle h);
        Suspend await_transform(Sequence&& child);
    };

    Sequence() = default;
    Sequence(Sequence&& o) noexcept
        : handle_(o.handle_), owner_(std::move(o.owner_)), bound_(o.bound_) {
        o.handle_ = {};
    }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();
    bool Valid() const { return static_cast<bool>(handle_); }
    // Ties this not yet started sequence to `node`: it ends, unstepped, once the node is
    // destroyed. A null node leaves it unbound.
    Sequence&& BoundTo(Node* node) &&;

private:
    friend class SequenceRunner;
    explicit Sequence(Handle h) : handle_(h) {}
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    Handle handle_{};
    NodeRef owner_;      // the node whose lifetime bounds this sequence, handed to its entry
    bool bound_ = false; // an owner was given (a null owner then means it is gone)
};

class SequenceRunner {
public:
    SequenceRunner();
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    // Runs the first step now, inside this call, with the current frame time.
    SequenceHandle Start(Sequence seq, std::string debugName = "sequence");
    // Start with `owner` as the sequence's owner (see BoundTo).
    SequenceHandle Start(Sequence seq, std::string debugName, Node& owner);
    // Marks the start of a frame whose time is dt. Sequences started from here until the
    // frame's Step are not stepped again in this frame.
    void BeginFrame(float dt);
    // Advances every running sequence by one step; dt is this frame's time.
    void Step(float dt);
    // The frame time that steps see; Start uses the current frame's value.
    float DeltaTime() const { return dt_; }
    void SetDeltaTime(float dt) { dt_ = dt; }
    std::size_t RunningCount() const { return running_; }
    std::vector<std::string> RunningNames() const; // in start order
    void StopAll();

    // The runner whose sequence is stepping right now (null outside a step).
    static SequenceRunner* Current();

private:
    friend class SequenceHandle;
    friend struct Sequence::promise_type;
    using Entry = detail::SequenceEntry;

    // The entry of a running sequence; null once it has ended.
    static Entry* Find(detail::SequenceRef ref);
    void Stop(Entry& e);
    SequenceHandle StartChild(Entry& parent, Sequence child);
    void Resume(Entry& e);
    void Run(Entry& e);
    bool Orphaned(Entry& e) const;
    bool Ready(Entry& e, float dt);
    void End(Entry& e, bool resumeWaiters);
    void Fail(Entry& e);
    void DestroyFrame(Entry& e);
    void Collect();
    Entry& NewEntry();
    void FreeEntry(Entry& e);

    std::vector<Entry*> entries_;                             // start order, ended ones too
    std::vector<std::unique_ptr<detail::EntryBlock>> blocks_; // where the entries live
    std::vector<Entry*> free_;                                // entries of collected ones
    std::shared_ptr<detail::RunnerLink> link_;
    std::uint64_t nextId_ = 1;
    std::uint64_t frame_ = 0; // frame number, advanced by BeginFrame
    std::size_t ended_ = 0;   // ended entries still waiting to be collected
    std::size_t running_ = 0; // sequences started and not ended
    float dt_ = 1.0f / 60.0f;
    bool frameBegun_ = false; // BeginFrame ran and its Step has not yet
    bool stepping_ = false;
    bool destroying_ = false;
};

// This frame's time as seen by the sequence that is stepping (falls back to 1/60).
float FrameTime();

} // namespace engine
