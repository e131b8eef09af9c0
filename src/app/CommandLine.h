// The program's command line: which mode to run (play, check an edition, run a script
// headless, help) and the options each mode takes. Kept apart from main so that tests
// can check every rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class Mode { Play, Check, Headless, Help, Version };

struct AppOptions {
    Mode mode = Mode::Play;
    std::string edition;               // --edition DIR; empty: the default edition
    std::string script;                // --script FILE; "-" reads standard input
    std::string prefs;                 // --prefs FILE; empty: per mode default
    std::string scene;                 // --scene FILE: a scene file instead of the game
    float dt = 1.0f / 60.0f;           // --dt SECONDS
    std::optional<std::uint64_t> seed; // --seed N
    std::string language;              // --language NAME: the device's system language
};

struct CommandLine {
    AppOptions options;
    std::string error; // non-empty: the reason the command line is refused
};

CommandLine ParseCommandLine(const std::vector<std::string>& args); // without argv[0]

// The shortest simulated frame --dt takes: shorter ones make a wait of a second run
// for hours of real time.
inline constexpr double kMinFrameSeconds = 0.0001;

// Why FILE cannot serve as --prefs FILE (a folder, a device, a file without read and
// write permission, a folder that does not exist or cannot be written); empty when it
// can. A symbolic link is judged by the file it leads to.
std::string CheckPrefsFile(const std::string& path);

// The text --help prints: the modes, the options and the window's keys.
std::string UsageText();
// The line --version prints: "geoquiz 0.1.0".
std::string VersionText();

// Where the program's data (assets/ and editions/) lives: ../share/geoquiz beside the
// executable when it holds the screen design (an installed copy), else GEOQUIZ_DATA
// when set, else the source tree the program was built from.
std::string DataRoot();
std::string DataRootFor(const std::string& executable, const char* dataEnv);
std::string DefaultEditionDir();
// The folder --edition names: the path itself when it exists, else a shipped edition of
// that name ("canada" is DATA/editions/canada), else the path as given (the content
// build then says what is missing); the default edition when nothing is given.
std::string EditionDirFor(const std::string& given, const std::string& dataRoot);
std::string StringsTablePath();

// The product's name and application identifier, from assets/product.json:
// {"productName": "...", "applicationIdentifier": "..."}. False with a reason when the
// file is missing or either entry is not a non-empty string.
struct ProductIdentity {
    std::string productName;
    std::string applicationIdentifier;
};
bool LoadProductIdentity(const std::string& path, ProductIdentity& identity, std::string& error);
std::string ProductIdentityPath();

} // namespace app
