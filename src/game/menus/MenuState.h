// The menus: the menu nodes, the menu bookkeeping, the selectors, settings, sounds and
// prompts (MenuFlow, MenuPagers, MenuSettings, MenuStart, MenuDisplays). They hold the
// platform, the edition, the play state, the quiz and the records they drive and call them
// directly.
#pragma once

#include "engine/Math.h"
#include "engine/SceneFile.h"
#include "engine/Sequence.h"
#include "engine/Services.h"
#include "game/content/Edition.h"
#include "game/content/PlayState.h"
#include "game/map/MapState.h"
#include "game/quiz/QuizState.h"
#include "game/records/RecordsState.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
class Image;
class Text;
class PagedScroller;
class ScrollView;
enum class Key;
class BehaviourRegistry;
struct Scene;
} // namespace engine

class GameTranslations;
class Region;
struct InterfaceExamples;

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
    engine::Node* recordsNotice = nullptr; // the veil over everything; a tap closes it
    engine::Node* recordsNoticeButton = nullptr;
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

class MenuState {
public:
    MenuState(engine::Platform& platform, const Edition& edition, PlayState& play, QuizState& quiz,
              RecordsState& records, MapState& maps);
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
    // The edition's map template for the seven map slots and the menu-9 thumbnail
    // object: handed in by start-up as the content check loaded them, else loaded here
    // from the edition's files.
    std::unique_ptr<engine::Scene> mapTemplateScene, mapThumbnailScene;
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
    // The nodes the content start builds from the edition: the selection page of each
    // group key, each page's record frame, the question-type options of menu 10.
    std::map<std::string, engine::Node*> regionGroupPages;
    std::vector<engine::Node*> m3_RegionScoreObjects;
    std::vector<engine::Node*> questionTypeOptions;
    Texts questionTypeStrings; // the options' label keys, "random" last
    // A region's blocks on the selection pages: on its group page, and on the first
    // page when there is more than one page.
    struct RegionBlocks {
        engine::Node* button = nullptr;
        engine::Node* pageOneButton = nullptr;
    };
    std::map<const Region*, RegionBlocks> regionBlocks;
    RegionBlocks Blocks(const Region& region) const; // no nodes before the pages are built
    bool isMenuThreeRegionScrollable = true;         // false once a page fits in its frame
    // Name options carry a subtitle below them (decided at start from the application id).
    bool displayRegionSubtitleBelowMC = false;
    engine::Vec2 size_m3_AminoAcidInfo;
    // The panel's height on screen in the design, where a panel short enough stays.
    float designY_m3_AminoAcidInfo = 0;
    // The open panel is taller than its room, so its parts below the name scroll.
    bool detailsPanelScrolls = false;
    // A clip by its name, from the platform's sound files; the players keep an empty clip
    // of that name when the platform loads none (the headless run).
    std::function<std::shared_ptr<const engine::AudioClip>(const std::string&)> loadClip;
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
    // The pictures the menu opens with are decoded on a worker while the pressed button
    // fades out, so the frame that first shows them does not wait for them.
    void DecodeMenuPicturesAhead(int menu);
    // `top` is about to be shown as it is laid out now: its pictures are made ahead (or
    // decoded, with no drawer) over the screen and a margin around it.
    void PreparePicturesAhead(const engine::Node& top);
    engine::Sequence MenuButtonTransitionOut(engine::Node* button);
    engine::Sequence MenuButtonTransitionIn();
    engine::Sequence MenuButtonFade(engine::Node* button, bool fadeIn, bool scale);
    // The fades and the scale last started on each button by MenuButtonFade: a later fade
    // of the same button stops them, or a fade-in still under way would end after a
    // quicker fade-out and leave the button shown (the submit button tapped as it grew).
    std::map<const engine::Node*, std::vector<engine::SequenceHandle>> buttonFades;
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
    // Starts a quiz run for the current configuration and shows menu 0.
    void StartQuizRun(bool isCustom);
    engine::Sequence Click_StandardQuiz_StartButtonIE();

    // --- What the menus show from the records (the defaults of the update hooks) ----
    void UpdateHighScoreString_Menu2();
    void UpdateMenu3();
    void UpdateAllHighScoreStrings_Menu3();
    // Select all, deselect all and select weak on the page on show: stores the flags,
    // redraws the page's blocks, pulses the page and refreshes the count.
    enum class PageSelection { All, None, Weak };
    void ChangeBoxesFullPageActivity(PageSelection selection);
    void UpdateMenu7();
    // The lock of a newly unlocked level fades away while the pager moves onto it.
    engine::Sequence ShowLevelUpMenuSeven(engine::Node* lock);
    void UpdateProgressMenuTen();
    // Spaces the shown markers of one menu-10 marker row evenly about its middle.
    static void CentreShownMarkers(engine::Node& row);
    // Menu 2 refreshes its progress figure whenever either topic selector turns.
    void ConnectMenuTwoPagerHandlers();
    // The end-of-quiz records checks; the level markers follow a raised level limit.
    void CheckRecordsAtEndOfQuiz();

    // --- The map display ---------------------------------------------------------------
    // The map sits below the menus: they call its functions directly with this scope
    // (game/map), which reads their screen root, colours, map slots and flags.
    MapScope map;

    // --- The quiz screen ---------------------------------------------------------------
    // The multiple-choice screen and the end screen sit above the menus
    // (game/quizscreen); the menus reach them through these entry points, which the
    // controller connects at start. Calling one that is not connected throws.
    struct QuizScreenCalls {
        std::function<void(bool isCustom)> startQuiz;        // the start buttons
        std::function<engine::Sequence()> endScoreAnimation; // the entrance of menu 4
    } quizScreenCalls;
    // The end-score animation of menu 4 (the quiz screen's); the menu waits for it.
    engine::Sequence EndScoreAnimation();

    // --- Menu 8, the credits (Credits.cpp) ------------------------------------------
    // The caption of every picture entry (the interface texts write "photoBy" into it).
    std::vector<engine::Text*> photographerTitles;
    // The licence name of every entry in the public domain: a fixed text of the
    // interface, which the interface texts write in the player's language.
    std::vector<engine::Text*> publicDomainTexts;
    // The program's assets folder (assets/credits.json lists the fonts' and sounds'
    // sources); set by the program before start-up.
    std::string assetsDir;
    // A data source of the credits: what it gave (a key of the strings table, shown
    // above it), the source as it names itself, and its licences. A licence is its own
    // name or words of the strings table (the public domain), with whose it is and the
    // regions it covers where it does not cover all.
    struct SourceCredit {
        struct Licence {
            std::string name, words, of;
            std::vector<std::string> regions; // region codes
        };
        std::string what, source;
        std::vector<Licence> licences;
    };
    // The edition's sources (its CREDITS.json), then the program's own (assets/credits.json).
    std::vector<SourceCredit> DataSourceCredits() const;
    // The licence line of a source in the language shown ("Domaine public (Natural Earth) ·
    // ISC (world-atlas)").
    std::string SourceLicenceText(const SourceCredit& credit) const;
    // The source entries shown, with their caption and licence texts, rewritten in the
    // player's language by the interface texts.
    struct ShownSource {
        SourceCredit credit;
        engine::Text* caption = nullptr;
        engine::Text* licence = nullptr;
    };
    std::vector<ShownSource> shownSources;
    // Writes the captions and licence lines of the shown sources in the language shown.
    void ChangeSourceTexts();
    void InitializeAttributionObjects();
    // Opens the deed page of the tapped entry's licence; the public domain has none.
    void ClickLicence();

    // --- Region details panel (DetailsPanel.cpp) -----------------------------------
    const Region* lastInfoAminoAcid = nullptr;     // the region the panel shows
    engine::Node* currentMoreInfoButton = nullptr; // the tapped block body
    bool canClickImageEnlargeCancel = true;
    engine::Color panelColor{1, 1, 1, 1}; // the panel's own colour, read at start-up
    // Where each grown box rests (its first local position) and the opacities of the
    // menu's record while the panel covers it.
    std::map<engine::Node*, engine::Vec3> boxRestPositions;
    std::map<engine::Node*, float> enlargeAlphas; // the enlarged image's design opacities
    std::vector<std::pair<engine::Image*, float>> fadedRecordImages;
    std::vector<std::pair<engine::Text*, float>> fadedRecordTexts;
    // The region with that code, else the first region.
    const Region* TwoLetterCodeToRegion(const std::string& code) const;
    bool IsDetailsPanelOpen() const { return isShowingAminoAcidInfo; }
    void CloseDetailsPanel() { ClickMoreInfoButtonCancel(); }
    // The click of a region block's body (opens the details panel).
    void ClickMoreInfoButton(engine::Node* body);
    void MoreInfoButton(engine::Node* body);
    engine::Sequence MoreInfoTransition(engine::Node* body, const Region* region,
                                        engine::Node* panel);
    // Grows `end` out of `start`: position, size, rotation and its contents' scale.
    engine::Sequence TransitionBetweenMenuBoxes(engine::Node* start, engine::Node* end, float speed,
                                                float startScale);
    engine::Sequence AminoInfoBackContentsFade(bool isFadeIn, float speed);
    void ClickMoreInfoButtonCancel();
    // 0 shield, 1 flag, 2 flower, 3 bird.
    void ClickEnlargeImage(int imgTypeIndex);
    engine::Sequence ClickEnlargeImageIE(engine::Node* picture, int imgTypeIndex);
    void ClickImageEnlargeCancel();
    // The history boxes, score and captions of the panel for `region`.
    void UpdateProgressBar(const Region& region);
    // Places the panel's boxes for what the edition has, with or without the history.
    void AdjustAminoAcidInfoBoxSize(bool isLarge);
    // The view of the panel's parts below the name; it follows drags only while the
    // parts overflow it and no image is enlarged over it.
    engine::ScrollView* DetailsPanelScroller() const;
    void SetDetailsPanelScrolling(bool on);
    void AdjustForPreviousFiveString(bool isMoreThanFive);
    // Connects the panel's picture, cancel and enlarge buttons.
    void ConnectDetailsPanelButtons();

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
    // The privacy page from the edition's "privacyPolicyUrl" (http or https), or empty:
    // without one the settings show no privacy button, which would open nothing.
    std::string PrivacyPageAddress() const;
    engine::Sequence PlayEndOfLevelAudio(float delay);
    void ShowRateAppOrMoreApps();
    // The store page of this app from "googlePlay_AppID", or empty when the edition has
    // no usable identifier.
    std::string StorePageAddress() const;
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

    // --- The records notice (RecordsNotice.cpp) -------------------------------------
    // Tells the player once, over whatever menu is up, that their records could not be
    // read (and were set aside, or left untouched) or cannot be saved on this device.
    // Watched every frame from the end of the opening; held back while a quiz runs, so
    // it comes up on the end screen. Each of the two kinds (the start's, the saves')
    // is told at most once a run; a store in memory never has anything to tell. Records
    // set aside while saves fail are told in one notice that says both.
    enum class RecordsNoticeKind { None, SetAside, NotRead, NotSaved, SetAsideNotSaved };
    RecordsNoticeKind recordsNoticeShown = RecordsNoticeKind::None; // the one up now
    bool toldRecordsAtStart = false, toldRecordsNotSaved = false;
    bool openingDone = false;          // the opening has faded the first buttons in
    float recordsNoticeVeilAlpha = -1; // the design's, read when it first shows
    void WatchRecords();
    void ShowRecordsNotice(RecordsNoticeKind kind);
    // Puts the text of `kind` on the notice (up now or about to come up) in the language
    // of the moment.
    void SetRecordsNoticeText(RecordsNoticeKind kind);
    engine::Sequence ShowRecordsNoticeIE();
    void ClickRecordsNotice();
    engine::Sequence CloseRecordsNoticeIE();
    bool IsRecordsNoticeShown() const { return recordsNoticeShown != RecordsNoticeKind::None; }
    // The strings-table key of the text for `kind`.
    static const char* RecordsNoticeTextKey(RecordsNoticeKind kind);
    // Keeps the per-frame watch from reaching menus that are gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // --- Keys (the desktop window) ----------------------------------------------------
    // Enter presses the menu's main button; Left/Right tap the focused selector's
    // arrows (the selector last touched, else the one Up/Down chose, else the top one);
    // Up/Down scroll the list of menu 3 (and the photo credits), or move between the two
    // selectors of menus 9 and 2; Page Up/Down scroll a page; Escape and
    // Backspace tap the back button (an open region panel's cancel button first); 1 to
    // 6 tap a multiple-choice option. Each is a tap or scroll queued on the platform's
    // input for the next frame. False when the key means nothing here and now.
    bool PressKey(engine::Key key);
    engine::Node* MainButtonForKeys() const;
    engine::Node* KeyFocusedPager() const;
    engine::ScrollView* KeyScrollList() const;
    bool KeyTap(engine::Node* target);
    bool KeyScroll(float amount, bool pages);
    std::array<int, 12> keyFocusPager{}; // per menu: which of its selectors Left/Right turn

    // The design colour `name` of the screen design (white when the design lacks it).
    engine::Color DesignColor(const std::string& name) const;
    std::map<std::string, engine::Color> designColors;
    // The screen design's named layouts ("standard": the opening's layout).
    std::map<std::string, engine::Layout> designLayouts;

    // What the menus drive.
    engine::Platform& platform;
    const Edition& edition;
    PlayState& play; // the menus pick the language shown
    QuizState& quiz;
    RecordsState& records;
};
