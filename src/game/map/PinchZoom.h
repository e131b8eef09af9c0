// Pan and zoom of the find-on-the-map map: one finger pans, two fingers zoom about their
// midpoint while their mean movement pans, the desktop wheel zooms about the pointer.
// The map's centre sits at currentScale x panOffset in its container (the instance
// root), so the offset alone decides where the map is. Tells the answering whether the
// current touch is a tap: a pinch, or a finger moving more than 10 units in one frame,
// blocks region taps until no finger touches the screen.
#pragma once

#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Node.h"

#include <vector>

struct MapScope;

class PinchZoom : public engine::ComponentOf<PinchZoom> {
public:
    float currentScale = 0;
    float maxScale = 3.8f;
    float minScale = 1;
    float zoomSpeed = 0.0035f; // scale change per unit of finger distance, per unit of scale
    float dragSpeed = 2;       // kept for the edition format; no step reads it
    float wheelStep = 40;      // one wheel notch zooms like fingers spreading this far
    float tapMovement = 10;    // reference units within one frame
    engine::Node* thisLayout = nullptr;
    const MapScope* scope = nullptr;
    bool hasScaleAdjustClampScale = false;
    std::vector<float> mapClampValues{-1, 1, -1, 1};
    engine::Vec3 panOffset;
    bool enabled = false; // on while the find-on-the-map quiz screen is shown

    // Takes the map node, the controller and the edition's clamp and scale settings.
    void Bind(const MapScope& gc);
    void Update(float dt) override;

    void ZoomByPinch(engine::Vec2 focusLocal, const engine::Touch& touchZero,
                     const engine::Touch& touchOne);
    // Zooms by `factor` keeping the map point under `worldFocus` in place (the wheel).
    void ZoomAbout(engine::Vec2 worldFocus, float factor);
    void Wheel(engine::Vec2 worldFocus, float notches);
    // The desktop wheel over the map: zooms about the pointer (pages are not zoom steps).
    void OnScroll(engine::PointerEvent& e) override;
    void ChangeMapPos();
    float ScaledZoomSpeed() const { return currentScale * zoomSpeed; }
    void Reset(bool onlyResetOffset, engine::Vec3 resetPos, float newScale);
    void SetOffset(engine::Vec3 newOffset, float scale);
    void ClampOffset();
    void RemapReferences(const engine::NodeRemap&) override { thisLayout = nullptr; }

private:
    // The container (the instance root) and the conversion of world movement into it.
    engine::Node* Container() const { return thisLayout ? thisLayout->Parent() : nullptr; }
    float ContainerUnitsPerWorldUnit() const;
    engine::Vec2 ToContainer(engine::Vec2 world) const;
    void SetScaleClamped(float s);
    bool gesture_ = false;
};

// Switches the find-on-the-map map's pan and zoom on (its quiz screen shown) or off.
void SetLocationsPinchZoom(const MapScope& gc, bool enabled);
