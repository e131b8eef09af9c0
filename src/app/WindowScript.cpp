// The window's script follower for the hitch benchmark.
#include "app/WindowScript.h"

#include "app/GameControllerHooks.h"
#include "app/driver/Driver.h"
#include "app/driver/ScriptParser.h"

#include <cstdio>

namespace app {

// Turns script text into a queue and plays it against frame time. Read parses everything up front,
// so a bad line is refused with its number before playback; Step then consumes the queue through
// next_, at most one tap or key per call, sending taps to the input and keys to the callback.
bool WindowScript::Read(std::istream& in, std::string& error) {
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        driver::ParsedLine parsed = driver::ParseLine(text);
        auto refuse = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (!parsed.error.empty()) return refuse(parsed.error);
        // A line without a command is skipped but still counted, so errors give its place in the
        // script.
        if (!parsed.hasCommand) continue;
        const driver::Command& c = parsed.command;
        Line line;
        switch (c.kind) {
        case driver::CommandKind::Wait:
            line.kind = Line::Wait;
            line.seconds = c.numbers.empty() ? 0 : c.numbers[0];
            break;
        case driver::CommandKind::Tap:
            line.kind = Line::Tap;
            line.name = c.name;
            break;
        case driver::CommandKind::Key:
            line.kind = Line::Key;
            line.name = c.name;
            line.key = KeyFromName(c.name);
            if (line.key == engine::Key::Other)
                return refuse("no key is called \"" + c.name + "\"");
            break;
        case driver::CommandKind::Quit:
            line.kind = Line::Quit;
            break;
        default:
            return refuse("the window follows only wait, tap, key and quit");
        }
        lines_.push_back(line);
    }
    // getline ends the loop at the end of the script and on a read error alike; only bad() tells
    // them apart.
    if (in.bad()) {
        error = "cannot read the script";
        return false;
    }
    return true;
}

bool WindowScript::Step(float dt, double nowMs, engine::Node& root, engine::Input& input,
                        const std::function<void(engine::Key)>& pressKey) {
    // This comes before the clock, so the release frame's dt is not taken off a following wait.
    if (releasePending_) {
        input.Release(0, releaseAt_);
        releasePending_ = false;
        return true; // a tap's two halves are two frames, as a finger's are
    }
    waitLeft_ -= dt;
    while (waitLeft_ <= 0 && next_ < lines_.size()) {
        const Line& line = lines_[next_++];
        if (line.kind == Line::Wait) {
            // Added, not assigned, so overshoot carries over: at -0.006 s, a wait of 0.5 leaves
            // 0.494.
            waitLeft_ += line.seconds;
            continue;
        }
        if (line.kind == Line::Quit) return false;
        std::fprintf(stderr, "geoquiz: step %d at %.1f ms: %s %s\n", ++steps_, nowMs,
                     line.kind == Line::Tap ? "tap" : "key", line.name.c_str());
        std::fflush(stderr);
        if (line.kind == Line::Key) {
            pressKey(line.key);
            return true;
        }
        engine::Node* node = driver::FindNamed(&root, line.name, true);
        if (!node) {
            std::fprintf(stderr, "geoquiz: missed %s\n", line.name.c_str());
            // A missed tap uses up no frame; the next line runs at once.
            continue;
        }
        // Kept for the release, which lands here even if the node has moved since.
        releaseAt_ = driver::TapPoint(*node);
        input.Press(0, releaseAt_);
        releasePending_ = true;
        return true;
    }
    // A trailing wait is still served before the end is reported.
    return waitLeft_ > 0 || next_ < lines_.size();
}

} // namespace app
