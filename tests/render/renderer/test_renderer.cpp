// Pixel checks of the GL renderer in an offscreen context: quads, transforms, masks,
// radial fills, outlines, even-odd shapes, border lines and rich text. The view maps
// one reference unit to one pixel with the world origin at the image centre.
#include "platform/sdl/SdlPlatform.h"

#include "engine/Components.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;

constexpr int kSize = 200;
const Color kBackground{0.2f, 0.3f, 0.4f, 1};

struct Px {
    int r, g, b, a;
};

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ctx = new sdlplat::OffscreenContext();
        std::string error;
        ok = ctx->Open(kSize, kSize, GEOQUIZ_FONT_DIR, &error);
        if (!ok) std::fprintf(stderr, "offscreen context: %s\n", error.c_str());
    }
    static void TearDownTestSuite() {
        delete ctx;
        ctx = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(ok) << "no offscreen GL context"; }

    void Draw() {
        render::View v;
        v.pixelWidth = v.pixelHeight = kSize;
        v.pixelsPerUnit = 1;
        v.clearColor = kBackground;
        pixels = ctx->Render(root, v);
    }
    // The pixel under a world point.
    Px At(float x, float y) const {
        int px = static_cast<int>(std::floor(x + kSize / 2.0f));
        int py = static_cast<int>(std::floor(kSize / 2.0f - y));
        size_t i = (static_cast<size_t>(py) * kSize + static_cast<size_t>(px)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    static bool Near(Px p, Color c, int tol = 3) {
        return std::abs(p.r - static_cast<int>(std::lround(c.r * 255))) <= tol &&
               std::abs(p.g - static_cast<int>(std::lround(c.g * 255))) <= tol &&
               std::abs(p.b - static_cast<int>(std::lround(c.b * 255))) <= tol;
    }
    bool IsBackground(float x, float y) const { return Near(At(x, y), kBackground); }

    Node* Quad(Node* parent, Vec2 pos, Vec2 size, Color c) {
        Node* n = parent->NewChild("quad");
        n->localPosition = {pos.x, pos.y, 0};
        n->size = size;
        n->Add<engine::Image>()->color = c;
        return n;
    }
    // Pixels in a world rectangle that satisfy `pred`.
    template <class F> int Count(engine::Rect r, F pred) const {
        int n = 0;
        for (float y = r.y + 0.5f; y < r.y + r.h; y += 1)
            for (float x = r.x + 0.5f; x < r.x + r.w; x += 1)
                if (pred(At(x, y))) ++n;
        return n;
    }

    static engine::PictureRef Solid(int w, int h, std::vector<Color> cells, int cols) {
        auto p = std::make_shared<engine::Picture>();
        p->width = w;
        p->height = h;
        p->rgba.resize(static_cast<size_t>(w) * h * 4);
        int rows = static_cast<int>(cells.size()) / cols;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color& c = cells[static_cast<size_t>((y * rows / h) * cols + x * cols / w)];
                size_t i = (static_cast<size_t>(y) * w + x) * 4;
                p->rgba[i] = static_cast<std::uint8_t>(c.r * 255);
                p->rgba[i + 1] = static_cast<std::uint8_t>(c.g * 255);
                p->rgba[i + 2] = static_cast<std::uint8_t>(c.b * 255);
                p->rgba[i + 3] = static_cast<std::uint8_t>(c.a * 255);
            }
        return p;
    }

    // A square ring: the outer square and a centred square hole of half-size `hole`.
    static engine::PictureRef FramePicture(std::vector<Vec2> outerRing, float hole) {
        auto shape = std::make_shared<engine::VectorShape>();
        shape->kind = engine::VectorShape::Kind::Fill;
        shape->rings = {std::move(outerRing),
                        {{-hole, -hole}, {hole, -hole}, {hole, hole}, {-hole, hole}}};
        shape->ComputeBounds();
        auto pic = std::make_shared<engine::Picture>();
        pic->shape = shape;
        return pic;
    }

    // Ambient-only frames until one is drawn over the kept picture (at most 60): its pixels.
    static std::vector<std::uint8_t> UntilKept(const Node& scene, const render::View& v,
                                               const engine::DrawHint& hint) {
        std::vector<std::uint8_t> px;
        for (int frame = 0; frame < 60; ++frame) {
            px = ctx->Render(scene, v, hint);
            if (ctx->Renderer().Stats().fromKeptLayer) break;
        }
        return px;
    }
    // How much of the kept picture is made a frame, for one test (the context is shared).
    struct KeptBudget {
        KeptBudget(int rows, double seconds) {
            ctx->Renderer().SetKeptPictureBudget(rows, seconds);
        }
        ~KeptBudget() { ctx->Renderer().SetKeptPictureBudget(256, 0.004); }
    };
    // Ambient-only frames drawn node by node before the kept picture is begun.
    static constexpr int kSettle = 3;

    // The target every test draws into: one unit a pixel, the world origin at its centre.
    static render::View TargetView() {
        render::View v;
        v.pixelWidth = v.pixelHeight = kSize;
        v.clearColor = kBackground;
        return v;
    }

    // A map of a few shapes that the renderer keeps as a picture: a sea larger than the
    // mask it lies in, a region with a hole, a triangle and a border line.
    struct MapScene {
        Node *mask, *map, *region, *border;
    };
    MapScene Map(Node* parent = nullptr) {
        MapScene m;
        m.mask = Quad(parent ? parent : &root, {0, 0}, {150, 140}, {1, 1, 1, 1});
        m.mask->Add<engine::Mask>()->showMaskGraphic = false;
        m.map = m.mask->NewChild("map");
        m.map->size = {150, 140};
        m.map->Add<engine::KeptDrawing>();
        Quad(m.map, {0, 0}, {220, 220}, {0.5f, 0.7f, 0.9f, 1});
        m.region = Quad(m.map, {-20, 10}, {90, 80}, {0.9f, 0.8f, 0.5f, 1});
        m.region->Get<engine::Image>()->picture =
            FramePicture({{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}, 20);
        auto triangle = std::make_shared<engine::VectorShape>();
        triangle->rings = {{{0, 0}, {60, 10}, {20, 50}}};
        triangle->ComputeBounds();
        auto trianglePicture = std::make_shared<engine::Picture>();
        trianglePicture->shape = triangle;
        Node* t = Quad(m.map, {40, -40}, {60, 50}, {0.6f, 0.4f, 0.3f, 0.8f});
        t->Get<engine::Image>()->picture = trianglePicture;
        auto line = std::make_shared<engine::VectorShape>();
        line->kind = engine::VectorShape::Kind::Stroke;
        line->rings = {{{-60, -30}, {0, 20}, {55, -5}}};
        line->ComputeBounds();
        auto linePicture = std::make_shared<engine::Picture>();
        linePicture->shape = line;
        m.border = Quad(m.map, {-2, -5}, {115, 50}, {0.1f, 0.1f, 0.1f, 1});
        m.border->Get<engine::Image>()->picture = linePicture;
        m.border->Add<engine::Outline>()->distance = {1.5f, -1.5f};
        return m;
    }
    // Pixels of `kept` that differ from `live` by more than 2 where `live` has no edge
    // (no neighbour of another colour): a kept picture may smooth edges, nothing else.
    static int OffEdgeDifferences(const std::vector<std::uint8_t>& live,
                                  const std::vector<std::uint8_t>& kept) {
        if (live.size() != kept.size()) return -1;
        auto at = [](const std::vector<std::uint8_t>& px, int x, int y, int c) {
            return int(px[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4 +
                          static_cast<size_t>(c)]);
        };
        int off = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                int d = 0;
                for (int c = 0; c < 3; ++c)
                    d = std::max(d, std::abs(at(live, x, y, c) - at(kept, x, y, c)));
                if (d <= 2) continue;
                bool edge = false;
                for (int ny = std::max(0, y - 1); ny <= std::min(kSize - 1, y + 1); ++ny)
                    for (int nx = std::max(0, x - 1); nx <= std::min(kSize - 1, x + 1); ++nx)
                        for (int c = 0; c < 3; ++c)
                            edge = edge || std::abs(at(live, nx, ny, c) - at(live, x, y, c)) > 8;
                off += !edge;
            }
        return off;
    }

    struct BandScene; // the kept picture's scene in bands, with its view and hint

    static inline sdlplat::OffscreenContext* ctx = nullptr;
    static inline bool ok = false;
    Node root{"root"};
    std::vector<std::uint8_t> pixels;
};

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1};

TEST_F(RenderTest, TintedQuadCoversItsRectangleOnly) {
    Quad(&root, {20, 20}, {40, 40}, kRed);
    Quad(&root, {-50, -50}, {20, 20}, {0, 1, 0, 0.5f});
    Draw();
    EXPECT_TRUE(Near(At(20, 20), kRed));
    EXPECT_TRUE(Near(At(1, 1), kRed));
    EXPECT_TRUE(Near(At(39, 39), kRed));
    EXPECT_TRUE(IsBackground(-1, 20));
    EXPECT_TRUE(IsBackground(20, 41));
    // Half-transparent green over the background.
    EXPECT_TRUE(Near(At(-50, -50), {0.1f, 0.65f, 0.2f, 1}, 4));
}

TEST_F(RenderTest, HiddenSubtreeAndDisabledImageAreSkipped) {
    Node* hidden = Quad(&root, {0, 0}, {40, 40}, kRed);
    Quad(hidden, {0, 0}, {80, 80}, kGreen);
    hidden->SetActive(false);
    Node* off = Quad(&root, {60, 60}, {20, 20}, kRed);
    off->Get<engine::Image>()->enabled = false;
    Quad(off, {0, 0}, {10, 10}, kGreen); // children of a disabled image still draw
    Draw();
    EXPECT_TRUE(IsBackground(0, 0));
    EXPECT_TRUE(IsBackground(30, 30));
    EXPECT_TRUE(IsBackground(68, 68));
    EXPECT_TRUE(Near(At(60, 60), kGreen));
}

TEST_F(RenderTest, RotationPivotAndScale) {
    Node* bar = Quad(&root, {0, 0}, {100, 10}, kRed);
    bar->localRotation = 90;
    Node* corner = Quad(&root, {-90, -90}, {20, 20}, kGreen);
    corner->pivot = {0, 0};
    corner->localScale = {2, 2};
    Draw();
    EXPECT_TRUE(Near(At(0, 40), kRed));
    EXPECT_TRUE(Near(At(0, -40), kRed));
    EXPECT_TRUE(IsBackground(40, 0));
    EXPECT_TRUE(Near(At(-52, -52), kGreen));
    EXPECT_TRUE(IsBackground(-48, -48));
    EXPECT_TRUE(IsBackground(-91, -91));
}

TEST_F(RenderTest, LaterSiblingsDrawOnTop) {
    Quad(&root, {0, 0}, {40, 40}, kRed);
    Quad(&root, {10, 0}, {20, 20}, kGreen);
    Draw();
    EXPECT_TRUE(Near(At(10, 0), kGreen));
    EXPECT_TRUE(Near(At(-10, 0), kRed));
}

TEST_F(RenderTest, ButtonTintsItsImage) {
    Node* b = Quad(&root, {0, 0}, {40, 40}, kWhite);
    auto* button = b->Add<engine::Button>();
    button->interactable = false; // disabled colour: 0.78 grey at half opacity
    Draw();
    Px p = At(0, 0);
    EXPECT_NEAR(p.r, static_cast<int>((0.78f * 0.5f + 0.2f * 0.5f) * 255), 4);
}

TEST_F(RenderTest, MaskClipsItsSubtree) {
    Node* mask = root.NewChild("mask");
    mask->size = {40, 40};
    mask->Add<engine::Image>()->color = kRed;
    mask->Add<engine::Mask>()->showMaskGraphic = false;
    Quad(mask, {0, 0}, {150, 150}, kGreen);
    Quad(&root, {70, 70}, {20, 20}, kWhite); // after the mask: unclipped
    Draw();
    EXPECT_TRUE(Near(At(10, 10), kGreen));
    EXPECT_TRUE(Near(At(-19, 19), kGreen));
    EXPECT_TRUE(IsBackground(30, 30));
    EXPECT_TRUE(IsBackground(-60, 0));
    EXPECT_TRUE(Near(At(70, 70), kWhite));
}

TEST_F(RenderTest, RotatedMaskClipsAlongItsEdges) {
    Node* mask = root.NewChild("mask");
    mask->size = {40, 40};
    mask->localRotation = 45;
    mask->Add<engine::Image>();
    mask->Add<engine::Mask>()->showMaskGraphic = false;
    Node* child = Quad(mask, {0, 0}, {150, 150}, kGreen);
    child->localRotation = -45; // upright again in the world
    Draw();
    EXPECT_TRUE(Near(At(0, 25), kGreen)); // the diamond reaches 28 along the axes
    EXPECT_TRUE(Near(At(25, 0), kGreen));
    EXPECT_TRUE(IsBackground(18, 18)); // inside the unrotated square, outside the diamond
    EXPECT_TRUE(IsBackground(0, 31));
}

TEST_F(RenderTest, NestedMasksIntersectAndShowGraphic) {
    Node* outer = root.NewChild("outer");
    outer->size = {60, 60};
    outer->Add<engine::Image>()->color = kWhite;
    outer->Add<engine::Mask>()->showMaskGraphic = true;
    Node* inner = outer->NewChild("inner");
    inner->localPosition = {30, 0, 0};
    inner->size = {60, 60};
    inner->Add<engine::Image>();
    inner->Add<engine::Mask>()->showMaskGraphic = false;
    Quad(inner, {0, 0}, {200, 200}, kRed);
    Quad(outer, {-20, -20}, {10, 10}, kGreen); // after the inner mask, inside the outer
    Draw();
    EXPECT_TRUE(Near(At(15, 0), kRed));    // inside both
    EXPECT_TRUE(Near(At(-15, 0), kWhite)); // outer's own graphic only
    EXPECT_TRUE(IsBackground(45, 0));      // inside inner, outside outer
    EXPECT_TRUE(Near(At(-20, -20), kGreen));
}

TEST_F(RenderTest, VectorMaskClipsToItsShapeWithHoles) {
    // A square frame (outer 80, hole 30) as a mask inside a rectangular mask that
    // cuts off its right part; a sibling afterwards is not clipped at all.
    Node* outer = root.NewChild("outer");
    outer->size = {60, 200}; // x from -50 to 10
    outer->localPosition = {-50, 0, 0};
    outer->pivot = {0, 0.5f};
    outer->Add<engine::Image>();
    outer->Add<engine::Mask>()->showMaskGraphic = false;
    Node* frame = outer->NewChild("frame");
    frame->size = {80, 80};
    frame->localPosition = {50, 0, 0};
    frame->Add<engine::Image>()->picture =
        FramePicture({{-40, -40}, {40, -40}, {40, 40}, {-40, 40}}, 15);
    frame->Add<engine::Mask>()->showMaskGraphic = false;
    Quad(frame, {0, 0}, {200, 200}, kGreen);
    Quad(&root, {0, 80}, {20, 20}, kWhite);
    Draw();
    EXPECT_TRUE(Near(At(-30, 0), kGreen)); // in the frame, inside the outer mask
    EXPECT_TRUE(IsBackground(0, 0));       // the hole
    EXPECT_TRUE(IsBackground(30, 30));     // in the frame, outside the outer mask
    EXPECT_TRUE(IsBackground(-45, 0));     // outside the frame
    EXPECT_TRUE(Near(At(0, 80), kWhite));
    // Drawn again, the stencil count is back to zero: the same result.
    Draw();
    EXPECT_TRUE(Near(At(-30, 0), kGreen));
    EXPECT_TRUE(Near(At(0, 80), kWhite));
}

TEST_F(RenderTest, RadialFillQuarterLeavesOtherQuadrantsEmpty) {
    Node* n = Quad(&root, {0, 0}, {100, 100}, kWhite);
    auto* img = n->Get<engine::Image>();
    img->fillMethod = engine::FillMethod::Radial360;
    img->fillAmount = 0.25f;
    Draw();
    EXPECT_TRUE(Near(At(25, 25), kWhite)); // top right: clockwise from the top
    EXPECT_TRUE(IsBackground(-25, 25));
    EXPECT_TRUE(IsBackground(-25, -25));
    EXPECT_TRUE(IsBackground(25, -25));
    img->fillAmount = 0.75f;
    Draw();
    EXPECT_TRUE(Near(At(25, -25), kWhite));
    EXPECT_TRUE(Near(At(-25, -25), kWhite));
    EXPECT_TRUE(IsBackground(-25, 25));
    img->fillAmount = 0;
    Draw();
    EXPECT_TRUE(IsBackground(25, 25));
}

TEST_F(RenderTest, APictureIsTintedWholeOrInARadialFill) {
    // Left half opaque white, right half blue at half opacity, over the background.
    struct Case {
        Color tint;
        float fill;
        Color left, right; // what shows at (-10, 10) and (10, 10)
    };
    const Case cases[] = {
        {kRed, 1, kRed, {0.1f, 0.15f, 0.2f, 1}},
        {{1, 1, 1, 0.5f}, 1, {0.6f, 0.65f, 0.7f, 1}, {0.15f, 0.225f, 0.55f, 1}},
        // Half a turn clockwise from the top: the right half only.
        {kRed, 0.5f, kBackground, {0.1f, 0.15f, 0.2f, 1}},
    };
    for (const Case& c : cases) {
        while (root.ChildCount())
            root.Child(0)->Detach();
        Node* n = root.NewChild("pic");
        n->size = {40, 40};
        auto* img = n->Add<engine::Image>();
        img->picture = Solid(40, 40, {kWhite, {0, 0, 1, 0.5f}}, 2);
        img->color = c.tint;
        img->fillMethod = engine::FillMethod::Radial360;
        img->fillAmount = c.fill;
        Draw();
        EXPECT_TRUE(Near(At(-10, 10), c.left)) << "fill " << c.fill << " tint a " << c.tint.a;
        EXPECT_TRUE(Near(At(10, 10), c.right)) << "fill " << c.fill << " tint a " << c.tint.a;
        EXPECT_TRUE(IsBackground(30, 0));
    }
}

TEST_F(RenderTest, OutlineDrawsItsColourAroundTheImage) {
    for (auto kind : {engine::OutlineKind::Standard, engine::OutlineKind::Smooth}) {
        while (root.ChildCount())
            root.Child(0)->Detach();
        Node* n = Quad(&root, {0, 0}, {40, 40}, kWhite);
        auto* o = n->Add<engine::Outline>();
        o->kind = kind;
        o->color = kRed;
        o->distance = {5, -5};
        Draw();
        EXPECT_TRUE(Near(At(0, 0), kWhite));
        EXPECT_TRUE(Near(At(23, 0), kRed));
        EXPECT_TRUE(Near(At(0, -23), kRed));
        EXPECT_TRUE(IsBackground(27, 0));
        o->enabled = false;
        Draw();
        EXPECT_TRUE(IsBackground(23, 0));
    }
}

TEST_F(RenderTest, OutlineFollowsPictureSilhouette) {
    // Left half opaque blue, right half transparent: the outline hugs the opaque half.
    Node* n = root.NewChild("pic");
    n->size = {40, 40};
    n->Add<engine::Image>()->picture = Solid(40, 40, {{0, 0, 1, 1}, {0, 0, 0, 0}}, 2);
    auto* o = n->Add<engine::Outline>();
    o->color = kRed;
    o->distance = {4, -4};
    Draw();
    EXPECT_TRUE(Near(At(-10, 0), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(At(2, 0), kRed));
    EXPECT_TRUE(IsBackground(10, 0));
}

TEST_F(RenderTest, VectorFillHasItsHoleEvenOdd) {
    auto pic = FramePicture({{-40, -40}, {40, -40}, {40, 40}, {-40, 40}}, 15);
    Node* n = root.NewChild("shape");
    n->size = {80, 80};
    n->Add<engine::Image>()->picture = pic;
    n->Get<engine::Image>()->color = kRed;
    Draw();
    EXPECT_TRUE(Near(At(30, 0), kRed));
    EXPECT_TRUE(Near(At(-30, 30), kRed));
    EXPECT_TRUE(IsBackground(0, 0));
    EXPECT_TRUE(IsBackground(50, 0));
    // A second node sharing the shape at twice the size reuses the cached buffers.
    n->size = {160, 160};
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().shapesBuilt, 0);
    EXPECT_TRUE(Near(At(60, 0), kRed));
    EXPECT_TRUE(IsBackground(20, 0));
}

TEST_F(RenderTest, BorderLineWidthComesFromItsOutlineDistance) {
    auto shape = std::make_shared<engine::VectorShape>();
    shape->kind = engine::VectorShape::Kind::Stroke;
    shape->rings = {{{-50, 0}, {0, 0}, {50, 40}}};
    shape->ComputeBounds();
    auto pic = std::make_shared<engine::Picture>();
    pic->shape = shape;
    Node* n = root.NewChild("border");
    n->size = {100, 40};
    n->localPosition = {0, -20, 0};
    auto* img = n->Add<engine::Image>();
    img->picture = pic;
    img->color = kBlack;
    auto* o = n->Add<engine::Outline>();
    o->distance = {4, -4};
    Draw();
    // The polyline starts at the rectangle's lower-left: world y = -40.
    EXPECT_TRUE(Near(At(-30, -40), kBlack));
    EXPECT_TRUE(Near(At(-30, -37), kBlack));
    EXPECT_TRUE(IsBackground(-30, -34));
    o->distance = {1, -1};
    Draw();
    EXPECT_TRUE(IsBackground(-30, -37));
    EXPECT_TRUE(Near(At(-30, -40), kBlack));
    o->distance = {0, 0};
    Draw();
    EXPECT_TRUE(IsBackground(-30, -40)); // a zero width hides the line
}

TEST_F(RenderTest, TextDrawsInsideItsRectangleAndColourTagsRecolour) {
    Node* bg = Quad(&root, {0, 0}, {200, 200}, kWhite);
    Node* t = bg->NewChild("text");
    t->size = {160, 60};
    auto* text = t->Add<engine::Text>();
    text->text = "Hello";
    text->fontSize = 40;
    text->color = kBlack;
    Draw();
    auto dark = [](Px p) { return p.r < 80 && p.g < 80 && p.b < 80; };
    auto red = [](Px p) { return p.r > 180 && p.g < 80 && p.b < 80; };
    int inside = Count({-80, -30, 160, 60}, dark);
    EXPECT_GT(inside, 200);
    EXPECT_EQ(Count({-100, -100, 200, 200}, dark), inside); // nothing outside
    EXPECT_EQ(Count({-100, -100, 200, 200}, red), 0);

    text->text = "He<color=#FF0000>llo</color>";
    Draw();
    EXPECT_GT(Count({-80, -30, 160, 60}, red), 80);
    EXPECT_GT(Count({-80, -30, 160, 60}, dark), 40);
    // The red run is the right part of the word.
    EXPECT_EQ(Count({-80, -30, 50, 60}, red), 0);
}

TEST_F(RenderTest, OutlineMaterialRingsTheGlyphs) {
    Quad(&root, {0, 0}, {200, 200}, {0.5f, 0.5f, 0.5f, 1});
    Node* t = root.NewChild("text");
    t->size = {180, 80};
    auto* text = t->Add<engine::Text>();
    text->text = "OK";
    text->fontSize = 70;
    text->color = kWhite;
    text->material = "Barlow Bold TMP - Outline";
    Draw();
    auto white = [](Px p) { return p.r > 240 && p.g > 240 && p.b > 240; };
    auto black = [](Px p) { return p.r < 30 && p.g < 30 && p.b < 30; };
    EXPECT_GT(Count({-90, -40, 180, 80}, white), 200);
    EXPECT_GT(Count({-90, -40, 180, 80}, black), 100);
    text->material.clear();
    Draw();
    EXPECT_EQ(Count({-90, -40, 180, 80}, black), 0);
}

TEST_F(RenderTest, OutlineEffectHaloFollowsTheRunSize) {
    // The same 80-unit letter, once at the element's size and once as a 40 % run of a
    // 200-unit element: the halo of a 10-unit outline effect shrinks with the run.
    struct Case {
        const char* text;
        float fontSize, halo;
    } cases[] = {{"I", 80, 10}, {"<size=40%>I", 200, 4}};
    for (const Case& c : cases) {
        while (root.ChildCount())
            root.Child(0)->Detach();
        Node* t = root.NewChild("text");
        t->size = {180, 180};
        auto* text = t->Add<engine::Text>();
        text->text = c.text;
        text->fontSize = c.fontSize;
        text->color = kBlack;
        auto* o = t->Add<engine::Outline>();
        o->kind = engine::OutlineKind::Smooth;
        o->color = kRed;
        o->distance = {10, -10};
        Draw();
        float ink = -1e9f, halo = -1e9f;
        for (float y = -89.5f; y < 90; y += 1)
            for (float x = -89.5f; x < 90; x += 1) {
                Px p = At(x, y);
                if (p.r < 60 && p.g < 60 && p.b < 60) ink = std::max(ink, x);
                if (p.r > 180 && p.g < 80 && p.b < 80) halo = std::max(halo, x);
            }
        EXPECT_NEAR(halo - ink, c.halo, 1.5f) << c.text;
    }
}

TEST_F(RenderTest, SpriteTagDrawsTheSymbol) {
    Quad(&root, {0, 0}, {200, 200}, kWhite);
    auto sheet = std::make_shared<engine::SymbolSheet>();
    sheet->picture = Solid(64, 32, {kRed, kGreen}, 2);
    sheet->columns = 2;
    sheet->rows = 1;
    Node* t = root.NewChild("text");
    t->size = {180, 80};
    auto* text = t->Add<engine::Text>();
    text->symbols = sheet;
    text->fontSize = 50;
    text->text = "<sprite=1>";
    Draw();
    auto green = [](Px p) { return p.g > 200 && p.r < 60 && p.b < 60; };
    auto red = [](Px p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    EXPECT_GT(Count({-90, -40, 180, 80}, green), 900);
    EXPECT_EQ(Count({-90, -40, 180, 80}, red), 0);
}

TEST_F(RenderTest, PicturesUploadOnceAndKeepAspectOnRequest) {
    auto pic = Solid(64, 32, {kRed}, 1);
    Node* a = root.NewChild("a");
    a->size = {80, 80};
    a->localPosition = {-50, 0, 0};
    a->Add<engine::Image>()->picture = pic;
    a->Get<engine::Image>()->preserveAspect = true;
    Node* b = root.NewChild("b");
    b->size = {80, 80};
    b->localPosition = {50, 0, 0};
    b->Add<engine::Image>()->picture = pic;
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1);
    EXPECT_TRUE(Near(At(-50, 15), kRed));
    EXPECT_TRUE(IsBackground(-50, 25));  // 80 x 40 box centred in the 80 x 80 rectangle
    EXPECT_TRUE(Near(At(50, 35), kRed)); // stretched
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 0);
}

TEST_F(RenderTest, PicturesUploadAtTheirOwnSizeWithoutPowerOfTwoPadding) {
    // 30 x 10 in three cells: drawn one pixel per texel, every cell edge stays sharp.
    auto pic = Solid(30, 10, {kRed, kGreen, kWhite}, 3);
    Node* a = root.NewChild("a");
    a->size = {30, 10}; // its edges on pixel edges, so texel centres fall on pixel centres
    a->Add<engine::Image>()->picture = pic;
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().textureBytes, 30u * 10u * 4u);
    for (float y : {-4.0f, 0.0f, 4.0f}) {
        EXPECT_TRUE(Near(At(-14.5f, y), kRed));
        EXPECT_TRUE(Near(At(-5.5f, y), kRed));
        EXPECT_TRUE(Near(At(-4.5f, y), kGreen));
        EXPECT_TRUE(Near(At(4.5f, y), kGreen));
        EXPECT_TRUE(Near(At(5.5f, y), kWhite));
        EXPECT_TRUE(Near(At(14.5f, y), kWhite));
    }
}

TEST_F(RenderTest, PicturesDrawnSmallUploadAtTheSizeTheyAreDrawn) {
    // 400 x 200 drawn at 100 x 50: the texture is two octaves down, averaged, and
    // drawn larger again it comes back at its own size.
    auto pic = Solid(400, 200, {kRed, kGreen}, 2);
    Node* a = root.NewChild("a");
    a->size = {100, 50};
    a->Add<engine::Image>()->picture = pic;
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().textureBytes, 100u * 50u * 4u);
    EXPECT_TRUE(Near(At(-25, 0), kRed, 1));
    EXPECT_TRUE(Near(At(25, 0), kGreen, 1));
    Px edge = At(0.5f, 0); // the cell edge stays put, nothing bleeds across it
    EXPECT_TRUE(edge.g > 200 && edge.r < 60) << edge.r << " " << edge.g;
    a->localScale = {1.9f, 1.9f};
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1);
    EXPECT_EQ(ctx->Renderer().Stats().textureBytes, 100u * 50u * 4u + 200u * 100u * 4u);
}

TEST_F(RenderTest, TallPicturesUploadInStripsWithEveryRowInPlace) {
    // Three bands of 40 rows: textures are made and uploaded a few dozen rows at a time,
    // so a band edge falls inside a strip and on a strip's edge; drawn at its own size and
    // at half of it, every row lands where it belongs.
    auto pic = Solid(8, 120, {kRed, kGreen, kWhite}, 1);
    const float scales[] = {1.0f, 0.5f};
    for (float scale : scales) {
        Node* a = root.NewChild("a");
        a->localPosition = {scale * 80 - 60, 0, 0};
        a->size = {8 * scale, 120 * scale};
        a->Add<engine::Image>()->picture = pic;
    }
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 2);
    for (float scale : scales) {
        SCOPED_TRACE(scale);
        const float x = scale * 80 - 60, top = 60 * scale, band = 40 * scale;
        EXPECT_TRUE(Near(At(x, top - 0.5f), kRed, 1));
        EXPECT_TRUE(Near(At(x, top - band + 1.5f), kRed, 1));
        EXPECT_TRUE(Near(At(x, top - band - 1.5f), kGreen, 1));
        EXPECT_TRUE(Near(At(x, top - 2 * band + 1.5f), kGreen, 1));
        EXPECT_TRUE(Near(At(x, top - 2 * band - 1.5f), kWhite, 1));
        EXPECT_TRUE(Near(At(x, -top + 0.5f), kWhite, 1));
        EXPECT_TRUE(IsBackground(x, -top - 0.5f));
    }
}

TEST_F(RenderTest, ATextureStaysWhileAnyNodeShowsItsPictureAndGoesAfter) {
    auto pic = Solid(8, 8, {kRed}, 1);
    Node* a = Quad(&root, {-40, 0}, {8, 8}, kWhite);
    Node* b = Quad(&root, {40, 0}, {8, 8}, kWhite);
    a->Get<engine::Image>()->picture = b->Get<engine::Image>()->picture = pic;
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1);
    a->SetActive(false);
    for (int i = 0; i < 130; ++i)
        Draw();
    EXPECT_EQ(ctx->Renderer().Stats().textures, 1);
    EXPECT_TRUE(Near(At(40, 0), kRed));
    b->SetActive(false);
    for (int i = 0; i < 130; ++i)
        Draw();
    EXPECT_EQ(ctx->Renderer().Stats().textures, 0);
    EXPECT_EQ(ctx->Renderer().Stats().textureBytes, 0u);
    a->SetActive(true);
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1);
    EXPECT_TRUE(Near(At(-40, 0), kRed));
}

// A picture file's decoded pixels go once its texture holds them; a lost context
// decodes the file again and draws the same. One drawn at a second size keeps them
// while it changes size.
TEST_F(RenderTest, DecodedPixelsGoOnceUploadedAndComeBackAfterALostContext) {
    const std::string file = std::string(GEOQUIZ_RENDER_OUT) + "/decoded-again.png";
    auto solid = Solid(64, 32, {kRed, kGreen}, 2);
    ASSERT_TRUE(render::WritePng(file, 64, 32, solid->rgba));
    std::string error;
    auto pic = engine::OpenPictureFile(file, "halves", &error);
    ASSERT_TRUE(pic) << error;
    engine::PictureCache& cache = engine::PictureCache::Shared();
    cache.Drop(file); // a file of an earlier run
    Node* a = Quad(&root, {0, 0}, {64, 32}, kWhite);
    a->Get<engine::Image>()->picture = pic;
    const long long decodes = cache.Decodes();
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1);
    EXPECT_EQ(cache.Decodes(), decodes + 1);
    EXPECT_FALSE(cache.Holds(file));
    EXPECT_TRUE(Near(At(-16, 0), kRed));
    EXPECT_TRUE(Near(At(16, 0), kGreen));
    const std::vector<std::uint8_t> first = pixels;
    Draw(); // the texture stays: nothing decoded
    EXPECT_EQ(cache.Decodes(), decodes + 1);

    ctx->Renderer().ReleaseGpuObjects();
    ASSERT_TRUE(ctx->Renderer().Init(GEOQUIZ_FONT_DIR, &error)) << error;
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1);
    EXPECT_EQ(cache.Decodes(), decodes + 2);
    EXPECT_EQ(pixels, first);

    a->localScale = {0.5f, 0.5f}; // a second, smaller texture
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1);
    EXPECT_EQ(cache.Decodes(), decodes + 3);
    EXPECT_TRUE(cache.Holds(file));
    a->localScale = {0.25f, 0.25f}; // a third, from the pixels still held
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1);
    EXPECT_EQ(cache.Decodes(), decodes + 3);
    EXPECT_TRUE(Near(At(-4, 0), kRed, 1));
    cache.Drop(file);
}

TEST_F(RenderTest, PicturesOffScreenAreNeitherDecodedNorUploaded) {
    Node* a = root.NewChild("a");
    a->size = {8, 8};
    a->localPosition = {500, 0, 0};
    a->Add<engine::Image>()->picture = Solid(8, 8, {kRed}, 1);
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 0);
    a->localPosition = {0, 0, 0};
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1);
}

TEST_F(RenderTest, TextStaysSharpWhenScaledUp) {
    // Under a 4x scale the glyph edges must still be about one pixel soft: few pixels
    // are neither ink nor paper.
    Quad(&root, {0, 0}, {200, 200}, kWhite);
    Node* t = root.NewChild("text");
    t->size = {45, 20};
    t->localScale = {4, 4};
    auto* text = t->Add<engine::Text>();
    text->text = "Sa";
    text->fontSize = 16;
    text->color = kBlack;
    Draw();
    int ink = Count({-100, -100, 200, 200}, [](Px p) { return p.r < 128; });
    int edge = Count({-100, -100, 200, 200}, [](Px p) { return p.r > 25 && p.r < 230; });
    EXPECT_GT(ink, 1500);
    EXPECT_LT(edge, ink / 5);
}

TEST_F(RenderTest, GlyphsPastAFullAtlasPageComeFromTheNextAndLookTheSame) {
    std::string error;
    auto label = [&](const std::string& s, float y, float size) {
        Node* t = root.NewChild("text");
        t->localPosition = {0, y, 0};
        t->size = {200, 60};
        auto* text = t->Add<engine::Text>();
        text->text = s;
        text->fontSize = size;
        text->color = kBlack;
        return t;
    };
    Quad(&root, {0, 0}, {200, 200}, kWhite);
    Node* few = label("\xc3\x85\xc3\x89", 40, 40); // two letters none of the others share
    ctx->Renderer().ReleaseGpuObjects();           // a fresh atlas
    ASSERT_TRUE(ctx->Renderer().Init(GEOQUIZ_FONT_DIR, &error)) << error;
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().glyphPages, 1);
    const std::vector<std::uint8_t> alone = pixels;

    ctx->Renderer().ReleaseGpuObjects();
    ASSERT_TRUE(ctx->Renderer().Init(GEOQUIZ_FONT_DIR, &error)) << error;
    std::string ascii;
    for (char c = '!'; c <= '~'; ++c)
        ascii += c;
    few->SetActive(false);
    Node* many = label(ascii, -60, 2);
    Draw();
    EXPECT_GE(ctx->Renderer().Stats().glyphPages, 2) << "94 glyphs fill more than a page";
    many->SetActive(false);
    few->SetActive(true);
    Draw();
    EXPECT_EQ(pixels, alone);
}

TEST_F(RenderTest, FitDesignExtendsTallAndWideScreens) {
    render::View tall = render::FitDesign(1080, 2400);
    EXPECT_FLOAT_EQ(tall.pixelsPerUnit, 1.0f);
    EXPECT_NEAR(tall.VisibleWorld().h, 2400, 1e-3);
    render::View wide = render::FitDesign(1920, 1080);
    EXPECT_NEAR(wide.pixelsPerUnit, 1080.0f / 1920.0f, 1e-6);
    EXPECT_NEAR(wide.VisibleWorld().h, 1920, 1e-2);
    EXPECT_GT(wide.VisibleWorld().w, 1080);
    Vec2 corner = tall.PixelToWorld({0, 0});
    EXPECT_NEAR(corner.x, -540, 1e-3);
    EXPECT_NEAR(corner.y, 1200, 1e-3);
}

} // namespace

// With only the ambient background changed, what lies above it is drawn from the kept
// picture: the same pixels as drawing node by node, the background moving under it.
TEST_F(RenderTest, AboveTheAmbientBackgroundComesFromTheKeptPicture) {
    Node* bg = root.NewChild("background");
    bg->size = {200, 200};
    bg->Add<engine::Image>()->color = {0.1f, 0.6f, 0.2f, 1};
    Node* drift = bg->NewChild("drift");
    drift->size = {40, 40};
    drift->localPosition = {-60, 0, 0};
    drift->Add<engine::Image>()->color = {1, 1, 1, 1};
    Node* panel = root.NewChild("panel"); // half see-through, over where the drift goes
    panel->size = {100, 60};
    panel->localPosition = {40, 30, 0};
    auto* panelImage = panel->Add<engine::Image>();
    panelImage->color = {0.9f, 0.2f, 0.1f, 0.5f};
    render::View v;
    v.pixelWidth = v.pixelHeight = kSize;
    v.clearColor = kBackground;
    const std::vector<const Node*> ambient{bg};
    const engine::DrawHint hint{true, &ambient};
    const KeptBudget whole(0, 0); // made in the frame it is first needed
    auto same = [&](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int worst = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        return a.size() == b.size() && worst <= 2;
    };
    for (float x : {-60.0f, 40.0f}) { // beside the panel, then under it
        drift->localPosition.x = x;
        auto direct = ctx->Render(root, v);
        EXPECT_FALSE(ctx->Renderer().Stats().fromKeptLayer);
        // A few ambient-only frames are drawn node by node (a pause between animations),
        // then the kept picture is drawn and reused.
        for (int frame = 0; frame < 10; ++frame) {
            auto kept = ctx->Render(root, v, hint);
            EXPECT_EQ(ctx->Renderer().Stats().fromKeptLayer, frame >= kSettle - 1)
                << x << ", " << frame;
            EXPECT_TRUE(same(kept, direct)) << "drift at " << x << ", frame " << frame;
        }
    }
    // Under the panel the drift shows through it: white and red, not green and red.
    pixels = ctx->Render(root, v, hint);
    ASSERT_TRUE(ctx->Renderer().Stats().fromKeptLayer);
    EXPECT_GT(At(40, 10).g, At(80, 10).g + 20);
    // A change above the background is drawn node by node; the next ambient-only frame
    // draws a new kept picture with it.
    panelImage->color = {0.1f, 0.2f, 0.9f, 1};
    ctx->Render(root, v);
    for (int frame = 0; frame < 8; ++frame)
        pixels = ctx->Render(root, v, hint);
    ASSERT_TRUE(ctx->Renderer().Stats().fromKeptLayer);
    EXPECT_TRUE(Near(At(40, 30), {0.1f, 0.2f, 0.9f, 1}));
    // What the kept picture was drawn with stays on the GPU however long it is reused:
    // the next frame drawn node by node uploads nothing again.
    auto pic = std::make_shared<engine::Picture>();
    pic->width = pic->height = 2;
    pic->rgba.assign(16, 200);
    panelImage->picture = pic;
    ctx->Render(root, v);
    for (int frame = 0; frame < 200; ++frame)
        ctx->Render(root, v, hint);
    EXPECT_GE(ctx->Renderer().Stats().textures, 1);
    ctx->Render(root, v);
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 0);
    // A mask around the background would reach into the rest: no kept picture then.
    root.Add<engine::Mask>()->showMaskGraphic = false;
    for (int frame = 0; frame < 10; ++frame) {
        ctx->Render(root, v, hint);
        EXPECT_FALSE(ctx->Renderer().Stats().fromKeptLayer) << frame;
    }
}

// A background that drifts under an opaque panel, a see-through one, a label and a
// picture, all reaching across several bands of the kept picture.
struct RenderTest::BandScene {
    Node scene{"scene"};
    Node *bg, *drift, *panel;
    explicit BandScene(const engine::PictureRef& flag) {
        bg = scene.NewChild("background");
        bg->size = {200, 200};
        bg->Add<engine::Image>()->color = {0.1f, 0.6f, 0.2f, 1};
        drift = bg->NewChild("drift");
        drift->size = {40, 40};
        drift->localRotation = 10;
        drift->Add<engine::Image>()->color = {1, 1, 1, 1};
        panel = scene.NewChild("panel"); // opaque, from near the bottom to near the top
        panel->size = {50, 170};
        panel->localPosition = {-50, 0, 0};
        panel->Add<engine::Image>()->color = {0.9f, 0.8f, 0.6f, 1};
        Node* glass = scene.NewChild("glass");
        glass->size = {60, 150};
        glass->localPosition = {30, -10, 0};
        glass->Add<engine::Image>()->color = {0.9f, 0.2f, 0.1f, 0.5f};
        Node* label = scene.NewChild("label");
        label->size = {120, 40};
        label->localPosition = {20, 60, 0};
        auto* text = label->Add<engine::Text>();
        text->text = "Sa";
        text->fontSize = 30;
        text->color = {0, 0, 0, 1};
        Node* pic = scene.NewChild("flag");
        pic->size = {60, 40};
        pic->localPosition = {60, -70, 0};
        auto* image = pic->Add<engine::Image>();
        image->color = {1, 1, 1, 1};
        image->picture = flag;
        ambient.push_back(bg);
    }
    BandScene(const BandScene&) = delete; // the hint points at its own list
    render::View v = TargetView();
    std::vector<const Node*> ambient;
    const engine::DrawHint hint{true, &ambient};
};

// Made a band a frame, the kept picture is the one made whole in one frame, pixel for
// pixel; the frames drawn while it is made are those drawn node by node, and it is used
// only once it is whole.
TEST_F(RenderTest, TheKeptPictureMadeBandByBandIsTheOneMadeWhole) {
    BandScene s(Solid(120, 80, {{1, 0, 0, 1}, {0, 0, 1, 1}}, 2));
    const render::View& v = s.v;
    const engine::DrawHint& hint = s.hint;
    // The frames node by node come from a second renderer, so that they do not
    // interrupt this one's making.
    sdlplat::OffscreenContext other;
    std::string error;
    ASSERT_TRUE(other.Open(kSize, kSize, GEOQUIZ_FONT_DIR, &error)) << error;
    std::vector<std::uint8_t> whole;
    {
        const KeptBudget oneFrame(0, 0);
        ctx->Render(s.scene, v);
        whole = UntilKept(s.scene, v, hint);
        ASSERT_TRUE(ctx->Renderer().Stats().fromKeptLayer);
    }
    const KeptBudget bands(64, 0); // one band of 64 rows a frame: 200 rows in 4
    ctx->Render(s.scene, v);       // something changed: the picture is old
    int firstKept = -1;
    for (int frame = 0; frame < 16 && firstKept < 0; ++frame) {
        s.drift->localPosition = {-80.0f + 10.0f * static_cast<float>(frame), 20, 0};
        const std::vector<std::uint8_t> got = ctx->Render(s.scene, v, hint);
        if (ctx->Renderer().Stats().fromKeptLayer) {
            firstKept = frame;
            break;
        }
        EXPECT_TRUE(got == other.Render(s.scene, v)) << "frame " << frame << " as node by node";
    }
    // The frames of settling, then 4 bands, the last of which is used at once.
    EXPECT_EQ(firstKept, kSettle + 2);
    // With the drift back where the whole picture saw it, every pixel is the same.
    s.drift->localPosition = {0, 0, 0};
    const std::vector<std::uint8_t> banded = ctx->Render(s.scene, v, hint);
    ASSERT_TRUE(ctx->Renderer().Stats().fromKeptLayer);
    ASSERT_EQ(banded.size(), whole.size());
    int differ = 0;
    for (size_t i = 0; i < banded.size(); ++i)
        differ += banded[i] != whole[i];
    EXPECT_EQ(differ, 0);
}

// Anything above the background that changes while the kept picture is being made, or
// a new view of the target, throws the half-made picture away: the one used later shows
// the change everywhere, and it is made again from its first band.
TEST_F(RenderTest, AChangeWhileTheKeptPictureIsMadeThrowsItAway) {
    struct Case {
        const char* what;
        bool recolour; // else the view changes
    };
    for (Case c : {Case{"a colour above the background", true}, Case{"the view", false}}) {
        BandScene s(Solid(120, 80, {{1, 0, 0, 1}, {0, 0, 1, 1}}, 2));
        render::View& v = s.v;
        const engine::DrawHint& hint = s.hint;
        const KeptBudget bands(64, 0);
        ctx->Render(s.scene, v);
        for (int frame = 0; frame < kSettle + 1; ++frame) { // settled, and 2 of the 4 bands made
            ctx->Render(s.scene, v, hint);
            ASSERT_FALSE(ctx->Renderer().Stats().fromKeptLayer) << c.what;
        }
        int settle = kSettle - 1; // ambient-only frames before the first band
        if (c.recolour) {
            s.panel->Get<engine::Image>()->color = {0.1f, 0.2f, 0.9f, 1};
            ctx->Render(s.scene, v); // the frame loop draws a change without the hint
        } else {
            v.pixelsPerUnit = 0.8f;
            settle = 0; // the frames go on being ambient-only
        }
        int firstKept = -1;
        for (int frame = 0; frame < 20 && firstKept < 0; ++frame) {
            ctx->Render(s.scene, v, hint);
            if (ctx->Renderer().Stats().fromKeptLayer) firstKept = frame;
        }
        EXPECT_EQ(firstKept, settle + 3) << c.what << ": all 4 bands made again";
        const std::vector<std::uint8_t> kept = ctx->Render(s.scene, v, hint);
        ASSERT_TRUE(ctx->Renderer().Stats().fromKeptLayer) << c.what;
        // Against a kept picture made whole after the change.
        ctx->Render(s.scene, v);
        const KeptBudget oneFrame(0, 0);
        const std::vector<std::uint8_t> whole = UntilKept(s.scene, v, hint);
        ASSERT_EQ(kept.size(), whole.size());
        int differ = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            differ += kept[i] != whole[i];
        EXPECT_EQ(differ, 0) << c.what;
    }
}

// A frame clears the depth buffer with the stencil, although nothing tests depth: in
// a window whose depth and stencil share one buffer, clearing the stencil alone is a
// read and a write of every sample under a software renderer. Cleared on first use, a
// frame that needs no stencil does not clear them at all. Seen through a quad drawn
// afterwards with the depth test on, which passes only where depth was cleared.
TEST_F(RenderTest, AFrameClearsTheDepthBufferWithTheStencilOrNeither) {
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(extensions.find("GL_OES_packed_depth_stencil"), std::string::npos);
    struct Case {
        const char* what;
        bool onFirstUse, masked;
        int stencilClears; // also the pixels that show depth cleared, in whole targets
    };
    const Case cases[] = {
        {"at the start of every frame", false, false, 1},
        {"on first use, a frame of plain quads", true, false, 0},
        {"on first use, a masked quad", true, true, 1},
    };
    GLuint fbo = 0, color = 0, depthStencil = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, kSize, kSize);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, kSize, kSize);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    // A red quad over the whole target at depth 0.5.
    const char* vs = "attribute vec2 a_pos; void main() { gl_Position = vec4(a_pos, 0.0, 1.0); }";
    const char* fs = "precision mediump float; void main() { gl_FragColor = vec4(1, 0, 0, 1); }";
    GLuint prog = glCreateProgram();
    for (auto [kind, src] : {std::pair{GL_VERTEX_SHADER, vs}, {GL_FRAGMENT_SHADER, fs}}) {
        GLuint sh = glCreateShader(kind);
        glShaderSource(sh, 1, &src, nullptr);
        glCompileShader(sh);
        glAttachShader(prog, sh);
        glDeleteShader(sh);
    }
    glBindAttribLocation(prog, 0, "a_pos");
    glLinkProgram(prog);
    GLint linked = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    for (const Case& c : cases) {
        Node scene("scene");
        Node* q = Quad(&scene, {0, 0}, {80, 80}, {1, 1, 1, 1});
        if (c.masked) {
            q->Add<engine::Mask>();
            Quad(q, {0, 0}, {120, 20}, {0, 0, 1, 1});
        }
        ctx->Renderer().ClearStencilOnFirstUse(c.onFirstUse);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, kSize, kSize);
        glDepthMask(GL_TRUE);
        glClearDepthf(0); // a quad at depth 0.5 fails GL_LESS here unless the frame clears it
        glClear(GL_DEPTH_BUFFER_BIT);
        glDepthMask(GL_FALSE); // as a caller may leave it
        ctx->Renderer().Render(scene, TargetView());
        EXPECT_EQ(ctx->Renderer().Stats().stencilClears, c.stencilClears) << c.what;
        glUseProgram(prog);
        const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glUseProgram(0);
        const std::vector<std::uint8_t> px = render::ReadBoundPixels(kSize, kSize);
        int red = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            red += px[i] > 250 && px[i + 1] < 5 && px[i + 2] < 5;
        EXPECT_EQ(red, c.stencilClears * kSize * kSize) << c.what;
    }
    ctx->Renderer().ClearStencilOnFirstUse(true); // as a software renderer starts
    glDeleteProgram(prog);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depthStencil);
    glDeleteFramebuffers(1, &fbo);
}

// The kept picture is laid over a frame tile by tile: its empty tiles are left out and
// nothing below its opaque ones is drawn, yet the frame is the one drawn node by node,
// wherever the drift passes (under the opaque panel, under the see-through one, beside).
TEST_F(RenderTest, TheKeptPicturesEmptyTilesAreLeftOutAndItsOpaqueOnesCover) {
    Node scene("scene");
    Node* bg = Quad(&scene, {0, 0}, {200, 200}, {0.1f, 0.6f, 0.2f, 1});
    Node* drift = Quad(bg, {0, 0}, {40, 40}, {1, 1, 1, 1});
    drift->localRotation = 10;
    Quad(&scene, {-20, 36}, {96, 64}, {0.9f, 0.8f, 0.6f, 1});    // opaque, partly on whole tiles
    Quad(&scene, {50, -50}, {60, 40}, {0.9f, 0.2f, 0.1f, 0.5f}); // see-through
    render::View v;
    v.pixelWidth = v.pixelHeight = kSize;
    v.clearColor = kBackground;
    const std::vector<const Node*> ambient{bg};
    const engine::DrawHint hint{true, &ambient};
    for (Vec2 at : {Vec2{-20, 40}, Vec2{50, -50}, Vec2{-60, -60}, Vec2{-70, 70}}) {
        drift->localPosition = {at.x, at.y, 0};
        auto direct = ctx->Render(scene, v);
        std::vector<std::uint8_t> kept = UntilKept(scene, v, hint);
        const render::RenderStats& st = ctx->Renderer().Stats();
        ASSERT_TRUE(st.fromKeptLayer);
        EXPECT_GT(st.keptTiles, 0);
        // The tiles laid hug the two quads: whole tiles of 8 pixels, so at most one tile
        // more across a side than the quad's width or height rounded up to whole tiles.
        EXPECT_GE(st.keptPixels, 96 * 64 + 60 * 40);
        EXPECT_LE(st.keptPixels, (96 + 8) * (64 + 8) + (64 + 8) * (40 + 8));
        // The opaque quad lies on whole tiles and the see-through one's tiles are all
        // see-through: one quad each, the rows of tiles carried up.
        EXPECT_EQ(st.keptQuads, 2);
        ASSERT_EQ(kept.size(), direct.size());
        int worst = 0, where = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            if (int d = std::abs(int(kept[i]) - int(direct[i])); d > worst) {
                worst = d;
                where = static_cast<int>(i / 4);
            }
        EXPECT_LE(worst, 2) << "drift at " << at.x << ", " << at.y << ": pixel " << where % kSize
                            << ", " << where / kSize;
    }
}

// Below the kept picture a picture is drawn only where its texture holds anything (a
// silhouette's square of clear texels around its shape is left out), and the frame is
// the one drawn node by node.
TEST_F(RenderTest, BelowTheKeptPictureOnlyAPicturesContentIsDrawn) {
    const Color clear{0, 0, 0, 0}, shape{1, 1, 1, 0.5f};
    struct Case {
        const char* what;
        std::vector<Color> cells; // 4 x 4
        int most;                 // target pixels it may be drawn through
    };
    const Case cases[] = {
        {"a shape in the middle half",
         {clear, clear, clear, clear, clear, shape, shape, clear, clear, shape, shape, clear, clear,
          clear, clear, clear},
         30 * 30},
        {"nothing but clear texels", std::vector<Color>(16, clear), 0},
    };
    for (const Case& c : cases) {
        Node scene("scene");
        Node* bg = Quad(&scene, {0, 0}, {200, 200}, {0.1f, 0.6f, 0.2f, 1});
        Node* drift = bg->NewChild("drift");
        drift->size = {40, 40};
        drift->localPosition = {-50, -40, 0};
        drift->localRotation = 10;
        auto* img = drift->Add<engine::Image>();
        img->picture = Solid(64, 64, c.cells, 4);
        img->color = {0.8f, 0.9f, 1, 1};
        Quad(&scene, {40, 50}, {64, 64}, {0.9f, 0.8f, 0.6f, 1}); // opaque, away from the drift
        render::View v;
        v.pixelWidth = v.pixelHeight = kSize;
        v.clearColor = kBackground;
        const std::vector<const Node*> ambient{bg};
        const engine::DrawHint hint{true, &ambient};
        auto direct = ctx->Render(scene, v);
        std::vector<std::uint8_t> kept = UntilKept(scene, v, hint);
        const render::RenderStats& st = ctx->Renderer().Stats();
        ASSERT_TRUE(st.fromKeptLayer) << c.what;
        EXPECT_LE(st.keptBelowPixels, c.most) << c.what << ": the whole quad is about 48 x 48";
        ASSERT_EQ(kept.size(), direct.size());
        int worst = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            worst = std::max(worst, std::abs(int(kept[i]) - int(direct[i])));
        EXPECT_LE(worst, 2) << c.what;
    }
}

// Pictures are drawn into the kept picture (at twice the target's scale) with the
// textures they have on the target: no larger copy of them is uploaded for it.
TEST_F(RenderTest, TheKeptPictureTakesThePicturesTexturesOfTheTarget) {
    Node scene("scene");
    Node* bg = Quad(&scene, {0, 0}, {200, 200}, {0.1f, 0.6f, 0.2f, 1});
    Node* flag = Quad(&scene, {20, 20}, {100, 60}, {1, 1, 1, 1});
    flag->Get<engine::Image>()->picture = Solid(400, 240, {{1, 0, 0, 1}, {0, 0, 1, 1}}, 2);
    render::View v;
    v.pixelWidth = v.pixelHeight = kSize;
    v.clearColor = kBackground;
    ctx->Render(scene, v);
    ASSERT_EQ(ctx->Renderer().LiveTextures(), 1);
    const std::vector<const Node*> ambient{bg};
    pixels = UntilKept(scene, v, {true, &ambient});
    ASSERT_TRUE(ctx->Renderer().Stats().fromKeptLayer);
    EXPECT_EQ(ctx->Renderer().LiveTextures(), 1) << "none at twice the size";
    EXPECT_TRUE(Near(At(0, 20), {1, 0, 0, 1})) << "the flag's left half";
    EXPECT_TRUE(Near(At(40, 20), {0, 0, 1, 1})) << "the flag's right half";
}

// The pictures a screen about to open will show are decoded ahead, and its first frame
// uses them: it decodes nothing, and shows the pixels a picture decoded on use shows.
// Hidden nodes, disabled images and what lies far outside the screen are left out.
TEST_F(RenderTest, PicturesDecodedAheadAreTheOnesTheFirstFrameShows) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(GEOQUIZ_RENDER_OUT) / "decode-ahead";
    fs::create_directories(dir);
    auto copy = [&](const char* name) {
        fs::copy_file("tests/fixtures/states/fx_flags_AA.png", dir / name,
                      fs::copy_options::overwrite_existing);
        return engine::OpenPictureFile((dir / name).string(), name, nullptr);
    };
    const engine::PictureRef shown = copy("shown.png"), hidden = copy("hidden.png"),
                             disabled = copy("disabled.png"), far = copy("far.png"),
                             onUse = copy("on-use.png");
    ASSERT_TRUE(shown && hidden && disabled && far && onUse);
    Node scene("scene");
    Node* layer = scene.NewChild("layer");
    layer->SetActive(false);
    Quad(layer, {-40, 0}, {80, 60}, {1, 1, 1, 1})->Get<engine::Image>()->picture = shown;
    Node* off = Quad(layer, {0, 0}, {10, 10}, {1, 1, 1, 1});
    off->Get<engine::Image>()->picture = hidden;
    off->SetActive(false);
    Node* dim = Quad(layer, {0, 0}, {10, 10}, {1, 1, 1, 1});
    dim->Get<engine::Image>()->picture = disabled;
    dim->Get<engine::Image>()->enabled = false;
    Quad(layer, {5000, 0}, {10, 10}, {1, 1, 1, 1})->Get<engine::Image>()->picture = far;
    const std::vector<engine::PictureRef> wanted =
        engine::PicturesToShow(*layer, {-150, -150, 300, 300});
    ASSERT_EQ(wanted.size(), 1u);
    EXPECT_EQ(wanted[0], shown);

    engine::PictureCache& cache = engine::PictureCache::Shared();
    cache.SetDecodeAhead(true);
    cache.DecodeAhead(wanted);
    cache.WaitForDecodesAhead();
    cache.SetDecodeAhead(false);
    EXPECT_TRUE(cache.Holds(shown->file));
    const long long decoded = cache.Decodes();
    layer->SetActive(true);
    render::View v;
    v.pixelWidth = v.pixelHeight = kSize;
    v.clearColor = kBackground;
    const std::vector<std::uint8_t> ahead = ctx->Render(scene, v);
    EXPECT_EQ(cache.Decodes(), decoded) << "the first frame decoded nothing";
    layer->Child(0)->Get<engine::Image>()->picture = onUse; // the same file's copy
    const std::vector<std::uint8_t> decodedOnUse = ctx->Render(scene, v);
    EXPECT_EQ(cache.Decodes(), decoded + 1);
    EXPECT_TRUE(ahead == decodedOnUse);
}

// A plain opaque rectangle that covers the whole target and is drawn first is a clear;
// anything else is drawn as a quad. The pixels are the same either way.
TEST_F(RenderTest, ACoveringOpaqueFirstRectangleIsAClear) {
    struct Case {
        const char* what;
        float size, alpha;
        bool first;
        int clears;
    };
    for (Case c : {Case{"covers", 240, 1, true, 1}, Case{"smaller", 150, 1, true, 0},
                   Case{"see-through", 240, 0.5f, true, 0}, Case{"not first", 240, 1, false, 0}}) {
        Node scene("scene");
        if (!c.first) scene.NewChild("before")->Add<engine::Image>()->color = {1, 0, 0, 1};
        Node* sky = scene.NewChild("sky");
        sky->size = {c.size, c.size};
        sky->Add<engine::Image>()->color = {0.3f, 0.6f, 0.9f, c.alpha};
        render::View v;
        v.pixelWidth = v.pixelHeight = kSize;
        v.clearColor = kBackground;
        pixels = ctx->Render(scene, v);
        EXPECT_EQ(ctx->Renderer().Stats().clears, c.clears) << c.what;
        Color want = c.alpha < 1 ? Color{0.25f, 0.45f, 0.65f, 1} : Color{0.3f, 0.6f, 0.9f, 1};
        EXPECT_TRUE(Near(At(0, 0), want)) << c.what;
        if (c.size < kSize) EXPECT_TRUE(IsBackground(95, 95)) << c.what;
    }
}

// A w x h RGBA picture whose pixel (x, y) is `texel(x, y, p)`, written into p[0..3].
std::vector<std::uint8_t> TestPixels(int w, int h,
                                     const std::function<void(int, int, std::uint8_t*)>& texel) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            texel(x, y, &rgba[(static_cast<size_t>(y) * w + x) * 4]);
    return rgba;
}

// Writes the w x h RGBA pixels to `path` as a PNG and opens it as the picture `name`.
engine::PictureRef TestPictureFile(const std::filesystem::path& path, const std::string& name,
                                   int w, int h, const std::vector<std::uint8_t>& rgba) {
    EXPECT_TRUE(render::WritePng(path.string(), w, h, rgba));
    return engine::OpenPictureFile(path.string(), name, nullptr);
}

// A screen about to show has its textures made ahead, at the size it will draw them:
// the first frame that shows it decodes nothing and shows the pixels of a texture made
// in the frame. A picture drawn at another size than made ahead is made there, right.
TEST_F(RenderTest, TexturesMadeAheadDrawTheSamePixelsAsOnesMadeInTheFrame) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(GEOQUIZ_RENDER_OUT) / "made-ahead";
    fs::create_directories(dir);
    // See-through and shrunk by a fraction: premultiplying and the box filter both show.
    const int w = 60, h = 48;
    const auto rgba = TestPixels(w, h, [](int x, int y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x * 4);
        p[1] = static_cast<std::uint8_t>(y * 5);
        p[2] = static_cast<std::uint8_t>((x * y) % 256);
        p[3] = static_cast<std::uint8_t>(60 + (x + y) * 2);
    });
    auto file = [&](const std::string& name) {
        return TestPictureFile(dir / name, name, w, h, rgba);
    };
    engine::PictureCache& cache = engine::PictureCache::Shared();
    render::View v;
    v.pixelWidth = v.pixelHeight = kSize;
    v.clearColor = kBackground;
    struct Case {
        const char* what;
        Vec2 made, drawn;
        bool ahead; // the frame takes what was made ahead
    };
    for (Case c : {Case{"shrunk", {23, 19}, {23, 19}, true},
                   Case{"at its own size", {60, 48}, {60, 48}, true},
                   Case{"drawn larger than made", {23, 19}, {50, 40}, false},
                   Case{"drawn smaller than made", {50, 40}, {23, 19}, false}}) {
        Node scene("scene");
        Node* layer = scene.NewChild("layer");
        layer->SetActive(false);
        Node* shown = Quad(layer, {0, 0}, c.made, {1, 1, 1, 1});
        auto* img = shown->Get<engine::Image>();
        img->picture = file(std::string(c.what) + ".png");
        ASSERT_TRUE(img->picture);
        cache.SetDecodeAhead(true);
        ctx->Renderer().PrepareTexturesAhead(*layer, {-150, -150, 300, 300}, v);
        cache.WaitForDecodesAhead();
        cache.SetDecodeAhead(false);
        EXPECT_FALSE(cache.Holds(img->picture->file)) << c.what << ": decoded only to be made";
        const long long decoded = cache.Decodes();
        layer->SetActive(true);
        shown->size = c.drawn;
        const std::vector<std::uint8_t> ahead = ctx->Render(scene, v);
        EXPECT_EQ(cache.Decodes(), decoded + (c.ahead ? 0 : 1)) << c.what;
        EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1) << c.what;
        img->picture = file(std::string(c.what) + " on use.png");
        const std::vector<std::uint8_t> inFrame = ctx->Render(scene, v);
        EXPECT_EQ(cache.Decodes(), decoded + (c.ahead ? 1 : 2)) << c.what;
        EXPECT_TRUE(ahead == inFrame) << c.what;
        // Held at the size it is drawn: nothing is made for it again.
        const std::size_t bytes = cache.Bytes();
        cache.SetDecodeAhead(true);
        ctx->Renderer().PrepareTexturesAhead(*layer, {-150, -150, 300, 300}, v);
        cache.WaitForDecodesAhead();
        cache.SetDecodeAhead(false);
        EXPECT_EQ(cache.Decodes(), decoded + (c.ahead ? 1 : 2)) << c.what;
        EXPECT_EQ(cache.Bytes(), bytes) << c.what;
    }
}

// A text's symbols come from a sheet picture: a screen about to show has the sheet's
// texture made ahead at the size its symbols will be drawn, as its images are.
TEST_F(RenderTest, ASymbolSheetOfAScreenAboutToShowIsMadeAhead) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(GEOQUIZ_RENDER_OUT) / "symbols-ahead";
    fs::create_directories(dir);
    const int w = 128, h = 64; // two symbols side by side
    const auto rgba = TestPixels(w, h, [](int x, int y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x < 64 ? 220 : 30);
        p[1] = static_cast<std::uint8_t>(y * 4);
        p[2] = static_cast<std::uint8_t>(x < 64 ? 40 : 200);
        p[3] = static_cast<std::uint8_t>(
            (x % 64 - 32) * (x % 64 - 32) + (y - 32) * (y - 32) < 800 ? 255 : 0);
    });
    engine::PictureCache& cache = engine::PictureCache::Shared();
    cache.Clear();
    const render::View v = TargetView();
    Node scene("scene");
    Node* layer = scene.NewChild("layer");
    layer->SetActive(false);
    Node* label = layer->NewChild("label");
    label->size = {180, 60};
    auto* text = label->Add<engine::Text>();
    auto sheet = std::make_shared<engine::SymbolSheet>();
    sheet->picture = TestPictureFile(dir / "sheet.png", "sheet", w, h, rgba);
    ASSERT_TRUE(sheet->picture);
    sheet->columns = 2;
    sheet->rows = 1;
    text->symbols = sheet;
    text->fontSize = 30;
    text->text = "<sprite=1> 12 <sprite=0>";
    cache.SetDecodeAhead(true);
    ctx->Renderer().PrepareTexturesAhead(*layer, {-150, -150, 300, 300}, v);
    cache.WaitForDecodesAhead();
    cache.SetDecodeAhead(false);
    EXPECT_EQ(cache.MadeHeld(), 1);
    const long long decoded = cache.Decodes();
    layer->SetActive(true);
    const std::vector<std::uint8_t> ahead = ctx->Render(scene, v);
    EXPECT_EQ(ctx->Renderer().Stats().texturesMadeHere, 0);
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1);
    EXPECT_EQ(cache.Decodes(), decoded);
    sheet->picture = TestPictureFile(dir / "sheet in the frame.png", "sheet", w, h, rgba);
    EXPECT_TRUE(ctx->Render(scene, v) == ahead) << "the pixels of a texture made in the frame";
    EXPECT_EQ(ctx->Renderer().Stats().texturesMadeHere, 1);
}

// An option growing (and fading) in from 0.4 of its size is drawn with the texture made
// ahead for its full size: one texture, decoded once, whose pixels at full size are those of a
// texture made there in the frame. Grown, it takes its own steps again; told nothing, it makes one
// texture per step it passes.
TEST_F(RenderTest, APictureGrowingInKeepsTheTextureOfTheSizeItGrowsTo) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(GEOQUIZ_RENDER_OUT) / "grows-in";
    fs::create_directories(dir);
    // Fine stripes, see-through in part: a texture of the wrong size shows in the pixels.
    const int w = 120, h = 80;
    const auto rgba = TestPixels(w, h, [](int x, int y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>((x % 3) * 120);
        p[1] = static_cast<std::uint8_t>(y * 3);
        p[2] = static_cast<std::uint8_t>(((x + y) % 5) * 60);
        p[3] = static_cast<std::uint8_t>(120 + x);
    });
    auto file = [&](const std::string& name) {
        return TestPictureFile(dir / name, name, w, h, rgba);
    };
    engine::PictureCache& cache = engine::PictureCache::Shared();
    render::View v;
    v.pixelWidth = v.pixelHeight = kSize;
    v.clearColor = kBackground;
    const float growth[] = {0.4f, 0.47f, 0.56f, 0.66f, 0.78f, 0.9f, 0.97f, 1.0f};
    for (bool growsIn : {true, false}) {
        SCOPED_TRACE(growsIn ? "growing in" : "told nothing");
        Node scene("scene");
        Node* tile = scene.NewChild("tile");
        Node* shown = Quad(tile, {0, 0}, {96, 64}, {1, 1, 1, 1});
        auto* img = shown->Get<engine::Image>();
        img->picture = file(growsIn ? "grows in.png" : "plain.png");
        ASSERT_TRUE(img->picture);
        img->color.a = 0; // it fades in as it grows
        cache.SetDecodeAhead(true);
        ctx->Renderer().PrepareTexturesAhead(*tile, {-150, -150, 300, 300}, v, growsIn);
        cache.WaitForDecodesAhead();
        cache.SetDecodeAhead(false);
        const long long decoded = cache.Decodes();
        int uploads = 0;
        std::vector<std::uint8_t> grown;
        for (float scale : growth) {
            tile->localScale = {scale, scale};
            img->color.a = (scale - growth[0]) / (1 - growth[0]);
            grown = ctx->Render(scene, v);
            uploads += ctx->Renderer().Stats().texturesUploaded;
        }
        if (growsIn) {
            EXPECT_EQ(uploads, 1);
            EXPECT_EQ(cache.Decodes(), decoded);
        } else {
            EXPECT_GT(uploads, 1);
        }
        img->picture = file("made in the frame.png");
        EXPECT_TRUE(ctx->Render(scene, v) == grown) << "the same pixels at full size";

        if (!growsIn) continue;
        // Grown, a picture shown smaller later gets a texture of that size.
        img->picture = file("shown smaller later.png");
        cache.SetDecodeAhead(true);
        ctx->Renderer().PrepareTexturesAhead(*tile, {-150, -150, 300, 300}, v, true);
        cache.WaitForDecodesAhead();
        cache.SetDecodeAhead(false);
        ctx->Render(scene, v);
        EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1);
        tile->localScale = {0.5f, 0.5f};
        const std::vector<std::uint8_t> smaller = ctx->Render(scene, v);
        EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1);
        img->picture = file("made smaller in the frame.png");
        EXPECT_TRUE(ctx->Render(scene, v) == smaller);
    }

    // One picture on three tiles that grow in one after another (an option's symbol on
    // every option): one texture while any of them is still growing.
    Node scene("scene");
    const engine::PictureRef shared = file("shared.png");
    std::vector<Node*> tiles;
    for (int i = 0; i < 3; ++i) {
        tiles.push_back(scene.NewChild("tile"));
        tiles.back()->localPosition = {-60.0f + 60 * static_cast<float>(i), 0, 0};
        Quad(tiles.back(), {0, 0}, {48, 32}, {1, 1, 1, 1})->Get<engine::Image>()->picture = shared;
    }
    cache.SetDecodeAhead(true);
    for (Node* tile : tiles)
        ctx->Renderer().PrepareTexturesAhead(*tile, {-150, -150, 300, 300}, v, true);
    cache.WaitForDecodesAhead();
    cache.SetDecodeAhead(false);
    for (Node* tile : tiles)
        tile->SetActive(false);
    int uploads = 0;
    for (int frame = 0; frame < 12; ++frame) {
        for (int i = 0; i < 3; ++i) { // each starts two frames after the one before
            const int since = frame - 2 * i;
            tiles[static_cast<size_t>(i)]->SetActive(since >= 0);
            const float scale = since >= 0 ? growth[std::min(since, 7)] : growth[0];
            tiles[static_cast<size_t>(i)]->localScale = {scale, scale};
        }
        ctx->Render(scene, v);
        uploads += ctx->Renderer().Stats().texturesUploaded;
    }
    EXPECT_EQ(uploads, 1);
}

// A picture about to be pressed, pulse and shrink away keeps the texture it has: no
// texture for each size it passes, and at rest again it shows what it showed before.
// Told nothing, it takes the steps of those sizes.
TEST_F(RenderTest, APictureMovingALittleKeepsItsTexture) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(GEOQUIZ_RENDER_OUT) / "moves";
    fs::create_directories(dir);
    const int w = 120, h = 80;
    const auto rgba = TestPixels(w, h, [](int x, int y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>((x % 4) * 80);
        p[1] = static_cast<std::uint8_t>(y * 3);
        p[2] = 40;
        p[3] = 255;
    });
    render::View v;
    v.pixelWidth = v.pixelHeight = kSize;
    v.clearColor = kBackground;
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept" : "told nothing");
        Node scene("scene");
        Node* tile = scene.NewChild("tile");
        Node* shown = Quad(tile, {0, 0}, {96, 64}, {1, 1, 1, 1});
        shown->Get<engine::Image>()->picture =
            TestPictureFile(dir / (kept ? "kept.png" : "plain.png"), "moving", w, h, rgba);
        ASSERT_TRUE(shown->Get<engine::Image>()->picture);
        const std::vector<std::uint8_t> before = ctx->Render(scene, v);
        if (kept) ctx->Renderer().KeepTexturesThroughMove(*tile, v);
        int made = 0;
        for (float scale : {0.9f, 0.8f, 1.1f, 1.2f, 0.9f, 1.0f, 0.85f, 0.75f}) {
            tile->localScale = {scale, scale};
            ctx->Render(scene, v);
            made += ctx->Renderer().Stats().texturesMadeHere;
        }
        if (kept)
            EXPECT_EQ(made, 0);
        else
            EXPECT_GT(made, 0);
        tile->localScale = {1, 1};
        EXPECT_TRUE(ctx->Render(scene, v) == before) << "at rest, its own texture";
        // Far smaller than held: a texture of its own.
        tile->localScale = {0.3f, 0.3f};
        ctx->Render(scene, v);
        EXPECT_EQ(ctx->Renderer().Stats().texturesMadeHere, 1);
    }
}

// An answer's press, pulse and exit can take longer than two seconds of frames (at 60 a
// second in the window): the texture is kept while the picture goes on moving, however
// long. Asked for ahead again (it is an option of the next question), it takes the step
// asked for, made on the worker, not the one it was kept at.
TEST_F(RenderTest, APictureKeptThroughALongMoveKeepsItsTextureUntilAskedForAgain) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(GEOQUIZ_RENDER_OUT) / "long-moves";
    fs::create_directories(dir);
    const int w = 120, h = 80;
    const auto rgba = TestPixels(w, h, [](int x, int y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>((x % 4) * 80);
        p[1] = static_cast<std::uint8_t>(y * 3);
        p[2] = 40;
        p[3] = 255;
    });
    engine::PictureCache& cache = engine::PictureCache::Shared();
    cache.Clear();
    render::View v;
    v.pixelWidth = v.pixelHeight = kSize;
    v.clearColor = kBackground;
    Node scene("scene");
    Node* tile = scene.NewChild("tile");
    Node* shown = Quad(tile, {0, 0}, {96, 64}, {1, 1, 1, 1});
    shown->Get<engine::Image>()->picture = TestPictureFile(dir / "long.png", "long", w, h, rgba);
    ctx->Render(scene, v);
    ctx->Renderer().KeepTexturesThroughMove(*tile, v);
    int made = 0;
    for (int frame = 0; frame < 300; ++frame) { // five seconds of frames, a step below
        tile->localScale = {0.8f, 0.8f};
        ctx->Render(scene, v);
        made += ctx->Renderer().Stats().texturesMadeHere;
    }
    EXPECT_EQ(made, 0);
    // The next question shows it at that smaller size.
    Node stand("stand");
    stand.localScale = {0.8f, 0.8f};
    Node* next = Quad(&stand, {0, 0}, {96, 64}, {1, 1, 1, 1});
    next->Get<engine::Image>()->picture = shown->Get<engine::Image>()->picture;
    cache.SetDecodeAhead(true);
    ctx->Renderer().PrepareTexturesAhead(stand, {-150, -150, 300, 300}, v);
    cache.WaitForDecodesAhead();
    ctx->Render(scene, v);
    EXPECT_EQ(ctx->Renderer().Stats().texturesMadeHere, 0);
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1) << "its own step, from the worker";
    cache.WaitForDecodesAhead();
    cache.SetDecodeAhead(false);
}

// Made ahead for a picture that is then not drawn (the next question never came: the
// player left the quiz), its pixels are uploaded in the frames after they are made and
// the texture goes once half a minute of frames has gone by: nothing is left in the
// cache or the driver. Made in a frame before the worker was done, what the worker makes
// is not held.
TEST_F(RenderTest, TexturesMadeAheadAndNotTakenLeaveThePictureCache) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(GEOQUIZ_RENDER_OUT) / "made-not-taken";
    fs::create_directories(dir);
    const int w = 40, h = 30;
    const auto rgba = TestPixels(w, h, [](int x, int y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x * 6);
        p[1] = static_cast<std::uint8_t>(y * 8);
        p[2] = 90;
        p[3] = 255;
    });
    auto file = [&](const std::string& name) {
        return TestPictureFile(dir / name, name, w, h, rgba);
    };
    engine::PictureCache& cache = engine::PictureCache::Shared();
    cache.Clear();
    render::View v;
    v.pixelWidth = v.pixelHeight = kSize;
    v.clearColor = kBackground;
    Node scene("scene");
    Node* shown = Quad(&scene, {0, 0}, {20, 15}, {1, 1, 1, 1});
    // Not in the scene: a stand-in for a node the next screen will show.
    Node stand("stand");
    Node* next = Quad(&stand, {0, 0}, {20, 15}, {1, 1, 1, 1});
    next->Get<engine::Image>()->picture = file("never shown.png");
    shown->Get<engine::Image>()->picture = file("shown.png");
    ctx->Render(scene, v);
    const int shownAlone = ctx->Renderer().LiveTextures();
    cache.SetDecodeAhead(true);
    ctx->Renderer().PrepareTexturesAhead(stand, {-150, -150, 300, 300}, v, true);
    cache.WaitForDecodesAhead();
    EXPECT_EQ(cache.MadeHeld(), 1);
    ctx->Render(scene, v);
    EXPECT_EQ(cache.MadeHeld(), 0) << "uploaded after the frame";
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1);
    EXPECT_EQ(ctx->Renderer().LiveTextures(), shownAlone + 1);
    int frames = 1;
    while (ctx->Renderer().LiveTextures() > shownAlone && frames < 2000) {
        ctx->Render(scene, v);
        ++frames;
    }
    EXPECT_EQ(ctx->Renderer().LiveTextures(), shownAlone);
    // A player may think a while over the question before the one it was made for.
    EXPECT_GT(frames, 600) << "kept for the next screen a while";
    EXPECT_LE(frames, 1805);

    // Drawn before the worker is done: made in the frame, and what the worker makes of it
    // is not held.
    cache.Clear();
    Node* late = Quad(&scene, {30, 30}, {20, 15}, {1, 1, 1, 1});
    late->SetActive(false);
    late->Get<engine::Image>()->picture = file("drawn early.png");
    ctx->Renderer().PrepareTexturesAhead(*late, {-150, -150, 300, 300}, v, false);
    late->SetActive(true);
    ctx->Render(scene, v);
    cache.WaitForDecodesAhead();
    cache.SetDecodeAhead(false);
    EXPECT_EQ(cache.MadeHeld(), 0);
}

// The drifting background's outlines come into view from beyond its edge at a steady
// pace: each is made ahead on the worker while it comes towards the view, so the frame
// it comes into view in makes no texture, and it shows the pixels of one made there.
// One drifting away, or one that comes close and stops, is not kept: nothing of it is
// left in the cache or the driver.
TEST_F(RenderTest, ADriftingOutlineIsMadeAheadOfTheFrameItComesIntoViewIn) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(GEOQUIZ_RENDER_OUT) / "drift-ahead";
    fs::create_directories(dir);
    const int w = 64, h = 64;
    const auto rgba = TestPixels(w, h, [](int x, int y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x * 4);
        p[1] = static_cast<std::uint8_t>(y * 4);
        p[2] = 200;
        p[3] = static_cast<std::uint8_t>((x - 32) * (x - 32) + (y - 32) * (y - 32) < 700 ? 255 : 0);
    });
    engine::PictureCache& cache = engine::PictureCache::Shared();
    cache.Clear();
    const render::View v = TargetView();
    Node scene("scene");
    Node* bg = Quad(&scene, {0, 0}, {200, 200}, {0.1f, 0.2f, 0.3f, 1});
    Node* outline = Quad(bg, {-30, 190}, {40, 40}, {1, 1, 1, 0.5f});
    outline->localRotation = 12;
    auto* image = outline->Get<engine::Image>();
    image->picture = TestPictureFile(dir / "outline.png", "outline", w, h, rgba);
    ASSERT_TRUE(image->picture);
    Quad(&scene, {40, 0}, {60, 60}, {0.8f, 0.3f, 0.2f, 0.6f}); // above: the kept picture's
    const std::vector<const Node*> ambient{bg};
    const engine::DrawHint hint{true, &ambient};
    // How far its rotated box reaches from its centre, up and down.
    const float reach = 20 * (std::cos(12 * 3.14159265f / 180) + std::sin(12 * 3.14159265f / 180));
    cache.SetDecodeAhead(true);
    auto frame = [&] {
        auto px = ctx->Render(scene, v, hint);
        cache.WaitForDecodesAhead(); // the worker is quick beside a frame's pace here
        return px;
    };
    int madeHere = 0, uploads = 0, firstInView = -1;
    for (int k = 0; k < 40; ++k) {
        outline->localPosition.y -= 4;
        const bool inView = outline->localPosition.y - reach < 100;
        frame();
        const render::RenderStats& stats = ctx->Renderer().Stats();
        madeHere += stats.texturesMadeHere;
        uploads += stats.texturesUploaded;
        if (inView && firstInView < 0) {
            firstInView = k;
            EXPECT_EQ(stats.texturesUploaded, 0) << "the frame it comes into view in";
        }
    }
    EXPECT_GE(firstInView, 5);
    EXPECT_EQ(madeHere, 0);
    EXPECT_EQ(uploads, 1) << "one texture, made once";
    EXPECT_EQ(cache.MadeHeld(), 0);
    const std::vector<std::uint8_t> ahead = ctx->Render(scene, v);
    image->picture = TestPictureFile(dir / "outline in the frame.png", "outline", w, h, rgba);
    cache.SetDecodeAhead(false);
    EXPECT_TRUE(ctx->Render(scene, v) == ahead) << "the pixels of a texture made in the frame";
    EXPECT_EQ(ctx->Renderer().Stats().texturesMadeHere, 1);

    // Drifting away below the view, coming close and stopping there, or drifting out of
    // view below the kept picture: 20 frames of drift, then it stands. The scene's only
    // picture is the outline's.
    struct Case {
        const char* what;
        float from;  // its place before the drift: 26 units off the view once it stops, ...
        int uploads; // textures made for it in all (ahead or in the frame)
    };
    for (Case c : {Case{"drifts away", -130, 0}, Case{"comes close and stops", 230, 1},
                   Case{"drifts out of view", -50, 1}}) {
        SCOPED_TRACE(c.what);
        cache.Clear();
        image->picture =
            TestPictureFile(dir / (std::string(c.what) + ".png"), "outline", w, h, rgba);
        outline->localPosition.y = c.from;
        cache.SetDecodeAhead(true);
        uploads = 0;
        int frames = 0;
        for (; frames < 300; ++frames) {
            if (frames < 20) outline->localPosition.y -= 4;
            frame();
            uploads += ctx->Renderer().Stats().texturesUploaded;
            if (frames >= 20 && ctx->Renderer().LiveTextures() == 0) break;
        }
        cache.SetDecodeAhead(false);
        EXPECT_TRUE(ctx->Renderer().Stats().fromKeptLayer);
        EXPECT_EQ(uploads, c.uploads);
        EXPECT_EQ(ctx->Renderer().LiveTextures(), 0);
        EXPECT_LE(frames, 20 + 125) << "let go two seconds of frames after it was last wanted";
        EXPECT_EQ(cache.MadeHeld(), 0);
        EXPECT_EQ(cache.Bytes(), 0u);
    }
}

TEST_F(RenderTest, TexturesPreparedOffTheGlThreadDrawTheSamePixelsAtTheirOwnStepOnly) {
    // Drawn at half its size: the texture is a 32 x 32 shrink of the 64 x 64 picture.
    Node* shown = root.NewChild("shown");
    shown->size = {32, 32};
    auto* img = shown->Add<engine::Image>();
    img->picture = Solid(64, 64, {kRed, kGreen, kWhite, kRed}, 2);
    Node* far = root.NewChild("far"); // off the view
    far->localPosition = {500, 0, 0};
    far->size = {32, 32};
    far->Add<engine::Image>()->picture = Solid(8, 8, {kWhite}, 1);
    Node* hidden = root.NewChild("hidden");
    hidden->size = {32, 32};
    hidden->Add<engine::Image>()->picture = Solid(8, 8, {kWhite}, 1);
    hidden->SetActive(false);
    Draw();
    const std::vector<std::uint8_t> made = pixels;

    render::View v;
    v.pixelWidth = v.pixelHeight = kSize;
    v.pixelsPerUnit = 1;
    EXPECT_TRUE(render::PrepareTextures(root, v, 32 * 32 * 4 - 1).empty()); // over the budget
    // A new picture of the same pixels, so the renderer holds no texture of it yet.
    auto fresh = [&] {
        img->picture = Solid(64, 64, {kRed, kGreen, kWhite, kRed}, 2);
        std::vector<render::PreparedTexture> p = render::PrepareTextures(root, v, 1 << 20);
        EXPECT_EQ(p.size(), 1u); // the shown image only
        return p;
    };
    std::vector<render::PreparedTexture> same = fresh();
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same[0].picture, img->picture);
    EXPECT_EQ(same[0].width, 32);
    EXPECT_EQ(same[0].height, 32);
    ctx->Renderer().AdoptPreparedTextures(std::move(same));
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().texturesUploaded, 1);
    EXPECT_EQ(pixels, made);

    // Poisoned, they show wherever they are taken: at the step made for, not at another.
    auto poisoned = [&] {
        std::vector<render::PreparedTexture> p = fresh();
        for (auto& t : p)
            for (size_t i = 0; i < t.pixels.size(); i += 4) {
                t.pixels[i] = t.pixels[i + 1] = 0;
                t.pixels[i + 2] = t.pixels[i + 3] = 255;
            }
        return p;
    };
    ctx->Renderer().AdoptPreparedTextures(poisoned());
    Draw();
    EXPECT_TRUE(Near(At(0, 0), {0, 0, 1, 1}));
    ctx->Renderer().AdoptPreparedTextures(poisoned());
    shown->size = {64, 64}; // drawn at its own size: another step
    Draw();
    EXPECT_TRUE(Near(At(-16, 16), kRed));
    EXPECT_TRUE(Near(At(16, 16), kGreen));
}

// A map that stands still for a frame is drawn into a picture of it and laid from it:
// the live map's pixels but for smoothed edges, made once and laid as long as nothing
// in it changes.
TEST_F(RenderTest, AKeptMapIsTheLiveOneUntilItStandsStillThenLaidAsOnePicture) {
    MapScene m = Map();
    Draw();
    const render::RenderStats& st = ctx->Renderer().Stats();
    EXPECT_EQ(st.keptDrawingsLaid, 0) << "the first frame draws the live map";
    const std::vector<std::uint8_t> live = pixels;
    Draw();
    EXPECT_EQ(st.keptDrawingsMade, 1);
    EXPECT_EQ(st.keptDrawingsLaid, 1);
    EXPECT_EQ(st.keptDrawings, 1);
    EXPECT_EQ(OffEdgeDifferences(live, pixels), 0);
    EXPECT_TRUE(Near(At(-70, 40), {0.5f, 0.7f, 0.9f, 1})) << "the sea, inside the mask";
    EXPECT_TRUE(IsBackground(-90, 40)) << "the mask still clips it";
    EXPECT_TRUE(Near(At(-20, 10), {0.5f, 0.7f, 0.9f, 1})) << "the region's hole";
    EXPECT_TRUE(Near(At(-55, 10), {0.9f, 0.8f, 0.5f, 1}));
    // The picture covers the mask's box, not the whole target.
    EXPECT_LE(st.keptDrawingBytes, static_cast<std::size_t>(154 * 144 * 4));
    const std::vector<std::uint8_t> kept = pixels;
    const int drawCalls = st.drawCalls;
    Draw();
    EXPECT_EQ(st.keptDrawingsMade, 0);
    EXPECT_EQ(st.keptDrawingsLaid, 1);
    EXPECT_EQ(pixels, kept);
    EXPECT_LE(st.drawCalls, drawCalls);
    EXPECT_LE(st.drawCalls, 3) << "the mask, the picture, the mask again";
}

// Whatever changes in the map or the way it is seen is drawn live at once, and the map
// is drawn into its picture again once it stands still. Moved as a whole by whole
// pixels, it is laid where it now is from the same picture.
TEST_F(RenderTest, AKeptMapIsDrawnAgainWhenItsColoursZoomOrTargetChange) {
    struct Case {
        const char* what;
        std::function<void(MapScene&, render::View&)> change;
        bool laidAtOnce; // the next frame lays the picture it has
    };
    const Color recoloured{0.2f, 0.9f, 0.3f, 1};
    const std::vector<Case> cases = {
        {"a region's colour",
         [&](MapScene& m, render::View&) { m.region->Get<engine::Image>()->color = recoloured; },
         false},
        {"a region hidden", [](MapScene& m, render::View&) { m.region->SetActive(false); }, false},
        {"the border's width",
         [](MapScene& m, render::View&) {
             m.border->Get<engine::Outline>()->distance = {3, -3};
         },
         false},
        {"a zoom",
         [](MapScene& m, render::View&) {
             m.map->localScale = {1.5f, 1.5f};
         },
         false},
        {"a pan inside its mask", [](MapScene& m, render::View&) { m.map->localPosition.x += 3; },
         false},
        {"a resized target", [](MapScene&, render::View& v) { v.pixelsPerUnit = 0.75f; }, false},
        {"the mask and map moved 4 pixels",
         [](MapScene& m, render::View&) { m.mask->localPosition.x += 4; }, true},
    };
    for (const Case& c : cases) {
        Node scene("scene");
        MapScene m = Map(&scene);
        render::View v = TargetView();
        ctx->Render(scene, v);
        ctx->Render(scene, v);
        ASSERT_EQ(ctx->Renderer().Stats().keptDrawingsLaid, 1) << c.what;
        c.change(m, v);
        pixels = ctx->Render(scene, v);
        const render::RenderStats& st = ctx->Renderer().Stats();
        EXPECT_EQ(st.keptDrawingsMade, 0) << c.what;
        EXPECT_EQ(st.keptDrawingsLaid, c.laidAtOnce ? 1 : 0) << c.what;
        const std::vector<std::uint8_t> first = pixels;
        // The same frame from a renderer that never kept the map.
        sdlplat::OffscreenContext fresh;
        std::string error;
        ASSERT_TRUE(fresh.Open(kSize, kSize, GEOQUIZ_FONT_DIR, &error)) << error;
        const std::vector<std::uint8_t> live = fresh.Render(scene, v);
        if (!c.laidAtOnce) EXPECT_EQ(first, live) << c.what << ": drawn live";
        EXPECT_EQ(OffEdgeDifferences(live, first), 0) << c.what;
        pixels = ctx->Render(scene, v);
        EXPECT_EQ(st.keptDrawingsMade, c.laidAtOnce ? 0 : 1) << c.what;
        EXPECT_EQ(st.keptDrawingsLaid, 1) << c.what;
        EXPECT_EQ(OffEdgeDifferences(live, pixels), 0) << c.what;
        if (c.laidAtOnce) EXPECT_EQ(pixels, first) << c.what;
    }
    // Moved by part of a pixel, it is laid filtered, then drawn again where it stopped.
    MapScene m = Map();
    Draw();
    Draw();
    m.mask->localPosition.x += 0.5f;
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().keptDrawingsLaid, 1);
    EXPECT_EQ(ctx->Renderer().Stats().keptDrawingsMade, 0);
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().keptDrawingsMade, 1);
}

// A lost context takes the map's picture with it and it is made again; a map that has
// left the screen gives its picture back after as many frames as a picture's texture.
TEST_F(RenderTest, AKeptMapComesBackAfterALostContextAndGoesWhenItLeavesTheScreen) {
    std::string error;
    ctx->Renderer().ReleaseGpuObjects(); // no kept maps of other tests
    ASSERT_TRUE(ctx->Renderer().Init(GEOQUIZ_FONT_DIR, &error)) << error;
    MapScene m = Map();
    Draw();
    Draw();
    const std::vector<std::uint8_t> kept = pixels;
    ASSERT_EQ(ctx->Renderer().Stats().keptDrawings, 1);
    ctx->Renderer().ReleaseGpuObjects();
    ASSERT_TRUE(ctx->Renderer().Init(GEOQUIZ_FONT_DIR, &error)) << error;
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().keptDrawings, 0);
    EXPECT_EQ(ctx->Renderer().Stats().keptDrawingsLaid, 0);
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().keptDrawingsMade, 1);
    EXPECT_EQ(pixels, kept);

    m.mask->SetActive(false);
    for (int frame = 0; frame < 120; ++frame)
        Draw();
    EXPECT_EQ(ctx->Renderer().Stats().keptDrawings, 1) << "kept a while, as textures are";
    Draw();
    EXPECT_EQ(ctx->Renderer().Stats().keptDrawings, 0);
    EXPECT_EQ(ctx->Renderer().Stats().keptDrawingBytes, 0u);
}

// Over the kept picture of what lies above a drift, a kept map shows as it does in the
// frames drawn node by node: its picture is laid pixel for pixel into the double-size strips.
TEST_F(RenderTest, AKeptMapInsideTheKeptPictureShowsAsItDoesLive) {
    Node* bg = Quad(&root, {0, 0}, {200, 200}, {0.1f, 0.6f, 0.2f, 1});
    Node* drift = Quad(bg, {-80, -80}, {30, 30}, kWhite);
    MapScene m = Map();
    (void)m;
    const render::View v = TargetView();
    ctx->Render(root, v);
    const std::vector<std::uint8_t> laid = ctx->Render(root, v);
    ASSERT_EQ(ctx->Renderer().Stats().keptDrawingsLaid, 1);
    const std::vector<const Node*> ambient{bg};
    const std::vector<std::uint8_t> kept = UntilKept(root, v, {true, &ambient});
    ASSERT_TRUE(ctx->Renderer().Stats().fromKeptLayer);
    ASSERT_EQ(kept.size(), laid.size());
    int worst = 0;
    for (size_t i = 0; i < kept.size(); ++i)
        worst = std::max(worst, std::abs(int(kept[i]) - int(laid[i])));
    EXPECT_LE(worst, 2);
    (void)drift;
}

// What a mask clips away wholly, or what lies off the target, is not drawn at all.
TEST_F(RenderTest, ShapesClippedAwayByTheirMaskAreNotDrawn) {
    Node* window = Quad(&root, {0, 60}, {200, 60}, kWhite);
    window->Add<engine::Mask>()->showMaskGraphic = false;
    Node* list = window->NewChild("list");
    list->localPosition = {0, -60, 0};
    for (int k = 0; k < 10; ++k) // rows 40 apart: only the first two lie in the window
        Quad(list, {0, 60.0f - 40.0f * static_cast<float>(k)}, {180, 30}, kRed)
            ->Get<engine::Image>()
            ->picture = FramePicture({{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}, 20);
    Draw();
    const int calls = ctx->Renderer().Stats().drawCalls;
    EXPECT_LE(calls, 2 + 2 * 3) << "the mask and the rows that reach into its window";
    EXPECT_TRUE(Near(At(-80, 60), kRed));
    EXPECT_TRUE(IsBackground(-80, 0)) << "the third row, clipped";
    window->localPosition.y = 400; // the whole list off the target
    Draw();
    EXPECT_LE(ctx->Renderer().Stats().drawCalls, 0);
}

// A fill of one convex ring (a rounded panel, a circle) is drawn in one pass straight in
// its colour, and masks in one pass; anything else takes the even-odd passes. The pixels
// are the same either way: a translucent fill paints each pixel once, a star that winds
// twice keeps its even-odd hole.
TEST_F(RenderTest, ConvexFillsAndMasksTakeOnePass) {
    struct Case {
        const char* what;
        std::vector<std::vector<Vec2>> rings;
        bool onePass;
        Vec2 inside, outside; // in the shape's units, which are the world's here
    };
    std::vector<Vec2> octagon;
    for (int k = 0; k < 8; ++k) {
        const float a = 3.14159265f * (2 * static_cast<float>(k) + 1) / 8;
        octagon.push_back({60 * std::cos(a), 60 * std::sin(a)});
    }
    std::vector<Vec2> star; // a pentagram in one ring: its middle winds twice
    for (int k = 0; k < 5; ++k) {
        const float a = 3.14159265f * (0.5f + 0.8f * static_cast<float>(k));
        star.push_back({60 * std::cos(a), 60 * std::sin(a)});
    }
    const std::vector<Case> cases = {
        {"an octagon", {octagon}, true, {0, 0}, {58, 58}},
        {"a closed square with a point on an edge",
         {{{-50, -50}, {0, -50}, {50, -50}, {50, 50}, {-50, 50}, {-50, -50}}},
         true,
         {40, 40},
         {0, 70}},
        {"an L",
         {{{-50, -50}, {50, -50}, {50, 0}, {0, 0}, {0, 50}, {-50, 50}}},
         false,
         {-25, 25},
         {25, 25}},
        {"a square with a hole",
         {{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}},
          {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}},
         false,
         {-35, 0},
         {0, 0}},
        {"a pentagram", {star}, false, {0, 45}, {0, 0}},
    };
    const Color glass{0.9f, 0.2f, 0.1f, 0.5f};
    const Color over{0.2f * 0.5f + 0.9f * 0.5f, 0.3f * 0.5f + 0.2f * 0.5f,
                     0.4f * 0.5f + 0.1f * 0.5f, 1};
    for (const Case& c : cases) {
        auto shape = std::make_shared<engine::VectorShape>();
        shape->rings = c.rings;
        shape->ComputeBounds();
        auto pic = std::make_shared<engine::Picture>();
        pic->shape = shape;
        Node scene("scene");
        Node* n = scene.NewChild("shape");
        n->size = {shape->bounds.w, shape->bounds.h};
        n->localPosition = {shape->bounds.x + shape->bounds.w / 2,
                            shape->bounds.y + shape->bounds.h / 2, 0};
        auto* image = n->Add<engine::Image>();
        image->picture = pic;
        image->color = glass;
        const render::View v = TargetView();
        pixels = ctx->Render(scene, v);
        EXPECT_EQ(ctx->Renderer().Stats().drawCalls, c.onePass ? 1 : 2) << c.what;
        EXPECT_TRUE(Near(At(c.inside.x, c.inside.y), over, 2)) << c.what << ": painted once";
        EXPECT_TRUE(IsBackground(c.outside.x, c.outside.y)) << c.what;
        // As a mask over a green square.
        n->Add<engine::Mask>()->showMaskGraphic = false;
        Node* fillIn = Quad(n, {0, 0}, {200, 200}, kGreen);
        fillIn->localPosition = {-n->localPosition.x, -n->localPosition.y, 0};
        pixels = ctx->Render(scene, v);
        EXPECT_TRUE(Near(At(c.inside.x, c.inside.y), kGreen)) << c.what << " as a mask";
        EXPECT_TRUE(IsBackground(c.outside.x, c.outside.y)) << c.what << " as a mask";
    }
}
