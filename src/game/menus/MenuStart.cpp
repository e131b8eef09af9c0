// The menus at start-up: finding the named nodes of the screen design, connecting the
// fixed buttons, the controller's start step and the opening sequence that restores
// the selectors and fades the first buttons in.
#include "engine/Components.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/SceneFile.h"
#include "engine/Scroll.h"
#include "game/anim/Transitions.h"
#include "game/menus/InterfaceSteps.h"
#include "game/menus/MenuNodes.h"
#include "game/menus/MenuState.h"
#include "game/menus/TextsGameTranslations.h"
#include "game/ui/InterfaceHelpers.h"

namespace {

using menus_detail::SetActive;

// Menus 1 and 6 have no layer, so their entries in menuNodes.menus stay null. Each number is also
// the index into that array of 12, so a number added here must be below 12.
constexpr int kMenuNumbers[] = {0, 2, 3, 4, 5, 7, 8, 9, 10, 11};

// The selectors with their page holders and arrows, as the screen design names them.
struct PagerParts {
    // Also the stem of the page holder's name: "m2_Scroller_Questions" has its pages under
    // "m2_Scroller_Questions_Panel".
    const char* pager;
    const char* prev;
    const char* next;
};
constexpr PagerParts kPagerParts[] = {
    {"m2_Scroller_Questions", "m2_Questions_Prev", "m2_Questions_Next"},
    {"m2_Scroller_Answers", "m2_Answers_Prev", "m2_Answers_Next"},
    {"m7_Scroller_Difficulty", "m7_Scroller_Prev", "m7_Scroller_Next"},
    {"m9_Scroller_GameMode", "m9_GameMode_Prev", "m9_GameMode_Next"},
    {"m9_Scroller_GameType", "m9_GameType_Prev", "m9_GameType_Next"},
    {"m3_Scroller_SelectRegions", "m3_Scroller_Prev", "m3_Scroller_Next"},
    {"m10_Scroller_QuestionType", "m10_Scroller_Prev", "m10_Scroller_Next"},
};

// The scene loader attaches the scrollers; a design loaded without them gets them here.
void EnsurePager(engine::Node* root, const PagerParts& parts) {
    // A design without this selector is accepted, and its arrows are then left unconnected too.
    auto* node = root->Find(parts.pager);
    if (!node) return;
    auto* view = node->Get<engine::ScrollView>();
    // A scroll view that is already there keeps its directions and content; the horizontal set-up
    // applies only to one added here.
    if (!view) {
        view = node->Add<engine::ScrollView>();
        view->horizontal = true;
        view->vertical = false;
        view->content = node->Find(std::string(parts.pager) + "_Panel");
    }
    auto* pager = node->Get<engine::PagedScroller>();
    if (!pager) {
        pager = node->Add<engine::PagedScroller>();
        // The pages come from the view's content, so the view has to be settled before the pager
        // is added.
        pager->pages = view->content;
    }
    // Arrows the pager already has are kept. The others are searched from the root of the screen,
    // not under the selector's own node.
    if (!pager->prevArrow) pager->prevArrow = root->Find(parts.prev);
    if (!pager->nextArrow) pager->nextArrow = root->Find(parts.next);
    auto connect = [pager](engine::Node* arrow, bool forward) {
        if (!arrow) return;
        auto* b = arrow->Get<engine::Button>();
        if (!b) b = arrow->Add<engine::Button>();
        // An arrow that already has a handler keeps it, so running this again changes nothing. The
        // handler holds a plain pointer to the pager, which must therefore live as long as the
        // arrow can be pressed.
        if (!b->onClick)
            b->onClick = [pager, forward] {
                if (forward)
                    pager->NextPage();
                else
                    pager->PreviousPage();
            };
    };
    connect(pager->prevArrow, false);
    connect(pager->nextArrow, true);
}

} // namespace

// In the braces of map, the names platform, edition, quiz and maps mean the constructor's
// parameters, not the members. Members are built in the order of their declaration, so map comes
// before designColors and before the platform, edition and quiz members: nothing there may read
// designColors yet.
MenuState::MenuState(engine::Platform& platform, const Edition& edition, PlayState& play,
                     QuizState& quiz, RecordsState& records, MapState& maps)
    : map{platform,
          edition,
          quiz,
          maps,
          screenRoot,
          designColors,
          mapSlotRoots,
          mapSlotMaps,
          currentMenu,
          isQuizRunning,
          isShowingAminoAcidInfo,
          clickedInClickArea},
      platform(platform), edition(edition), play(play), quiz(quiz), records(records) {}
// The per-frame callback added in ControllerStart holds its own share of this flag, so the flag
// outlives the menus and tells the callback to leave them alone.
MenuState::~MenuState() {
    *alive = false;
}

// The key is the region's address, not its code: a copy of a Region finds nothing and gets two
// null buttons, as does a region without blocks.
MenuState::RegionBlocks MenuState::Blocks(const Region& region) const {
    auto it = regionBlocks.find(&region);
    return it == regionBlocks.end() ? RegionBlocks{} : it->second;
}

engine::Color MenuState::DesignColor(const std::string& name) const {
    auto it = designColors.find(name);
    return it != designColors.end() ? it->second : engine::Color{1, 1, 1, 1};
}

// Has to run before ConnectMenuButtons, BuildQuizNodeArrays and ControllerStart, which work from
// screenRoot and menuNodes. A null root is stored and ends the call, and the later lookups test
// screenRoot for that. The clicks of the fixed buttons are not connected here but in
// ConnectMenuButtons.
void MenuState::InitializeMenuNodes(engine::Node* root) {
    screenRoot = root;
    if (!root) return;
    for (int m : kMenuNumbers)
        menuNodes.menus[static_cast<std::size_t>(m)] = root->Find("menu" + std::to_string(m));
    auto& n = menuNodes;
    n.mcLayer = root->Find("q_MC");
    n.locationsLayer = root->Find("q_Locations");
    n.backButton = root->Find("BackButton");
    n.settingsButton = root->Find("SettingsButton");
    n.standardButtons = root->Find("StandardButtons");
    n.background = root->Find("Background");
    n.detailsPanel = root->Find("m3_AminoAcidInfo");
    n.imageEnlargeOverlay = root->Find("m3_ImageEnlarge_Overlay");
    n.m2_Continue_Button = root->Find("m2_Continue_Button");
    n.m3_StartQuiz_Button = root->Find("m3_StartQuiz_Button");
    n.m5_Confirm_Button = root->Find("m5_Confirm_Button");
    n.m7_StartQuiz_Button = root->Find("m7_StartQuiz_Button");
    n.m9_Continue_Button = root->Find("m9_Continue_Button");
    n.m10_Continue_Button = root->Find("m10_Continue_Button");
    n.m4_Buttons = root->Find("m4_Buttons");
    n.m4_Button_Restart = root->Find("m4_Button_Restart");
    n.m4_Button_NextLevel = root->Find("m4_Button_NextLevel");
    n.m4_RateApp_Image = root->Find("m4_RateApp_Image");
    n.m4_PhotoCredits_Button = root->Find("m4_PhotoCredits_Button");
    n.m8_Title_PhotoCredits = root->Find("m8_Title_PhotoCredits");
    n.m11_Button_ChangeLanguage = root->Find("m11_Button_ChangeLanguage");
    n.m11_Button_Sound_On = root->Find("m11_Button_Sound_On");
    n.m11_Button_Sound_Off = root->Find("m11_Button_Sound_Off");
    n.m11_Button_Analytics = root->Find("m11_Button_Analytics");
    n.m3_AminoAcidInfo_Cancel = root->Find("m3_AminoAcidInfo_Cancel");
    n.recordsNotice = root->Find("RecordsNotice");
    n.recordsNoticeButton = root->Find("RecordsNotice_Button");
    background = n.background;
    // Emptied first, so a second call does not list the pictures twice. Only the direct children
    // of the background count as its pictures.
    backgroundImages.clear();
    if (background)
        for (int i = 0; i < background->ChildCount(); ++i)
            backgroundImages.push_back(background->Child(i));
    // The pagers are made here so that the start step finds them when it attaches its page
    // handlers.
    for (const auto& parts : kPagerParts)
        EnsurePager(root, parts);
    // The translations object is made once and kept, while its Start runs on each call.
    if (!gameTranslations) gameTranslations = std::make_unique<GameTranslations>(*this);
    gameTranslations->Start();
}

// Replaces any click handler these nodes already have, unlike the selector arrows, whose handlers
// are kept. A node the design lacks is passed over, and a node without a button component gets
// one.
void MenuState::ConnectMenuButtons() {
    if (!screenRoot) return;
    auto connect = [this](engine::Node* node, std::function<void()> action) {
        if (!node) return;
        auto* b = node->Get<engine::Button>();
        if (!b) b = node->Add<engine::Button>();
        b->onClick = [this, node, action = std::move(action)] {
            // Stored before the action runs, so the action can already read which button was
            // pressed.
            lastPressedNode = node;
            action();
        };
    };
    auto& n = menuNodes;
    connect(n.backButton, [this] { ClickBackButton(); });
    connect(n.settingsButton, [this] { ClickSettingsButton(); });
    connect(n.m9_Continue_Button, [this] { Click_GameType_Continue(); });
    connect(n.m10_Continue_Button, [this] { Click_QuestionType_Continue(); });
    connect(n.m2_Continue_Button, [this] { ClickStart_Menu2(); });
    connect(n.m3_StartQuiz_Button, [this] { Click_CustomQuiz_StartButton(); });
    connect(n.m7_StartQuiz_Button, [this] { Click_StandardQuiz_StartButton(); });
    connect(n.m5_Confirm_Button, [this] { ClickConfirmLanguage(); });
    connect(n.m4_PhotoCredits_Button, [this] { ClickAttributionsButton(); });
    connect(n.m4_RateApp_Image, [this] { RateUs(); });
    connect(n.m11_Button_ChangeLanguage, [this] { ClickLanguageButton(); });
    connect(n.m11_Button_Sound_On, [this] { ClickSoundOnButton(); });
    connect(n.m11_Button_Sound_Off, [this] { ClickSoundOffButton(); });
    connect(n.m11_Button_Analytics, [this] { ClickAnalyticsButton(); });
    connect(n.recordsNotice, [this] { ClickRecordsNotice(); });
    connect(n.recordsNoticeButton, [this] { ClickRecordsNotice(); });
    ConnectDetailsPanelButtons();
    // The three selection buttons have no field in MenuNodes, so they are looked up here, once,
    // for their handlers.
    connect(screenRoot->Find("m3_SelectAll_Button"),
            [this] { ChangeBoxesFullPageActivity(PageSelection::All); });
    connect(screenRoot->Find("m3_DeselectAll_Button"),
            [this] { ChangeBoxesFullPageActivity(PageSelection::None); });
    connect(screenRoot->Find("m3_SelectWeak_Button"),
            [this] { ChangeBoxesFullPageActivity(PageSelection::Weak); });
}

// Fills only empty page handlers, so a handler set earlier stays and a repeated call is harmless
// to it.
void MenuState::ConnectMenuTwoPagerHandlers() {
    for (Pager p : {Pager::m2_Questions, Pager::m2_Answers})
        if (auto* s = Scroller(p); s && !s->onPageChanged)
            s->onPageChanged = [this](int) {
                // The selectors can also turn while another menu is up; the figure is then left as
                // it is.
                if (currentMenu == 2) UpdateHighScoreString_Menu2();
            };
}

void MenuState::ControllerStartPagerHandlers() {
    // The question count of menu 3 belongs to the page on show.
    if (auto* s = Scroller(Pager::m3_SelectRegions); s && !s->onPageChanged)
        s->onPageChanged = [this](int page) {
            const Edition* rg = &edition;
            // The page is used as an index into the edition's groups: with 3 groups, pages 0 to 2
            // pass, and -1 or 3 leaves the text unchanged.
            if (page < 0 || page >= static_cast<int>(rg->regionGroups.size())) return;
            if (auto* count = screenRoot ? screenRoot->Find("m3_QuestionNum_Text") : nullptr)
                if (auto* t = count->Get<engine::Text>()) t->text = records.QuestionNumString(page);
        };
}

// The option lists run in parallel: index k - 1 belongs to option k in each, so "q_MC_Option_3"
// sits at index 2. A missing node is stored as null instead of being skipped, which would shift
// the later options. Even without a screen root the lists get six entries.
void MenuState::BuildQuizNodeArrays() {
    auto find = [this](const std::string& name) {
        return screenRoot ? screenRoot->Find(name) : nullptr;
    };
    q_MC_Options_Correct_Images.clear();
    subtitleObjs.clear();
    answerObjs.clear();
    mcOptsTxts.clear();
    mcOptionObjs.clear();
    mcOptionImageOverlays.clear();
    multipleChoiceOptionRotations.clear();
    for (int k = 1; k <= 6; ++k) {
        const std::string option = "q_MC_Option_" + std::to_string(k);
        q_MC_Options_Correct_Images.push_back(find(option + "_Correct_Image"));
        subtitleObjs.push_back(find(option + "_Answer_Subtitle"));
        answerObjs.push_back(find(option + "_Button_Text"));
        mcOptsTxts.push_back(answerObjs.back());
        engine::Node* node = find(option);
        mcOptionObjs.push_back(node);
        mcOptionImageOverlays.push_back(find(option + "_Button_Image_Overlay"));
        // Read from the node as it stands now, so this has to run before anything turns the
        // options. A missing option counts as unrotated.
        multipleChoiceOptionRotations.push_back(node ? node->localRotation : 0.f);
    }
    progressBarBoxes.clear();
    if (engine::Node* boxes = find("m3_ProgressBar_Boxes"))
        for (int i = boxes->ChildCount() - 1; i >= 0; --i)
            progressBarBoxes.push_back(boxes->Child(i));
}

// Runs once the nodes are found. It attaches handlers and fills the node lists before it starts
// menu 9, then records the panel's design measures for later use.
void MenuState::ControllerStart() {
    ConnectMenuTwoPagerHandlers();
    ControllerStartPagerHandlers();
    // With no saved value the level is "Lvl1"; with no preferences at all, the quiz keeps the
    // level it has.
    if (platform.prefs)
        quiz.currentDifficulty = platform.prefs->GetString("currentDifficulty", "Lvl1");
    BuildQuizNodeArrays();
    SetActive(menuNodes.m4_RateApp_Image, false);
    SetActive(menuNodes.detailsPanel, false);
    SetActive(menuNodes.imageEnlargeOverlay, false);
    SetActive(menuNodes.recordsNotice, false);
    if (platform.frames)
        platform.frames->AddPerFrame([this, alive = alive](float) {
            // Tested before any member is touched, because the frame loop may still call this
            // after the menus are destroyed.
            if (*alive) WatchRecords();
        });
    StartShowMenu(9, false, false, true);
    // Set after the call that starts menu 9, so these values stand whatever that call set before
    // it returned.
    quiz.canClickBackButton = true;
    isShowingAminoAcidInfo = false;
    canClickMoreInfoButton = true;
    moveBackgroundImagesDown = true;
    // A device reporting exactly 1024 MB or less gets a still background. The drift is handed the
    // addresses of two flags of this object, so the object must outlive those sequences.
    if (platform.device.systemMemoryMB > 1024 && platform.sequences)
        for (auto* image : backgroundImages)
            platform.sequences->Start(
                Background::Drift(image, &moveBackgroundImagesDown, &isQuizRunning),
                "MoveBackgroundElementsDownIE");
    // The drift is slow and faint: drawn at the ambient pace, not every frame.
    if (background && platform.frames) platform.frames->AddAmbient(*background);
    if (background) {
        const float s =
            Background::ScaleForScreen(platform.device.screenWidth, platform.device.screenHeight);
        // Replaces the background's scale instead of multiplying it: a factor other than 1
        // discards the scale set in the design.
        if (s != 1.f) background->localScale = {s, s};
    }
    // Taken while the panel still has its initial size and height. A call made after the panel was
    // resized or moved would record those values instead.
    if (menuNodes.detailsPanel) {
        size_m3_AminoAcidInfo = menuNodes.detailsPanel->size;
        designY_m3_AminoAcidInfo = menuNodes.detailsPanel->localPosition.y;
    }
    // Level pages missing from the design are skipped, so an index matches a level only up to the
    // first gap: without "m7_Hard", index 2 holds "m7_Hardest".
    difficultyMenuOptions.clear();
    for (const char* level : {"Easy", "Medium", "Hard", "Hardest", "Lvl5", "Lvl6"})
        if (auto* page = screenRoot ? screenRoot->Find(std::string("m7_") + level) : nullptr)
            difficultyMenuOptions.push_back(page);
}

void MenuState::ApplyStandardLayout() {
    if (standardLayoutApplied || !screenRoot) return;
    // Set before the layout is looked up, so a design without it is logged once and not searched
    // again. A call without a screen root returns earlier and leaves a later call free to try.
    standardLayoutApplied = true;
    // The numbers are the screen design's layout "standard".
    auto it = designLayouts.find("standard");
    if (it == designLayouts.end()) {
        engine::Log("the screen design has no layout \"standard\"");
        return;
    }
    engine::ApplyLayout(*screenRoot, it->second);
}

// Hides the selectors, title and two buttons, restores and lays out the selectors unseen, then
// shows them and brings the buttons in one after the other. The node pointers are kept across the
// waits, so the nodes must stay in place until it ends.
engine::Sequence MenuState::DelayedStartLerps() {
    auto* title = screenRoot ? screenRoot->Find("m9_Title_GameType") : nullptr;
    auto* mode = PagerNode(Pager::m9_GameMode);
    auto* type = PagerNode(Pager::m9_GameType);
    auto* settings = menuNodes.settingsButton;
    auto* cont = menuNodes.m9_Continue_Button;
    const std::array<engine::Node*, 5> hidden = {settings, mode, type, title, cont};
    for (auto* n : hidden)
        SetActive(n, false);
    // Awaited while the selectors are hidden, so the player does not see their pages being
    // restored, and the layout is applied only afterwards.
    co_await ShowPreviousScrollerConfigs_IE();
    ApplyStandardLayout();
    // The selectors' pages and the title come in at their size (the map thumbnail of
    // the game mode among them): their textures are made ahead while they are hidden,
    // and the worker is waited for as a menu waits for it, with the background drifting.
    for (auto* n : {mode, type, title})
        if (n) PreparePicturesAhead(*n);
    // Ends at the first check that finds no decoding under way. While decoding goes on, each check
    // adds one: checks 1 to 15 keep waiting and the 16th gives up, so a slow worker cannot hold
    // the opening back.
    co_await engine::WaitUntil{[frames = 0]() mutable {
        return !engine::PictureCache::Shared().DecodingAhead() || ++frames > 15;
    }};
    // Both buttons are shrunk to nothing before they are made active, or they would appear at full
    // size and then jump to the start of their growth.
    if (cont) cont->localScale = {0, 0};
    if (settings) settings->localScale = {0, 0};
    for (auto* n : hidden)
        SetActive(n, true);
    // The settings button belongs to the menu shown now (the player may have moved on).
    SetActive(settings, currentMenu == 2 || currentMenu == 3 || currentMenu == 4 ||
                            currentMenu == 7 || currentMenu == 8 || currentMenu == 9 ||
                            currentMenu == 10);
    co_await engine::WaitSeconds{0.5f};
    // Started as a sequence of its own and not awaited, so the settings button begins to grow 0.2
    // seconds later without waiting for this fade to finish.
    if (auto* runner = platform.sequences; runner && cont)
        runner->Start(MenuButtonFade(cont, true, true), "MenuButtonFadeIE");
    co_await engine::WaitSeconds{0.2f};
    if (settings) co_await Transitions::ScaleLerp(settings, 0, 1, 4);
    // Reached only after the settings button has finished growing or, without that button,
    // straight after the last wait, so the flag is set in both cases.
    openingDone = true;
}
