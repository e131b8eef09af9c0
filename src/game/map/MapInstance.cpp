// The map slots after creation: lists and lookups, placement between menu 7, the quiz
// and the details panel, the level highlighting of menu 7, and region colouring.
//
// Sections: slot lookups · building the lists · bulk hiding · placement · colouring ·
// the multiple-choice maps.
#include "game/map/MapInstance.h"
#include "game/content/Edition.h"

#include "engine/Components.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sequence.h"
#include "game/anim/Transitions.h"
#include "game/map/FixedColours.h"
#include "game/map/MapZoom.h"
#include "game/map/OutlineThickness.h"

#include <cmath>
#include <numbers>

namespace {

constexpr std::array<MapSlot, kMapSlotCount> kSlots{
    MapSlot::m, MapSlot::q, MapSlot::o1, MapSlot::o2, MapSlot::o3, MapSlot::o4, MapSlot::l};

std::string Prefix(const std::string& name) {
    return name.substr(0, name.find('_'));
}

// The region code in an overlay's name: the second "_"-separated part.
std::string CodeInName(const std::string& name) {
    const auto first = name.find('_');
    if (first == std::string::npos) return {};
    const auto second = name.find('_', first + 1);
    return name.substr(first + 1,
                       second == std::string::npos ? std::string::npos : second - first - 1);
}

engine::Node* FindNode(const MapScope& gc, const std::string& name) {
    return gc.screenRoot ? gc.screenRoot->Find(name) : nullptr;
}

engine::Image* ImageOf(engine::Node* n) {
    return n ? n->Get<engine::Image>() : nullptr;
}

void SetImageColour(engine::Node* n, engine::Color c) {
    if (auto* image = ImageOf(n)) image->color = c;
}

// A filled circle of radius 1: the marker picture of small regions.
engine::PictureRef MakeCircle(const std::string& name) {
    auto shape = std::make_shared<engine::VectorShape>();
    std::vector<engine::Vec2> ring;
    constexpr int kPoints = 96;
    for (int i = 0; i < kPoints; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kPoints;
        ring.push_back({std::cos(a), std::sin(a)});
    }
    shape->rings.push_back(std::move(ring));
    shape->ComputeBounds();
    auto picture = std::make_shared<engine::Picture>();
    picture->name = name;
    picture->shape = std::move(shape);
    return picture;
}

void StartSequence(const MapScope& gc, engine::Sequence s, const char* name) {
    if (gc.platform.sequences) gc.platform.sequences->Start(std::move(s), name);
}

} // namespace

const char* MapSlotId(MapSlot slot) {
    static constexpr const char* ids[] = {"m", "q", "o1", "o2", "o3", "o4", "l"};
    return ids[static_cast<int>(slot)];
}

std::vector<engine::Node*>& MapState::List(MapSlot slot) {
    switch (slot) {
    case MapSlot::m:
        return m3_Maps;
    case MapSlot::q:
        return q_Maps;
    case MapSlot::o1:
        return opt1_Maps;
    case MapSlot::o2:
        return opt2_Maps;
    case MapSlot::o3:
        return opt3_Maps;
    case MapSlot::o4:
        return opt4_Maps;
    case MapSlot::l:
        break;
    }
    return locationsQuiz_Maps;
}

// --- Slot lookups ----------------------------------------------------------------------

engine::Node* RegionOverlay(const MapScope& gc, MapSlot slot, const std::string& code) {
    const auto& table = gc.maps.overlays[static_cast<std::size_t>(slot)];
    auto it = table.find(code);
    return it != table.end() ? it->second : nullptr;
}

engine::Node* RegionOverlay(const MapScope& gc, MapSlot slot, const Region& region) {
    if (!region.twoLetterCode || region.twoLetterCode->names.empty()) return nullptr;
    return RegionOverlay(gc, slot, region.Code());
}

engine::Color DesignColor(const MapScope& gc, const std::string& name) {
    auto it = gc.designColors.find(name);
    return it != gc.designColors.end() ? it->second : engine::Color{1, 1, 1, 1};
}

engine::Node* SlotMap(const MapScope& gc, MapSlot slot) {
    auto it = gc.mapSlotMaps.find(MapSlotId(slot));
    return it != gc.mapSlotMaps.end() ? it->second : nullptr;
}

engine::Node* SlotRoot(const MapScope& gc, MapSlot slot) {
    auto it = gc.mapSlotRoots.find(MapSlotId(slot));
    return it != gc.mapSlotRoots.end() ? it->second : nullptr;
}

// --- Building the lists ----------------------------------------------------------------

void MapSlotsBuilt(const MapScope& gc) {
    MapState& ms = gc.maps;
    if (!ms.alphaCircle) ms.alphaCircle = MakeCircle("alphaCircle");
    if (!ms.solidCircle) ms.solidCircle = MakeCircle("solidCircle");
    ms.outlineThicknessControllers.clear();
    for (MapSlot slot : kSlots) {
        ms.List(slot).clear();
        ms.overlays[static_cast<std::size_t>(slot)].clear();
        engine::Node* map = SlotMap(gc, slot);
        if (!map) continue;
        // Hundreds of shapes that mostly stand still: the renderer lays them as one
        // picture until something in the map changes.
        if (!map->Get<engine::KeptDrawing>()) map->Add<engine::KeptDrawing>();
        if (map->ChildCount() > 0)
            if (auto* border = map->Child(map->ChildCount() - 1)->Get<UpdateOutlineThickness>()) {
                border->Initialize();
                ms.outlineThicknessControllers.push_back(border);
            }
        for (auto* outline : map->GetInChildren<RegionOutlineController>(engine::Hidden::Include))
            outline->Bind(gc);
        for (auto* image : map->GetInChildren<engine::Image>(engine::Hidden::Include)) {
            engine::Node* regions = image->node;
            if (regions->name != "Regions") continue;
            for (int i = 0; i < regions->ChildCount(); ++i) {
                engine::Node* overlay = regions->Child(i);
                ms.List(slot).push_back(overlay);
                ms.overlays[static_cast<std::size_t>(slot)][CodeInName(overlay->name)] = overlay;
                if (Prefix(overlay->name) == "Highlight")
                    if (auto* circle = ImageOf(overlay))
                        circle->picture = slot == MapSlot::l ? ms.solidCircle : ms.alphaCircle;
            }
        }
    }
    if (ms.outlineThicknessControllers.size() != static_cast<std::size_t>(kMapSlotCount))
        engine::Log("map slots: " + std::to_string(ms.outlineThicknessControllers.size()) +
                    " of 7 instances carry a border controller");
}

// --- Bulk hiding -------------------------------------------------------------------------

namespace {
void HideAll(const std::vector<engine::Node*>& list) {
    for (engine::Node* n : list)
        n->SetActive(false);
}
} // namespace

void SetAllQuestionMapsInactive(const MapScope& gc) {
    HideAll(gc.maps.q_Maps);
}
void SetAllMenuMapsInactive(const MapScope& gc) {
    HideAll(gc.maps.m3_Maps);
}
void SetAllAnswerMapsInactive(const MapScope& gc) {
    HideAll(gc.maps.opt1_Maps);
    HideAll(gc.maps.opt2_Maps);
    HideAll(gc.maps.opt3_Maps);
    HideAll(gc.maps.opt4_Maps);
}

// --- Placement ---------------------------------------------------------------------------

engine::Color FadedBlack2(const MapScope& gc) {
    const Edition* rg = &gc.edition;
    return {0, 0, 0, rg->regionFadeAlpha ? *rg->regionFadeAlpha : 0.1f};
}

void SwitchMapsBetweenMenuSevenAndQuiz(const MapScope& gc, bool isQuiz) {
    const Edition* rg = &gc.edition;
    constexpr std::array<MapSlot, 4> answers{MapSlot::o1, MapSlot::o2, MapSlot::o3, MapSlot::o4};
    // Sea backgrounds the edition hides in the quiz.
    if (!rg->showOceanMapAns)
        for (MapSlot s : answers)
            if (auto* image = ImageOf(SlotMap(gc, s))) image->enabled = !isQuiz;
    if (!rg->showOceanMapQue)
        if (auto* image = ImageOf(SlotMap(gc, MapSlot::q))) image->enabled = !isQuiz;

    float answerScale = gc.maps.mapScaleMenuSeven, questionScale = gc.maps.mapScaleMenuSeven;
    if (isQuiz) {
        static constexpr const char* masks[] = {"q_MC_Option_1_Mask", "q_MC_Option_2_Mask",
                                                "q_MC_Option_3_Mask", "q_MC_Option_4_Mask"};
        for (int k = 0; k < 4; ++k)
            if (auto* root = SlotRoot(gc, answers[static_cast<std::size_t>(k)]))
                if (auto* mask = FindNode(gc, masks[k])) root->SetParent(mask);
        if (auto* root = SlotRoot(gc, MapSlot::q))
            if (auto* mask = FindNode(gc, "q_MC_Question_Box_Mask")) root->SetParent(mask);
        answerScale = gc.maps.mapScaleMCQuizAnswers;
        questionScale = gc.maps.mapScaleMCQuizQuestions;
    } else {
        static constexpr const char* masks[] = {
            "m7_Easy_Details_Locations_Mask", "m7_Medium_Details_Locations_Mask",
            "m7_Hard_Details_Locations_Mask", "m7_Hardest_Details_Locations_Mask",
            "m7_Lvl5_Details_Locations_Mask"};
        constexpr std::array<MapSlot, 5> level{MapSlot::o1, MapSlot::o2, MapSlot::o3, MapSlot::o4,
                                               MapSlot::q};
        for (int k = 0; k < 5; ++k)
            if (auto* root = SlotRoot(gc, level[static_cast<std::size_t>(k)])) {
                if (auto* mask = FindNode(gc, masks[k])) root->SetParent(mask);
                root->SetActive(true);
            }
        if (auto* map = SlotMap(gc, MapSlot::q)) map->SetActive(true);
        for (MapSlot s : answers)
            if (auto* root = SlotRoot(gc, s))
                ChangeAlphaOfImages(root->GetInChildren<engine::Image>(engine::Hidden::Skip), 1);

        // Darken every region on the five level maps, then undarken each level's regions
        // on its own map and every later one.
        const engine::Color faded = FadedBlack2(gc);
        for (const Region* region : gc.edition.regions) {
            std::array<engine::Node*, 5> overlays{};
            for (int k = 0; k < 5; ++k)
                overlays[static_cast<std::size_t>(k)] =
                    RegionOverlay(gc, level[static_cast<std::size_t>(k)], *region);
            engine::Node* examined = overlays[0];
            if (!examined) continue;
            const bool plain = examined->ChildCount() == 0;
            for (engine::Node* o : overlays) {
                if (!o) continue;
                o->SetActive(true);
                if (plain) {
                    SetImageColour(o, faded);
                } else {
                    SetImageColour(o, FixedColours::zeroWhite);
                    SetImageColour(o->Child(0), faded);
                }
            }
        }
        const engine::Color lightBlue = DesignColor(gc, "lightBlue");
        for (int k = 0; k < 5; ++k) {
            if (k >= rg->numOfLevelsStandard ||
                k >= static_cast<int>(rg->regionsByDifficulty.size()))
                continue;
            for (const Region* region : rg->regionsByDifficulty[static_cast<std::size_t>(k)]) {
                engine::Node* examined =
                    RegionOverlay(gc, level[static_cast<std::size_t>(k)], *region);
                if (!examined) continue;
                const bool marker =
                    examined->ChildCount() > 0 && Prefix(examined->name) == "Highlight";
                for (int j = k; j < 5; ++j) {
                    engine::Node* o =
                        RegionOverlay(gc, level[static_cast<std::size_t>(j)], *region);
                    if (!o) continue;
                    if (!marker) {
                        o->SetActive(false);
                    } else {
                        SetImageColour(o, lightBlue);
                        SetImageColour(o->Child(0), FixedColours::zeroWhite);
                    }
                }
            }
        }
    }
    for (MapSlot s : answers)
        if (auto* root = SlotRoot(gc, s)) root->localScale = {answerScale, answerScale};
    if (auto* root = SlotRoot(gc, MapSlot::q)) root->localScale = {questionScale, questionScale};
}

void SwitchMapBetweenMenuSevenAndMoreInfo(const MapScope& gc, bool isMenuThree) {
    const Edition* rg = &gc.edition;
    engine::Node* root = SlotRoot(gc, MapSlot::m);
    if (!root || rg->regionsByDifficulty.size() < 6) return;
    float scale = gc.maps.mapScaleMenuThree;
    if (isMenuThree) {
        if (auto* holder = FindNode(gc, "m3_AminoAcidInfo_Map")) root->SetParent(holder);
    } else {
        if (auto* holder = FindNode(gc, "m7_Lvl6_Details_Locations_Mask")) root->SetParent(holder);
        root->SetActive(true);
        const engine::Color lightBlue = DesignColor(gc, "lightBlue");
        for (const Region* region : rg->regionsByDifficulty[5]) {
            engine::Node* o = RegionOverlay(gc, MapSlot::m, *region);
            if (!o) continue;
            if (o->ChildCount() > 0) {
                o->SetActive(true);
                ChangeMapRegionColor(gc, o, FixedColours::zeroWhite, lightBlue, false, false);
            } else {
                o->SetActive(false);
            }
        }
        scale = gc.maps.mapScaleMenuSeven;
    }
    root->localScale = {scale, scale};
}

void ResetAllMapZoomScalesForMenu7(const MapScope& gc) {
    const Edition* rg = &gc.edition;
    for (MapSlot s : {MapSlot::o1, MapSlot::o2, MapSlot::o3, MapSlot::o4, MapSlot::q, MapSlot::m})
        if (auto* map = SlotMap(gc, s)) {
            map->localScale = {1, 1};
            map->localPosition = {rg->menu7_MapPos.x, rg->menu7_MapPos.y, 0};
        }
}

void ResetOutlineScaleFactors(const MapScope& gc) {
    auto& list = gc.maps.outlineThicknessControllers;
    for (std::size_t i = 0; i < list.size() && i < 6; ++i)
        list[i]->ResetOutlineScaleFactor();
}

void ActivateMapQuestionWaterColor(const MapScope& gc) {
    if (gc.platform.device.productName != "Brisquel") return;
    engine::Node* mask = FindNode(gc, "q_MC_Question_Box_Mask");
    engine::Node* second = mask ? mask->Child(1) : nullptr;
    if (auto* image = ImageOf(second ? second->Child(0) : nullptr)) image->enabled = true;
}

// --- Colouring ---------------------------------------------------------------------------

void ChangeAlphaOfImages(const std::vector<engine::Image*>& imagesToChangeColour, float newAlpha) {
    for (engine::Image* image : imagesToChangeColour)
        if (image) image->color.a = newAlpha;
}

void ChangeMapRegionColor(const MapScope& gc, engine::Node* mapRegionObj, engine::Color mainColour,
                          engine::Color highlightColour, bool isLerp, bool enableOutline) {
    if (!mapRegionObj) return;
    auto images = mapRegionObj->GetInChildren<engine::Image>(engine::Hidden::Include);
    if (images.empty()) return;
    engine::Image* last = images.back();
    if (isLerp) {
        StartSequence(gc, Transitions::ImageColorLerp(last->node, last->color, mainColour, 5),
                      "ImageColorLerp");
    } else {
        last->color = mainColour;
        engine::Outline* smooth = nullptr;
        for (auto* o : last->node->GetAll<engine::Outline>())
            if (o->kind == engine::OutlineKind::Smooth) smooth = o;
        if (smooth) {
            auto* controller = last->node->Get<RegionOutlineController>();
            if (enableOutline) {
                smooth->enabled = true;
                if (controller) {
                    if (controller->on)
                        controller->ResetOutline();
                    else
                        controller->SetOn(true);
                }
            } else {
                smooth->enabled = false;
                if (controller) controller->on = false;
            }
        }
    }
    engine::Image* first = images.front();
    if (first == last) return;
    if (isLerp)
        StartSequence(gc,
                      Transitions::ImageColorLerp(first->node, first->color, highlightColour, 5),
                      "ImageColorLerp");
    else
        first->color = highlightColour;
}

// --- The multiple-choice maps ------------------------------------------------------------

void ShowDetailsMapRegion(const MapScope& gc, const Region& region) {
    gc.maps.infoRegion = &region;
    SetAllMenuMapsInactive(gc);
    if (engine::Node* overlay = RegionOverlay(gc, MapSlot::m, region)) {
        overlay->SetActive(true);
        ChangeMapRegionColor(gc, overlay, DesignColor(gc, "yellow"), DesignColor(gc, "lightBlue"),
                             false, true);
    } else {
        engine::Log("details map: no overlay for " + region.Code());
    }
    InitiateZoomInOut(gc, &region, SlotMap(gc, MapSlot::m),
                      FindNode(gc, "m3_AminoAcidInfo_Magnify"), false, true, true, 1.5f);
    gc.maps.infoZoomState = false;
}

void ShowQuestionMapRegion(const MapScope& gc, const Region& region) {
    SetAllQuestionMapsInactive(gc);
    engine::Node* overlay = RegionOverlay(gc, MapSlot::q, region);
    if (!overlay) {
        engine::Log("question map: no overlay for " + region.Code());
        return;
    }
    overlay->SetActive(true);
    ChangeMapRegionColor(gc, overlay, DesignColor(gc, "yellow"), DesignColor(gc, "lightBlue"),
                         false, true);
}

void ShowOptionMapRegion(const MapScope& gc, int index, const Region& region) {
    constexpr std::array<MapSlot, 4> answers{MapSlot::o1, MapSlot::o2, MapSlot::o3, MapSlot::o4};
    if (index < 0 || index >= 4) return;
    auto& list = gc.maps.List(answers[static_cast<std::size_t>(index)]);
    HideAll(list);
    engine::Node* overlay = RegionOverlay(gc, answers[static_cast<std::size_t>(index)], region);
    if (!overlay) {
        engine::Log("answer map: no overlay for " + region.Code());
        return;
    }
    overlay->SetActive(true);
    ChangeMapRegionColor(gc, overlay, DesignColor(gc, "yellow"), DesignColor(gc, "lightBlue"),
                         false, true);
}
