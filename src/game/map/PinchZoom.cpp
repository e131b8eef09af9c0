/*
 * Turns touches and wheel steps into a scale and an offset, then writes both to the map node. Bind
 * must run first, since Update and Wheel do nothing without the scope it stores. Each input path
 * changes currentScale and panOffset, limits the offset with ClampOffset, and moves the node
 * through ChangeMapPos. Because panOffset is a container position divided by the scale, it has to
 * be adjusted whenever the scale changes, or the view would slide.
 */
#include "game/map/PinchZoom.h"
#include "game/content/Edition.h"

#include "engine/Input.h"
#include "game/map/MapState.h"

#include <algorithm>
#include <cmath>

void PinchZoom::Bind(const MapScope& gc) {
    scope = &gc;
    thisLayout = node;
    gc.maps.locationsQuizPinchZoom = this;
    const Edition& edition = gc.edition;
    if (edition.mapClampValues.size() >= 4) mapClampValues = edition.mapClampValues;
    // Only a list of exactly five values turns the cap on, so ClampOffset can read index 4 without
    // checking the size.
    hasScaleAdjustClampScale = edition.mapClampValues.size() == 5;
    if (edition.mapMinMaxScale.size() >= 2) {
        minScale = edition.mapMinMaxScale[0];
        maxScale = edition.mapMinMaxScale[1];
    }
    currentScale = thisLayout ? thisLayout->localScale.x : 1;
}

// Converts a movement, which needs the scale alone; only the x scale is read, so the container is
// taken as evenly scaled. A missing container or a zero scale gives 1.
float PinchZoom::ContainerUnitsPerWorldUnit() const {
    engine::Node* c = Container();
    const float s = c ? c->LossyScale().x : 1;
    return s != 0 ? 1 / s : 1;
}

// A point also needs the container's position, so it goes through the full transform, unlike a
// movement.
engine::Vec2 PinchZoom::ToContainer(engine::Vec2 world) const {
    engine::Node* c = Container();
    return c ? c->WorldToLocal(world) : world;
}

void PinchZoom::Update(float) {
    const MapScope* gc = scope;
    if (!enabled || !gc || !thisLayout || !gc->quiz.canClickOption) return;
    engine::Input* in = gc->platform.input;
    if (!in) return;
    MapState& ms = gc->maps;
    // gesture_ drops only here, so lifting one of two fingers continues the same gesture with its
    // offset.
    if (!in->AnyTouch()) {
        ms.canClickRegionLocationQuiz = true;
        gc->clickedInClickArea = false;
        gesture_ = false;
        return;
    }
    if (!gc->clickedInClickArea) return;
    const int n = in->TouchCount();
    const engine::Touch& t0 = in->Touch(0);
    currentScale = thisLayout->localScale.x;
    if (!gesture_ && currentScale != 0) {
        // A gesture starts from the view as it is (a zoom may have moved the map).
        gesture_ = true;
        panOffset = {thisLayout->localPosition.x / currentScale,
                     thisLayout->localPosition.y / currentScale, 0};
    }
    const float inverse = currentScale != 0 ? 1 / currentScale : 1;
    const float k = ContainerUnitsPerWorldUnit();
    if (n >= 2) {
        const engine::Touch& t1 = in->Touch(1);
        const engine::Vec2 focus = ToContainer(
            {(t0.position.x + t1.position.x) * 0.5f, (t0.position.y + t1.position.y) * 0.5f});
        ZoomByPinch(focus, t0, t1);
        const engine::Vec2 mean{(t0.delta.x + t1.delta.x) * 0.5f, (t0.delta.y + t1.delta.y) * 0.5f};
        // The pan uses the scale from before this frame's pinch, as the fingers moved on it.
        panOffset.x += inverse * mean.x * k;
        panOffset.y += inverse * mean.y * k;
        panOffset.z = 0;
        ms.canClickRegionLocationQuiz = false;
    } else {
        panOffset.x += inverse * t0.delta.x * k;
        panOffset.y += inverse * t0.delta.y * k;
        panOffset.z = 0;
        if (t0.delta.Length() > tapMovement) ms.canClickRegionLocationQuiz = false;
    }
    // The limits depend on the scale, so clamping waits until both the pinch and the pan are
    // applied.
    ClampOffset();
    ChangeMapPos();
}

// Writes the node's scale but not its position, so callers must follow with ChangeMapPos.
// std::clamp needs minScale to be no greater than maxScale.
void PinchZoom::SetScaleClamped(float s) {
    currentScale = std::clamp(s, minScale, maxScale);
    thisLayout->localScale = {currentScale, currentScale};
}

void PinchZoom::ZoomByPinch(engine::Vec2 focusLocal, const engine::Touch& touchZero,
                            const engine::Touch& touchOne) {
    const engine::Vec2 prev0{touchZero.position.x - touchZero.delta.x,
                             touchZero.position.y - touchZero.delta.y};
    const engine::Vec2 prev1{touchOne.position.x - touchOne.delta.x,
                             touchOne.position.y - touchOne.delta.y};
    const float previousDistance = (prev0 - prev1).Length();
    const float currentDistance = (touchZero.position - touchOne.position).Length();
    if (currentDistance <= 2) return;
    const float before = currentScale;
    // Fingers spreading from 200 to 300 units at scale 1 give 1 + 100 x 0.0035 = 1.35; at scale 2
    // the same spread gives 2.7.
    SetScaleClamped(currentScale - (previousDistance - currentDistance) * ScaledZoomSpeed());
    // Keep the map point between the fingers where it is.
    if (before > 0 && currentScale > 0) {
        panOffset.x += focusLocal.x * (1 / currentScale - 1 / before);
        panOffset.y += focusLocal.y * (1 / currentScale - 1 / before);
    }
}

void PinchZoom::ZoomAbout(engine::Vec2 worldFocus, float factor) {
    if (!thisLayout) return;
    currentScale = thisLayout->localScale.x;
    const float before = currentScale;
    // The current offset from where the map is now (a zoom animation may have moved it).
    if (before > 0)
        panOffset = {thisLayout->localPosition.x / before, thisLayout->localPosition.y / before, 0};
    SetScaleClamped(currentScale * factor);
    const engine::Vec2 f = ToContainer(worldFocus);
    // With the focus at x 100, offset 0 and scale going from 1 to 2, the offset becomes -50 and
    // the position -100, so map point 100 stays at -100 + 2 x 100 = 100. At a scale limit the two
    // inverses cancel and nothing shifts.
    if (before > 0 && currentScale > 0) {
        panOffset.x += f.x * (1 / currentScale - 1 / before);
        panOffset.y += f.y * (1 / currentScale - 1 / before);
    }
    ClampOffset();
    ChangeMapPos();
}

void PinchZoom::Wheel(engine::Vec2 worldFocus, float notches) {
    const MapScope* gc = scope;
    if (!enabled || !gc || !gc->quiz.canClickOption) return;
    // The exponential makes opposite notches cancel between the scale limits: one notch is
    // exp(0.14), about 1.15 times, with the default settings.
    ZoomAbout(worldFocus, std::exp(notches * wheelStep * zoomSpeed));
}

void PinchZoom::OnScroll(engine::PointerEvent& e) {
    if (!enabled || e.scrollPages || e.scroll.y == 0) {
        Component::OnScroll(e);
        return;
    }
    Wheel(e.position, e.scroll.y);
}

// The position is scale times offset, so its range grows with the square of the scale: limits of
// -1 and 1 allow 2 x 2 = 4 units at scale 2. The fifth value stops the limits growing beyond that
// scale, and must be at least 1 for std::clamp.
void PinchZoom::ClampOffset() {
    float s = currentScale;
    if (hasScaleAdjustClampScale) s = std::clamp(s, 1.0f, mapClampValues[4]);
    panOffset.x = std::clamp(panOffset.x, s * mapClampValues[0], s * mapClampValues[1]);
    panOffset.y = std::clamp(panOffset.y, s * mapClampValues[2], s * mapClampValues[3]);
}

void PinchZoom::ChangeMapPos() {
    // The node keeps its centred pivot: its centre is where the offset puts it.
    thisLayout->localPosition = {currentScale * panOffset.x, currentScale * panOffset.y, 0};
}

void PinchZoom::Reset(bool onlyResetOffset, engine::Vec3 resetPos, float newScale) {
    if (!thisLayout) return;
    if (onlyResetOffset) {
        currentScale = thisLayout->localScale.x;
        ChangeMapPos();
        panOffset = {-resetPos.x, -resetPos.y, 0};
    } else {
        // resetPos is the map point brought to the container's origin, hence the minus sign.
        // ChangeMapPos reads both the offset and the scale, so both are set before it.
        panOffset = {-resetPos.x, -resetPos.y, 0};
        currentScale = newScale;
        ChangeMapPos();
        thisLayout->localScale = {newScale, newScale};
    }
}

// The inverse of ChangeMapPos: position 100 at scale 2 is stored as 50. The node is not moved, and
// a zero scale leaves the offset unchanged.
void PinchZoom::SetOffset(engine::Vec3 newOffset, float scale) {
    if (scale == 0) return;
    panOffset.x = newOffset.x / scale;
    panOffset.y = newOffset.y / scale;
}

void SetLocationsPinchZoom(const MapScope& gc, bool enabled) {
    if (PinchZoom* p = gc.maps.locationsQuizPinchZoom) p->enabled = enabled;
}
