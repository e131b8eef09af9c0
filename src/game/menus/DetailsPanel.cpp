// The region details panel of menu 3: it grows out of the tapped region block and shows
// the region on the details map (slot "m"), its name, kind, code, capital, largest city,
// flag and, where the edition has them, shield, bird and flower, with the history boxes
// of its last answers; its pictures open the enlarged image.
//
// Sections: text helpers and lookups; opening; the box transition; closing; the
// enlarged image; history boxes and layout; buttons.
#include "engine/Components.h"
#include "engine/Log.h"
#include "engine/Scroll.h"
#include "game/anim/Transitions.h"
#include "game/map/MapInstance.h"
#include "game/map/MapZoom.h"
#include "game/menus/InterfaceSteps.h"
#include "game/menus/MenuNodes.h"
#include "game/menus/MenuState.h"
#include "game/menus/TextsGameTranslations.h"

#include <algorithm>
#include <cmath>

namespace {

using menus_detail::Find;
using menus_detail::Runner;
using menus_detail::SetActive;
using menus_detail::SetPicture;
using menus_detail::SetText;

// Room left between the shared buttons' lower edge and the top of a tall panel.
constexpr float kPanelGapBelowButtons = 20;
// The name and the kind at the panel's top, which stay in place while the rest scrolls.
constexpr float kPanelHeader = 180;

// Pictures for the ticks, crosses and title symbols are borrowed from nodes named "Symbol_" plus
// the given name, so "tick" reads the Image on "Symbol_tick". The result is null when that node or
// its Image is missing.
engine::PictureRef SymbolPicture(MenuState& ms, const std::string& name) {
    auto* n = Find(ms, "Symbol_" + name);
    auto* image = n ? n->Get<engine::Image>() : nullptr;
    return image ? image->picture : nullptr;
}

// The same as Transitions::FadeTextLerp, after a pause with the text hidden.
engine::Sequence DelayedFadeTextLerp(engine::Node* text, float start, float end, float speed,
                                     float delay) {
    // The opacity goes to `start` before the wait; otherwise the text would show at its old
    // opacity during the delay and then jump when the fade begins.
    if (auto* t = text ? text->Get<engine::Text>() : nullptr) t->color.a = start;
    co_await engine::WaitSeconds{delay};
    co_await Transitions::FadeTextLerp(text, start, end, speed, false);
}

// Eases a transition at both ends: 0.25 gives 0.156, 0.5 gives 0.5. The clamp makes a last frame
// that overshoots, say t = 1.3, land exactly on 1.
float Smooth(float t) {
    const float c = std::clamp(t, 0.f, 1.f);
    return c * c * (3 - 2 * c);
}

// Rounds to the nearest whole number, so 0.666 gives "67%". A negative fraction counts as 0 and
// gives "0%", while nothing caps values above 1.
std::string Percent(float fraction) {
    return std::to_string(static_cast<int>(std::lround(std::max(fraction, 0.f) * 100))) + "%";
}

} // namespace

// --- Text helpers and lookups --------------------------------------------------------

const Region* MenuState::TwoLetterCodeToRegion(const std::string& code) const {
    // Regions without a code, or whose code has no names, are passed over before Code() is asked.
    for (const Region* r : edition.regions)
        if (r && r->twoLetterCode && !r->twoLetterCode->names.empty() && r->Code() == code)
            return r;
    // An unknown code yields the edition's first region rather than null. Null comes back only
    // when the list is empty or its first entry is itself null.
    return edition.regions.empty() ? nullptr : edition.regions.front();
}

// --- Opening -------------------------------------------------------------------------

void MenuState::ClickMoreInfoButton(engine::Node* body) {
    // The flag is down from an opening until the frame step after closing, so a second tap on a
    // region while the panel is open does nothing.
    if (!canClickMoreInfoButton || !body) return;
    MoreInfoButton(body);
}

// Fills the panel for the tapped region and then starts MoreInfoTransition, which shows it. Texts,
// pictures, history and layout are all set before that start, because the transition reads sizes
// and colours from the nodes as its targets.
void MenuState::MoreInfoButton(engine::Node* body) {
    const Edition* rg = &edition;
    engine::Node* panel = menuNodes.detailsPanel;
    if (!panel) return;
    PlayChangeMenuAudio();
    isShowingAminoAcidInfo = true;
    canClickMoreInfoButton = false;
    // Kept so that ClickMoreInfoButtonCancel can show this node again; MoreInfoTransition hides
    // it.
    currentMoreInfoButton = body;
    const Region* region = TwoLetterCodeToRegion(GetCodeFromObjName(body->name));
    if (!region) return;
    // Must be set before UpdateProgressBar, whose layout step reads lastInfoAminoAcid to decide
    // which boxes the region gets.
    lastInfoAminoAcid = region;
    UpdateProgressBar(*region);

    // The details map shows the region alone, zoomed out at once (which stops a zoom of
    // the panel before, its magnifier too); then the magnifier is sized for this region.
    ShowDetailsMapRegion(map, *region);
    // For a small region the magnifier starts at zero scale, since MoreInfoTransition calls
    // Click_Info_ZoomButton for it shortly after the panel opens. Other regions get it at full
    // scale.
    engine::Node* magnify = Find(*this, "m3_AminoAcidInfo_Magnify");
    if (magnify) magnify->localScale = region->isSmall ? engine::Vec2{0, 0} : engine::Vec2{1, 1};

    // Texts, in the current language.
    const RegionType* type = region->regionType.get();
    const std::string name = play.TextOf(region->regionNames);
    // One stored name can feed two lines: the name line takes it without its bracketed text, and
    // for a country part that bracketed text becomes the kind line. Other types show their
    // singular word, and a region without a type shows an empty line.
    SetText(Find(*this, "m3_AminoAcidInfo_Name"), RemoveBracketedText(name));
    SetText(Find(*this, "m3_AminoAcidInfo_ProvinceTerritory"),
            type && type->isCountryPart ? ReturnBracketedText(name)
                                        : (type ? play.TextOf(type->regionSingular) : ""));
    SetText(Find(*this, "m3_AminoAcidInfo_2LetterCode"),
            ChangeBracketedTextToGrey(ShownCode(*region, play.languageIndex), false, false));
    // A missing record passes a null picture, so the image of the region shown before is not
    // simply left in place.
    SetPicture(Find(*this, "m3_AminoAcidInfo_Flag"), region->flag ? region->flag->image : nullptr);
    SetPicture(Find(*this, "m3_AminoAcidInfo_Shield"),
               region->shield ? region->shield->image : nullptr);
    SetPicture(Find(*this, "m3_AminoAcidInfo_Flower"),
               region->officialFlower ? region->officialFlower->image : nullptr);
    SetPicture(Find(*this, "m3_AminoAcidInfo_Bird"),
               region->officialBird ? region->officialBird->image : nullptr);
    // When this is skipped the old flower name stays in its text, but the layout hides the flower
    // box in just those cases. The bird below works the same way.
    if (rg->containsFlowers && region->officialFlower)
        SetText(Find(*this, "m3_AminoAcidInfo_Flower_Name"),
                play.TextOf(region->officialFlower->names));
    if (rg->containsBirds && region->officialBird)
        SetText(Find(*this, "m3_AminoAcidInfo_Bird_Name"),
                play.TextOf(region->officialBird->names));
    if (type) {
        SetText(Find(*this, "m3_AminoAcidInfo_Flag_Title"), play.TextOf(type->flagStrings));
        SetText(Find(*this, "m3_AminoAcidInfo_TwoLetterCode_Title"),
                play.TextOf(type->abbreviationStrings));
    }
    // The empty string clears the name left by the region shown before when this one has no
    // capital. The largest city is handled alike.
    SetText(Find(*this, "m3_AminoAcidInfo_sideChainPolarity"),
            region->capital ? play.TextOf(region->capital->names) : "");
    SetText(Find(*this, "m3_AminoAcidInfo_isEssential"),
            region->largestCity ? play.TextOf(region->largestCity->names) : "");

    if (auto* runner = Runner(*this))
        runner->Start(MoreInfoTransition(body, region, panel), "MoreInfoTransition", *panel);

    // The menu's own record fades while the panel is open.
    if (engine::Node* best = Find(*this, "m3_HighScore"); best && best->ActiveInHierarchy())
        if (auto* runner = Runner(*this)) {
            // The opacity is stored before the fade starts to change it. ClickMoreInfoButtonCancel
            // writes these values back, so elements that were half transparent by design return as
            // they were.
            for (auto* image : best->GetInChildren<engine::Image>()) {
                fadedRecordImages.emplace_back(image, image->color.a);
                runner->Start(
                    Transitions::FadeImageLerp(image->node, image->color.a, 0, 2, false, false),
                    "FadeImageLerp", *image->node);
            }
            for (auto* text : best->GetInChildren<engine::Text>()) {
                fadedRecordTexts.emplace_back(text, text->color.a);
                runner->Start(Transitions::FadeTextLerp(text->node, text->color.a, 0, 2, false),
                              "FadeTextLerp", *text->node);
            }
        }
}

// Plays the opening in order: the tapped block dips to 90%, its body gives way to the panel, and
// the panel's growth, colour and text fades then run side by side. Small regions are zoomed on the
// map at the end.
engine::Sequence MenuState::MoreInfoTransition(engine::Node* body, const Region* region,
                                               engine::Node* panel) {
    engine::Node* block = body->Parent();
    if (!block) co_return;
    co_await Transitions::ScaleLerp(block, 1, 0.9f, 8);
    // The dip ends at 0.9, so the scale is put back by hand; otherwise the block would stay
    // shrunken after the panel closes.
    block->localScale = {1, 1};
    body->SetActive(false);
    panel->SetActive(true);
    auto* runner = Runner(*this);
    if (!runner) co_return;
    runner->Start(TransitionBetweenMenuBoxes(block, panel, 4, 0.17f), "TransitionBetweenMenuBoxes",
                  *panel);
    // The tapped body's colour, or white when it has no Image, is the common starting colour for
    // the panel, the history boxes and their outlines, so they all seem to come out of the block.
    const engine::Color from =
        body->Get<engine::Image>() ? body->Get<engine::Image>()->color : engine::Color{1, 1, 1, 1};
    // The target is the stored panelColor, not the panel's present colour, which an unfinished
    // fade could have left somewhere between the two.
    runner->Start(Transitions::ImageColorLerp(panel, from, panelColor, 8), "ImageColorLerp",
                  *panel);
    if (engine::Node* score = Find(*this, "m3_AminoAcidInfo_Score"); score && score->ActiveSelf())
        runner->Start(Transitions::FadeTextLerp(score, 0, 1, 4, false), "FadeTextLerp", *score);
    // The targets here are the colours UpdateProgressBar has just given the boxes and outlines, so
    // it has to run before this transition. Boxes under a hidden parent are skipped, as for a
    // region without history.
    for (std::size_t i = 0; i < progressBarBoxes.size(); ++i) {
        engine::Node* box = progressBarBoxes[i];
        auto* image = box ? box->Get<engine::Image>() : nullptr;
        if (!image || !box->ActiveInHierarchy()) continue;
        runner->Start(Transitions::ImageColorLerp(box, from, image->color, 8), "ImageColorLerp",
                      *box);
        for (engine::Outline* outline : box->GetAll<engine::Outline>())
            runner->Start(Transitions::OutlineColorLerp(outline, from, outline->color, 8),
                          "OutlineColorLerp", *box);
    }
    runner->Start(AminoInfoBackContentsFade(false, 4), "AminoInfoBackContentsFade");
    // During this pause the player may close the panel or open another region. The zoom therefore
    // checks again that the panel is open and still shows the region this sequence began with.
    co_await engine::WaitSeconds{0.2f};
    if (region && region->isSmall && isShowingAminoAcidInfo && lastInfoAminoAcid == region)
        Click_Info_ZoomButton(map, false);
}

// --- The box transition --------------------------------------------------------------

engine::Sequence MenuState::TransitionBetweenMenuBoxes(engine::Node* start, engine::Node* end,
                                                       float speed, float startScale) {
    // Grows `end` from the place and size of `start` to its own. The size `end` has on entry is
    // taken as the final one, so callers set it first: the panel through
    // AdjustAminoAcidInfoBoxSize, the enlarged image through its Kind entry.
    if (!start || !end) co_return;
    // The back button is blocked while the box grows and released after the last step.
    quiz.canClickBackButton = false;
    // The end node grows towards its place in the screen design, wherever an earlier,
    // interrupted transition left it.
    auto rest = boxRestPositions.try_emplace(end, end->localPosition).first;
    // Done before the target's world position is read below, or a half-finished move would become
    // the new goal. The stored place is the first one seen, except for the panel, where
    // AdjustAminoAcidInfoBoxSize overwrites it with each layout.
    end->localPosition = rest->second;
    // Copies are needed because the loop overwrites end->size in each step.
    const engine::Vec2 startSize = start->size, endSize = end->size;
    const engine::Vec2 startPos = start->WorldCenter(), endPos = end->WorldPosition();
    // The end node's pivot sits at its centre, as the start node's centre does.
    engine::Node* contents = end->Child(0);
    if (auto* runner = Runner(*this))
        runner->Start(Transitions::RotateLerp(end, start->localRotation, 0, speed), "RotateLerp",
                      *end);
    // t grows by frame time times speed, so speed 4 takes a quarter of a second. The test comes
    // after the writes: the final pass has s = 1 and leaves place, size and scale exactly on their
    // targets.
    for (float t = 0;;) {
        t += engine::FrameTime() * speed;
        const float s = Smooth(t);
        end->SetWorldPosition(
            {startPos.x + (endPos.x - startPos.x) * s, startPos.y + (endPos.y - startPos.y) * s});
        end->size = {startSize.x + (endSize.x - startSize.x) * s,
                     startSize.y + (endSize.y - startSize.y) * s};
        // The contents are scaled separately from the box's size: with a startScale of 0.17 they
        // stand at 0.585 halfway and at 1 at the end.
        const float c = startScale + (1 - startScale) * s;
        if (contents) contents->localScale = {c, c};
        if (t >= 1) break;
        co_await engine::NextFrame{};
    }
    quiz.canClickBackButton = true;
}

// With isFadeIn false, starts fades on the elements of the menu behind the panel, chosen by
// currentMenu, and returns without waiting for them. With isFadeIn true, it restores the elements
// of both menus 3 and 4 whatever the current menu is.
engine::Sequence MenuState::AminoInfoBackContentsFade(bool isFadeIn, float speed) {
    auto* runner = Runner(*this);
    auto fadeText = [&](const char* name) {
        if (auto* n = Find(*this, name); n && runner)
            runner->Start(Transitions::FadeTextLerp(n, 1, 0, speed, false), "FadeTextLerp", *n);
    };
    auto fadeImage = [&](const char* name) {
        if (auto* n = Find(*this, name); n && runner && n->Get<engine::Image>())
            runner->Start(Transitions::FadeImageLerp(n, 1, 0, speed, false, false), "FadeImageLerp",
                          *n);
    };
    if (!isFadeIn) {
        if (currentMenu == 3) {
            // The page toggles lie under the panel's lower edge; they go with the rest.
            for (const char* toggle :
                 {"m3_SelectAll_Button", "m3_SelectWeak_Button", "m3_DeselectAll_Button"})
                if (auto* n = Find(*this, toggle); n && runner) {
                    // A toggle is made of several nested images and texts, so its children are
                    // faded one by one, unlike the single nodes that go through the two helpers.
                    for (auto* image : n->GetInChildren<engine::Image>())
                        runner->Start(
                            Transitions::FadeImageLerp(image->node, 1, 0, speed, false, false),
                            "FadeImageLerp", *image->node);
                    for (auto* text : n->GetInChildren<engine::Text>())
                        runner->Start(Transitions::FadeTextLerp(text->node, 1, 0, speed, false),
                                      "FadeTextLerp", *text->node);
                }
            fadeText("m3_SelectRegions");
            fadeText("m3_Start_Button_Text");
            fadeText("m3_QuestionNum_Text");
            fadeImage("m3_StartQuiz_Button");
            fadeImage("m3_Scroller_Prev_Icon");
            fadeImage("m3_Scroller_Next_Icon");
        } else if (currentMenu == 4) {
            fadeText("m4_Button_Restart_Text");
            fadeImage("m4_Button_Restart");
            fadeText("m4_QuestionNum_Text");
        }
    } else {
        // The fade-out kept every colour and took the opacity: it comes back at once.
        for (const char* name : {"m3_SelectRegions", "m3_Start_Button_Text", "m3_QuestionNum_Text",
                                 "m4_Button_Restart_Text", "m4_QuestionNum_Text"})
            if (auto* n = Find(*this, name))
                if (auto* t = n->Get<engine::Text>()) t->color.a = 1;
        for (const char* name : {"m3_StartQuiz_Button", "m3_Scroller_Prev_Icon",
                                 "m3_Scroller_Next_Icon", "m4_Button_Restart"})
            if (auto* n = Find(*this, name))
                if (auto* i = n->Get<engine::Image>()) i->color.a = 1;
        for (const char* toggle :
             {"m3_SelectAll_Button", "m3_SelectWeak_Button", "m3_DeselectAll_Button"})
            if (auto* n = Find(*this, toggle)) {
                for (auto* image : n->GetInChildren<engine::Image>())
                    image->color.a = 1;
                for (auto* text : n->GetInChildren<engine::Text>())
                    text->color.a = 1;
            }
    }
    // ClickMoreInfoButtonCancel awaits this sequence, so the frame step here delays the moment
    // when a region can be opened again until after the closing call.
    co_await engine::NextFrame{};
}

// --- Closing -------------------------------------------------------------------------

void MenuState::ClickMoreInfoButtonCancel() {
    // An enlarged image lies over the panel and goes first, taking its veil with it.
    ClickImageEnlargeCancel();
    canClickImageEnlargeCancel = true;
    if (currentMoreInfoButton) currentMoreInfoButton->SetActive(true);
    // MoreInfoTransition reads this after its pause, so closing early keeps the late map zoom from
    // starting.
    isShowingAminoAcidInfo = false;
    // The menu's own record comes back at once, each element at its own opacity.
    for (auto& [image, alpha] : fadedRecordImages)
        image->color.a = alpha;
    for (auto& [text, alpha] : fadedRecordTexts)
        text->color.a = alpha;
    // Emptied so that the next opening records fresh opacities and no pointers from this one are
    // kept.
    fadedRecordImages.clear();
    fadedRecordTexts.clear();
    if (auto* runner = Runner(*this)) {
        // The lambda takes the state as a parameter instead of capturing it. A coroutine keeps its
        // parameters in its own frame, but captures live in the lambda object, which is gone when
        // this block ends, while the sequence is still waiting.
        auto reopen = [](MenuState& ms) -> engine::Sequence {
            co_await ms.AminoInfoBackContentsFade(true, 5);
            ms.canClickMoreInfoButton = true;
        };
        runner->Start(reopen(*this), "ClickMoreInfoButtonCancelIE");
    } else {
        // Without a runner there is no sequence to raise the flag, so it is raised here; otherwise
        // no region could be opened again.
        canClickMoreInfoButton = true;
    }
    SetActive(menuNodes.detailsPanel, false);
}

// --- The enlarged image --------------------------------------------------------------

void MenuState::ClickEnlargeImage(int imgTypeIndex) {
    // The pressed picture, stored by the click handler just before this call, is where the
    // enlarged box grows from.
    engine::Node* picture = lastPressedNode;
    if (!picture || !lastInfoAminoAcid) return;
    if (auto* runner = Runner(*this))
        runner->Start(ClickEnlargeImageIE(picture, imgTypeIndex), "ClickEnlargeImageIE");
    PlayChangeMenuAudio();
}

// Lays out and fills the box for one kind of picture, starts its fades and growth, and then
// darkens the panel behind it. Nothing is shown when the region or its type is missing.
engine::Sequence MenuState::ClickEnlargeImageIE(engine::Node* picture, int imgTypeIndex) {
    engine::Node* overlay = menuNodes.imageEnlargeOverlay;
    engine::Node* box = Find(*this, "m3_ImageEnlarge");
    const Region* region = lastInfoAminoAcid;
    if (!overlay || !box || !region || !region->regionType) co_return;
    // One row per imgTypeIndex: 0 shield, 1 flag, 2 flower, 3 bird. The order must match the
    // numbers passed in ConnectDetailsPanelButtons. `credited` kinds get room for a name and a
    // credit line and are taller for it.
    struct Kind {
        engine::Vec2 size;
        std::shared_ptr<const RegionAttribute> attribute;
        TopicRef topic;
        const char* symbol;
        bool credited;
    };
    const Kind kinds[] = {{{775, 875}, region->shield, Topics::shieldImg, "shield", false},
                          {{900, 875}, region->flag, Topics::flagImg, "flag", false},
                          {{750, 1040}, region->officialFlower, Topics::flowerImg, "flower", true},
                          {{750, 1040}, region->officialBird, Topics::birdImg, "bird", true}};
    engine::Node* image = Find(*this, "m3_ImageEnlarge_Image");
    engine::Node* attribution = Find(*this, "m3_ImageEnlarge_Attribution_Text");
    // An index outside the table only clears the credit line; the box keeps the size and contents
    // it had.
    if (imgTypeIndex < 0 || imgTypeIndex > 3) {
        SetText(attribution, "");
    } else {
        const Kind& k = kinds[imgTypeIndex];
        const float w = k.size.x, h = k.size.y;
        box->size = k.size;
        // Title row at the top, the cancel button in its corner, the credit lines at
        // the bottom, the picture between them.
        const float titleY = h / 2 - 85;
        // Places count from the box's centre. For the flag, 900 by 875, the title row lies at
        // 437.5 - 85 = 352.5 and the symbol at -450 + 95 = -355.
        if (auto* n = Find(*this, "m3_ImageEnlarge_Title_Symbol"))
            n->localPosition = {-w / 2 + 95, titleY, 0};
        if (auto* n = Find(*this, "m3_ImageEnlarge_Title_Text")) {
            n->localPosition = {0, titleY, 0};
            n->size = {w - 340, 100};
        }
        if (auto* n = Find(*this, "m3_ImageEnlarge_Cancel"))
            n->localPosition = {w / 2 - 85, h / 2 - 85, 0};
        // The lower margin is 200 with credit lines and 50 without. A flower box 1040 high gives
        // bottom -320 and top 370, hence a picture 690 high centred at 25; the flag gives -387.5
        // and 287.5, hence 675 high centred at -50.
        const float bottom = k.credited ? -h / 2 + 200 : -h / 2 + 50;
        const float top = h / 2 - 150;
        if (image) {
            image->localPosition = {0, (top + bottom) / 2, 0};
            image->size = {w - 110, top - bottom};
        }
        if (auto* n = Find(*this, "m3_ImageEnlarge_Subtitle_Text")) {
            n->localPosition = {0, -h / 2 + 145, 0};
            n->size = {w - 100, 70};
        }
        if (attribution) {
            attribution->localPosition = {0, -h / 2 + 75, 0};
            attribution->size = {w - 100, 100};
        }
        SetPicture(image, k.attribute ? k.attribute->image : nullptr);
        SetText(Find(*this, "m3_ImageEnlarge_Title_Text"),
                edition.GetRegionalTopicString(k.topic, *region->regionType, play.languageIndex));
        SetPicture(Find(*this, "m3_ImageEnlarge_Title_Symbol"), SymbolPicture(*this, k.symbol));
        SetText(Find(*this, "m3_ImageEnlarge_Subtitle_Text"),
                k.credited && k.attribute ? play.TextOf(k.attribute->names) : "");
        std::string credit;
        // Shields and flags are credited only on the credits page.
        if (k.credited && k.attribute && k.attribute->attribution) {
            const auto& a = *k.attribute->attribution;
            const std::string by = gameTranslations ? gameTranslations->T("photoBy") : "";
            credit = by + ": " + a.author + " / " + (a.licence ? a.licence->name : "");
        }
        // Set for all four kinds, with an empty string where no credit applies, so a flower's
        // credit does not linger under a flag.
        SetText(attribution, credit);
    }
    auto* runner = Runner(*this);
    // The overlay is activated only further down, so without a runner the image is not shown at
    // all.
    if (!runner) co_return;
    // Each element fades in to its own opacity in the screen design (the first one seen).
    for (auto* text : box->GetInChildren<engine::Text>(engine::Hidden::Include)) {
        // Keeping the first opacity matters when an image is reopened during a fade: reading the
        // colour again would take a half-faded value as the new target and leave the text dimmer.
        // Hidden nodes are included because the overlay may still be inactive here.
        const float alpha = enlargeAlphas.try_emplace(text->node, text->color.a).first->second;
        runner->Start(DelayedFadeTextLerp(text->node, 0, alpha, 4.8f, 0.08f), "DelayedFadeTextLerp",
                      *text->node);
    }
    // The box's own image is left out, so the background stays at its own opacity while its
    // contents fade in.
    for (auto* img : box->GetInChildren<engine::Image>(engine::Hidden::Include))
        if (img->node != box) {
            const float alpha = enlargeAlphas.try_emplace(img->node, img->color.a).first->second;
            runner->Start(Transitions::FadeImageLerp(img->node, 0, alpha, 4, false, false),
                          "FadeImageLerp", *img->node);
        }
    overlay->SetActive(true);
    // The panel under the enlarged image holds still.
    SetDetailsPanelScrolling(false);
    runner->Start(TransitionBetweenMenuBoxes(picture, box, 4, 0.3f), "TransitionBetweenMenuBoxes",
                  *box);
    // Cancelling is blocked until the veil has reached its full darkness. Otherwise the running
    // fade could darken the panel again after the image was closed.
    canClickImageEnlargeCancel = false;
    if (engine::Node* veil = Find(*this, "m3_AminoAcidInfo_Faded"))
        co_await Transitions::FadeImageLerp(veil, 0, 0.82f, 4, false, false);
    canClickImageEnlargeCancel = true;
}

void MenuState::ClickImageEnlargeCancel() {
    if (!canClickImageEnlargeCancel) return;
    SetActive(menuNodes.imageEnlargeOverlay, false);
    // Scrolling returns only if the last layout found the panel too tall. The enlarging switched
    // the scroller off without touching detailsPanelScrolls, so that answer is still there.
    SetDetailsPanelScrolling(detailsPanelScrolls);
    // The veil is cleared at once by opacity alone, and the next enlargement fades it in from 0
    // again.
    if (engine::Node* veil = Find(*this, "m3_AminoAcidInfo_Faded"))
        if (auto* image = veil->Get<engine::Image>()) image->color.a = 0;
}

// --- History boxes and layout --------------------------------------------------------

void MenuState::UpdateProgressBar(const Region& region) {
    // Shows the region's past answers for the current pair of question and answer topics. The
    // stored history decides both the colours of the boxes and whether the panel has its history
    // part at all.
    const bool countryPart = region.regionType && region.regionType->isCountryPart;
    const std::string key = records.GetPreviousAnsKey(region, quiz.currentQuestionTopic->topicName,
                                                      quiz.currentAnswerTopic->topicName);
    const std::string history = platform.prefs ? platform.prefs->GetString(key, "") : "";
    SetText(Find(*this, "m3_AminoAcidInfo_Score"),
            Percent(records.GetPreviousAnswersPercent(key, countryPart)));
    // Results newest first; the part after the last ":" is empty.
    std::vector<std::string> results;
    // Each result ends with a colon, so "1:0:1:" gives three results: "1", "0" and "1". A tail
    // without a colon is dropped, and an empty string gives none.
    for (std::size_t start = 0; start < history.size();) {
        const auto end = history.find(':', start);
        if (end == std::string::npos) break;
        results.push_back(history.substr(start, end - start));
        start = end + 1;
    }
    const std::size_t m = results.size();
    // With no results the panel takes its short form, which hides the score set above together
    // with the boxes.
    if (m == 0) {
        AdjustAminoAcidInfoBoxSize(false);
        return;
    }
    // Six or more results count as more than five. This call settles the third title for the tall
    // layout; the next one leaves that title alone when isLarge is true.
    AdjustForPreviousFiveString(m > 5);
    AdjustAminoAcidInfoBoxSize(true);
    SetText(Find(*this, "m3_AminoAcidInfo_ProgressBar_Title_2"),
            quiz.gameType == "MC" && region.regionType
                ? edition.GetProgressBarTitleString(quiz.currentQuestionTopic->topicName,
                                                    quiz.currentAnswerTopic->topicName,
                                                    *region.regionType, play.languageIndex)
                : "");
    const engine::Color empty = DesignColor("backgroundColor");
    const engine::PictureRef tick = SymbolPicture(*this, "tick"),
                             cross = SymbolPicture(*this, "cross");
    // Box 0 takes the newest result. Boxes beyond the results get the background colour and lose
    // their symbol, and results beyond the last box are not drawn.
    for (std::size_t i = 0; i < progressBarBoxes.size(); ++i) {
        engine::Node* box = progressBarBoxes[i];
        auto* image = box ? box->Get<engine::Image>() : nullptr;
        if (!image) continue;
        engine::Node* overlay = box->Child(0);
        engine::Color colour = empty;
        if (i < m) {
            // Both "0" and an empty entry count as wrong; any other text counts as right.
            const bool correct = results[i] != "0" && !results[i].empty();
            colour = correct ? RecordColors::lightGreen : RecordColors::lightRed;
            SetPicture(overlay, correct ? tick : cross);
            if (auto* o = overlay ? overlay->Get<engine::Image>() : nullptr)
                o->color = {1, 1, 1, 0.85f};
        }
        // This colour is also the target that MoreInfoTransition later fades the box to.
        image->color = colour;
        SetActive(overlay, i < m);
        // The newest result's box carries a ring of its own colour.
        for (engine::Outline* outline : box->GetAll<engine::Outline>())
            outline->color =
                i == 0 ? engine::Color{colour.r * 0.8f, colour.g * 0.8f, colour.b * 0.8f, 1}
                       : engine::Color{0, 0, 0, 0};
    }
}

void MenuState::AdjustForPreviousFiveString(bool isMoreThanFive) {
    // The third title appears only when there are more than five results and the records count
    // just the last five. The score text then moves down from 14 to -2.5.
    const bool lastFive = isMoreThanFive && records.onlyLastFive;
    if (auto* score = Find(*this, "m3_AminoAcidInfo_Score"))
        score->localPosition = {435, lastFive ? -2.5f : 14.f, score->localPosition.z};
    SetActive(Find(*this, "m3_AminoAcidInfo_ProgressBar_Title_3"), lastFive);
}

// Lays out the panel in two passes: first it stacks the boxes to find the full height H, then it
// fits the visible height V to the screen and places everything by those two. isLarge adds the
// history part.
void MenuState::AdjustAminoAcidInfoBoxSize(bool isLarge) {
    const Edition* rg = &edition;
    engine::Node* panel = menuNodes.detailsPanel;
    engine::Node* contents = panel ? panel->Child(0) : nullptr;
    if (!contents) return;
    // The panel stacks what the edition has for the region from the top down and ends
    // below the last box, so no box stands empty and no gap is left: name, kind, map;
    // flag and shield; code; capital and largest city; bird and flower; the history
    // when there is one.
    const Region* region = lastInfoAminoAcid;
    // A record without an image counts as absent, so its box is hidden too. With no region chosen
    // yet, the edition's settings alone decide.
    auto has = [](const SharedRecord<RegionAttribute>& a) { return a && a->image; };
    const bool shields = rg->containsShields && (!region || has(region->shield));
    const bool birds = rg->containsBirds && (!region || has(region->officialBird));
    const bool flowers = rg->containsFlowers && (!region || has(region->officialFlower));
    SetActive(Find(*this, "m3_FadedBack_Shield"), shields);
    SetActive(Find(*this, "m3_FadedBack_Bird"), birds);
    SetActive(Find(*this, "m3_FadedBack_Flower"), flowers);
    const bool lowerRow = birds || flowers;
    struct Place {
        const char* name;
        float x, top, w, h; // top: distance of the box's upper edge from the panel's
    };
    std::vector<Place> places;
    // y runs downwards from the panel's top. With shield, lower row and history, the rows start at
    // 820, 1070, 1170, 1340 and 1570, y ends at 1840 and H is 1850. Without the lower row the
    // history starts at 1380 and H is 1660.
    float y = 820; // below the name, the kind and the map
    if (shields) {
        places.push_back({"m3_FadedBack_Flag", -240, y, 460, 230});
        places.push_back({"m3_FadedBack_Shield", 240, y, 460, 230});
    } else {
        places.push_back({"m3_FadedBack_Flag", 0, y, 940, 230});
    }
    // Here and below, the step is the row's height plus a gap of 20: 230 + 20 for this row, 80 +
    // 20 for the code.
    y += 250;
    places.push_back({"m3_FadedBack_TwoLetterCode", 0, y, 940, 80});
    y += 100;
    // The city boxes are 40 taller when no bird or flower row follows them.
    const float cityHeight = lowerRow ? 150.f : 190.f;
    places.push_back({"m3_FadedBack_Capital", -240, y, 460, cityHeight});
    places.push_back({"m3_FadedBack_LargestCity", 240, y, 460, cityHeight});
    y += cityHeight + 20;
    if (lowerRow) {
        if (birds && flowers) {
            places.push_back({"m3_FadedBack_Bird", -240, y, 460, 210});
            places.push_back({"m3_FadedBack_Flower", 240, y, 460, 210});
        } else {
            places.push_back({birds ? "m3_FadedBack_Bird" : "m3_FadedBack_Flower", 0, y, 940, 210});
        }
        y += 230;
    }
    const float scoreTop = y;
    // The history part is 260 high, plus 10; the last 10 in H is the margin under the final row.
    if (isLarge) y += 270;
    const float H = y + 10;

    // The back and settings buttons stay usable while the panel is open (back closes it),
    // so the panel hangs below them; one taller than the room left above the screen's
    // bottom keeps its size and lets its parts below the name scroll.
    const float up = 1 - panel->pivot.y;
    float limit = designY_m3_AminoAcidInfo + H * up;
    float room = H;
    if (engine::Node* parent = panel->Parent()) {
        for (const char* name : {"BackButton", "SettingsButton"})
            if (engine::Node* b = Find(*this, name)) {
                const engine::Rect r = b->LocalRect();
                // The middle of the button's lower edge goes through world space into the
                // parent's, since the button may have another parent than the panel.
                const engine::Vec2 low =
                    parent->WorldToLocal(b->LocalToWorldPoint({r.x + r.w / 2, r.y}));
                // The minimum leaves the lower of the two buttons in charge, and keeps the
                // design's top edge when that is lower still.
                limit = std::min(limit, low.y - kPanelGapBelowButtons);
            }
        room = limit - (parent->LocalRect().y + kPanelGapBelowButtons);
    }
    // The panel is as tall as the room allows, but not above H and not under 380. For H = 1850, a
    // room of 1200 gives 1200 and one of 100 gives 380. The inner minimum keeps the lower bound
    // from passing H, which std::clamp requires.
    const float V = std::clamp(room, std::min(H, kPanelHeader + 200), H);
    panel->size = {size_m3_AminoAcidInfo.x, V};
    panel->localScale = {1, 1};
    // Places the pivot so that the upper edge lies exactly at `limit`, whatever height was chosen.
    panel->localPosition.y = limit - V * up;
    // Later openings grow the panel towards this place.
    boxRestPositions[panel] = panel->localPosition;
    contents->size = panel->size;
    if (auto* veil = Find(*this, "m3_AminoAcidInfo_Faded")) veil->size = panel->size;
    // Turns a distance from the top edge into a place counted from the panel's middle. With V =
    // 1200 the name, 30 down and 90 high, goes to 600 - 30 - 45 = 525.
    auto fromTop = [&](engine::Node* n, float x, float top, float h) {
        if (n) n->localPosition = {x, V / 2 - top - h / 2, n->localPosition.z};
    };
    fromTop(Find(*this, "m3_AminoAcidInfo_Name"), -50, 30, 90);
    fromTop(Find(*this, "m3_AminoAcidInfo_ProvinceTerritory"), -50, 117, 56);
    fromTop(Find(*this, "m3_AminoAcidInfo_Cancel"), 420, 15, 130);

    // The view below the name, and its content, which starts at the view's top edge.
    const float viewH = V - kPanelHeader, contentH = H - kPanelHeader;
    // The half unit keeps rounding errors from turning on scrolling in a panel that fits.
    detailsPanelScrolls = contentH > viewH + 0.5f;
    engine::Node* view = Find(*this, "m3_AminoAcidInfo_Scroll");
    engine::Node* content = Find(*this, "m3_AminoAcidInfo_Scroll_Content");
    if (view) {
        fromTop(view, 0, kPanelHeader, viewH);
        view->size = {size_m3_AminoAcidInfo.x, viewH};
    }
    // This also stops any movement left from the region before, ahead of the content being put
    // back to its top.
    SetDetailsPanelScrolling(detailsPanelScrolls);
    if (content) {
        content->size = {size_m3_AminoAcidInfo.x, contentH};
        // Setting the place anew on each layout also brings a panel that was scrolled down back to
        // its beginning.
        content->localPosition = {0, viewH / 2, content->localPosition.z};
    }
    if (engine::Node* bar = Find(*this, "m3_AminoAcidInfo_Scrollbar")) {
        SetActive(bar, detailsPanelScrolls);
        fromTop(bar, bar->localPosition.x, kPanelHeader, viewH);
        bar->size.y = viewH;
        // The track is 40 shorter than the view. With a view of 1020 and content of 1670, the
        // track is 980 and the handle 980 * 1020 / 1670, about 599; the handle is at least 80 so
        // that it stays visible for long content.
        const float track = viewH - 40;
        if (auto* t = Find(*this, "m3_AminoAcidInfo_Scrollbar_Track")) t->size.y = track;
        if (auto* h = Find(*this, "m3_AminoAcidInfo_Scrollbar_Handle")) {
            // As long as the share of the parts in view, with round ends.
            const float len = std::max(80.f, track * viewH / std::max(contentH, 1.f));
            const float end = h->size.x / 2;
            h->size.y = len;
            // The bar fills the length between the two round ends. For a handle 20 wide and 599
            // long, the bar is 579 and the ends sit at 289.5 above and below the middle.
            if (auto* middle = Find(*this, "m3_AminoAcidInfo_Scrollbar_Handle_Bar"))
                middle->size.y = len - 2 * end;
            if (auto* top = Find(*this, "m3_AminoAcidInfo_Scrollbar_Handle_Top"))
                top->localPosition.y = len / 2 - end;
            if (auto* bottom = Find(*this, "m3_AminoAcidInfo_Scrollbar_Handle_Bottom"))
                bottom->localPosition.y = -(len / 2 - end);
        }
    }
    // The parts below the name, in the content's space: `top` from the panel's top edge.
    auto inContent = [&](engine::Node* n, float x, float top, float h) {
        // Zero is the content's upper edge and lies kPanelHeader below the panel's. The map, 190
        // down and 610 high, goes to 180 - 190 - 305 = -315.
        if (n) n->localPosition = {x, kPanelHeader - top - h / 2, n->localPosition.z};
    };
    inContent(Find(*this, "m3_AminoAcidInfo_Map"), 0, 190, 610);
    inContent(Find(*this, "m3_AminoAcidInfo_Magnify"), 380, 655, 130);
    // The boxes are placed in the holders' space; the holders span the content.
    for (const char* holder : {"m3_AminoAcidInfo_Body", "m3_AminoAcidInfo_Adjust"})
        if (auto* n = Find(*this, holder)) {
            n->size = {960, contentH};
            n->localPosition = {0, 0, n->localPosition.z};
        }
    // Moves the body holder's middle half the content's height down, so that its upper edge meets
    // the content's; inBody counts from that middle.
    if (auto* body = Find(*this, "m3_AminoAcidInfo_Body")) body->localPosition.y = -contentH / 2;
    // The same distances from the panel's top, now counted from the holder's middle. With contentH
    // = 1670 the code box, 1070 down and 80 high, goes to 835 - 890 - 40 = -95.
    auto inBody = [&](engine::Node* n, float x, float top, float h) {
        if (n)
            n->localPosition = {x, contentH / 2 - (top - kPanelHeader) - h / 2, n->localPosition.z};
    };
    for (const Place& p : places)
        if (auto* n = Find(*this, p.name)) {
            n->size = {p.w, p.h};
            inBody(n, p.x, p.top, p.h);
        }
    // The city boxes keep their title at the top and the name below it, with room for a
    // name of two lines when the box is tall enough.
    for (const char* box : {"m3_FadedBack_Capital", "m3_FadedBack_LargestCity"})
        if (auto* n = Find(*this, box)) {
            // This relies on the order of the children: title, symbol, name. A box of 150 puts the
            // title at 40 and a name 70 high at -28; one of 190 puts them at 60 and -18, with the
            // name 105 high.
            const float half = cityHeight / 2;
            if (auto* title = n->Child(0)) title->localPosition.y = half - 35;
            if (auto* symbol = n->Child(1)) symbol->localPosition.y = half - 35;
            if (auto* name = n->Child(2)) {
                name->localPosition.y = half - 35 - 68 - (half - 75) / 2;
                name->size.y = std::max(70.f, cityHeight - 85);
            }
        }
    // A flag alone has the whole row, and its title the row's width.
    if (auto* flag = Find(*this, "m3_AminoAcidInfo_Flag"))
        flag->size = {shields ? 380.f : 700.f, 150};
    if (auto* title = Find(*this, "m3_AminoAcidInfo_Flag_Title"))
        title->size.x = shields ? 420.f : 880.f;
    engine::Node* score = Find(*this, "m3_AminoAcidInfo_Score_Adjust");
    SetActive(score, isLarge);
    // The score part is placed with inContent, not inBody, so its place counts from the content's
    // upper edge. Its height of 260 matches the 270 added to y above.
    if (isLarge) inContent(score, 0, scoreTop, 260);
    for (const char* name :
         {"m3_AminoAcidInfo_Score_Panel_Title_1", "m3_AminoAcidInfo_ProgressBar_Title_2",
          "m3_AminoAcidInfo_Score", "m3_ProgressBar_Boxes"})
        SetActive(Find(*this, name), isLarge);
    // Only hidden here, not shown: for the tall layout AdjustForPreviousFiveString has already
    // decided about this title.
    if (!isLarge) SetActive(Find(*this, "m3_AminoAcidInfo_ProgressBar_Title_3"), false);
}

engine::ScrollView* MenuState::DetailsPanelScroller() const {
    // Looks the view up afresh in each call. The result is null when the screen, the node or its
    // ScrollView is missing, and SetDetailsPanelScrolling then does nothing.
    engine::Node* view = screenRoot ? screenRoot->Find("m3_AminoAcidInfo_Scroll") : nullptr;
    return view ? view->Get<engine::ScrollView>() : nullptr;
}

void MenuState::SetDetailsPanelScrolling(bool on) {
    if (engine::ScrollView* sv = DetailsPanelScroller()) {
        sv->enabled = on;
        // Movement is stopped when switching on as well as off, so a glide begun earlier does not
        // carry on under an enlarged image or in the next region.
        sv->StopMovement();
    }
}

// --- Buttons -------------------------------------------------------------------------

void MenuState::ConnectDetailsPanelButtons() {
    // Adds a Button where the node has none, which makes plain pictures such as the flag
    // pressable. Names not found on the screen are skipped.
    auto connect = [this](const char* name, std::function<void()> action) {
        engine::Node* node = Find(*this, name);
        if (!node) return;
        auto* b = node->Get<engine::Button>();
        if (!b) b = node->Add<engine::Button>();
        // The handler outlives this call, so it holds the node and the action by value.
        // lastPressedNode is set before the action runs because ClickEnlargeImage reads it at
        // once.
        b->onClick = [this, node, action = std::move(action)] {
            lastPressedNode = node;
            action();
        };
    };
    connect("m3_AminoAcidInfo_Shield", [this] { ClickEnlargeImage(0); });
    connect("m3_AminoAcidInfo_Flag", [this] { ClickEnlargeImage(1); });
    connect("m3_AminoAcidInfo_Flower", [this] { ClickEnlargeImage(2); });
    connect("m3_AminoAcidInfo_Bird", [this] { ClickEnlargeImage(3); });
    // The cancel button's own sound is added with the other interface sounds.
    connect("m3_AminoAcidInfo_Cancel", [this] { ClickMoreInfoButtonCancel(); });
    connect("m3_ImageEnlarge_Cancel", [this] { ClickImageEnlargeCancel(); });
    // The panel's design colour has to be read before the first opening, since MoreInfoTransition
    // recolours the panel and uses this value as the end of its fade.
    if (auto* panel = menuNodes.detailsPanel)
        if (auto* image = panel->Get<engine::Image>()) panelColor = image->color;
}
