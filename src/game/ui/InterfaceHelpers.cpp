// The small interface behaviours and the drifting background.
#include "game/ui/InterfaceHelpers.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/SceneFile.h"

void AlphaButton::Start() {
    if (auto* image = node->Get<engine::Image>()) image->alphaHitMinimum = AlphaThreshold;
}

void ClickMap::OnPointerDown(engine::PointerEvent& e) {
    if (clickedInClickArea) *clickedInClickArea = true;
    // The answering picks the region from where the finger went down.
    if (pressPoint) *pressPoint = e.position;
}

void WhiteCircleController::Start() {
    if (whiteCircle) whiteCircleImage = whiteCircle->Get<engine::Image>();
}

void WhiteCircleController::EnableWhiteCircleImage(bool isEnable) {
    if (!whiteCircleImage && whiteCircle) whiteCircleImage = whiteCircle->Get<engine::Image>();
    if (whiteCircleImage) whiteCircleImage->enabled = isEnable;
}

void WhiteCircleController::RemapReferences(const engine::NodeRemap& remap) {
    whiteCircle = remap(whiteCircle);
    whiteCircleImage = nullptr;
}

void ParentWidthScaler::Update(float) {
    if (node->Parent() && node->Parent()->size.x != parentWidth) Rescale();
}

void ParentWidthScaler::Rescale() {
    auto* parent = node->Parent();
    if (!parent || node->size.x <= 0) return;
    parentWidth = parent->size.x;
    const float s = parentWidth / node->size.x;
    node->localScale = {s, s};
}

void SecondScroller::DelayedStart() {
    myScroller = node->Get<engine::ScrollView>();
    otherPagedScroller =
        otherScroller ? otherScroller->node->Get<engine::PagedScroller>() : nullptr;
    scrollOtherHorizontally = myScroller && myScroller->vertical;
}

bool SecondScroller::HandsToOuter(float dx, float dy) const {
    return (dx > dy && scrollOtherHorizontally) || (dy > dx && !scrollOtherHorizontally);
}

void SecondScroller::OnBeginDrag(engine::PointerEvent& e) {
    const float dx = std::fabs(e.position.x - e.pressPosition.x);
    const float dy = std::fabs(e.position.y - e.pressPosition.y);
    // A drag that stays inside is the own scroll view's: it receives the events itself.
    if (!HandsToOuter(dx, dy)) return;
    scrollOther = true;
    if (myScroller) myScroller->enabled = false;
    if (otherScroller) otherScroller->OnBeginDrag(e);
    if (otherPagedScroller) otherPagedScroller->ClearDragState();
    if (otherPagedScroller) otherPagedScroller->OnBeginDrag(e);
}

void SecondScroller::OnDrag(engine::PointerEvent& e) {
    if (!scrollOther) return;
    if (otherScroller) otherScroller->OnDrag(e);
    if (otherPagedScroller) otherPagedScroller->OnDrag(e);
}

void SecondScroller::OnEndDrag(engine::PointerEvent& e) {
    if (!scrollOther) return;
    scrollOther = false;
    if (myScroller) myScroller->enabled = true;
    if (otherScroller) otherScroller->OnEndDrag(e);
    if (otherPagedScroller) otherPagedScroller->OnEndDrag(e);
}

void ChangeAllFonts::Update(float) {
    if (!changeFonts) return;
    for (auto* t : node->GetInChildren<engine::Text>(engine::Hidden::Include))
        t->font = boldFont;
    for (auto* t : notBoldTexts)
        if (t) t->font = regularFont;
    changeFonts = false;
}

void ChangeAllImageColors::Update(float) {
    if (!replaceColors) return;
    replaceColors = false;
    for (auto* image : node->GetInChildren<engine::Image>(engine::Hidden::Skip))
        if (image->picture == targetImage) image->color = newColor;
}

void ScrollbarFollower::LateUpdate(float) {
    engine::Node* self = node;
    engine::Node* parent = self ? self->Parent() : nullptr;
    if (!parent) return;
    engine::ScrollView* view = nullptr;
    for (int i = 0; i < parent->ChildCount() && !view; ++i)
        if (parent->Child(i) != self) view = parent->Child(i)->Get<engine::ScrollView>();
    engine::Node *track = nullptr, *handle = nullptr;
    auto endsWith = [](const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    for (int i = 0; i < self->ChildCount(); ++i) {
        engine::Node* c = self->Child(i);
        if (endsWith(c->name, "_Track")) track = c;
        if (endsWith(c->name, "_Handle")) handle = c;
    }
    if (!view || !view->content || !track || !handle) return;
    const engine::Vec2 at{view->content->localPosition.x, view->content->localPosition.y};
    const float start = view->ClampContentPosition({at.x, -1e9f}).y;
    const float end = view->ClampContentPosition({at.x, 1e9f}).y;
    const float range = end - start;
    // Content that fits needs no bar.
    handle->SetActive(range > 0.5f);
    if (range <= 0.5f) return;
    const float f = std::clamp((at.y - start) / range, 0.f, 1.f);
    const float travel = std::max(0.f, track->size.y - handle->size.y);
    handle->localPosition.y = track->localPosition.y + travel / 2 - f * travel;
}

void RegisterInterfaceBehaviours(engine::BehaviourRegistry& registry) {
    registry.Register<ScrollbarFollower>("ScrollbarFollower");
    registry.Register<AlphaButton>("AlphaButton");
    registry.Register<ClickMap>("ClickMap");
    registry.Register<WhiteCircleController>("WhiteCircleController");
    registry.Register<ParentWidthScaler>("ParentWidthScaler");
    registry.Register<SecondScroller>("SecondScroller");
    registry.Register<ChangeAllFonts>("ChangeAllFonts");
    registry.Register<ChangeAllImageColors>("ChangeAllImageColors");
}

namespace Background {

engine::Sequence Drift(engine::Node* image, const bool* keepMoving, const bool* isQuizRunning) {
    float speed = 0;
    while (image && keepMoving && *keepMoving) {
        const float dt = engine::FrameTime();
        if (speed < kTopSpeed) speed = std::min(kTopSpeed, speed + kAcceleration * dt);
        if (image->localPosition.y < kWrapBelow) image->localPosition.y = kWrapTo;
        const bool slow = isQuizRunning && *isQuizRunning;
        image->localPosition.y -= dt * speed * (slow ? 0.5f : 1.f);
        co_await engine::NextFrame{};
    }
}

float ScaleForScreen(int widthPixels, int heightPixels) {
    if (widthPixels <= 0) return 1.f;
    const float ratio = static_cast<float>(heightPixels) / static_cast<float>(widthPixels);
    return ratio > 1.7777778f ? 1.2f : 1.f;
}

} // namespace Background
