// Frame order: input, starts, per-frame handlers and updates, one sequence step,
// after-frame handlers and late updates, the preference flush, drawing; and drawing
// only frames in which something shown changed.
#include "engine/Components.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/Sequence.h"

#include <gtest/gtest.h>

#include <functional>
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

namespace {

// A small shown tree: a box with an image, a label with text and an outline, a button,
// a masked panel, a hidden node, and a drifting background kept at the ambient pace.
struct IdleScene {
    std::vector<std::string> log;
    Node root{"root"};
    DrawProbe drawer;
    FrameLoop loop;
    Node* background = nullptr;
    Node* box = nullptr;
    Node* label = nullptr;
    Node* hidden = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Outline* outline = nullptr;
    Button* button = nullptr;
    Mask* mask = nullptr;
    PictureRef picA = std::make_shared<Picture>(), picB = std::make_shared<Picture>();

    IdleScene() {
        g_log = &log;
        loop.root = &root;
        loop.drawer = &drawer;
        background = root.NewChild("background");
        background->NewChild("silhouette")->Add<Image>();
        box = root.NewChild("box");
        image = box->Add<Image>();
        image->picture = picA;
        label = box->NewChild("label");
        text = label->Add<Text>();
        text->text = "Europe";
        outline = label->Add<Outline>();
        button = root.NewChild("button")->Add<Button>();
        mask = root.NewChild("panel")->Add<Mask>();
        hidden = root.NewChild("hidden");
        hidden->SetActive(false);
        loop.AddAmbient(*background);
        Drawn(4); // the first frame is drawn, then nothing is left to draw
        log.clear();
    }
    ~IdleScene() { g_log = nullptr; }
    // Frames drawn over `frames` frames of 1/60 s.
    std::uint64_t Drawn(int frames) {
        std::uint64_t before = loop.FramesDrawn();
        for (int i = 0; i < frames; ++i)
            loop.Tick(1.0f / 60);
        return loop.FramesDrawn() - before;
    }
};

} // namespace

TEST(IdleFrames, AFrameInWhichNothingChangedIsNotDrawn) {
    IdleScene s;
    EXPECT_EQ(s.loop.FramesDrawn(), 1u);
    EXPECT_EQ(s.Drawn(120), 0u);
    EXPECT_TRUE(s.log.empty());
    EXPECT_FALSE(s.loop.DrewLastFrame());
    EXPECT_EQ(s.loop.FrameCount(), 124u);
    // Changes on a hidden node are not seen.
    s.hidden->localPosition.x = 40;
    s.hidden->NewChild("inside")->Add<Image>();
    EXPECT_EQ(s.Drawn(10), 0u);
}

// Every value the renderer reads, changed after idle frames, is drawn in the next
// frame and only in that one.
TEST(IdleFrames, EachChangeAfterIdleFramesIsDrawnOnce) {
    using Change = std::function<void(IdleScene&)>;
    const std::vector<std::pair<const char*, Change>> changes = {
        {"position", [](IdleScene& s) { s.box->localPosition.x += 1; }},
        {"depth", [](IdleScene& s) { s.box->localPosition.z = 2; }},
        {"scale",
         [](IdleScene& s) {
             s.box->localScale = {1.1f, 1.1f};
         }},
        {"rotation", [](IdleScene& s) { s.box->localRotation = 3; }},
        {"size", [](IdleScene& s) { s.box->size.y = 7; }},
        {"pivot",
         [](IdleScene& s) {
             s.box->pivot = {0, 0};
         }},
        {"hide", [](IdleScene& s) { s.label->SetActive(false); }},
        {"show", [](IdleScene& s) { s.hidden->SetActive(true); }},
        {"new child", [](IdleScene& s) { s.box->NewChild("new"); }},
        {"sibling order", [](IdleScene& s) { s.box->SetAsFirstSibling(); }},
        {"destroyed child", [](IdleScene& s) { s.label->Detach(); }},
        {"image colour", [](IdleScene& s) { s.image->color.a = 0.5f; }},
        {"image off", [](IdleScene& s) { s.image->enabled = false; }},
        {"picture", [](IdleScene& s) { s.image->picture = s.picB; }},
        {"pixels arrive",
         [](IdleScene& s) {
             auto p = std::make_shared<Picture>();
             s.image->picture = p;
             s.Drawn(3); // the new picture is drawn, still without pixels
             s.log.clear();
             p->width = p->height = 1;
             p->rgba.assign(4, 255);
         }},
        {"radial fill", [](IdleScene& s) { s.image->fillAmount = 0.5f; }},
        {"aspect", [](IdleScene& s) { s.image->preserveAspect = true; }},
        {"text", [](IdleScene& s) { s.text->text = "Europa"; }},
        {"text colour", [](IdleScene& s) { s.text->color.g = 1; }},
        {"font size", [](IdleScene& s) { s.text->fontSize = 30; }},
        {"alignment", [](IdleScene& s) { s.text->alignment = TextAlign::Left; }},
        {"font", [](IdleScene& s) { s.text->font = "bold"; }},
        {"outline colour", [](IdleScene& s) { s.outline->color.a = 1; }},
        {"outline off", [](IdleScene& s) { s.outline->enabled = false; }},
        {"button pressed", [](IdleScene& s) { s.button->pressed = true; }},
        {"button disabled", [](IdleScene& s) { s.button->interactable = false; }},
        {"mask off", [](IdleScene& s) { s.mask->enabled = false; }},
        {"new component", [](IdleScene& s) { s.box->Add<Text>()->text = "x"; }},
        {"redraw asked", [](IdleScene& s) { s.loop.RequestRedraw(); }},
    };
    for (const auto& [what, change] : changes) {
        IdleScene s;
        ASSERT_EQ(s.Drawn(30), 0u) << what;
        change(s);
        EXPECT_EQ(s.Drawn(1), 1u) << what;
        EXPECT_EQ(s.log, std::vector<std::string>{"draw"}) << what;
        EXPECT_EQ(s.Drawn(30), 0u) << what;
    }
}

TEST(IdleFrames, AmbientChangesAloneAreDrawnAtTheAmbientPace) {
    IdleScene s;
    Node* silhouette = s.background->Child(0);
    s.loop.AddPerFrame([&](float) { silhouette->localPosition.y -= 1; });
    EXPECT_EQ(s.Drawn(60), 30u) << "30 a second at 60 frames a second";
    // Anything else that moves is drawn every frame, the drift with it.
    s.loop.AddPerFrame([&](float) { s.box->localPosition.x += 1; });
    EXPECT_EQ(s.Drawn(60), 60u);
}

// With a step, a drift is drawn only once it has gone that far since it was last drawn;
// anything else is drawn as before.
TEST(IdleFrames, ADriftShorterThanTheStepIsNotDrawn) {
    IdleScene s;
    s.loop.ambientStep = 2;
    s.loop.ambientRate = 60;
    Node* silhouette = s.background->Child(0);
    silhouette->localScale = {3, 3}; // its own scale does not change how far it went
    s.background->localScale = {0.5f, 0.5f};
    s.Drawn(1);
    float speed = 1; // local units a frame: half a world unit
    s.loop.AddPerFrame([&](float) { silhouette->localPosition.y -= speed; });
    EXPECT_EQ(s.Drawn(60), 15u) << "every fourth frame, when it has gone 2 units";
    speed = 0.25f;
    EXPECT_EQ(s.Drawn(32), 2u);
    speed = 0;
    EXPECT_EQ(s.Drawn(10), 0u);
    // A jump back to the top is drawn in its frame.
    silhouette->localPosition.y += 1000;
    EXPECT_EQ(s.Drawn(1), 1u);
    // Sideways counts as well; a move of the ambient root moves everything in it.
    s.background->localPosition.x += 1.5f;
    EXPECT_EQ(s.Drawn(5), 0u);
    s.background->localPosition.x += 0.5f;
    EXPECT_EQ(s.Drawn(1), 1u);
    // Anything else of the ambient subtree is drawn however little it moved.
    silhouette->localPosition.y -= 0.1f;
    s.background->Child(0)->Get<Image>()->color.a = 0.5f;
    EXPECT_EQ(s.Drawn(1), 1u);
    // A change above it is drawn at once, the drift as it is then.
    silhouette->localPosition.y -= 0.1f;
    EXPECT_EQ(s.Drawn(3), 0u);
    s.box->localPosition.x += 1;
    EXPECT_EQ(s.Drawn(1), 1u);
    EXPECT_FALSE(s.loop.LastDrawHint().ambientOnly);
}

// The pace every screen's backend sets, the desktop window's and the browser's alike:
// one device pixel a step on a GPU, two in software, at up to 30 frames a second either
// way. Here half a device pixel a world unit, frames of 1/60 s.
TEST(IdleFrames, TheDriftIsPacedInDevicePixelsOfTheScreen) {
    struct Case {
        bool software;
        float unitsAFrame; // how fast the drift goes
        std::uint64_t drawnOf60;
    };
    for (const Case& c : {Case{false, 1, 30}, Case{true, 1, 15}, Case{false, 5, 30},
                          Case{true, 5, 30}, Case{false, 0, 0}, Case{true, 0, 0}}) {
        IdleScene s;
        s.loop.PaceAmbient(0.5f, c.software);
        EXPECT_FLOAT_EQ(s.loop.ambientStep, c.software ? 4 : 2);
        Node* silhouette = s.background->Child(0);
        s.loop.AddPerFrame([&](float) { silhouette->localPosition.y -= c.unitsAFrame; });
        EXPECT_EQ(s.Drawn(60), c.drawnOf60) << c.software << " " << c.unitsAFrame;
        EXPECT_EQ(s.log.size(), c.drawnOf60);
    }
    // Before the screen has a size the pace stays as it was.
    FrameLoop loop;
    loop.PaceAmbient(0, true);
    EXPECT_EQ(loop.ambientStep, 0);
    EXPECT_EQ(loop.ambientRate, 30);
}

// Once nothing has been drawn for half a second of frames, or while hidden, the loop is
// at rest (its backend may tick it less often); a frame that draws ends the rest.
TEST(IdleFrames, ALoopRestsOnceNothingHasBeenDrawnForHalfASecond) {
    IdleScene s; // drawn at its first frame, then three frames of nothing
    EXPECT_FALSE(s.loop.Resting());
    s.Drawn(24);
    EXPECT_FALSE(s.loop.Resting()) << "27 frames since the last drawn one";
    s.Drawn(6);
    EXPECT_TRUE(s.loop.Resting()) << "33 frames since the last drawn one";
    s.box->localPosition.x += 1;
    EXPECT_EQ(s.Drawn(1), 1u);
    EXPECT_FALSE(s.loop.Resting()) << "a change was drawn";
    s.Drawn(40);
    ASSERT_TRUE(s.loop.Resting());
    s.loop.RequestRedraw();
    EXPECT_FALSE(s.loop.Resting()) << "a redraw is due";
    s.Drawn(1);
    s.loop.SetVisible(false);
    EXPECT_TRUE(s.loop.Resting()) << "hidden";
    s.loop.SetVisible(true);
    EXPECT_FALSE(s.loop.Resting()) << "shown again, it draws at once";
    // The drift drawn at its pace keeps it awake, however slow the pace.
    s.loop.PaceAmbient(0.5f, true);
    Node* silhouette = s.background->Child(0);
    s.loop.AddPerFrame([&](float) { silhouette->localPosition.y -= 0.25f; });
    for (int i = 0; i < 120; ++i) {
        s.Drawn(1);
        ASSERT_FALSE(s.loop.Resting()) << "frame " << i;
    }
}

TEST(IdleFrames, AHiddenWindowDrawsNothingAndDrawsAgainWhenShown) {
    IdleScene s;
    s.loop.SetVisible(false);
    FrameLoop::HandlerId id = s.loop.AddPerFrame([&](float) { s.box->localPosition.x += 1; });
    EXPECT_EQ(s.Drawn(30), 0u);
    EXPECT_TRUE(s.log.empty());
    s.loop.SetVisible(true);
    EXPECT_EQ(s.Drawn(1), 1u);
    EXPECT_EQ(s.log, std::vector<std::string>{"draw"});
    // Hidden and shown again with nothing changed: the old pixels may be gone, so the
    // first frame is drawn all the same, and then nothing.
    s.loop.Remove(id);
    s.Drawn(2);
    s.loop.SetVisible(false);
    EXPECT_EQ(s.Drawn(5), 0u);
    s.loop.SetVisible(true);
    EXPECT_EQ(s.Drawn(1), 1u);
    EXPECT_EQ(s.Drawn(10), 0u);
}
