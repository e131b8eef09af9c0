// The records notice: the player is told once when their stored records could not be
// read or cannot be saved on this device, instead of finding them gone at the next start.
#include "engine/Components.h"
#include "engine/Log.h"
#include "game/anim/Transitions.h"
#include "game/menus/MenuNodes.h"
#include "game/menus/MenuState.h"
#include "game/menus/TextsGameTranslations.h"

namespace {

using menus_detail::Runner;
using menus_detail::SetActive;
using menus_detail::SetInteractable;

constexpr float kFadeSpeed = 4;   // the veil and the card come in over a quarter second
constexpr float kTapsFrom = 0.6f; // seconds before a tap closes it, so a tap meant for
                                  // the menu below does not close it unread

engine::Node* Card(engine::Node* notice) {
    return notice ? notice->Find("RecordsNotice_Card") : nullptr;
}

} // namespace

const char* MenuState::RecordsNoticeTextKey(RecordsNoticeKind kind) {
    switch (kind) {
    case RecordsNoticeKind::SetAside:
        return "recordsSetAside";
    case RecordsNoticeKind::NotRead:
        return "recordsNotRead";
    case RecordsNoticeKind::NotSaved:
        return "recordsNotSaved";
    case RecordsNoticeKind::SetAsideNotSaved:
        return "recordsSetAsideNotSaved";
    case RecordsNoticeKind::None:
        break;
    }
    return nullptr;
}

void MenuState::WatchRecords() {
    if (toldRecordsAtStart && toldRecordsNotSaved) return;
    if (!platform.prefs || !menuNodes.recordsNotice || !openingDone) return;
    if (IsRecordsNoticeShown()) {
        // Saves found failing while the player reads of the set-aside copy: the notice up
        // says both rather than a second one following it.
        if (recordsNoticeShown == RecordsNoticeKind::SetAside && !toldRecordsNotSaved &&
            platform.prefs->Health().savesFailing) {
            toldRecordsNotSaved = true;
            SetRecordsNoticeText(RecordsNoticeKind::SetAsideNotSaved);
        }
        return;
    }
    // A running quiz keeps the screen; the notice comes with the end screen or the menu
    // the player goes back to.
    if (isQuizRunning || currentMenu == 0) return;
    const engine::RecordsHealth health = platform.prefs->Health();
    if (!toldRecordsAtStart) {
        toldRecordsAtStart = true;
        if (health.start == engine::RecordsHealth::Start::SetAside) {
            if (health.savesFailing) {
                toldRecordsNotSaved = true;
                ShowRecordsNotice(RecordsNoticeKind::SetAsideNotSaved);
            } else {
                ShowRecordsNotice(RecordsNoticeKind::SetAside);
            }
            return;
        }
        if (health.start == engine::RecordsHealth::Start::NotRead) {
            // Its text already says nothing is saved this run.
            toldRecordsNotSaved = true;
            ShowRecordsNotice(RecordsNoticeKind::NotRead);
            return;
        }
    }
    if (!toldRecordsNotSaved && health.savesFailing) {
        toldRecordsNotSaved = true;
        ShowRecordsNotice(RecordsNoticeKind::NotSaved);
    }
}

void MenuState::ShowRecordsNotice(RecordsNoticeKind kind) {
    engine::Node* notice = menuNodes.recordsNotice;
    auto* runner = Runner(*this);
    if (!notice || !runner || kind == RecordsNoticeKind::None) return;
    SetRecordsNoticeText(kind);
    runner->Start(ShowRecordsNoticeIE(), "ShowRecordsNoticeIE", *notice);
}

void MenuState::SetRecordsNoticeText(RecordsNoticeKind kind) {
    engine::Node* notice = menuNodes.recordsNotice;
    if (!notice || kind == RecordsNoticeKind::None) return;
    recordsNoticeShown = kind;
    engine::Log(std::string("records: told the player \"") + RecordsNoticeTextKey(kind) + "\"");
    if (gameTranslations)
        if (auto* t = notice->Find("RecordsNotice_Text"))
            if (auto* text = t->Get<engine::Text>())
                text->text = gameTranslations->T(RecordsNoticeTextKey(kind));
}

engine::Sequence MenuState::ShowRecordsNoticeIE() {
    engine::Node* notice = menuNodes.recordsNotice;
    engine::Node* card = Card(notice);
    SetInteractable(notice, false);
    SetInteractable(menuNodes.recordsNoticeButton, false);
    if (auto* veil = notice->Get<engine::Image>()) {
        if (recordsNoticeVeilAlpha < 0) recordsNoticeVeilAlpha = veil->color.a;
        veil->color.a = 0;
    }
    if (card) card->localScale = {0.85f, 0.85f};
    SetActive(notice, true);
    if (auto* runner = Runner(*this)) {
        runner->Start(
            Transitions::FadeImageLerp(notice, 0, recordsNoticeVeilAlpha, kFadeSpeed, false, false),
            "FadeImageLerpIE", *notice);
        if (card)
            runner->Start(Transitions::ScaleLerp(card, 0.85f, 1, kFadeSpeed), "ScaleLerpIE", *card);
    }
    co_await engine::WaitSeconds{kTapsFrom};
    SetInteractable(notice, true);
    SetInteractable(menuNodes.recordsNoticeButton, true);
}

void MenuState::ClickRecordsNotice() {
    engine::Node* notice = menuNodes.recordsNotice;
    auto* runner = Runner(*this);
    if (!notice || !runner || !IsRecordsNoticeShown()) return;
    // One tap closes it; a second while it fades does nothing more.
    if (auto* b = notice->Get<engine::Button>(); b && !b->interactable) return;
    PlayChangeMenuAudio();
    runner->Start(CloseRecordsNoticeIE(), "CloseRecordsNoticeIE", *notice);
}

engine::Sequence MenuState::CloseRecordsNoticeIE() {
    engine::Node* notice = menuNodes.recordsNotice;
    engine::Node* card = Card(notice);
    SetInteractable(notice, false);
    SetInteractable(menuNodes.recordsNoticeButton, false);
    if (auto* runner = Runner(*this); runner && card)
        runner->Start(Transitions::ScaleLerp(card, 1, 0.85f, kFadeSpeed), "ScaleLerpIE", *card);
    co_await Transitions::FadeImageLerp(notice, recordsNoticeVeilAlpha, 0, kFadeSpeed, false,
                                        false);
    SetActive(notice, false);
    recordsNoticeShown = RecordsNoticeKind::None;
}
