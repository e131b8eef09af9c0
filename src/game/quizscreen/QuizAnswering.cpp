// A tap on a multiple-choice option: one answer per question, judged by region code
// (the decoy never matches), then one feedback sequence: dimming, the press, score,
// history and sound, tick and cross, colours, the pulse of the right option on a wrong
// answer, clearing the options, the question's exit, and the next question or the end.
#include "engine/Components.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "game/GameController.h"
#include "game/anim/Transitions.h"
#include "game/map/MapZoom.h"
#include "game/quizscreen/QuizScreen.h"

namespace {

constexpr engine::Color lightGreen{0.6f, 1, 0.5f, 1};
constexpr engine::Color lightRed{1, 0.6f, 0.5f, 1};

// Gives the first entry of twoLetterCode->names, the key by which answers are judged. A missing
// region, code record or list gives an empty string. The static makes it possible to return a
// reference in that case too; otherwise the reference points into the region's record.
const std::string& CodeOf(const Region* r) {
    static const std::string empty;
    if (!r || !r->twoLetterCode || r->twoLetterCode->names.empty()) return empty;
    return r->twoLetterCode->names[0];
}

// A null node or a node without an image both give null, so callers need one test before they
// touch the result.
engine::Image* ImageOf(engine::Node* n) {
    return n ? n->Get<engine::Image>() : nullptr;
}
engine::Text* TextOf(engine::Node* n) {
    return n ? n->Get<engine::Text>() : nullptr;
}

} // namespace

void PlayAnswerFeedbackAudio(GameController& gc, bool isCorrect) {
    gc.menus.PlayAnswerSound(isCorrect);
}

// canClickOption is the latch for one answer per question. It is cleared here before the feedback
// starts and set again at the end of InitializeMultipleChoiceOptions, so a second tap during the
// feedback returns at the first line. The index is checked against the option count and the six
// slots, and a tap on a slot without a region is ignored. MultipleChoiceAnswerTransition relies on
// these checks.
void ClickMCButton(GameController& gc, int index) {
    if (!gc.canClickOption) return;
    if (index < 0 || index >= std::min(gc.numOfMCOptions, 6)) return;
    if (!gc.quiz.MCOptions()[static_cast<std::size_t>(index)]) return;
    gc.canClickOption = false;
    gc.canClickBackButton = false;
    auto* runner = gc.platform.sequences;
    if (!runner) return;
    // The back button shrinks away while the feedback runs; InitializeMultipleChoiceOptions grows
    // it back from 0 to 1.
    if (gc.menuNodes.backButton)
        runner->Start(Transitions::ScaleLerp(gc.menuNodes.backButton, 1, 0, 5), "ScaleLerpIE");
    gc.quizScreen.answerIE =
        runner->Start(MultipleChoiceAnswerTransition(gc, index), "MultipleChoiceAnswerTransition");
}

// Expects an index already checked by ClickMCButton, as it is used on the slots directly.
// Sequences handed to start run beside this one, while those awaited hold it up, so the awaited
// scalings set the rhythm. The topics are copied, so they stay the same across the waits even if
// gc moves on.
engine::Sequence MultipleChoiceAnswerTransition(GameController& gc, int index) {
    QuizScreen& s = gc.quizScreen;
    auto* runner = gc.platform.sequences;
    const auto slots = gc.quiz.MCOptions();
    const Region* answerAminoAcid = slots[static_cast<std::size_t>(index)];
    const TopicRef a = gc.currentAnswerTopic;
    const TopicRef q = gc.currentQuestionTopic;
    // Held to 0 to 6, so the loops over the options stay within the six slots whatever
    // numOfMCOptions holds.
    const int count = std::clamp(gc.numOfMCOptions, 0, 6);

    // Codes are compared, not pointers, so two records with the same code count as the same
    // answer. Without a question the result is false.
    const bool isCorrect = gc.question && CodeOf(answerAminoAcid) == CodeOf(gc.question);
    engine::Log("Question: " + CodeOf(gc.question) + "    Answer: " + CodeOf(answerAminoAcid));

    // endIndex is the option that holds the right answer. With a wrong tap on 2 and the right
    // region in slot 0 it becomes 0. If no slot holds the question it stays equal to index, which
    // is why later steps test endIndex != index before they treat the two tiles separately.
    int endIndex = index;
    if (!isCorrect)
        for (int i = 0; i < 6; ++i)
            if (slots[static_cast<std::size_t>(i)] == gc.question) {
                endIndex = i;
                break;
            }
    MCOptionNodes& tapped = s.options[static_cast<std::size_t>(index)];
    MCOptionNodes& end = s.options[static_cast<std::size_t>(endIndex)];
    engine::Node* currentObj = tapped.tile;
    engine::Node* endObj = end.tile;
    // Taken before any tint: the green and red fades start from this colour, and step 5 puts its
    // red, green and blue back. A tile without an image counts as white.
    const engine::Color tapColor =
        ImageOf(currentObj) ? ImageOf(currentObj)->color : engine::Color{1, 1, 1, 1};
    // False for flag, shield, bird and flower answers: showMark then switches the mark off instead
    // of fading it in.
    const bool showMarks = !(a == Topics::flagImg || a == Topics::shieldImg ||
                             a == Topics::birdImg || a == Topics::flowerImg);
    const bool mapAnswer = a == Topics::mapImg;
    // Starts a sequence without waiting for it. Without a runner the sequence is dropped and the
    // feedback goes on.
    auto start = [runner](engine::Sequence seq, const char* name) {
        if (runner) runner->Start(std::move(seq), name);
    };
    // The options are pressed, pulse and shrink away as they fade: drawn with the
    // textures they have now rather than one for each size they pass.
    auto keepTextures = [&] {
        if (engine::FrameLoop* frames = gc.platform.frames)
            for (int i = 0; i < count; ++i)
                if (engine::Node* tile = s.options[static_cast<std::size_t>(i)].tile)
                    frames->KeepTexturesThroughMove(*tile);
    };
    keepTextures();

    // 1. The tap: the other options step back, the tapped one is pressed.
    const bool outlines = (a == Topics::flagImg && gc.edition.containsFlagOutlines) ||
                          (a == Topics::shieldImg && gc.edition.containsShieldOutlines);
    // This loop starts fades for the four picture topics; text and map options keep their look.
    // The right option is spared the dimming to 0.15, so it stands out before the tick appears.
    for (int i = 0; i < count; ++i) {
        MCOptionNodes& o = s.options[static_cast<std::size_t>(i)];
        const bool isEnd = i == endIndex;
        if ((a == Topics::birdImg || a == Topics::flowerImg) && !isEnd) {
            if (o.picture)
                start(Transitions::FadeImageLerp(o.picture, 1, 0.15f, 2, false, false),
                      "FadeImageLerpIE");
            if (o.text)
                start(Transitions::FadeTextLerp(o.text, 1, 0.15f, 3, false), "FadeTextLerpIE");
        }
        if (a == Topics::flagImg || a == Topics::shieldImg) {
            if (!isEnd && o.picture)
                start(Transitions::FadeImageLerp(o.picture, 1, 0.15f, 2, false, false),
                      "FadeImageLerpIE");
            // There is no isEnd test here: the outline leaves the right option as well.
            // ChangeDisplayedMCOption hides the overlay of a picture that has none, and such an
            // overlay is skipped.
            if (outlines && o.overlay && o.overlay->ActiveSelf())
                start(Transitions::FadeImageLerp(o.overlay, 1, 0, 4, false, false),
                      "FadeImageLerpIE");
        }
    }
    // Waits for the press to reach 0.8, the scale from which both branches of the judgement go on.
    if (currentObj) co_await Transitions::ScaleLerp(currentObj, 1, 0.8f, 5);

    // 2. The judgement.
    gc.quiz.UpdateScore(isCorrect);
    UpdateScoreText(gc, gc.correctVal, gc.incorrectVal);
    PlayAnswerFeedbackAudio(gc, isCorrect);
    gc.records.UpdatePreviousAnswersScores(isCorrect);
    if ((q == Topics::flagImg || q == Topics::shieldImg) && s.q_MC_Question_Box_Image_Overlay &&
        s.q_MC_Question_Box_Image_Overlay->ActiveInHierarchy())
        start(Transitions::FadeImageLerp(s.q_MC_Question_Box_Image_Overlay, 1, 0, 5, false, false),
              "FadeImageLerpIE");
    // Picks tick or cross for the option's single mark node and fades it in from transparent to
    // markAlpha. The enabled flag it leaves behind is what hideMark tests later.
    auto showMark = [&](MCOptionNodes& o, const engine::PictureRef& picture) {
        auto* mark = ImageOf(o.mark);
        if (!mark) return;
        if (o.mark) o.mark->SetActive(true);
        mark->enabled = showMarks;
        if (!showMarks) return;
        mark->picture = picture;
        mark->color = {1, 1, 1, 0};
        start(Transitions::FadeImageLerp(o.mark, 0, s.markAlpha, 4, false, false),
              "FadeImageLerpIE");
    };
    if (isCorrect) {
        if (mapAnswer) FadeMCOptionMap(gc.map, tapped.tile, 1, 0.7f, 5);
        showMark(end, s.correctWhiteImageFaded);
        if (endObj)
            start(Transitions::ImageColorLerp(endObj, tapColor, lightGreen, 5), "ImageColorLerpIE");
        // A right answer overshoots from 0.8 to 1.2; step 3 brings it back by way of 0.9 to 1.
        if (currentObj) co_await Transitions::ScaleLerp(currentObj, 0.8f, 1.2f, 7);
    } else {
        if (mapAnswer) FadeMCOptionMap(gc.map, tapped.tile, 1, 0.7f, 5);
        showMark(end, s.correctWhiteImageFaded);
        if (endIndex != index) showMark(tapped, s.incorrectWhiteImageFaded);
        if (currentObj) {
            // Options rest at a tilt (multipleChoiceOptionRotations), so the shake is measured
            // from the present angle: a tile resting at 3 is shaken with 3 and 10.
            const float angle = currentObj->localRotation;
            start(Transitions::ShakeLerp(currentObj, angle, angle + 7, 10), "ShakeLerpIE");
            start(Transitions::ImageColorLerp(currentObj, tapColor, lightRed, 5),
                  "ImageColorLerpIE");
        }
        if (endObj && endIndex != index)
            start(Transitions::ImageColorLerp(endObj, tapColor, lightGreen, 5), "ImageColorLerpIE");
        if (mapAnswer && endIndex != index) FadeMCOptionMap(gc.map, end.tile, 1, 0.7f, 5);
        // A wrong tile returns straight to 1. Both outcomes thus reach step 4 at scale 1, where
        // the shrink begins.
        if (currentObj) co_await Transitions::ScaleLerp(currentObj, 0.8f, 1, 7);
    }

    // 3. Emphasis: the right option pulses after a wrong answer.
    auto hideMark = [&](MCOptionNodes& o) {
        // Starts from markAlpha, the value showMark faded to, so the mark doesn't jump. A mark
        // that was not switched on is left alone.
        if (showMarks && o.mark && ImageOf(o.mark) && ImageOf(o.mark)->enabled)
            start(Transitions::FadeImageLerp(o.mark, s.markAlpha, 0, 5, false, false),
                  "FadeImageLerpIE");
    };
    if (isCorrect) {
        if (currentObj) {
            co_await Transitions::ScaleLerp(currentObj, 1.2f, 0.9f, 7);
            co_await Transitions::ScaleLerp(currentObj, 0.9f, 1, 10);
        }
        co_await engine::WaitSeconds{0.05f};
        hideMark(end);
    } else {
        if (endObj && endIndex != index) {
            // The pulse is a chain in which each step begins at the scale the one before should
            // end on: up to 1.1, two repeats between 1.1 and 0.9, and from 1.1 down to rest.
            co_await Transitions::ScaleLerp(endObj, 1, 1.1f, 6);
            co_await Transitions::RepeatScaleLerp(endObj, 1.1f, 0.9f, 2, 2);
            co_await Transitions::ScaleLerp(endObj, 1.1f, 1, 4);
        } else {
            // No option held the answer (a question whose options ran out): the pause of
            // the pulse keeps the rhythm.
            co_await engine::WaitSeconds{2.4f};
        }
        hideMark(end);
        if (endIndex != index) hideMark(tapped);
    }

    // 4. Clearing the options.
    keepTextures();
    const bool faces = !(a == Topics::flagImg || a == Topics::shieldImg);
    const bool fourth = a == Topics::birdImg || a == Topics::flowerImg || mapAnswer ||
                        a == Topics::shieldImg || a == Topics::flagImg;
    const bool textAnswer =
        a == Topics::regionName || a == Topics::capitalName || a == Topics::largestCityName;
    for (int i = 0; i < count; ++i) {
        MCOptionNodes& o = s.options[static_cast<std::size_t>(i)];
        if (!o.tile) continue;
        if (auto* t = TextOf(o.text)) {
            // Captions of the wrong birds and flowers were dimmed to 0.15 in step 1. Starting from
            // their present alpha keeps them from flashing up to full before they vanish; other
            // texts are still at 1.
            const float from = a == Topics::birdImg || a == Topics::flowerImg ? t->color.a : 1.f;
            start(Transitions::FadeTextLerp(o.text, from, 0, 7, false), "FadeTextLerpIE");
        }
        if (faces)
            start(Transitions::FadeImageLerp(o.tile, 1, 0, 5, false, false), "FadeImageLerpIE");
        start(Transitions::ScaleLerp(o.tile, 1, 0.75f, 5), "ScaleLerpIE");
        // With the map excluded, this leaves the four picture topics. Their pictures also fade
        // from the alpha they have, since step 1 dimmed some of them.
        if (fourth && !mapAnswer)
            for (engine::Node* n : {o.picture, o.overlay})
                if (auto* image = ImageOf(n))
                    start(Transitions::FadeImageLerp(n, image->color.a, 0, 5, false, false),
                          "FadeImageLerpIE");
        if (mapAnswer) {
            // Hidden images are skipped on the option map, so the regions not shown there get no
            // fade. OptionMap gives null from the fifth option on.
            if (engine::Node* map = OptionMap(gc, i))
                for (auto* image : map->GetInChildren<engine::Image>(engine::Hidden::Skip))
                    start(
                        Transitions::FadeImageLerp(image->node, image->color.a, 0, 5, false, false),
                        "FadeImageLerpIE");
            if (o.magnify)
                for (auto* image : o.magnify->GetInChildren<engine::Image>(engine::Hidden::Include))
                    start(Transitions::FadeImageLerp(image->node, 1, 0, 5, false, false),
                          "FadeImageLerpIE");
        }
        // Starts from subtitleAlpha, the value the entrance faded these parts up to.
        if (textAnswer && o.subtitle && o.subtitle->ActiveSelf()) {
            if (o.subtitleSymbol)
                start(Transitions::FadeImageLerp(o.subtitleSymbol, s.subtitleAlpha, 0, 5, false,
                                                 false),
                      "FadeImageLerpIE");
            if (o.subtitleText)
                start(Transitions::FadeTextLerp(o.subtitleText, s.subtitleAlpha, 0, 5, false),
                      "FadeTextLerpIE");
        }
    }
    const bool below = gc.menus.displayRegionSubtitleBelowMC;
    if (a == Topics::shieldImg || mapAnswer || a == Topics::flagImg || a == Topics::twoLetterCode ||
        a == Topics::birdImg || a == Topics::flowerImg || (a == Topics::regionName && below))
        FadeAnswerSubtitleInOut(gc, false);
    // The clearing fades were started without waiting; this pause gives them time before the
    // question moves.
    co_await engine::WaitSeconds{0.2f};

    // 5. The question leaves.
    if (s.q_MC_Question) co_await QuestionElementMoveLeft(gc, s.q_MC_Question, false, 4);
    // Takes the green and red off the two tiles while keeping them transparent. On the last
    // question SetMCOptionsToZeroAlpha is not called here, so this is the reset that applies.
    const engine::Color cleared{tapColor.r, tapColor.g, tapColor.b, 0};
    if (auto* image = ImageOf(currentObj)) image->color = cleared;
    if (auto* image = ImageOf(endObj)) image->color = cleared;
    co_await engine::WaitSeconds{0.3f};

    // 6. The next question, or the end.
    if (gc.currentQuestionNum == gc.numOfQuestions) {
        co_await EndOfQuiz(gc);
    } else {
        // Must come before NewQuestion starts, because the entrance fades the options in from 0.
        SetMCOptionsToZeroAlpha(gc);
        // Started as a sequence of its own rather than awaited, so this one can finish; questionIE
        // keeps its handle.
        if (runner) gc.quizScreen.questionIE = runner->Start(NewQuestion(gc), "NewQuestion");
    }
}
