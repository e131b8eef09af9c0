// A composed scene in the program's style (panel, outlined title, tagged two-line
// label, progress circle, vector map with borders, score line with symbols), written
// as render_scene.png in the build folder for people to look at, plus a few checks.
#include "platform/sdl/SdlPlatform.h"

#include "engine/Components.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

using engine::Color;
using engine::Node;

Node* Box(Node* parent, const char* name, float x, float y, float w, float h, Color c) {
    Node* n = parent->NewChild(name);
    n->localPosition = {x, y, 0};
    n->size = {w, h};
    n->Add<engine::Image>()->color = c;
    return n;
}

engine::Text* Label(Node* parent, const char* name, float x, float y, float w, float h,
                    const std::string& text, float size, Color c) {
    Node* n = parent->NewChild(name);
    n->localPosition = {x, y, 0};
    n->size = {w, h};
    auto* t = n->Add<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    return t;
}

engine::PictureRef Shape(engine::VectorShape::Kind kind,
                         std::vector<std::vector<engine::Vec2>> rings) {
    auto s = std::make_shared<engine::VectorShape>();
    s->kind = kind;
    s->rings = std::move(rings);
    s->ComputeBounds();
    auto p = std::make_shared<engine::Picture>();
    p->shape = s;
    return p;
}

// Two symbols: a tick in a green disc and a clock face in a blue one, drawn by hand.
engine::PictureRef Symbols() {
    const int cell = 64;
    auto p = std::make_shared<engine::Picture>();
    p->width = cell * 2;
    p->height = cell;
    p->rgba.assign(static_cast<size_t>(p->width) * cell * 4, 0);
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < p->width; ++x) {
            int cx = x % cell;
            float dx = static_cast<float>(cx) - 31.5f, dy = static_cast<float>(y) - 31.5f;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(30.5f - r, 0.0f, 1.0f);
            bool first = x < cell;
            bool mark = first ? (std::fabs(dy - 0.9f * dx - 6) < 4 && dx > -14 && dx < 16)
                              : ((std::fabs(dx) < 3 && dy < 2 && dy > -20) ||
                                 (std::fabs(dy) < 3 && dx > -2 && dx < 16));
            size_t i = (static_cast<size_t>(y) * p->width + x) * 4;
            std::uint8_t v = mark ? 255 : 0;
            p->rgba[i] = mark ? v : (first ? 40 : 30);
            p->rgba[i + 1] = mark ? v : (first ? 170 : 110);
            p->rgba[i + 2] = mark ? v : (first ? 60 : 200);
            p->rgba[i + 3] = static_cast<std::uint8_t>(a * 255);
        }
    return p;
}

// A white ring with soft edges, the picture of a progress circle.
engine::PictureRef Ring() {
    const int n = 256;
    auto p = std::make_shared<engine::Picture>();
    p->width = p->height = n;
    p->rgba.assign(static_cast<size_t>(n) * n * 4, 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = static_cast<float>(x) - 127.5f, dy = static_cast<float>(y) - 127.5f;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(std::min(127.0f - r, r - 96.0f), 0.0f, 1.0f);
            p->rgba[(static_cast<size_t>(y) * n + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255);
        }
    return p;
}

TEST(RenderScene, ComposedSceneLooksRightAndIsSaved) {
    sdlplat::OffscreenContext ctx;
    std::string error;
    ASSERT_TRUE(ctx.Open(540, 960, GEOQUIZ_FONT_DIR, &error, 3)) << error;

    Node root("canvas");
    Box(&root, "background", 0, 0, 1080, 1920, {0.98f, 0.85f, 0.35f, 1});
    Node* panel = Box(&root, "panel", 0, 420, 940, 520, {1, 1, 1, 1});
    auto* shadow = panel->Add<engine::Outline>();
    shadow->kind = engine::OutlineKind::Smooth;
    shadow->color = {0, 0, 0, 0.25f};
    shadow->distance = {6, -6};
    auto* title = Label(panel, "title", 0, 170, 880, 140, "Géographie: Europe", 96, {1, 1, 1, 1});
    title->material = "Barlow Bold TMP - Outline";
    title->autoSize = true;
    title->fontSizeMin = 40;
    title->fontSizeMax = 110;
    Label(panel, "twoLines", 0, -10, 880, 200,
          "<font=\"Barlow Bold TMP\"><color=\"black\"><size=70%><alpha=#80>Countries\n"
          "<font=\"Barlow Bold TMP\" material=\"Barlow Bold TMP - Outline\"><color=\"white\">"
          "<size=100%>Capital cities",
          80, {0, 0, 0, 1});
    auto* body = Label(panel, "body", 0, -180, 880, 140,
                       "Accents of every language: Ça, Über, España, São Tomé, Città, "
                       "Curaçao, Œuvre <color=#1E64C8>wrap</color> neatly.",
                       44, {0.1f, 0.1f, 0.1f, 1});
    body->font = "Barlow Regular TMP";

    auto sheet = std::make_shared<engine::SymbolSheet>();
    sheet->picture = Symbols();
    sheet->columns = 2;
    auto* score = Label(&root, "score", 0, 70, 900, 110, "<sprite=0>12   <sprite=1>2:23", 90,
                        {0.1f, 0.1f, 0.1f, 1});
    score->symbols = sheet;

    // A progress circle at 62% over its pale track.
    auto ringPicture = Ring();
    Node* track = Box(&root, "track", -300, -250, 300, 300, {1, 1, 1, 0.6f});
    track->Get<engine::Image>()->picture = ringPicture;
    Node* ring = Box(&root, "progress", -300, -250, 300, 300, {0.2f, 0.75f, 0.3f, 1});
    ring->Get<engine::Image>()->picture = ringPicture;
    ring->Get<engine::Image>()->fillMethod = engine::FillMethod::Radial360;
    ring->Get<engine::Image>()->fillAmount = 0.62f;
    auto* pct = Label(&root, "percent", -300, -250, 200, 120, "<sprite=0> 62%", 64, {0, 0, 0, 1});
    pct->symbols = sheet;

    // A small map: two regions (one with a lake) and their shared border.
    Node* map = root.NewChild("map");
    map->localPosition = {250, -250, 0};
    map->localRotation = -8;
    map->size = {400, 400};
    map->Add<engine::Image>()->color = {0.55f, 0.8f, 0.95f, 1};
    map->Add<engine::Mask>();
    Node* west = map->NewChild("eu_AA");
    west->size = {220, 300};
    west->localPosition = {-70, 0, 0};
    west->Add<engine::Image>()->picture =
        Shape(engine::VectorShape::Kind::Fill,
              {{{0, 0}, {200, 20}, {220, 150}, {180, 300}, {20, 280}, {-10, 120}},
               {{80, 120}, {130, 110}, {140, 170}, {90, 180}}});
    west->Get<engine::Image>()->color = {0.6f, 1, 0.5f, 1};
    Node* east = map->NewChild("eu_BB");
    east->size = {170, 280};
    east->localPosition = {110, 10, 0};
    east->Add<engine::Image>()->picture = Shape(
        engine::VectorShape::Kind::Fill, {{{0, 0}, {170, 40}, {150, 280}, {10, 260}, {30, 130}}});
    east->Get<engine::Image>()->color = {1, 0.6f, 0.5f, 1};
    Node* border = map->NewChild("border");
    border->size = {60, 280};
    border->localPosition = {40, 10, 0};
    border->Add<engine::Image>()->picture =
        Shape(engine::VectorShape::Kind::Stroke, {{{20, 0}, {50, 130}, {30, 260}, {0, 280}}});
    border->Get<engine::Image>()->color = {0.15f, 0.15f, 0.15f, 1};
    border->Add<engine::Outline>()->distance = {2, -2};

    Node* button = Box(&root, "button", 0, -650, 600, 150, {0.25f, 0.55f, 0.95f, 1});
    auto* bo = button->Add<engine::Outline>();
    bo->color = {0.1f, 0.2f, 0.5f, 1};
    bo->distance = {4, -4};
    auto* start = Label(button, "label", 0, 0, 560, 130, "Start", 80, {1, 1, 1, 1});
    start->material = "Barlow Bold TMP - Outline";

    render::View view = render::FitDesign(540, 960);
    view.clearColor = {0, 0, 0, 1};
    auto px = ctx.Render(root, view);
    std::string path = std::string(GEOQUIZ_RENDER_OUT) + "/render_scene.png";
    ASSERT_TRUE(ctx.SavePng(path, px));
    EXPECT_GT(std::filesystem::file_size(path), 10000u);

    auto at = [&](float wx, float wy) {
        engine::Vec2 p{wx * view.pixelsPerUnit + 270, 480 - wy * view.pixelsPerUnit};
        size_t i = (static_cast<size_t>(p.y) * 540 + static_cast<size_t>(p.x)) * 4;
        return std::array<int, 3>{px[i], px[i + 1], px[i + 2]};
    };
    EXPECT_EQ(at(-500, 900), (std::array<int, 3>{250, 217, 89}));     // background
    EXPECT_EQ(at(0, 420 + 240), (std::array<int, 3>{255, 255, 255})); // panel, above the title
    auto lake = at(250 - 70 + 5, -250 + 0 - 5);                       // inside the hole: water
    EXPECT_NEAR(lake[2], 242, 6);
    auto ringPx = at(-300 + 130, -250 + 10); // inside the ring's filled part (right side)
    EXPECT_NEAR(ringPx[1], 191, 6);
}

} // namespace
