// The run of a quiz on screen: start (counters, clock, quiz screen), the multiple-choice
// question sequence, the score line and the clock, the end of the quiz with its record
// checks, the end screen with its score animation (once per quiz), restart and next
// level. Also the start-up step that finds the screen's nodes.
//
// Sections: start-up | start | question sequence | end of quiz | end screen
#include "engine/Components.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "game/GameController.h"
#include "game/anim/Transitions.h"
#include "game/map/MapZoom.h"
#include "game/quizscreen/FindOnMap.h"
#include "game/quizscreen/QuizScreen.h"

namespace {

// Gives null when there is no screen root, so start-up can run without a screen; the code that
// uses the stored nodes tests them for null first.
engine::Node* Find(GameController& gc, const std::string& name) {
    return gc.screenRoot ? gc.screenRoot->Find(name) : nullptr;
}

engine::PictureRef PictureOf(engine::Node* n) {
    auto* image = n ? n->Get<engine::Image>() : nullptr;
    return image ? image->picture : nullptr;
}

// Gives the node a Button if it has none. The handler is assigned, not added, so connecting a node
// a second time replaces its first handler instead of firing both.
void Connect(engine::Node* n, std::function<void()> handler) {
    if (!n) return;
    auto* b = n->Get<engine::Button>();
    if (!b) b = n->Add<engine::Button>();
    b->onClick = std::move(handler);
}

void SetText(engine::Node* n, const std::string& text) {
    if (auto* t = n ? n->Get<engine::Text>() : nullptr) t->text = text;
}

} // namespace

// --- Start-up ----------------------------------------------------------------------------

void InitializeQuizScreen(GameController& gc) {
    // The click handlers set up below keep a reference to gc, so gc must outlive the nodes that
    // carry them.
    QuizScreen& s = gc.quizScreen;
    s.q_MC = Find(gc, "q_MC");
    s.q_MC_Question = Find(gc, "q_MC_Question");
    s.q_MC_Question_Box_Text = Find(gc, "q_MC_Question_Box_Text");
    s.q_MC_Question_Box_Mask = Find(gc, "q_MC_Question_Box_Mask");
    s.q_MC_Question_Box_Image = Find(gc, "q_MC_Question_Box_Image");
    s.q_MC_Question_Box_Image_Overlay = Find(gc, "q_MC_Question_Box_Image_Overlay");
    s.q_MC_Question_Box_Subtitle = Find(gc, "q_MC_Question_Box_Subtitle");
    s.q_MC_Question_Box_Subtitle_Text = Find(gc, "q_MC_Question_Box_Subtitle_Text");
    s.q_MC_Question_Box_Magnify = Find(gc, "q_MC_Question_Box_Magnify");
    s.q_MC_Options = Find(gc, "q_MC_Options");
    s.q_MC_Answer_Subtitle = Find(gc, "q_MC_Answer_Subtitle");
    s.q_MC_Answer_Subtitle_Text = Find(gc, "q_MC_Answer_Subtitle_Text");
    s.q_Score_Text = Find(gc, "q_Score_Text");
    s.q_Timer = Find(gc, "q_Timer");
    s.timer = Find(gc, "q_Timer_Text");
    s.m4_EndScore_Text = Find(gc, "m4_EndScore_Text");
    s.m4_QuestionNum_Text = Find(gc, "m4_QuestionNum_Text");
    s.m4_Button_Restart_Text = Find(gc, "m4_Button_Restart_Text");
    // Node names count from 1 but the option slots from 0: k = 3 reads the "q_MC_Option_3" nodes
    // into options[2] and faceColors[2].
    for (int k = 1; k <= 6; ++k) {
        const std::string p = "q_MC_Option_" + std::to_string(k);
        MCOptionNodes& o = s.options[static_cast<std::size_t>(k - 1)];
        o.tile = Find(gc, p);
        o.text = Find(gc, p + "_Button_Text");
        o.mapContainer = Find(gc, p + "_Mask");
        o.picture = Find(gc, p + "_Button_Image");
        o.overlay = Find(gc, p + "_Button_Image_Overlay");
        o.magnify = Find(gc, p + "_Button_Magnify");
        // Half the tile's size minus the magnify node's position, so the icon's distance from the
        // corner is known apart from the tile's size. A 400 x 300 tile with the icon at (170, 120)
        // gives (30, 30). It is measured here, from the sizes and positions present at start-up.
        if (o.tile && o.magnify)
            o.magnifyFromCorner = {o.tile->size.x / 2 - o.magnify->localPosition.x,
                                   o.tile->size.y / 2 - o.magnify->localPosition.y};
        o.subtitle = Find(gc, p + "_Answer_Subtitle");
        o.subtitleSymbol = Find(gc, p + "_Answer_Subtitle_Symbol");
        o.subtitleText = Find(gc, p + "_Answer_Subtitle_Text");
        o.mark = Find(gc, p + "_Correct_Image");
        // A flag, shield, bird or flower answer draws no face: its picture takes the tap.
        if (auto* picture = o.picture ? o.picture->Get<engine::Image>() : nullptr)
            picture->raycastTarget = true;
        // The tile's own colour at start-up is kept as its resting colour; a tile without an Image
        // gets opaque white.
        auto* face = o.tile ? o.tile->Get<engine::Image>() : nullptr;
        s.faceColors[static_cast<std::size_t>(k - 1)] =
            face ? face->color : engine::Color{1, 1, 1, 1};
        // Captured by value, so each handler keeps its own slot number after the loop has moved on
        // and k is gone.
        const int index = k - 1;
        Connect(o.tile, [&gc, index] { ClickMCButton(gc, index); });
    }
    Connect(gc.menuNodes.m4_Button_Restart, [&gc] { ClickRestartButton(gc); });
    Connect(gc.menuNodes.m4_Button_NextLevel, [&gc] { ClickNextLevelButton(gc); });

    if (auto* t = s.q_MC_Question_Box_Subtitle_Text
                      ? s.q_MC_Question_Box_Subtitle_Text->Get<engine::Text>()
                      : nullptr)
        s.inlineSymbolsAsset = t->symbols;
    s.nameSymbolAsset = gc.edition.nameSymbolAsset;
    s.nameSymbol = gc.edition.nameSymbol;
    // The edition's own symbol wins; the picture on the "Symbol_name" node is only the fallback
    // when the edition has none.
    if (!s.nameSymbol) s.nameSymbol = PictureOf(Find(gc, "Symbol_name"));
    s.capitalSymbol = PictureOf(Find(gc, "Symbol_capital"));
    s.largestCitySymbol = PictureOf(Find(gc, "Symbol_city"));
    s.correctWhiteImageFaded = PictureOf(Find(gc, "Symbol_tick"));
    s.incorrectWhiteImageFaded = PictureOf(Find(gc, "Symbol_cross"));
    s.tileFace4 = PictureOf(Find(gc, "Symbol_tile4"));
    s.tileFace6 = PictureOf(Find(gc, "Symbol_tile6"));
    s.panelText4 = PictureOf(Find(gc, "Symbol_panel4"));
    s.panelText6 = PictureOf(Find(gc, "Symbol_panel6"));
    s.panelMap = PictureOf(Find(gc, "Symbol_panelMap"));

    // The quiz frame fitted below the score line.
    if (s.q_MC) {
        // Scale and offset come from the QuizScreen fields; z is carried over so that the frame
        // keeps its depth.
        s.q_MC->localScale = {s.frameScale, s.frameScale};
        s.q_MC->localPosition = {0, s.frameOffsetY, s.q_MC->localPosition.z};
    }
}

// Hands the menus two callbacks, so they can start a quiz and run the end animation through
// function objects. endScoreAnimation returns the sequence itself, leaving the caller to run it.
void ConnectQuizScreen(GameController& gc) {
    MenuState::QuizScreenCalls& calls = gc.menus.quizScreenCalls;
    calls.startQuiz = [&gc](bool isCustom) {
        if (isCustom)
            StartCustomQuiz(gc);
        else
            StartStandardQuiz(gc);
    };
    calls.endScoreAnimation = [&gc] { return EndScoreTransition(gc); };
}

// --- Start ---------------------------------------------------------------------------------

namespace {
// Nothing to ask: the start button comes back and no quiz starts.
void RefuseStart(GameController& gc) {
    engine::Log("quiz start: the configuration has no question");
    // Menus 3 and 4 are shown again as a whole. From any other menu only the button transition is
    // played back in, and that needs a sequence runner.
    if (gc.currentMenu == 3 || gc.currentMenu == 4) {
        gc.menus.StartShowMenu(gc.currentMenu, false, false);
    } else if (gc.platform.sequences) {
        gc.platform.sequences->Start(gc.menus.MenuButtonTransitionIn(), "MenuButtonTransitionInIE");
    }
}
} // namespace

void StartStandardQuiz(GameController& gc) {
    // The list is generated before numOfQuestions is tested, as the left side of the || runs
    // first. Both refusals happen ahead of StartQuiz, so a refused start counts no game and leaves
    // the score line and clock alone.
    if (!gc.quiz.GenerateQuestionList() || gc.numOfQuestions <= 0) return RefuseStart(gc);
    StartQuiz(gc);
}

void StartCustomQuiz(GameController& gc) {
    // The region group is taken from the pager's current page before the list is generated.
    // EndOfQuiz uses the same value later to look up the question number text.
    gc.currentRegionGroup = gc.menus.PagerPage(Pager::m3_SelectRegions);
    if (!gc.quiz.GenerateQuestionList() || gc.numOfQuestions <= 0) return RefuseStart(gc);
    StartQuiz(gc);
}

// Common start of both kinds of quiz; callers must already have a question list that is not empty.
// It locks the back button until EndOfQuiz frees it, and clears hasShownEndScoreTransition so that
// the end animation can play once more.
void StartQuiz(GameController& gc) {
    QuizScreen& s = gc.quizScreen;
    auto* runner = gc.platform.sequences;
    gc.canClickBackButton = false;
    gc.canClickOption = false;
    gc.hasShownEndScoreTransition = false;
    gc.menus.IncreaseNumOfGamesStarted();
    gc.menus.SendQuizEventToAnalytics(true);
    gc.quiz.InitializeQuestionParameters();
    UpdateScoreText(gc, 0, 0);
    // Sequences left from the run before are stopped through their handles, otherwise an old
    // NewQuestion or ClockDisplay could go on writing to the same nodes as the new one.
    s.questionIE.Stop();
    s.clockIE.Stop();
    // timerIE has to be running by the first step of ClockDisplay, which otherwise writes the time
    // once and ends.
    if (runner) s.clockIE = runner->Start(ClockDisplay(gc), "ClockDisplayIE");
    if (gc.gameType == "MC") {
        if (runner && gc.menuNodes.backButton)
            runner->Start(Transitions::ScaleLerp(gc.menuNodes.backButton, 1, 0, 5), "ScaleLerpIE");
        // Done before the screen is shown, since the options only come in at the end of
        // NewQuestion, after the question has slid into place.
        SetMCOptionsToZeroAlpha(gc);
        gc.menus.StartShowMenu(0, false, false);
        if (runner) s.questionIE = runner->Start(NewQuestion(gc), "NewQuestion");
        const bool credits = gc.edition.containsAttributions;
        if (gc.menuNodes.m4_PhotoCredits_Button)
            gc.menuNodes.m4_PhotoCredits_Button->SetActive(credits);
        // Kept for EndScoreTransition, which places the score lower while the credits button is
        // showing.
        gc.isShowingPhotoCredits = credits;
    } else {
        // The find-on-the-map question sequence starts before the screen is shown: its
        // first zoom is the instant whole-map view.
        if (auto* runner = gc.platform.sequences)
            runner->Start(NewQuestionLocationsQuiz(gc), "NewQuestionLocationsQuiz");
        gc.menus.StartShowMenu(0, false, false);
        if (gc.menuNodes.m4_PhotoCredits_Button)
            gc.menuNodes.m4_PhotoCredits_Button->SetActive(false);
        gc.isShowingPhotoCredits = false;
    }
}

void UpdateScoreText(GameController& gc, int correctNum, int incorrectNum) {
    SetText(gc.quizScreen.q_Score_Text, QuizState::ScoreText(correctNum, incorrectNum));
}

void UpdateTimerText(GameController& gc, int timerVal) {
    QuizScreen& s = gc.quizScreen;
    SetText(s.timer, QuizState::ConvertSecToMinSec(timerVal));
    // The x offset depends on the time shown, so it is worked out again with each new text.
    if (s.q_Timer)
        s.q_Timer->localPosition = {QuizState::TimerOffsetX(timerVal), 0,
                                    s.q_Timer->localPosition.z};
}

engine::Sequence ClockDisplay(GameController& gc) {
    // Started after the clock itself, so it steps after it in every frame and shows a
    // new second in the frame it is counted; it ends with the clock.
    int shown = -2;
    // The text is written only when the value changes. The running test comes after the write, so
    // a last second counted in the frame the clock stops is still shown. The starting value of -2
    // makes the first pass write even a time of 0.
    while (true) {
        if (gc.timerVal != shown) {
            shown = gc.timerVal;
            UpdateTimerText(gc, shown);
        }
        if (!gc.timerIE.IsRunning()) co_return;
        co_await engine::NextFrame{};
    }
}

// --- Question sequence ---------------------------------------------------------------------

engine::Sequence NewQuestion(GameController& gc) {
    QuizScreen& s = gc.quizScreen;
    // Read before AdvanceToNextQuestion, while the number still tells whether any question came
    // earlier; it decides the pause before the options.
    const bool first = gc.currentQuestionNum == 0;
    // The topics are prepared first, then positions, sizes and fonts are laid out, and only then
    // is the question advanced and its content filled in.
    gc.quiz.PrepareQuestionTopics(gc.currentQuestionNum);
    InitializeMultipleChoiceOptionPositions(gc);
    InitializeQuestionPositionAndSize(gc);
    AdjustMCFontSize(gc);
    AdjustMCCorrectImageSizes(gc);
    // With no next question the sequence ends here, before anything is displayed or slid in.
    if (!gc.quiz.AdvanceToNextQuestion()) co_return;
    ChangeDisplayedQuestion(gc);
    // The question box is reused, so any zoom left from the question before is undone: a map goes
    // back to its whole view, a picture to the centre at scale 1.
    if (gc.currentQuestionTopic == Topics::mapImg) {
        engine::Log("ZoomOutMC QUESTION");
        ZoomQuestionMapOutInstantly(gc.map);
    } else if (s.q_MC_Question_Box_Image) {
        s.q_MC_Question_Box_Image->localPosition = {0, 0,
                                                    s.q_MC_Question_Box_Image->localPosition.z};
        s.q_MC_Question_Box_Image->localScale = {1, 1};
    }
    if (auto* overlay = s.q_MC_Question_Box_Image_Overlay
                            ? s.q_MC_Question_Box_Image_Overlay->Get<engine::Image>()
                            : nullptr)
        overlay->color = {1, 1, 1, 1};
    gc.maps.questionZoomState = false;
    if (s.q_MC_Question_Box_Magnify) s.q_MC_Question_Box_Magnify->localScale = {0, 0};
    // There is no wait between placing the box at x = 1400 and starting the slide, so it isn't
    // drawn at its old place with the new content. The rectangle given to PrepareToShow reaches
    // far past 1400, so the box lies inside it although it is off the screen.
    if (s.q_MC_Question) {
        // Off to the right until its slide begins in this same frame.
        s.q_MC_Question->localPosition.x = 1400;
        // Its picture (a flag, a shield, a bird or a flower) is made ahead while it is
        // off the screen, unless the question before made it already.
        if (gc.platform.frames)
            gc.platform.frames->PrepareToShow(*s.q_MC_Question,
                                              engine::Rect{-1e6f, -1e6f, 2e6f, 2e6f});
        // So is the symbol of a text answer's options, which show after the slide.
        PrepareOptionSymbols(gc, gc.currentAnswerTopic);
        // Awaited, so the options cannot appear until the question has finished moving.
        co_await QuestionElementMoveLeft(gc, s.q_MC_Question, true, 4);
    }
    // A short pause between slide and options, left out for the first question of a quiz.
    if (!first) co_await engine::WaitSeconds{0.1f};
    co_await InitializeMultipleChoiceOptions(gc);
}

// --- End of quiz ---------------------------------------------------------------------------

engine::Sequence EndOfQuiz(GameController& gc) {
    QuizScreen& s = gc.quizScreen;
    // The clock stops before the wait, so the delay isn't added to the player's time; ClockDisplay
    // then ends by itself.
    gc.quiz.StopTimer();
    co_await engine::WaitSeconds{gc.gameType == "Locations" ? 0.4f : 0.1f};
    // The record check precedes the score text because SetEndScoreText reads gc.isHighScore.
    gc.menus.CheckRecordsAtEndOfQuiz();
    SetEndScoreText(gc);
    // A standard quiz hides the question number line and puts the restart label at y = 5. Other
    // modes show the line and raise the label to y = 35.
    if (gc.gameMode == "Standard") {
        if (s.m4_QuestionNum_Text) s.m4_QuestionNum_Text->SetActive(false);
        if (s.m4_Button_Restart_Text) s.m4_Button_Restart_Text->localPosition = {5, 5, 0};
    } else {
        if (s.m4_QuestionNum_Text) s.m4_QuestionNum_Text->SetActive(true);
        if (s.m4_Button_Restart_Text) s.m4_Button_Restart_Text->localPosition = {5, 35, 0};
        SetText(s.m4_QuestionNum_Text, gc.records.QuestionNumString(gc.currentRegionGroup));
    }
    gc.menus.IncreaseNumOfGamesPlayed();
    gc.menus.SendQuizEventToAnalytics(false);
    // The back button is unlocked only once the end menu has finished its transition, then grows
    // from 0 to 1, the reverse of the shrink in StartQuiz.
    co_await gc.menus.StartShowMenu(4, false, false);
    gc.canClickBackButton = true;
    if (gc.menuNodes.backButton && gc.platform.sequences)
        gc.platform.sequences->Start(Transitions::ScaleLerp(gc.menuNodes.backButton, 0, 1, 3.5f),
                                     "ScaleLerpIE");
}

// --- End screen ----------------------------------------------------------------------------

void SetEndScoreText(GameController& gc) {
    SetText(gc.quizScreen.m4_EndScore_Text, gc.quiz.EndScoreText(gc.isHighScore));
}

engine::Sequence EndScoreTransition(GameController& gc) {
    QuizScreen& s = gc.quizScreen;
    // A later call for the same quiz waits one frame and leaves the text as it is. StartQuiz
    // clears the flag.
    if (gc.hasShownEndScoreTransition) {
        co_await engine::NextFrame{};
        co_return;
    }
    auto* runner = gc.platform.sequences;
    // Written here too, so both game types' end screens show this run's result.
    SetEndScoreText(gc);
    if (runner) runner->Start(gc.menus.PlayEndOfLevelAudio(0.1f), "PlayEndOfLevelAudio");
    // Set before the first wait, so a second call made while the animation is still playing takes
    // the short path above.
    gc.hasShownEndScoreTransition = true;
    engine::Node* text = s.m4_EndScore_Text;
    // The design position is recorded once, before the text is first moved. Measuring it on each
    // run would add the offset again: from y = 100 the score would stand at 143 after one quiz and
    // 186 after the next.
    if (text && !s.endScoreHomeKnown) {
        s.endScoreHome = {text->localPosition.x, text->localPosition.y};
        s.endScoreHomeKnown = true;
    }
    if (text) {
        // Relative to where the screen design puts the score: lower when a prompt or the
        // credits button needs the room below it.
        const float up = gc.isShowingRateApp || gc.isShowingPhotoCredits ? 0.f : 43.f;
        text->localPosition = {s.endScoreHome.x, s.endScoreHome.y + up, text->localPosition.z};
        // The fade is started on its own and runs alongside the scaling, which is awaited step by
        // step: 0.55 to 1.1, back to 0.925, then up to 1. That last step is only started, and
        // overlaps the closing wait of 0.25 seconds.
        if (runner)
            runner->Start(Transitions::FadeTextLerp(text, 0, 1, 5, false), "FadeTextLerpIE");
        co_await Transitions::ScaleLerp(text, 0.55f, 1.1f, 4);
        co_await Transitions::ScaleLerp(text, 1.1f, 0.925f, 8);
        if (runner) runner->Start(Transitions::ScaleLerp(text, 0.925f, 1, 6), "ScaleLerpIE");
    }
    co_await engine::WaitSeconds{0.25f};
    co_await engine::NextFrame{};
}

namespace {
engine::Sequence ClickRestartButtonIE(GameController& gc) {
    gc.menus.PlayChangeMenuAudio();
    // The button's transition finishes before the quiz starts, so the two don't overlap. The mode
    // then picks the same start function as the first time, with a newly generated question list.
    co_await gc.menus.MenuButtonTransitionOut(gc.menuNodes.m4_Button_Restart);
    if (gc.gameMode == "Standard")
        StartStandardQuiz(gc);
    else
        StartCustomQuiz(gc);
}

engine::Sequence ClickNextLevelButtonIE(GameController& gc) {
    gc.menus.PlayChangeMenuAudio();
    co_await gc.menus.MenuButtonTransitionOut(gc.menuNodes.m4_Button_NextLevel);
    // The index moves first and the difficulty is derived from it, so both agree when
    // StartStandardQuiz generates its list; going from index 1, the quiz starts with the
    // difficulty of page 2.
    gc.currentDifficultyIndex += 1;
    gc.currentDifficulty = QuizState::PageNumToDifficulty(gc.currentDifficultyIndex);
    StartStandardQuiz(gc);
}
} // namespace

// The click handler only starts the sequence and returns at once; without a runner the tap does
// nothing.
void ClickRestartButton(GameController& gc) {
    if (gc.platform.sequences)
        gc.platform.sequences->Start(ClickRestartButtonIE(gc), "ClickRestartButtonIE");
}

void ClickNextLevelButton(GameController& gc) {
    if (gc.platform.sequences)
        gc.platform.sequences->Start(ClickNextLevelButtonIE(gc), "ClickNextLevelButtonIE");
}
