// The renderer's kept picture on the shipped menu 9: while only the background drifts,
// a frame drawn over the kept picture's tiles shows what a frame drawn node by node
// shows with the drift in the same place. Drawn offscreen at the desktop window's
// first size; the kept picture is smoothed (drawn at twice the size and averaged), so
// the frame drawn node by node is too.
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
    const int tiles = ((kWidth + 31) / 32) * ((kHeight + 31) / 32);
    for (int step = 0; step < 4; ++step) {
        s.Run("wait 1.5"); // the silhouettes move on, under the cards and beside them
        const std::vector<std::uint8_t> direct = smooth.Render(s.Root());
        std::vector<std::uint8_t> kept;
        for (int frame = 0; frame < 9; ++frame)
            kept = ctx.Render(s.Root(), view, hint);
        const render::RenderStats& st = ctx.Renderer().Stats();
        ASSERT_TRUE(st.fromKeptLayer) << step;
        EXPECT_GT(st.keptTiles, tiles / 4) << "the cards, the button and the texts";
        EXPECT_LT(st.keptTiles, tiles * 3 / 4) << "most of what lies above the sky is empty";
        ASSERT_EQ(kept.size(), direct.size());
        int worst = 0;
        size_t where = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            if (int d = std::abs(int(kept[i]) - int(direct[i])); d > worst) {
                worst = d;
                where = i / 4;
            }
        // A silhouette cut short shows as 15 or more in red.
        EXPECT_LE(worst, 8) << "after " << 1.5 * (step + 1) << " s, at pixel " << where % kWidth
                            << ", " << where / kWidth;
    }
}
