// The interface texts: every fixed label of the menus and the quiz screens, looked up
// by key in the generic strings table for the current language, plus the example
// texts taken from the content. Everything is rewritten on each language change.
#pragma once

#include "game/content/Records.h"

#include <string>
#include <vector>

class MenuState;
class Edition;
namespace engine {
class Node;
class Text;
} // namespace engine

// The example texts of the topic selectors (the region named in GameData's
// "menu_Example_*" keys).
class RegionTranslations {
public:
    explicit RegionTranslations(MenuState& gc) : gc_(gc) {}
    // The capital and largest-city text elements of the menu-10 options (set when the
    // options are generated).
    engine::Text* m10_Questions_Image_Text_CapitalCities = nullptr;
    engine::Text* m10_Questions_Image_Text_LargestCities = nullptr;
    void ChangeRegionTexts();

private:
    MenuState& gc_;
};

class GameTranslations {
public:
    explicit GameTranslations(MenuState& gc);

    // Collects the level captions of menu 7 (once the screen design exists).
    void Start();
    void ChangeLanguage(std::string language); // by value: callers pass currentLanguage
    void ChangeTexts();
    void ChangeLanguageQuestionTypeOptions();
    void ChangeStdMenuItemPositions();
    void ChangeRegionGroupTitles();
    void ChangeRegionCodes(); // the region blocks' codes that name an owner
    std::string GetMenuTwoString(const std::string& label, bool isReversed) const;

    // text(key): the entry of the current language; empty for an unknown key.
    std::string T(const std::string& key) const;

    std::vector<engine::Text*> menuSevenLevelTexts;
    // One label list (per language) for each option of the question-type selector.
    std::vector<Texts> questionTypeLabels;
    RegionTranslations regionTranslations;

private:
    void Set(const std::string& nodeName, const std::string& text) const;
    void Show(const std::string& nodeName, bool shown) const;
    const Edition* Content() const;
    engine::Node* Root() const;
    MenuState& gc_;
};
