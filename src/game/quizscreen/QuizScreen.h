// The multiple-choice quiz screen and the end screen: what a question and its options
// show for every topic pair, the layout per pair, the option entrance, the answer
// feedback, the question sequence, the clock and score line, the end of a quiz with its
// records, the end-score animation, restart and next level.
//
// Functions over the controller, in four files: QuizLayout.cpp (positions, sizes, font
// caps, magnifiers, fades of the option area), QuizPresentation.cpp (question and option
// display, subtitles, entrance), QuizAnswering.cpp (a tap on an option and its
// feedback), QuizRunScreen.cpp (start, question sequence, end of quiz, end screen, keys).
// The question map and the four option maps, their colouring and zooms belong to the map
// display (game/map), called directly.
#pragma once

#include "engine/Math.h"
#include "engine/Sequence.h"

#include <array>
#include <memory>
#include <string>

namespace engine {
class Node;
struct SymbolSheet;
struct Picture;
} // namespace engine

class GameController;
class Region;

// One option tile of the multiple-choice screen, by role.
struct MCOptionNodes {
    engine::Node* tile = nullptr;         // q_MC_Option_k: the button and its face
    engine::Node* text = nullptr;         // option text
    engine::Node* mapContainer = nullptr; // holds the option map (options 1 to 4)
    engine::Node* picture = nullptr;      // flag, shield, bird or flower
    engine::Node* overlay = nullptr;      // the picture's outline overlay
    engine::Node* magnify = nullptr;      // zoom button of the option map
    // The zoom button's distance from the tile's top-right corner in the screen design:
    // it keeps to that corner whatever size the layout gives the tile.
    engine::Vec2 magnifyFromCorner;
    engine::Node* subtitle = nullptr; // per-option subtitle box
    engine::Node* subtitleSymbol = nullptr;
    engine::Node* subtitleText = nullptr;
    engine::Node* mark = nullptr; // tick or cross
};

struct QuizScreen {
    // Nodes, looked up once.
    engine::Node* q_MC = nullptr;
    engine::Node* q_MC_Question = nullptr;
    engine::Node* q_MC_Question_Box_Text = nullptr;
    engine::Node* q_MC_Question_Box_Mask = nullptr;
    engine::Node* q_MC_Question_Box_Image = nullptr;
    engine::Node* q_MC_Question_Box_Image_Overlay = nullptr;
    engine::Node* q_MC_Question_Box_Subtitle = nullptr;
    engine::Node* q_MC_Question_Box_Subtitle_Text = nullptr;
    engine::Node* q_MC_Question_Box_Magnify = nullptr;
    engine::Node* q_MC_Options = nullptr;
    engine::Node* q_MC_Answer_Subtitle = nullptr;
    engine::Node* q_MC_Answer_Subtitle_Text = nullptr;
    engine::Node* q_Score_Text = nullptr;
    engine::Node* q_Timer = nullptr;
    engine::Node* timer = nullptr; // q_Timer_Text
    engine::Node* m4_EndScore_Text = nullptr;
    engine::Node* m4_QuestionNum_Text = nullptr;
    engine::Node* m4_Button_Restart_Text = nullptr;
    std::array<MCOptionNodes, 6> options{};

    // Pictures and sheets the screen hands out (from the screen design's symbol library
    // and the edition).
    std::shared_ptr<const engine::SymbolSheet> nameSymbolAsset, inlineSymbolsAsset;
    std::shared_ptr<const engine::Picture> nameSymbol, capitalSymbol, largestCitySymbol;
    std::shared_ptr<const engine::Picture> correctWhiteImageFaded, incorrectWhiteImageFaded;
    std::shared_ptr<const engine::Picture> tileFace4, tileFace6; // option faces per count
    std::shared_ptr<const engine::Picture> panelText4, panelText6, panelMap;

    std::string normalFontMaterial;
    std::string outlineFontMaterial = "Barlow Bold TMP - Outline";
    float subtitleAlpha = 0.59f;
    // The marks are solid pictures; their faded look is this alpha once shown.
    float markAlpha = 0.55f;

    // The tiles' face colours of the screen design, restored for every question.
    std::array<engine::Color, 6> faceColors{};
    // Where the screen design puts the end score (the animation places it from there).
    engine::Vec2 endScoreHome;
    bool endScoreHomeKnown = false;
    // The question sequence and the answer sequence in progress.
    engine::SequenceHandle questionIE, answerIE, clockIE;

    // The layout numbers of the quiz are in the quiz frame; the frame is fitted below the
    // score line by this scale and vertical offset of the multiple-choice layer.
    float frameScale = 0.875f;
    float frameOffsetY = -80.f;
};

// --- Start-up --------------------------------------------------------------------------
// Finds the screen's nodes and pictures, connects the option, magnifier, restart and
// next-level buttons and the quiz engine's display steps. After the menu nodes.
void InitializeQuizScreen(GameController& gc);
// Connects the menus' entry points into this screen (the start buttons, menu 4's
// entrance). Before the start of the menus.
void ConnectQuizScreen(GameController& gc);

// --- Layout (QuizLayout.cpp) -----------------------------------------------------------
void InitializeQuestionPositionAndSize(GameController& gc);
// The size of the question's picture for a picture question (flag, shield, bird,
// flower); zero for any other question topic.
engine::Vec2 QuestionPictureSize(const TopicRef& questionTopic, const TopicRef& answerTopic);
void InitializeMultipleChoiceOptionPositions(GameController& gc);
void SetMCOptionsPosition(GameController& gc);
void AdjustMCFontSize(GameController& gc);
void IntitializeMagnifyImgs(GameController& gc);
void AdjustMCCorrectImageSizes(GameController& gc);
void SetMCOptionsToZeroAlpha(GameController& gc);

// --- Presentation (QuizPresentation.cpp) ---------------------------------------------
void ChangeDisplayedQuestion(GameController& gc);
void ChangeDisplayedMCOption(GameController& gc, int index, const Region& region);
// The size of an option's picture for a picture answer (flag, shield, bird, flower);
// zero for any other answer topic.
engine::Vec2 OptionPictureSize(const TopicRef& answerTopic, const TopicRef& questionTopic);
// While the question on screen is answered, the next question's pictures (its options'
// and its own) are handed to the drawer to be made ahead at the sizes they will be drawn
// at, so that the frames that show them make none. Nothing is shown or drawn here.
void PrepareNextQuestionPictures(GameController& gc);
// The symbol every option of a text answer shows beside its word, handed to the drawer at
// the size it grows to: before the question's options are set, so that the frame the
// first one shows in finds it made.
void PrepareOptionSymbols(GameController& gc, const TopicRef& answerTopic);
// The map instance inside option tile `index` (0..3); null before the maps are built.
engine::Node* OptionMap(GameController& gc, int index);
void SetAnswerSubtitles(GameController& gc);
// Shows what the option drawing decided: every filled slot, the tiles of empty slots
// hidden, the option maps for map answers, the subtitles. `layoutCount` is the number
// of tiles the layout showed before the drawing.
void DisplayMultipleChoiceOptions(GameController& gc, int layoutCount);
void HideMCOption(GameController& gc, int index);
engine::Sequence QuestionElementMoveLeft(GameController& gc, engine::Node* obj, bool isFadeIn,
                                         float speed);
engine::Sequence InitializeMultipleChoiceOptions(GameController& gc);
void FadeAnswerSubtitleInOut(GameController& gc, bool isFadeIn);
std::string AddAssociatedRegionToRegionNameString(const GameController& gc,
                                                  const Region& thisRegion,
                                                  bool isLocationsQuestion, bool isMCQuestion);
// The game string `key` in the current language; empty when absent.
std::string GameString(const GameController& gc, const std::string& key);

// --- Answering (QuizAnswering.cpp) -----------------------------------------------------
// Tap handler of option button `index` (0..5).
void ClickMCButton(GameController& gc, int index);
engine::Sequence MultipleChoiceAnswerTransition(GameController& gc, int index);
void PlayAnswerFeedbackAudio(GameController& gc, bool isCorrect);

// --- The run and the end screen (QuizRunScreen.cpp) ----------------------------------
void StartStandardQuiz(GameController& gc);
void StartCustomQuiz(GameController& gc);
void StartQuiz(GameController& gc);
engine::Sequence NewQuestion(GameController& gc);
engine::Sequence EndOfQuiz(GameController& gc);
void UpdateScoreText(GameController& gc, int correctNum, int incorrectNum);
void UpdateTimerText(GameController& gc, int timerVal);
// Shows the clock's count whenever it changes, until the clock stops.
engine::Sequence ClockDisplay(GameController& gc);
engine::Sequence EndScoreTransition(GameController& gc);
void SetEndScoreText(GameController& gc);
void ClickRestartButton(GameController& gc);
void ClickNextLevelButton(GameController& gc);
