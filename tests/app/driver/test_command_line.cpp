// The program's command line: modes, option values, refusals.
#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using app::Mode;
using app::ParseCommandLine;

TEST(CommandLine, NoArgumentsPlaysTheDefaultEdition) {
    auto cl = ParseCommandLine({});
    EXPECT_EQ(cl.error, "");
    EXPECT_EQ(cl.options.mode, Mode::Play);
    EXPECT_EQ(cl.options.edition, "");
}

TEST(CommandLine, HeadlessTakesItsOptionsInBothSpellings) {
    auto cl =
        ParseCommandLine({"--headless", "--script", "-", "--edition=ed", "--prefs", "p.json",
                          "--dt", "0.1", "--seed=42", "--language", "French", "--scene", "s.json"});
    ASSERT_EQ(cl.error, "");
    const auto& o = cl.options;
    EXPECT_EQ(o.mode, Mode::Headless);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.edition, "ed");
    EXPECT_EQ(o.prefs, "p.json");
    EXPECT_FLOAT_EQ(o.dt, 0.1f);
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(o.language, "French");
    EXPECT_EQ(o.scene, "s.json");
    EXPECT_FLOAT_EQ(ParseCommandLine({"--headless", "--script", "a"}).options.dt, 1.0f / 60.0f);
    EXPECT_FALSE(ParseCommandLine({"--headless", "--script", "a"}).options.seed.has_value());
}

TEST(CommandLine, CheckAndHelp) {
    auto cl = ParseCommandLine({"--check", "--edition", "editions/x"});
    EXPECT_EQ(cl.error, "");
    EXPECT_EQ(cl.options.mode, Mode::Check);
    EXPECT_EQ(cl.options.edition, "editions/x");
    EXPECT_EQ(ParseCommandLine({"--help"}).options.mode, Mode::Help);
    EXPECT_EQ(ParseCommandLine({"--check", "--help"}).options.mode, Mode::Help);
    EXPECT_NE(app::UsageText().find("--headless"), std::string::npos);
    EXPECT_EQ(ParseCommandLine({"--version"}).options.mode, Mode::Version);
    EXPECT_EQ(ParseCommandLine({"--version=1"}).error, "--version takes no value");
    EXPECT_EQ(app::VersionText().rfind("geoquiz ", 0), 0u);
    // The keys of the window are listed.
    for (const char* key : {"Enter", "Left, Right", "Page Up/Down", "1 to 6", "Escape", "F11",
                            "Alt+Enter", "mouse wheel"})
        EXPECT_NE(app::UsageText().find(key), std::string::npos) << key;
}

// An installed copy finds its data beside its executable, whatever GEOQUIZ_DATA says;
// elsewhere GEOQUIZ_DATA, then the source tree.
TEST(CommandLine, DataRootBesideTheExecutable) {
    namespace fs = std::filesystem;
    fs::path prefix =
        fs::path(testing::TempDir()) / ("data_root_prefix-" + std::to_string(::getpid()));
    fs::remove_all(prefix);
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/geoquiz/assets/screen");
    std::string exe = (prefix / "bin/geoquiz").string();
    EXPECT_EQ(app::DataRootFor(exe, "/elsewhere"), "/elsewhere"); // no screen design yet
    EXPECT_EQ(app::DataRootFor(exe, nullptr), GEOQUIZ_ROOT);
    EXPECT_EQ(app::DataRootFor(exe, ""), GEOQUIZ_ROOT);
    std::ofstream(prefix / "share/geoquiz/assets/screen/GameScreen.json") << "{}";
    EXPECT_EQ(app::DataRootFor(exe, "/elsewhere"), (prefix / "share/geoquiz").string());
    EXPECT_EQ(app::DataRootFor("", "/elsewhere"), "/elsewhere");
    fs::remove_all(prefix);
}

TEST(CommandLine, EditionByFolderOrByShippedName) {
    const std::string root = GEOQUIZ_ROOT;
    EXPECT_EQ(app::EditionDirFor("", root), root + "/editions/europe");
    EXPECT_EQ(app::EditionDirFor("canada", root), root + "/editions/canada");
    EXPECT_EQ(app::EditionDirFor(root + "/editions/usa", root), root + "/editions/usa");
    // Not a folder and not a shipped edition: left as given, for the content build to report.
    EXPECT_EQ(app::EditionDirFor("atlantis", root), "atlantis");
    EXPECT_EQ(app::EditionDirFor("../canada", root), "../canada");
}

TEST(ProductIdentity, TheShippedOneAndBrokenOnes) {
    namespace fs = std::filesystem;
    app::ProductIdentity identity;
    std::string error;
    ASSERT_TRUE(app::LoadProductIdentity(std::string(GEOQUIZ_ROOT) + "/assets/product.json",
                                         identity, error))
        << error;
    EXPECT_FALSE(identity.productName.empty());
    EXPECT_FALSE(identity.applicationIdentifier.empty());

    std::string dir = (fs::temp_directory_path() / "product-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    fs::path file = fs::path(dir) / "product.json";
    for (const char* text : {"not json", "[]", R"({"productName": "A"})",
                             R"({"productName": "A", "applicationIdentifier": ""})",
                             R"({"productName": 3, "applicationIdentifier": "a.b"})"}) {
        std::ofstream(file) << text;
        EXPECT_FALSE(app::LoadProductIdentity(file.string(), identity, error)) << text;
        EXPECT_NE(error.find("productName"), std::string::npos) << text;
    }
    fs::remove(file);
    EXPECT_FALSE(app::LoadProductIdentity(file.string(), identity, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    fs::remove_all(dir);
}

TEST(CommandLine, RefusesWhatItCannotRun) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate (see --help)"},
        {{"-x"}, "unknown option -x (see --help)"},
        {{"europe"}, "unexpected argument \"europe\" (see --help)"},
        {{"--edition"}, "--edition needs a folder"},
        {{"--edition="}, "--edition needs a folder"},
        {{"--headless"}, "--headless needs --script FILE"},
        {{"--script", "a"}, "--script needs --headless"},
        {{"--dt", "0.1"}, "--dt needs --headless"},
        {{"--headless", "--script", "a", "--dt", "0"},
         "--dt needs a number of seconds from 0.0001 to 1"},
        {{"--headless", "--script", "a", "--dt", "fast"},
         "--dt needs a number of seconds from 0.0001 to 1"},
        {{"--headless", "--script", "a", "--dt", "1e-10"},
         "--dt needs a number of seconds from 0.0001 to 1"},
        {{"--headless", "--script", "a", "--script", "b"}, "--script is given twice"},
        {{"--headless", "--script", "a", "--prefs=p", "--prefs", "q"}, "--prefs is given twice"},
        {{"--headless", "--script", "a", "--seed", "-1"},
         "--seed needs a whole number from 0 to 4294967295"},
        {{"--headless", "--script", "a", "--seed", "4294967296"},
         "--seed needs a whole number from 0 to 4294967295"},
        {{"--check", "--headless", "--script", "a"}, "--check and --headless cannot be combined"},
        {{"--check", "--seed", "1"}, "--check takes only --edition"},
        {{"--check=yes"}, "--check takes no value"},
    };
    for (const auto& [args, error] : cases)
        EXPECT_EQ(ParseCommandLine(args).error, error) << args.front();
}

TEST(CommandLine, DecimalFormsOfDt) {
    auto cl = ParseCommandLine({"--headless", "--script", "a", "--dt", "1e-3"});
    EXPECT_EQ(cl.error, "");
    EXPECT_FLOAT_EQ(cl.options.dt, 0.001f);
}

TEST(CommandLine, PrefsMustBeAFileInAWritableFolder) {
    char tmpl[] = "/tmp/geoquiz-cl-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string file = dir + "/prefs.json";
    EXPECT_EQ(app::CheckPrefsFile(file), "") << "a file not there yet";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fclose(f);
    }
    EXPECT_EQ(app::CheckPrefsFile(file), "");
    EXPECT_EQ(app::CheckPrefsFile(dir), "--prefs " + dir + " is a folder, not a file");
    EXPECT_EQ(app::CheckPrefsFile("/dev/null"), "--prefs /dev/null is not a regular file");
    EXPECT_EQ(app::CheckPrefsFile(dir + "/none/prefs.json"),
              "--prefs " + dir + "/none/prefs.json: the folder " + dir + "/none does not exist");
    std::string link = dir + "/link.json";
    ASSERT_EQ(symlink("elsewhere/prefs.json", link.c_str()), 0);
    EXPECT_EQ(app::CheckPrefsFile(link),
              "--prefs " + link + ": the folder " + dir + "/elsewhere does not exist")
        << "a link is judged by where it leads";
    std::string good = dir + "/good.json";
    ASSERT_EQ(symlink("prefs.json", good.c_str()), 0);
    EXPECT_EQ(app::CheckPrefsFile(good), "");
    std::remove(good.c_str());
    std::remove(link.c_str());
    std::remove(file.c_str());
    rmdir(dir.c_str());
}

TEST(CommandLine, DataRootFollowsTheEnvironment) {
    const char* old = std::getenv("GEOQUIZ_DATA");
    std::string saved = old ? old : "";
    setenv("GEOQUIZ_DATA", "/data/gq", 1);
    EXPECT_EQ(app::DefaultEditionDir(), "/data/gq/editions/europe");
    EXPECT_EQ(app::StringsTablePath(), "/data/gq/assets/strings/GameStrings.csv");
    unsetenv("GEOQUIZ_DATA");
    EXPECT_NE(app::DefaultEditionDir(), "/data/gq/editions/europe");
    if (old) setenv("GEOQUIZ_DATA", saved.c_str(), 1);
}

} // namespace
