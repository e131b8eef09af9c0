// The seven map instances and their colouring: the switch of slots "q" and "o1".."o4"
// between menu 7's level maps and the multiple-choice quiz, the switch of slot "m"
// between the details panel and menu 7's sixth level, ChangeMapRegionColor (the one
// way every screen marks a region on a map), and the per-question calls the quiz makes
// on the question map and the four answer maps. Functions over the controller.
#pragma once

#include "engine/Math.h"
#include "game/map/MapState.h"

#include <string>
#include <vector>

namespace engine {
class Node;
class Image;
} // namespace engine
struct MapScope;
class Region;

// After the content start-up has made the seven copies of the map template: fills the
// overlay lists and lookups, gives the markers their circles, connects the border and
// region-outline controllers to the controller.
void MapSlotsBuilt(const MapScope& gc);

// The overlay of `region` on a slot's instance; null when the template has none.
engine::Node* RegionOverlay(const MapScope& gc, MapSlot slot, const Region& region);
engine::Node* RegionOverlay(const MapScope& gc, MapSlot slot, const std::string& code);
// The map node (the node the zoom moves) and the instance root of a slot.
engine::Node* SlotMap(const MapScope& gc, MapSlot slot);
engine::Node* SlotRoot(const MapScope& gc, MapSlot slot);

// --- The region controller's bulk operations ------------------------------------------
void SetAllQuestionMapsInactive(const MapScope& gc);
void SetAllMenuMapsInactive(const MapScope& gc);
void SetAllAnswerMapsInactive(const MapScope& gc);

// --- Placement --------------------------------------------------------------------------
void SwitchMapsBetweenMenuSevenAndQuiz(const MapScope& gc, bool isQuiz);
void SwitchMapBetweenMenuSevenAndMoreInfo(const MapScope& gc, bool isMenuThree);
void ResetAllMapZoomScalesForMenu7(const MapScope& gc);
void ResetOutlineScaleFactors(const MapScope& gc);
void ActivateMapQuestionWaterColor(const MapScope& gc);

// --- Colouring --------------------------------------------------------------------------
void ChangeMapRegionColor(const MapScope& gc, engine::Node* mapRegionObj, engine::Color mainColour,
                          engine::Color highlightColour, bool isLerp, bool enableOutline);
void ChangeAlphaOfImages(const std::vector<engine::Image*>& imagesToChangeColour, float newAlpha);
// (0, 0, 0, 0.1), or the edition's "regionFadeAlpha".
engine::Color FadedBlack2(const MapScope& gc);

// --- What the multiple-choice screens call per question ---------------------------------
// The details map (slot "m") shows only `region` the same way, zoomed out at once; its
// magnifier then zooms onto that region.
void ShowDetailsMapRegion(const MapScope& gc, const Region& region);
// The question map shows only `region`, yellow with a light-blue marker and its outline.
void ShowQuestionMapRegion(const MapScope& gc, const Region& region);
// Answer map `index` (0..3) shows only `region` the same way; the other answer maps keep
// what they show. SetAllAnswerMapsInactive first to clear all four.
void ShowOptionMapRegion(const MapScope& gc, int index, const Region& region);
