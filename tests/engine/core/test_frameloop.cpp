// Frame order: input, starts, per-frame handlers and updates, one sequence step,
// after-frame handlers and late updates, the preference flush, drawing.
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string>* g_log = nullptr;

class Probe : public ComponentOf<Probe> {
public:
    std::string label;
    void Start() override { g_log->push_back("start " + label); }
    void Update(float) override { g_log->push_back("update " + label); }
    void LateUpdate(float) override { g_log->push_back("late " + label); }
};

class Spawner : public ComponentOf<Spawner> {
public:
    void Start() override {
        g_log->push_back("start spawner");
        node->NewChild("spawned")->Add<Probe>()->label = "spawned";
    }
};

class FlushProbe : public MemoryPreferenceStore {
public:
    void Flush() override {
        g_log->push_back("flush");
        MemoryPreferenceStore::Flush();
    }
};

class DrawProbe : public Drawer {
public:
    void Draw(Node&) override { g_log->push_back("draw"); }
};

Sequence Steps() {
    for (int i = 0;; ++i) {
        g_log->push_back("sequence " + std::to_string(i));
        co_await NextFrame{};
    }
}

Sequence RecordFrameTime(float* seen) {
    co_await NextFrame{};
    *seen = FrameTime();
}

struct LoopFixture : ::testing::Test {
    std::vector<std::string> log;
    Node root{"root"};
    Input input;
    SequenceRunner runner;
    FlushProbe prefs;
    DrawProbe drawer;
    FrameLoop loop;
    void SetUp() override {
        g_log = &log;
        loop.root = &root;
        loop.input = &input;
        loop.sequences = &runner;
        loop.prefs = &prefs;
        loop.drawer = &drawer;
    }
    void TearDown() override {
        runner.StopAll();
        g_log = nullptr;
    }
};

} // namespace

TEST_F(LoopFixture, OneFrameRunsThePhasesInOrder) {
    root.Add<Probe>()->label = "a";
    Node* hidden = root.NewChild("hidden");
    hidden->Add<Probe>()->label = "hidden";
    hidden->SetActive(false);
    loop.AddPerFrame([&](float) { log.push_back("per-frame"); });
    loop.AddAfterFrame([&](float) { log.push_back("after-frame"); });
    runner.Start(Steps(), "StepsIE"); // its first step runs inside Start
    log.clear();
    loop.Tick(0.02f);
    std::vector<std::string> want = {"start a",     "per-frame", "update a", "sequence 1",
                                     "after-frame", "late a",    "flush",    "draw"};
    EXPECT_EQ(log, want);
    log.clear();
    hidden->SetActive(true); // starts when first shown, before its first update
    loop.Tick(0.02f);
    want = {"start hidden", "per-frame", "update a",    "update hidden", "sequence 2",
            "after-frame",  "late a",    "late hidden", "flush",         "draw"};
    EXPECT_EQ(log, want);
    EXPECT_EQ(loop.FrameCount(), 2u);
    EXPECT_NEAR(loop.Time(), 0.04, 1e-6);
}

TEST_F(LoopFixture, ComponentsMadeDuringStartStartInTheSameFrame) {
    root.Add<Spawner>();
    loop.Tick(0.02f);
    std::vector<std::string> want = {"start spawner", "start spawned", "update spawned",
                                     "late spawned",  "flush",         "draw"};
    EXPECT_EQ(log, want);
}

TEST_F(LoopFixture, ExecutionOrderComesBeforeTreeOrder) {
    root.Add<Probe>()->label = "texts";
    Node* child = root.NewChild("controller");
    auto* controller = child->Add<Probe>();
    controller->label = "controller";
    controller->executionOrder = -10;
    loop.drawer = nullptr;
    loop.prefs = nullptr;
    loop.Tick(0.02f);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "start controller");
    EXPECT_EQ(log[1], "start texts");
}

TEST_F(LoopFixture, HandlersCanRemoveThemselvesAndOthers) {
    FrameLoop::HandlerId second = 0;
    FrameLoop::HandlerId first = loop.AddPerFrame([&](float) {
        log.push_back("first");
        loop.Remove(first);
        loop.Remove(second);
    });
    second = loop.AddPerFrame([&](float) { log.push_back("second"); });
    loop.drawer = nullptr;
    loop.prefs = nullptr;
    loop.Tick(0.02f);
    loop.Tick(0.02f);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
}

TEST_F(LoopFixture, SequencesSeeTheFrameTime) {
    float seen = 0;
    runner.Start(RecordFrameTime(&seen));
    loop.Tick(0.25f);
    EXPECT_FLOAT_EQ(seen, 0.25f);
}
