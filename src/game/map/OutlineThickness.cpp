// Border and highlight widths. The border lines are vector strokes: their thick lines
// keep the width they have at zoom 1 on screen at every zoom (a close-up stays as crisp
// as the whole map), the thin ones follow the narrowing rule and vanish from zoom 4.
#include "game/map/OutlineThickness.h"

#include "engine/SceneFile.h"
#include "game/map/MapState.h"

#include <algorithm>

namespace {

// The find-on-the-map map's root scale: at it the factors are 1.
constexpr float kLocationsScale = 1.65f;
constexpr float kAnswerScale = 0.675f;

// The map node above a region shape: the first ancestor holding the "Regions" node.
engine::Node* MapNodeAbove(engine::Node* n) {
    for (engine::Node* p = n ? n->Parent() : nullptr; p; p = p->Parent())
        for (int i = 0; i < p->ChildCount(); ++i)
            if (p->Child(i)->name == "Regions") return p;
    return nullptr;
}

} // namespace

// --- UpdateOutlineThickness --------------------------------------------------------------

void UpdateOutlineThickness::Initialize() {
    correspondingMap = node ? node->Parent() : nullptr;
    GetBorderOutlines();
    ResetOutlineScaleFactor();
}

void UpdateOutlineThickness::GetBorderOutlines() {
    thickBorderOutlines.clear();
    thinBorderOutlines.clear();
    if (!node) return;
    for (engine::Outline* o : node->GetInChildren<engine::Outline>(engine::Hidden::Skip))
        (o->node->tag == "thin" ? thinBorderOutlines : thickBorderOutlines).push_back(o);
}

void UpdateOutlineThickness::ResetOutlineScaleFactor() {
    previousFrameScale = correspondingMap ? correspondingMap->localScale.x : 1;
    GetScaleFactor();
    ChangeBorderLineThickness(previousFrameScale);
}

void UpdateOutlineThickness::GetScaleFactor() {
    engine::Node* root = correspondingMap ? correspondingMap->Parent() : nullptr;
    scaleFactor = (root ? root->localScale.x : kLocationsScale) / kLocationsScale;
}

float UpdateOutlineThickness::ThickWidth(float zoomScale) const {
    // The width at zoom 1, divided by the zoom: constant on screen.
    const float atOne = std::clamp(0.75f / scaleFactor, 0.3f, 1.0f);
    return zoomScale > 0 ? atOne / zoomScale : atOne;
}

float UpdateOutlineThickness::ThinWidth(float zoomScale) const {
    const float base = (1 - 0.25f * zoomScale) / scaleFactor;
    return std::clamp(0.25f * base, 0.0f, 1.0f);
}

void UpdateOutlineThickness::ChangeBorderLineThickness(float zoomScale) {
    const float thick = ThickWidth(zoomScale), thin = ThinWidth(zoomScale);
    for (engine::Outline* o : thickBorderOutlines)
        o->distance = {thick, -thick};
    for (engine::Outline* o : thinBorderOutlines)
        o->distance = {thin, -thin};
}

void UpdateOutlineThickness::Update(float) {
    if (!correspondingMap) return;
    const float zoom = correspondingMap->localScale.x;
    if (zoom != previousFrameScale) ChangeBorderLineThickness(zoom);
    previousFrameScale = zoom;
}

void UpdateOutlineThickness::RemapReferences(const engine::NodeRemap&) {
    // The copy finds its own map and lines in Initialize.
    correspondingMap = nullptr;
    thickBorderOutlines.clear();
    thinBorderOutlines.clear();
}

// --- RegionOutlineController -------------------------------------------------------------

void RegionOutlineController::Bind(const MapScope& gc) {
    currentMenu = &gc.currentMenu;
    thisOutline = nullptr;
    for (engine::Outline* o : node->GetAll<engine::Outline>())
        if (o->kind == engine::OutlineKind::Smooth) thisOutline = o;
    thisImage = node->Get<engine::Image>();
    engine::Node* parent = node->Parent();
    hasCollider = parent && parent->name.rfind("Collider", 0) == 0;
    engine::Node* scaled = hasCollider && parent ? parent->Parent() : parent;
    scaleAdjustment = scaled && scaled->localScale.x != 0 ? 1 / scaled->localScale.x : 1;
    correspondingMap = MapNodeAbove(node);
}

void RegionOutlineController::SetOn(bool isOn) {
    on = isOn;
    if (on) ResetOutline();
}

void RegionOutlineController::ResetOutline() {
    previousFrameScale = 1;
    GetScaleFactor();
    ChangeBorderLineThickness(1);
}

void RegionOutlineController::GetScaleFactor() {
    engine::Node* root = correspondingMap ? correspondingMap->Parent() : nullptr;
    const float s = root ? root->localScale.x : kAnswerScale;
    scaleFactor = std::clamp(s != 0 ? kAnswerScale / s : 5.0f, 0.5f, 5.0f) * scaleAdjustment;
}

void RegionOutlineController::ChangeBorderLineThickness(float zoomScale) {
    float w = (4 - zoomScale) * scaleFactor;
    // The lower limit first, as the rule says: a factor above 3 wins over the cap.
    if (w < scaleFactor)
        w = scaleFactor;
    else if (w > 3)
        w = 3;
    if (thisOutline) thisOutline->distance = {w, -w};
}

void RegionOutlineController::LateUpdate(float) {
    if (!on || !thisOutline) return;
    const int menu = currentMenu ? *currentMenu : 0;
    if (menu != 0 && menu != 3) {
        on = false;
        thisOutline->enabled = false;
        return;
    }
    if (thisImage && thisImage->color.a < 0.99f) {
        thisOutline->enabled = false;
        return;
    }
    thisOutline->enabled = true;
    const float zoom = correspondingMap ? correspondingMap->localScale.x : 1;
    if (zoom != previousFrameScale) ChangeBorderLineThickness(zoom);
    previousFrameScale = zoom;
}

void RegionOutlineController::RemapReferences(const engine::NodeRemap&) {
    thisOutline = nullptr;
    thisImage = nullptr;
    correspondingMap = nullptr;
}

void RegisterMapBehaviours(engine::BehaviourRegistry& registry) {
    registry.Register<UpdateOutlineThickness>("UpdateOutlineThickness");
    registry.Register<RegionOutlineController>("RegionOutlineController");
}
