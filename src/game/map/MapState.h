// The map display's state: the seven map slots' overlay lists and
// lookups, the border controllers, the marker pictures, the zoom states of the
// multiple-choice maps and the find-on-the-map gesture state. Filled once by
// MapSlotsBuilt after the slots are created; only references nodes the slots own.
#pragma once

#include "engine/Math.h"
#include "engine/Picture.h"
#include "engine/Sequence.h"
#include "game/map/TouchTargets.h"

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

    // Zoom states, true = zoomed onto the region.
    bool questionZoomState = false;
    bool infoZoomState = false;
    std::array<bool, 4> mcOptionZoomState{};
    // The region the details panel shows (its magnifier zooms onto it).
    const Region* infoRegion = nullptr;

    // The gesture handler of the find-on-the-map map.
    PinchZoom* locationsQuizPinchZoom = nullptr;
    // The find-on-the-map quiz: the overlay tapped last and its code.
    engine::Node* currentRegionNodeOnMap = nullptr;
    std::string currentRegionCodeOnMap;
    bool showingSubmitButton = false;
    bool canClickRegionLocationQuiz = true;
    // Where the latest press on the find-on-the-map map went down (world units).
    engine::Vec2 lastPressPoint;
    // The end of a find-on-the-map quiz as the quiz screen runs it (clock, records, end
    // screen); without one the map quiz ends by itself the same way (FindOnMap.cpp).
    std::function<engine::Sequence()> endOfQuiz;
    // The regions of the find-on-the-map map as touch sees them (TouchTargets.h).
    std::vector<TouchTarget> touchTargets;

    std::vector<engine::Node*>& List(MapSlot slot);
};

class MenuState;

// What the map display works on: the menus (their nodes, and the quiz and content they
// hold) and its own state. The controller keeps one for the game's life.
struct MapScope {
    MenuState& menus;
    MapState& maps;
};
