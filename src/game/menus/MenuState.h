// The menus' share of the controller: the menu nodes, the menu bookkeeping, the
// selectors, settings, sounds and prompts. The steps that need the whole controller
// reach it in the .cpp files of this folder (MenuFlow, MenuPagers, MenuSettings,
// MenuStart). Quiz, records and map work that the menus trigger goes through
// MenuHooks, so each subsystem plugs in its own steps.
#pragma once

#include "engine/Math.h"
#include "engine/Sequence.h"
#include "engine/Services.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
class PagedScroller;
class BehaviourRegistry;
struct Scene;
} // namespace engine

class GameTranslations;
struct InterfaceExamples;

// Steps of other subsystems that the menus call; each is called only when set.
struct MenuHooks {
    std::function<void()> startStandardQuiz;
    std::function<void()> startCustomQuiz;
    std::function<void()> stopQuizTimer;
    // Map slots between menu 7 and the quiz (true: into the quiz), and slot "m"
    // between menu 7 and the details panel (true: back to the panel).
    std::function<void(bool toQuiz)> switchMapsBetweenMenuSevenAndQuiz;
    std::function<void(bool toMoreInfo)> switchMapBetweenMenuSevenAndMoreInfo;
    std::function<void()> resetOutlineScaleFactors;
    std::function<void(bool enabled)> setLocationsPinchZoom;
    std::function<bool()> isDetailsPanelOpen;
    std::function<void()> closeDetailsPanel;
    // The end-score animation of menu 4; the menu waits for the sequence it returns.
    std::function<engine::Sequence()> endScoreAnimation;
    // Fill a menu before it is shown (progress displays).
    std::function<void()> updateHighScoreStringMenu2;
    std::function<void()> updateMenu3;
    std::function<void()> updateMenu7;
    // The click of a region block's body (opens the details panel).
    std::function<void(engine::Node* body)> clickMoreInfoButton;
    // Registers the map's own behaviours (outline controllers) before the map template
    // is loaded; names nobody registers load as inert placeholders.
    std::function<void(engine::BehaviourRegistry&)> registerMapBehaviours;
    // A clip by its name; the players keep an empty clip of that name when unset.
    std::function<std::shared_ptr<const engine::AudioClip>(const std::string&)> loadClip;
};

// The named nodes the menus work with, looked up once in the screen design.
struct MenuNodes {
    std::array<engine::Node*, 12> menus{}; // menus[m] is the layer of menu m (0: the quiz)
    engine::Node* mcLayer = nullptr;
    engine::Node* locationsLayer = nullptr;
    engine::Node* backButton = nullptr;
    engine::Node* settingsButton = nullptr;
    engine::Node* standardButtons = nullptr;
    engine::Node* background = nullptr;
    engine::Node* detailsPanel = nullptr;
    engine::Node* imageEnlargeOverlay = nullptr;
    engine::Node* m2_Continue_Button = nullptr;
    engine::Node* m3_StartQuiz_Button = nullptr;
    engine::Node* m5_Confirm_Button = nullptr;
    engine::Node* m7_StartQuiz_Button = nullptr;
    engine::Node* m9_Continue_Button = nullptr;
    engine::Node* m10_Continue_Button = nullptr;
    engine::Node* m4_Buttons = nullptr;
    engine::Node* m4_Button_Restart = nullptr;
    engine::Node* m4_Button_NextLevel = nullptr;
    engine::Node* m4_RateApp_Image = nullptr;
    engine::Node* m4_PhotoCredits_Button = nullptr;
    engine::Node* m8_Title_PhotoCredits = nullptr;
    engine::Node* m11_Button_ChangeLanguage = nullptr;
    engine::Node* m11_Button_Sound_On = nullptr;
    engine::Node* m11_Button_Sound_Off = nullptr;
    engine::Node* m11_Button_Analytics = nullptr;
    engine::Node* m3_AminoAcidInfo_Cancel = nullptr;
};

// The seven selectors, in the order they are initialised.
enum class Pager {
    m2_Questions,
    m2_Answers,
    m7_Difficulty,
    m9_GameMode,
    m9_GameType,
    m3_SelectRegions,
    m10_QuestionType,
};

struct MenuState {
    MenuState();
    ~MenuState();
    MenuState(const MenuState&) = delete;
    MenuState& operator=(const MenuState&) = delete;

    // --- Bookkeeping -----------------------------------------------------------------
    int currentMenu = 9;
    int previousMenu = 9;
    int menuPriorToClickingSettings = 9;
    bool isQuizRunning = false;
    bool canClickMoreInfoButton = true;
    bool isShowingAminoAcidInfo = false;
    bool moveBackgroundImagesDown = true;
    engine::Node* lastPressedNode = nullptr; // the button the player pressed last
    // A press landed in the find-on-the-map tap area (read by the pinch zoom).
    bool clickedInClickArea = false;

    // --- Language --------------------------------------------------------------------
    std::string currentLanguage = "English";
    std::string pendingCurrentLanguage = "English";
    engine::Node* currentSelectedLanguageSquare = nullptr;
    std::map<std::string, engine::Node*> languageButtons;
    std::unique_ptr<GameTranslations> gameTranslations;

    // --- Sound and prompts -----------------------------------------------------------
    bool isSoundOn = true;
    bool isShowingRateApp = false;
    std::unique_ptr<engine::AudioPlayer> changeMenuAudio, buttonActivityAudio, backButtonAudio,
        correctAnswerAudio, incorrectAnswerAudio, endOfLevelAudio, endOfLevelHighScoreAudio,
        clickLocationAudio, cancelButtonAudio;
    // The maker's other apps come from the edition setting "moreAppsUrl"; without it the
    // link opens nothing. The store page comes from "googlePlay_AppID".

    // --- Nodes -----------------------------------------------------------------------
    engine::Node* screenRoot = nullptr;
    // The screen design's templates by name (the prefab subtrees the start-up copies).
    std::map<std::string, const engine::Node*> screenTemplates;
    std::unique_ptr<InterfaceExamples> interfaceExamples;
    // The edition's map template, loaded once for the seven map slots.
    std::unique_ptr<engine::Scene> mapTemplateScene;
    // The map slots: copy roots and map nodes by slot id ("m", "q", "o1".."o4", "l").
    std::map<std::string, engine::Node*> mapSlotRoots, mapSlotMaps;
    MenuNodes menuNodes;
    std::vector<engine::Node*> scrollRects;           // the seven selectors' nodes
    std::vector<engine::Node*> difficultyMenuOptions; // the six level pages of menu 7
    // The quiz screen's fixed node arrays, in option order (built once at start-up).
    std::vector<engine::Node*> q_MC_Options_Correct_Images; // tick/cross mark per option
    std::vector<engine::Node*> subtitleObjs;                // per-option subtitle boxes
    std::vector<engine::Node*> answerObjs;                  // option texts
    std::vector<engine::Node*> mcOptsTxts;                  // the same option texts
    std::vector<engine::Node*> mcOptionObjs;                // the six options
    std::vector<engine::Node*> mcOptionImageOverlays;       // option picture overlays
    std::vector<engine::Node*> progressBarBoxes;            // details-panel history, box 10 first
    std::vector<float> multipleChoiceOptionRotations;       // resting rotation of each option
    std::vector<engine::Node*> backgroundImages;
    engine::Node* background = nullptr;
    engine::Vec2 size_m3_AminoAcidInfo;
    MenuHooks menuHooks;
    bool standardLayoutApplied = false;

    // --- Start-up --------------------------------------------------------------------
    // Finds the menu nodes under `root` and connects every fixed button.
    void InitializeMenuNodes(engine::Node* root);
    void ConnectMenuButtons();
    // The controller's start step (its menu and background part).
    void ControllerStart();
    void BuildQuizNodeArrays(); // start step: option marks, texts, subtitles, history boxes
    void ControllerStartPagerHandlers();
    // The opening: restores the selectors, applies the standard layout, fades the first
    // buttons in. Started by the content start sequence.
    engine::Sequence DelayedStartLerps();
    void ApplyStandardLayout();

    // --- Menu flow -------------------------------------------------------------------
    engine::Sequence ShowMenu(int menu, bool buttonTransition, bool clickedBackButton,
                              bool isStartUp);
    engine::SequenceHandle StartShowMenu(int menu, bool buttonTransition, bool clickedBackButton,
                                         bool isStartUp = false);
    void PrepareToShowMenu(int menu);
    engine::Sequence MenuButtonTransitionOut(engine::Node* button);
    engine::Sequence MenuButtonTransitionIn();
    engine::Sequence MenuButtonFade(engine::Node* button, bool fadeIn, bool scale);
    engine::Sequence ClickSmallButtonLerp(engine::Node* node, float pressScale, float speed);
    engine::Node* MenuLayer(int menu) const;

    void ClickBackButton();
    engine::Sequence ClickBackButtonIE();
    void ClickSettingsButton();
    void ClickAttributionsButton();
    void Click_GameType_Continue();
    engine::Sequence Click_GameType_ContinueIE();
    void Click_QuestionType_Continue();
    void ClickStart_Menu2();
    void Click_CustomQuiz_StartButton();
    engine::Sequence Click_CustomQuiz_StartButtonIE();
    void Click_StandardQuiz_StartButton();
    // Starts a quiz run for the current configuration and shows menu 0: the start the
    // menu start buttons fall back on while no quiz run installs its own hooks.
    void StartQuizRun(bool isCustom);
    engine::Sequence Click_StandardQuiz_StartButtonIE();

    // --- What the menus show from the records (the defaults of the update hooks) ----
    void UpdateHighScoreString_Menu2();
    void UpdateMenu3();
    void UpdateAllHighScoreStrings_Menu3();
    void UpdateMenu7();
    // The lock of a newly unlocked level fades away while the pager moves onto it.
    engine::Sequence ShowLevelUpMenuSeven(engine::Node* lock);
    void UpdateProgressMenuTen();
    // Spaces the shown markers of one menu-10 marker row evenly about its middle.
    static void CentreShownMarkers(engine::Node& row);
    // Points every unset update hook at the steps above.
    void InstallDefaultMenuHooks();

    // --- Selectors -------------------------------------------------------------------
    engine::Node* PagerNode(Pager pager) const;
    engine::PagedScroller* Scroller(Pager pager) const;
    int PagerPage(Pager pager) const;
    void InitializeScrollers();
    engine::Sequence ShowPreviousScrollerConfigs_IE();
    engine::Sequence AutoChangeAnswerOptionMenu2();
    void ChangeDifficultyScrollerPage(int page);

    // --- Settings, sounds, prompts, counters -----------------------------------------
    void ClickLanguageButton();
    engine::Sequence ClickLanguageButtonIE();
    void ClickLanguageOption(engine::Node* clickedButton);
    void ClickConfirmLanguage();
    engine::Sequence ClickConfirmLanguageIE();
    // Marks the language in force on the language page and makes it the pending pick.
    void MarkCurrentLanguage();
    void InitializeLanguage();
    void ClickSoundOnButton();
    engine::Sequence ClickSoundOnButtonIE();
    void ClickSoundOffButton();
    engine::Sequence ClickSoundOffButtonIE();
    void InitializeIsSoundOn();
    void SoundOnOffSwitch(bool on);
    void ChangeSoundSwitchButtonColor(engine::Node* release, engine::Node* hold);
    void ClickAnalyticsButton();
    engine::Sequence PlayEndOfLevelAudio(float delay);
    void ShowRateAppOrMoreApps();
    void RateUs();
    void MoreApps();
    void IncreaseNumOfGamesStarted();
    void IncreaseNumOfGamesPlayed();
    void SendQuizEventToAnalytics(bool isStart);
    void AddSoundsToButtons();
    void PlayChangeMenuAudio();
    void PlayChangeButtonActivityAudio();
    void PlayAnswerBackButtonAudio();
    void PlayAnswerSound(bool isCorrect);
    void PlayClickLocationAudio();

    // The design colour `name` of the screen design (white when the design lacks it).
    engine::Color DesignColor(const std::string& name) const;
    std::map<std::string, engine::Color> designColors;
};
