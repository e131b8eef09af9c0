// Reading driver scripts: one command a line, `#` starts a comment, words split at
// spaces and tabs, "double quotes" keep spaces. Each line becomes a typed Command whose
// arguments are checked here, so the driver only runs well-formed commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace driver {

// The most frames one command may run (frames, wait, and the steps of drag and pinch):
// at 60 frames a second about 28 minutes of simulated time, a few minutes of real time.
inline constexpr int kMaxFramesPerCommand = 100000;

// A decimal number as scripts and the command line write it: an optional sign, digits
// with an optional point (12, -0.5, .5, 5.), an optional exponent (1e-3, 2.5E+2). No
// hexadecimal, inf or nan; a value beyond a double's range is refused too.
bool ParseDecimal(std::string_view word, double& out);

// Splits one line into words. Inside quotes \" and \\ stand for " and \. Returns false
// with a reason for an unclosed quote or a quote glued to other characters.
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& reason);

enum class CommandKind {
    Frames,     // frames N
    Wait,       // wait SECONDS
    Tap,        // tap NAME
    TapRegion,  // tap-region CODE
    TapAt,      // tap-at X Y
    Drag,       // drag X Y DX DY FRAMES
    Pinch,      // pinch X Y FROM TO FRAMES
    Page,       // page PAGER N
    Print,      // print WHAT [NAME]
    Screenshot, // screenshot FILE
    Key,        // key NAME
    Quit,       // quit
};

enum class PrintWhat {
    Menu,
    Text,
    Visible,
    Node,
    Pref,
    Question,
    Options,
    Score,
    Events,
    Sounds,
    Frames,
    Urls,
    Region,
    Quiz,
    Textures
};

struct Command {
    CommandKind kind = CommandKind::Quit;
    PrintWhat what = PrintWhat::Menu; // for Print
    std::string name;                 // node name, region code, pager, key or file
    std::vector<double> numbers;      // numeric arguments in the order written
    int count = 0;                    // frames, page number, or frames of a gesture
};

// The outcome of reading one line: empty lines and comments give neither a command nor
// an error.
struct ParsedLine {
    bool hasCommand = false;
    Command command;
    std::string error; // non-empty for a malformed line
};

ParsedLine ParseLine(std::string_view line);

} // namespace driver
