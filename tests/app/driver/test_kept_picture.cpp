// The renderer's kept picture on the shipped menu 9: while only the background drifts,
// a frame drawn over the kept picture's tiles shows what a frame drawn node by node
// shows with the drift in the same place. Drawn offscreen at the desktop window's
// first size. The kept picture's edges are smoothed (drawn at twice the size and
// averaged) while its pictures keep their textures of the target, so each pixel is
// held against a frame drawn node by node with hard edges and one drawn smoothed, at
// twice the size with larger textures, and must match one of them.
#include "GameScene.h"
#include "platform/sdl/SdlPlatform.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 540, kHeight = 960;

class Menu9 : public GameScene {
public:
    Menu9() : GameScene({.seed = 3, .memoryMB = 4096}) {} // the background drifts
    engine::Node& Root() { return *session_->Root(); }
};

} // namespace

TEST(KeptPicture, Menu9OverTheKeptPictureLooksAsDrawnNodeByNode) {
    Menu9 s;
    sdlplat::OffscreenContext ctx, smooth;
    std::string error;
    ASSERT_TRUE(ctx.Open(kWidth, kHeight, GEOQUIZ_ROOT "/assets/fonts", &error)) << error;
    ASSERT_TRUE(smooth.Open(kWidth, kHeight, GEOQUIZ_ROOT "/assets/fonts", &error, 2)) << error;
    s.Run("wait 3"); // the opening animation is over
    const engine::Node* background = s.Root().Find("Background");
    ASSERT_NE(background, nullptr);
    const std::vector<const engine::Node*> ambient{background};
    const engine::DrawHint hint{true, &ambient};
    const render::View view = render::FitDesign(kWidth, kHeight);
    for (int step = 0; step < 4; ++step) {
        s.Run("wait 1.5"); // the silhouettes move on, under the cards and beside them
        const std::vector<std::uint8_t> smoothed = smooth.Render(s.Root());
        const std::vector<std::uint8_t> direct = ctx.Render(s.Root(), view);
        // Settling, then the kept picture made band by band over a few frames.
        std::vector<std::uint8_t> kept;
        for (int frame = 0; frame < 60 && !ctx.Renderer().Stats().fromKeptLayer; ++frame)
            kept = ctx.Render(s.Root(), view, hint);
        const render::RenderStats& st = ctx.Renderer().Stats();
        ASSERT_TRUE(st.fromKeptLayer) << step;
        EXPECT_GT(st.keptPixels, kWidth * kHeight / 4) << "the cards, the button and the texts";
        EXPECT_LT(st.keptPixels, kWidth * kHeight / 2)
            << "the tiles laid hug the cards, the button and the letters";
        ASSERT_EQ(kept.size(), direct.size());
        ASSERT_EQ(kept.size(), smoothed.size());
        // Where the two ways of smoothing part, some 20 pixel values are off by more than
        // 10; a silhouette cut short 40 pixels early puts over 100 more there, a tile
        // left out thousands.
        int off = 0;
        size_t where = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            if (std::min(std::abs(int(kept[i]) - int(direct[i])),
                         std::abs(int(kept[i]) - int(smoothed[i]))) > 10 &&
                ++off == 1)
                where = i / 4;
        EXPECT_LE(off, 50) << "after " << 1.5 * (step + 1) << " s, first at pixel "
                           << where % kWidth << ", " << where / kWidth;
    }
}

// Depth and stencil cleared only where a frame first needs them change no pixel of
// menu 9, drawn node by node or over the kept picture, and a drift frame over the kept
// picture (pictures below it, nothing masked) clears neither.
TEST(KeptPicture, Menu9ClearsNoStencilOverTheKeptPictureAndLooksTheSame) {
    Menu9 s;
    sdlplat::OffscreenContext eager, lazy;
    std::string error;
    ASSERT_TRUE(eager.Open(kWidth, kHeight, GEOQUIZ_ROOT "/assets/fonts", &error)) << error;
    ASSERT_TRUE(lazy.Open(kWidth, kHeight, GEOQUIZ_ROOT "/assets/fonts", &error)) << error;
    eager.Renderer().ClearStencilOnFirstUse(false);
    lazy.Renderer().ClearStencilOnFirstUse(true);
    s.Run("wait 3");
    const engine::Node* background = s.Root().Find("Background");
    ASSERT_NE(background, nullptr);
    const std::vector<const engine::Node*> ambient{background};
    const engine::DrawHint hint{true, &ambient};
    const render::View view = render::FitDesign(kWidth, kHeight);
    auto differing = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return n;
    };
    for (int step = 0; step < 2; ++step) {
        s.Run("wait 1.5");
        EXPECT_EQ(differing(eager.Render(s.Root(), view), lazy.Render(s.Root(), view)), 0)
            << "drawn node by node, after " << 1.5 * (step + 1) << " s";
        EXPECT_EQ(eager.Renderer().Stats().stencilClears, 1);
        std::vector<std::uint8_t> a, b;
        for (int frame = 0; frame < 60 && !lazy.Renderer().Stats().fromKeptLayer; ++frame) {
            a = eager.Render(s.Root(), view, hint);
            b = lazy.Render(s.Root(), view, hint);
        }
        ASSERT_TRUE(lazy.Renderer().Stats().fromKeptLayer);
        ASSERT_TRUE(eager.Renderer().Stats().fromKeptLayer);
        EXPECT_EQ(differing(a, b), 0)
            << "over the kept picture, after " << 1.5 * (step + 1) << " s";
        EXPECT_EQ(lazy.Renderer().Stats().stencilClears, 0);
        EXPECT_EQ(eager.Renderer().Stats().stencilClears, 1);
    }
}
