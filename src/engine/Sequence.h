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
// Sequences advance in start order; one started during a frame's step is not stepped
// again in that frame. A parent waiting for a child resumes in the frame the child ends.
#pragma once

#include "engine/Coroutine.h"

#include <cstdint>
#include <exception>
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

// A weak reference to a started sequence; stopping or querying a finished one is harmless.
class SequenceHandle {
public:
    SequenceHandle() = default;
    bool IsRunning() const;
    void Stop() const;
    const std::string& DebugName() const;
    explicit operator bool() const { return runner_ != nullptr; }

private:
    friend class SequenceRunner;
    friend class Sequence;
    SequenceHandle(SequenceRunner* r, std::uint64_t id) : runner_(r), id_(id) {}
    SequenceRunner* runner_ = nullptr;
    std::uint64_t id_ = 0;
};

namespace detail {
struct WaitState {
    enum class Kind { None, Frame, Seconds, Until, Sequence } kind = Kind::None;
    float remaining = 0;
    std::function<bool()> condition;
    std::uint64_t waitedId = 0;
};
} // namespace detail

// The coroutine type. Move-only; does nothing until handed to SequenceRunner::Start.
class Sequence {
public:
    struct promise_type;
    using Handle = co::coroutine_handle<promise_type>;

    struct promise_type {
        SequenceRunner* runner = nullptr;
        std::uint64_t id = 0;
        detail::WaitState wait;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence{Handle::from_promise(*this)}; }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Suspend {
            bool await_ready() const noexcept { return false; }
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
    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    friend class SequenceRunner;
    explicit Sequence(Handle h) : handle_(h) {}
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    Handle handle_{};
};

class SequenceRunner {
public:
    SequenceRunner();
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    // Runs the first step now, inside this call.
    SequenceHandle Start(Sequence seq, std::string debugName = "sequence");
    // Advances every running sequence by one step; dt is this frame's time.
    void Step(float dt);
    // The frame time that steps see; Start uses the current frame's value.
    float DeltaTime() const { return dt_; }
    void SetDeltaTime(float dt) { dt_ = dt; }
    std::size_t RunningCount() const;
    std::vector<std::string> RunningNames() const;
    void StopAll();

    // The runner whose sequence is stepping right now (null outside a step).
    static SequenceRunner* Current();

private:
    friend class SequenceHandle;
    friend struct Sequence::promise_type;
    struct Entry {
        Sequence::Handle handle;
        std::string name;
        std::uint64_t id = 0;
        bool done = false;
    };
    SequenceHandle StartChild(Sequence child, std::string debugName);
    bool IsRunning(std::uint64_t id) const;
    void Stop(std::uint64_t id);
    const std::string& NameOf(std::uint64_t id) const;
    void Resume(Entry& e);
    bool Ready(Entry& e, float dt);
    void Finish(std::uint64_t id);
    Entry* FindEntry(std::uint64_t id);
    const Entry* FindEntry(std::uint64_t id) const;
    void Collect();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    float dt_ = 1.0f / 60.0f;
    int depth_ = 0;
};

// This frame's time as seen by the sequence that is stepping (falls back to 1/60).
float FrameTime();

} // namespace engine
