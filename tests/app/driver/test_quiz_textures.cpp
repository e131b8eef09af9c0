// The multiple-choice quiz drawn offscreen through the renderer, as the window draws it:
// while a question is answered, the next question's pictures are made on the picture
// cache's worker, so the frames that bring that question in make no texture themselves.
#include "GameScene.h"
#include "engine/FrameLoop.h"
#include "engine/Picture.h"
#include "game/GameController.h"
#include "platform/sdl/SdlPlatform.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 540, kHeight = 960;

// Draws every frame the loop draws into the offscreen target and hands what is about to
// show to the renderer, as the window's drawer does.
struct OffscreenDrawer : engine::Drawer {
    sdlplat::OffscreenContext& ctx;
    render::View view = render::FitDesign(kWidth, kHeight);
    // Summed over the frames drawn while question `watched` is on screen.
    const int* questionNum = nullptr;
    int watched = -1, madeHere = 0, uploaded = 0;
    explicit OffscreenDrawer(sdlplat::OffscreenContext& c) : ctx(c) {}
    void Draw(engine::Node& root) override { DrawFrame(root, {}); }
    void DrawFrame(engine::Node& root, const engine::DrawHint& hint) override {
        ctx.Render(root, view, hint);
        if (!questionNum || *questionNum != watched) return;
        madeHere += ctx.Renderer().Stats().texturesMadeHere;
        uploaded += ctx.Renderer().Stats().texturesUploaded;
    }
    void PrepareToShow(const engine::Node& top, const engine::Rect& world) override {
        ctx.Renderer().PrepareTexturesAhead(top, world, view);
    }
    void PrepareToGrowIn(const engine::Node& top, const engine::Rect& world) override {
        ctx.Renderer().PrepareTexturesAhead(top, world, view, true);
    }
};

class FlagQuiz : public GameScene {
public:
    FlagQuiz() : GameScene({.dt = 1.0f / 30.0f, .seed = 5}) {}
    GameController& gc() { return *game_->controller; }
    engine::FrameLoop& Loop() { return session_->Headless().Loop(); }
    double Now() const { return driver_->SimulatedSeconds(); }

    // A custom quiz of every region of the first page, maps asked, flags as answers,
    // started with the drawer in place; true once the first question's answers are open.
    bool Start(engine::Drawer& drawer) {
        Run("wait 3");
        Run("key Right"); // custom
        Run("tap m9_GameType_Next");
        Run("wait 1");
        Run("tap m9_Continue_Button");
        Run("wait 2");
        Run("tap m2_Answers_Next"); // maps
        Run("wait 1");
        Run("tap m2_Answers_Next"); // flags
        Run("wait 1");
        Run("tap m2_Continue_Button");
        Run("wait 2");
        Loop().drawer = &drawer;
        Run("tap m3_StartQuiz_Button");
        return WaitForAnswers();
    }
    bool WaitForAnswers(double limit = 8) {
        const double end = Now() + limit;
        while (!gc().canClickOption && Now() < end && gc().currentMenu != 4)
            Run("frames 1");
        return gc().canClickOption;
    }
};

} // namespace

TEST(QuizTextures, TheNextQuestionsFlagsAreMadeWhileThisOneIsAnswered) {
    sdlplat::OffscreenContext ctx;
    std::string error;
    ASSERT_TRUE(ctx.Open(kWidth, kHeight, GEOQUIZ_ROOT "/assets/fonts", &error)) << error;
    engine::PictureCache& cache = engine::PictureCache::Shared();
    cache.Clear();
    cache.SetDecodeAhead(true);
    OffscreenDrawer drawer(ctx);
    FlagQuiz s;
    drawer.questionNum = &s.gc().currentQuestionNum;
    ASSERT_TRUE(s.Start(drawer));
    ASSERT_EQ(s.gc().currentAnswerTopic, Topics::flagImg);
    ASSERT_EQ(s.gc().currentQuestionTopic, Topics::mapImg);
    ASSERT_GT(s.gc().numOfQuestions, 2);
    for (int question = 2; question <= 3; ++question) {
        SCOPED_TRACE(question);
        // The worker has the answer's time to itself: the player looks, taps, the
        // feedback plays. From the tap on, frames follow each other without waiting.
        cache.WaitForDecodesAhead();
        EXPECT_GT(cache.MadeHeld(), 0) << "the next question's flags, made";
        drawer.watched = question;
        drawer.madeHere = drawer.uploaded = 0;
        s.Run("key 1");
        ASSERT_TRUE(s.WaitForAnswers());
        EXPECT_EQ(s.gc().currentQuestionNum, question);
        EXPECT_EQ(drawer.madeHere, 0) << "a texture made in a frame that brought the question in";
        EXPECT_GT(drawer.uploaded, 0) << "its flags, from what the worker made";
    }
    s.Loop().drawer = nullptr;
    cache.WaitForDecodesAhead();
    cache.SetDecodeAhead(false);
}
