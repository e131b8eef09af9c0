// Border widths that follow the zoom. UpdateOutlineThickness sits on the border-lines
// node of each map instance and writes the widths of its lines; RegionOutlineController
// sits on each outlinable region shape and keeps the highlight outline's width. Both
// write only when the map node's scale has changed. Widths are outline distances (w, -w).
#pragma once

#include "engine/Components.h"
#include "engine/Node.h"

namespace engine {
class BehaviourRegistry;
}

#include <vector>

struct MapScope;

class UpdateOutlineThickness : public engine::ComponentOf<UpdateOutlineThickness> {
public:
    engine::Node* correspondingMap = nullptr; // the map node; its x scale is the zoom
    float previousFrameScale = 1;
    std::vector<engine::Outline*> thickBorderOutlines, thinBorderOutlines;
    float scaleFactor = 1; // instance root's x scale / 1.65

    void Initialize();
    void GetBorderOutlines();
    void ResetOutlineScaleFactor();
    void GetScaleFactor();
    void ChangeBorderLineThickness(float zoomScale);
    void Update(float dt) override;
    void RemapReferences(const engine::NodeRemap& remap) override;

    // The widths for a zoom, without writing them.
    float ThickWidth(float zoomScale) const;
    float ThinWidth(float zoomScale) const;
};

class RegionOutlineController : public engine::ComponentOf<RegionOutlineController> {
public:
    const int* currentMenu = nullptr; // the menu on show decides which map is zoomed
    bool hasCollider = false;
    float scaleFactor = 1;
    float previousFrameScale = 1;
    float scaleAdjustment = 1;
    engine::Outline* thisOutline = nullptr;
    engine::Image* thisImage = nullptr;
    engine::Node* correspondingMap = nullptr;
    bool on = false; // switched on by ChangeMapRegionColor with an outline

    // Reads the fields from where the node sits; called when the slots are built.
    void Bind(const MapScope& gc);
    void SetOn(bool isOn);
    void ResetOutline();
    void GetScaleFactor();
    void ChangeBorderLineThickness(float zoomScale);
    void LateUpdate(float dt) override;
    void RemapReferences(const engine::NodeRemap& remap) override;
};

// Registers both under the names the map template uses.
void RegisterMapBehaviours(engine::BehaviourRegistry& registry);
