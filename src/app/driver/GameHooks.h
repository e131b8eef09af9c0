// The game's side of the driver: questions only the game can answer (current menu,
// quiz question and options, score, region overlays). The game implements this; the
// driver answers "not available yet" for every query a hooks object does not support,
// so scripts run against a plain scene as well as against the whole game.
#pragma once

#include "engine/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace driver {

enum class GameQuery { Menu, Question, Options, Score, Quiz, RegionOverlay, Key };

struct QuizScore {
    int correct = 0;
    int incorrect = 0;
    double seconds = 0; // the quiz clock
};

// Where the running (or last) quiz stands.
struct QuizProgress {
    int question = 0;     // questions shown so far: the number of the one on screen
    int questions = 0;    // length of the quiz
    bool open = false;    // the quiz screen takes an answer now
    std::string selected; // find on the map: the region highlighted for submitting
};

class GameHooks {
public:
    virtual ~GameHooks() = default;
    virtual bool Supports(GameQuery query) const = 0;
    // The number of the menu shown now.
    virtual int CurrentMenu() const { return -1; }
    // The code of the region asked about now; empty when no question is shown.
    virtual std::string CurrentQuestion() const { return {}; }
    // The region codes of the shown option slots in order, "-" for the decoy slot.
    virtual std::vector<std::string> ShownOptions() const { return {}; }
    virtual QuizScore Score() const { return {}; }
    virtual QuizProgress Quiz() const { return {}; }
    // The overlay of region `code` on the find-on-the-map map; null when there is none.
    virtual engine::Node* RegionOverlay(const std::string& /*code*/) const { return nullptr; }
    // Where a tap gives region `code` to the player on that map, by the map's own touch
    // rule; none when no point does (a greyed region).
    virtual std::optional<engine::Vec2> RegionTapPoint(const std::string& /*code*/) const {
        return std::nullopt;
    }
    // Presses keyboard key `key` (its desktop name: "1", "Escape", "Return" ...) as the
    // window does: the game taps the button it stands for through the input path at the
    // next frame. False when the key stands for nothing shown now.
    virtual bool PressKey(const std::string& /*key*/) { return false; }
};

} // namespace driver
