// The find-on-the-map question, tap, submit and feedback sequences.
#include "game/quizscreen/FindOnMap.h"

#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scroll.h"
#include "game/GameController.h"
#include "game/anim/Transitions.h"
#include "game/map/FixedColours.h"
#include "game/map/MapInstance.h"
#include "game/map/MapState.h"
#include "game/map/MapZoom.h"
#include "game/map/PinchZoom.h"
#include "game/map/TouchTargets.h"
#include "game/menus/MenuState.h"
#include "game/quizscreen/QuizScreen.h"
#include "game/ui/InterfaceHelpers.h"

namespace {

// Gives null while there is no screen root, so callers test the result before using it.
engine::Node* FindNode(GameController& gc, const std::string& name) {
    return gc.menus.screenRoot ? gc.menus.screenRoot->Find(name) : nullptr;
}

// The sequence runs beside the caller, which does not wait for it. Without a sequence runner it is
// dropped.
void Start(GameController& gc, engine::Sequence s, const char* name) {
    if (gc.menus.platform.sequences) gc.menus.platform.sequences->Start(std::move(s), name);
}

// A language index outside the list falls back to the first text. The empty string is static
// because the function returns a reference, which must outlive the call.
const std::string& At(const std::vector<std::string>& texts, int index) {
    static const std::string empty;
    if (index >= 0 && index < static_cast<int>(texts.size()))
        return texts[static_cast<std::size_t>(index)];
    return texts.empty() ? empty : texts.front();
}

std::string TrimEnd(std::string s) {
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    return s;
}

// The question panel's text: the name, and for a country part its owner on a second,
// smaller line.
std::string QuestionText(GameController& gc, const Region& region) {
    std::string name = At(region.regionNames, gc.play.languageIndex);
    if (!region.hasAssociatedRegion) return TrimEnd(name);
    // The name is cut at its first parenthesis, because the owner is added again below from
    // associatedRegion: "Corsica (France)" becomes "Corsica". Without a parenthesis find gives
    // npos and the whole name stays.
    name = TrimEnd(name.substr(0, name.find('(')));
    return name +
           "<font=\"Barlow Bold TMP\"><color=\"black\"><line-height=100%>\n<voffset=0.3em>"
           "<size=75%><alpha=#66>(" +
           TrimEnd(At(region.associatedRegion, gc.play.languageIndex)) + ")";
}

// Region numbers are one-based, so 1 is the first region and 0 gives null.
const Region* RegionOfNumber(GameController& gc, int n) {
    if (n < 1 || n > static_cast<int>(gc.edition.regions.size())) return nullptr;
    return gc.edition.regions[static_cast<std::size_t>(n - 1)];
}

// Colour and button change together, so that a greyed region cannot be pressed and a live one can.
// Both helpers accept a null overlay.
void SetLive(GameController& gc, const Region* region, bool live) {
    if (!region) return;
    engine::Node* o = RegionOverlay(gc.map, MapSlot::l, *region);
    EnableMapRegionColor(gc, o, live);
    EnableMapRegionButton(o, live);
}

PinchZoom* Pinch(GameController& gc) {
    return gc.maps.locationsQuizPinchZoom;
}

void ZoomLocations(GameController& gc, const Region& region, bool zoomIn, bool instant) {
    InitiateZoomInOut(gc.map, &region, SlotMap(gc.map, MapSlot::l),
                      FindNode(gc, "q_MC_Option_1_Button_Magnify"), zoomIn, instant, true, 1.5f);
}

engine::Color Design(GameController& gc, const char* name) {
    return gc.menus.DesignColor(name);
}

} // namespace

// --- Live and greyed overlays ------------------------------------------------------------

void EnableMapRegionColor(GameController& gc, engine::Node* node, bool isEnable) {
    // The child count tells how an overlay is built. With no child, the node's own image is the
    // region's shape; with one, the child holds the shape and the own image is a highlight behind
    // the switch below. Nodes with more children are left untouched.
    if (!node || node->ChildCount() > 1) return;
    auto* own = node->Get<engine::Image>();
    auto* white = node->Get<WhiteCircleController>();
    if (node->ChildCount() == 0) {
        if (own) own->color = isEnable ? FixedColours::zeroWhite : FadedBlack2(gc.map);
        return;
    }
    auto* shape = node->Child(0)->Get<engine::Image>();
    if (own) {
        // The highlight is switched off rather than greyed, and its colour is set again whenever
        // it comes back on.
        own->enabled = isEnable;
        if (isEnable) own->color = Design(gc, "lightBlueFaded");
    }
    if (shape) shape->color = isEnable ? FixedColours::zeroWhite : FadedBlack2(gc.map);
    if (white) white->EnableWhiteCircleImage(isEnable);
}

// Buttons on hidden nodes are included, so they already have the right state when they are shown.
void EnableMapRegionButton(engine::Node* regionObj, bool setToEnabled) {
    if (!regionObj) return;
    for (auto* b : regionObj->GetInChildren<engine::Button>(engine::Hidden::Include))
        b->interactable = setToEnabled;
}

// --- The question ------------------------------------------------------------------------

engine::Sequence NewQuestionLocationsQuiz(GameController& gc) {
    // The sequence resets the mark and the submit button, moves the counter on, slides the
    // question in, places the map, and only at the end lets the player tap. It steps
    // currentQuestionNum itself, without AdvanceToNextQuestion, so calling both for one question
    // would skip an entry.
    MapState& ms = gc.maps;
    engine::Node* mark = FindNode(gc, "q_Locations_Question_Correct");
    engine::Node* submit = FindNode(gc, "q_Locations_Submit");
    engine::Node* panel = FindNode(gc, "q_Locations_Question");
    // The button is scaled to nothing until ClickRegionOnMap fades it in after the first tap.
    if (submit) submit->localScale = {0, 0};
    if (auto* image = mark ? mark->Get<engine::Image>() : nullptr) {
        image->picture = ms.questionMarkSprite;
        image->color.a = 1;
    }
    // The counter must be 0 when a run begins. Otherwise no question counts as the first, and the
    // overlay setup and opening zoom below are skipped.
    ++gc.menus.quiz.currentQuestionNum;
    const bool first = gc.menus.quiz.currentQuestionNum == 1;
    if (first) {
        // A node left from an earlier run would otherwise be recoloured on the first tap and could
        // count as a selection.
        ms.currentRegionNodeOnMap = nullptr;
        ms.showingSubmitButton = false;
        // Regions that are not asked about are live only if they are also in the selectable list;
        // the others are greyed and cannot be tapped.
        for (int n : gc.menus.quiz.notQuestionList) {
            const bool selectable = std::find(gc.menus.quiz.notQuestionListSelectable.begin(),
                                              gc.menus.quiz.notQuestionListSelectable.end(),
                                              n) != gc.menus.quiz.notQuestionListSelectable.end();
            SetLive(gc, RegionOfNumber(gc, n), selectable);
        }
        // This runs after the loop above, so a number present in both lists ends up live.
        for (int n : gc.menus.quiz.questionList)
            SetLive(gc, RegionOfNumber(gc, n), true);
    }
    // Both limits are checked because numOfQuestions and the shuffled list are separate values,
    // and the index below must stay inside the list.
    if (gc.menus.quiz.currentQuestionNum <= gc.menus.quiz.numOfQuestions &&
        gc.menus.quiz.currentQuestionNum <=
            static_cast<int>(gc.menus.quiz.questionListShuffled.size())) {
        const Region* q =
            RegionOfNumber(gc, gc.menus.quiz.questionListShuffled[static_cast<std::size_t>(
                                   gc.menus.quiz.currentQuestionNum - 1)]);
        // A number outside the regions gives null here, and LocationsAnswerTransition returns
        // early on a null question.
        gc.menus.quiz.question = q;
        if (q) {
            gc.play.Play(*q).mostRecentQuestionNum = gc.menus.quiz.currentQuestionNum;
            if (auto* text = FindNode(gc, "q_Locations_Question_Text"))
                if (auto* t = text->Get<engine::Text>()) t->text = QuestionText(gc, *q);
        }
        if (panel) {
            if (auto* image = panel->Get<engine::Image>()) image->color = Design(gc, "paleYellow");
            // The slide is started, not awaited, so it overlaps the zoom and the pauses below.
            Start(gc,
                  Transitions::MoveObjectByVector(panel, {1400, panel->localPosition.y, 0},
                                                  {-1.4f, panel->localPosition.y, 0}, 4),
                  "QuestionElementMoveLeft");
        }
    }
    const Edition* rg = &gc.edition;
    if (first && gc.menus.quiz.question) {
        if (PinchZoom* p = Pinch(gc)) p->Reset(false, {}, 1);
        // For a page other than 0 the map zooms out gradually and gets 0.35 seconds to do so. For
        // page 0 it jumps straight to the zoomed-in view and needs no wait.
        if (gc.menus.quiz.currentRegionGroup != 0) {
            ZoomLocations(gc, *gc.menus.quiz.question, false, false);
            co_await engine::WaitSeconds{0.35f};
        } else {
            ZoomLocations(gc, *gc.menus.quiz.question, true, true);
        }
    }
    if (PinchZoom* p = Pinch(gc)) {
        // The group is raised to at least 0 before the cast, since a negative value would turn
        // into a huge index. Positions and scales are separate lists, so the index is checked
        // against both.
        const auto g = static_cast<std::size_t>(std::max(0, gc.menus.quiz.currentRegionGroup));
        if (g < rg->regionGroupZoomOutPositions.size() && g < rg->regionGroupZoomOutScales.size())
            p->SetOffset(
                {rg->regionGroupZoomOutPositions[g].x, rg->regionGroupZoomOutPositions[g].y, 0},
                rg->regionGroupZoomOutScales[g]);
    }
    // Submitting an answer shrinks the back button, so it grows back from the second question on.
    // On the first question no submit has shrunk it.
    if (!first && gc.menus.menuNodes.backButton)
        Start(gc, Transitions::ScaleLerp(gc.menus.menuNodes.backButton, 0, 1, 3.5f), "ScaleLerp");
    co_await engine::WaitSeconds{0.35f};
    // Both flags were lowered on submit. They rise only after the pause, so that a tap cannot land
    // while the panel and map are still being set up.
    gc.menus.quiz.canClickOption = true;
    gc.menus.quiz.canClickBackButton = true;
}

// --- Tapping and submitting --------------------------------------------------------------

void PlayClickRegionAudio(GameController& gc) {
    if (gc.menus.isSoundOn) gc.menus.PlayClickLocationAudio();
}

void ClickRegionOnMap(GameController& gc) {
    MapState& ms = gc.maps;
    engine::Input* in = gc.menus.platform.input;
    if (!in || !in->CurrentSelection() || !gc.menus.quiz.canClickOption ||
        !ms.canClickRegionLocationQuiz)
        return;
    // The region comes from the press point, not from the button that fired, which is why all
    // overlays can share this handler. A press that hits no target keeps the earlier selection.
    const TouchTarget* target = TargetAtTouch(gc.map, ms.lastPressPoint);
    if (!target) return;
    engine::Node* tapped = target->overlay;
    // The old selection is cleared before the new one is painted. In the other order, tapping the
    // same region twice would leave it neutral while still selected.
    if (ms.currentRegionNodeOnMap)
        ChangeMapRegionColor(gc.map, ms.currentRegionNodeOnMap, FixedColours::zeroWhite,
                             Design(gc, "lightBlueFaded"), false, false);
    PlayClickRegionAudio(gc);
    ChangeMapRegionColor(gc.map, tapped, Design(gc, "yellow"), Design(gc, "lightYellow"), false,
                         true);
    ms.currentRegionNodeOnMap = tapped;
    // The code is kept beside the node: the node is for colouring, the code is what
    // LocationsAnswerTransition compares with the question.
    ms.currentRegionCodeOnMap = target->code;
    // Only the first tap of a question fades the button in; choosing another region leaves it as
    // it is.
    if (!ms.showingSubmitButton) {
        if (engine::Node* submit = FindNode(gc, "q_Locations_Submit"))
            Start(gc, gc.menus.MenuButtonFade(submit, true, true), "MenuButtonFade");
        ms.showingSubmitButton = true;
    }
}

void ClickSubmitLocationButton(GameController& gc) {
    // The flag is down from submit until the next question is ready, so a double press cannot
    // score one answer twice.
    if (!gc.menus.quiz.canClickOption) return;
    MapState& ms = gc.maps;
    // The button shows only after a tap; a press without a selection does nothing.
    if (!ms.currentRegionNodeOnMap || !ms.showingSubmitButton) return;
    // Both flags drop before the feedback starts, so no later tap can change the selected node and
    // code that it reads.
    gc.menus.quiz.canClickOption = false;
    gc.menus.quiz.canClickBackButton = false;
    if (gc.menus.menuNodes.backButton)
        Start(gc, Transitions::ScaleLerp(gc.menus.menuNodes.backButton, 1, 0, 5), "ScaleLerp");
    // The selected node is not cleared after an answer, so on the next question this flag alone
    // makes submitting wait for a fresh tap.
    ms.showingSubmitButton = false;
    if (engine::Node* submit = FindNode(gc, "q_Locations_Submit"))
        Start(gc, gc.menus.MenuButtonFade(submit, false, true), "MenuButtonFade");
    Start(gc, LocationsAnswerTransition(gc), "LocationsAnswerTransition");
}

engine::Sequence LocationsAnswerTransition(GameController& gc) {
    MapState& ms = gc.maps;
    // The score is counted first, then the right or wrong feedback plays, and at the end the next
    // question or the end of the quiz follows. Waits inside the feedback set its pace; animations
    // passed to Start run alongside.
    if (PinchZoom* p = Pinch(gc)) p->Reset(true, {}, 1);
    const Region* question = gc.menus.quiz.question;
    if (!question) co_return;
    const Region* tapped = nullptr;
    // The tapped code is turned back into a region. Regions without any code text are passed over
    // before Code() is called on them.
    for (const Region* r : gc.edition.regions)
        if (r->twoLetterCode && !r->twoLetterCode->names.empty() &&
            r->Code() == ms.currentRegionCodeOnMap) {
            tapped = r;
            break;
        }
    if (!tapped && !gc.edition.regions.empty()) tapped = gc.edition.regions.front();
    // Codes are compared, not pointers, so two region entries with the same code count as the same
    // answer.
    const bool right = tapped && tapped->Code() == question->Code();
    engine::Node* tappedNode = ms.currentRegionNodeOnMap;
    engine::Node* correctNode = RegionOverlay(gc.map, MapSlot::l, *question);
    gc.menus.quiz.UpdateScore(right);
    // The score line above the map counts this answer too, as in multiple choice.
    if (engine::Node* score = FindNode(gc, "q_Score_Text"))
        if (auto* text = score->Get<engine::Text>())
            text->text = QuizState::ScoreText(gc.menus.quiz.correctVal, gc.menus.quiz.incorrectVal);
    gc.menus.records.UpdatePreviousAnswersScores(right);

    engine::Node* mark = FindNode(gc, "q_Locations_Question_Correct");
    engine::Node* panel = FindNode(gc, "q_Locations_Question");
    auto* markImage = mark ? mark->Get<engine::Image>() : nullptr;
    const engine::Color neutralHighlight = Design(gc, "lightBlueFaded");
    // The height is read before any feedback animation begins, and the slide-out in both branches
    // uses it.
    const float panelY = panel ? panel->localPosition.y : 0;
    if (right) {
        ChangeMapRegionColor(gc.map, tappedNode, FixedColours::brightGreen,
                             FixedColours::lightGreenAlpha, true, true);
        if (markImage) markImage->picture = ms.tickPicture;
        if (mark)
            Start(gc, Transitions::FadeImageLerp(mark, 0, 1, 4, false, false), "FadeImageLerp");
        if (panel) {
            Start(gc,
                  Transitions::ImageColorLerp(panel, Design(gc, "paleYellow"),
                                              FixedColours::lightGreen, 5),
                  "ImageColorLerp");
            // Each step is awaited and starts at the scale where the last one ended, from 1 to
            // 0.9, 1.2, 0.9 and back to 1, so the bounce has no jumps. The colour change runs
            // beside it.
            co_await Transitions::ScaleLerp(panel, 1, 0.9f, 10);
            co_await Transitions::ScaleLerp(panel, 0.9f, 1.2f, 8);
            co_await Transitions::ScaleLerp(panel, 1.2f, 0.9f, 8);
            co_await Transitions::ScaleLerp(panel, 0.9f, 1, 10);
        }
        co_await engine::WaitSeconds{0.02f};
        // The feedback colour has to be undone here, because NewQuestionLocationsQuiz repaints
        // overlays only for the first question.
        ChangeMapRegionColor(gc.map, tappedNode, FixedColours::zeroWhite, neutralHighlight, true,
                             false);
        ZoomLocations(gc, *question, false, false);
        if (panel)
            Start(gc,
                  Transitions::MoveObjectByVector(panel, {-1.4f, panelY, 0}, {-1400, panelY, 0}, 4),
                  "QuestionElementMoveLeft");
        // This gives the panel time to slide out before the next question moves the same node in
        // from the right.
        co_await engine::WaitSeconds{0.3f};
    } else {
        if (markImage) markImage->picture = ms.crossPicture;
        if (mark)
            Start(gc, Transitions::FadeImageLerp(mark, 0, 1, 4, false, false), "FadeImageLerp");
        if (panel) {
            Start(gc,
                  Transitions::ImageColorLerp(panel, Design(gc, "paleYellow"),
                                              FixedColours::lightRed, 5),
                  "ImageColorLerp");
            Start(gc, Transitions::ShakeLerp(panel, 0, 3, 10), "ShakeLerp");
        }
        ChangeMapRegionColor(gc.map, tappedNode, FixedColours::brightRed,
                             FixedColours::lightRedAlpha, true, true);
        // Nothing above is awaited in this branch, so this pause is what keeps the red region
        // visible before it turns neutral.
        co_await engine::WaitSeconds{0.3f};
        ChangeMapRegionColor(gc.map, tappedNode, FixedColours::zeroWhite, neutralHighlight, true,
                             false);
        // The map closes in on the region that was asked for, not the one tapped, so the player
        // sees where the answer was.
        ZoomLocations(gc, *question, true, false);
        // The overlay holder darkens while the correct region flashes green.
        engine::Node* holder = correctNode ? correctNode->Parent() : nullptr;
        auto* holderImage = holder ? holder->Get<engine::Image>() : nullptr;
        // The holder's colour is kept so that it can be restored after the flash. Each channel
        // drops by 0.125, for example from 0.5 to 0.375, and alpha is set to 1.
        const engine::Color c = holderImage ? holderImage->color : engine::Color{};
        const engine::Color dark{c.r - 0.125f, c.g - 0.125f, c.b - 0.125f, 1};
        if (holder) Start(gc, Transitions::ImageColorLerp(holder, c, dark, 2), "ImageColorLerp");
        if (correctNode) {
            ChangeMapRegionColor(gc.map, correctNode, FixedColours::brightGreen,
                                 FixedColours::lightGreenAlpha, false, true);
            // The fade acts on the last image in the returned list, so the overlay must contain at
            // least one, hidden or not. Awaiting it holds the darkened map until the region has
            // fully appeared.
            auto images = correctNode->GetInChildren<engine::Image>(engine::Hidden::Include);
            co_await Transitions::FadeImageLerp(images.back()->node, 0, 1, 2, false, false);
        }
        co_await engine::WaitSeconds{0.5f};
        if (correctNode)
            ChangeMapRegionColor(gc.map, correctNode, FixedColours::zeroWhite, neutralHighlight,
                                 true, false);
        // This runs the darkening backwards, from dark to the saved colour, while the map zooms
        // out again.
        if (holder) Start(gc, Transitions::ImageColorLerp(holder, dark, c, 2), "ImageColorLerp");
        ZoomLocations(gc, *question, false, false);
        co_await engine::WaitSeconds{0.15f};
        if (panel)
            Start(gc,
                  Transitions::MoveObjectByVector(panel, {-1.4f, panelY, 0}, {-1400, panelY, 0}, 4),
                  "QuestionElementMoveLeft");
        co_await engine::WaitSeconds{0.3f};
    }
    // Whichever branch ran, the panel is back at full size before it is used again.
    if (panel) panel->localScale = {1, 1};
    // The counter is one-based and already includes this question, so with 10 questions the
    // feedback for number 10 ends the quiz.
    if (gc.menus.quiz.currentQuestionNum >= gc.menus.quiz.numOfQuestions) {
        co_await EndOfQuiz(gc); // as the quiz screen ends a quiz, with its own pause
    } else {
        // The next question starts as its own sequence instead of being awaited. This one can then
        // finish, and sequences do not nest deeper with each question.
        Start(gc, NewQuestionLocationsQuiz(gc), "NewQuestionLocationsQuiz");
    }
}

void ReplaceFadedWithSolidCircles(GameController& gc) {
    engine::Node* map = SlotMap(gc.map, MapSlot::l);
    if (!map) return;
    // The match is on the name up to its first underscore: "Highlight_3" and plain "Highlight"
    // qualify, "Highlights_3" does not.
    for (engine::Image* image : map->GetInChildren<engine::Image>(engine::Hidden::Include))
        if (image->node->name.substr(0, image->node->name.find('_')) == "Highlight") {
            image->picture = gc.maps.solidCircle;
            image->color = Design(gc, "lightBlueFaded");
        }
}

// Wires the map before a quiz can use it: pictures, press handlers, the zoom gesture and the touch
// targets. The handlers hold gc by reference, so it must outlive the nodes they are attached to.
void ConnectFindOnMap(GameController& gc) {
    MapState& ms = gc.maps;
    engine::Node* map = SlotMap(gc.map, MapSlot::l);
    if (!map) return;
    // The quiz panel's mark pictures, from the screen design.
    if (gc.menus.screenRoot)
        for (engine::Image* image :
             gc.menus.screenRoot->GetInChildren<engine::Image>(engine::Hidden::Include)) {
            // The first tick and first cross found are kept; later matches, or a second call, do
            // not replace them.
            if (!image->picture) continue;
            if (!ms.tickPicture && image->picture->name == "shape:sym_tick")
                ms.tickPicture = image->picture;
            if (!ms.crossPicture && image->picture->name == "shape:sym_cross")
                ms.crossPicture = image->picture;
        }
    // The question mark is remembered because the feedback overwrites this picture with a tick or
    // cross, and each new question puts it back.
    if (engine::Node* mark = FindNode(gc, "q_Locations_Question_Correct"))
        if (auto* image = mark->Get<engine::Image>()) ms.questionMarkSprite = image->picture;
    for (engine::Node* overlay : ms.locationsQuiz_Maps) {
        if (auto* b = overlay->Get<engine::Button>()) b->onClick = [&gc] { ClickRegionOnMap(gc); };
        // Overlays and sea write to the same press point, the one ClickRegionOnMap looks up.
        if (auto* click = overlay->Get<ClickMap>()) click->pressPoint = &ms.lastPressPoint;
    }
    // The sea takes presses too, so the map can be dragged from anywhere.
    auto* sea = map->Get<ClickMap>();
    // An existing component is reused, here and for the pinch handler, so connecting again does
    // not add a second one.
    if (!sea) sea = map->Add<ClickMap>();
    sea->clickedInClickArea = &gc.menus.clickedInClickArea;
    sea->pressPoint = &ms.lastPressPoint;
    auto* pinch = map->Get<PinchZoom>();
    if (!pinch) pinch = map->Add<PinchZoom>();
    pinch->Bind(gc.map);
    // The gesture handler moves the map; the mask's own drag scrolling would fight it.
    if (engine::Node* mask = FindNode(gc, "q_Locations_MapBox_Mask"))
        if (auto* view = mask->Get<engine::ScrollView>()) view->enabled = false;
    // ClickRegionOnMap finds the tapped region through these targets, so they have to exist before
    // the first tap.
    BuildTouchTargets(gc.map);
    if (engine::Node* submit = FindNode(gc, "q_Locations_Submit"))
        if (auto* b = submit->Get<engine::Button>())
            b->onClick = [&gc] { ClickSubmitLocationButton(gc); };
}
