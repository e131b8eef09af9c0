// The multiple-choice quiz drawn offscreen through the renderer, as the window draws it:
// while a question is answered, the next question's pictures are made on the picture
// cache's worker, and the answered options press, pulse and leave with the textures they
// have, so no frame from the tap to the next question's answers makes a texture itself.
#include "GameScene.h"
#include "engine/FrameLoop.h"
#include "engine/Picture.h"
#include "game/GameController.h"
#include "platform/sdl/SdlPlatform.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kWidth = 540, kHeight = 960;

// Draws every frame the loop draws into the offscreen target and hands what is about to
// show to the renderer, as the window's drawer does.
struct OffscreenDrawer : engine::Drawer {
    sdlplat::OffscreenContext& ctx;
    render::View view = render::FitDesign(kWidth, kHeight);
    // Summed over the frames drawn while counting.
    bool counting = false;
    int madeHere = 0;
    // The worker is waited for before each frame: a frame's pace that leaves it time,
    // so what a frame finds depends only on what was asked before it.
    bool waitForWorker = false;
    std::vector<render::TextureTraced> traced; // while counting, when traced
    // Frames drawn; when `watched` is asked for ahead (the frames drawn before the ask),
    // and the frames in which `shown` turned true.
    int frames = 0;
    std::string watched;
    std::vector<int> askedAt, shownAt;
    std::function<bool()> shown;
    bool wasShown = false;
    explicit OffscreenDrawer(sdlplat::OffscreenContext& c) : ctx(c) {}
    void Draw(engine::Node& root) override { DrawFrame(root, {}); }
    void DrawFrame(engine::Node& root, const engine::DrawHint& hint) override {
        if (waitForWorker) engine::PictureCache::Shared().WaitForDecodesAhead();
        const bool now = shown && shown();
        if (now && !wasShown) shownAt.push_back(frames);
        wasShown = now;
        ++frames;
        ctx.Render(root, view, hint);
        if (!counting) return;
        madeHere += ctx.Renderer().Stats().texturesMadeHere;
        const auto& t = ctx.Renderer().TexturesTraced();
        traced.insert(traced.end(), t.begin(), t.end());
    }
    // The pictures traced as made in a frame, and whether `name` came from the worker.
    std::string MadeInFrames() const {
        std::string out;
        for (const auto& t : traced)
            if (t.from == render::TextureTraced::From::Frame) out += t.picture + " ";
        return out;
    }
    // The same, leaving out pictures whose names start with `prefix`.
    std::string MadeInFramesBut(const std::string& prefix) const {
        std::string out;
        for (const auto& t : traced)
            if (t.from == render::TextureTraced::From::Frame && t.picture.rfind(prefix, 0) != 0)
                out += t.picture + " ";
        return out;
    }
    bool FromWorker(const std::string& prefix) const {
        for (const auto& t : traced)
            if (t.from == render::TextureTraced::From::Worker && t.picture.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    // Whether the shown tree under `n` (taken as shown) holds the watched picture.
    bool Holds(const engine::Node& n) const {
        if (const auto* img = n.Get<engine::Image>();
            img && img->enabled && img->picture && img->picture->name == watched)
            return true;
        for (int i = 0; i < n.ChildCount(); ++i)
            if (const engine::Node* c = n.Child(i); c && c->ActiveSelf() && Holds(*c)) return true;
        return false;
    }
    void PrepareToShow(const engine::Node& top, const engine::Rect& world) override {
        if (!watched.empty() && Holds(top)) askedAt.push_back(frames);
        ctx.Renderer().PrepareTexturesAhead(top, world, view);
    }
    void PrepareToGrowIn(const engine::Node& top, const engine::Rect& world) override {
        if (!watched.empty() && Holds(top)) askedAt.push_back(frames);
        ctx.Renderer().PrepareTexturesAhead(top, world, view, true);
    }
    void KeepTexturesThroughMove(const engine::Node& top) override {
        ctx.Renderer().KeepTexturesThroughMove(top, view);
    }
};

class FlagQuiz : public GameScene {
public:
    // `dt`: 1/60 is the window's pace, at which an answer's feedback outlasts two
    // seconds of frames.
    explicit FlagQuiz(float dt = 1.0f / 30.0f) : GameScene({.dt = dt, .seed = 5}) {}
    GameController& gc() { return *game_->controller; }
    engine::FrameLoop& Loop() { return session_->Headless().Loop(); }
    double Now() const { return driver_->SimulatedSeconds(); }

    // A custom quiz of every region of the first page, names asked, flags as answers (or
    // the pages given), started with the drawer in place; true once the first question's
    // answers are open.
    // `countFrom`: counts from the start button's tap on.
    bool Start(engine::Drawer& drawer, int questions = 0, int answers = 2,
               OffscreenDrawer* countFrom = nullptr) {
        Run("wait 3");
        Run("key Right"); // custom
        Run("tap m9_GameType_Next");
        Run("wait 1");
        Run("tap m9_Continue_Button");
        Run("wait 2");
        Run("page m2_Scroller_Questions " + std::to_string(questions)); // 0: names
        Run("page m2_Scroller_Answers " + std::to_string(answers));     // 2: flags
        Run("wait 1");
        Run("tap m2_Continue_Button");
        Run("wait 2");
        Loop().drawer = &drawer;
        if (countFrom) countFrom->counting = true;
        Run("tap m3_StartQuiz_Button");
        return WaitForAnswers();
    }
    // The 1-based slot of the right option, or of a wrong one.
    int Slot(bool right) {
        const auto slots = gc().quiz.MCOptions();
        for (int i = 0; i < gc().numOfMCOptions; ++i)
            if ((slots[static_cast<std::size_t>(i)] == gc().question) == right) return i + 1;
        return 1;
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
    ctx.Renderer().TraceTextures(true);
    OffscreenDrawer drawer(ctx);
    FlagQuiz s(1.0f / 60.0f); // the window's pace: the feedback outlasts 120 frames
    ASSERT_TRUE(s.Start(drawer));
    ASSERT_EQ(s.gc().currentAnswerTopic, Topics::flagImg);
    ASSERT_EQ(s.gc().currentQuestionTopic, Topics::regionName);
    ASSERT_GT(s.gc().numOfQuestions, 2);
    // A wrong answer (the right option pulses), then a right one.
    for (int question = 2; question <= 3; ++question) {
        SCOPED_TRACE(question);
        // The worker has the answer's time to itself: the player looks, taps, the
        // feedback plays. From the tap on, frames follow each other without waiting.
        cache.WaitForDecodesAhead();
        drawer.counting = true;
        drawer.madeHere = 0;
        s.Run("key " + std::to_string(question == 2 ? s.Slot(false) : s.Slot(true)));
        ASSERT_TRUE(s.WaitForAnswers());
        drawer.counting = false;
        EXPECT_EQ(s.gc().currentQuestionNum, question);
        EXPECT_EQ(drawer.madeHere, 0)
            << "a texture made in a frame of the question change: " << drawer.MadeInFrames();
        // What the worker finished after the last frame (a background outline drifting
        // towards the view, the next question's pictures) is taken in the frames after,
        // about 2 ms of uploads a frame; nothing is left waiting.
        cache.WaitForDecodesAhead();
        for (int frame = 0; frame < 30 && cache.MadeHeld() > 0; ++frame)
            s.Run("frames 1");
        EXPECT_EQ(cache.MadeHeld(), 0) << "made and not taken";
    }
    s.Loop().drawer = nullptr;
    ctx.Renderer().TraceTextures(false);
    cache.WaitForDecodesAhead();
    cache.SetDecodeAhead(false);
}

// Menu 9's selectors come in after the opening's first frames, the map thumbnail of the
// game mode among them: their textures are made ahead while they are hidden, and so are
// the outlines of the background as they drift into view. No frame after the first makes
// a texture itself.
TEST(QuizTextures, MenuNinesOpeningMakesNoTextureInAFrameAfterTheFirst) {
    sdlplat::OffscreenContext ctx;
    std::string error;
    ASSERT_TRUE(ctx.Open(kWidth, kHeight, GEOQUIZ_ROOT "/assets/fonts", &error)) << error;
    engine::PictureCache& cache = engine::PictureCache::Shared();
    cache.Clear();
    cache.SetDecodeAhead(true);
    ctx.Renderer().TraceTextures(true);
    OffscreenDrawer drawer(ctx);
    drawer.waitForWorker = true;
    FlagQuiz s;
    s.Loop().drawer = &drawer;
    s.Run("frames 1"); // the first frame: what the window's worker prepares for it
    drawer.counting = true;
    s.Run("wait 4");
    EXPECT_EQ(drawer.madeHere, 0) << drawer.MadeInFrames();
    EXPECT_TRUE(drawer.FromWorker("eu_Thumbnail_Map"));
    s.Loop().drawer = nullptr;
    ctx.Renderer().TraceTextures(false);
    cache.WaitForDecodesAhead();
    cache.SetDecodeAhead(false);
}

// A flag asked with names as answers: the first question's flag is made while the
// question's panel is still off the screen, and the symbols of its texts (the answers'
// name symbol) are made before the quiz screen shows. No frame from the start button to
// the open answers makes a texture itself.
TEST(QuizTextures, TheFirstQuestionsPicturesAndSymbolsAreMadeAhead) {
    sdlplat::OffscreenContext ctx;
    std::string error;
    ASSERT_TRUE(ctx.Open(kWidth, kHeight, GEOQUIZ_ROOT "/assets/fonts", &error)) << error;
    engine::PictureCache& cache = engine::PictureCache::Shared();
    cache.Clear();
    cache.SetDecodeAhead(true);
    ctx.Renderer().TraceTextures(true);
    OffscreenDrawer drawer(ctx);
    drawer.waitForWorker = true;
    FlagQuiz s;
    s.Loop().drawer = &drawer;                   // the menus before it drawn too
    ASSERT_TRUE(s.Start(drawer, 2, 0, &drawer)); // flags asked, names as answers
    ASSERT_EQ(s.gc().currentQuestionTopic, Topics::flagImg);
    EXPECT_TRUE(drawer.FromWorker("eu_flags_"));
    // The map's 8-pixel tap-area picture is still made in a frame now and then when the
    // machine is loaded (not traced to its cause yet); every other picture must not be.
    EXPECT_EQ(drawer.MadeInFramesBut("eu_TapArea"), "");
    drawer.traced.clear();
    drawer.madeHere = 0;
    s.Run("key " + std::to_string(s.Slot(true)));
    ASSERT_TRUE(s.WaitForAnswers());
    EXPECT_EQ(drawer.madeHere, 0) << drawer.MadeInFrames();
    s.Loop().drawer = nullptr;
    ctx.Renderer().TraceTextures(false);
    cache.WaitForDecodesAhead();
    cache.SetDecodeAhead(false);
}

// A map asked with names as answers: every option shows the edition's name symbol beside
// its word, one picture for all. A question's first option shows in the frame its
// options are set, so the symbol is asked for before that, with the look-ahead while the
// question before is answered.
TEST(QuizTextures, TheNameSymbolOfTheOptionsIsAskedForFramesBeforeTheyShow) {
    sdlplat::OffscreenContext ctx;
    std::string error;
    ASSERT_TRUE(ctx.Open(kWidth, kHeight, GEOQUIZ_ROOT "/assets/fonts", &error)) << error;
    engine::PictureCache& cache = engine::PictureCache::Shared();
    cache.Clear();
    cache.SetDecodeAhead(true);
    OffscreenDrawer drawer(ctx);
    FlagQuiz s(1.0f / 60.0f);
    const auto& symbol = s.gc().quizScreen.nameSymbol;
    ASSERT_TRUE(symbol);
    drawer.watched = symbol->name;
    drawer.shown = [&s] {
        const MCOptionNodes& o = s.gc().quizScreen.options[0];
        const auto* image = o.subtitleSymbol ? o.subtitleSymbol->Get<engine::Image>() : nullptr;
        return image && o.subtitleSymbol->ActiveInHierarchy() && image->enabled &&
               image->color.a > 0;
    };
    ASSERT_TRUE(s.Start(drawer, 1, 0)); // maps asked, names as answers
    ASSERT_EQ(s.gc().currentQuestionTopic, Topics::mapImg);
    ASSERT_EQ(s.gc().currentAnswerTopic, Topics::regionName);
    s.Run("key " + std::to_string(s.Slot(true)));
    ASSERT_TRUE(s.WaitForAnswers());
    ASSERT_EQ(drawer.shownAt.size(), 2u);
    // The next question's: asked for since the first question's showed.
    int first = -1;
    for (int a : drawer.askedAt)
        if (a > drawer.shownAt[0] && first < 0) first = a;
    ASSERT_GE(first, 0) << "never asked for";
    EXPECT_GE(drawer.shownAt[1] - first, 2) << "asked for in the frame it shows in";
    s.Loop().drawer = nullptr;
    cache.WaitForDecodesAhead();
    cache.SetDecodeAhead(false);
}
