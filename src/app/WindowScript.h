// A script of taps and keys the window follows in real time, for the hitch benchmark
// (bench/window): the same lines as the headless driver's, of which `wait`, `tap`,
// `key` and `quit` are taken. Each tap or key is announced on stderr ("geoquiz: step N
// at T ms"), so the frame times the window reports can be split by scene change.
#pragma once

#include "engine/Input.h"
#include "engine/Keys.h"
#include "engine/Node.h"

#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace app {

class WindowScript {
public:
    // Reads the whole script; false with a reason ("line N: ...") for a line that is
    // malformed or a command the window cannot follow.
    bool Read(std::istream& in, std::string& error);

    // One frame of `dt` seconds (window time since the start is `nowMs`): runs what is
    // due. A tap presses at its node's centre in this frame and releases in the next.
    // False once the script has quit or ended (the window then closes).
    bool Step(float dt, double nowMs, engine::Node& root, engine::Input& input,
              const std::function<void(engine::Key)>& pressKey);

private:
    struct Line {
        enum Kind { Wait, Tap, Key, Quit } kind = Quit;
        std::string name;
        double seconds = 0;
        engine::Key key = engine::Key::Other;
    };
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    double waitLeft_ = 0;
    bool releasePending_ = false;
    engine::Vec2 releaseAt_{};
    int steps_ = 0;
};

} // namespace app
