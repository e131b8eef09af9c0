// Zooming a map node onto one region and back: the magnifiers of the question map, the
// details-panel map and the four answer maps, and the find-on-the-map map's automatic
// zooms. A zoom moves and scales the map node (never the instance root) with the smooth
// curve; while a quiz runs it stops writing as soon as the quiz ends.
#pragma once

#include "engine/Math.h"
#include "engine/Sequence.h"
#include "game/map/MapState.h"

#include <array>

namespace engine {
class Node;
}
struct MapScope;
class Region;

struct ZoomVectors {
    engine::Vec3 zoomedOutPosition, closeUpPosition;
    engine::Vec2 zoomedOutScale{1, 1}, closeUpScale{1, 1};
};

ZoomVectors GetZoomVectorsByRegion(const MapScope& gc, const Region& region);

// Starts one zoom of `mask` (the map node) and does not wait for it. A zoom of the same
// map still running is stopped first; when it had the magnifier shrinking or growing and
// the new zoom is instant, the magnifier is put back at full size.
void InitiateZoomInOut(const MapScope& gc, const Region* thisRegion, engine::Node* mask,
                       engine::Node* magnifyObj, bool isZoomIn, bool isInstant, bool clickedMagnify,
                       float speed);

engine::Sequence ZoomImageUnderMask(const MapScope& gc, engine::Node* mask,
                                    engine::Node* magnifyObj, engine::Vec3 startPos,
                                    engine::Vec3 endPos, float startScale, float endScale,
                                    bool isZoomIn, bool isInstant, bool clickedMagnify, float speed,
                                    MapState::ZoomRun* run = nullptr);

// As Transitions::ScaleLerp and MoveObjectByVector, but each write first checks that a
// quiz is still running; after the quiz has ended they stop without writing.
engine::Sequence ScaleLerpDuringQuiz(const MapScope& gc, engine::Node* obj, float startScale,
                                     float endScale, float speed);
engine::Sequence MoveObjectByVectorDuringQuiz(const MapScope& gc, engine::Node* obj,
                                              engine::Vec3 startPos, engine::Vec3 endPos,
                                              float speed);

// The magnifier taps. The automatic zooms of the quiz and the details panel pass false.
void Click_Question_ZoomButton(const MapScope& gc, bool clickedMagnify);
void Click_Info_ZoomButton(const MapScope& gc, bool clickedMagnify);
// index 0..3: answer map 1..4 (Click_Option1_ZoomButton .. Click_Option4_ZoomButton).
void Click_Option_ZoomButton(const MapScope& gc, int index);

// The question map zoomed out at once, its zoom state cleared (a new map question).
void ZoomQuestionMapOutInstantly(const MapScope& gc);
// Zooms the four answer maps out and clears their states.
void ResetMagnifications(const MapScope& gc, bool resetToZoomOut, bool isMC);
// Waits 0.15 s, then zooms in the answer maps whose region is small.
engine::Sequence WaitToZoomMCMap(const MapScope& gc);
// Fades every shown image of the map inside an option tile.
void FadeMCOptionMap(const MapScope& gc, engine::Node* tile, float startFade, float endFade,
                     float speed);

// Connects the six magnifier buttons to their zoom operations.
void ConnectMagnifierButtons(const MapScope& gc);
