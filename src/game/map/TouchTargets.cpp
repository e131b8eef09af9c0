#include "game/map/TouchTargets.h"

#include "engine/Log.h"
#include "game/map/MapInstance.h"
#include "game/map/MapState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr float kFingertip = 120; // reference units on screen

// The shape picture of an image node, or null.
const engine::VectorShape* ShapeOf(const engine::Node& n) {
    const auto* image = n.Get<engine::Image>();
    if (!image || !image->picture || !image->picture->shape) return nullptr;
    return image->picture->shape.get();
}

// The shape's box fills the node's rectangle: shape units to node-local units.
struct ShapeFrame {
    engine::Rect rect, bounds;
    engine::Vec2 ToLocal(engine::Vec2 p) const {
        return {rect.x + (bounds.w > 0 ? (p.x - bounds.x) / bounds.w * rect.w : rect.w * 0.5f),
                rect.y + (bounds.h > 0 ? (p.y - bounds.y) / bounds.h * rect.h : rect.h * 0.5f)};
    }
    engine::Vec2 ToShape(engine::Vec2 l) const {
        return {bounds.x + (rect.w > 0 ? (l.x - rect.x) / rect.w * bounds.w : 0),
                bounds.y + (rect.h > 0 ? (l.y - rect.y) / rect.h * bounds.h : 0)};
    }
};

float SegmentDistance(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    const engine::Vec2 ab = b - a, ap = p - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? (ap.x * ab.x + ap.y * ab.y) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return Distance(p, {a.x + ab.x * t, a.y + ab.y * t});
}

} // namespace

bool ShapeContains(const engine::Node& shapeNode, engine::Vec2 world) {
    const engine::VectorShape* shape = ShapeOf(shapeNode);
    if (!shape) return false;
    const ShapeFrame f{shapeNode.LocalRect(), shape->bounds};
    return shape->Contains(f.ToShape(shapeNode.WorldToLocal(world)));
}

namespace {

// World distance from P to the shape's outline, from inside or outside.
float OutlineDistance(const engine::Node& shapeNode, const engine::VectorShape* shape,
                      engine::Vec2 world) {
    // Measured in world units: the ring points are carried to the world.
    const ShapeFrame f{shapeNode.LocalRect(), shape->bounds};
    const engine::Affine toWorld = shapeNode.LocalToWorld();
    float best = std::numeric_limits<float>::infinity();
    for (const auto& ring : shape->rings) {
        if (ring.empty()) continue;
        engine::Vec2 prev = toWorld.Apply(f.ToLocal(ring.back()));
        for (const engine::Vec2& p : ring) {
            const engine::Vec2 cur = toWorld.Apply(f.ToLocal(p));
            best = std::min(best, SegmentDistance(world, prev, cur));
            prev = cur;
        }
    }
    return best;
}

} // namespace

float DistanceToShape(const engine::Node& shapeNode, engine::Vec2 world) {
    const engine::VectorShape* shape = ShapeOf(shapeNode);
    if (!shape) return std::numeric_limits<float>::infinity();
    if (ShapeContains(shapeNode, world)) return 0;
    return OutlineDistance(shapeNode, shape, world);
}

bool IsLiveTarget(const TouchTarget& t) {
    if (!t.overlay || !t.overlay->ActiveInHierarchy()) return false;
    const auto* button = t.overlay->Get<engine::Button>();
    return !button || button->interactable;
}

void TapAreaKeeper::Refresh() {
    if (!scope || !node) return;
    const float zoom = node->localScale.x;
    if (zoom == appliedZoom || zoom <= 0) return;
    appliedZoom = zoom;
    for (TouchTarget& t : scope->maps.touchTargets) {
        if (!t.tapArea || !t.shape) continue;
        const engine::Vec2 shapeSize = t.shape->size;
        // A fingertip on screen whatever the map's root scale, never below the builder's
        // size nor the shape.
        const engine::Node* parent = t.tapArea->Parent();
        const engine::Vec2 k = parent ? parent->LossyScale() : engine::Vec2{zoom, zoom};
        const float fx = k.x > 0 ? kFingertip / k.x : 0, fy = k.y > 0 ? kFingertip / k.y : 0;
        t.tapArea->size = {std::max({t.tapAreaSize.x / zoom, fx, shapeSize.x}),
                           std::max({t.tapAreaSize.y / zoom, fy, shapeSize.y})};
    }
}

void BuildTouchTargets(const MapScope& gc) {
    auto& targets = gc.maps.touchTargets;
    targets.clear();
    std::map<std::string, engine::Node*> tapAreas;
    for (engine::Node* overlay : gc.maps.locationsQuiz_Maps) {
        const std::string prefix = overlay->name.substr(0, overlay->name.find('_'));
        const std::string code = overlay->name.substr(overlay->name.find('_') + 1);
        if (prefix == "Collider" && overlay->ChildCount() == 0) tapAreas[code] = overlay;
    }
    for (const auto& [code, overlay] : gc.maps.overlays[static_cast<std::size_t>(MapSlot::l)]) {
        if (overlay->name.rfind("Collider", 0) == 0 && overlay->ChildCount() == 0) continue;
        TouchTarget t;
        t.code = code;
        t.overlay = overlay;
        auto images = overlay->GetInChildren<engine::Image>(engine::Hidden::Include);
        t.shape = images.empty() ? overlay : images.back()->node;
        if (auto it = tapAreas.find(code); it != tapAreas.end()) {
            t.tapArea = it->second;
            t.tapAreaSize = it->second->size;
        }
        targets.push_back(t);
    }
    // Draw order: the overlay found later is drawn on top and wins a shape tie.
    auto order = [&gc](const TouchTarget& t) {
        const auto& list = gc.maps.locationsQuiz_Maps;
        return std::find(list.begin(), list.end(), t.overlay) - list.begin();
    };
    std::sort(targets.begin(), targets.end(),
              [&](const TouchTarget& a, const TouchTarget& b) { return order(a) < order(b); });
    if (engine::Node* map = SlotMap(gc, MapSlot::l)) {
        auto* keeper = map->Get<TapAreaKeeper>();
        if (!keeper) keeper = map->Add<TapAreaKeeper>();
        keeper->scope = &gc;
        keeper->appliedZoom = 0;
        keeper->Refresh();
    }
}

const TouchTarget* TargetByCode(const MapScope& gc, const std::string& code) {
    for (const TouchTarget& t : gc.maps.touchTargets)
        if (t.code == code) return &t;
    return nullptr;
}

bool IsSmallOnScreen(const TouchTarget& t) {
    const engine::Rect r = t.shape->WorldRect();
    return r.w < kFingertip && r.h < kFingertip;
}

bool IsTinyOnScreen(const TouchTarget& t) {
    const engine::Rect r = t.shape->WorldRect();
    return r.w < kFingertip / 2 && r.h < kFingertip / 2;
}

namespace {

// How far outside its outline a tiny region takes a touch on a large region: the margin
// that makes it a fingertip across its narrower side too (its tap area bounds the wider
// one), half a fingertip for a dot.
float Reach(const TouchTarget& t) {
    const engine::Rect r = t.shape->WorldRect();
    return std::max(0.0f, (kFingertip - std::min(r.w, r.h)) / 2);
}

} // namespace

const TouchTarget* TargetAtTouch(const MapScope& gc, engine::Vec2 world) {
    if (engine::Node* map = SlotMap(gc, MapSlot::l))
        if (auto* keeper = map->Get<TapAreaKeeper>()) keeper->Refresh();
    const auto& targets = gc.maps.touchTargets;
    // The region under the finger (the topmost drawn); a small one keeps the touch. Where
    // simplified outlines overlap by a hair, the smallest region under the finger wins.
    const TouchTarget* under = nullptr;
    const TouchTarget* smallUnder = nullptr;
    float smallArea = std::numeric_limits<float>::infinity();
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (!IsLiveTarget(*it) || !ShapeContains(*it->shape, world)) continue;
        if (!under) under = &*it;
        if (!IsSmallOnScreen(*it)) continue;
        const engine::Rect r = it->shape->WorldRect();
        if (r.w * r.h < smallArea) {
            smallArea = r.w * r.h;
            smallUnder = &*it;
        }
    }
    if (smallUnder) return smallUnder;
    // Tap areas holding the touch: on a large region only those of tiny regions within
    // reach count.
    const TouchTarget* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const TouchTarget& t : targets) {
        if (!t.tapArea || &t == under || !IsLiveTarget(t) || !IsSmallOnScreen(t)) continue;
        if (under && !IsTinyOnScreen(t)) continue;
        if (!t.tapArea->WorldRect().Contains(world)) continue;
        const float d = DistanceToShape(*t.shape, world);
        if (under && d > Reach(t)) continue;
        if (d < bestDistance) {
            bestDistance = d;
            best = &t;
        }
    }
    return best ? best : under;
}

std::optional<engine::Vec2> TapPointOf(const MapScope& gc, const TouchTarget& t) {
    const engine::VectorShape* shape = t.shape ? ShapeOf(*t.shape) : nullptr;
    if (!shape || !IsLiveTarget(t)) return std::nullopt;
    // Points of a grid over the shape's box, deepest first; the first that the rule gives
    // to this region wins. A shape's box centre may lie outside it or beside a neighbour.
    constexpr int kSteps = 32;
    const engine::Rect box = t.shape->WorldRect();
    std::vector<std::pair<float, engine::Vec2>> inside;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
            const engine::Vec2 p{box.x + box.w * (static_cast<float>(i) + 0.5f) / (kSteps + 1),
                                 box.y + box.h * (static_cast<float>(j) + 0.5f) / (kSteps + 1)};
            if (ShapeContains(*t.shape, p))
                inside.emplace_back(OutlineDistance(*t.shape, shape, p), p);
        }
    std::stable_sort(inside.begin(), inside.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, p] : inside)
        if (TargetAtTouch(gc, p) == &t) return p;
    // A sliver narrower than the grid: its tap area's centre, when that reaches it.
    if (t.tapArea) {
        const engine::Vec2 c = t.tapArea->WorldCenter();
        if (TargetAtTouch(gc, c) == &t) return c;
    }
    return std::nullopt;
}
