// The sequence runner: start order, per-frame stepping, waits, child sequences, stopping.
// A handle names its sequence's entry and id, and each entry keeps the list of the
// sequences waiting for it, so starting, ending and querying cost O(1); ended entries are
// swept once per frame and reused. A step of a sequence waiting for the next
// frame reads one cache line of its entry and its coroutine frame, which holds nothing
// but the entry pointer beside the sequence's own locals.
#include "engine/Sequence.h"

#include "engine/Log.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace detail {
enum class WaitKind : unsigned char { None, Frame, Seconds, Until, Sequence, ForeignSequence };

// One started sequence. What a step reads (the frame, the stamp, the wait, the owner check
// and a failure) shares the first cache line; the rest is read only when a sequence
// starts, waits for another or ends, or when some node has died.
struct alignas(64) SequenceEntry {
    Sequence::Handle handle;     // null once the coroutine frame is destroyed
    std::uint64_t stamp = 0;     // frame of the last resume
    std::uint64_t ownerSeen = 0; // Node::RefDeaths() when the owner was last seen alive
    double elapsed = 0;          // Seconds: frame time accumulated since the wait began
    double seconds = 0;          // Seconds: how long to wait
    std::exception_ptr error;    // thrown by its code and not yet logged
    WaitKind kind = WaitKind::None;
    bool woken = false;   // the awaited sequence was stopped: resume at the next step
    bool done = false;    // ended: finished, failed or stopped
    bool running = false; // its code is executing right now
    bool bound = false;   // an owner was given (a null owner then means it is gone)

    NodeRef owner; // the node whose lifetime bounds the sequence
    SequenceRunner* runner = nullptr;
    std::uint64_t id = 0;
    SequenceRef child;                // the child it awaits through co_await Sequence
    std::uint64_t awaited = 0;        // Sequence: the awaited sequence of this runner
    std::vector<SequenceRef> waiters; // sequences of this runner awaiting this one
    SequenceHandle other;             // ForeignSequence: a sequence of another runner, polled
    std::function<bool()> condition;  // Until
    std::string name;
};

// Entries live in blocks the runner keeps until it goes: an entry never moves, a new
// sequence takes the entry of a collected one, and sequences started together lie side
// by side for the step loop.
struct EntryBlock {
    static constexpr std::size_t kEntries = 64;
    SequenceEntry entries[kEntries];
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
        owner_ = std::move(o.owner_);
        bound_ = o.bound_;
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

Sequence&& Sequence::BoundTo(Node* node) && {
    if (handle_ && node) {
        owner_ = node->Ref();
        bound_ = true;
    }
    return std::move(*this);
}

// ---- awaiting ----------------------------------------------------------------
// A stopped sequence that reaches an await simply suspends; it is never resumed again.

using Suspend = Sequence::promise_type::Suspend;
using Kind = detail::WaitKind;

void Sequence::promise_type::unhandled_exception() {
    entry->error = std::current_exception();
}

Suspend Sequence::promise_type::await_transform(WaitSeconds w) {
    entry->kind = Kind::Seconds;
    entry->elapsed = 0;
    entry->seconds = w.seconds;
    return {};
}

Suspend Sequence::promise_type::await_transform(NextFrame) {
    entry->kind = Kind::Frame;
    return {};
}

Suspend Sequence::promise_type::await_transform(WaitUntil w) {
    if (entry->done) return {};
    if (!w.condition || w.condition()) return {true};
    entry->kind = Kind::Until;
    entry->condition = std::move(w.condition);
    return {};
}

Suspend Sequence::promise_type::await_transform(SequenceHandle h) {
    if (entry->done) return {};
    SequenceRunner* self = entry->runner;
    SequenceRunner* other = h.Runner();
    if (!other || !h.IsRunning()) return {true};
    if (other != self) {
        // Another runner cannot tell us when its sequence ends; ask it every step.
        entry->kind = Kind::ForeignSequence;
        entry->other = std::move(h);
        return {};
    }
    if (h.ref_.entry == entry) {
        Log("sequence " + entry->name + " waits for itself; going on");
        return {true};
    }
    h.ref_.entry->waiters.push_back({entry, entry->id});
    entry->kind = Kind::Sequence;
    entry->awaited = h.ref_.id;
    return {};
}

Suspend Sequence::promise_type::await_transform(Sequence&& child) {
    if (entry->done) return {};
    if (!child.Valid()) return {true};
    SequenceRunner* self = entry->runner;
    SequenceHandle h = self->StartChild(*entry, std::move(child));
    detail::SequenceEntry* c = SequenceRunner::Find(h.ref_);
    if (!c) return {true}; // ended inside its first step
    if (entry->done) {
        // The child's first step stopped this sequence; the child goes with it.
        self->Stop(*c);
        return {};
    }
    c->waiters.push_back({entry, entry->id});
    entry->child = h.ref_;
    entry->kind = Kind::Sequence;
    entry->awaited = c->id;
    return {};
}

// ---- SequenceHandle ----------------------------------------------------------

bool SequenceHandle::IsRunning() const {
    return Runner() && SequenceRunner::Find(ref_);
}
void SequenceHandle::Stop() const {
    if (SequenceRunner* r = Runner())
        if (detail::SequenceEntry* e = SequenceRunner::Find(ref_)) r->Stop(*e);
}
const std::string& SequenceHandle::DebugName() const {
    const detail::SequenceEntry* e = Runner() ? SequenceRunner::Find(ref_) : nullptr;
    return e ? e->name : kNoName;
}

// ---- SequenceRunner ----------------------------------------------------------

SequenceRunner::SequenceRunner() : link_(std::make_shared<detail::RunnerLink>()) {
    link_->runner = this;
}

SequenceRunner::~SequenceRunner() {
    destroying_ = true;
    link_->runner = nullptr; // handles and foreign waiters now see no runner
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        entries_[i]->done = true;
        DestroyFrame(*entries_[i]);
    }
}

SequenceRunner::Entry& SequenceRunner::NewEntry() {
    if (free_.empty()) {
        blocks_.push_back(std::make_unique<detail::EntryBlock>());
        detail::EntryBlock& b = *blocks_.back();
        for (std::size_t i = detail::EntryBlock::kEntries; i-- > 0;)
            free_.push_back(&b.entries[i]); // taken from the back: in address order
    }
    Entry& e = *free_.back();
    free_.pop_back();
    e.stamp = 0;
    e.ownerSeen = 0;
    e.kind = Kind::None;
    e.woken = e.done = e.running = false;
    e.child = {};
    return e;
}

// Lets go of what an ended sequence held; its id stays, so old references see it ended.
void SequenceRunner::FreeEntry(Entry& e) {
    e.handle = {};
    e.error = nullptr;
    e.owner = {};
    e.other = {};
    e.condition = nullptr;
    e.waiters.clear();
    free_.push_back(&e);
}

SequenceRunner* SequenceRunner::Current() {
    return t_current;
}

float FrameTime() {
    SequenceRunner* r = SequenceRunner::Current();
    return r ? r->DeltaTime() : 1.0f / 60.0f;
}

SequenceRunner::Entry* SequenceRunner::Find(detail::SequenceRef ref) {
    Entry* e = ref.entry;
    return e && e->id == ref.id && !e->done ? e : nullptr;
}

SequenceHandle SequenceRunner::Start(Sequence seq, std::string debugName) {
    if (!seq.Valid() || destroying_) return {};
    Entry& e = NewEntry();
    e.owner = std::move(seq.owner_);
    e.bound = seq.bound_;
    e.handle = seq.Release();
    e.name = std::move(debugName);
    e.runner = this;
    e.id = nextId_++;
    e.handle.promise().entry = &e;
    entries_.push_back(&e);
    ++running_;
    SequenceHandle h{link_, {&e, e.id}};
    Resume(e);
    // A sequence started from outside any step that ended at once leaves no trace.
    if (e.done && !stepping_ && !t_current && entries_.back() == &e) {
        entries_.pop_back();
        --ended_;
        FreeEntry(e);
    }
    return h;
}

SequenceHandle SequenceRunner::Start(Sequence seq, std::string debugName, Node& owner) {
    return Start(std::move(seq).BoundTo(&owner), std::move(debugName));
}

SequenceHandle SequenceRunner::StartChild(Entry& parent, Sequence child) {
    if (child.Valid() && parent.bound && !child.bound_) {
        child.owner_ = parent.owner;
        child.bound_ = true;
    }
    return Start(std::move(child), parent.name + "/child");
}

// The owner itself is looked at only when some referenced node has been destroyed since
// it was last seen alive; otherwise the check is one comparison on the entry's first line.
bool SequenceRunner::Orphaned(Entry& e) const {
    const std::uint64_t deaths = Node::RefDeaths();
    if (e.ownerSeen == deaths) return false;
    if (e.bound && !e.owner) return true;
    e.ownerSeen = deaths;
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
    Run(e);
}

// Resumes a sequence that is neither ended, running nor orphaned.
void SequenceRunner::Run(Entry& e) {
    switch (e.kind) {
    case Kind::Until:
        e.condition = nullptr;
        break;
    case Kind::ForeignSequence:
        e.other = {};
        break;
    case Kind::Sequence:
        e.child = {};
        e.woken = false;
        break;
    default:
        break;
    }
    e.kind = Kind::None;
    e.stamp = frame_;
    {
        CurrentScope scope(this);
        e.running = true;
        e.handle.resume();
        e.running = false;
    }
    if (e.error)
        Fail(e);
    else if (e.done)
        DestroyFrame(e); // stopped while it ran
    else if (e.handle.done())
        End(e, true);
}

void SequenceRunner::Fail(Entry& e) {
    try {
        std::rethrow_exception(e.error);
    } catch (const std::exception& ex) {
        Log("sequence " + e.name + " failed: " + ex.what());
    } catch (...) {
        Log("sequence " + e.name + " failed");
    }
    e.error = nullptr;
    if (e.done)
        DestroyFrame(e);
    else
        End(e, true);
}

void SequenceRunner::End(Entry& e, bool resumeWaiters) {
    if (e.done) return;
    e.done = true;
    ++ended_;
    --running_;
    // A child awaited by a stopped parent goes with it.
    if (Entry* c = Find(e.child)) Stop(*c);
    std::vector<detail::SequenceRef> waiters = std::move(e.waiters);
    if (waiters.size() > 1) // start order
        std::sort(
            waiters.begin(), waiters.end(),
            [](const detail::SequenceRef& a, const detail::SequenceRef& b) { return a.id < b.id; });
    for (const detail::SequenceRef& ref : waiters) {
        Entry* w = Find(ref);
        if (!w) continue;
        if (w->kind != Kind::Sequence || w->awaited != e.id) continue;
        if (resumeWaiters)
            Resume(*w);
        else
            w->woken = true;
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
    switch (e.kind) {
    case Kind::None:
    case Kind::Frame:
        return true;
    case Kind::Seconds:
        e.elapsed += dt;
        return WaitedLongEnough(e.elapsed, e.seconds);
    case Kind::Until: {
        bool met = false;
        {
            CurrentScope scope(this);
            e.running = true;
            try {
                met = e.condition();
            } catch (...) {
                e.error = std::current_exception();
            }
            e.running = false;
        }
        if (e.error)
            Fail(e);
        else if (e.done)
            DestroyFrame(e); // the condition stopped its own sequence
        return met && !e.done;
    }
    case Kind::Sequence:
        return e.woken;
    case Kind::ForeignSequence:
        return !e.other.IsRunning();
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
        // A frame wait, the common case, is over at every step. Any other wait may have run
        // code (a condition) since the owner was checked, so it resumes through the check.
        if (e.kind == Kind::Frame || e.kind == Kind::None)
            Run(e);
        else if (Ready(e, dt))
            Resume(e);
    }
    stepping_ = false;
    if (ended_) Collect();
}

void SequenceRunner::Collect() {
    std::vector<Sequence::Handle> leftovers;
    const std::size_t freedFrom = free_.size();
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i];
        if (!e->done) {
            entries_[out++] = e;
            continue;
        }
        if (e->handle) leftovers.push_back(e->handle);
        FreeEntry(*e);
    }
    entries_.resize(out);
    ended_ = 0;
    // The next starts take the freed places in address order.
    std::reverse(free_.begin() + static_cast<std::ptrdiff_t>(freedFrom), free_.end());
    for (Sequence::Handle h : leftovers)
        h.destroy();
}

void SequenceRunner::Stop(Entry& e) {
    End(e, false);
}

std::vector<std::string> SequenceRunner::RunningNames() const {
    std::vector<std::string> names;
    names.reserve(running_);
    for (auto& e : entries_)
        if (!e->done) names.push_back(e->name);
    return names;
}

void SequenceRunner::StopAll() {
    std::vector<detail::SequenceRef> refs;
    refs.reserve(running_);
    for (Entry* e : entries_)
        if (!e->done) refs.push_back({e, e->id});
    for (const detail::SequenceRef& ref : refs)
        if (Entry* e = Find(ref)) Stop(*e);
}

} // namespace engine
