// Game queries for the driver, read straight from the controller's fields.
#include "app/GameControllerHooks.h"

#include "engine/Keys.h"
#include "engine/Node.h"
#include "game/GameController.h"
#include "game/map/MapInstance.h"
#include "game/map/TouchTargets.h"

#include <algorithm>

namespace app {

bool GameControllerHooks::Supports(driver::GameQuery query) const {
    if (query != driver::GameQuery::RegionOverlay) return true;
    return std::any_of(gc_.regions.begin(), gc_.regions.end(), [this](const Region* r) {
        return r && ::RegionOverlay(gc_.map, MapSlot::l, *r);
    });
}

int GameControllerHooks::CurrentMenu() const {
    return gc_.currentMenu;
}

std::string GameControllerHooks::CodeOf(const Region* region) const {
    if (!region) return {};
    if (region == gc_.decoyRegion.get()) return "-";
    if (!region->twoLetterCode || region->twoLetterCode->names.empty()) return "-";
    return region->Code();
}

std::string GameControllerHooks::CurrentQuestion() const {
    if (!gc_.isQuizRunning || !gc_.question) return {};
    return CodeOf(gc_.question);
}

std::vector<std::string> GameControllerHooks::ShownOptions() const {
    std::vector<std::string> out;
    if (!gc_.isQuizRunning || gc_.gameType != "MC") return out;
    auto slots = gc_.quiz.MCOptions();
    int shown = std::clamp(gc_.numOfMCOptions, 0, static_cast<int>(slots.size()));
    // A slot left empty when the supply of options ran out is hidden, so it is skipped.
    for (int k = 0; k < shown; ++k) {
        const Region* region = slots[static_cast<size_t>(k)];
        if (!region) continue;
        const engine::Node* slot =
            gc_.screenRoot ? gc_.screenRoot->Find("q_MC_Option_" + std::to_string(k + 1)) : nullptr;
        if (slot && !slot->ActiveInHierarchy()) continue;
        out.push_back(CodeOf(region));
    }
    return out;
}

driver::QuizScore GameControllerHooks::Score() const {
    return {gc_.correctVal, gc_.incorrectVal, static_cast<double>(gc_.timerVal)};
}

driver::QuizProgress GameControllerHooks::Quiz() const {
    driver::QuizProgress q;
    q.question = gc_.currentQuestionNum;
    q.questions = gc_.numOfQuestions;
    q.open = gc_.isQuizRunning && gc_.currentMenu == 0 && gc_.canClickOption;
    // The highlight counts once the player tapped a region in this question (the
    // submit button shows); the last question's choice is kept but no longer shown.
    if (gc_.isQuizRunning && gc_.gameType == "Locations" && gc_.maps.showingSubmitButton &&
        gc_.maps.currentRegionNodeOnMap)
        q.selected = gc_.maps.currentRegionCodeOnMap;
    return q;
}

engine::Key KeyFromName(const std::string& name) {
    using engine::Key;
    std::string n = name.rfind("Keypad ", 0) == 0 ? name.substr(7) : name;
    if (n.size() == 1 && n[0] >= '1' && n[0] <= '6')
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (n[0] - '1'));
    if (n == "Return" || n == "Enter") return Key::Enter;
    if (n == "Escape" || n == "AC Back") return Key::Escape;
    if (n == "Backspace") return Key::Backspace;
    if (n == "Left") return Key::Left;
    if (n == "Right") return Key::Right;
    if (n == "Up") return Key::Up;
    if (n == "Down") return Key::Down;
    if (n == "PageUp") return Key::PageUp;
    if (n == "PageDown") return Key::PageDown;
    return Key::Other;
}

std::optional<engine::Vec2> GameControllerHooks::RegionTapPoint(const std::string& code) const {
    const TouchTarget* t = TargetByCode(gc_.map, code);
    if (!t) return std::nullopt;
    return TapPointOf(gc_.map, *t);
}

bool GameControllerHooks::PressKey(const std::string& key) {
    const engine::Key k = KeyFromName(key);
    return k != engine::Key::Other && gc_.menus.PressKey(k);
}

engine::Node* GameControllerHooks::RegionOverlay(const std::string& code) const {
    for (const Region* r : gc_.regions)
        if (r && r != gc_.decoyRegion.get() && CodeOf(r) == code)
            return ::RegionOverlay(gc_.map, MapSlot::l, *r);
    return nullptr;
}

} // namespace app
