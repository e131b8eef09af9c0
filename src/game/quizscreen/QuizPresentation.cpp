// What a multiple-choice question shows for every topic: the question (text, picture,
// overlay, map, subtitle), the options (text, picture, map, size), the per-option
// subtitles and the one subtitle below the options, the option entrance and the slide of
// the question panel. Region parts show their owner on a second line.
#include "engine/Components.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "game/GameController.h"
#include "game/anim/Transitions.h"
#include "game/map/MapInstance.h"
#include "game/map/MapZoom.h"
#include "game/menus/InterfaceSteps.h"
#include "game/quizscreen/QuizScreen.h"

#include <cmath>

namespace {

// The symbol beside an option's word (a text answer's subtitle).
constexpr engine::Vec2 kSubtitleSymbolSize{44, 44};

// An index outside the list falls back to the first entry: with three texts, index 5 gives
// texts[0]. A text missing for a language thus shows in the first language rather than as a blank.
// An empty list gives an empty string, static so that a reference can be returned.
const std::string& At(const Texts& texts, int index) {
    static const std::string empty;
    if (texts.empty()) return empty;
    if (index >= 0 && index < static_cast<int>(texts.size()))
        return texts[static_cast<std::size_t>(index)];
    return texts[0];
}

std::string TrimEnd(std::string s) {
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

void Show(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}

void SetText(engine::Node* n, const std::string& text) {
    if (auto* t = n ? n->Get<engine::Text>() : nullptr) t->text = text;
}

engine::Text* TextOf(engine::Node* n) {
    return n ? n->Get<engine::Text>() : nullptr;
}
engine::Image* ImageOf(engine::Node* n) {
    return n ? n->Get<engine::Image>() : nullptr;
}

void SetPicture(engine::Node* n, const engine::PictureRef& picture) {
    if (auto* image = ImageOf(n)) image->picture = picture;
}

// The region-type label of the edition's kind for `texts`, with a space after the
// first "/" that is not the first character ("Bird/Symbol" reads "Bird/ Symbol").
std::string SpacedAfterSlash(std::string s) {
    // The search starts at position 1. In an empty text or one without a later slash it finds
    // nothing, and the text comes back unchanged.
    auto slash = s.find('/', 1);
    if (slash != std::string::npos && slash + 1 <= s.size()) s.insert(slash + 1, " ");
    return s;
}

bool IsName(const GameController&, const TopicRef& t) {
    return t == Topics::regionName;
}

// The word that explains a code. Opposite a region name it is the general term from the game
// strings; otherwise it is the abbreviation label of the edition's region type, or empty without
// one. otherTopicIsName refers to the topic at the other end: the answer when the code is the
// question, the question when the code is the answer.
std::string CodeSubtitleWord(const GameController& gc, bool otherTopicIsName) {
    const Edition* rg = &gc.edition;
    if (otherTopicIsName)
        return GameString(gc, rg->isPostalAbbreviations ? "postalAbbreviation" : "abbreviation");
    if (rg->gameRegionType) return At(rg->gameRegionType->abbreviationStrings, gc.languageIndex);
    return {};
}

// The caller picks the list through a pointer to member, such as &RegionType::birdStrings, so one
// function serves every label of the region type. An edition without a region type gives an empty
// label.
std::string RegionTypeLabel(const GameController& gc, Texts RegionType::*field) {
    const Edition* rg = &gc.edition;
    if (!rg->gameRegionType) return {};
    return At((*rg->gameRegionType).*field, gc.languageIndex);
}

// The name shown for a region: its name, or the name with its owner for a region part.
std::string RegionNameText(const GameController& gc, const Region& region, bool isMCQuestion) {
    // A region part goes through the function that adds its owner and does its own trimming; other
    // names are trimmed here.
    if (region.hasAssociatedRegion)
        return AddAssociatedRegionToRegionNameString(gc, region, false, isMCQuestion);
    return TrimEnd(At(region.regionNames, gc.languageIndex));
}

} // namespace

// An unknown key gives an empty string, so a missing entry shows as a blank label and not as an
// error. A known key with too few languages falls back to its first text through At.
std::string GameString(const GameController& gc, const std::string& key) {
    auto it = gc.edition.gameStrings.find(key);
    if (it == gc.edition.gameStrings.end()) return {};
    return At(it->second, gc.languageIndex);
}

// Builds the name followed by its owner in brackets on a second line, at 75% size and faint. Both
// question forms also switch the second line to a named font and black; an option's text keeps its
// own. The formatting is opened and not closed, so anything appended to the result would take on
// the small, faint style.
std::string AddAssociatedRegionToRegionNameString(const GameController& gc,
                                                  const Region& thisRegion,
                                                  bool isLocationsQuestion, bool isMCQuestion) {
    std::string name = At(thisRegion.regionNames, gc.languageIndex);
    // Cuts the name at its first bracket, so that it doesn't show a second one beside the owner:
    // "Foo (Bar)" becomes "Foo " and then "Foo". Without a bracket find gives npos, and substr
    // keeps the whole name.
    name = TrimEnd(name.substr(0, name.find('(')));
    const std::string owner = TrimEnd(At(thisRegion.associatedRegion, gc.languageIndex));
    std::string result = name;
    if (isLocationsQuestion || isMCQuestion)
        result += "<font=\"Barlow Bold TMP\"><color=\"black\">";
    result += "<line-height=100%>\n<voffset=";
    result += isLocationsQuestion ? "0.3" : "0.1";
    result += "em><size=75%><alpha=#66>(" + owner + ")";
    return result;
}

// The panel's nodes are reused from question to question and keep their state, so each kind of
// question sets both what it shows and what it hides. A new topic must do the same. The branches
// read their topic's record directly (capital, flag and so on), so the question must have that
// record. Without a question the panel stays as it is.
void ChangeDisplayedQuestion(GameController& gc) {
    QuizScreen& s = gc.quizScreen;
    const Region* question = gc.question;
    if (!question) return;
    const TopicRef& q = gc.currentQuestionTopic;
    const TopicRef& a = gc.currentAnswerTopic;
    const bool six = gc.numOfMCOptions == 6;
    const int lang = gc.languageIndex;
    auto* text = TextOf(s.q_MC_Question_Box_Text);
    auto* subtitle = TextOf(s.q_MC_Question_Box_Subtitle_Text);
    auto* panel = ImageOf(s.q_MC_Question);

    // The question map shares the picture area: shown for map questions only.
    Show(SlotRoot(gc.map, MapSlot::q), q == Topics::mapImg);

    // The code topic is not in this list because its own branch sets a cap of 120 or 110.
    if (text &&
        (q == Topics::regionName || q == Topics::capitalName || q == Topics::largestCityName))
        text->fontSizeMax = six ? 97.5f : 90.f;

    // Shows the word on the panel's face and hides the picture area. The symbol in the subtitle is
    // looked up by number in a sheet, so sheet and text are changed together; a text with the
    // wrong sheet would show another symbol.
    auto textQuestion = [&](const std::string& shown,
                            const std::shared_ptr<const engine::SymbolSheet>& sheet,
                            const std::string& sub) {
        SetText(s.q_MC_Question_Box_Text, shown);
        Show(s.q_MC_Question_Box_Mask, false);
        if (panel) panel->enabled = true;
        Show(s.q_MC_Question_Box_Subtitle, true);
        if (subtitle) {
            subtitle->symbols = sheet;
            subtitle->text = sub;
        }
    };
    // The counterpart of textQuestion: the picture area is on, the panel's face and the subtitle
    // are off. The overlay is switched off when the picture has none, which also removes the one
    // from the previous question. Sizes are not touched here; they come from
    // InitializeQuestionPositionAndSize.
    auto pictureQuestion = [&](const std::string& shown, const engine::PictureRef& picture,
                               const engine::PictureRef& overlay, bool withOverlay) {
        SetText(s.q_MC_Question_Box_Text, shown);
        Show(s.q_MC_Question_Box_Mask, true);
        Show(s.q_MC_Question_Box_Image, true);
        SetPicture(s.q_MC_Question_Box_Image, picture);
        Show(s.q_MC_Question_Box_Image_Overlay, withOverlay && overlay != nullptr);
        if (withOverlay && overlay) SetPicture(s.q_MC_Question_Box_Image_Overlay, overlay);
        if (panel) panel->enabled = false;
        Show(s.q_MC_Question_Box_Subtitle, false);
    };

    if (q == Topics::regionName) {
        // Without a region type the subtitle is just the symbol.
        std::string sub = "<sprite=0>  ";
        if (question->regionType) sub += At(question->regionType->regionSingular, lang);
        textQuestion(RegionNameText(gc, *question, true), s.nameSymbolAsset, sub);
    } else if (q == Topics::capitalName) {
        textQuestion(At(question->capital->names, lang), s.inlineSymbolsAsset,
                     Topics::TopicToInlineImageString(q) + GameString(gc, "capital"));
    } else if (q == Topics::largestCityName) {
        textQuestion(At(question->largestCity->names, lang), s.inlineSymbolsAsset,
                     Topics::TopicToInlineImageString(q) + GameString(gc, "largestCity"));
    } else if (q == Topics::twoLetterCode) {
        if (text) text->fontSizeMax = six ? 120.f : 110.f;
        // Reads entry 0 and not the current language, the same entry CodeOf in QuizAnswering.cpp
        // compares.
        textQuestion(RemoveBracketedText(At(question->twoLetterCode->names, 0)),
                     s.inlineSymbolsAsset,
                     Topics::TopicToInlineImageString(q) + CodeSubtitleWord(gc, IsName(gc, a)));
    } else if (q == Topics::birdImg || q == Topics::flowerImg) {
        const bool bird = q == Topics::birdImg;
        const RegionAttribute& attr = bird ? *question->officialBird : *question->officialFlower;
        // The name is the caption over the picture, at the place the layout gives it for birds and
        // flowers.
        pictureQuestion(At(attr.names, lang), attr.image, nullptr, false);
        if (subtitle) {
            subtitle->symbols = s.inlineSymbolsAsset;
            subtitle->text =
                Topics::TopicToInlineImageString(q) +
                (IsName(gc, a)
                     ? GameString(gc, bird ? "bird" : "flower")
                     : SpacedAfterSlash(RegionTypeLabel(gc, bird ? &RegionType::birdStrings
                                                                 : &RegionType::flowerStrings)));
        }
    } else if (q == Topics::mapImg) {
        // Empties the text so that the previous question's word doesn't lie over the map.
        SetText(s.q_MC_Question_Box_Text, "");
        Show(s.q_MC_Question_Box_Mask, true);
        Show(s.q_MC_Question_Box_Image, false);
        Show(s.q_MC_Question_Box_Image_Overlay, false);
        if (panel) panel->enabled = true;
        Show(s.q_MC_Question_Box_Subtitle, false);
        ShowQuestionMapRegion(gc.map, *question);
    } else if (q == Topics::flagImg) {
        pictureQuestion("", question->flag->image, question->flag->overlay, true);
    } else if (q == Topics::shieldImg) {
        pictureQuestion("", question->shield->image, question->shield->overlay, true);
    }

    // The length is that of the finished string in bytes, formatting included. A plain 20 byte
    // name puts the subtitle at -165 and one of 21 at -180. A region part is always past the
    // limit, since its formatting alone is longer than that, which suits its second line.
    const std::string shown = text ? text->text : std::string();
    if (s.q_MC_Question_Box_Subtitle)
        s.q_MC_Question_Box_Subtitle->localPosition = {
            5, shown.size() < 21 ? -165.f : -180.f, s.q_MC_Question_Box_Subtitle->localPosition.z};
    if (s.q_MC_Question_Box_Subtitle_Text) s.q_MC_Question_Box_Subtitle_Text->size = {975, 110};
}

// The size of an option's picture, or zero for a topic without one. PrepareNextQuestionPictures
// uses the same function, so pictures made ahead match the ones shown. Under a map question four
// options have rows 490 apart instead of 560: pictures of 435 leave 55 between them, where 485
// would leave 5.
engine::Vec2 OptionPictureSize(const TopicRef& a, const TopicRef& q) {
    if (a == Topics::birdImg || a == Topics::flowerImg) {
        const float side = q == Topics::mapImg ? 435.f : 485.f;
        return {side, side};
    }
    if (a == Topics::flagImg) return {500, 290};
    if (a == Topics::shieldImg) return {375, 375};
    return {};
}

// Fills one tile from the region aa. As with the question, the record of the answer topic must
// exist, and each branch also clears or hides what another topic may have left in the tile. The
// tile's own visibility is not changed here.
void ChangeDisplayedMCOption(GameController& gc, int index, const Region& aa) {
    if (index < 0 || index >= 6) return;
    MCOptionNodes& o = gc.quizScreen.options[static_cast<std::size_t>(index)];
    const TopicRef& a = gc.currentAnswerTopic;
    const int lang = gc.languageIndex;
    // For answers without a picture of their own: sets the text and hides the picture left from an
    // earlier topic.
    auto textOnly = [&](const std::string& shown) {
        SetText(o.text, shown);
        Show(o.picture, false);
    };
    if (a == Topics::regionName) {
        textOnly(RegionNameText(gc, aa, false));
    } else if (a == Topics::capitalName) {
        textOnly(At(aa.capital->names, lang));
    } else if (a == Topics::largestCityName) {
        textOnly(At(aa.largestCity->names, lang));
    } else if (a == Topics::twoLetterCode) {
        textOnly(RemoveBracketedText(At(aa.twoLetterCode->names, 0)));
    } else if (a == Topics::mapImg) {
        // Sets up the empty tile; the region itself is put on the map by ShowOptionMapRegion,
        // called from DisplayMultipleChoiceOptions.
        textOnly("");
        if (o.mapContainer) o.mapContainer->size = {500, 473};
    } else if (a == Topics::birdImg || a == Topics::flowerImg) {
        const RegionAttribute& attr = a == Topics::birdImg ? *aa.officialBird : *aa.officialFlower;
        SetText(o.text, At(attr.names, lang));
        Show(o.picture, true);
        SetPicture(o.picture, attr.image);
        Show(o.overlay, false);
        if (o.picture) o.picture->size = OptionPictureSize(a, gc.currentQuestionTopic);
    } else if (a == Topics::flagImg || a == Topics::shieldImg) {
        const RegionAttribute& attr = a == Topics::flagImg ? *aa.flag : *aa.shield;
        SetText(o.text, "");
        Show(o.picture, true);
        SetPicture(o.picture, attr.image);
        // A picture without an overlay hides the node and leaves the old overlay picture in it,
        // unseen.
        Show(o.overlay, attr.overlay != nullptr);
        if (attr.overlay) SetPicture(o.overlay, attr.overlay);
        if (o.picture) o.picture->size = OptionPictureSize(a, gc.currentQuestionTopic);
    }
    // Comes after the branches, because it copies the size they have just given the picture.
    if (o.picture && o.overlay) o.overlay->size = o.picture->size;
}

// Four options have a map slot. Indexes 4 and 5, and any outside the range, give null, so callers
// test the result before they use it.
engine::Node* OptionMap(GameController& gc, int index) {
    static constexpr MapSlot slots[] = {MapSlot::o1, MapSlot::o2, MapSlot::o3, MapSlot::o4};
    if (index < 0 || index >= 4) return nullptr;
    return SlotMap(gc.map, slots[index]);
}

// layoutCount is the number of tiles the screen was laid out for, gc.numOfMCOptions the number
// that now have to be filled. With a layout of 6 and 4 options left, tiles 4 and 5 are hidden.
// Must run after AssignMultipleChoiceOptions, whose slots it reads.
void DisplayMultipleChoiceOptions(GameController& gc, int layoutCount) {
    const auto slots = gc.quiz.MCOptions();
    const int count = std::clamp(gc.numOfMCOptions, 0, 6);
    for (int i = count; i < layoutCount && i < 6; ++i)
        HideMCOption(gc, i);
    // A slot without a region is passed over, and its tile keeps its former content.
    for (int i = 0; i < count; ++i)
        if (const Region* r = slots[static_cast<std::size_t>(i)])
            ChangeDisplayedMCOption(gc, i, *r);
    const bool maps = gc.currentAnswerTopic == Topics::mapImg;
    for (int i = 0; i < 4; ++i)
        Show(gc.quizScreen.options[static_cast<std::size_t>(i)].mapContainer, maps);
    if (maps) {
        // Clears the maps before regions are chosen, so a slot without a region doesn't go on
        // showing the last question's.
        SetAllAnswerMapsInactive(gc.map);
        for (int i = 0; i < count && i < 4; ++i)
            if (const Region* r = slots[static_cast<std::size_t>(i)])
                ShowOptionMapRegion(gc.map, i, *r);
    }
    // Runs last: it restyles the texts filled above.
    SetAnswerSubtitles(gc);
}

void HideMCOption(GameController& gc, int index) {
    if (index < 0 || index >= 6) return;
    Show(gc.quizScreen.options[static_cast<std::size_t>(index)].tile, false);
}

// Works in two passes: the first places and styles the option's main text by answer topic, the
// second sets the symbol and word below it. The second reads the tiles' width, so
// InitializeMultipleChoiceOptionPositions must have sized them before.
void SetAnswerSubtitles(GameController& gc) {
    QuizScreen& s = gc.quizScreen;
    const TopicRef& a = gc.currentAnswerTopic;
    const bool below = gc.menus.displayRegionSubtitleBelowMC;
    const std::string& language = gc.currentLanguage;

    for (auto& o : s.options) {
        auto* t = TextOf(o.text);
        if (!t) continue;
        // The start values suit a text with a subtitle below it: raised to 35, with the subtitle
        // at -100.
        engine::Vec2 pos{9, 35}, size{270, 150};
        // The text's present alpha is carried over into each colour. A text made transparent for
        // the entrance therefore stays transparent until its fade.
        engine::Color color{0, 0, 0, t->color.a};
        std::string material = s.normalFontMaterial;
        engine::TextAlign align = engine::TextAlign::Center;
        if (a == Topics::mapImg || a == Topics::flagImg || a == Topics::shieldImg ||
            a == Topics::twoLetterCode) {
            // No subtitle in the tile, so the text sits in the middle and gets a larger box.
            pos = {9, 0};
            size = {313, 200};
        } else if (a == Topics::birdImg || a == Topics::flowerImg) {
            // The name lies over the lower part of the picture, hence white with the outlined
            // material and aligned to the bottom.
            pos = {9, -120};
            size = {413, 163};
            color = {1, 1, 1, t->color.a};
            material = s.outlineFontMaterial;
            align = engine::TextAlign::Bottom;
        } else if (a == Topics::regionName && below) {
            pos = {9, 9};
        }
        o.text->localPosition = {pos.x, pos.y, o.text->localPosition.z};
        o.text->size = size;
        t->color = color;
        t->material = material;
        t->alignment = align;
    }

    const auto slots = gc.quiz.MCOptions();
    for (int i = 0; i < 6; ++i) {
        MCOptionNodes& o = s.options[static_cast<std::size_t>(i)];
        if (!o.subtitle) continue;
        engine::PictureRef symbol;
        std::string word;
        float x = 0;
        bool shown = true;
        // x is chosen by hand for each word and language so that symbol and word together look
        // centred: a longer word starts further left. A new language or region type takes the last
        // value of its branch until it gets its own.
        if (a == Topics::capitalName) {
            symbol = s.capitalSymbol;
            word = GameString(gc, "capital");
            x = language == "English" || language == "German" ? -100.f : -80.f;
        } else if (a == Topics::largestCityName) {
            symbol = s.largestCitySymbol;
            word = GameString(gc, "largestCity");
            x = language == "German" ? -66.f : -100.f;
        } else if (a == Topics::regionName && !below) {
            symbol = s.nameSymbol;
            const Region* r = slots[static_cast<std::size_t>(i)];
            // Kinds are told apart by address, so a region must share the RegionType object that
            // the edition holds. Without a region kind is null: the word stays empty, isKind is
            // false throughout, and x ends at -55, or -100 in German.
            const RegionType* kind = r && r->regionType ? r->regionType.get() : nullptr;
            if (kind) word = At(kind->regionSingular, gc.languageIndex);
            const Edition* rg = &gc.edition;
            auto isKind = [&](const SharedRecord<RegionType>& k) { return k && kind == k.get(); };
            if (isKind(rg->province))
                x = -80;
            else if (isKind(rg->territory))
                x = language == "German" ? -99.f : -80.f;
            else if (isKind(rg->canton))
                x = -65;
            else if (isKind(rg->autonomousCommunity))
                x = -105;
            else if (isKind(rg->country) || isKind(rg->countryPart) ||
                     (kind && kind->isCountryPart))
                x = language == "English" ? -79.f : language == "Italian" ? -60.f : -54.f;
            else
                x = language == "German" ? -100.f : -55.f;
        } else {
            // Other answers either need no explanation in the tile or have it in the single line
            // below the options.
            shown = false;
        }
        o.subtitle->SetActive(shown);
        if (!shown) continue;
        // x is where the symbol and its word begin; the word runs to the tile's right edge.
        const float right = o.tile ? o.tile->size.x * 0.5f - 14.f : 170.f;
        // With the pivot at the left edge, x is where the subtitle begins. Example: a tile 550
        // wide gives right = 275 - 14 = 261; with x = -100 the subtitle is 361 wide, and the word
        // gets 361 - 50 = 311.
        o.subtitle->pivot = {0, 0.5f};
        o.subtitle->localPosition = {x, -100, o.subtitle->localPosition.z};
        o.subtitle->size = {right - x, 60};
        if (o.subtitleSymbol) {
            SetPicture(o.subtitleSymbol, symbol);
            o.subtitleSymbol->size = kSubtitleSymbolSize;
            // Centred on 22, a symbol 44 wide covers 0 to 44; the word begins at 50, which leaves
            // a gap of 6.
            o.subtitleSymbol->localPosition = {22, 0, o.subtitleSymbol->localPosition.z};
        }
        if (o.subtitleText) {
            SetText(o.subtitleText, word);
            o.subtitleText->pivot = {0, 0.5f};
            o.subtitleText->localPosition = {50, 0, o.subtitleText->localPosition.z};
            // The lower bound of 40 keeps the width positive on a narrow tile.
            o.subtitleText->size = {std::max(40.f, right - x - 50.f), 56};
            if (auto* t = TextOf(o.subtitleText)) {
                // One line beside its symbol: a long word ("Plus grande ville") shrinks.
                t->alignment = engine::TextAlign::Left;
                t->wrap = false;
                // The minimum is lowered to 24 and never raised, so a smaller one already set
                // stays.
                t->fontSizeMin = std::min(t->fontSizeMin, 24.f);
            }
        }
    }
}

// Moves the element leftwards in both cases: in from 1400 to its rest at -1.4, or out from there
// to -1400. Its height is kept and z becomes 0. The move runs as a sequence of its own and this
// one ends after a single frame, so a caller that needs the element in place has to wait by
// itself.
engine::Sequence QuestionElementMoveLeft(GameController& gc, engine::Node* obj, bool isFadeIn,
                                         float speed) {
    if (obj && gc.platform.sequences) {
        const float y = obj->localPosition.y;
        const engine::Vec3 from = isFadeIn ? engine::Vec3{1400, y, 0} : engine::Vec3{-1.4f, y, 0};
        const engine::Vec3 to = isFadeIn ? engine::Vec3{-1.4f, y, 0} : engine::Vec3{-1400, y, 0};
        gc.platform.sequences->Start(Transitions::MoveObjectByVector(obj, from, to, speed),
                                     "MoveObjectByVectorIE");
    }
    co_await engine::NextFrame{};
}

// Fades the single line below the options between 0 and subtitleAlpha without waiting. It doesn't
// switch the node on or off; showSubtitle does that before fading in.
void FadeAnswerSubtitleInOut(GameController& gc, bool isFadeIn) {
    auto* n = gc.quizScreen.q_MC_Answer_Subtitle_Text;
    if (!n || !gc.platform.sequences) return;
    const float a = gc.quizScreen.subtitleAlpha;
    gc.platform.sequences->Start(
        Transitions::FadeTextLerp(n, isFadeIn ? 0.f : a, isFadeIn ? a : 0.f, 5, false),
        "FadeTextLerpIE");
}

// Brings the options of a new question onto the screen. The order matters: regions are assigned,
// then shown in the tiles, then the tiles are hidden, prepared and let in one after another, and
// taps are allowed at the very end. The fades start from 0, which fits the transparent state
// SetMCOptionsToZeroAlpha leaves.
engine::Sequence InitializeMultipleChoiceOptions(GameController& gc) {
    QuizScreen& s = gc.quizScreen;
    auto* runner = gc.platform.sequences;
    const TopicRef a = gc.currentAnswerTopic;
    const TopicRef q = gc.currentQuestionTopic;

    SetMCOptionsPosition(gc);
    Show(s.q_MC_Answer_Subtitle, false);
    // Switches off the ticks and crosses left from the previous answer.
    for (auto& o : s.options)
        if (auto* mark = ImageOf(o.mark)) mark->enabled = false;

    // Read before AssignMultipleChoiceOptions, while count further down is read after it.
    // DisplayMultipleChoiceOptions hides the tiles between the two numbers.
    const int layoutCount = gc.numOfMCOptions;
    gc.quiz.AssignMultipleChoiceOptions();
    DisplayMultipleChoiceOptions(gc, layoutCount);

    IntitializeMagnifyImgs(gc);
    if (a == Topics::mapImg) {
        ResetMagnifications(gc.map, false, true);
    } else {
        // Puts the pictures back to their centre and full size, as an earlier question may have
        // left them moved or scaled.
        for (int i = 0; i < 4; ++i)
            if (auto* p = s.options[static_cast<std::size_t>(i)].picture) {
                p->localPosition = {0, 0, p->localPosition.z};
                p->localScale = {1, 1};
            }
    }

    const int count = std::clamp(gc.numOfMCOptions, 0, 6);
    // Hidden again so that they can appear in turn; the loop below switches each one on as its
    // entrance begins.
    for (int i = 0; i < count; ++i)
        Show(s.options[static_cast<std::size_t>(i)].tile, false);

    const bool textAnswer =
        a == Topics::regionName || a == Topics::capitalName || a == Topics::largestCityName;
    const bool pictureAnswer = a == Topics::shieldImg || a == Topics::flagImg ||
                               a == Topics::birdImg || a == Topics::flowerImg;
    // The options' pictures are made ahead at the size they grow to, all before the first
    // shows, and drawn with those textures while they grow instead of one per size.
    for (int i = 0; i < count && runner && gc.platform.frames; ++i)
        if (engine::Node* tile = s.options[static_cast<std::size_t>(i)].tile) {
            // The tile is set to full size just for this call and then put back. There is no wait
            // in between, so no frame shows it at the wrong size.
            const auto was = tile->localScale;
            tile->localScale = {1, 1};
            gc.platform.frames->PrepareToGrowIn(*tile, engine::Rect{-1e6f, -1e6f, 2e6f, 2e6f});
            tile->localScale = was;
        }
    // The wait at the end of each pass staggers the entrance: with six options the last begins
    // 0.25 seconds after the first.
    for (int i = 0; i < count && runner; ++i) {
        MCOptionNodes& o = s.options[static_cast<std::size_t>(i)];
        if (!o.tile) continue;
        o.tile->SetActive(true);
        // An option beyond the end of the rotation list comes to rest upright.
        const float rest = i < static_cast<int>(gc.multipleChoiceOptionRotations.size())
                               ? gc.multipleChoiceOptionRotations[static_cast<std::size_t>(i)]
                               : 0.f;
        runner->Start(Transitions::ScaleLerp(o.tile, 0.4f, 1, 5), "ScaleLerpIE");
        runner->Start(Transitions::RotateLerp(o.tile, 0, rest, 4), "RotateLerpIE");
        if (o.text)
            runner->Start(Transitions::FadeTextLerp(
                              o.text, 0, 1,
                              a == Topics::birdImg || a == Topics::flowerImg ? 6.f : 4.f, false),
                          "FadeTextLerpIE");
        runner->Start(Transitions::FadeImageLerp(o.tile, 0, 1, 5, false, false), "FadeImageLerpIE");
        if (pictureAnswer) {
            for (engine::Node* n : {o.picture, o.overlay})
                if (n)
                    runner->Start(Transitions::FadeImageLerp(n, 0, 1, 5, false, false),
                                  "FadeImageLerpIE");
        } else if (a == Topics::mapImg) {
            // Skipping hidden images limits the fade to the regions chosen by ShowOptionMapRegion,
            // so the choice has to be made before this point. The zoom button's images are
            // included even when hidden.
            if (engine::Node* map = OptionMap(gc, i))
                for (auto* image : map->GetInChildren<engine::Image>(engine::Hidden::Skip))
                    runner->Start(Transitions::FadeImageLerp(image->node, 0, 1, 5, false, false),
                                  "FadeImageLerpIE");
            if (o.magnify)
                for (auto* image : o.magnify->GetInChildren<engine::Image>(engine::Hidden::Include))
                    runner->Start(Transitions::FadeImageLerp(image->node, 0, 1, 5, false, false),
                                  "FadeImageLerpIE");
        } else if (textAnswer) {
            // subtitleAlpha is also where MultipleChoiceAnswerTransition starts when it fades
            // these parts out.
            if (o.subtitleSymbol)
                runner->Start(Transitions::FadeImageLerp(o.subtitleSymbol, 0, s.subtitleAlpha, 5,
                                                         false, false),
                              "FadeImageLerpIE");
            if (o.subtitleText)
                runner->Start(
                    Transitions::FadeTextLerp(o.subtitleText, 0, s.subtitleAlpha, 5, false),
                    "FadeTextLerpIE");
        }
        co_await engine::WaitSeconds{0.05f};
    }

    const bool below = gc.menus.displayRegionSubtitleBelowMC;
    // Changes the height alone and keeps x and z.
    auto placeSubtitle = [&](float y) {
        if (s.q_MC_Answer_Subtitle)
            s.q_MC_Answer_Subtitle->localPosition = {s.q_MC_Answer_Subtitle->localPosition.x, y,
                                                     s.q_MC_Answer_Subtitle->localPosition.z};
    };
    auto* subtitle = TextOf(s.q_MC_Answer_Subtitle_Text);
    // Shows the single line below the options. The line is switched on and filled before its fade
    // starts, and sheet and text change together because the symbol in the text is a number in
    // that sheet.
    auto showSubtitle = [&](const std::shared_ptr<const engine::SymbolSheet>& sheet,
                            const std::string& text, float y) {
        placeSubtitle(y);
        Show(s.q_MC_Answer_Subtitle, true);
        if (subtitle) {
            subtitle->symbols = sheet;
            subtitle->text = text;
        }
        FadeAnswerSubtitleInOut(gc, true);
    };
    // Flags and shields need no explaining word, so the line stays hidden.
    if (a == Topics::flagImg || a == Topics::shieldImg) {
        placeSubtitle(-925);
        Show(s.q_MC_Answer_Subtitle, false);
    } else if (a == Topics::birdImg || a == Topics::flowerImg) {
        const bool bird = a == Topics::birdImg;
        // Opposite a region name the general word from the game strings is used; opposite another
        // topic the label of the edition's region type.
        const std::string word =
            q == Topics::regionName
                ? GameString(gc, bird ? "bird" : "flower")
                : RegionTypeLabel(gc, bird ? &RegionType::birdStrings : &RegionType::flowerStrings);
        showSubtitle(s.inlineSymbolsAsset, Topics::TopicToInlineImageString(a) + word,
                     q == Topics::regionName ? -950.f : -960.f);
    } else if (a == Topics::twoLetterCode) {
        showSubtitle(s.inlineSymbolsAsset,
                     Topics::TopicToInlineImageString(a) +
                         CodeSubtitleWord(gc, q == Topics::regionName),
                     -925);
    } else if (a == Topics::regionName && below) {
        // The setting that moves the region type out of the tiles: SetAnswerSubtitles has hidden
        // the word in each tile, and it is shown once here instead.
        showSubtitle(s.nameSymbolAsset,
                     "<sprite=0>  " + RegionTypeLabel(gc, &RegionType::regionSingular), -925);
    }

    if (q == Topics::mapImg) Click_Question_ZoomButton(gc.map, false);
    if (runner && gc.menuNodes.backButton)
        runner->Start(Transitions::ScaleLerp(gc.menuNodes.backButton, 0, 1, 3.5f), "ScaleLerpIE");

    // Taps are let through after the last option has had a moment to arrive. Setting
    // canClickOption opens the latch that ClickMCButton closed; earlier, a tap could start the
    // feedback while the entrance still moves the same tiles.
    co_await engine::WaitSeconds{0.25f};
    gc.canClickOption = true;
    gc.canClickBackButton = true;
    if (a == Topics::mapImg && runner) runner->Start(WaitToZoomMCMap(gc.map), "WaitToZoomMCMapIE");
    // Comes after taps are enabled, with the current question already on screen, so the player's
    // thinking time is used for the pictures of the next one.
    PrepareNextQuestionPictures(gc);
}

namespace {

// Hands `picture` to the drawer under a stand-in of `shown`, the node that will show it:
// the size and pivot it will have, scaled as the node is at rest in the world (its tile
// `tile` at full size). The size step a picture is drawn at depends on nothing else, and
// the nodes on screen are left alone.
void HandAhead(engine::FrameLoop& frames, engine::Node* shown, engine::Node* tile,
               const engine::PictureRef& picture, engine::Vec2 size, bool growsIn) {
    // Nothing to do for a missing overlay, or for a topic whose size function returned zero.
    if (!shown || !shown->Parent() || !picture || size.x <= 0 || size.y <= 0) return;
    // The tile may still be growing from 0.4 at this moment. Its scale is set to 1 just long
    // enough to read the transform, otherwise the picture would be made for a size it doesn't rest
    // at.
    const engine::Vec2 was = tile ? tile->localScale : engine::Vec2{1, 1};
    if (tile) tile->localScale = {1, 1};
    const engine::Affine world = shown->Parent()->LocalToWorld();
    if (tile) tile->localScale = was;
    engine::Node stand("next question");
    // The lengths of the matrix's two axes give the scale without the rotation, so a tilted tile
    // counts the same as an upright one. Turned by 90 degrees at scale 2, a is 0 and b is 2, and
    // hypot gives 2.
    stand.localScale = {std::hypot(world.a, world.b), std::hypot(world.c, world.d)};
    engine::Node* n = stand.NewChild(shown->name);
    n->size = size;
    n->pivot = shown->pivot;
    auto* image = n->Add<engine::Image>();
    image->picture = picture;
    // Copied because keeping the aspect changes the size a picture is drawn at within its box.
    if (const auto* real = ImageOf(shown)) image->preserveAspect = real->preserveAspect;
    const engine::Rect everywhere{-1e6f, -1e6f, 2e6f, 2e6f};
    // growsIn selects the same call the entrance makes for the options; a picture that arrives at
    // full size uses the other one.
    if (growsIn)
        frames.PrepareToGrowIn(stand, everywhere);
    else
        frames.PrepareToShow(stand, everywhere);
}

// The symbol beside each option's word for a text answer (a name, a capital, a largest
// city), as SetAnswerSubtitles picks it; null for any other answer.
engine::PictureRef OptionSubtitleSymbol(GameController& gc, const TopicRef& a) {
    const QuizScreen& s = gc.quizScreen;
    // These conditions repeat the choice in SetAnswerSubtitles and have to change with it, or the
    // wrong symbol is made ahead.
    if (a == Topics::capitalName) return s.capitalSymbol;
    if (a == Topics::largestCityName) return s.largestCitySymbol;
    if (a == Topics::regionName && !gc.menus.displayRegionSubtitleBelowMC) return s.nameSymbol;
    return nullptr;
}

} // namespace

// Makes the symbol of a text answer ahead of its first showing. For other answers there is no
// symbol and nothing happens. The first option that has both a symbol node and a tile lends its
// place.
void PrepareOptionSymbols(GameController& gc, const TopicRef& answerTopic) {
    engine::FrameLoop* frames = gc.platform.frames;
    const engine::PictureRef symbol = OptionSubtitleSymbol(gc, answerTopic);
    if (!frames || !symbol) return;
    // Every option shows the same picture at the same size: one stand-in does.
    for (MCOptionNodes& o : gc.quizScreen.options)
        if (o.subtitleSymbol && o.tile) {
            HandAhead(*frames, o.subtitleSymbol, o.tile, symbol, kSubtitleSymbolSize, true);
            return;
        }
}

// Makes the pictures of the coming question while the current one is on screen. Topics and options
// come from the look-ahead and not from gc, which still describes the current question. Sizes come
// from the same functions that lay out the screen; a size that differed would make the work
// useless. Without a next question there is nothing to do.
void PrepareNextQuestionPictures(GameController& gc) {
    engine::FrameLoop* frames = gc.platform.frames;
    if (!frames) return;
    const QuizState::QuestionAhead next = gc.quiz.LookAheadAtQuestion(gc.currentQuestionNum);
    if (!next.question) return;
    QuizScreen& s = gc.quizScreen;
    auto hand = [&](engine::Node* shown, engine::Node* tile, const engine::PictureRef& picture,
                    engine::Vec2 size,
                    bool growsIn) { HandAhead(*frames, shown, tile, picture, size, growsIn); };
    // Gives null both for a topic without pictures and for a region that lacks the record, so a
    // single test covers the two.
    auto pictureOf = [](const Region& r, const TopicRef& t) -> const RegionAttribute* {
        if (t == Topics::flagImg) return r.flag.get();
        if (t == Topics::shieldImg) return r.shield.get();
        if (t == Topics::birdImg) return r.officialBird.get();
        if (t == Topics::flowerImg) return r.officialFlower.get();
        return nullptr;
    };

    const TopicRef& q = next.questionTopic;
    const TopicRef& a = next.answerTopic;
    const bool overlays = a == Topics::flagImg || a == Topics::shieldImg;
    const engine::Vec2 optionSize = OptionPictureSize(a, q);
    // Bounded by the look-ahead's list and by the tiles, as the two may differ in length.
    for (std::size_t i = 0; i < next.options.size() && i < s.options.size(); ++i) {
        const RegionAttribute* attr = next.options[i] ? pictureOf(*next.options[i], a) : nullptr;
        if (!attr) continue;
        MCOptionNodes& o = s.options[i];
        hand(o.picture, o.tile, attr->image, optionSize, true);
        // Bird and flower options show no overlay, so none is made for them. A flag or shield
        // without one is passed over inside HandAhead.
        if (overlays) hand(o.overlay, o.tile, attr->overlay, optionSize, true);
    }
    // The question's own picture slides in at its size.
    if (const RegionAttribute* attr = pictureOf(*next.question, q)) {
        // There is no tile to bring to full size here, and the panel slides in instead of growing,
        // hence the null and the false.
        const engine::Vec2 size = QuestionPictureSize(q, a);
        hand(s.q_MC_Question_Box_Image, nullptr, attr->image, size, false);
        if (q == Topics::flagImg || q == Topics::shieldImg)
            hand(s.q_MC_Question_Box_Image_Overlay, nullptr, attr->overlay, size, false);
    }
    // A text answer's symbol, shared by its options.
    PrepareOptionSymbols(gc, a);
}
