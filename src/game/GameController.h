// The controller: one plain context that owns the game's state and wires its parts
// together, in the manner of an immediate-mode interface context. It has no base class;
// each part is a member that holds exactly what it uses (the quiz the edition, the play
// state and the stores, the records the quiz, the menus all of them) and they call each
// other directly. The edition is read-only to all of them; what play changes is `play`. The game's
// code reads the fields by their own names, `gc.currentDifficulty` or `gc.currentMenu`: the names
// below refer to the part that owns each field.
#pragma once

#include "engine/Services.h"
#include "game/content/Edition.h"
#include "game/content/PlayState.h"
#include "game/map/MapState.h"
#include "game/menus/MenuState.h"
#include "game/quiz/QuizState.h"
#include "game/quizscreen/QuizScreen.h"
#include "game/records/RecordsState.h"

#include <string>
#include <vector>

class GameController {
public:
    // The controller of a game on `edition`, which must outlive it.
    GameController(engine::Platform platform, const Edition& edition)
        : platform(std::move(platform)), edition(edition),
          quiz(edition, play, this->platform.prefs, this->platform.random,
               this->platform.sequences),
          records(edition, play, this->platform.prefs, quiz),
          menus(this->platform, edition, play, quiz, records, maps) {}
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // The start of the game on the screen design under `screen`: the menu nodes and
    // buttons, the controller's start step, then the content's start sequence. Set
    // screenTemplates, designColors and loadClip first.
    void Start(engine::Node* screen);

    engine::Platform platform;
    const Edition& edition; // built once by LoadEdition, read-only from then on
    PlayState play;         // what play changes: the regions' play state, the language
    QuizState quiz;
    RecordsState records;
    MapState maps; // the map display's state (game/map)
    MenuState menus;
    MapScope& map = menus.map; // what the map display works on, as the menus hold it
    QuizScreen quizScreen;     // the multiple-choice screen and the end screen (game/quizscreen)

    // The fields by their own names.
    // Edition and PlayState
    const std::vector<const Region*>& regions = edition.regions;
    const std::vector<std::string>& languages = edition.languages;
    int& languageIndex = play.languageIndex;

    // QuizState
    std::string& gameMode = quiz.gameMode;
    std::string& gameType = quiz.gameType;
    std::string& currentDifficulty = quiz.currentDifficulty;
    int& currentDifficultyIndex = quiz.currentDifficultyIndex;
    std::string& currentStandardQuestionTopicString = quiz.currentStandardQuestionTopicString;
    TopicRef& currentQuestionTopic = quiz.currentQuestionTopic;
    TopicRef& currentAnswerTopic = quiz.currentAnswerTopic;
    int& currentRegionGroup = quiz.currentRegionGroup;
    int& numOfMCOptions = quiz.numOfMCOptions;
    int& additionalQuestionsStandardQuiz = quiz.additionalQuestionsStandardQuiz;
    std::vector<int>& questionList = quiz.questionList;
    std::vector<int>& notQuestionList = quiz.notQuestionList;
    std::vector<int>& notQuestionListSelectable = quiz.notQuestionListSelectable;
    std::vector<int>& questionListShuffled = quiz.questionListShuffled;
    int& numOfQuestions = quiz.numOfQuestions;
    std::vector<int>& isReversedListShuffled = quiz.isReversedListShuffled;
    std::vector<int>& questionTypesListShuffled = quiz.questionTypesListShuffled;
    std::vector<std::string>& currentPossibleStdQuestionsList =
        quiz.currentPossibleStdQuestionsList;
    std::vector<int>& questionTypesAndRegionListShuffled = quiz.questionTypesAndRegionListShuffled;
    const Region*& mcOption1 = quiz.mcOption1;
    const Region*& mcOption2 = quiz.mcOption2;
    const Region*& mcOption3 = quiz.mcOption3;
    const Region*& mcOption4 = quiz.mcOption4;
    const Region*& mcOption5 = quiz.mcOption5;
    const Region*& mcOption6 = quiz.mcOption6;
    std::unique_ptr<Region>& decoyRegion = quiz.decoyRegion;
    int& currentQuestionNum = quiz.currentQuestionNum;
    const Region*& question = quiz.question;
    int& timerVal = quiz.timerVal;
    engine::SequenceHandle& timerIE = quiz.timerIE;
    int& correctVal = quiz.correctVal;
    int& incorrectVal = quiz.incorrectVal;
    bool& canClickOption = quiz.canClickOption;
    bool& canClickBackButton = quiz.canClickBackButton;
    bool& hasShownEndScoreTransition = quiz.hasShownEndScoreTransition;
    bool& isShowingPhotoCredits = quiz.isShowingPhotoCredits;

    // RecordsState
    bool& isHighScore = records.isHighScore;
    bool& isLevelUp = records.isLevelUp;
    int& currentLevelLimit = records.currentLevelLimit;
    bool& onlyLastFive = records.onlyLastFive;

    // MenuState
    int& currentMenu = menus.currentMenu;
    int& previousMenu = menus.previousMenu;
    int& menuPriorToClickingSettings = menus.menuPriorToClickingSettings;
    bool& isQuizRunning = menus.isQuizRunning;
    bool& canClickMoreInfoButton = menus.canClickMoreInfoButton;
    bool& isShowingAminoAcidInfo = menus.isShowingAminoAcidInfo;
    bool& moveBackgroundImagesDown = menus.moveBackgroundImagesDown;
    engine::Node*& lastPressedNode = menus.lastPressedNode;
    bool& clickedInClickArea = menus.clickedInClickArea;
    std::string& currentLanguage = menus.currentLanguage;
    std::string& pendingCurrentLanguage = menus.pendingCurrentLanguage;
    engine::Node*& currentSelectedLanguageSquare = menus.currentSelectedLanguageSquare;
    std::map<std::string, engine::Node*>& languageButtons = menus.languageButtons;
    std::unique_ptr<GameTranslations>& gameTranslations = menus.gameTranslations;
    bool& isSoundOn = menus.isSoundOn;
    bool& isShowingRateApp = menus.isShowingRateApp;
    std::unique_ptr<engine::AudioPlayer>& changeMenuAudio = menus.changeMenuAudio;
    std::unique_ptr<engine::AudioPlayer>& buttonActivityAudio = menus.buttonActivityAudio;
    std::unique_ptr<engine::AudioPlayer>& backButtonAudio = menus.backButtonAudio;
    std::unique_ptr<engine::AudioPlayer>& correctAnswerAudio = menus.correctAnswerAudio;
    std::unique_ptr<engine::AudioPlayer>& incorrectAnswerAudio = menus.incorrectAnswerAudio;
    std::unique_ptr<engine::AudioPlayer>& endOfLevelAudio = menus.endOfLevelAudio;
    std::unique_ptr<engine::AudioPlayer>& endOfLevelHighScoreAudio = menus.endOfLevelHighScoreAudio;
    std::unique_ptr<engine::AudioPlayer>& clickLocationAudio = menus.clickLocationAudio;
    std::unique_ptr<engine::AudioPlayer>& cancelButtonAudio = menus.cancelButtonAudio;
    engine::Node*& screenRoot = menus.screenRoot;
    std::map<std::string, const engine::Node*>& screenTemplates = menus.screenTemplates;
    std::unique_ptr<InterfaceExamples>& interfaceExamples = menus.interfaceExamples;
    std::unique_ptr<engine::Scene>& mapTemplateScene = menus.mapTemplateScene;
    std::map<std::string, engine::Node*>& mapSlotRoots = menus.mapSlotRoots;
    std::map<std::string, engine::Node*>& mapSlotMaps = menus.mapSlotMaps;
    MenuNodes& menuNodes = menus.menuNodes;
    std::vector<engine::Node*>& scrollRects = menus.scrollRects;
    std::vector<engine::Node*>& difficultyMenuOptions = menus.difficultyMenuOptions;
    std::vector<engine::Node*>& q_MC_Options_Correct_Images = menus.q_MC_Options_Correct_Images;
    std::vector<engine::Node*>& subtitleObjs = menus.subtitleObjs;
    std::vector<engine::Node*>& answerObjs = menus.answerObjs;
    std::vector<engine::Node*>& mcOptsTxts = menus.mcOptsTxts;
    std::vector<engine::Node*>& mcOptionObjs = menus.mcOptionObjs;
    std::vector<engine::Node*>& mcOptionImageOverlays = menus.mcOptionImageOverlays;
    std::vector<engine::Node*>& progressBarBoxes = menus.progressBarBoxes;
    std::vector<float>& multipleChoiceOptionRotations = menus.multipleChoiceOptionRotations;
    std::vector<engine::Node*>& backgroundImages = menus.backgroundImages;
    engine::Node*& background = menus.background;
    engine::Vec2& size_m3_AminoAcidInfo = menus.size_m3_AminoAcidInfo;
    std::function<std::shared_ptr<const engine::AudioClip>(const std::string&)>& loadClip =
        menus.loadClip;
    bool& standardLayoutApplied = menus.standardLayoutApplied;
    std::map<std::string, engine::Color>& designColors = menus.designColors;
    std::map<std::string, engine::Layout>& designLayouts = menus.designLayouts;
};
