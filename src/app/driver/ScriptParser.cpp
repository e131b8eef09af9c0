// Script lines to commands: word splitting with quotes and comments, then a check of
// each command's arguments.
#include "app/driver/ScriptParser.h"

#include "engine/Numbers.h"

#include <charconv>
#include <cmath>
#include <map>

namespace driver {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool ParseNumber(const std::string& word, double& out) {
    return ParseDecimal(word, out);
}

bool ParseCount(const std::string& word, int& out) {
    const char* first = word.data();
    const char* last = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc{} && ptr == last && first != last && out >= 0;
}

// A whole number of frames from `least` to the cap; the reason names what is wrong.
bool ParseFrameCount(const std::string& word, int least, int& out, std::string& reason) {
    long long n = 0;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(first, last, n);
    bool whole =
        first != last && ptr == last && (ec == std::errc{} || ec == std::errc::result_out_of_range);
    if (whole && (ec == std::errc::result_out_of_range || n > kMaxFramesPerCommand)) {
        reason = "\"" + word + "\" is more frames than one command may run (at most " +
                 std::to_string(kMaxFramesPerCommand) + ")";
        return false;
    }
    if (!whole || n < least) {
        reason = least == 0 ? "\"" + word + "\" is not a whole number of frames"
                            : "\"" + word + "\" is not a number of frames of at least " +
                                  std::to_string(least);
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

struct Form {
    CommandKind kind;
    const char* usage;
};

const std::map<std::string, Form, std::less<>>& Forms() {
    static const std::map<std::string, Form, std::less<>> forms = {
        {"frames", {CommandKind::Frames, "frames N"}},
        {"wait", {CommandKind::Wait, "wait SECONDS"}},
        {"tap", {CommandKind::Tap, "tap NAME"}},
        {"tap-region", {CommandKind::TapRegion, "tap-region CODE"}},
        {"tap-at", {CommandKind::TapAt, "tap-at X Y"}},
        {"drag", {CommandKind::Drag, "drag X Y DX DY FRAMES"}},
        {"pinch", {CommandKind::Pinch, "pinch X Y FROM TO FRAMES"}},
        {"page", {CommandKind::Page, "page PAGER N"}},
        {"print", {CommandKind::Print, "print WHAT [NAME]"}},
        {"screenshot", {CommandKind::Screenshot, "screenshot FILE"}},
        {"key", {CommandKind::Key, "key NAME"}},
        {"quit", {CommandKind::Quit, "quit"}},
    };
    return forms;
}

struct PrintForm {
    PrintWhat what;
    bool takesName;
};

const std::map<std::string, PrintForm, std::less<>>& PrintForms() {
    static const std::map<std::string, PrintForm, std::less<>> forms = {
        {"menu", {PrintWhat::Menu, false}},         {"text", {PrintWhat::Text, true}},
        {"visible", {PrintWhat::Visible, true}},    {"node", {PrintWhat::Node, true}},
        {"pref", {PrintWhat::Pref, true}},          {"question", {PrintWhat::Question, false}},
        {"options", {PrintWhat::Options, false}},   {"score", {PrintWhat::Score, false}},
        {"events", {PrintWhat::Events, false}},     {"sounds", {PrintWhat::Sounds, false}},
        {"urls", {PrintWhat::Urls, false}},         {"region", {PrintWhat::Region, true}},
        {"frames", {PrintWhat::Frames, false}},     {"quiz", {PrintWhat::Quiz, false}},
        {"textures", {PrintWhat::Textures, false}},
    };
    return forms;
}

std::string Usage(const Form& form) {
    return std::string("usage: ") + form.usage;
}

} // namespace

bool ParseDecimal(std::string_view word, double& out) {
    return engine::ParseDecimal(word, out);
}

bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& reason) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (IsSpace(c)) {
            ++i;
            continue;
        }
        if (c == '#') break; // the rest of the line is a comment
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i];
                if (q == '\\' && i + 1 < line.size() &&
                    (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    word += line[i + 1];
                    i += 2;
                } else if (q == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    word += q;
                    ++i;
                }
            }
            if (!closed) {
                reason = "unclosed quote";
                return false;
            }
            if (i < line.size() && !IsSpace(line[i]) && line[i] != '#') {
                reason = "a closing quote must end its word";
                return false;
            }
        } else {
            while (i < line.size() && !IsSpace(line[i])) {
                if (line[i] == '"') {
                    reason = "a quote may only start a word";
                    return false;
                }
                word += line[i];
                ++i;
            }
        }
        words.push_back(std::move(word));
    }
    return true;
}

ParsedLine ParseLine(std::string_view line) {
    ParsedLine out;
    std::vector<std::string> words;
    if (!SplitWords(line, words, out.error)) return out;
    if (words.empty()) return out;

    auto form = Forms().find(words[0]);
    if (form == Forms().end()) {
        out.error = "unknown command \"" + words[0] + "\"";
        return out;
    }
    Command& cmd = out.command;
    cmd.kind = form->second.kind;
    const size_t args = words.size() - 1;
    auto fail = [&](std::string reason) {
        out.error = std::move(reason);
        return out;
    };
    auto number = [&](size_t index) {
        double v = 0;
        if (!ParseNumber(words[index], v)) return false;
        cmd.numbers.push_back(v);
        return true;
    };
    auto notNumber = [&](size_t index) { return "\"" + words[index] + "\" is not a number"; };

    switch (cmd.kind) {
    case CommandKind::Frames: {
        if (args != 1) return fail(Usage(form->second));
        std::string why;
        if (!ParseFrameCount(words[1], 0, cmd.count, why)) return fail(why);
        break;
    }
    case CommandKind::Wait:
        if (args != 1) return fail(Usage(form->second));
        if (!number(1)) return fail(notNumber(1));
        if (cmd.numbers[0] < 0) return fail("wait needs a time of at least 0 seconds");
        break;
    case CommandKind::Tap:
    case CommandKind::TapRegion:
    case CommandKind::Screenshot:
    case CommandKind::Key:
        if (args != 1 || words[1].empty()) return fail(Usage(form->second));
        cmd.name = words[1];
        break;
    case CommandKind::TapAt:
        if (args != 2) return fail(Usage(form->second));
        for (size_t k = 1; k <= 2; ++k)
            if (!number(k)) return fail(notNumber(k));
        break;
    case CommandKind::Drag:
    case CommandKind::Pinch: {
        if (args != 5) return fail(Usage(form->second));
        for (size_t k = 1; k <= 4; ++k)
            if (!number(k)) return fail(notNumber(k));
        std::string why;
        if (!ParseFrameCount(words[5], 1, cmd.count, why)) return fail(why);
        if (cmd.kind == CommandKind::Pinch && (cmd.numbers[2] <= 0 || cmd.numbers[3] <= 0))
            return fail("pinch distances must be greater than 0");
        break;
    }
    case CommandKind::Page:
        if (args != 2 || words[1].empty()) return fail(Usage(form->second));
        cmd.name = words[1];
        if (!ParseCount(words[2], cmd.count))
            return fail("\"" + words[2] + "\" is not a page number (0 is the first page)");
        break;
    case CommandKind::Print: {
        if (args < 1) return fail(Usage(form->second));
        auto what = PrintForms().find(words[1]);
        if (what == PrintForms().end()) return fail("unknown print form \"" + words[1] + "\"");
        cmd.what = what->second.what;
        if (what->second.takesName) {
            if (args != 2 || words[2].empty())
                return fail("usage: print " + words[1] +
                            (cmd.what == PrintWhat::Pref     ? " KEY"
                             : cmd.what == PrintWhat::Region ? " CODE"
                                                             : " NAME"));
            cmd.name = words[2];
        } else if (args != 1) {
            return fail("usage: print " + words[1]);
        }
        break;
    }
    case CommandKind::Quit:
        if (args != 0) return fail(Usage(form->second));
        break;
    }
    out.hasCommand = true;
    return out;
}

} // namespace driver
