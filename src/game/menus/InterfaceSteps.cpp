// The interface steps of the content start-up: generated region-selection pages,
// language buttons and question-type options, the example pictures of the topic
// selectors, the background silhouettes, the editions' optional topics, and the
// controller steps that the start sequence calls in their place.
#include "game/menus/InterfaceSteps.h"
#include "game/menus/MenuNodes.h"

#include "game/content/EditionPictures.h"

#include "engine/Components.h"
#include "engine/InputLimits.h"
#include "engine/Log.h"
#include "engine/SceneFile.h"
#include "engine/Scroll.h"
#include "game/anim/Transitions.h"
#include "game/map/MapInstance.h"
#include "game/map/MapZoom.h"
#include "game/map/OutlineThickness.h"
#include "game/menus/MenuState.h"
#include "game/menus/TextsGameTranslations.h"
#include "game/ui/InterfaceHelpers.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace {

using menus_detail::Find;
using menus_detail::SetPicture;
// A table entry that holds null counts as absent, so the search goes on to the tree. Both routes
// can end in null, and the page builders test for that before they instantiate anything.
const engine::Node* Template(MenuState& gc, const std::string& name) {
    auto it = gc.screenTemplates.find(name);
    if (it != gc.screenTemplates.end() && it->second) return it->second;
    // A design loaded without its template table may keep the template in the tree.
    return Find(gc, name);
}

void Hide(engine::Node* n) {
    if (n) n->SetActive(false);
}

// A node without a Text component is passed over silently, so callers can hand over the result of
// Find or Child without checking it first.
void SetText(engine::Node* n, const std::string& text) {
    if (!n) return;
    if (auto* t = n->Get<engine::Text>()) t->text = text;
}

// Removes a node for good (its pages or rows are not offered in this edition).
void Remove(engine::Node* n) {
    if (n && n->Parent()) n->Detach();
}

// Only the first entry of the key's list is used. A missing key and an empty list both give an
// empty string, so callers cannot tell the two apart.
std::string GameDataValue(const Edition& rg, const std::string& key) {
    auto it = rg.gameData.find(key);
    return it == rg.gameData.end() || it->second.empty() ? std::string() : it->second[0];
}

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    // Text made only of blanks has no first character to keep. It must leave here, because substr
    // would throw on a start of npos.
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Runs of spaces yield no empty pieces. For "ab  cd" the pieces end at 2, 3 and 6; the middle one
// has no length and is skipped, leaving "ab" and "cd". Empty input runs the loop once and gives an
// empty list.
std::vector<std::string> SplitSpaces(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= s.size()) {
        auto end = s.find(' ', start);
        if (end == std::string::npos) end = s.size();
        if (end > start) out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The code is trimmed before the lookup because it can come from hand-spaced edition data. An
// unknown code gives null rather than a new dictionary entry.
const Region* RegionOf(const Edition& rg, const std::string& code) {
    auto it = rg.regionsDict.find(Trim(code));
    return it == rg.regionsDict.end() ? nullptr : it->second;
}

// The symbol pictures are read off nodes of the screen design named "Symbol_" plus the symbol's
// name. Null means the design has no such symbol, and DrawBlockActivity then keeps the picture
// already shown.
engine::PictureRef SymbolPicture(MenuState& gc, const std::string& name) {
    auto* n = Find(gc, "Symbol_" + name);
    auto* image = n ? n->Get<engine::Image>() : nullptr;
    return image ? image->picture : nullptr;
}

bool HasBirdsAndFlowers(const Edition& rg) {
    return rg.containsBirds && rg.containsFlowers;
}

// Runs when the tick or circle of a region block is tapped. The state is flipped in the records,
// then the block is redrawn, then the question count is refreshed. Nothing is awaited, so once
// started it goes through in one step. GenerateMenu3 puts the toggle in the body and the body in
// the block, which is why two Parent calls reach the block.
engine::Sequence ToggleRegion(MenuState& gc, engine::Node* toggle) {
    const Edition* rg = &gc.edition;
    if (!toggle || !gc.canClickMoreInfoButton) co_return;
    gc.PlayChangeButtonActivityAudio();
    const int page = gc.PagerPage(Pager::m3_SelectRegions);
    engine::Node* body = toggle->Parent();
    engine::Node* block = body ? body->Parent() : nullptr;
    if (auto* runner = gc.platform.sequences; runner && block)
        runner->Start(gc.ClickSmallButtonLerp(block, 0.9f, 8), "ClickSmallButtonLerpIE");
    // The region is found through the code that TagNodeName wrote into the toggle's name, so
    // renaming the toggle after GenerateMenu3 would break the tap.
    const Region* region = RegionOf(*rg, GetCodeFromObjName(toggle->name));
    if (!region) co_return;
    // With several groups, the first page keeps its own selection flag for a region, apart from
    // the flag used by the other pages. With one group, page 0 is an ordinary page and uses
    // isToBeTested.
    const bool firstPage = page == 0 && rg->regionGroups.size() > 1;
    const bool selected =
        firstPage ? gc.play.Play(*region).isToBeTestedPageOne : gc.play.Play(*region).isToBeTested;
    // The old state was read above and its opposite is stored here. The count text below must come
    // after this call, or it would show the number from before the tap.
    gc.records.SetAminoAcidActivity(*region, firstPage, !selected);
    InterfaceBuild::DrawBlockActivity(body, !selected, gc);
    if (auto* count = Find(gc, "m3_QuestionNum_Text"))
        SetText(count, gc.records.QuestionNumString(page));
}

// Does nothing: stands in for a behaviour of a subsystem that is not linked in, so the
// rest of the map template still loads.
class InertBehaviour : public engine::ComponentOf<InertBehaviour> {};

// Walks the whole document, so behaviours of nested nodes are found at any depth. Names are added
// to the caller's set, which drops repeats; entries that are not strings are ignored.
void CollectBehaviourNames(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        if (auto it = j.find("behaviours"); it != j.end() && it->is_array())
            for (const auto& b : *it)
                if (b.is_string()) out.insert(b.get<std::string>());
        for (const auto& [key, value] : j.items())
            CollectBehaviourNames(value, out);
    } else if (j.is_array()) {
        for (const auto& v : j)
            CollectBehaviourNames(v, out);
    }
}

// The text is parsed twice: once as plain JSON to learn which behaviours it names, and once by
// ParseScene with a registry that knows them all. The result is null when the file cannot be read
// or has no root node.
std::unique_ptr<engine::Scene> LoadEditionScene(MenuState& gc, const std::string& path) {
    const Edition* rg = &gc.edition;
    std::string text, error;
    if (!engine::ReadInputFile(path, text, error)) {
        engine::Log("map slots: cannot read " + path + (error.empty() ? "" : ": " + error));
        return nullptr;
    }
    engine::BehaviourRegistry behaviours;
    RegisterInterfaceBehaviours(behaviours);
    RegisterMapBehaviours(behaviours);
    std::set<std::string> names;
    nlohmann::json json;
    int line = 0, column = 0;
    if (engine::ParseJsonLimited(text, json, line, column, error))
        CollectBehaviourNames(json, names);
    // The real behaviours were registered first, so the Has test keeps them, and only names still
    // unknown become inert. Registering in the other order would defeat this test.
    for (const auto& name : names)
        if (!behaviours.Has(name)) behaviours.Register<InertBehaviour>(name);
    EditionPictureLibrary pictures(*rg);
    auto loaded = engine::ParseScene(text, path, {&pictures, &behaviours});
    // Errors do not stop the load by themselves: a scene with a root is still returned after its
    // errors have been logged.
    for (const auto& e : loaded.errors)
        engine::Log(e);
    if (!loaded.scene.root) return nullptr;
    return std::make_unique<engine::Scene>(std::move(loaded.scene));
}

} // namespace

// Works only on text whose very last character is a closing bracket; a trailing blank leaves the
// text unchanged. "AB(CD)" on one line becomes "AB", a space, the optional size tags, the alpha
// tag and "(CD)". The tags are not closed, so anything appended to the result would be styled by
// them too.
std::string ChangeBracketedTextToGrey(const std::string& text, bool isNextLine, bool isSmall) {
    if (text.empty() || text.back() != ')') return text;
    const auto cut = text.find('(');
    if (cut == std::string::npos) return text;
    std::string out = text.substr(0, cut);
    out += isNextLine ? "<line-height=100%>\n" : " ";
    if (isSmall) out += "<voffset=0.1em><size=75%>";
    // Only the first bracketed piece is kept, as the other helpers see a text with two.
    const auto next = text.find('(', cut + 1);
    // The piece runs up to the next opening bracket or to the end. For "A(B)(C)" the cut is at 1
    // and the next bracket at 4, so two characters, "B)", are kept and the last piece is dropped.
    out += "<alpha=#66>(" + text.substr(cut + 1, next == std::string::npos ? next : next - cut - 1);
    return out;
}

// Puts the associated region's text in the given language in place of the key between the
// brackets. A code "AB(CD)" whose associated region reads "Cede " is shown as "AB(Cede)". The
// result is for display only; names and lookups keep using Region::Code.
std::string ShownCode(const Region& region, int languageIndex) {
    const std::string code = region.Code();
    const auto cut = code.find('(');
    // The order of these tests matters: code.back() is reached only after a bracket was found, so
    // the code cannot be empty there.
    if (!region.hasAssociatedRegion || cut == std::string::npos || code.back() != ')') return code;
    std::string owner = Edition::TextOf(region.associatedRegion, languageIndex);
    while (!owner.empty() && std::isspace(static_cast<unsigned char>(owner.back())))
        owner.pop_back();
    // The key in the code is the owner's table key, not a word of any language.
    return owner.empty() ? code : code.substr(0, cut + 1) + owner + ")";
}

// "Name (X) " gives "X": trailing blanks go first, then the closing bracket. Text with no bracket
// at the end, or with more than one opening bracket, gives an empty string.
std::string ReturnBracketedText(const std::string& text) {
    std::string t = text;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back())))
        t.pop_back();
    if (t.empty() || t.back() != ')') return {};
    const auto cut = t.find('(');
    // Exactly two pieces: one "(" only.
    if (cut == std::string::npos || t.find('(', cut + 1) != std::string::npos) return {};
    std::string second = t.substr(cut + 1);
    second.pop_back();
    return second;
}

// Text that does not end in a bracket comes back exactly as given, trailing blanks included.
// Otherwise everything from the first opening bracket is cut: "A (B) (C)" gives "A ", with its
// space. With no opening bracket at all, the blank-trimmed text is returned.
std::string RemoveBracketedText(const std::string& text) {
    std::string t = text;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back())))
        t.pop_back();
    if (t.empty() || t.back() != ')') return text;
    return t.substr(0, t.find('('));
}

// Reads back what TagNodeName stored: the part between the first and second underscore, so
// "m3_AB_Toggle" gives "AB". Without a second underscore the rest of the name is returned, and
// without any the result is empty. A code that itself contains an underscore would be cut short.
std::string GetCodeFromObjName(const std::string& name) {
    auto first = name.find('_');
    if (first == std::string::npos) return {};
    auto second = name.find('_', first + 1);
    return name.substr(first + 1,
                       second == std::string::npos ? std::string::npos : second - first - 1);
}

// Inserts the tag after the first three characters, which suits prefixes such as "m3_":
// "m3_Toggle" with tag "AB" becomes "m3_AB_Toggle". A longer prefix would be split, and
// GetCodeFromObjName would then not find the tag. Names under three characters get the tag
// appended instead.
void TagNodeName(engine::Node& node, const std::string& tag) {
    if (node.name.size() < 3) {
        node.name += "_" + tag;
        return;
    }
    node.name = node.name.substr(0, 3) + tag + "_" + node.name.substr(3);
}

namespace InterfaceBuild {

void RemoveBirdsAndFlowersFromMoreInfo(MenuState& gc) {
    // The capital and largest-city boxes take over the row the bird and flower boxes
    // leave empty; the numbers are this screen design's (its boxes are drawn at full
    // scale, so they stay side by side within the 980-wide panel).
    auto place = [&](const char* name, engine::Vec2 pos, engine::Vec2 size) {
        if (auto* n = Find(gc, name)) {
            n->localPosition = {pos.x, pos.y, n->localPosition.z};
            if (size.x > 0) n->size = size;
        }
    };
    place("m3_FadedBack_Capital", {-240, -85}, {460, 250});
    place("m3_FadedBack_LargestCity", {240, -85}, {460, 250});
    for (const char* title : {"m3_FadedBack_Capital_Title", "m3_FadedBack_LargestCity_Title"}) {
        place(title, {0, 70}, {440, 100});
        if (auto* n = Find(gc, title))
            for (auto* t : n->GetInChildren<engine::Text>(engine::Hidden::Include)) {
                // Each title text gets the full size of its title box, so centring works across
                // the whole 440 units, and with wrapping off the title stays on one line.
                t->alignment = engine::TextAlign::Center;
                t->wrap = false;
                t->node->size = {440, 100};
            }
    }
    for (const char* text : {"m3_AminoAcidInfo_sideChainPolarity", "m3_AminoAcidInfo_isEssential"})
        if (auto* n = Find(gc, text)) n->localPosition = {0, -40, n->localPosition.z};
    Hide(Find(gc, "m3_FadedBack_Capital_Symbol"));
    Hide(Find(gc, "m3_FadedBack_LargestCity_Symbol"));
}

// Two rules apply side by side. The information page hides the bird box and the flower box
// separately, while the topic selectors lose both entries unless the edition has both kinds.
void InitializeFlowerAndShieldOptions(MenuState& gc) {
    const Edition* rg = &gc.edition;
    if (!rg->containsBirds) Hide(Find(gc, "m3_FadedBack_Bird"));
    if (!rg->containsFlowers) Hide(Find(gc, "m3_FadedBack_Flower"));
    // The topic selectors offer birds and flowers only together (page 6 is the code
    // otherwise), and shields only in an edition that has them.
    for (const char* side : {"Questions", "Answers"}) {
        if (!HasBirdsAndFlowers(*rg)) {
            Remove(Find(gc, std::string("m2_") + side + "_Birds"));
            Remove(Find(gc, std::string("m2_") + side + "_Flowers"));
        }
        if (!rg->containsShields) Remove(Find(gc, std::string("m2_") + side + "_Shields"));
    }
    if (!rg->containsShields) {
        Hide(Find(gc, "m3_FadedBack_Shield"));
        for (const char* n :
             {"m7_Hard_Shields_Title", "m7_Hard_Shields_Symbol", "m7_Hard_Shields_Title_Back"})
            Hide(Find(gc, n));
    }
    // The two remaining boxes are enlarged only when both bird and flower boxes are gone. With
    // just one of them hidden, the row is still in use and the layout stays.
    if (!rg->containsBirds && !rg->containsFlowers) RemoveBirdsAndFlowersFromMoreInfo(gc);
    if (!rg->containsAttributions && !rg->containsBirds && !rg->containsFlowers)
        Hide(Find(gc, "m4_PhotoCredits_Button"));
}

void SetAreLevelsAdditiveNotes(MenuState& gc) {
    const Edition* rg = &gc.edition;
    const char* notes[] = {
        "m7_Medium_AdditionalRegionsNum_Text_1", "m7_Hard_AdditionalRegionsNum_Text_1",
        "m7_Hardest_AdditionalRegionsNum_Text_1", "m7_Lvl5_AdditionalRegionsNum_Text_1"};
    for (const char* name : notes) {
        auto* n = Find(gc, name);
        if (!n) continue;
        // Notes are only ever switched off here; an edition without additive levels keeps whatever
        // state the design gave them.
        if (rg->areLevelsAdditive) n->SetActive(false);
        // On this one device product the note is moved to a fixed place, whether or not it is
        // shown.
        if (gc.platform.device.productName == "Pandrove") n->localPosition = {-81, -266, 0};
    }
}

// Paints a block as selected or not. Texts and images are picked by their order in the tree, so
// adding, removing or reordering children of the block template changes which of them is treated
// as the icon, the half-faded image or the second text.
void DrawBlockActivity(engine::Node* body, bool active, MenuState& gc) {
    if (!body) return;
    auto images = body->GetInChildren<engine::Image>(engine::Hidden::Include);
    auto texts = body->GetInChildren<engine::Text>(engine::Hidden::Include);
    if (auto* own = body->Get<engine::Image>()) own->color.a = active ? 1.f : 0.2f;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i]->color = active
                              ? (i == 1 ? engine::Color{0, 0, 0, 0.5f} : engine::Color{0, 0, 0, 1})
                              : engine::Color{0, 0, 0, 0.17f};
    // The last two images are counted from the end, so further images may be added before them.
    // The size test avoids an index below zero when there are fewer than two.
    if (images.size() >= 2) images[images.size() - 2]->color.a = active ? 0.4f : 0.1f;
    if (!images.empty()) {
        auto* last = images.back();
        last->color = active ? engine::Color{0, 0, 0, 1} : engine::Color{0, 0, 0, 0.27f};
        // Selected blocks show what a tap does next: a tick to clear, a circle to select.
        if (auto pic = SymbolPicture(gc, active ? "tick" : "circle")) last->picture = pic;
    }
}

// Builds one page per region group and one block per region, and files the blocks in
// gc.regionBlocks for later lookup. regionGroupKeys must run parallel to regionGroups, since both
// are read with the same index. New pages are added to the panel without clearing old ones, so
// this step belongs to a single run per screen.
void GenerateMenu3(MenuState& gc) {
    const Edition* rg = &gc.edition;
    auto* panel = Find(gc, "m3_Scroller_SelectRegions_Panel");
    const engine::Node* pageTemplate = Template(gc, "m3_Scroller_Page_Template");
    const engine::Node* blockTemplate = Template(gc, "m3_RegionBlock_Template");
    if (!panel || !pageTemplate || !blockTemplate) {
        engine::Log("menu 3: the screen design lacks the region-selection templates");
        return;
    }
    auto* pagerNode = Find(gc, "m3_Scroller_SelectRegions");
    auto* outerView = pagerNode ? pagerNode->Get<engine::ScrollView>() : nullptr;
    auto* pager = pagerNode ? pagerNode->Get<engine::PagedScroller>() : nullptr;
    // The examples object is created by whichever step needs it first. This step fills in
    // exampleMap, which InitializeMenuExampleImgs and SetQuestionTypeOptions later read, so it has
    // to run before them.
    if (!gc.interfaceExamples) gc.interfaceExamples = std::make_unique<InterfaceExamples>();
    const std::size_t G = rg->regionGroups.size();
    gc.m3_RegionScoreObjects.clear();
    for (std::size_t r = 0; r < G; ++r) {
        const std::string& key = rg->regionGroupKeys[r];
        engine::Node* page = engine::Node::Instantiate(*pageTemplate, panel);
        page->name = "m3_Scroller_Page_" + std::to_string(r + 1);
        // Pages lie side by side, one pager width apart: with a width of 800 the third page (r =
        // 2) starts at 1600.
        page->localPosition = {pagerNode ? pagerNode->size.x * static_cast<float>(r) : 0, 0, 0};
        gc.regionGroupPages[key] = page;
        auto groupImage =
            rg->regionGroupImages.count(key) ? rg->regionGroupImages.at(key) : nullptr;
        // The example map comes from the first group only: either the edition's thumbnail or that
        // group's own picture, which may be null.
        if (r == 0)
            gc.interfaceExamples->exampleMap =
                rg->useThumbnailAsMCexample ? rg->mapThumbnailImage : groupImage;
        engine::Node* groupPicture = page->Child(1);
        if (G > 1)
            SetPicture(groupPicture, groupImage);
        else
            Hide(groupPicture);
        // Area and scrollbar are counted from the end of the page template, and frame and picture
        // from its start. The template's child order is therefore part of the contract.
        engine::Node* area = page->Child(page->ChildCount() - 1);
        engine::Node* scrollbar = page->Child(page->ChildCount() - 2);
        engine::Node* grid = area ? area->Child(0) : nullptr;
        // A page without a grid gets no blocks and also no entry in m3_RegionScoreObjects, because
        // that list is filled further down in the same pass.
        if (!grid) continue;
        for (const Region* region : rg->regionGroups[r]) {
            const std::string code = region->Code();
            engine::Node* block = engine::Node::Instantiate(*blockTemplate, grid);
            TagNodeName(*block, code);
            engine::Node* body = block->Child(0);
            if (!body) continue;
            TagNodeName(*body, code);
            // The handler keeps a plain pointer to the body and a reference to the menu state, so
            // both must live as long as the button can be pressed.
            if (auto* b = body->Get<engine::Button>())
                b->onClick = [&gc, body] {
                    gc.lastPressedNode = body;
                    gc.ClickMoreInfoButton(body);
                };
            // A region can be listed in the first group and again in a later one. Its two blocks
            // are kept in separate fields so that the second does not overwrite the first.
            if (r == 0 && G > 1)
                gc.regionBlocks[region].pageOneButton = block;
            else
                gc.regionBlocks[region].button = block;
            // Only the label uses the translated code from ShownCode. The node names and the
            // outline lookup below stay on the untranslated code.
            SetText(body->Child(0), ChangeBracketedTextToGrey(
                                        ShownCode(*region, gc.play.languageIndex), false, true));
            if (auto* holder = body->Child(2))
                SetPicture(holder->Child(0),
                           rg->outlineImages.count(code) ? rg->outlineImages.at(code) : nullptr);
            if (engine::Node* toggle = body->Child(3)) {
                TagNodeName(*toggle, code);
                auto* b = toggle->Get<engine::Button>();
                if (!b) b = toggle->Add<engine::Button>();
                // The tap runs as a sequence, so without a sequence runner it only records the
                // pressed node and the selection does not change.
                b->onClick = [&gc, toggle] {
                    gc.lastPressedNode = toggle;
                    if (auto* runner = gc.platform.sequences)
                        runner->Start(ToggleRegion(gc, toggle), "ClickAminoAcid_Menu2IE");
                };
            }
        }
        // The page frame keeps the screen design's size: it holds the title row and
        // three rows of blocks, whatever the number of groups.
        if (G == 1) {
            // With a single page there is nothing to swipe to, so the outer scroll view and the
            // snapping are both switched off.
            if (outerView) outerView->enabled = false;
            if (pager) pager->snapEnabled = false;
        }
        if (auto* frame = page->Child(0)) gc.m3_RegionScoreObjects.push_back(frame->Child(0));
        const std::size_t n = rg->regionGroups[r].size();
        auto* nested = area->Get<engine::ScrollView>();
        // A page whose rows fit in its frame (three rows) does not scroll; more rows
        // would run past the frame, so they scroll even on a single page.
        if (n < 10) {
            // Nine blocks are the most that fit, which is three rows of three. Six regions put the
            // grid at height 9 and seven, which need a third row, at height 25.
            Hide(scrollbar);
            if (nested) nested->enabled = false;
            // This flag is shared by the whole menu, so one short page is enough to clear it, and
            // this step does not set it again for a long page.
            gc.isMenuThreeRegionScrollable = false;
            // Three rows sit higher than two so the third stays inside the frame.
            grid->localPosition = {0, n < 7 ? 9.f : 25.f, 0};
        } else {
            if (scrollbar) scrollbar->SetActive(true);
            if (auto* image = area->Get<engine::Image>()) image->enabled = true;
            if (auto* mask = area->Get<engine::Mask>()) mask->enabled = true;
            if (!nested) nested = area->Add<engine::ScrollView>();
            nested->enabled = true;
            nested->horizontal = false;
            nested->vertical = true;
            nested->content = grid;
            auto* second = area->Get<SecondScroller>();
            if (!second) second = area->Add<SecondScroller>();
            second->otherScroller = outerView;
            if (auto* layout = grid->Get<engine::LayoutGrid>()) {
                // A layout with zero columns would make the division below fail, so at least one
                // column is assumed.
                const int columns = std::max(1, layout->columns);
                const float rows = std::ceil(static_cast<float>(n) / static_cast<float>(columns));
                // The scroll range follows the height of the content, so the grid must be as tall
                // as its rows. With 13 regions in 3 columns, 13 / 3 rounds up to 5 rows; cells of
                // 200 with spacing 20 then give a height of 1100.
                grid->size.y = rows * (layout->cellSize.y + layout->spacing.y);
            }
            // The frame, region area and scrollbar keep the screen design's sizes, which
            // are those of a scrolling page; the scrollbar lies inside the frame, so a
            // single scrolling page stays centred as well.
            nested->SetContentPosition({G > 1 ? -35.f : 0.f, -2300});
            if (G == 1 && scrollbar)
                if (auto* b = scrollbar->Get<engine::Button>()) b->interactable = true;
        }
    }
    if (auto* best = Find(gc, "m3_HighScore")) best->SetActive(G == 1);
}

// Concerns moving between pages, by swipe or by arrow, and takes its answer from the edition. It
// is separate from gc.isMenuThreeRegionScrollable, which GenerateMenu3 clears for the rows inside
// a page.
void SetMenuThreeScrollable(MenuState& gc) {
    const Edition* rg = &gc.edition;
    const bool on = rg->isMenuThreeScrollable;
    if (auto* pagerNode = Find(gc, "m3_Scroller_SelectRegions"))
        if (auto* pager = pagerNode->Get<engine::PagedScroller>()) pager->enabled = on;
    for (const char* arrow : {"m3_Scroller_Prev", "m3_Scroller_Next"})
        if (auto* n = Find(gc, arrow)) n->SetActive(on);
}

// Background nodes and silhouette keys are paired by position. Nodes beyond the last key keep
// their design picture, surplus keys are ignored, and a key without an outline image passes null
// to SetPicture.
void ChangeSilhouetteImages(MenuState& gc) {
    const Edition* rg = &gc.edition;
    for (std::size_t i = 0; i < gc.backgroundImages.size(); ++i) {
        if (i >= rg->silhouetteImageKeys.size()) break;
        auto it = rg->outlineImages.find(Trim(rg->silhouetteImageKeys[i]));
        SetPicture(gc.backgroundImages[i], it == rg->outlineImages.end() ? nullptr : it->second);
    }
}

// Each copy of the template is an outer node whose first child is the real button. The button's
// name is tagged with the language so the click handler can be given just the node, while
// gc.languageButtons stores the outer copy.
void GenerateLanguageButtons(MenuState& gc) {
    auto* grid = Find(gc, "m5_LanguageGrid");
    const engine::Node* templ = Template(gc, "m5_LanguageButton_Template");
    const Edition* rg = &gc.edition;
    if (!grid || !templ) return;
    gc.languageButtons.clear();
    for (const std::string& language : gc.edition.languages) {
        engine::Node* copy = engine::Node::Instantiate(*templ, grid);
        copy->name = "m5_LanguageButton_" + language;
        engine::Node* button = copy->Child(0);
        // Without a first child the copy stays in the grid but gets no handler, label or entry in
        // gc.languageButtons.
        if (!button) continue;
        TagNodeName(*button, language);
        auto* b = button->Get<engine::Button>();
        if (!b) b = button->Add<engine::Button>();
        b->onClick = [&gc, button] {
            gc.lastPressedNode = button;
            gc.ClickLanguageOption(button);
        };
        auto name = rg->languageNames.find(language);
        // A language without a display name is labelled with its own key, so the button is never
        // left with the template's text.
        SetText(button->Child(0), name == rg->languageNames.end() ? language : name->second);
        auto flag = rg->languageFlagImages.find(language);
        SetPicture(button->Child(1), flag == rg->languageFlagImages.end() ? nullptr : flag->second);
        gc.languageButtons[language] = copy;
    }
    // The grid is laid out once, after all copies have been added, since the cell positions depend
    // on the full set of children.
    if (auto* layout = grid->Get<engine::LayoutGrid>()) layout->Apply();
}

// Collects the example pictures named in the edition's game data and shows them on both topic
// selectors. It reads exampleMap, which GenerateMenu3 must have set before, and leaves the other
// pictures for SetQuestionTypeOptions to reuse.
void InitializeMenuExampleImgs(MenuState& gc) {
    const Edition* rg = &gc.edition;
    if (!gc.interfaceExamples) gc.interfaceExamples = std::make_unique<InterfaceExamples>();
    auto& ex = *gc.interfaceExamples;
    // Turns a game-data value such as "AB CD" into two pictures, the first from region AB and the
    // second from CD. The accessor chooses which attribute of the region supplies the image.
    auto pair = [&](const char* key, auto attribute, engine::PictureRef& a, engine::PictureRef& b) {
        auto codes = SplitSpaces(GameDataValue(*rg, key));
        auto pick = [&](std::size_t i) -> engine::PictureRef {
            // Each link may be missing: too few codes, an unknown region or a region without the
            // attribute. All of these end in a null picture, so "AB" alone sets the first picture
            // and clears the second.
            const Region* r = i < codes.size() ? RegionOf(*rg, codes[i]) : nullptr;
            const RegionAttribute* attr = r ? attribute(*r) : nullptr;
            return attr ? attr->image : nullptr;
        };
        a = pick(0);
        b = pick(1);
    };
    pair(
        "menu_Example_Flags", [](const Region& r) { return r.flag.get(); }, ex.exampleFlag1,
        ex.exampleFlag2);
    if (rg->containsShields)
        pair(
            "menu_Example_Shields", [](const Region& r) { return r.shield.get(); },
            ex.exampleShield1, ex.exampleShield2);
    if (rg->containsBirds)
        pair(
            "menu_Example_Birds", [](const Region& r) { return r.officialBird.get(); },
            ex.exampleBird1, ex.exampleBird2);
    if (rg->containsFlowers)
        pair(
            "menu_Example_Flowers", [](const Region& r) { return r.officialFlower.get(); },
            ex.exampleFlower1, ex.exampleFlower2);
    ex.exampleAbbreviation = Trim(GameDataValue(*rg, "menu_Example_Abbreviation"));
    // The question and answer selectors use the same node names apart from the side, so one loop
    // serves both.
    for (const std::string side : {"Questions", "Answers"}) {
        const std::string p = "m2_" + side + "_Example_";
        if (auto* map = Find(gc, p + "Map")) {
            SetPicture(map, ex.exampleMap);
            // The outline belongs to the thumbnail example; a group picture is shown without it.
            if (auto* outline = map->Get<engine::Outline>())
                outline->enabled = rg->useThumbnailAsMCexample;
        }
        SetPicture(Find(gc, p + "Flag_1"), ex.exampleFlag1);
        SetPicture(Find(gc, p + "Flag_2"), ex.exampleFlag2);
        SetPicture(Find(gc, p + "Shield_1"), ex.exampleShield1);
        SetPicture(Find(gc, p + "Shield_2"), ex.exampleShield2);
        if (rg->containsBirds) {
            SetPicture(Find(gc, p + "Bird_1"), ex.exampleBird1);
            SetPicture(Find(gc, p + "Bird_2"), ex.exampleBird2);
        }
        if (rg->containsFlowers) {
            SetPicture(Find(gc, p + "Flower_1"), ex.exampleFlower1);
            SetPicture(Find(gc, p + "Flower_2"), ex.exampleFlower2);
        }
        SetText(Find(gc, p + "Code"), ex.exampleAbbreviation);
    }
}

// Builds the swipeable question-type selector. Keys, labels and option nodes are appended in the
// same order, so that a position in one list refers to the same topic in the others. Call it after
// InitializeMenuExampleImgs, because the example pictures are copied into the table as they are at
// that moment.
void SetQuestionTypeOptions(MenuState& gc) {
    const Edition* rg = &gc.edition;
    auto* panel = Find(gc, "m10_Scroller_QuestionType_Panel");
    const engine::Node* templ = Template(gc, "m10_Scroller_Option_Template");
    if (!panel || !templ) {
        engine::Log("menu 10: the screen design lacks the question-type template");
        return;
    }
    if (!gc.interfaceExamples) gc.interfaceExamples = std::make_unique<InterfaceExamples>();
    auto& ex = *gc.interfaceExamples;
    enum class Kind { Single, Pair, Text, QuestionMark };
    // The kind decides which fields count: Single uses only the first picture, Pair uses both, and
    // Text uses textRole, where 0 means no role.
    struct Option {
        const char* key;
        const char* symbol;
        TopicRef topic;
        Kind kind;
        engine::PictureRef a, b;
        int textRole; // 1 capital, 2 largest city, 3 abbreviation
    };
    // How each topic looks on the selector; which topics are offered, and in what order,
    // is the quiz engine's rule (Topics::QuestionTopics).
    const std::vector<Option> looks = {
        {"maps", "map", Topics::mapImg, Kind::Single, ex.exampleMap, nullptr, 0},
        {"flags", "flag", Topics::flagImg, Kind::Pair, ex.exampleFlag1, ex.exampleFlag2, 0},
        {"capitalCities", "capital", Topics::capitalName, Kind::Text, nullptr, nullptr, 1},
        {"largestCities", "city", Topics::largestCityName, Kind::Text, nullptr, nullptr, 2},
        {"coatOfArms", "shield", Topics::shieldImg, Kind::Pair, ex.exampleShield1,
         ex.exampleShield2, 0},
        {"birds", "bird", Topics::birdImg, Kind::Pair, ex.exampleBird1, ex.exampleBird2, 0},
        {"flowers", "flower", Topics::flowerImg, Kind::Pair, ex.exampleFlower1, ex.exampleFlower2,
         0},
        {"abbreviations", "code", Topics::twoLetterCode, Kind::Text, nullptr, nullptr, 3}};
    std::vector<Option> options;
    // The outer loop runs over the offered topics, so their order wins and the order of the table
    // has no effect. A topic without a row in the table is left out without a message.
    for (const TopicRef& topic :
         Topics::QuestionTopics(HasBirdsAndFlowers(*rg), rg->containsShields))
        for (const Option& look : looks)
            if (look.topic == topic) options.push_back(look);
    // The random choice has no topic of its own, hence the null, and is added by hand so that it
    // always comes last.
    options.push_back({"random", "questionMark", nullptr, Kind::QuestionMark, nullptr, nullptr, 0});

    gc.questionTypeOptions.clear();
    gc.questionTypeStrings.clear();
    if (gc.gameTranslations) gc.gameTranslations->questionTypeLabels.clear();
    auto* pagerNode = Find(gc, "m10_Scroller_QuestionType");
    const float pageWidth = pagerNode ? pagerNode->size.x : 800;
    int index = 0;
    for (const Option& o : options) {
        gc.questionTypeStrings.push_back(o.key);
        auto labels = rg->gameStrings.find(o.key);
        // A topic without translations still gets an empty entry; skipping it would shift the
        // labels of all later options by one.
        if (gc.gameTranslations)
            gc.gameTranslations->questionTypeLabels.push_back(
                labels == rg->gameStrings.end() ? Texts{} : labels->second);
        engine::Node* copy = engine::Node::Instantiate(*templ, panel);
        copy->name = std::string("m10_Scroller_Option_") + o.key;
        copy->localPosition = {pageWidth * static_cast<float>(index++), 0, 0};
        SetPicture(copy->Child(0), SymbolPicture(gc, o.symbol));
        // The example area is taken as the second child from the end, and its five children are
        // told apart purely by position: text, single picture, first and second of a pair,
        // question mark.
        engine::Node* area = copy->Child(copy->ChildCount() - 2);
        if (!area) continue;
        std::set<engine::Node*> keep;
        engine::Node* text = area->Child(0);
        engine::Node* single = area->Child(1);
        engine::Node* first = area->Child(2);
        engine::Node* second = area->Child(3);
        engine::Node* mark = area->Child(4);
        switch (o.kind) {
        case Kind::Single:
            keep = {single};
            SetPicture(single, o.a);
            if (auto* outline = single ? single->Get<engine::Outline>() : nullptr)
                outline->enabled = rg->useThumbnailAsMCexample;
            break;
        case Kind::Pair:
            keep = {first, second};
            SetPicture(first, o.a);
            SetPicture(second, o.b);
            // Shields are drawn larger than other pairs, with the first on the right. Their
            // centres are 290 apart and each is 360 wide, so the two boxes overlap by 70 units.
            if (o.topic == Topics::shieldImg && first && second) {
                first->localPosition = {145, 0, 0};
                second->localPosition = {-145, 0, 0};
                first->size = second->size = {360, 360};
            }
            break;
        case Kind::Text:
            keep = {text};
            // The capital and city texts depend on the language, so only their Text components are
            // handed to the translations here. The abbreviation is the same in every language and
            // is written at once.
            if (text && gc.gameTranslations) {
                auto* t = text->Get<engine::Text>();
                if (o.textRole == 1)
                    gc.gameTranslations->regionTranslations.m10_Questions_Image_Text_CapitalCities =
                        t;
                if (o.textRole == 2)
                    gc.gameTranslations->regionTranslations.m10_Questions_Image_Text_LargestCities =
                        t;
                if (o.textRole == 3 && t) t->text = ex.exampleAbbreviation;
            }
            break;
        case Kind::QuestionMark:
            keep = {mark};
            break;
        }
        // The children this kind does not use are detached, not just hidden. The set may hold null
        // when the template lacks a child, so the child is tested before the lookup.
        for (engine::Node* child : {text, single, first, second, mark})
            if (child && !keep.count(child)) Remove(child);
        if (o.kind != Kind::Pair)
            if (auto* image = area->Get<engine::Image>()) image->enabled = true;
        gc.questionTypeOptions.push_back(copy);
    }
}

namespace {

// The part of the find-on-the-map box a player sees: the box within the design's screen
// (a 9:16 screen shows 1080 of its 1125 units; a wide window shows the whole box), below
// the question panel that covers its top edge. World units.
engine::Rect VisibleLocationsArea(MenuState& gc, const engine::Node& mask) {
    // Starts from the full box of the mask and only ever shrinks it, first to the screen and then
    // to the part below the question panel.
    engine::Rect r = mask.WorldRect();
    // Intersects two rectangles. When they do not meet, the width or height becomes 0 instead of
    // negative.
    auto clip = [&r](const engine::Rect& o) {
        const float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        const float x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    };
    // A screen root that has no width yet is ignored; clipping to it would leave an empty area.
    if (gc.screenRoot && gc.screenRoot->size.x > 0) clip(gc.screenRoot->WorldRect());
    if (engine::Node* panel = Find(gc, "q_Locations_Question")) {
        const engine::Rect p = panel->WorldRect();
        // World y grows upwards, so the panel's y is its lower edge. A box from 100 to 1000 with a
        // panel starting at 850 keeps a height of 750. A panel edge outside the box changes
        // nothing.
        if (p.y > r.y && p.y < r.y + r.h) r.h = p.y - r.y;
    }
    return r;
}

// The find-on-the-map map's root scale: the largest up to `largest` at which every region
// (the "Regions" node's box) lies inside the visible area with a margin, the map centred
// as at zoom 1. The edition builder sizes the tap areas for this same scale.
float FitLocationsMapScale(MenuState& gc, const engine::Node& mask, engine::Node& root,
                           float largest) {
    constexpr float kMargin = 10; // reference units of sea left round the regions
    engine::Node* map = root.Child(0);
    engine::Node* regions = nullptr;
    // Only direct children of the map are searched, and the first one named "Regions" is taken.
    // Without one there is nothing to fit, and the largest scale is returned.
    for (int i = 0; map && i < map->ChildCount() && !regions; ++i)
        if (map->Child(i)->name == "Regions") regions = map->Child(i);
    if (!regions) return largest;
    const engine::Vec2 keep = root.localScale;
    // The box is measured at scale 1 so that its distances can be divided directly into the
    // available room. The former scale is put back straight after, so the caller sees no change.
    root.localScale = {1, 1};
    const engine::Rect box = regions->WorldRect();
    root.localScale = keep;
    const engine::Vec2 c = root.WorldPosition();
    const engine::Rect v = VisibleLocationsArea(gc, mask);
    float s = largest;
    // Each side of the box, measured from the root's centre, against the same side of
    // the visible area.
    auto side = [&s](float room, float reach) {
        // With 560 units of room and a reach of 400, the limit is (560 - 10) / 400 = 1.375. A
        // reach of zero or less means the regions do not extend to that side of the centre, so it
        // sets no limit and is never divided by.
        if (reach > 0) s = std::min(s, std::max(0.0f, room - kMargin) / reach);
    };
    side(v.x + v.w - c.x, box.x + box.w - c.x);
    side(c.x - v.x, c.x - box.x);
    side(v.y + v.h - c.y, box.y + box.h - c.y);
    side(c.y - v.y, c.y - box.y);
    // A scale of 0 comes out when a side has no more room than the margin. The map would vanish,
    // so the largest scale is used instead.
    return s > 0 ? s : largest;
}

} // namespace

// Loads the edition's map template once and copies it into each place that shows a map. Copies are
// filed by short ids in gc.mapSlotRoots and their map nodes in gc.mapSlotMaps. The loaded scene
// stays in gc and is reused as the source of every copy.
void SetMapSlots(MenuState& gc) {
    const Edition* rg = &gc.edition;
    if (rg->mapTemplatePath.empty()) return;
    if (!gc.mapTemplateScene) gc.mapTemplateScene = LoadEditionScene(gc, rg->mapTemplatePath);
    if (!gc.mapTemplateScene || !gc.mapTemplateScene->root) return;
    const engine::Node& templ = *gc.mapTemplateScene->root;
    bool checkedAspect = false;
    // Returns the copy's root, or null when the parent is absent from the design. A template
    // without a first child still gives a root, but its map entry is then null.
    auto place = [&](const std::string& id, const char* parentName, float scale) -> engine::Node* {
        engine::Node* parent = Find(gc, parentName);
        if (!parent) return nullptr;
        engine::Node* copy = engine::Node::Instantiate(templ, parent);
        copy->name = templ.name + "_" + id;
        copy->localScale = {scale, scale};
        gc.mapSlotRoots[id] = copy;
        engine::Node* map = copy->Child(0);
        gc.mapSlotMaps[id] = map;
        if (!map) return copy;
        for (auto* regions : map->GetInChildren<engine::Image>(engine::Hidden::Include)) {
            engine::Node* node = regions->node;
            if (node->name != "Regions") continue;
            // The aspect test runs for one copy only; repeating it for all seven would multiply
            // the scale by 1.2 each time, to about 3.6. A regions box of 1600 by 1000 has a ratio
            // of 1.6 and gets the larger scale, while 1500 by 1000 does not.
            if (!checkedAspect) {
                checkedAspect = true;
                if (node->size.y > 0 && node->size.x / node->size.y > 1.5f)
                    gc.map.maps.mapScaleMenuSeven *= 1.2f;
            }
            for (int i = 0; i < node->ChildCount(); ++i) {
                engine::Node* overlay = node->Child(i);
                // The kind is the part of the name before the first underscore, so "Collider_AB"
                // gives "Collider". A name without an underscore is its own kind.
                const std::string kind = overlay->name.substr(0, overlay->name.find('_'));
                // Only the quiz map takes taps on its overlays; the other copies are for display.
                if (id == "l") {
                    overlay->SetActive(true);
                    auto* b = overlay->Get<engine::Button>();
                    if (!b) b = overlay->Add<engine::Button>();
                    b->transition = engine::ButtonTransition::None;
                    // All overlays write to one flag in the menu state through this pointer, so
                    // the state must outlive the map nodes.
                    if (auto* click = overlay->Add<ClickMap>())
                        click->clickedInClickArea = &gc.clickedInClickArea;
                    // Colliders keep their whole box as tap area. Other overlays respond only
                    // where their picture is opaque enough, so taps on transparent corners do not
                    // count for them.
                    if (kind != "Collider") {
                        // Applied now too: the quiz layer is hidden, so the behaviour
                        // would start only when the quiz is first shown.
                        overlay->Add<AlphaButton>()->AlphaThreshold = 0.1f;
                        if (auto* image = overlay->Get<engine::Image>())
                            image->alphaHitMinimum = 0.1f;
                    }
                }
            }
        }
        return copy;
    };
    // This copy comes first on purpose: placing it runs the aspect test, which can raise
    // mapScaleMenuSeven before the calls below read that value.
    place("m", "m3_AminoAcidInfo_Map", gc.map.maps.mapScaleMenuThree);
    place("q", "m7_Lvl5_Details_Locations_Mask", gc.map.maps.mapScaleMenuSeven);
    place("o1", "m7_Easy_Details_Locations_Mask", gc.map.maps.mapScaleMenuSeven);
    place("o2", "m7_Medium_Details_Locations_Mask", gc.map.maps.mapScaleMenuSeven);
    place("o3", "m7_Hard_Details_Locations_Mask", gc.map.maps.mapScaleMenuSeven);
    place("o4", "m7_Hardest_Details_Locations_Mask", gc.map.maps.mapScaleMenuSeven);
    if (engine::Node* root =
            place("l", "q_Locations_MapBox_Mask", gc.map.maps.mapScaleLocationsQuiz)) {
        if (auto* mask = Find(gc, "q_Locations_MapBox_Mask")) {
            // The map is placed at the largest allowed scale first, because the fit can only be
            // measured on a node that is already in the tree.
            const float s =
                FitLocationsMapScale(gc, *mask, *root, gc.map.maps.mapScaleLocationsQuiz);
            // The fitted scale is written back, so later readers of mapScaleLocationsQuiz get the
            // value that is actually on screen.
            gc.map.maps.mapScaleLocationsQuiz = s;
            root->localScale = {s, s};
        }
        engine::Node* map = gc.mapSlotMaps["l"];
        if (auto* image = map ? map->Get<engine::Image>() : nullptr) image->enabled = true;
        // The scroll view moves the map node, not the slot root, so the root keeps its place and
        // its fitted scale.
        if (auto* mask = Find(gc, "q_Locations_MapBox_Mask"))
            if (auto* view = mask->Get<engine::ScrollView>()) view->content = map;
    }
}

void PlaceMapThumbnail(MenuState& gc) {
    const Edition* rg = &gc.edition;
    auto* holder = Find(gc, "m9_Locations_Thumbnail");
    if (!holder || rg->mapThumbnailPath.empty()) return;
    // A thumbnail scene loaded earlier is taken over, which empties gc.mapThumbnailScene;
    // otherwise the file is loaded now.
    std::unique_ptr<engine::Scene> scene = std::move(gc.mapThumbnailScene);
    if (!scene) scene = LoadEditionScene(gc, rg->mapThumbnailPath);
    if (!scene || !scene->root) return;
    // The root's ownership passes to the holder, so the thumbnail stays alive after the local
    // scene is destroyed on return.
    engine::Node* copy = holder->AddChild(std::move(scene->root));
    // Fit the object into the holder, keeping its shape.
    if (copy->size.x > 0 && copy->size.y > 0) {
        // The smaller ratio is used so that neither side sticks out. An object of 800 by 400 in a
        // holder of 400 by 300 gives min(0.5, 0.75) = 0.5 and is shown at 400 by 200.
        const float s = std::min(holder->size.x / copy->size.x, holder->size.y / copy->size.y);
        copy->localScale = {s, s};
    }
}

} // namespace InterfaceBuild

// Runs the interface steps in an order that later ones depend on: pages and example pictures
// before the options that copy them, map slots before the calls that work on the maps, and
// generated buttons before the language and sound set-up.
void StartWithContent(MenuState& gc) {
    using namespace InterfaceBuild;
    const std::string startLanguage = Edition::ChooseStartLanguage(
        gc.platform.prefs, gc.edition.languages, gc.platform.device); // step 5
    gc.currentLanguage = startLanguage;
    // Current and pending language start out equal, so no language change is waiting when the
    // menus first open.
    gc.pendingCurrentLanguage = startLanguage;
    Hide(Find(gc, "m9_Question_Image_MapThumbnail")); // step 7
    if (auto* n = Find(gc, "m9_Question_Image_QuestionMark")) n->SetActive(true);
    InitializeFlowerAndShieldOptions(gc); // step 10
    SetAreLevelsAdditiveNotes(gc);        // step 14
    GenerateMenu3(gc);                    // step 15
    SetMenuThreeScrollable(gc);           // step 16
    ChangeSilhouetteImages(gc);           // step 17
    SetMapSlots(gc);                      // step 18
    MapSlotsBuilt(gc.map);
    ConnectMagnifierButtons(gc.map);
    GenerateLanguageButtons(gc);                      // step 19
    InitializeMenuExampleImgs(gc);                    // step 24
    gc.InitializeAttributionObjects();                // step 25
    // Must follow both GenerateMenu3 and InitializeMenuExampleImgs; run earlier, it would copy
    // null pictures and an empty abbreviation into the options.
    SetQuestionTypeOptions(gc);                       // step 26
    SwitchMapsBetweenMenuSevenAndQuiz(gc.map, false); // step 31
    gc.UpdateProgressMenuTen();                       // step 32
    // The autonomous-communities edition also subtitles name answers (step 33).
    gc.displayRegionSubtitleBelowMC =
        gc.platform.device.applicationIdentifier == "com.Corvane.Mervalis";
    // Seven is also the number of slots SetMapSlots places when every parent exists. With any
    // other count the reset is skipped, which also keeps back() from being called on an empty
    // list.
    if (auto& borders = gc.map.maps.outlineThicknessControllers; borders.size() == 7) // step 34
        borders.back()->ResetOutlineScaleFactor();
    PlaceMapThumbnail(gc);    // step 35
    gc.InitializeIsSoundOn(); // step 37
    // Comes after the generating steps, so that the language buttons, option labels and translated
    // texts already exist.
    gc.InitializeLanguage();
    if (gc.platform.sequences) // step 38
        gc.platform.sequences->Start(gc.DelayedStartLerps(), "DelayedStartLerps");
    // Stays last so that the buttons created by the steps above are there to be given their
    // sounds.
    gc.AddSoundsToButtons(); // step 39
}
