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
class GameController;

// The question sequence, started for the first question and after every answer.
engine::Sequence NewQuestionLocationsQuiz(GameController& gc);
void EnableMapRegionColor(GameController& gc, engine::Node* thisRegionMap, bool isEnable);
void EnableMapRegionButton(engine::Node* regionObj, bool setToEnabled);
// The tap on the map: picks the region by the precise-touch rule from where the finger
// went down (TouchTargets.h).
void ClickRegionOnMap(GameController& gc);
void PlayClickRegionAudio(GameController& gc);
void ClickSubmitLocationButton(GameController& gc);
engine::Sequence LocationsAnswerTransition(GameController& gc);
// Every small-region marker of the find-on-the-map map shows the solid circle in faded
// light blue. No quiz step uses it.
void ReplaceFadedWithSolidCircles(GameController& gc);
// Connects the map's overlays and the submit button; puts the gesture handler and the
// tap-area keeper on the map node. After MapSlotsBuilt.
void ConnectFindOnMap(GameController& gc);
