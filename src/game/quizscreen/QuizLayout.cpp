// Layout of a multiple-choice question per topic pair: question panel position and
// sizes, option tile positions and size, the option block's position, font caps of the
// option texts, magnifier visibility, mark sizes, and the fades the feedback applies to
// the option area. Every number is in the quiz frame (see QuizScreen::frameScale).
#include "engine/Components.h"
#include "engine/Log.h"
#include "game/GameController.h"
#include "game/anim/Transitions.h"
#include "game/quizscreen/QuizScreen.h"

namespace {

using T = TopicRef;

bool Is(const T& t, const T& a) {
    return t == a;
}
// The list holds pointers because an initializer list of topics would copy them; the topics
// themselves are compared by value.
bool IsOneOf(const T& t, std::initializer_list<const TopicRef*> list) {
    for (const TopicRef* x : list)
        if (t == *x) return true;
    return false;
}

// Changes x and y and keeps z. A missing node is ignored here, as in Resize and SetFace, so a
// screen without some of the nodes can still be laid out.
void Place(engine::Node* n, float x, float y) {
    if (n) n->localPosition = {x, y, n->localPosition.z};
}
void Resize(engine::Node* n, float w, float h) {
    if (n) n->size = {w, h};
}
// A null picture leaves the image's present picture in place, but the enabled state is set in
// either case.
void SetFace(engine::Node* n, const engine::PictureRef& picture, bool enabled) {
    auto* image = n ? n->Get<engine::Image>() : nullptr;
    if (!image) return;
    if (picture) image->picture = picture;
    image->enabled = enabled;
}

} // namespace

// A zero size means that the topic has no question picture; InitializeQuestionPositionAndSize
// tests side.x > 0 for this. PrepareNextQuestionPictures asks here too, so a picture made ahead
// has the size it is shown at. A change to these numbers therefore reaches both.
engine::Vec2 QuestionPictureSize(const TopicRef& q, const TopicRef& a) {
    if (IsOneOf(q, {&Topics::birdImg, &Topics::flowerImg})) return {650, 650};
    if (Is(q, Topics::shieldImg))
        return Is(a, Topics::regionName) ? engine::Vec2{825, 690} : engine::Vec2{675, 625};
    if (Is(q, Topics::flagImg))
        return Is(a, Topics::regionName) ? engine::Vec2{925, 550} : engine::Vec2{900, 525};
    return {};
}

// Works from the inside out: the picture gets its size first, then the overlay and the mask copy
// it. Resizing the picture after those copies would leave them behind. Map questions size their
// mask directly and are left out of the last copy.
void InitializeQuestionPositionAndSize(GameController& gc) {
    QuizScreen& s = gc.quizScreen;
    const T& q = gc.currentQuestionTopic;
    const T& a = gc.currentAnswerTopic;
    const bool six = gc.numOfMCOptions == 6;
    const bool mapQuestion = Is(q, Topics::mapImg);

    if (auto* mask =
            s.q_MC_Question_Box_Mask ? s.q_MC_Question_Box_Mask->Get<engine::Mask>() : nullptr)
        mask->showMaskGraphic = mapQuestion;

    // 565 is the height for six options unless the answers are flags. Six flags give 595 under a
    // map question and 630 otherwise; four options give 670 for a flag question, 610 for a map and
    // 675 for the rest.
    float y = 565;
    if (!six) {
        y = Is(q, Topics::flagImg) ? 670 : mapQuestion ? 610 : 675;
    } else if (Is(a, Topics::flagImg)) {
        y = mapQuestion ? 595 : 630;
    }
    Place(s.q_MC_Question, 0, y);

    if (IsOneOf(q, {&Topics::regionName, &Topics::capitalName, &Topics::largestCityName,
                    &Topics::twoLetterCode})) {
        Resize(s.q_MC_Question, six ? 650 : 600, six ? 615 : 600);
        SetFace(s.q_MC_Question, six ? s.panelText6 : s.panelText4, true);
    } else if (mapQuestion) {
        Place(s.q_MC_Question_Box_Image, -55, -15);
        Resize(s.q_MC_Question_Box_Image, 980, 720);
        Resize(s.q_MC_Question_Box_Mask, 790, 700);
        Resize(s.q_MC_Question, 820, 730);
        SetFace(s.q_MC_Question, s.panelMap, true);
    } else if (const engine::Vec2 side = QuestionPictureSize(q, a); side.x > 0) {
        Place(s.q_MC_Question_Box_Image, 0, 0);
        Resize(s.q_MC_Question_Box_Image, side.x, side.y);
    }
    // The overlay covers its picture exactly.
    if (s.q_MC_Question_Box_Image && s.q_MC_Question_Box_Image_Overlay) {
        s.q_MC_Question_Box_Image_Overlay->size = s.q_MC_Question_Box_Image->size;
        Place(s.q_MC_Question_Box_Image_Overlay, 0, 0);
    }
    // The picture area follows the picture for pictures larger than the panel.
    if (!mapQuestion && s.q_MC_Question_Box_Mask && s.q_MC_Question_Box_Image)
        s.q_MC_Question_Box_Mask->size = s.q_MC_Question_Box_Image->size;

    if (auto* text = s.q_MC_Question_Box_Text) {
        auto* t = text->Get<engine::Text>();
        // A bird's or flower's name is a caption low on its picture, at -195. The caps set here
        // also apply to text questions until ChangeDisplayedQuestion sets its own, so of the two
        // calls the later one decides the font size.
        if (IsOneOf(q, {&Topics::birdImg, &Topics::flowerImg})) {
            Place(text, 5, -195);
            Resize(text, 525, 162);
            if (t) t->fontSizeMax = 83;
        } else if (six) {
            Resize(text, 500, 288);
            Place(text, 5, 40);
            if (t) t->fontSizeMax = 100;
        } else {
            Resize(text, 445, 250);
            Place(text, 5, 35);
            if (t) t->fontSizeMax = 75;
        }
        if (t) {
            t->color = {1, 1, 1, 1};
            t->material = s.outlineFontMaterial;
        }
    }
}

// Options are placed row by row from the top left. Four make two rows of two; six make two rows of
// three, except flags, which make three rows of two. The positions are relative to the option
// block, which SetMCOptionsPosition moves as a whole.
void InitializeMultipleChoiceOptionPositions(GameController& gc) {
    QuizScreen& s = gc.quizScreen;
    const T& q = gc.currentQuestionTopic;
    const T& a = gc.currentAnswerTopic;
    const bool six = gc.numOfMCOptions == 6;
    using P = std::array<engine::Vec2, 6>;
    P pos;
    if (!six) {
        // The map answer is tested before the map question. Its columns are 600 apart and its rows
        // 556, which leaves gaps of 50 and 36 between tiles of 550 by 520. The two empty entries
        // stand for tiles that are switched off below.
        if (Is(a, Topics::mapImg))
            pos = P{{{-300, 371}, {300, 371}, {-300, -185}, {300, -185}, {}, {}}};
        else if (Is(q, Topics::mapImg))
            pos = P{{{-275, 260}, {275, 260}, {-275, -230}, {275, -230}, {}, {}}};
        else
            pos = P{{{-288, 355}, {288, 355}, {-288, -205}, {288, -205}, {}, {}}};
    } else if (Is(a, Topics::flagImg)) {
        // The rows are 332.5 apart, less than the tile's 375. The tile's face is off for flags,
        // and a flag picture 290 high leaves 42.5 between rows.
        pos =
            P{{{-285, 320}, {285, 320}, {-285, -12.5f}, {285, -12.5f}, {-285, -345}, {285, -345}}};
    } else if (Is(a, Topics::shieldImg)) {
        pos = P{{{-411, 205}, {0, 205}, {406, 205}, {-406, -225}, {0, -225}, {407, -225}}};
    } else {
        pos = P{{{-411, 205}, {0, 205}, {406, 205}, {-406, -205}, {0, -205}, {407, -205}}};
    }
    const engine::Vec2 tile = six ? engine::Vec2{375, 375} : engine::Vec2{550, 520};
    // Picture answers show no tile face behind them; text, code and map answers do.
    const bool face =
        !IsOneOf(a, {&Topics::shieldImg, &Topics::flagImg, &Topics::birdImg, &Topics::flowerImg});
    for (int i = 0; i < 6; ++i) {
        MCOptionNodes& o = s.options[static_cast<std::size_t>(i)];
        if (!o.tile) continue;
        // Switches the fifth and sixth tiles on for six options and off for four. The first four
        // keep the state they have.
        if (i >= 4) o.tile->SetActive(six);
        Place(o.tile, pos[static_cast<std::size_t>(i)].x, pos[static_cast<std::size_t>(i)].y);
        o.tile->size = tile;
        // The map tiles are larger than the design's: the zoom button stays in the top
        // right corner, clear of the middle of the map (a wide map leaves it room above).
        if (o.magnify)
            Place(o.magnify, tile.x / 2 - o.magnifyFromCorner.x,
                  tile.y / 2 - o.magnifyFromCorner.y);
        SetFace(o.tile, six ? s.tileFace6 : s.tileFace4, face);
    }
}

void SetMCOptionsPosition(GameController& gc) {
    QuizScreen& s = gc.quizScreen;
    const T& a = gc.currentAnswerTopic;
    // The start value covers text and code answers too. Flags sit at -330, or at -390 under a map
    // question.
    float y = -400;
    if (IsOneOf(a, {&Topics::birdImg, &Topics::flowerImg}))
        y = -400;
    else if (Is(a, Topics::flagImg))
        y = Is(gc.currentQuestionTopic, Topics::mapImg) ? -390 : -330;
    else if (Is(a, Topics::mapImg))
        y = -465;
    else if (Is(a, Topics::shieldImg))
        y = -365;
    Place(s.q_MC_Options, 0, y);
}

// Map, flag and shield answers have empty option texts and keep a cap of 0. The minimum is pulled
// down with the cap so that it never exceeds it: a minimum of 60 under a cap of 55 becomes 55.
void AdjustMCFontSize(GameController& gc) {
    const T& a = gc.currentAnswerTopic;
    float cap = 0;
    if (Is(a, Topics::twoLetterCode))
        cap = 87.5f;
    else if (IsOneOf(a, {&Topics::regionName, &Topics::capitalName, &Topics::largestCityName}))
        cap = 62.5f;
    else if (IsOneOf(a, {&Topics::birdImg, &Topics::flowerImg}))
        cap = 55;
    for (auto& o : gc.quizScreen.options)
        if (auto* t = o.text ? o.text->Get<engine::Text>() : nullptr) {
            t->fontSizeMax = cap;
            if (t->fontSizeMin > cap) t->fontSizeMin = cap;
        }
}

// The question's button follows the question topic, the options' buttons the answer topic. Four
// options are enough, as OptionMap has maps for four.
void IntitializeMagnifyImgs(GameController& gc) {
    QuizScreen& s = gc.quizScreen;
    if (s.q_MC_Question_Box_Magnify)
        s.q_MC_Question_Box_Magnify->SetActive(gc.currentQuestionTopic == Topics::mapImg);
    const bool maps = gc.currentAnswerTopic == Topics::mapImg;
    for (int i = 0; i < 4; ++i)
        if (auto* m = s.options[static_cast<std::size_t>(i)].magnify) m->SetActive(maps);
}

void AdjustMCCorrectImageSizes(GameController& gc) {
    // The mark is larger than the tile it is centred on: 500 over 375 with six options, 575 over
    // 550 by 520 with four.
    const float side = gc.numOfMCOptions == 6 ? 500.f : 575.f;
    for (auto& o : gc.quizScreen.options)
        if (o.mark) {
            o.mark->size = {side, side};
            o.mark->localPosition = {0, 0, o.mark->localPosition.z};
        }
}

// Makes the whole option block transparent between two questions. Hidden nodes are included, since
// a tile that is off now may be switched on by the next question and would then show at its old
// alpha.
void SetMCOptionsToZeroAlpha(GameController& gc) {
    QuizScreen& s = gc.quizScreen;
    if (!s.q_MC_Options) return;
    for (auto* t : s.q_MC_Options->GetInChildren<engine::Text>(engine::Hidden::Include))
        t->color.a = 0;
    for (auto* image : s.q_MC_Options->GetInChildren<engine::Image>(engine::Hidden::Include))
        image->color.a = 0;
    // The faces lose the feedback's green and red; they stay transparent until the next
    // entrance fades them in, so no cleared tile shows in between.
    for (std::size_t i = 0; i < s.options.size(); ++i)
        if (auto* face = s.options[i].tile ? s.options[i].tile->Get<engine::Image>() : nullptr) {
            // Copying faceColors also copies its alpha, so the alpha has to be set back to 0
            // afterwards.
            face->color = s.faceColors[i];
            face->color.a = 0;
        }
}
