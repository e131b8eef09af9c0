// Find on the map: the question panel names a region, the player taps it on the large
// map (the selection turns yellow and the submit button appears), may tap others, and
// submits; a right answer turns green and the map zooms out, a wrong one turns red,
// the map zooms onto the correct region, which flashes green on a darkened map.
// Regions of other levels are greyed and cannot be tapped.
#pragma once

#include "engine/Sequence.h"

namespace engine {
class Node;
}
struct MapScope;

// The question sequence, started for the first question and after every answer.
engine::Sequence NewQuestionLocationsQuiz(const MapScope& gc);
void EnableMapRegionColor(const MapScope& gc, engine::Node* thisRegionMap, bool isEnable);
void EnableMapRegionButton(engine::Node* regionObj, bool setToEnabled);
// The tap on the map: picks the region by the precise-touch rule from where the finger
// went down (TouchTargets.h).
void ClickRegionOnMap(const MapScope& gc);
void PlayClickRegionAudio(const MapScope& gc);
void ClickSubmitLocationButton(const MapScope& gc);
engine::Sequence LocationsAnswerTransition(const MapScope& gc);
// Every small-region marker of the find-on-the-map map shows the solid circle in faded
// light blue. No quiz step uses it.
void ReplaceFadedWithSolidCircles(const MapScope& gc);
// Switches the map's pan and zoom on (quiz screen shown for find on the map) or off.
void SetLocationsPinchZoom(const MapScope& gc, bool enabled);
// Connects the map's overlays and the submit button; puts the gesture handler and the
// tap-area keeper on the map node. After MapSlotsBuilt.
void ConnectFindOnMap(const MapScope& gc);
