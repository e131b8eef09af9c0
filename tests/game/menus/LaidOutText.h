// Texts of the menus laid out as the renderer lays them out, and where their glyphs land:
// shared by the tests that check labels and the details panel against their boxes.
#pragma once

#include "engine/Components.h"
#include "engine/Node.h"
#include "render/Font.h"
#include "render/RichText.h"

#include <algorithm>
#include <cmath>

inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    constexpr float e = 0.5f; // touching edges are not an overlap
    return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}

// The world rectangle of the glyphs as laid out (upright nodes, as the menus are).
inline engine::Rect DrawnRect(const engine::Node& node, const render::TextLayout& layout) {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& g : layout.glyphs) {
        x0 = std::min(x0, g.x);
        x1 = std::max(x1, g.x + g.advance);
        y0 = std::min(y0, g.y - 0.2f * g.size);
        y1 = std::max(y1, g.y + 0.75f * g.size);
    }
    const engine::Rect local = node.LocalRect();
    const engine::Affine world = node.LocalToWorld();
    const engine::Vec2 a = world.Apply({local.x + x0, local.y + y0});
    const engine::Vec2 b = world.Apply({local.x + x1, local.y + y1});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// A text laid out as the renderer lays it out in its node's box.
inline render::TextLayout LayOut(const engine::Text& t, const render::ParsedText& parsed,
                                 const render::FontLibrary& fonts) {
    render::TextLayoutInput in;
    in.text = &parsed;
    in.font = t.font;
    in.material = t.material;
    in.fontSize = t.fontSize;
    in.autoSize = t.autoSize;
    in.fontSizeMin = t.fontSizeMin;
    in.fontSizeMax = t.fontSizeMax;
    in.alignment = t.alignment;
    in.wrap = t.wrap;
    in.rectSize = t.node->size;
    return render::LayoutText(in, fonts);
}
