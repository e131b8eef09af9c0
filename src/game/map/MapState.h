// The map display's state: the seven map slots' overlay lists and
// lookups, the border controllers, the marker pictures, the zoom states of the
// multiple-choice maps and the find-on-the-map gesture state. Filled once by
// MapSlotsBuilt after the slots are created; only references nodes the slots own.
#pragma once

#include "engine/Math.h"
#include "engine/Picture.h"
#include "engine/Sequence.h"
#include "engine/Services.h"
#include "game/content/Edition.h"
#include "game/map/TouchTargets.h"
#include "game/quiz/QuizState.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
}
class UpdateOutlineThickness;
class PinchZoom;
class Region;

// The seven map instances in creation order.
enum class MapSlot { m, q, o1, o2, o3, o4, l };
inline constexpr int kMapSlotCount = 7;
// The slot id as the slot tables write it ("m", "q", "o1".."o4", "l").
const char* MapSlotId(MapSlot slot);

struct MapState {
    // The region controller's lists, in the order the overlays were found.
    std::vector<engine::Node*> m3_Maps, q_Maps, opt1_Maps, opt2_Maps, opt3_Maps, opt4_Maps,
        locationsQuiz_Maps;
    // The overlay of each region code per slot (the last one found for a code).
    std::array<std::map<std::string, engine::Node*>, kMapSlotCount> overlays;
    // One border controller per instance, in creation order ("m" first, "l" last).
    std::vector<UpdateOutlineThickness*> outlineThicknessControllers;
    // Marker circles: the faint one of the menu and quiz maps, the solid one of the
    // find-on-the-map map. Icons of the magnifier buttons.
    engine::PictureRef alphaCircle, solidCircle, zoomInImage, zoomOutImage;
    // The find-on-the-map question panel's marks.
    engine::PictureRef questionMarkSprite, tickPicture, crossPicture;

    // Scales of the map slots in each place (menu 7's grows by a fifth for a wide map,
    // which the content start finds when it makes the slots).
    float mapScaleMenuThree = 0.85f;
    float mapScaleMenuSeven = 0.875f;
    float mapScaleLocationsQuiz = 1.65f; // the largest; the content start fits the regions in view
    float mapScaleMCQuizQuestions = 0.925f;
    float mapScaleMCQuizAnswers = 0.675f;

    // Zoom states, true = zoomed onto the region.
    bool questionZoomState = false;
    bool infoZoomState = false;
    std::array<bool, 4> mcOptionZoomState{};
    // The region the details panel shows (its magnifier zooms onto it).
    const Region* infoRegion = nullptr;
    // The zoom last started on each map node, so that a later zoom of the same map stops
    // it: left running, an unfinished zoom would go on writing after a later one ended.
    struct ZoomRun {
        engine::SequenceHandle zoom, mapScale, magnifier;
    };
    std::map<const engine::Node*, ZoomRun> zoomRuns;

    // The gesture handler of the find-on-the-map map.
    PinchZoom* locationsQuizPinchZoom = nullptr;
    // The find-on-the-map quiz: the overlay tapped last and its code.
    engine::Node* currentRegionNodeOnMap = nullptr;
    std::string currentRegionCodeOnMap;
    bool showingSubmitButton = false;
    bool canClickRegionLocationQuiz = true;
    // Where the latest press on the find-on-the-map map went down (world units).
    engine::Vec2 lastPressPoint;
    // The regions of the find-on-the-map map as touch sees them (TouchTargets.h).
    std::vector<TouchTarget> touchTargets;

    std::vector<engine::Node*>& List(MapSlot slot);
};

// What the map display works on: the platform, the edition and the quiz it shows, its
// own state, and what it reads of the screen the menus hold (the screen design's root
// and colours, the map slots the content start makes, the menus' flags it respects).
// The menus own one and call the map's functions with it.
struct MapScope {
    engine::Platform& platform;
    const Edition& edition;
    QuizState& quiz;
    MapState& maps;
    engine::Node*& screenRoot;
    const std::map<std::string, engine::Color>& designColors;
    std::map<std::string, engine::Node*>& mapSlotRoots;
    std::map<std::string, engine::Node*>& mapSlotMaps;
    const int& currentMenu;
    const bool& isQuizRunning;
    const bool& isShowingAminoAcidInfo;
    bool& clickedInClickArea; // a press landed in the find-on-the-map tap area
};

// The screen design's colour `name` (white when the design lacks it).
engine::Color DesignColor(const MapScope& gc, const std::string& name);
