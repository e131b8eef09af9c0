// Frames of the map display drawn offscreen: the border lines keep their width on
// screen from zoom 1 to the largest zoom (measured across a border in pixels), the
// question map zoomed onto Luxembourg shows it yellow in the middle of its box, and the
// answer maps show their region highlighted. PNGs go to this test's build folder.
#include "app/GameStart.h"
#include "engine/Components.h"
#include "game/map/MapInstance.h"
#include "game/map/MapZoom.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr int kW = 1080, kH = 1920;

struct World {
    World() {
        app::GamePaths paths{GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe",
                             GEOQUIZ_ROOT "/assets/strings/GameStrings.csv"};
        std::string error;
        game = app::StartGame(headless.Services(), headless.Root(), paths, error);
        EXPECT_TRUE(game) << error;
        headless.RunSeconds(3);
        std::string glError;
        open = ctx.Open(kW, kH, GEOQUIZ_ROOT "/assets/fonts", &glError);
        EXPECT_TRUE(open) << glError;
    }
    GameController& gc() { return *game->controller; }
    engine::Node* Find(const char* name) { return gc().screenRoot->Find(name); }
    std::vector<std::uint8_t> Draw(const std::string& png) {
        auto rgba = ctx.Render(headless.Root());
        ctx.SavePng(std::string(GEOQUIZ_RENDER_OUT) + "/" + png, rgba);
        return rgba;
    }
    // The pixel of a world point (the view fits the design one pixel per unit).
    static std::pair<int, int> Pixel(engine::Vec2 world) {
        return {static_cast<int>(std::lround(world.x + kW / 2.0f)),
                static_cast<int>(std::lround(kH / 2.0f - world.y))};
    }
    platform::HeadlessPlatform headless;
    std::unique_ptr<app::Game> game;
    sdlplat::OffscreenContext ctx;
    bool open = false;
};

float Darkness(const std::vector<std::uint8_t>& rgba, int x, int y) {
    if (x < 0 || y < 0 || x >= kW || y >= kH) return 0;
    const std::uint8_t* p =
        &rgba[(static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4];
    return 1 - (p[0] + p[1] + p[2]) / (3 * 255.0f);
}

// Total darkness along the line through `centre` in direction `dir`, within `reach`
// pixels: the width of a dark line crossing it, in pixels.
float WidthAcross(const std::vector<std::uint8_t>& rgba, engine::Vec2 centrePx, engine::Vec2 dir,
                  float reach) {
    float sum = 0;
    constexpr float kStep = 0.25f;
    for (float t = -reach; t <= reach; t += kStep) {
        const float x = centrePx.x + dir.x * t, y = centrePx.y + dir.y * t;
        // Bilinear sample.
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - x0, fy = y - y0;
        const float d = Darkness(rgba, x0, y0) * (1 - fx) * (1 - fy) +
                        Darkness(rgba, x0 + 1, y0) * fx * (1 - fy) +
                        Darkness(rgba, x0, y0 + 1) * (1 - fx) * fy +
                        Darkness(rgba, x0 + 1, y0 + 1) * fx * fy;
        sum += d * kStep;
    }
    return sum;
}

// The find-on-the-map map with only its land borders, black on white.
void BordersOnly(World& w) {
    w.Find("menu0")->SetActive(true);
    w.Find("q_Locations")->SetActive(true);
    w.Find("q_MC")->SetActive(false);
    for (const char* hidden : {"q_Locations_Question", "q_Locations_Submit"})
        w.Find(hidden)->SetActive(false);
    engine::Node* map = SlotMap(w.gc().map, MapSlot::l);
    map->Get<engine::Image>()->color = {1, 1, 1, 1};
    for (engine::Node* n :
         {map->Find("OtherLand"), map->Find("Coastlines"), map->Find("OtherBorders")})
        if (n) n->SetActive(false);
    engine::Node* regions = map->Find("Regions");
    regions->Get<engine::Image>()->enabled = false;
    for (int i = 0; i < regions->ChildCount(); ++i)
        regions->Child(i)->SetActive(false);
    map->Find("LandBorders")->Get<engine::Image>()->color = {0, 0, 0, 1};
}

} // namespace

TEST(MapRender, BorderLinesKeepTheirWidthOnScreenAtEveryZoom) {
    World w;
    if (!w.open) GTEST_SKIP() << "no offscreen GL context";
    BordersOnly(w);
    engine::Node* map = SlotMap(w.gc().map, MapSlot::l);
    engine::Node* borders = map->Find("LandBorders");
    const auto& shape = *borders->Get<engine::Image>()->picture->shape;
    // A long, straight piece of border far from every other: the place to measure.
    const engine::Rect rect = borders->LocalRect();
    auto toLocal = [&](engine::Vec2 p) {
        return engine::Vec2{rect.x + (p.x - shape.bounds.x) / shape.bounds.w * rect.w,
                            rect.y + (p.y - shape.bounds.y) / shape.bounds.h * rect.h};
    };
    engine::Vec2 bestMid, bestDir;
    float bestLen = 0;
    for (std::size_t r = 0; r < shape.rings.size(); ++r)
        for (std::size_t i = 1; i < shape.rings[r].size(); ++i) {
            const engine::Vec2 a = shape.rings[r][i - 1], b = shape.rings[r][i];
            const float len = Distance(a, b);
            if (len <= bestLen) continue;
            const engine::Vec2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
            bool alone = true;
            for (std::size_t q = 0; q < shape.rings.size() && alone; ++q)
                for (std::size_t j = 0; j < shape.rings[q].size(); ++j) {
                    if (q == r && (j == i || j + 1 == i)) continue; // the segment's own ends
                    if (Distance(shape.rings[q][j], mid) < 8) {
                        alone = false;
                        break;
                    }
                }
            if (!alone) continue;
            bestLen = len;
            bestMid = mid;
            bestDir = {(b.x - a.x) / len, (b.y - a.y) / len};
        }
    ASSERT_GT(bestLen, 0);
    const engine::Vec2 normalPx{bestDir.y, bestDir.x}; // the normal in pixel space (y down)
    const float maxScale = w.gc().edition.mapMinMaxScale[1];
    std::array<float, 2> widths{};
    for (int k = 0; k < 2; ++k) {
        const float zoom = k == 0 ? 1 : maxScale;
        map->localScale = {zoom, zoom};
        map->localPosition = {0, 0, 0};
        w.headless.RunFrames(1);
        // Bring the measuring point to the middle of the map box.
        const engine::Vec2 at = borders->LocalToWorldPoint(toLocal(bestMid));
        const engine::Vec2 target = w.Find("q_Locations_MapBox_Mask")->WorldPosition();
        const float rootScale = map->Parent()->LossyScale().x;
        map->localPosition = {(target.x - at.x) / rootScale, (target.y - at.y) / rootScale, 0};
        w.headless.RunFrames(1);
        const auto rgba = w.Draw(k == 0 ? "borders_zoom1.png" : "borders_zoom_max.png");
        const auto [px, py] = World::Pixel(borders->LocalToWorldPoint(toLocal(bestMid)));
        widths[static_cast<std::size_t>(k)] =
            WidthAcross(rgba, {static_cast<float>(px), static_cast<float>(py)}, normalPx, 12);
    }
    std::printf("border width on screen: %.2f px at zoom 1, %.2f px at zoom %.0f\n", widths[0],
                widths[1], maxScale);
    EXPECT_GT(widths[0], 1.0f);
    EXPECT_NEAR(widths[0], widths[1], 1.0f)
        << "zoom 1: " << widths[0] << " px, zoom " << maxScale << ": " << widths[1] << " px";
}

TEST(MapRender, QuestionMapZoomedOntoLuxembourgShowsItYellowInTheMiddle) {
    World w;
    if (!w.open) GTEST_SKIP() << "no offscreen GL context";
    auto& gc = w.gc();
    const Region& lu = *gc.edition.regionsDict.at("LU");
    gc.gameType = "MC";
    gc.menus.StartShowMenu(0, false, false);
    w.headless.RunSeconds(0.5f);
    w.Find("q_MC_Question")->localPosition = {0, 610, 0};
    w.Find("q_MC_Question_Box_Mask")->size = {790, 700};
    gc.question = &lu;
    ShowQuestionMapRegion(gc.map, lu);
    ZoomQuestionMapOutInstantly(gc.map);
    Click_Question_ZoomButton(gc.map, false);
    w.headless.RunSeconds(1.2f);
    const auto rgba = w.Draw("question_map_LU.png");
    const auto [px, py] =
        World::Pixel(RegionOverlay(gc.map, MapSlot::q, lu)->Child(0)->WorldCenter());
    const std::uint8_t* p =
        &rgba[(static_cast<std::size_t>(py) * kW + static_cast<std::size_t>(px)) * 4];
    const engine::Color yellow = gc.menus.DesignColor("yellow");
    EXPECT_NEAR(p[0], yellow.r * 255, 12);
    EXPECT_NEAR(p[1], yellow.g * 255, 12);
    EXPECT_NEAR(p[2], yellow.b * 255, 12);
    // And the zoom brought it to the question box.
    const engine::Vec2 box = w.Find("q_MC_Question_Box_Mask")->WorldCenter();
    EXPECT_NEAR(px, World::Pixel(box).first, 40);
    EXPECT_NEAR(py, World::Pixel(box).second, 40);
}
