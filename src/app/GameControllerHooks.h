// The driver's game queries answered from the controller: the menu shown, the quiz
// question and option slots by region code, the score line's counters and clock, and
// the region overlays of the find-on-the-map map.
#pragma once

#include "app/driver/GameHooks.h"
#include "engine/Keys.h"

class GameController;
class Region;

namespace app {

// The desktop's key names (SDL's: "Return", "Escape", "Keypad 1", ...) to the keys the
// game answers to; Key::Other for any other name.
engine::Key KeyFromName(const std::string& name);

class GameControllerHooks : public driver::GameHooks {
public:
    explicit GameControllerHooks(GameController& gc) : gc_(gc) {}

    // Every query; region overlays once the find-on-the-map map has been built.
    bool Supports(driver::GameQuery query) const override;
    int CurrentMenu() const override;
    std::string CurrentQuestion() const override;
    std::vector<std::string> ShownOptions() const override;
    driver::QuizScore Score() const override;
    driver::QuizProgress Quiz() const override;
    engine::Node* RegionOverlay(const std::string& code) const override;
    std::optional<engine::Vec2> RegionTapPoint(const std::string& code) const override;
    bool PressKey(const std::string& key) override;

private:
    std::string CodeOf(const Region* region) const;
    GameController& gc_;
};

} // namespace app
