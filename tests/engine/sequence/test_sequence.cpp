// The sequence runner: first step inside Start, the four kinds of wait, children, start
// order within a frame, stopping (also from inside a step), debug names and failures.
#include "engine/Log.h"
#include "engine/Sequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using engine::FrameTime;
using engine::NextFrame;
using engine::Sequence;
using engine::SequenceHandle;
using engine::SequenceRunner;
using engine::WaitSeconds;
using engine::WaitUntil;

namespace {

using Trace = std::vector<std::string>;

// Writes "<name><i>" at each of `steps` steps, one per frame.
Sequence Ticker(Trace* trace, std::string name, int steps) {
    for (int i = 0; i < steps; ++i) {
        trace->push_back(name + std::to_string(i));
        co_await NextFrame{};
    }
}

// Marks its flag when destroyed, so a test can see when a coroutine frame goes.
struct Probe {
    bool* destroyed;
    explicit Probe(bool* d) : destroyed(d) {}
    Probe(const Probe&) = delete;
    ~Probe() { *destroyed = true; }
};

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogSink([this](const std::string& line) { logged.push_back(line); });
        runner.SetDeltaTime(1.0f / 60.0f);
    }
    void TearDown() override { engine::SetLogSink({}); }

    // Steps `n` frames of `dt`, writing "|" into the trace before each.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            trace.push_back("|");
            runner.Step(dt);
        }
    }

    SequenceRunner runner;
    Trace trace;
    std::vector<std::string> logged;
};

// ---- first step and plain waits ----------------------------------------------

TEST_F(SequenceTest, FirstStepRunsInsideStartAndOneStepPerFrame) {
    SequenceHandle h = runner.Start(Ticker(&trace, "a", 3), "Ticker");
    EXPECT_EQ(trace, (Trace{"a0"}));
    EXPECT_TRUE(h.IsRunning());
    Frames(3);
    EXPECT_EQ(trace, (Trace{"a0", "|", "a1", "|", "a2", "|"}));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(runner.RunningCount(), 0u);
}

Sequence WaitThenMark(float seconds, bool* resumed) {
    co_await WaitSeconds{seconds};
    *resumed = true;
}

struct SecondsCase {
    float seconds;
    std::vector<float> frames; // frame times stepped
    int resumesOnStep;         // 1-based
};

void PrintTo(const SecondsCase& c, std::ostream* os) {
    *os << "wait " << c.seconds << " over " << c.frames.size() << " frames -> step "
        << c.resumesOnStep;
}

class WaitSecondsTable : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(WaitSecondsTable, ResumesOnTheStepWhereTheTimeIsReached) {
    const SecondsCase& c = GetParam();
    SequenceRunner runner;
    bool resumed = false;
    runner.Start(WaitThenMark(c.seconds, &resumed));
    int resumedAt = 0;
    for (std::size_t i = 0; i < c.frames.size() && !resumedAt; ++i) {
        runner.Step(c.frames[i]);
        if (resumed) resumedAt = static_cast<int>(i) + 1;
    }
    EXPECT_EQ(resumedAt, c.resumesOnStep);
}

std::vector<float> Steady(float dt, int n) {
    return std::vector<float>(static_cast<std::size_t>(n), dt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitSecondsTable,
    ::testing::Values(SecondsCase{0.5f, Steady(0.1f, 8), 5},
                      // 0.1f * 3 falls a hair short of 0.3f; 0.02f * 50 a hair short of 1.
                      SecondsCase{0.3f, Steady(0.1f, 5), 3},
                      SecondsCase{1.0f, Steady(0.02f, 60), 50},
                      SecondsCase{0.25f, Steady(1.0f / 60.0f, 20), 15},
                      SecondsCase{1.0f, {0.3f, 0.3f, 0.5f, 0.5f}, 3},
                      SecondsCase{0.1f, {1.0f}, 1},          // one long frame is enough
                      SecondsCase{0.0f, Steady(0.1f, 2), 1}, // zero still waits a frame
                      SecondsCase{2.0f, Steady(1.0f / 60.0f, 130), 120}));

TEST_F(SequenceTest, WaitSecondsCountsOnlyFramesAfterTheWaitBegan) {
    // The frame time of the frame the wait starts in is not part of the wait.
    bool resumed = false;
    runner.SetDeltaTime(10.0f);
    runner.Start(WaitThenMark(0.2f, &resumed));
    runner.Step(0.1f);
    EXPECT_FALSE(resumed);
    runner.Step(0.1f);
    EXPECT_TRUE(resumed);
}

Sequence UntilFlag(const bool* flag, Trace* trace) {
    trace->push_back("before");
    co_await WaitUntil{[flag] { return *flag; }};
    trace->push_back("after");
}

TEST_F(SequenceTest, WaitUntilAlreadyTrueGoesOnWithoutSuspending) {
    bool flag = true;
    SequenceHandle h = runner.Start(UntilFlag(&flag, &trace));
    EXPECT_EQ(trace, (Trace{"before", "after"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(SequenceTest, WaitUntilIsAskedEveryStepAndResumesOnTheStepItHolds) {
    bool flag = false;
    runner.Start(UntilFlag(&flag, &trace));
    Frames(2);
    flag = true;
    Frames(2);
    EXPECT_EQ(trace, (Trace{"before", "|", "|", "|", "after", "|"}));
}

Sequence ThrowingCondition() {
    co_await WaitUntil{[]() -> bool { throw std::runtime_error("no map"); }};
}

TEST_F(SequenceTest, ThrowingConditionFailsOnlyItsSequence) {
    SequenceHandle bad = runner.Start(Sequence(), "never");
    EXPECT_FALSE(bad);
    // A condition that throws at the first ask fails inside Start.
    SequenceHandle h = runner.Start(ThrowingCondition(), "MapIE");
    EXPECT_FALSE(h.IsRunning());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("MapIE"), std::string::npos);
    EXPECT_NE(logged[0].find("no map"), std::string::npos);
}

Sequence ThrowLater(int throwOn, Trace* trace) {
    for (int i = 0;; ++i) {
        if (i == throwOn) throw std::runtime_error("boom");
        trace->push_back("t" + std::to_string(i));
        co_await NextFrame{};
    }
}

TEST_F(SequenceTest, ThrowingSequenceIsLoggedWithItsNameAndEndedOthersGoOn) {
    SequenceHandle first = runner.Start(ThrowLater(0, &trace), "FirstIE");
    SequenceHandle later = runner.Start(ThrowLater(2, &trace), "ClickBackButtonIE");
    runner.Start(Ticker(&trace, "k", 3), "Ticker");
    EXPECT_FALSE(first.IsRunning());
    Frames(3);
    EXPECT_FALSE(later.IsRunning());
    EXPECT_EQ(trace, (Trace{"t0", "k0", "|", "t1", "k1", "|", "k2", "|"}));
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "sequence FirstIE failed: boom");
    EXPECT_EQ(logged[1], "sequence ClickBackButtonIE failed: boom");
    EXPECT_EQ(runner.RunningCount(), 0u);
}

Sequence ReadFrameTime(std::vector<float>* seen, int steps) {
    for (int i = 0; i < steps; ++i) {
        seen->push_back(FrameTime());
        co_await NextFrame{};
    }
}

TEST_F(SequenceTest, FrameTimeIsTheCurrentFramesTime) {
    std::vector<float> seen;
    runner.SetDeltaTime(0.25f);
    runner.Start(ReadFrameTime(&seen, 3));
    runner.Step(0.5f);
    runner.BeginFrame(0.125f);
    runner.Step(0.125f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.125f}));
    EXPECT_EQ(FrameTime(), 1.0f / 60.0f); // outside any step
}

// ---- order within a frame ----------------------------------------------------

Sequence Spawner(SequenceRunner* runner, Trace* trace) {
    trace->push_back("s0");
    co_await NextFrame{};
    runner->Start(Ticker(trace, "new", 2), "spawned");
    trace->push_back("s1");
}

TEST_F(SequenceTest, StartOrderHoldsAndOneStartedDuringAStepWaitsForTheNextFrame) {
    runner.Start(Ticker(&trace, "a", 3));
    runner.Start(Spawner(&runner, &trace));
    runner.Start(Ticker(&trace, "b", 3));
    Frames(2);
    EXPECT_EQ(trace,
              (Trace{"a0", "s0", "b0", "|", "a1", "new0", "s1", "b1", "|", "a2", "b2", "new1"}));
}

TEST_F(SequenceTest, StartedAfterBeginFrameIsNotSteppedAgainInThatFrame) {
    // As from a per-frame handler: the frame has begun, the step has not yet run.
    runner.BeginFrame(1.0f / 60.0f);
    runner.Start(Ticker(&trace, "a", 3));
    runner.Step(1.0f / 60.0f);
    EXPECT_EQ(trace, (Trace{"a0"}));
    Frames(1);
    EXPECT_EQ(trace, (Trace{"a0", "|", "a1"}));
}

// ---- waiting for sequences ---------------------------------------------------

Sequence AwaitHandle(SequenceHandle h, Trace* trace) {
    trace->push_back("w-wait");
    co_await h;
    trace->push_back("w-resumed");
    co_await NextFrame{};
    trace->push_back("w-next");
}

TEST_F(SequenceTest, WaiterStartedAfterResumesInTheFrameTheOtherEndsAndOnlyOnce) {
    SequenceHandle a = runner.Start(Ticker(&trace, "a", 2));
    runner.Start(AwaitHandle(a, &trace));
    Frames(3);
    EXPECT_EQ(trace, (Trace{"a0", "w-wait", "|", "a1", "|", "w-resumed", "|", "w-next"}));
}

Sequence AwaitLater(const SequenceHandle* target, Trace* trace) {
    trace->push_back("w-wait");
    co_await NextFrame{}; // by now the target has been started
    co_await *target;
    trace->push_back("w-resumed");
}

TEST_F(SequenceTest, WaiterStartedBeforeResumesInTheFrameTheOtherEnds) {
    SequenceHandle target;
    runner.Start(AwaitLater(&target, &trace));
    target = runner.Start(Ticker(&trace, "a", 2));
    Frames(2);
    EXPECT_EQ(trace, (Trace{"w-wait", "a0", "|", "a1", "|", "w-resumed"}));
}

TEST_F(SequenceTest, AwaitingAnEndedOrEmptyHandleGoesOnAtOnce) {
    SequenceHandle ended = runner.Start(Ticker(&trace, "x", 0));
    EXPECT_FALSE(ended.IsRunning());
    runner.Start(AwaitHandle(ended, &trace));
    runner.Start(AwaitHandle(SequenceHandle{}, &trace));
    EXPECT_EQ(trace, (Trace{"w-wait", "w-resumed", "w-wait", "w-resumed"}));
}

Sequence WaitFor(int frames) {
    for (int i = 0; i < frames; ++i)
        co_await NextFrame{};
}

TEST_F(SequenceTest, ManyWaitersResumeInStartOrder) {
    SequenceHandle target = runner.Start(WaitFor(1));
    for (int i = 0; i < 5; ++i)
        runner.Start(AwaitHandle(target, &trace));
    trace.clear();
    Frames(1);
    EXPECT_EQ(trace, (Trace{"|", "w-resumed", "w-resumed", "w-resumed", "w-resumed", "w-resumed"}));
}

TEST_F(SequenceTest, WaitingForAnotherRunnersSequencePolls) {
    SequenceRunner other;
    SequenceHandle h = other.Start(WaitFor(2));
    runner.Start(AwaitHandle(h, &trace));
    Frames(2);
    EXPECT_EQ(trace, (Trace{"w-wait", "|", "|"}));
    other.Step(0.1f);
    other.Step(0.1f);
    Frames(1);
    EXPECT_EQ(trace, (Trace{"w-wait", "|", "|", "|", "w-resumed"}));
}

// ---- children ----------------------------------------------------------------

Sequence Parent(Trace* trace, int childSteps) {
    trace->push_back("p-before");
    co_await Ticker(trace, "c", childSteps);
    trace->push_back("p-after");
    co_await NextFrame{};
    trace->push_back("p-end");
}

TEST_F(SequenceTest, ChildRunsItsFirstStepAtOnceAndParentResumesInTheFrameItEnds) {
    runner.Start(Parent(&trace, 2), "ParentIE");
    EXPECT_EQ(trace, (Trace{"p-before", "c0"}));
    EXPECT_EQ(runner.RunningNames(), (std::vector<std::string>{"ParentIE", "ParentIE/child"}));
    Frames(3);
    EXPECT_EQ(trace, (Trace{"p-before", "c0", "|", "c1", "|", "p-after", "|", "p-end"}));
}

TEST_F(SequenceTest, ChildEndingInsideItsFirstStepLetsTheParentGoOn) {
    SequenceHandle h = runner.Start(Parent(&trace, 0));
    EXPECT_EQ(trace, (Trace{"p-before", "p-after"}));
    Frames(1);
    EXPECT_EQ(trace.back(), "p-end");
    EXPECT_FALSE(h.IsRunning());
}

Sequence Grandparent(Trace* trace) {
    co_await Parent(trace, 1);
    trace->push_back("g-after");
}

TEST_F(SequenceTest, NestedChildrenUnwindInOneFrame) {
    runner.Start(Grandparent(&trace));
    Frames(2);
    EXPECT_EQ(trace, (Trace{"p-before", "c0", "|", "p-after", "|", "p-end", "g-after"}));
}

Sequence Failing() {
    throw std::runtime_error("broken child");
    co_return;
}

Sequence ParentOfFailing(Trace* trace) {
    co_await Failing();
    trace->push_back("parent goes on");
}

TEST_F(SequenceTest, FailingChildIsLoggedAndTheParentGoesOn) {
    runner.Start(ParentOfFailing(&trace), "OuterIE");
    EXPECT_EQ(trace, (Trace{"parent goes on"}));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "sequence OuterIE/child failed: broken child");
}

// ---- stopping ----------------------------------------------------------------

Sequence Guarded(bool* destroyed, Trace* trace) {
    Probe probe(destroyed);
    for (int i = 0;; ++i) {
        trace->push_back("g" + std::to_string(i));
        co_await NextFrame{};
    }
}

TEST_F(SequenceTest, StopFromOutsideEndsAndDestroysAtOnce) {
    bool destroyed = false;
    SequenceHandle h = runner.Start(Guarded(&destroyed, &trace), "Loop");
    Frames(1);
    EXPECT_EQ(h.DebugName(), "Loop");
    h.Stop();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(h.DebugName(), "");
    Frames(2);
    EXPECT_EQ(trace, (Trace{"g0", "|", "g1", "|", "|"}));
    h.Stop(); // harmless
}

Sequence StopsItself(SequenceHandle* self, bool* destroyed, bool* destroyedWhileRunning,
                     Trace* trace) {
    Probe probe(destroyed);
    co_await NextFrame{};
    self->Stop();
    *destroyedWhileRunning = *destroyed;
    trace->push_back("after stop");
    co_await NextFrame{};
    trace->push_back("never");
}

TEST_F(SequenceTest, SequenceStoppingItselfRunsToItsNextAwaitAndIsDestroyedThen) {
    bool destroyed = false, destroyedWhileRunning = true;
    SequenceHandle self;
    self = runner.Start(StopsItself(&self, &destroyed, &destroyedWhileRunning, &trace));
    Frames(1);
    EXPECT_FALSE(destroyedWhileRunning);
    EXPECT_TRUE(destroyed);
    Frames(2);
    EXPECT_EQ(trace, (Trace{"|", "after stop", "|", "|"}));
}

Sequence StopOther(SequenceHandle* other, Trace* trace) {
    co_await NextFrame{};
    other->Stop();
    trace->push_back("stopped it");
}

TEST_F(SequenceTest, StoppingALaterSequenceDuringAStepSkipsItThisFrame) {
    SequenceHandle victim;
    runner.Start(StopOther(&victim, &trace));
    bool destroyed = false;
    victim = runner.Start(Guarded(&destroyed, &trace));
    Frames(2);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(trace, (Trace{"g0", "|", "stopped it", "|"}));
}

TEST_F(SequenceTest, StoppingAParentStopsTheChildItAwaits) {
    SequenceHandle parent = runner.Start(Parent(&trace, 5));
    Frames(1);
    parent.Stop();
    EXPECT_EQ(runner.RunningCount(), 0u);
    Frames(2);
    EXPECT_EQ(trace, (Trace{"p-before", "c0", "|", "c1", "|", "|"}));
}

TEST_F(SequenceTest, StoppedSequencesWaitersResumeAtTheirNextStep) {
    bool destroyed = false;
    SequenceHandle target = runner.Start(Guarded(&destroyed, &trace));
    runner.Start(AwaitHandle(target, &trace));
    target.Stop();
    EXPECT_EQ(trace, (Trace{"g0", "w-wait"}));
    Frames(1);
    EXPECT_EQ(trace, (Trace{"g0", "w-wait", "|", "w-resumed"}));
}

Sequence StopsItsParent(SequenceHandle* parent, Trace* trace) {
    parent->Stop();
    trace->push_back("child stopped parent");
    co_await NextFrame{};
    trace->push_back("child step 2");
}

Sequence ParentOf(SequenceHandle* self, Trace* trace) {
    co_await NextFrame{};
    co_await StopsItsParent(self, trace);
    trace->push_back("never");
}

TEST_F(SequenceTest, ChildStoppingItsParentInItsFirstStepEndsBoth) {
    SequenceHandle parent;
    parent = runner.Start(ParentOf(&parent, &trace));
    Frames(2);
    EXPECT_EQ(runner.RunningCount(), 0u);
    EXPECT_EQ(trace, (Trace{"|", "child stopped parent", "|"}));
}

Sequence StopsItsWaitingParentLater(SequenceHandle* parent, bool* destroyed, Trace* trace) {
    Probe probe(destroyed);
    co_await NextFrame{};
    parent->Stop(); // the parent is suspended, waiting for this child
    trace->push_back("child runs on to its next await");
    co_await NextFrame{};
    trace->push_back("never");
}

Sequence WaitingParent(SequenceHandle* self, bool* childDestroyed, Trace* trace) {
    co_await StopsItsWaitingParentLater(self, childDestroyed, trace);
    trace->push_back("never");
}

TEST_F(SequenceTest, ChildStoppingItsWaitingParentLaterEndsBoth) {
    bool childDestroyed = false;
    SequenceHandle parent;
    parent = runner.Start(WaitingParent(&parent, &childDestroyed, &trace));
    Frames(1);
    EXPECT_TRUE(childDestroyed);
    EXPECT_EQ(runner.RunningCount(), 0u);
    Frames(1);
    EXPECT_EQ(trace, (Trace{"|", "child runs on to its next await", "|"}));
}

TEST_F(SequenceTest, StopAllAndRunnerDestructionLeaveHandlesHarmless) {
    bool d1 = false, d2 = false;
    runner.Start(Guarded(&d1, &trace));
    runner.StopAll();
    EXPECT_TRUE(d1);
    SequenceHandle h;
    {
        SequenceRunner shortLived;
        h = shortLived.Start(Guarded(&d2, &trace), "Gone");
    }
    EXPECT_TRUE(d2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(h.DebugName(), "");
    h.Stop();
}

Sequence CountAfter(SequenceHandle h, int* count) {
    co_await h;
    ++*count;
}

TEST_F(SequenceTest, TenThousandWaitersAndEndsInOneFrame) {
    // Every sequence waits for its predecessor: the whole chain unwinds in one frame.
    std::vector<SequenceHandle> handles;
    handles.push_back(runner.Start(WaitFor(1)));
    int resumed = 0;
    for (int i = 1; i < 10000; ++i)
        handles.push_back(runner.Start(CountAfter(handles.back(), &resumed)));
    EXPECT_EQ(runner.RunningCount(), 10000u);
    runner.Step(0.1f);
    EXPECT_EQ(resumed, 9999);
    EXPECT_EQ(runner.RunningCount(), 0u);
}

// Writes into the node's name once per frame, as long as it runs.
Sequence Scribble(engine::Node* node, int* steps) {
    for (;;) {
        node->name += ".";
        ++*steps;
        co_await NextFrame{};
    }
}

Sequence WaitForName(engine::Node* node, bool* done) {
    co_await WaitUntil{[node] { return node->name == "done"; }};
    *done = true;
}

Sequence ParentOf(Sequence child, Trace* trace) {
    co_await std::move(child);
    trace->push_back("parent resumed");
}

TEST_F(SequenceTest, ASequenceBoundToANodeEndsWithTheNode) {
    engine::Node root("root");
    engine::Node* node = root.NewChild("node");
    int steps = 0;
    bool done = false;
    SequenceHandle writer = runner.Start(Scribble(node, &steps), "Scribble", *node);
    SequenceHandle waiter = runner.Start(WaitForName(node, &done).BoundTo(node), "Wait");
    // An unbound child inherits its parent's owner.
    SequenceHandle parent =
        runner.Start(ParentOf(Scribble(node, &steps), &trace).BoundTo(node), "Parent");
    Frames(1);
    EXPECT_EQ(steps, 4);
    node->Detach().reset();
    Frames(3);
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(writer.IsRunning() || waiter.IsRunning() || parent.IsRunning());
    EXPECT_FALSE(done);
    EXPECT_EQ(runner.RunningCount(), 0u);
    EXPECT_EQ(trace, (Trace{"|", "|", "|", "|"}));
}

// Destroys a node after its first frame.
Sequence DestroyAfterOneFrame(std::unique_ptr<engine::Node>* node) {
    co_await NextFrame{};
    node->reset();
}

TEST_F(SequenceTest, ANodeDestroyedDuringAStepEndsItsSequencesLaterInThatStep) {
    // The owner has been seen alive in earlier steps; it dies inside a step, before its
    // sequence's turn, and the sequence must not run again.
    engine::Node root("root");
    engine::Node* keep = root.NewChild("keep");
    auto doomed = std::make_unique<engine::Node>("doomed");
    int keptSteps = 0, doomedSteps = 0;
    runner.Start(DestroyAfterOneFrame(&doomed), "Destroyer");
    SequenceHandle gone = runner.Start(Scribble(doomed.get(), &doomedSteps), "Gone", *doomed);
    SequenceHandle kept = runner.Start(Scribble(keep, &keptSteps), "Kept", *keep);
    EXPECT_EQ(doomedSteps, 1);
    Frames(1);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(doomedSteps, 1);
    EXPECT_FALSE(gone.IsRunning());
    Frames(2);
    EXPECT_EQ(keptSteps, 4); // the other node's sequence goes on
    EXPECT_TRUE(kept.IsRunning());
    kept.Stop();
}

TEST_F(SequenceTest, AnUnboundSequenceIsNotTiedToAnyNode) {
    engine::Node root("root");
    int steps = 0;
    SequenceHandle h = runner.Start(Scribble(&root, &steps).BoundTo(nullptr), "Free");
    Frames(2);
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(steps, 3);
    h.Stop();
}

// Writes to its node, destroys it a frame later and goes on to its next await.
Sequence DestroyOwnNode(std::unique_ptr<engine::Node>* node, Trace* trace) {
    (*node)->name = "written";
    co_await NextFrame{};
    node->reset();
    trace->push_back("destroyed");
    co_await NextFrame{};
    trace->push_back("never");
}

TEST_F(SequenceTest, ASequenceThatDestroysItsOwnNodeEndsBeforeItsNextStep) {
    auto node = std::make_unique<engine::Node>("own");
    SequenceHandle h = runner.Start(DestroyOwnNode(&node, &trace), "Own", *node);
    Frames(1);
    EXPECT_EQ(node, nullptr);
    Frames(2);
    EXPECT_EQ(trace, (Trace{"|", "destroyed", "|", "|"}));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(runner.RunningCount(), 0u);
}

TEST_F(SequenceTest, OfTwoSequencesOnOneNodeOneDestroyingItEndsBoth) {
    // One writer started before the destroyer and one after: the later one is skipped in
    // the frame the node dies, the earlier one (already stepped) at the next.
    auto node = std::make_unique<engine::Node>("shared");
    int steps = 0;
    SequenceHandle before = runner.Start(Scribble(node.get(), &steps), "Before", *node);
    SequenceHandle destroyer = runner.Start(DestroyAfterOneFrame(&node), "Destroyer", *node);
    SequenceHandle after = runner.Start(Scribble(node.get(), &steps), "After", *node);
    EXPECT_EQ(steps, 2);
    Frames(1);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(destroyer.IsRunning() || after.IsRunning());
    Frames(1);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(before.IsRunning());
    EXPECT_EQ(runner.RunningCount(), 0u);
}

// Its condition destroys the node it waits on and says the wait is over.
Sequence WaitWhileDestroying(std::unique_ptr<engine::Node>* node, bool* resumed) {
    int asked = 0;
    co_await WaitUntil{[node, &asked] {
        if (++asked < 2) return false;
        node->reset();
        return true;
    }};
    *resumed = true;
}

TEST_F(SequenceTest, AConditionThatDestroysTheOwnerEndsItsSequenceUnresumed) {
    auto node = std::make_unique<engine::Node>("watched");
    bool resumed = false;
    SequenceHandle h = runner.Start(WaitWhileDestroying(&node, &resumed), "Watch", *node);
    Frames(1);
    EXPECT_EQ(node, nullptr);
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(SequenceTest, ANewSequenceInTheEntryOfAnEndedOneKeepsNothingOfIt) {
    // More sequences than one block of entries holds: bound ones whose nodes die and timed
    // waits that are stopped; then as many plain tickers, which take their entries.
    constexpr int kEach = 100;
    engine::Node root("root");
    std::vector<engine::Node*> nodes;
    std::vector<SequenceHandle> first;
    int steps = 0;
    bool resumed = false;
    for (int i = 0; i < kEach; ++i) {
        nodes.push_back(root.NewChild("n" + std::to_string(i)));
        first.push_back(runner.Start(Scribble(nodes.back(), &steps), "Bound", *nodes.back()));
        first.push_back(runner.Start(WaitThenMark(1000.0f, &resumed), "Timed"));
    }
    for (engine::Node* n : nodes)
        n->Detach().reset();
    for (std::size_t i = 1; i < first.size(); i += 2)
        first[i].Stop();
    Frames(1);
    EXPECT_EQ(runner.RunningCount(), 0u);

    trace.clear();
    Trace expected;
    for (int i = 0; i < 2 * kEach; ++i) {
        runner.Start(Ticker(&trace, "t" + std::to_string(i) + ".", 2), "Ticker");
        expected.push_back("t" + std::to_string(i) + ".0");
    }
    expected.push_back("|");
    for (int i = 0; i < 2 * kEach; ++i)
        expected.push_back("t" + std::to_string(i) + ".1");
    Frames(1);
    EXPECT_EQ(trace, expected);
    for (const SequenceHandle& h : first)
        EXPECT_FALSE(h.IsRunning() || !h.DebugName().empty());
    EXPECT_EQ(runner.RunningCount(), static_cast<std::size_t>(2 * kEach));
    // A handle of an ended sequence whose entry now serves another is not waited for.
    int count = 0;
    runner.Start(CountAfter(first.front(), &count), "Late");
    EXPECT_EQ(count, 1);
    Frames(1);
    EXPECT_EQ(runner.RunningCount(), 0u);
}

} // namespace
