// The timed transitions on a runner with fixed frame times: the step rule (write on the
// start frame, exact end value, end one frame later, ceil(1 / (dt * speed)) writes) for
// every routine, the curves, the angle rule, the multi-leg routines and the ending actions.
#include "engine/Log.h"
#include "engine/Sequence.h"
#include "game/anim/Transitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using engine::Color;
using engine::Node;
using engine::Sequence;
using engine::SequenceHandle;
using engine::SequenceRunner;
using engine::Vec3;

namespace {

constexpr float kUnset = -999.0f; // written before each step so a step's write shows

// What one transition wrote: the value of each step that wrote (step 0 is the Start call)
// and the step on which the sequence had ended.
struct Recording {
    std::vector<float> writes;
    std::vector<int> writeSteps;
    int endStep = -1;
};

using Reset = std::function<void()>;
using Read = std::function<float()>;

Recording Drive(SequenceRunner& runner, Sequence seq, float dt, const Reset& reset,
                const Read& read, int maxSteps = 2000) {
    Recording rec;
    runner.SetDeltaTime(dt);
    SequenceHandle h;
    for (int step = 0; step <= maxSteps; ++step) {
        reset();
        if (step == 0)
            h = runner.Start(std::move(seq), "transition");
        else
            runner.Step(dt);
        float v = read();
        if (v != kUnset) {
            rec.writes.push_back(v);
            rec.writeSteps.push_back(step);
        }
        if (!h.IsRunning()) {
            rec.endStep = step;
            break;
        }
    }
    return rec;
}

// A node carrying every element the routines write, under a parent that moves and scales
// so that world and local positions differ.
class TransitionTest : public ::testing::Test {
public:
    void SetUp() override {
        engine::SetLogSink([this](const std::string& line) { logged.push_back(line); });
        parent = root.NewChild("parent");
        parent->localPosition = {100, 50, 0};
        parent->localScale = {2, 2};
        node = parent->NewChild("node");
        image = node->Add<engine::Image>();
        text = node->Add<engine::Text>();
        outline = node->Add<engine::Outline>();
        outline2 = node->Add<engine::Outline>();
    }
    void TearDown() override { engine::SetLogSink({}); }

    Reset ResetScale() {
        return [this] { node->localScale = {kUnset, kUnset}; };
    }
    Read ReadScale() {
        return [this] {
            EXPECT_EQ(node->localScale.x, node->localScale.y); // uniform
            return node->localScale.x;
        };
    }
    Reset ResetRotation() {
        return [this] { node->localRotation = kUnset; };
    }
    Read ReadRotation() {
        return [this] { return node->localRotation; };
    }

    SequenceRunner runner;
    Node root{"root"};
    Node* parent = nullptr;
    Node* node = nullptr;
    engine::Image* image = nullptr;
    engine::Text* text = nullptr;
    engine::Outline* outline = nullptr;
    engine::Outline* outline2 = nullptr;
    std::vector<std::string> logged;
};

// ---- the step rule, for every single-leg routine -----------------------------

struct Routine {
    std::string name;
    std::function<Sequence(TransitionTest&, float speed)> make;
    std::function<void(TransitionTest&)> reset;
    std::function<float(TransitionTest&)> read;
    float endValue;
};

// Ends chosen so that a + (b - a) in float arithmetic would miss b.
const std::vector<Routine>& Routines() {
    static const std::vector<Routine> routines = {
        {"ScaleLerp",
         [](auto& f, float s) { return Transitions::ScaleLerp(f.node, 0.1f, 0.7f, s); },
         [](auto& f) {
             f.node->localScale = {kUnset, kUnset};
         },
         [](auto& f) { return f.node->localScale.x; }, 0.7f},
        {"ScaleLerpNonSmooth",
         [](auto& f, float s) { return Transitions::ScaleLerpNonSmooth(f.node, 0.1f, 0.7f, s); },
         [](auto& f) {
             f.node->localScale = {kUnset, kUnset};
         },
         [](auto& f) { return f.node->localScale.y; }, 0.7f},
        {"ScaleLerpCubed",
         [](auto& f, float s) { return Transitions::ScaleLerpCubed(f.node, 1.3f, 0.1f, s); },
         [](auto& f) {
             f.node->localScale = {kUnset, kUnset};
         },
         [](auto& f) { return f.node->localScale.x; }, 0.1f},
        {"RotateLerp",
         [](auto& f, float s) { return Transitions::RotateLerp(f.node, 12.3f, -45.7f, s); },
         [](auto& f) { f.node->localRotation = kUnset; },
         [](auto& f) { return f.node->localRotation; }, -45.7f},
        {"MoveObject",
         [](auto& f, float s) { return Transitions::MoveObject(f.node, 3.3f, 7.7f, s); },
         [](auto& f) {
             f.node->localPosition = {kUnset, 0.1f, 5};
         },
         [](auto& f) { return f.node->localPosition.x; }, 3.3f},
        {"MoveObjectByVector",
         [](auto& f, float s) {
             return Transitions::MoveObjectByVector(f.node, {0.1f, 0, 0}, {0.7f, 1, 2}, s);
         },
         [](auto& f) { f.node->localPosition.x = kUnset; },
         [](auto& f) { return f.node->localPosition.x; }, 0.7f},
        {"MoveObjectByVectorNonLinearIn",
         [](auto& f, float s) {
             return Transitions::MoveObjectByVectorNonLinear(f.node, {0, 0.1f, 0}, {0, 0.7f, 0},
                                                             false, s);
         },
         [](auto& f) { f.node->localPosition.y = kUnset; },
         [](auto& f) { return f.node->localPosition.y; }, 0.7f},
        {"MoveObjectByVectorNonLinearOut",
         [](auto& f, float s) {
             return Transitions::MoveObjectByVectorNonLinear(f.node, {0, 0, 0.1f}, {0, 0, 0.7f},
                                                             true, s);
         },
         [](auto& f) { f.node->localPosition.z = kUnset; },
         [](auto& f) { return f.node->localPosition.z; }, 0.7f},
        {"MoveObjectByVectorWorldSpace",
         [](auto& f, float s) {
             return Transitions::MoveObjectByVectorWorldSpace(f.node, {0, 0, 0.1f}, {0, 0, 0.7f},
                                                              s);
         },
         [](auto& f) { f.node->localPosition.z = kUnset; },
         [](auto& f) { return f.node->localPosition.z; }, 0.7f},
        {"FadeImageLerp",
         [](auto& f, float s) {
             return Transitions::FadeImageLerp(f.node, 0.1f, 0.7f, s, false, false);
         },
         [](auto& f) { f.image->color.a = kUnset; }, [](auto& f) { return f.image->color.a; },
         0.7f},
        {"FadeTextLerp",
         [](auto& f, float s) { return Transitions::FadeTextLerp(f.node, 0.7f, 0.1f, s, false); },
         [](auto& f) { f.text->color.a = kUnset; }, [](auto& f) { return f.text->color.a; }, 0.1f},
        {"FadeOutlineLerp",
         [](auto& f, float s) { return Transitions::FadeOutlineLerp(f.outline, 0.1f, 0.7f, s); },
         [](auto& f) { f.outline->color.a = kUnset; }, [](auto& f) { return f.outline->color.a; },
         0.7f},
        {"FadeSmoothOutlineLerp",
         [](auto& f, float s) {
             return Transitions::FadeSmoothOutlineLerp(f.outline, 0.1f, 0.7f, s);
         },
         [](auto& f) { f.outline->color.a = kUnset; }, [](auto& f) { return f.outline->color.a; },
         0.7f},
        {"ImageColorLerp",
         [](auto& f, float s) {
             return Transitions::ImageColorLerp(f.node, {0, 0.1f, 0, 0}, {1, 0.7f, 1, 1}, s);
         },
         [](auto& f) { f.image->color.g = kUnset; }, [](auto& f) { return f.image->color.g; },
         0.7f},
        {"TextColorLerp",
         [](auto& f, float s) {
             return Transitions::TextColorLerp(f.node, {0.1f, 0, 0, 0}, {0.7f, 1, 1, 1}, s);
         },
         [](auto& f) { f.text->color.r = kUnset; }, [](auto& f) { return f.text->color.r; }, 0.7f},
        {"OutlineColorLerp",
         [](auto& f, float s) {
             return Transitions::OutlineColorLerp(f.outline, {0, 0, 0.1f, 0}, {1, 1, 0.7f, 1}, s);
         },
         [](auto& f) { f.outline->color.b = kUnset; }, [](auto& f) { return f.outline->color.b; },
         0.7f},
    };
    return routines;
}

struct Pace {
    float dt, speed;
    int writes; // ceil(1 / (dt * speed))
};

void PrintTo(const Pace& p, std::ostream* os) {
    *os << "dt " << p.dt << " speed " << p.speed << " -> " << p.writes << " writes";
}

const Pace kPaces[] = {
    {1.0f / 32, 8, 4},       {1.0f / 60, 2, 30},
    {0.02f, 1, 50}, // 0.02f is a little short
    {1.0f / 60, 8, 8},       {0.1f, 3, 4},
    {1.0f / 30, 10, 3},      {0.5f, 8, 1}, // a long frame: the end value at once
    {1.0f / 144, 0.5f, 288}, {1.0f / 60, 0.4f, 150},
    {0.016f, 2, 32},         {0.02f, 4, 13},
};

class StepRule : public TransitionTest,
                 public ::testing::WithParamInterface<std::tuple<std::size_t, Pace>> {};

TEST_P(StepRule, WritesFromTheStartFrameEndsExactlyAndStopsOneFrameLater) {
    const Routine& r = Routines()[std::get<0>(GetParam())];
    const Pace pace = std::get<1>(GetParam());
    Recording rec = Drive(
        runner, r.make(*this, pace.speed), pace.dt, [&] { r.reset(*this); },
        [&] { return r.read(*this); });
    ASSERT_EQ(static_cast<int>(rec.writes.size()), pace.writes);
    for (int i = 0; i < pace.writes; ++i)
        EXPECT_EQ(rec.writeSteps[i], i); // every frame from the start frame on
    EXPECT_EQ(rec.writes.back(), r.endValue);
    EXPECT_EQ(rec.endStep, pace.writes); // one frame after the last write, without writing
    EXPECT_TRUE(logged.empty());
}

INSTANTIATE_TEST_SUITE_P(AllRoutines, StepRule,
                         ::testing::Combine(::testing::Range<std::size_t>(0, Routines().size()),
                                            ::testing::ValuesIn(kPaces)),
                         [](const auto& info) {
                             return Routines()[std::get<0>(info.param)].name + "_" +
                                    std::to_string(info.index);
                         });

// ---- curves and values -------------------------------------------------------

TEST_F(TransitionTest, ScaleLerpWritesTheSmoothCurveOnFourFramesAndEndsOnTheFifth) {
    Recording rec = Drive(runner, Transitions::ScaleLerp(node, 0.4f, 1.0f, 8), 1.0f / 32,
                          ResetScale(), ReadScale());
    ASSERT_EQ(rec.writes.size(), 4u);
    EXPECT_FLOAT_EQ(rec.writes[0], 0.4f + 0.6f * 5.0f / 32);
    EXPECT_FLOAT_EQ(rec.writes[1], 0.7f);
    EXPECT_FLOAT_EQ(rec.writes[2], 0.4f + 0.6f * 27.0f / 32);
    EXPECT_EQ(rec.writes[3], 1.0f);
    EXPECT_EQ(rec.endStep, 4);
}

TEST_F(TransitionTest, LinearAndNonLinearCurves) {
    // t = 0.25 per step at 1/32 s and speed 8.
    Recording linear = Drive(runner, Transitions::ScaleLerpNonSmooth(node, 0, 1, 8), 1.0f / 32,
                             ResetScale(), ReadScale());
    EXPECT_EQ(linear.writes, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));

    auto readX = [this] { return node->localPosition.x; };
    auto resetX = [this] { node->localPosition.x = kUnset; };
    Recording zoomIn = Drive(
        runner, Transitions::MoveObjectByVectorNonLinear(node, {0, 0, 0}, {100, 0, 0}, false, 8),
        1.0f / 32, resetX, readX);
    EXPECT_FLOAT_EQ(zoomIn.writes[0], 50.0f); // sqrt(0.25): fast start
    Recording zoomOut = Drive(
        runner, Transitions::MoveObjectByVectorNonLinear(node, {0, 0, 0}, {100, 0, 0}, true, 8),
        1.0f / 32, resetX, readX);
    EXPECT_FLOAT_EQ(zoomOut.writes[0], 6.25f); // 0.25 squared: slow start
}

struct AngleCase {
    float from, to, halfway;
};

void PrintTo(const AngleCase& c, std::ostream* os) {
    *os << c.from << " -> " << c.to << " halfway " << c.halfway;
}

class AngleRule : public TransitionTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(AngleRule, TurnsTheShorterWayAndExactly180Positively) {
    const AngleCase c = GetParam();
    // Speed 16 at 1/32 s: the first step is t = 0.5, where the smooth curve is 0.5.
    Recording rec = Drive(runner, Transitions::RotateLerp(node, c.from, c.to, 16), 1.0f / 32,
                          ResetRotation(), ReadRotation());
    ASSERT_EQ(rec.writes.size(), 2u);
    EXPECT_FLOAT_EQ(rec.writes[0], c.halfway);
    EXPECT_EQ(rec.writes[1], c.to);
}

INSTANTIATE_TEST_SUITE_P(Cases, AngleRule,
                         ::testing::Values(AngleCase{350, 10, 360}, AngleCase{10, 350, 0},
                                           AngleCase{0, 180, 90}, AngleCase{90, -90, 180},
                                           AngleCase{180, 0, 270}, AngleCase{-90, 90, 0},
                                           AngleCase{30, 60, 45}, AngleCase{720, 10, 725}));

TEST_F(TransitionTest, RotateFrom350To10NeverPassesThroughTheBackHalf) {
    Recording rec = Drive(runner, Transitions::RotateLerp(node, 350, 10, 1), 1.0f / 60,
                          ResetRotation(), ReadRotation());
    ASSERT_EQ(rec.writes.size(), 60u);
    for (float a : rec.writes) {
        float normal = std::fmod(a + 360.0f, 360.0f);
        EXPECT_TRUE(normal >= 350.0f || normal <= 10.0f) << a;
    }
}

// ---- multi-leg routines ------------------------------------------------------

TEST_F(TransitionTest, RepeatScaleLerpWithNoRepeatsEndsAtOnceWithoutWriting) {
    for (int repeats : {0, -1}) {
        node->localScale = {0.5f, 0.5f};
        SequenceHandle h = runner.Start(Transitions::RepeatScaleLerp(node, 1.1f, 0.9f, 2, repeats));
        EXPECT_FALSE(h.IsRunning());
        EXPECT_EQ(node->localScale.x, 0.5f);
    }
}

TEST_F(TransitionTest, RepeatScaleLerpPulsesWithoutRestingAndEndsAtTheStartScale) {
    // Speed 2 at 0.25 s: t = 0.5 then 1 in every leg.
    Recording rec = Drive(runner, Transitions::RepeatScaleLerp(node, 1.1f, 0.9f, 2, 2), 0.25f,
                          ResetScale(), ReadScale());
    std::vector<float> expected{1.0f, 0.9f, 1.0f, 1.1f, 1.0f, 0.9f, 1.0f, 1.1f};
    ASSERT_EQ(rec.writes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(rec.writes[i], expected[i]) << i;
        EXPECT_EQ(rec.writeSteps[i], static_cast<int>(i));
    }
    EXPECT_EQ(rec.writes[1], 0.9f);
    EXPECT_EQ(rec.writes.back(), 1.1f);
    EXPECT_EQ(rec.endStep, 8); // 2 cycles x 2 legs x 0.5 s
}

TEST_F(TransitionTest, ShakeLerpSwingsAboutZeroAndTakesFourLegs) {
    // Speed 10 at 0.025 s: four writes per leg.
    Recording rec = Drive(runner, Transitions::ShakeLerp(node, 3, 10, 10), 0.025f, ResetRotation(),
                          ReadRotation());
    ASSERT_EQ(rec.writes.size(), 16u);
    EXPECT_EQ(rec.writes[3], 10.0f);
    EXPECT_EQ(rec.writes[7], -10.0f);
    EXPECT_EQ(rec.writes[11], 10.0f);
    EXPECT_EQ(rec.writes[15], 3.0f);
    EXPECT_NEAR(rec.writes[5], 0.0f, 1e-4); // the middle of the 10 -> -10 leg
    EXPECT_EQ(rec.endStep, 16);             // 0.4 s = 4 / speed
}

TEST_F(TransitionTest, RotateLerpThroughZeroTakesTwoHalvesAtHalfSpeed) {
    // Speed 4 at 1/32 s: each half runs at speed 2, 16 writes, 0.5 s.
    Recording rec = Drive(runner, Transitions::RotateLerpThroughZero(node, 170, -170, 4), 1.0f / 32,
                          ResetRotation(), ReadRotation());
    ASSERT_EQ(rec.writes.size(), 32u);
    for (int i = 0; i < 16; ++i) { // down through 90, not up through 180
        EXPECT_LT(rec.writes[i], 170.0f);
        EXPECT_GE(rec.writes[i], 0.0f);
    }
    EXPECT_EQ(rec.writes[15], 0.0f);
    EXPECT_EQ(rec.writes[31], -170.0f);
    EXPECT_EQ(rec.endStep, 32); // 1 s = 4 / speed
}

// ---- positions ---------------------------------------------------------------

TEST_F(TransitionTest, MoveObjectStartsWhereTheNodeIsAtTheFirstStepAndEndsAtDepthZero) {
    node->localPosition = {10, 20, 7};
    runner.SetDeltaTime(1.0f / 32);
    runner.Start(Transitions::MoveObject(node, 50, -20, 16));
    EXPECT_FLOAT_EQ(node->localPosition.x, 30);
    EXPECT_FLOAT_EQ(node->localPosition.y, 0);
    EXPECT_FLOAT_EQ(node->localPosition.z, 3.5f);
    runner.Step(1.0f / 32);
    EXPECT_EQ(node->localPosition, (Vec3{50, -20, 0}));
}

TEST_F(TransitionTest, WorldSpaceMoveGoesThroughTheParentsTransform) {
    runner.SetDeltaTime(1.0f / 32);
    SequenceHandle h = runner.Start(
        Transitions::MoveObjectByVectorWorldSpace(node, {100, 50, 1}, {300, 150, 3}, 16));
    EXPECT_FLOAT_EQ(node->WorldPosition().x, 200);
    EXPECT_FLOAT_EQ(node->WorldPosition().y, 100);
    runner.Step(1.0f / 32);
    EXPECT_FLOAT_EQ(node->WorldPosition().x, 300);
    EXPECT_FLOAT_EQ(node->WorldPosition().y, 150);
    // The parent sits at (100, 50) with scale 2.
    EXPECT_FLOAT_EQ(node->localPosition.x, 100);
    EXPECT_FLOAT_EQ(node->localPosition.y, 50);
    EXPECT_EQ(node->localPosition.z, 3);
    runner.Step(1.0f / 32);
    EXPECT_FALSE(h.IsRunning());
}

// ---- fades and their ending actions ------------------------------------------

TEST_F(TransitionTest, FadeImageSwitchesTheImageOffOnlyForAFadeToExactlyZero) {
    for (float finalAlpha : {0.01f, 0.0f}) {
        image->enabled = true;
        runner.SetDeltaTime(0.25f);
        SequenceHandle h =
            runner.Start(Transitions::FadeImageLerp(node, 1, finalAlpha, 4, false, true));
        EXPECT_TRUE(h.IsRunning());
        EXPECT_EQ(image->color.a, finalAlpha); // the last write
        EXPECT_TRUE(image->enabled);
        runner.Step(0.25f); // the step that notices the end
        EXPECT_FALSE(h.IsRunning());
        EXPECT_EQ(image->enabled, finalAlpha != 0.0f) << finalAlpha;
    }
}

TEST_F(TransitionTest, FadeImageNeverSwitchesAnImageOnAndEnablesOnlyTheFirstOutline) {
    image->enabled = false;
    outline->enabled = false;
    outline2->enabled = false;
    runner.SetDeltaTime(1.0f);
    runner.Start(Transitions::FadeImageLerp(node, 0, 1, 1, true, true));
    EXPECT_FALSE(outline->enabled); // only once it ends
    runner.Step(1.0f);
    EXPECT_FALSE(image->enabled);
    EXPECT_TRUE(outline->enabled);
    EXPECT_FALSE(outline2->enabled);
}

TEST_F(TransitionTest, FadeTextIgnoresTheCurrentAlphaAndEnablesEveryOutline) {
    text->color = {1, 0, 0, 0.3f};
    outline->enabled = false;
    outline2->enabled = false;
    Recording rec = Drive(
        runner, Transitions::FadeTextLerp(node, 0, 1, 8, true), 1.0f / 32,
        [this] {
            EXPECT_EQ(text->color.r, 1.0f);
            text->color.a = kUnset;
        },
        [this] { return text->color.a; });
    ASSERT_EQ(rec.writes.size(), 4u);
    EXPECT_FLOAT_EQ(rec.writes[0], 5.0f / 32); // from transparent, not from 0.3
    EXPECT_EQ(rec.writes.back(), 1.0f);
    EXPECT_EQ(text->color.g, 0.0f);
    EXPECT_EQ(text->color.b, 0.0f);
    EXPECT_TRUE(outline->enabled);
    EXPECT_TRUE(outline2->enabled);
}

TEST_F(TransitionTest, FadesTakeRedGreenBlueOnceAtTheFirstStep) {
    struct Fade {
        std::function<Sequence()> make;
        Color* colour;
    };
    std::vector<Fade> fades = {
        {[this] { return Transitions::FadeImageLerp(node, 0, 1, 1, false, false); }, &image->color},
        {[this] { return Transitions::FadeTextLerp(node, 0, 1, 1, false); }, &text->color},
        {[this] { return Transitions::FadeOutlineLerp(outline, 0, 1, 1); }, &outline->color},
        {[this] { return Transitions::FadeSmoothOutlineLerp(outline, 0, 1, 1); }, &outline->color},
    };
    for (Fade& f : fades) {
        *f.colour = {0.2f, 0.4f, 0.6f, 0.9f};
        runner.SetDeltaTime(0.25f);
        SequenceHandle h = runner.Start(f.make());
        *f.colour = {1, 1, 1, 1}; // changed while fading: the fade keeps its own
        runner.Step(0.25f);
        EXPECT_EQ(f.colour->r, 0.2f);
        EXPECT_EQ(f.colour->g, 0.4f);
        EXPECT_EQ(f.colour->b, 0.6f);
        EXPECT_FLOAT_EQ(f.colour->a, 0.5f);
        runner.StopAll();
    }
}

TEST_F(TransitionTest, AMissingElementIsLoggedAndTheTransitionEnds) {
    Node bare("bare");
    SequenceHandle a = runner.Start(Transitions::FadeImageLerp(&bare, 0, 1, 2, true, true));
    SequenceHandle b = runner.Start(Transitions::TextColorLerp(&bare, {}, {}, 2));
    SequenceHandle c = runner.Start(Transitions::ScaleLerp(nullptr, 0, 1, 2));
    SequenceHandle d = runner.Start(Transitions::OutlineColorLerp(nullptr, {}, {}, 2));
    EXPECT_FALSE(a.IsRunning() || b.IsRunning() || c.IsRunning() || d.IsRunning());
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[0], "FadeImageLerp: node 'bare' has no image");
    EXPECT_EQ(logged[2], "ScaleLerp: no node");
}

TEST_F(TransitionTest, OfTwoTransitionsOnOnePropertyTheLaterStartedWins) {
    runner.SetDeltaTime(0.25f);
    runner.Start(Transitions::ScaleLerpNonSmooth(node, 0, 1, 1));
    runner.Start(Transitions::ScaleLerpNonSmooth(node, 10, 20, 2));
    EXPECT_EQ(node->localScale.x, 15.0f);
    runner.Step(0.25f);
    EXPECT_EQ(node->localScale.x, 20.0f);
    runner.Step(0.25f); // the newer one has ended; the older one carries on
    EXPECT_EQ(node->localScale.x, 0.75f);
}

TEST_F(TransitionTest, DestroyingTheNodeEndsItsTransitionsBeforeTheirNextStep) {
    // Each routine on a node of its own that is destroyed after the first step; under the
    // address sanitizer a step that still wrote to it would fail here.
    std::vector<Routine> all = Routines();
    all.push_back({"ShakeLerp",
                   [](auto& f, float s) { return Transitions::ShakeLerp(f.node, 0, 20, s); },
                   nullptr, nullptr, 0});
    all.push_back(
        {"RepeatScaleLerp",
         [](auto& f, float s) { return Transitions::RepeatScaleLerp(f.node, 1, 2, s, 3); }, nullptr,
         nullptr, 0});
    for (const Routine& r : all) {
        SCOPED_TRACE(r.name);
        node = parent->NewChild("doomed");
        image = node->Add<engine::Image>();
        text = node->Add<engine::Text>();
        outline = node->Add<engine::Outline>();
        outline2 = node->Add<engine::Outline>();
        SequenceHandle h = runner.Start(r.make(*this, 1.0f), r.name);
        ASSERT_TRUE(h.IsRunning());
        node->Detach().reset();
        runner.Step(1.0f / 60.0f);
        EXPECT_FALSE(h.IsRunning());
        EXPECT_EQ(runner.RunningCount(), 0u);
    }
}

} // namespace
