// Precise touch on the find-on-the-map map. A fingertip covers about 120 reference
// units; regions smaller than that on screen carry a tap area from the edition builder
// (an overlay "Collider_CODE" placed before the region's marker). The tap areas keep at
// least their zoom-1 size on screen at every zoom, and never shrink below the shape.
//
// The rule for a touch at a point P, over the live regions only. A region is small while
// its shape's box on screen is under 120 x 120 units, tiny while under 60 x 60 (half a
// fingertip: it cannot be hit directly).
// 1. P inside a small region's shape: that region.
// 2. P inside a large region's shape: the tiny region nearest to P among those whose
//    tap area holds P and whose shape lies within its reach of P, else the large region.
//    The reach is the margin round the outline that makes the tiny region a fingertip
//    across both ways: (120 - its box's shorter side) / 2 on screen, so 30 to 60 units
//    (its tap area, a fingertip square, bounds the longer side). Vatican
//    City is tapped in Rome, and upstate New York is New York's, not Connecticut's.
// 3. P on no live shape: the small region nearest to P among those whose tap area
//    holds P, else nothing.
// "Nearest" and "reach" are the distance from P to the shape's outline. A large
// region that a neighbour's tap area overlaps keeps its own soil beyond the reach of
// tiny neighbours, so no region is ever covered by others' tap areas.
#pragma once

#include "engine/Components.h"
#include "engine/Math.h"
#include "engine/Node.h"

#include <optional>
#include <string>
#include <vector>

struct MapScope;

// One region of the find-on-the-map map, as touch sees it.
struct TouchTarget {
    std::string code;
    engine::Node* overlay = nullptr; // the region's overlay (its locationsQuiz_Map)
    engine::Node* shape = nullptr;   // the image that draws the region's shape
    engine::Node* tapArea = nullptr; // the builder's tap area, or null
    engine::Vec2 tapAreaSize;        // its size at zoom 1, in map units
};

// Keeps the tap areas' size on screen as the map zooms; on the find-on-the-map map node.
class TapAreaKeeper : public engine::ComponentOf<TapAreaKeeper> {
public:
    const MapScope* scope = nullptr;
    float appliedZoom = 0;
    void Refresh(); // applies the current zoom when it changed
    void Update(float) override { Refresh(); }
};

// Builds the targets of slot "l" and puts the keeper on its map node.
void BuildTouchTargets(const MapScope& gc);
// Whether the region can be tapped now (not greyed).
bool IsLiveTarget(const TouchTarget& t);
// World distance from P to the shape drawn by `shapeNode`; 0 inside it.
float DistanceToShape(const engine::Node& shapeNode, engine::Vec2 world);
bool ShapeContains(const engine::Node& shapeNode, engine::Vec2 world);
// The target a touch at `world` selects; null for none.
const TouchTarget* TargetAtTouch(const MapScope& gc, engine::Vec2 world);
bool IsSmallOnScreen(const TouchTarget& t);
bool IsTinyOnScreen(const TouchTarget& t);
// Where a player taps the region: the point of its shape deepest inside it that the rule
// gives to it; none when no point does (a greyed region).
std::optional<engine::Vec2> TapPointOf(const MapScope& gc, const TouchTarget& t);
const TouchTarget* TargetByCode(const MapScope& gc, const std::string& code);
