// Command-line rules: options take their value as the next word or after "=", each
// mode accepts only the options that mean something to it.
#include "app/CommandLine.h"
#include "app/driver/ScriptParser.h"

#include "engine/Numbers.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#ifndef GEOQUIZ_SOURCE_ROOT
#define GEOQUIZ_SOURCE_ROOT "."
#endif
#ifndef GEOQUIZ_VERSION
#define GEOQUIZ_VERSION "0"
#endif

namespace app {

namespace {

bool ParseSeconds(const std::string& s, float& out) {
    double v = 0;
    if (!driver::ParseDecimal(s, v) || v < kMinFrameSeconds || v > 1) return false;
    out = static_cast<float>(v);
    return true;
}

bool ParseSeed(const std::string& s, std::uint32_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size() && !s.empty();
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    AppOptions& o = cl.options;
    bool check = false, headless = false, help = false, version = false;
    std::vector<std::string> headlessOnly;
    std::set<std::string> seen;
    auto refuse = [&](std::string why) {
        cl.error = std::move(why);
        return cl;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        auto value = [&](std::string& into) {
            if (inlineValue) {
                into = *inlineValue;
            } else if (i + 1 < args.size()) {
                into = args[++i];
            } else {
                return false;
            }
            return true;
        };
        auto flag = [&](bool& into) {
            into = true;
            return !inlineValue;
        };

        // A second value would silently win over the first; say which one is meant.
        if (arg.rfind("--", 0) == 0 && !seen.insert(arg).second)
            return refuse(arg + " is given twice");
        std::string v;
        if (arg == "--help" || arg == "-h") {
            if (!flag(help)) return refuse(arg + " takes no value");
        } else if (arg == "--version") {
            if (!flag(version)) return refuse(arg + " takes no value");
        } else if (arg == "--check") {
            if (!flag(check)) return refuse(arg + " takes no value");
        } else if (arg == "--headless") {
            if (!flag(headless)) return refuse(arg + " takes no value");
        } else if (arg == "--edition") {
            if (!value(o.edition) || o.edition.empty()) return refuse("--edition needs a folder");
        } else if (arg == "--script") {
            if (!value(o.script) || o.script.empty())
                return refuse("--script needs a file (- for standard input)");
            headlessOnly.push_back(arg);
        } else if (arg == "--scene") {
            if (!value(o.scene) || o.scene.empty()) return refuse("--scene needs a file");
            headlessOnly.push_back(arg);
        } else if (arg == "--prefs") {
            if (!value(o.prefs) || o.prefs.empty()) return refuse("--prefs needs a file");
        } else if (arg == "--dt") {
            if (!value(v) || !ParseSeconds(v, o.dt))
                return refuse("--dt needs a number of seconds from 0.0001 to 1");
            headlessOnly.push_back(arg);
        } else if (arg == "--seed") {
            std::uint32_t seed = 0;
            if (!value(v) || !ParseSeed(v, seed))
                return refuse("--seed needs a whole number from 0 to 4294967295");
            o.seed = seed;
        } else if (arg == "--language") {
            if (!value(o.language) || o.language.empty())
                return refuse("--language needs a language name, e.g. French");
        } else if (arg.rfind("-", 0) == 0) {
            return refuse("unknown option " + arg + " (see --help)");
        } else {
            return refuse("unexpected argument \"" + arg + "\" (see --help)");
        }
    }

    if (help) {
        o.mode = Mode::Help;
        return cl;
    }
    if (version) {
        o.mode = Mode::Version;
        return cl;
    }
    if (check && headless) return refuse("--check and --headless cannot be combined");
    if (check) {
        o.mode = Mode::Check;
        if (!headlessOnly.empty() || !o.prefs.empty() || o.seed || !o.language.empty())
            return refuse("--check takes only --edition");
        return cl;
    }
    if (headless) {
        o.mode = Mode::Headless;
        if (o.script.empty()) return refuse("--headless needs --script FILE");
        return cl;
    }
    if (!headlessOnly.empty()) return refuse(headlessOnly.front() + " needs --headless");
    o.mode = Mode::Play;
    return cl;
}

std::string CheckPrefsFile(const std::string& path) {
    // Only a regular file (or nothing yet) in a folder this program may write is a
    // store; anything else is refused before the store touches it.
    struct stat st {};
    std::string folder;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "--prefs " + path + " is a folder, not a file";
        if (!S_ISREG(st.st_mode)) return "--prefs " + path + " is not a regular file";
        if (::access(path.c_str(), R_OK | W_OK) != 0)
            return "--prefs " + path + " cannot be read and written: " + std::strerror(errno);
    } else if (errno != ENOENT) {
        return "--prefs " + path + ": " + std::strerror(errno);
    }
    // The folder of the file itself, or of the file a symbolic link leads to.
    std::string file = path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        file = resolved;
    else {
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            char target[PATH_MAX];
            ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
            if (n > 0) {
                std::string t(target, static_cast<size_t>(n));
                size_t slash = path.rfind('/');
                file =
                    t[0] == '/' || slash == std::string::npos ? t : path.substr(0, slash + 1) + t;
            }
        }
    }
    size_t slash = file.rfind('/');
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode))
        return "--prefs " + path + ": the folder " + folder + " does not exist";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "--prefs " + path + ": the folder " + folder + " cannot be written";
    return {};
}

std::string UsageText() {
    return "usage: geoquiz [--edition DIR] [--prefs FILE] [--seed N] [--language NAME]\n"
           "       geoquiz --check [--edition DIR]\n"
           "       geoquiz --help | --version\n"
           "       geoquiz --headless --script FILE [--edition DIR] [--scene FILE]\n"
           "               [--prefs FILE] [--dt SECONDS] [--seed N] [--language NAME]\n"
           "\n"
           "Without a mode option the game starts on the default edition (editions/europe).\n"
           "  --check           build an edition's content without starting the game and\n"
           "                    say whether it can be played (exit status 0) or what stops\n"
           "                    it (exit status 2)\n"
           "  --headless        run with no window, driven by a script (docs/automation.md)\n"
           "  --script FILE     the script to run; - reads standard input\n"
           "  --scene FILE      run a scene file instead of the game\n"
           "  --edition DIR     the edition folder to open, or the name of a shipped edition\n"
           "                    (europe, canada, usa)\n"
           "  --prefs FILE      keep the preferences in FILE (default: in the user's data\n"
           "                    folder, $XDG_DATA_HOME/geoquiz/<edition>; headless: in\n"
           "                    memory, discarded at exit)\n"
           "  --dt SECONDS      simulated time of one frame, 0.0001 to 1 (default 1/60)\n"
           "  --seed N          seed the shared random generator for a reproducible run\n"
           "  --language NAME   the device's system language, e.g. German\n"
           "  --version         the program's name and version\n"
           "  --help            this text\n"
           "\n"
           "Keys in the window:\n"
           "  Enter             the menu's main button (continue, start, confirm)\n"
           "  Left, Right       turn the menu's selector, as its arrows do\n"
           "  Up, Down          on the main menu and the topic menu: the other selector;\n"
           "                    on the region list: scroll it\n"
           "  Page Up/Down      scroll the region list by a page\n"
           "  1 to 6            choose an option of a multiple-choice question\n"
           "  Escape, Backspace back (Escape leaves fullscreen first)\n"
           "  F11, Alt+Enter    fullscreen on or off\n"
           "  mouse wheel       scroll the region list; zoom the map about the pointer\n"
           "\n"
           "The data (assets/ and editions/) is looked up beside the executable, in\n"
           "../share/geoquiz; else in GEOQUIZ_DATA=DIR; else in the source tree the program\n"
           "was built from. LANGUAGE, LC_ALL, LC_MESSAGES and LANG choose the language of\n"
           "a first start.\n";
}

std::string VersionText() {
    return std::string("geoquiz ") + GEOQUIZ_VERSION + "\n";
}

std::string DataRootFor(const std::string& executable, const char* dataEnv) {
    namespace fs = std::filesystem;
    // An installed copy keeps its data under <prefix>/share/geoquiz beside <prefix>/bin.
    if (!executable.empty()) {
        fs::path installed = fs::path(executable).parent_path() / ".." / "share" / "geoquiz";
        std::error_code ec;
        if (fs::is_regular_file(installed / "assets" / "screen" / "GameScreen.json", ec))
            return installed.lexically_normal().string();
    }
    if (dataEnv && *dataEnv) return dataEnv;
    return GEOQUIZ_SOURCE_ROOT;
}

std::string DataRoot() {
    static const std::string executable = [] {
        std::error_code ec;
        std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : p.string();
    }();
    return DataRootFor(executable, std::getenv("GEOQUIZ_DATA"));
}

std::string DefaultEditionDir() {
    return DataRoot() + "/editions/europe";
}

std::string EditionDirFor(const std::string& given, const std::string& dataRoot) {
    if (given.empty()) return dataRoot + "/editions/europe";
    std::error_code ec;
    if (std::filesystem::exists(given, ec)) return given;
    const std::string shipped = dataRoot + "/editions/" + given;
    if (given.find('/') == std::string::npos && given != "." && given != ".." &&
        std::filesystem::is_directory(shipped, ec))
        return shipped;
    return given;
}

std::string StringsTablePath() {
    return DataRoot() + "/assets/strings/GameStrings.csv";
}

bool LoadProductIdentity(const std::string& path, ProductIdentity& identity, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the product identity";
        return false;
    }
    const auto json = nlohmann::json::parse(in, nullptr, false);
    auto text = [&](const char* key, std::string& out) {
        if (!json.is_object() || !json.contains(key) || !json[key].is_string() ||
            json[key].get<std::string>().empty())
            return false;
        out = json[key].get<std::string>();
        return true;
    };
    if (json.is_discarded() || !text("productName", identity.productName) ||
        !text("applicationIdentifier", identity.applicationIdentifier)) {
        error = path + ": needs \"productName\" and \"applicationIdentifier\" as texts";
        return false;
    }
    return true;
}

std::string ProductIdentityPath() {
    return DataRoot() + "/assets/product.json";
}

} // namespace app
