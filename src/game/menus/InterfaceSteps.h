// The interface steps of the content start-up: the parts of the screen that exist only
// once the content is known (region-selection pages, language buttons, question-type
// options, example pictures, background silhouettes), run by StartWithContent between
// the data hand-overs.
#pragma once

#include "engine/Picture.h"
#include "game/content/Edition.h"

#include <map>
#include <string>

class MenuState;
namespace engine {
class Node;
}

// What the screen-building steps keep: the example pictures of the topic selectors.
struct InterfaceExamples {
    engine::PictureRef exampleMap;
    engine::PictureRef exampleFlag1, exampleFlag2, exampleShield1, exampleShield2;
    engine::PictureRef exampleBird1, exampleBird2, exampleFlower1, exampleFlower2;
    std::string exampleAbbreviation;
};

// "A(B)" -> "A <voffset=0.1em><size=75%><alpha=#66>(B)" and the like; other texts as given.
std::string ChangeBracketedTextToGrey(const std::string& text, bool isNextLine, bool isSmall);
// A region's code as shown: a country part's "FO(Denmark)" names its owner in the
// language at languageIndex ("FO(Danemark)"); every other code as it stands.
std::string ShownCode(const Region& region, int languageIndex);
// "Name (Owner)" -> "Owner"; "" when the text does not end in one bracketed part.
std::string ReturnBracketedText(const std::string& text);
// "Name (Owner)" -> "Name "; other texts unchanged.
std::string RemoveBracketedText(const std::string& text);
// The second "_"-separated part of a tagged node's name.
std::string GetCodeFromObjName(const std::string& name);
// Puts `tag` into a copy's name after its first three characters ("m3_" FR "_...").
void TagNodeName(engine::Node& node, const std::string& tag);

// The start sequence of the content: picks the start language and builds the parts of
// the screen that depend on the edition (the menus' own), in start order.
// `gc.screenRoot` and `gc.screenTemplates` must be set.
void StartWithContent(MenuState& gc);

// The single steps (public for tests).
namespace InterfaceBuild {
void InitializeFlowerAndShieldOptions(MenuState& gc);
void RemoveBirdsAndFlowersFromMoreInfo(MenuState& gc);
void SetAreLevelsAdditiveNotes(MenuState& gc);
void GenerateMenu3(MenuState& gc);
void SetMenuThreeScrollable(MenuState& gc);
void ChangeSilhouetteImages(MenuState& gc);
void GenerateLanguageButtons(MenuState& gc);
void InitializeMenuExampleImgs(MenuState& gc);
void SetQuestionTypeOptions(MenuState& gc);
// Draws a region block selected (active) or not.
void DrawBlockActivity(engine::Node* block, bool active, MenuState& gc);
} // namespace InterfaceBuild

namespace InterfaceBuild {
// The seven copies of the edition's map template (slots "m", "q", "o1".."o4", "l").
void SetMapSlots(MenuState& gc);
// A copy of the edition's menu-9 thumbnail object on the find-on-the-map choice.
void PlaceMapThumbnail(MenuState& gc);
} // namespace InterfaceBuild
