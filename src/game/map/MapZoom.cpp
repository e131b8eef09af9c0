// The zoom sequences and the magnifier buttons.
#include "game/map/MapZoom.h"
#include "game/content/Edition.h"

#include "engine/Components.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "game/anim/Transitions.h"
#include "game/map/MapInstance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr std::array<const char*, 4> kOptionMagnifiers{
    "q_MC_Option_1_Button_Magnify", "q_MC_Option_2_Button_Magnify", "q_MC_Option_3_Button_Magnify",
    "q_MC_Option_4_Button_Magnify"};
constexpr std::array<MapSlot, 4> kAnswerSlots{MapSlot::o1, MapSlot::o2, MapSlot::o3, MapSlot::o4};

engine::Node* FindNode(const MapScope& gc, const std::string& name) {
    return gc.screenRoot ? gc.screenRoot->Find(name) : nullptr;
}

double Smooth(double t) {
    const double c = std::clamp(t, 0.0, 1.0);
    return c * c * (3.0 - 2.0 * c);
}

float Lerp(float a, float b, double s) {
    if (s >= 1.0) return b;
    if (s <= 0.0) return a;
    return static_cast<float>(a + (static_cast<double>(b) - a) * s);
}

// Magnifier icons: a lens ring with a handle and a plus (zoom in) or minus (zoom out).
engine::PictureRef MakeMagnifierIcon(bool plus) {
    auto shape = std::make_shared<engine::VectorShape>();
    const engine::Vec2 c{-0.12f, 0.12f};
    auto circle = [&](float r) {
        std::vector<engine::Vec2> ring;
        for (int i = 0; i < 64; ++i) {
            const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / 64;
            ring.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
        return ring;
    };
    shape->rings.push_back(circle(0.72f));
    shape->rings.push_back(circle(0.56f)); // even-odd: the lens is hollow
    // The handle, from the ring towards the lower right.
    const float d = 0.70710678f, w = 0.11f;
    const engine::Vec2 a{c.x + 0.66f * d, c.y - 0.66f * d}, b{c.x + 1.36f * d, c.y - 1.36f * d};
    shape->rings.push_back(
        {{a.x - w, a.y - w}, {a.x + w, a.y + w}, {b.x + w, b.y + w}, {b.x - w, b.y - w}});
    const float l = 0.32f, t = 0.08f;
    if (plus)
        shape->rings.push_back({{c.x - t, c.y + l},
                                {c.x + t, c.y + l},
                                {c.x + t, c.y + t},
                                {c.x + l, c.y + t},
                                {c.x + l, c.y - t},
                                {c.x + t, c.y - t},
                                {c.x + t, c.y - l},
                                {c.x - t, c.y - l},
                                {c.x - t, c.y - t},
                                {c.x - l, c.y - t},
                                {c.x - l, c.y + t},
                                {c.x - t, c.y + t}});
    else
        shape->rings.push_back(
            {{c.x - l, c.y + t}, {c.x + l, c.y + t}, {c.x + l, c.y - t}, {c.x - l, c.y - t}});
    shape->ComputeBounds();
    auto picture = std::make_shared<engine::Picture>();
    picture->name = plus ? "zoomInImage" : "zoomOutImage";
    picture->shape = std::move(shape);
    return picture;
}

void ShowMagnifierIcon(const MapScope& gc, engine::Node* magnify, bool zoomedIn) {
    if (!magnify || magnify->ChildCount() == 0) return;
    if (!gc.maps.zoomInImage) gc.maps.zoomInImage = MakeMagnifierIcon(true);
    if (!gc.maps.zoomOutImage) gc.maps.zoomOutImage = MakeMagnifierIcon(false);
    if (auto* icon = magnify->Child(0)->Get<engine::Image>())
        icon->picture = zoomedIn ? gc.maps.zoomOutImage : gc.maps.zoomInImage;
}

void SetMagnifierTaps(engine::Node* magnify, bool on) {
    if (auto* b = magnify ? magnify->Get<engine::Button>() : nullptr) b->interactable = on;
}

} // namespace

ZoomVectors GetZoomVectorsByRegion(const MapScope& gc, const Region& region) {
    ZoomVectors v;
    v.closeUpPosition = region.zoomMapPos;
    v.closeUpScale = {region.zoomMapScale, region.zoomMapScale};
    const Edition* rg = &gc.edition;
    if (!gc.isShowingAminoAcidInfo && gc.quiz.gameType == "Locations") {
        const auto group = static_cast<std::size_t>(std::max(0, gc.quiz.currentRegionGroup));
        if (group < rg->regionGroupZoomOutPositions.size() &&
            group < rg->regionGroupZoomOutScales.size()) {
            const engine::Vec2 p = rg->regionGroupZoomOutPositions[group];
            const float s = rg->regionGroupZoomOutScales[group];
            v.zoomedOutPosition = {p.x, p.y, 0};
            v.zoomedOutScale = {s, s};
        }
        if (!gc.isQuizRunning && !rg->regionGroupZoomOutPositions.empty() &&
            !rg->regionGroupZoomOutScales.empty()) {
            const engine::Vec2 p = rg->regionGroupZoomOutPositions[0];
            const float s = rg->regionGroupZoomOutScales[0];
            v.closeUpPosition = {p.x, p.y, 0};
            v.closeUpScale = {s, s};
        }
    }
    return v;
}

void InitiateZoomInOut(const MapScope& gc, const Region* thisRegion, engine::Node* mask,
                       engine::Node* magnifyObj, bool isZoomIn, bool isInstant, bool clickedMagnify,
                       float speed) {
    if (!thisRegion || !mask || !gc.platform.sequences) return;
    const ZoomVectors v = GetZoomVectorsByRegion(gc, *thisRegion);
    engine::Vec3 startPos = isZoomIn ? v.zoomedOutPosition : v.closeUpPosition;
    engine::Vec3 endPos = isZoomIn ? v.closeUpPosition : v.zoomedOutPosition;
    float startScale = isZoomIn ? v.zoomedOutScale.x : v.closeUpScale.x;
    const float endScale = isZoomIn ? v.closeUpScale.x : v.zoomedOutScale.x;
    if (gc.quiz.gameType == "Locations") {
        // The player may have panned and pinched: start from the view as it is.
        startPos = mask->localPosition;
        startScale = mask->localScale.x;
    }
    MapState::ZoomRun& run = gc.maps.zoomRuns[mask];
    const bool magnifierMoving = run.magnifier.IsRunning();
    run.zoom.Stop();
    run.mapScale.Stop();
    run.magnifier.Stop();
    if (magnifierMoving && isInstant && magnifyObj) magnifyObj->localScale = {1, 1};
    run.zoom = gc.platform.sequences->Start(
        ZoomImageUnderMask(gc, mask, magnifyObj, startPos, endPos, startScale, endScale, isZoomIn,
                           isInstant, clickedMagnify, speed, &run),
        "ZoomImageUnderMaskIE");
}

engine::Sequence ZoomImageUnderMask(const MapScope& gc, engine::Node* mask,
                                    engine::Node* magnifyObj, engine::Vec3 startPos,
                                    engine::Vec3 endPos, float startScale, float endScale,
                                    bool isZoomIn, bool isInstant, bool clickedMagnify, float speed,
                                    MapState::ZoomRun* run) {
    if (!clickedMagnify) speed = 1;
    MapState::ZoomRun unused;
    MapState::ZoomRun& handles = run ? *run : unused;
    SetMagnifierTaps(magnifyObj, false);
    auto* runner = gc.platform.sequences;
    if (isInstant) {
        mask->localScale = {endScale, endScale};
        mask->localPosition = endPos;
    } else {
        if (clickedMagnify && magnifyObj && runner)
            handles.magnifier =
                runner->Start(Transitions::ScaleLerp(magnifyObj, 1, 0, 5), "ScaleLerp");
        if (gc.isQuizRunning) {
            if (runner)
                handles.mapScale =
                    runner->Start(ScaleLerpDuringQuiz(gc, mask, startScale, endScale, speed),
                                  "ScaleLerpDuringQuiz");
            co_await MoveObjectByVectorDuringQuiz(gc, mask, startPos, endPos, speed);
        } else {
            if (runner)
                handles.mapScale = runner->Start(
                    Transitions::ScaleLerp(mask, startScale, endScale, speed), "ScaleLerp");
            co_await Transitions::MoveObjectByVector(mask, startPos, endPos, speed);
        }
    }
    ShowMagnifierIcon(gc, magnifyObj, isZoomIn);
    SetMagnifierTaps(magnifyObj, true);
    if (!isInstant && magnifyObj && runner)
        handles.magnifier = runner->Start(Transitions::ScaleLerp(magnifyObj, 0, 1, 5), "ScaleLerp");
    co_await engine::NextFrame{};
}

engine::Sequence ScaleLerpDuringQuiz(const MapScope& gc, engine::Node* obj, float startScale,
                                     float endScale, float speed) {
    if (!obj) co_return;
    for (double t = 0; t < 1.0; co_await engine::NextFrame{}) {
        t += static_cast<double>(engine::FrameTime()) * speed;
        if (t >= 1.0 - 1e-6) t = std::max(t, 1.0);
        if (!gc.isQuizRunning) co_return;
        const float s = Lerp(startScale, endScale, Smooth(t));
        obj->localScale = {s, s};
    }
}

engine::Sequence MoveObjectByVectorDuringQuiz(const MapScope& gc, engine::Node* obj,
                                              engine::Vec3 startPos, engine::Vec3 endPos,
                                              float speed) {
    if (!obj) co_return;
    for (double t = 0; t < 1.0; co_await engine::NextFrame{}) {
        t += static_cast<double>(engine::FrameTime()) * speed;
        if (t >= 1.0 - 1e-6) t = std::max(t, 1.0);
        if (!gc.isQuizRunning) co_return;
        const double s = Smooth(t);
        obj->localPosition = {Lerp(startPos.x, endPos.x, s), Lerp(startPos.y, endPos.y, s),
                              Lerp(startPos.z, endPos.z, s)};
    }
}

void Click_Question_ZoomButton(const MapScope& gc, bool clickedMagnify) {
    gc.maps.questionZoomState = !gc.maps.questionZoomState;
    InitiateZoomInOut(gc, gc.quiz.question, SlotMap(gc, MapSlot::q),
                      FindNode(gc, "q_MC_Question_Box_Magnify"), gc.maps.questionZoomState, false,
                      clickedMagnify, 1.5f);
}

void Click_Info_ZoomButton(const MapScope& gc, bool clickedMagnify) {
    gc.maps.infoZoomState = !gc.maps.infoZoomState;
    InitiateZoomInOut(gc, gc.maps.infoRegion, SlotMap(gc, MapSlot::m),
                      FindNode(gc, "m3_AminoAcidInfo_Magnify"), gc.maps.infoZoomState, false,
                      clickedMagnify, 1.5f);
}

void Click_Option_ZoomButton(const MapScope& gc, int index) {
    if (index < 0 || index >= 4) return;
    const auto k = static_cast<std::size_t>(index);
    gc.maps.mcOptionZoomState[k] = !gc.maps.mcOptionZoomState[k];
    InitiateZoomInOut(gc, gc.quiz.MCOptions()[k], SlotMap(gc, kAnswerSlots[k]),
                      FindNode(gc, kOptionMagnifiers[k]), gc.maps.mcOptionZoomState[k], false, true,
                      1.5f);
}

void ZoomQuestionMapOutInstantly(const MapScope& gc) {
    InitiateZoomInOut(gc, gc.quiz.question, SlotMap(gc, MapSlot::q),
                      FindNode(gc, "q_MC_Question_Box_Magnify"), false, true, false, 1.5f);
    gc.maps.questionZoomState = false;
}

void ResetMagnifications(const MapScope& gc, bool resetToZoomOut, bool isMC) {
    const auto options = gc.quiz.MCOptions();
    for (std::size_t k = 0; k < 4; ++k)
        InitiateZoomInOut(gc, options[k], SlotMap(gc, kAnswerSlots[k]),
                          FindNode(gc, kOptionMagnifiers[k]), false, resetToZoomOut || isMC, true,
                          1.5f);
    gc.maps.mcOptionZoomState = {};
}

engine::Sequence WaitToZoomMCMap(const MapScope& gc) {
    co_await engine::WaitSeconds{0.15f};
    const auto options = gc.quiz.MCOptions();
    for (std::size_t k = 0; k < 4; ++k) {
        if (!options[k] || !options[k]->isSmall) continue;
        InitiateZoomInOut(gc, options[k], SlotMap(gc, kAnswerSlots[k]),
                          FindNode(gc, kOptionMagnifiers[k]), true, false, true, 1.5f);
        gc.maps.mcOptionZoomState[k] = true;
    }
}

void FadeMCOptionMap(const MapScope& gc, engine::Node* tile, float startFade, float endFade,
                     float speed) {
    if (!tile || !gc.platform.sequences) return;
    // The tile's map is the instance under the tile's mask ("q_MC_Option_k_Mask").
    engine::Node* mask = nullptr;
    for (int k = 1; k <= 4 && !mask; ++k)
        mask = tile->Find("q_MC_Option_" + std::to_string(k) + "_Mask");
    if (!mask) return;
    for (engine::Image* image : mask->GetInChildren<engine::Image>(engine::Hidden::Skip)) {
        // Invisible elements (tap areas, released overlays) stay invisible.
        if (image->node == mask || !image->enabled || image->color.a <= 0) continue;
        gc.platform.sequences->Start(
            Transitions::FadeImageLerp(image->node, startFade, endFade, speed, false, false),
            "FadeImageLerp");
    }
}

void ConnectMagnifierButtons(const MapScope& gc) {
    auto connect = [&gc](const std::string& name, std::function<void()> action) {
        engine::Node* n = FindNode(gc, name);
        auto* b = n ? n->Get<engine::Button>() : nullptr;
        if (!b) return;
        b->onClick = std::move(action);
        ShowMagnifierIcon(gc, n, false);
    };
    connect("q_MC_Question_Box_Magnify", [&gc] { Click_Question_ZoomButton(gc, true); });
    connect("m3_AminoAcidInfo_Magnify", [&gc] { Click_Info_ZoomButton(gc, true); });
    for (int k = 0; k < 4; ++k)
        connect(kOptionMagnifiers[static_cast<std::size_t>(k)],
                [&gc, k] { Click_Option_ZoomButton(gc, k); });
}
