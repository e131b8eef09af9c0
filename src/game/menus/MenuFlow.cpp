// The switch between menus, the back-button routes, the forward buttons and the small
// button animations that go with every switch. Everything runs as timed sequences on
// the controller's runner; buttons are guarded only by their fade-out and by the
// back-button and details-panel gates.
#include "engine/Components.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scroll.h"
#include "game/anim/Transitions.h"
#include "game/map/MapInstance.h"
#include "game/map/PinchZoom.h"
#include "game/menus/MenuNodes.h"
#include "game/menus/MenuState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using menus_detail::Runner;
using menus_detail::SetActive;
using menus_detail::SetInteractable;

// A quiz-screen entry point the controller connected; throws for one it did not.
template <class F> const F& Connected(const F& call, const char* name) {
    if (!call) throw std::logic_error(std::string("the quiz screen is not connected: ") + name);
    return call;
}

bool ShowsSettingsButton(int menu) {
    return menu == 2 || menu == 3 || menu == 4 || menu == 7 || menu == 8 || menu == 9 || menu == 10;
}

} // namespace

engine::Node* MenuState::MenuLayer(int menu) const {
    if (menu < 0 || menu >= static_cast<int>(menuNodes.menus.size())) return nullptr;
    return menuNodes.menus[static_cast<std::size_t>(menu)];
}

engine::SequenceHandle MenuState::StartShowMenu(int menu, bool buttonTransition,
                                                bool clickedBackButton, bool isStartUp) {
    auto* runner = Runner(*this);
    if (!runner) return {};
    return runner->Start(ShowMenu(menu, buttonTransition, clickedBackButton, isStartUp),
                         "ShowMenuIE");
}

void MenuState::PrepareToShowMenu(int menu) {
    if (menu == 2) UpdateHighScoreString_Menu2();
    if (menu == 3) UpdateMenu3();
    if (menu == 7) {
        UpdateMenu7();
        ResetAllMapZoomScalesForMenu7(map);
    }
    DecodeMenuPicturesAhead(menu);
}

void MenuState::DecodeMenuPicturesAhead(int menu) {
    engine::Node* layer = MenuLayer(menu);
    if (!layer) return;
    // Its grids lay out their children after the frames they are shown in: the order
    // the menu was just given is laid out now, so the places are those it will show.
    for (auto* grid : layer->GetInChildren<engine::LayoutGrid>(engine::Hidden::Include))
        grid->Apply();
    PreparePicturesAhead(*layer);
}

void MenuState::PreparePicturesAhead(const engine::Node& top) {
    // What the screen shows, with a margin for a taller or wider window than the design.
    engine::Rect world{-540, -960, 1080, 1920};
    if (platform.root && platform.root->size.x > 0 && platform.root->size.y > 0) {
        const engine::Rect r = platform.root->LocalRect();
        const engine::Vec2 a = platform.root->LocalToWorldPoint(r.Min());
        const engine::Vec2 b = platform.root->LocalToWorldPoint(r.Max());
        world = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    world = {world.x - world.w / 4, world.y - world.h / 4, world.w * 1.5f, world.h * 1.5f};
    // The window's drawer makes their textures ahead, at the size they will be drawn.
    if (platform.frames)
        platform.frames->PrepareToShow(top, world);
    else
        engine::PictureCache::Shared().DecodeAhead(engine::PicturesToShow(top, world));
}

engine::Sequence MenuState::ShowMenu(int m, bool bt, bool cb, bool su) {
    previousMenu = currentMenu;
    if (previousMenu == 0) {
        SwitchMapsBetweenMenuSevenAndQuiz(map, false);
        quiz.currentRegionGroup = 0;
        SetLocationsPinchZoom(map, false);
    }
    if (IsDetailsPanelOpen()) CloseDetailsPanel();
    if (currentMenu == 2 && !cb && m != 11) {
        co_await MenuButtonTransitionOut(menuNodes.m2_Continue_Button);
        co_await AutoChangeAnswerOptionMenu2();
    }
    PrepareToShowMenu(m);
    if (bt) {
        if (cb) {
            if (auto* runner = Runner(*this))
                runner->Start(ClickSmallButtonLerp(menuNodes.backButton, 0.75f, 6),
                              "ClickSmallButtonLerpIE");
        } else if (currentMenu != 2 && lastPressedNode && lastPressedNode->tag == "Btn") {
            co_await MenuButtonTransitionOut(lastPressedNode);
        }
    }
    // The pictures being decoded ahead for the menu are waited for, a quarter of a second
    // at most, while the old menu stays on screen and everything goes on moving: the
    // frame that shows the new menu does not stall on them. The first menu shows at once.
    if (!su)
        co_await engine::WaitUntil{[frames = 0]() mutable {
            return !engine::PictureCache::Shared().DecodingAhead() || ++frames > 15;
        }};
    currentMenu = m;
    for (auto* layer : menuNodes.menus)
        SetActive(layer, false);
    isQuizRunning = false;
    // The clock runs only while the quiz is shown: a quiz start overtaken by another
    // menu (a tap during its transition) must not leave it ticking behind the menus.
    if (m != 0) quiz.StopTimer();

    SetActive(MenuLayer(m), true);
    SetActive(menuNodes.settingsButton, ShowsSettingsButton(m));
    SetActive(menuNodes.backButton, m != 9);
    if (m == 0) {
        records.isLevelUp = false;
        if (quiz.gameType == "MC") {
            SwitchMapsBetweenMenuSevenAndQuiz(map, true);
            SetActive(menuNodes.mcLayer, true);
            SetActive(menuNodes.locationsLayer, false);
            ResetOutlineScaleFactors(map);
        } else {
            SetActive(menuNodes.locationsLayer, true);
            SetActive(menuNodes.mcLayer, false);
            SetLocationsPinchZoom(map, true);
        }
        isQuizRunning = true;
    } else if (m == 3 || m == 7) {
        ResetOutlineScaleFactors(map);
    } else if (m == 4) {
        if (menuNodes.m4_Buttons) menuNodes.m4_Buttons->localPosition = {0, -695, 0};
        ShowRateAppOrMoreApps();
    } else if (m == 11) {
        SetActive(menuNodes.m11_Button_Analytics, !PrivacyPageAddress().empty());
    }
    if (m == 7) {
        SwitchMapBetweenMenuSevenAndMoreInfo(map, false);
    } else if (previousMenu == 7) {
        SwitchMapBetweenMenuSevenAndMoreInfo(map, true);
    }
    if (!su) {
        if (auto* runner = Runner(*this))
            runner->Start(MenuButtonTransitionIn(), "MenuButtonTransitionInIE");
    }
    co_await engine::NextFrame{};
}

engine::Sequence MenuState::MenuButtonTransitionOut(engine::Node* b) {
    if (b) {
        SetInteractable(b, false);
        co_await MenuButtonFade(b, false, true);
    }
    // A quiz that began meanwhile must not show the end screen behind it.
    if (currentMenu == 0) SetActive(MenuLayer(4), false);
    co_await engine::NextFrame{};
}

engine::Sequence MenuState::MenuButtonTransitionIn() {
    engine::Node* main = nullptr;
    switch (currentMenu) {
    case 2:
        main = menuNodes.m2_Continue_Button;
        break;
    case 3:
        main = menuNodes.m3_StartQuiz_Button;
        break;
    case 5:
        main = menuNodes.m5_Confirm_Button;
        break;
    case 7:
        main = menuNodes.m7_StartQuiz_Button;
        break;
    case 9:
        main = menuNodes.m9_Continue_Button;
        break;
    case 10:
        main = menuNodes.m10_Continue_Button;
        break;
    default:
        break;
    }
    if (main) {
        SetInteractable(main, true);
        co_await MenuButtonFade(main, true, true);
    } else if (currentMenu == 4) {
        auto* next = menuNodes.m4_Button_NextLevel;
        auto* restart = menuNodes.m4_Button_Restart;
        SetActive(next, false);
        SetActive(restart, false);
        co_await EndScoreAnimation();
        if (records.isLevelUp) {
            SetActive(next, true);
            SetActive(restart, true);
            if (restart) restart->localScale = {0, 0};
            if (auto* runner = Runner(*this); runner && next)
                runner->Start(MenuButtonFade(next, true, true), "MenuButtonFadeIE");
            SetInteractable(next, true);
            co_await engine::WaitSeconds{0.15f};
            SetActive(restart, true);
        } else {
            SetActive(next, false);
            SetActive(restart, true);
        }
        if (restart) {
            SetInteractable(restart, true);
            co_await MenuButtonFade(restart, true, true);
        }
    } else if (currentMenu == 8) {
        if (auto* runner = Runner(*this); runner && menuNodes.m8_Title_PhotoCredits)
            runner->Start(
                Transitions::FadeTextLerp(menuNodes.m8_Title_PhotoCredits, 0, 1, 8, false),
                "FadeTextLerpIE");
    }
    co_await engine::NextFrame{};
}

engine::Sequence MenuState::MenuButtonFade(engine::Node* b, bool fadeIn, bool scale) {
    if (!b) co_return;
    const float speed = fadeIn ? 4.f : 10.f;
    auto* runner = Runner(*this);
    std::vector<engine::SequenceHandle>& running = buttonFades[b];
    for (const engine::SequenceHandle& h : running)
        h.Stop();
    running.clear();
    if (runner) {
        for (auto* image : b->GetInChildren<engine::Image>(engine::Hidden::Include)) {
            const bool partial = image->node->tag == "partialFade";
            const float full = partial ? 0.4f : 1.f;
            running.push_back(
                runner->Start(Transitions::FadeImageLerp(image->node, fadeIn ? 0 : full,
                                                         fadeIn ? full : 0, speed, false, false),
                              "FadeImageLerpIE"));
        }
        for (auto* text : b->GetInChildren<engine::Text>(engine::Hidden::Include)) {
            const bool partial = text->node->tag == "partialFade";
            const float full = partial ? 0.4f : 1.f;
            running.push_back(
                runner->Start(Transitions::FadeTextLerp(text->node, fadeIn ? 0 : full,
                                                        fadeIn ? full : 0, speed, false),
                              "FadeTextLerpIE"));
        }
    }
    if (scale) {
        if (runner) {
            // Started on its own so that a later fade of this button can stop it; stopped,
            // it lets this fade go on at its next step.
            const engine::SequenceHandle grow =
                runner->Start(fadeIn ? Transitions::ScaleLerp(b, 0.4f, 1.f, speed)
                                     : Transitions::ScaleLerp(b, 1.f, 0.8f, speed),
                              "ScaleLerpIE");
            running.push_back(grow);
            co_await grow;
        } else if (fadeIn) {
            co_await Transitions::ScaleLerp(b, 0.4f, 1.f, speed);
        } else {
            co_await Transitions::ScaleLerp(b, 1.f, 0.8f, speed);
        }
    }
    co_await engine::NextFrame{};
}

engine::Sequence MenuState::ClickSmallButtonLerp(engine::Node* n, float pressScale, float speed) {
    if (!n) co_return;
    co_await Transitions::ScaleLerp(n, 1.f, pressScale, speed);
    if (auto* runner = Runner(*this))
        runner->Start(Transitions::ScaleLerp(n, pressScale, 1.f, speed), "ScaleLerpIE");
}

// --- Back button -------------------------------------------------------------------

void MenuState::ClickBackButton() {
    if (!quiz.canClickBackButton) return;
    PlayAnswerBackButtonAudio();
    if (auto* runner = Runner(*this)) runner->Start(ClickBackButtonIE(), "ClickBackButtonIE");
}

engine::Sequence MenuState::ClickBackButtonIE() {
    const bool standard = quiz.gameMode == "Standard";
    const bool mc = quiz.gameType == "MC";
    switch (currentMenu) {
    case 0:
        if (quiz.gameMode != "Standard" && quiz.gameMode != "Custom") break;
        quiz.StopTimer();
        // Nothing more may be answered on the screen being left (a key reaches no
        // hidden button, but the gate must close all the same).
        quiz.canClickOption = false;
        co_await ClickSmallButtonLerp(menuNodes.backButton, 0.75f, 6);
        StartShowMenu(standard ? 7 : 3, false, false);
        break;
    case 2:
        StartShowMenu(9, true, true);
        break;
    case 3:
        if (mc)
            StartShowMenu(2, true, true);
        else if (quiz.gameType == "Locations")
            StartShowMenu(9, true, true);
        break;
    case 4:
        if (standard)
            StartShowMenu(7, true, true);
        else if (quiz.gameMode == "Custom")
            StartShowMenu(3, true, true);
        break;
    case 5:
        StartShowMenu(11, true, true);
        break;
    case 7:
        if (mc)
            StartShowMenu(10, true, true);
        else if (quiz.gameType == "Locations")
            StartShowMenu(9, true, true);
        break;
    case 8:
        StartShowMenu(4, true, true);
        break;
    case 10:
        StartShowMenu(9, true, true);
        break;
    case 11:
        StartShowMenu(menuPriorToClickingSettings, true, true);
        break;
    default:
        break;
    }
    co_return;
}

// --- Forward buttons ---------------------------------------------------------------

void MenuState::ClickSettingsButton() {
    StartShowMenu(11, false, false);
    // The switch has already recorded the menu being left.
    menuPriorToClickingSettings = previousMenu;
    PlayChangeMenuAudio();
}

void MenuState::ClickAttributionsButton() {
    StartShowMenu(8, false, false);
}

void MenuState::Click_GameType_Continue() {
    if (auto* runner = Runner(*this))
        runner->Start(Click_GameType_ContinueIE(), "Click_GameType_ContinueIE");
}

engine::Sequence MenuState::Click_GameType_ContinueIE() {
    PlayChangeMenuAudio();
    const int typePage = PagerPage(Pager::m9_GameType);
    const int modePage = PagerPage(Pager::m9_GameMode);
    if (auto* prefs = platform.prefs) {
        prefs->SetInt("GameTypePage", typePage);
        prefs->SetInt("GameModePage", modePage);
    }
    co_await engine::NextFrame{};
    quiz.SetGameMode(PagerPage(Pager::m9_GameMode));
    quiz.SetGameType(PagerPage(Pager::m9_GameType));
    const bool custom = quiz.gameMode == "Custom";
    if (quiz.gameType == "MC") {
        StartShowMenu(custom ? 2 : 10, true, false);
    } else if (quiz.gameType == "Locations") {
        quiz.SetQuizParameters();
        records.GetSelectedAminoAcidsSettings();
        StartShowMenu(custom ? 3 : 7, true, false);
    }
}

void MenuState::Click_QuestionType_Continue() {
    const int page = PagerPage(Pager::m10_QuestionType);
    if (platform.prefs) platform.prefs->SetInt("StdMCqPage", page);
    PlayChangeMenuAudio();
    quiz.currentStandardQuestionTopicString = quiz.PageNumToStandardQuestionTypeMC(page);
    quiz.SetQuizParameters();
    records.GetSelectedAminoAcidsSettings();
    StartShowMenu(7, true, false);
}

void MenuState::ClickStart_Menu2() {
    PlayChangeMenuAudio();
    StartShowMenu(3, true, false);
}

void MenuState::Click_CustomQuiz_StartButton() {
    if (!canClickMoreInfoButton) return;
    if (auto* runner = Runner(*this))
        runner->Start(Click_CustomQuiz_StartButtonIE(), "Click_CustomQuiz_StartButtonIE");
}

engine::Sequence MenuState::Click_CustomQuiz_StartButtonIE() {
    PlayChangeMenuAudio();
    co_await MenuButtonTransitionOut(menuNodes.m3_StartQuiz_Button);
    StartQuizRun(true);
}

void MenuState::Click_StandardQuiz_StartButton() {
    if (auto* runner = Runner(*this))
        runner->Start(Click_StandardQuiz_StartButtonIE(), "Click_StandardQuiz_StartButtonIE");
}

engine::Sequence MenuState::Click_StandardQuiz_StartButtonIE() {
    PlayChangeMenuAudio();
    co_await MenuButtonTransitionOut(menuNodes.m7_StartQuiz_Button);
    const int p = PagerPage(Pager::m7_Difficulty);
    if (records.currentLevelLimit < p + 1) {
        // A locked level: go back to the highest unlocked one and offer start again.
        if (auto* s = Scroller(Pager::m7_Difficulty)) s->MoveToPage(records.currentLevelLimit - 1);
        co_await engine::WaitSeconds{0.13f};
        if (auto* runner = Runner(*this))
            runner->Start(MenuButtonTransitionIn(), "MenuButtonTransitionInIE");
    } else {
        quiz.SetDifficulty(p);
        StartQuizRun(false);
    }
}

void MenuState::StartQuizRun(bool isCustom) {
    Connected(quizScreenCalls.startQuiz, "startQuiz")(isCustom);
}

// ---- The quiz screen -----------------------------------------------------------

engine::Sequence MenuState::EndScoreAnimation() {
    return Connected(quizScreenCalls.endScoreAnimation, "endScoreAnimation")();
}
