// The small interface behaviours and the drifting background.
#include "game/ui/InterfaceHelpers.h"

#include "engine/Input.h"
#include "engine/SceneFile.h"
#include "game/GameController.h"

void AlphaButton::Start() {
    if (auto* image = node->Get<engine::Image>()) image->alphaHitMinimum = AlphaThreshold;
}

void ClickMap::OnPointerDown(engine::PointerEvent& e) {
    (void)e;
    if (gameController) gameController->clickedInClickArea = true;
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

void RegisterInterfaceBehaviours(engine::BehaviourRegistry& registry) {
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
