// The headless driver: runs script commands against a DriverHost (and the game's hooks,
// when there is a game), printing one answer line per query. The protocol is described
// in docs/automation.md; this class is its one implementation.
#pragma once

#include "app/driver/DriverHost.h"
#include "app/driver/GameHooks.h"
#include "app/driver/ScriptParser.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {
class Node;
}

namespace driver {

struct DriverOptions {
    float dt = 1.0f / 60.0f; // simulated seconds per frame
};

// The outcome of one command.
struct Outcome {
    enum class Kind { Ok, Quit, Error } kind = Kind::Ok;
    std::string reason; // for Error
    static Outcome Error(std::string why) { return {Kind::Error, std::move(why)}; }
};

// The reason given for a command whose part of the program does not exist yet.
inline const char* const kNotAvailable = "not available yet";

class Driver {
public:
    Driver(DriverHost& host, GameHooks* hooks, std::ostream& out, DriverOptions options = {});

    Outcome Execute(const Command& command);
    // Reads and runs one script line (a comment or blank line does nothing); for hosts
    // that hand over commands one at a time, such as a browser page.
    Outcome RunLine(std::string_view line);
    // Reads and runs a script line by line until its end, `quit` or the first error.
    // Returns the exit status: 0 for a good script, 2 after writing "line N: <reason>"
    // to err. A line longer than kMaxScriptLine bytes is refused unread to its end.
    int RunScript(std::istream& script, std::ostream& err);
    static constexpr std::size_t kMaxScriptLine = 64u << 10;

    // Frames run so far, and the simulated time they make.
    long FrameCount() const { return frames_; }
    double SimulatedSeconds() const { return seconds_; }

private:
    void Frame();
    void Frames(long n);
    Outcome Tap(const std::string& name, engine::Node* target);
    Outcome TapAt(engine::Node* target, const std::string& name);
    Outcome Drag(const Command& c);
    Outcome Pinch(const Command& c);
    Outcome Page(const Command& c);
    Outcome Print(const Command& c);
    Outcome PrintGame(const Command& c);
    engine::Node* FindForPrint(const std::string& name) const;
    bool Supports(GameQuery q) const { return hooks_ && hooks_->Supports(q); }

    DriverHost& host_;
    GameHooks* hooks_;
    std::ostream& out_;
    DriverOptions options_;
    long frames_ = 0;
    DriverHost::FrameCounts framesSeen_; // at the last `print frames`
    double seconds_ = 0;
};

// The first shown node called `name` in tree order below `root`; null when none is shown.
engine::Node* FindShown(engine::Node* root, const std::string& name);

// The node a script names: NAME, or PARENT/NAME (any depth of parents, A/B/C) for the
// first NAME in tree order that lies inside a node called PARENT, for names used on
// several pages. A node whose own name holds "/" is found by that name first. With
// `shownOnly` every node of the path must be shown.
engine::Node* FindNamed(engine::Node* root, const std::string& name, bool shownOnly);

// Where a tap on `node` lands, in world coordinates: the centre of its rectangle, or,
// when its image is a filled vector shape that takes hits only inside (a region
// overlay) and the centre lies outside the shape, the middle of the widest stretch of
// the shape across its rectangle.
engine::Vec2 TapPoint(const engine::Node& node);

} // namespace driver
