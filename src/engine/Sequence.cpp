// The sequence runner: start order, per-frame stepping, waits, child sequences, stopping.
// Running sequences are found by id through a hash map and each keeps the list of the
// sequences waiting for it, so starting, ending and querying cost O(1); ended entries are
// swept once per frame.
#include "engine/Sequence.h"

#include "engine/Log.h"

#include <algorithm>

namespace engine {

namespace detail {
struct SequenceEntry {
    Sequence::Handle handle; // null once the coroutine frame is destroyed
    std::string name;
    SequenceRunner* runner = nullptr;
    std::uint64_t id = 0;
    std::uint64_t stamp = 0;            // frame of the last resume
    std::uint64_t child = 0;            // the child it awaits through co_await Sequence
    std::vector<std::uint64_t> waiters; // sequences of this runner awaiting this one
    bool done = false;                  // ended: finished, failed or stopped
    bool running = false;               // its code is executing right now
};
} // namespace detail

namespace {
thread_local SequenceRunner* t_current = nullptr;
const std::string kNoName;

// Float frame times rarely add up exactly (1/50 s is a little short as a float), so a wait
// counts as over within a hundred-thousandth of its length.
bool WaitedLongEnough(double elapsed, double seconds) {
    return elapsed >= seconds - 1e-5 * std::max(1.0, seconds);
}

// Sets the current runner for the duration of a piece of sequence code.
class CurrentScope {
public:
    explicit CurrentScope(SequenceRunner* r) : previous_(t_current) { t_current = r; }
    ~CurrentScope() { t_current = previous_; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    SequenceRunner* previous_;
};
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

Sequence&& Sequence::BoundTo(Node* node) && {
    if (handle_ && node) {
        handle_.promise().owner = node->Ref();
        handle_.promise().bound = true;
    }
    return std::move(*this);
}

// ---- awaiting ----------------------------------------------------------------
// A stopped sequence that reaches an await simply suspends; it is never resumed again.

using Suspend = Sequence::promise_type::Suspend;
using Kind = detail::WaitState::Kind;

Suspend Sequence::promise_type::await_transform(WaitSeconds w) {
    wait.kind = Kind::Seconds;
    wait.elapsed = 0;
    wait.seconds = w.seconds;
    return {};
}

Suspend Sequence::promise_type::await_transform(NextFrame) {
    wait.kind = Kind::Frame;
    return {};
}

Suspend Sequence::promise_type::await_transform(WaitUntil w) {
    if (entry->done) return {};
    if (!w.condition || w.condition()) return {true};
    wait.kind = Kind::Until;
    wait.condition = std::move(w.condition);
    return {};
}

Suspend Sequence::promise_type::await_transform(SequenceHandle h) {
    if (entry->done) return {};
    SequenceRunner* self = entry->runner;
    SequenceRunner* other = h.Runner();
    if (!other || !h.IsRunning()) return {true};
    if (other != self) {
        // Another runner cannot tell us when its sequence ends; ask it every step.
        wait.kind = Kind::ForeignSequence;
        wait.other = std::move(h);
        return {};
    }
    if (h.id_ == entry->id) {
        Log("sequence " + entry->name + " waits for itself; going on");
        return {true};
    }
    self->Find(h.id_)->waiters.push_back(entry->id);
    wait.kind = Kind::Sequence;
    wait.id = h.id_;
    return {};
}

Suspend Sequence::promise_type::await_transform(Sequence&& child) {
    if (entry->done) return {};
    if (!child.Valid()) return {true};
    SequenceRunner* self = entry->runner;
    SequenceHandle h = self->StartChild(*entry, std::move(child));
    detail::SequenceEntry* c = self->Find(h.id_);
    if (!c) return {true}; // ended inside its first step
    if (entry->done) {
        // The child's first step stopped this sequence; the child goes with it.
        self->Stop(*c);
        return {};
    }
    c->waiters.push_back(entry->id);
    entry->child = c->id;
    wait.kind = Kind::Sequence;
    wait.id = c->id;
    return {};
}

// ---- SequenceHandle ----------------------------------------------------------

bool SequenceHandle::IsRunning() const {
    SequenceRunner* r = Runner();
    return r && r->IsRunning(id_);
}
void SequenceHandle::Stop() const {
    if (SequenceRunner* r = Runner()) r->Stop(id_);
}
const std::string& SequenceHandle::DebugName() const {
    SequenceRunner* r = Runner();
    return r ? r->NameOf(id_) : kNoName;
}

// ---- SequenceRunner ----------------------------------------------------------

SequenceRunner::SequenceRunner() : link_(std::make_shared<detail::RunnerLink>()) {
    link_->runner = this;
}

SequenceRunner::~SequenceRunner() {
    destroying_ = true;
    link_->runner = nullptr; // handles and foreign waiters now see no runner
    running_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        entries_[i]->done = true;
        DestroyFrame(*entries_[i]);
    }
}

SequenceRunner* SequenceRunner::Current() {
    return t_current;
}

float FrameTime() {
    SequenceRunner* r = SequenceRunner::Current();
    return r ? r->DeltaTime() : 1.0f / 60.0f;
}

SequenceRunner::Entry* SequenceRunner::Find(std::uint64_t id) const {
    auto it = running_.find(id);
    return it == running_.end() ? nullptr : it->second;
}

SequenceHandle SequenceRunner::Start(Sequence seq, std::string debugName) {
    if (!seq.Valid() || destroying_) return {};
    auto owned = std::make_unique<Entry>();
    Entry& e = *owned;
    e.handle = seq.Release();
    e.name = std::move(debugName);
    e.runner = this;
    e.id = nextId_++;
    e.handle.promise().entry = &e;
    entries_.push_back(std::move(owned));
    running_.emplace(e.id, &e);
    SequenceHandle h{link_, e.id};
    Resume(e);
    // A sequence started from outside any step that ended at once leaves no trace.
    if (e.done && !stepping_ && !t_current && entries_.back().get() == &e) {
        entries_.pop_back();
        --ended_;
    }
    return h;
}

SequenceHandle SequenceRunner::Start(Sequence seq, std::string debugName, Node& owner) {
    return Start(std::move(seq).BoundTo(&owner), std::move(debugName));
}

SequenceHandle SequenceRunner::StartChild(Entry& parent, Sequence child) {
    auto& parentPromise = parent.handle.promise();
    if (child.Valid() && parentPromise.bound && !child.handle_.promise().bound) {
        child.handle_.promise().owner = parentPromise.owner;
        child.handle_.promise().bound = true;
    }
    return Start(std::move(child), parent.name + "/child");
}

// Looking at the owner costs a memory access per sequence and step; it is needed only
// when some referenced node has been destroyed since the owner was last seen alive.
bool SequenceRunner::Orphaned(Entry& e) const {
    auto& p = e.handle.promise();
    if (p.ownerSeen == Node::RefDeaths()) return false;
    if (p.bound && !p.owner) return true;
    p.ownerSeen = Node::RefDeaths();
    return false;
}

void SequenceRunner::BeginFrame(float dt) {
    if (stepping_) return;
    ++frame_;
    frameBegun_ = true;
    dt_ = dt;
}

void SequenceRunner::Resume(Entry& e) {
    if (e.done || e.running) return;
    if (Orphaned(e)) {
        // Its node is gone: it ends here instead of running on into freed memory.
        Stop(e);
        return;
    }
    auto& p = e.handle.promise();
    auto& w = p.wait;
    if (w.kind == Kind::Until)
        w.condition = nullptr;
    else if (w.kind == Kind::ForeignSequence)
        w.other = {};
    w.kind = Kind::None;
    w.woken = false;
    e.child = 0;
    e.stamp = frame_;
    {
        CurrentScope scope(this);
        e.running = true;
        e.handle.resume();
        e.running = false;
    }
    if (p.error)
        Fail(e);
    else if (e.done)
        DestroyFrame(e); // stopped while it ran
    else if (e.handle.done())
        End(e, true);
}

void SequenceRunner::Fail(Entry& e) {
    auto& p = e.handle.promise();
    try {
        std::rethrow_exception(p.error);
    } catch (const std::exception& ex) {
        Log("sequence " + e.name + " failed: " + ex.what());
    } catch (...) {
        Log("sequence " + e.name + " failed");
    }
    p.error = nullptr;
    if (e.done)
        DestroyFrame(e);
    else
        End(e, true);
}

void SequenceRunner::End(Entry& e, bool resumeWaiters) {
    if (e.done) return;
    e.done = true;
    ++ended_;
    running_.erase(e.id);
    if (e.child) Stop(e.child); // a child awaited by a stopped parent goes with it
    std::vector<std::uint64_t> waiters = std::move(e.waiters);
    if (waiters.size() > 1) std::sort(waiters.begin(), waiters.end()); // start order
    for (std::uint64_t wid : waiters) {
        Entry* w = Find(wid);
        if (!w) continue;
        auto& ws = w->handle.promise().wait;
        if (ws.kind != Kind::Sequence || ws.id != e.id) continue;
        if (resumeWaiters)
            Resume(*w);
        else
            ws.woken = true;
    }
    if (!e.running) DestroyFrame(e);
}

void SequenceRunner::DestroyFrame(Entry& e) {
    if (!e.handle) return;
    Sequence::Handle h = e.handle;
    e.handle = {};
    h.destroy(); // may run destructors of the sequence's arguments; the entry is already over
}

bool SequenceRunner::Ready(Entry& e, float dt) {
    auto& w = e.handle.promise().wait;
    switch (w.kind) {
    case Kind::None:
    case Kind::Frame:
        return true;
    case Kind::Seconds:
        w.elapsed += dt;
        return WaitedLongEnough(w.elapsed, w.seconds);
    case Kind::Until: {
        auto& p = e.handle.promise();
        bool met = false;
        {
            CurrentScope scope(this);
            e.running = true;
            try {
                met = w.condition();
            } catch (...) {
                p.error = std::current_exception();
            }
            e.running = false;
        }
        if (p.error)
            Fail(e);
        else if (e.done)
            DestroyFrame(e); // the condition stopped its own sequence
        return met && !e.done;
    }
    case Kind::Sequence:
        return w.woken;
    case Kind::ForeignSequence:
        return !w.other.IsRunning();
    }
    return true;
}

void SequenceRunner::Step(float dt) {
    if (stepping_ || t_current) {
        Log("SequenceRunner::Step called from inside a sequence; ignored");
        return;
    }
    if (!frameBegun_) ++frame_;
    frameBegun_ = false;
    dt_ = dt;
    stepping_ = true;
    // Sequences started during this step are stepped from the next frame on.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.done || e.stamp == frame_) continue;
        if (Orphaned(e)) {
            Stop(e); // before its wait condition can look at the dead node
            continue;
        }
        // A frame wait, the common case, is over at every step.
        const Kind kind = e.handle.promise().wait.kind;
        if (kind == Kind::Frame || kind == Kind::None || Ready(e, dt)) Resume(e);
    }
    stepping_ = false;
    if (ended_) Collect();
}

void SequenceRunner::Collect() {
    std::vector<Sequence::Handle> leftovers;
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i]->done) {
            if (out != i) entries_[out] = std::move(entries_[i]);
            ++out;
        } else if (entries_[i]->handle) {
            leftovers.push_back(entries_[i]->handle);
        }
    }
    entries_.resize(out);
    ended_ = 0;
    for (Sequence::Handle h : leftovers)
        h.destroy();
}

void SequenceRunner::Stop(std::uint64_t id) {
    if (Entry* e = Find(id)) Stop(*e);
}

void SequenceRunner::Stop(Entry& e) {
    End(e, false);
}

const std::string& SequenceRunner::NameOf(std::uint64_t id) const {
    const Entry* e = Find(id);
    return e ? e->name : kNoName;
}

std::vector<std::string> SequenceRunner::RunningNames() const {
    std::vector<std::string> names;
    names.reserve(running_.size());
    for (auto& e : entries_)
        if (!e->done) names.push_back(e->name);
    return names;
}

void SequenceRunner::StopAll() {
    std::vector<std::uint64_t> ids;
    ids.reserve(running_.size());
    for (auto& e : entries_)
        if (!e->done) ids.push_back(e->id);
    for (std::uint64_t id : ids)
        Stop(id);
}

} // namespace engine
