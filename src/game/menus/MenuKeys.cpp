// Keyboard play on the desktop: each key becomes a tap on the button it stands for, or
// a scroll of the list it moves, queued through the platform's input like a finger, so
// a key can do exactly what a tap there could do and nothing a tap could not (a fading
// button, a gated back button or a covered one ignores both alike).
#include "engine/Input.h"
#include "engine/Keys.h"
#include "engine/Scroll.h"
#include "game/menus/MenuNodes.h"

#include <vector>

using namespace menus_detail;

namespace {

// The finger number key taps use; far above the mouse (0) and real touches (1, 2, ...).
constexpr int kKeyFinger = 1000;

bool Shown(const engine::Node* n) {
    return n && n->ActiveInHierarchy();
}

// The selectors of a menu, top to bottom.
std::vector<Pager> MenuPagers(int menu) {
    switch (menu) {
    case 2:
        return {Pager::m2_Questions, Pager::m2_Answers};
    case 3:
        return {Pager::m3_SelectRegions};
    case 7:
        return {Pager::m7_Difficulty};
    case 9:
        return {Pager::m9_GameMode, Pager::m9_GameType};
    case 10:
        return {Pager::m10_QuestionType};
    default:
        return {};
    }
}

bool IsInside(const engine::Node* n, const engine::Node* ancestor) {
    for (; n; n = n->Parent())
        if (n == ancestor) return true;
    return false;
}

// The first shown vertical list at or under `n`.
engine::ScrollView* VerticalList(engine::Node* n) {
    if (!Shown(n)) return nullptr;
    if (auto* sv = n->Get<engine::ScrollView>(); sv && sv->vertical && sv->enabled) return sv;
    for (int i = 0; i < n->ChildCount(); ++i)
        if (auto* sv = VerticalList(n->Child(i))) return sv;
    return nullptr;
}

} // namespace

engine::Node* MenuState::MainButtonForKeys() const {
    switch (currentMenu) {
    case 0:
        return screenRoot && Shown(menuNodes.locationsLayer)
                   ? screenRoot->Find("q_Locations_Submit")
                   : nullptr;
    case 2:
        return menuNodes.m2_Continue_Button;
    case 3:
        return menuNodes.m3_StartQuiz_Button;
    case 4:
        // After a passed level the next level is the way on; otherwise play again.
        return Shown(menuNodes.m4_Button_NextLevel) ? menuNodes.m4_Button_NextLevel
                                                    : menuNodes.m4_Button_Restart;
    case 5:
        return menuNodes.m5_Confirm_Button;
    case 7:
        return menuNodes.m7_StartQuiz_Button;
    case 9:
        return menuNodes.m9_Continue_Button;
    case 10:
        return menuNodes.m10_Continue_Button;
    default:
        return nullptr;
    }
}

engine::Node* MenuState::KeyFocusedPager() const {
    std::vector<Pager> pagers = MenuPagers(currentMenu);
    if (pagers.empty()) return nullptr;
    std::size_t i = static_cast<std::size_t>(keyFocusPager[static_cast<std::size_t>(currentMenu)]);
    return PagerNode(pagers[i < pagers.size() ? i : 0]);
}

engine::ScrollView* MenuState::KeyScrollList() const {
    if (currentMenu == 3) {
        // An open region panel that scrolls takes the keys from the list under it.
        if (isShowingAminoAcidInfo)
            return detailsPanelScrolls ? VerticalList(menuNodes.detailsPanel) : nullptr;
        // The list of the region group on show, not its neighbours beside it.
        auto* pager = Scroller(Pager::m3_SelectRegions);
        if (!pager || !pager->pages) return nullptr;
        int page = pager->currentPage;
        if (page < 0 || page >= pager->pages->ChildCount()) return nullptr;
        return VerticalList(pager->pages->Child(page));
    }
    if (currentMenu == 8) return VerticalList(MenuLayer(8));
    return nullptr;
}

bool MenuState::KeyTap(engine::Node* target) {
    auto* input = platform.input;
    // A hidden button has nothing under its place that the key could mean.
    if (!input || !Shown(target)) return false;
    engine::Vec2 at = target->WorldCenter();
    input->Press(kKeyFinger, at);
    input->Release(kKeyFinger, at);
    return true;
}

bool MenuState::KeyScroll(float amount, bool pages) {
    auto* input = platform.input;
    engine::ScrollView* list = KeyScrollList();
    if (!input || !list) return false;
    input->Scroll(list->node->WorldCenter(), {0, amount}, pages);
    return true;
}

bool MenuState::PressKey(engine::Key key) {
    using engine::Key;
    // The notice covers everything: the keys that close a box close it, the rest wait.
    if (IsRecordsNoticeShown())
        return (key == Key::Enter || key == Key::Escape || key == Key::Backspace) &&
               KeyTap(menuNodes.recordsNoticeButton);
    switch (key) {
    case Key::Enter:
        return KeyTap(MainButtonForKeys());
    case Key::Escape:
    case Key::Backspace:
        // An open region panel closes first, as its own cancel button does.
        if (currentMenu == 3 && isShowingAminoAcidInfo && Shown(menuNodes.m3_AminoAcidInfo_Cancel))
            return KeyTap(menuNodes.m3_AminoAcidInfo_Cancel);
        return KeyTap(menuNodes.backButton);
    case Key::Left:
    case Key::Right: {
        // A selector the player last swiped or tapped takes the keys from then on.
        std::vector<Pager> pagers = MenuPagers(currentMenu);
        if (engine::Node* touched = platform.input ? platform.input->LastPressHit() : nullptr)
            for (std::size_t i = 0; i < pagers.size(); ++i)
                if (IsInside(touched, PagerNode(pagers[i])))
                    keyFocusPager[static_cast<std::size_t>(currentMenu)] = static_cast<int>(i);
        auto* pager = KeyFocusedPager();
        auto* s = pager ? pager->Get<engine::PagedScroller>() : nullptr;
        return s && KeyTap(key == Key::Left ? s->prevArrow : s->nextArrow);
    }
    case Key::Up:
    case Key::Down: {
        if (KeyScroll(key == Key::Up ? 1.0f : -1.0f, false)) return true;
        // On a menu with two selectors the arrow keys move between them.
        std::size_t count = MenuPagers(currentMenu).size();
        if (count < 2) return false;
        int& focus = keyFocusPager[static_cast<std::size_t>(currentMenu)];
        int want = key == Key::Up ? 0 : static_cast<int>(count) - 1;
        if (focus == want) return false;
        focus = want;
        // The arrows of the selector the keys now turn nod once, so the player sees it.
        if (auto* s = KeyFocusedPager() ? KeyFocusedPager()->Get<engine::PagedScroller>() : nullptr)
            if (auto* runner = Runner(*this))
                for (engine::Node* arrow : {s->prevArrow, s->nextArrow})
                    if (Shown(arrow))
                        runner->Start(ClickSmallButtonLerp(arrow, 1.25f, 8), "KeyFocusIE", *arrow);
        return true;
    }
    case Key::PageUp:
    case Key::PageDown:
        return KeyScroll(key == Key::PageUp ? 1.0f : -1.0f, true);
    case Key::Digit1:
    case Key::Digit2:
    case Key::Digit3:
    case Key::Digit4:
    case Key::Digit5:
    case Key::Digit6: {
        if (currentMenu != 0 || !Shown(menuNodes.mcLayer)) return false;
        auto i = static_cast<std::size_t>(static_cast<int>(key) - static_cast<int>(Key::Digit1));
        return i < mcOptionObjs.size() && KeyTap(mcOptionObjs[i]);
    }
    case Key::Other:
        break;
    }
    return false;
}
