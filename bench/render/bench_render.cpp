// How long the renderer takes: laying out a tagged, auto-sized label (done whenever a
// text changes), drawing a frame of a map with many filled regions and borders plus a
// screenful of labels, and the first frame that shows a flag (decoded and uploaded at
// the size it is drawn), in an offscreen context (SDL's offscreen driver).
#include "engine/Components.h"
#include "platform/sdl/SdlPlatform.h"
#include "render/Font.h"
#include "render/RichText.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_LayoutAutoSize(benchmark::State& state) {
    render::FontLibrary fonts;
    std::string error;
    if (!fonts.LoadDefaults(GEOQUIZ_FONT_DIR, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto parsed = render::ParseRichText(
        "Bosnia and Herzegovina<font=\"Barlow Bold TMP\"><color=\"black\"><line-height=100%>\n"
        "<voffset=0.1em><size=75%><alpha=#66>(Southern Europe)");
    render::TextLayoutInput in;
    in.text = &parsed;
    in.font = "Barlow Bold TMP";
    in.autoSize = true;
    in.fontSizeMin = 20;
    in.fontSizeMax = 97.5f;
    in.rectSize = {270, 150};
    for (auto _ : state)
        benchmark::DoNotOptimize(render::LayoutText(in, fonts));
}
BENCHMARK(BM_LayoutAutoSize);

engine::PictureRef Blob(int seed, engine::VectorShape::Kind kind) {
    auto s = std::make_shared<engine::VectorShape>();
    s->kind = kind;
    std::vector<engine::Vec2> ring;
    for (int i = 0; i < 400; ++i) { // a wobbly outline of 400 points, like a region
        float a = static_cast<float>(i) / 400 * 6.2831853f;
        float r = 50 + 8 * std::sin(a * static_cast<float>(7 + seed % 5)) + 4 * std::cos(a * 23);
        ring.push_back({r * std::cos(a), r * std::sin(a)});
    }
    s->rings.push_back(ring);
    s->ComputeBounds();
    auto p = std::make_shared<engine::Picture>();
    p->shape = s;
    return p;
}

void BM_DrawMapFrame(benchmark::State& state) {
    sdlplat::OffscreenContext ctx;
    std::string error;
    if (!ctx.Open(540, 960, GEOQUIZ_FONT_DIR, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Node root("canvas");
    engine::Node* map = root.NewChild("map");
    map->Add<engine::Image>()->color = {0.6f, 0.8f, 1, 1};
    map->size = {1000, 1000};
    map->Add<engine::Mask>();
    const int regions = static_cast<int>(state.range(0));
    for (int i = 0; i < regions; ++i) {
        float x = static_cast<float>(i % 8) * 120 - 420, y = static_cast<float>(i / 8) * 120 - 420;
        engine::Node* r = map->NewChild("region");
        r->localPosition = {x, y, 0};
        r->size = {116, 116};
        r->Add<engine::Image>()->picture = Blob(i, engine::VectorShape::Kind::Fill);
        engine::Node* b = map->NewChild("border");
        b->localPosition = {x, y, 0};
        b->size = {116, 116};
        b->Add<engine::Image>()->picture = Blob(i, engine::VectorShape::Kind::Stroke);
        b->Get<engine::Image>()->color = {0, 0, 0, 1};
        b->Add<engine::Outline>()->distance = {1, -1};
    }
    for (int i = 0; i < 20; ++i) {
        engine::Node* t = root.NewChild("label");
        t->localPosition = {0, static_cast<float>(i) * 40 - 400, 0};
        t->size = {800, 40};
        t->Add<engine::Text>()->text = "<sprite=0>  Label number " + std::to_string(i);
    }
    ctx.Render(root); // first frame builds the caches
    for (auto _ : state)
        benchmark::DoNotOptimize(ctx.Render(root));
}
BENCHMARK(BM_DrawMapFrame)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

// The first frame of a flag of the default edition (840 x 560) drawn range(0) pixels
// wide: decoded (range(1) = 1) or already in the picture cache (0), premultiplied,
// averaged down to its drawn size and uploaded; the frame's read-back is included.
void BM_FirstDrawOfAFlag(benchmark::State& state) {
    sdlplat::OffscreenContext ctx;
    std::string error;
    if (!ctx.Open(540, 960, GEOQUIZ_FONT_DIR, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string file = GEOQUIZ_ROOT "/editions/europe/eu_flags_AL.png";
    engine::Node root("canvas");
    engine::Node* flag = root.NewChild("flag");
    const float width = static_cast<float>(state.range(0));
    flag->size = {width, width * 2 / 3};
    auto* image = flag->Add<engine::Image>();
    for (auto _ : state) {
        if (state.range(1)) engine::PictureCache::Shared().Clear();
        image->picture = engine::OpenPictureFile(file, "eu_flags_AL", &error);
        if (!image->picture) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (!state.range(1)) {
            // Decoded ahead: the upload lets the cache's pixels go, so they come back
            // here, outside the time.
            state.PauseTiming();
            engine::PictureCache::Shared().Get(*image->picture);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(ctx.Render(root));
    }
}
BENCHMARK(BM_FirstDrawOfAFlag)
    ->Args({210, 1})
    ->Args({840, 1})
    ->Args({210, 0})
    ->Args({840, 0})
    ->Unit(benchmark::kMillisecond);

// The same frame once the flag's texture is there: the read-back and one quad.
void BM_DrawOfAShownFlag(benchmark::State& state) {
    sdlplat::OffscreenContext ctx;
    std::string error;
    if (!ctx.Open(540, 960, GEOQUIZ_FONT_DIR, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Node root("canvas");
    engine::Node* flag = root.NewChild("flag");
    flag->size = {210, 140};
    flag->Add<engine::Image>()->picture = engine::OpenPictureFile(
        GEOQUIZ_ROOT "/editions/europe/eu_flags_AL.png", "eu_flags_AL", &error);
    ctx.Render(root);
    for (auto _ : state)
        benchmark::DoNotOptimize(ctx.Render(root));
}
BENCHMARK(BM_DrawOfAShownFlag)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
