// The sequence runner: start order, per-frame stepping, waits and child sequences.
#include "engine/Sequence.h"

#include "engine/Log.h"

#include <algorithm>

namespace engine {

namespace {
thread_local SequenceRunner* t_current = nullptr;
const std::string kNoName;
} // namespace

// ---- Sequence ----------------------------------------------------------------

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

using Suspend = Sequence::promise_type::Suspend;

Suspend Sequence::promise_type::await_transform(WaitSeconds w) {
    wait = {};
    wait.kind = detail::WaitState::Kind::Seconds;
    wait.remaining = w.seconds;
    return {};
}

Suspend Sequence::promise_type::await_transform(NextFrame) {
    wait = {};
    wait.kind = detail::WaitState::Kind::Frame;
    return {};
}

Suspend Sequence::promise_type::await_transform(WaitUntil w) {
    wait = {};
    wait.kind = detail::WaitState::Kind::Until;
    wait.condition = std::move(w.condition);
    return {};
}

Suspend Sequence::promise_type::await_transform(SequenceHandle h) {
    wait = {};
    wait.kind = detail::WaitState::Kind::Sequence;
    wait.waitedId = h.id_;
    return {};
}

Suspend Sequence::promise_type::await_transform(Sequence&& child) {
    SequenceHandle h = runner->StartChild(std::move(child), "child of " + runner->NameOf(id));
    wait = {};
    wait.kind = detail::WaitState::Kind::Sequence;
    wait.waitedId = h.id_;
    return {};
}

// ---- SequenceHandle ----------------------------------------------------------

bool SequenceHandle::IsRunning() const {
    return runner_ && runner_->IsRunning(id_);
}
void SequenceHandle::Stop() const {
    if (runner_) runner_->Stop(id_);
}
const std::string& SequenceHandle::DebugName() const {
    return runner_ ? runner_->NameOf(id_) : kNoName;
}

// ---- SequenceRunner ----------------------------------------------------------

SequenceRunner::SequenceRunner() = default;

SequenceRunner::~SequenceRunner() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

SequenceRunner* SequenceRunner::Current() {
    return t_current;
}

float FrameTime() {
    SequenceRunner* r = SequenceRunner::Current();
    return r ? r->DeltaTime() : 1.0f / 60.0f;
}

SequenceHandle SequenceRunner::Start(Sequence seq, std::string debugName) {
    if (!seq.Valid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->handle = seq.Release();
    entry->name = std::move(debugName);
    entry->id = nextId_++;
    entry->handle.promise().runner = this;
    entry->handle.promise().id = entry->id;
    Entry* raw = entry.get();
    std::uint64_t id = raw->id;
    entries_.push_back(std::move(entry));
    Resume(*raw);
    if (depth_ == 0) Collect();
    return {this, id};
}

SequenceHandle SequenceRunner::StartChild(Sequence child, std::string debugName) {
    return Start(std::move(child), std::move(debugName));
}

void SequenceRunner::Resume(Entry& e) {
    if (e.done) return;
    SequenceRunner* previous = t_current;
    t_current = this;
    ++depth_;
    e.handle.promise().wait = {};
    e.handle.resume();
    --depth_;
    t_current = previous;
    if (e.handle.promise().error) {
        try {
            std::rethrow_exception(e.handle.promise().error);
        } catch (const std::exception& ex) {
            Log("sequence " + e.name + " failed: " + ex.what());
        } catch (...) {
            Log("sequence " + e.name + " failed");
        }
        e.handle.promise().error = nullptr;
        Finish(e.id);
        return;
    }
    if (e.handle.done()) {
        Finish(e.id);
        return;
    }
    // A child that ended inside its own first step leaves nothing to wait for.
    auto& w = e.handle.promise().wait;
    if (w.kind == detail::WaitState::Kind::Sequence && !IsRunning(w.waitedId)) Resume(e);
}

void SequenceRunner::Finish(std::uint64_t id) {
    Entry* e = FindEntry(id);
    if (!e || e->done) return;
    e->done = true;
    // Waiters resume in the same frame, in start order.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& w = *entries_[i];
        if (w.done) continue;
        auto& ws = w.handle.promise().wait;
        if (ws.kind == detail::WaitState::Kind::Sequence && ws.waitedId == id) Resume(w);
    }
}

bool SequenceRunner::Ready(Entry& e, float dt) {
    auto& w = e.handle.promise().wait;
    switch (w.kind) {
    case detail::WaitState::Kind::None:
    case detail::WaitState::Kind::Frame:
        return true;
    case detail::WaitState::Kind::Seconds:
        w.remaining -= dt;
        return w.remaining <= 1e-6f;
    case detail::WaitState::Kind::Until:
        return !w.condition || w.condition();
    case detail::WaitState::Kind::Sequence:
        return !IsRunning(w.waitedId);
    }
    return true;
}

void SequenceRunner::Step(float dt) {
    dt_ = dt;
    std::size_t count = entries_.size(); // sequences started during this step wait for the next
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.done) continue;
        if (Ready(e, dt)) Resume(e);
    }
    if (depth_ == 0) Collect();
}

void SequenceRunner::Collect() {
    auto it = std::remove_if(entries_.begin(), entries_.end(), [](const std::unique_ptr<Entry>& e) {
        if (!e->done) return false;
        e->handle.destroy();
        return true;
    });
    entries_.erase(it, entries_.end());
}

SequenceRunner::Entry* SequenceRunner::FindEntry(std::uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id) return e.get();
    return nullptr;
}

const SequenceRunner::Entry* SequenceRunner::FindEntry(std::uint64_t id) const {
    for (auto& e : entries_)
        if (e->id == id) return e.get();
    return nullptr;
}

bool SequenceRunner::IsRunning(std::uint64_t id) const {
    const Entry* e = FindEntry(id);
    return e && !e->done;
}

void SequenceRunner::Stop(std::uint64_t id) {
    Entry* e = FindEntry(id);
    if (!e || e->done) return;
    e->done = true; // destroyed at the next collection, never while it runs
    if (depth_ == 0) Collect();
}

const std::string& SequenceRunner::NameOf(std::uint64_t id) const {
    const Entry* e = FindEntry(id);
    return e ? e->name : kNoName;
}

std::size_t SequenceRunner::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->done; }));
}

std::vector<std::string> SequenceRunner::RunningNames() const {
    std::vector<std::string> names;
    for (auto& e : entries_)
        if (!e->done) names.push_back(e->name);
    return names;
}

void SequenceRunner::StopAll() {
    for (auto& e : entries_)
        e->done = true;
    if (depth_ == 0) Collect();
}

} // namespace engine
