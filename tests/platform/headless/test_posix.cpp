// POSIX services: xdg-open gets the address as one argument and nothing else gets
// through; device information from the locale and /proc/meminfo.
#include "platform/posix/PosixDeviceInfo.h"
#include "platform/posix/XdgUrlOpener.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct OpenerFixture : ::testing::Test {
    fs::path dir;
    fs::path script, out;
    void SetUp() override {
        char tmpl[] = "/tmp/geoquiz-opener-XXXXXX";
        dir = mkdtemp(tmpl);
        script = dir / "fake-open";
        out = dir / "args";
        // Writes each argument on its own line, like a browser launcher would get them.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                              << out.string() << "'; done\n";
        fs::permissions(script, fs::perms::owner_all);
        engine::SetLogSink([](const std::string&) {});
    }
    void TearDown() override {
        engine::SetLogSink({});
        fs::remove_all(dir);
    }
    std::string WaitForOutput() {
        for (int i = 0; i < 200 && !fs::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

} // namespace

TEST_F(OpenerFixture, PassesTheAddressAsOneArgumentWithoutAShell) {
    platform::XdgUrlOpener opener(script.string());
    std::string url =
        "https://example.org/a?b=c;x&d=$(touch${IFS}" + (dir / "pwned").string() + ")";
    ASSERT_TRUE(opener.Open(url));
    EXPECT_EQ(WaitForOutput(), url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(OpenerFixture, RefusesAddressesThatAreNotHttp) {
    platform::XdgUrlOpener opener(script.string());
    for (const char* url : {"file:///etc/passwd", "--help", "mailto:a@b.c", "ftp://x.org"})
        EXPECT_FALSE(opener.Open(url)) << url;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(OpenerFixture, AMissingProgramIsAFailure) {
    platform::XdgUrlOpener opener((dir / "no-such-program").string());
    EXPECT_FALSE(opener.Open("https://example.org"));
}

TEST(PosixDevice, MemTotalInMegabytes) {
    EXPECT_EQ(platform::ParseMemTotalMB("MemTotal:        8048576 kB\nMemFree: 1 kB\n"), 7859);
    EXPECT_EQ(platform::ParseMemTotalMB("MemFree: 1 kB\n"), -1);
    EXPECT_EQ(platform::ParseMemTotalMB("MemTotal: lots\n"), -1);
    EXPECT_GT(platform::SystemMemoryMB(), 0);
}

TEST(PosixDevice, LanguageFromTheLocaleVariables) {
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(platform::SystemLanguageFromEnvironment(), "German");
    setenv("LC_MESSAGES", "it_IT.UTF-8", 1);
    EXPECT_EQ(platform::SystemLanguageFromEnvironment(), "Italian");
    setenv("LC_ALL", "nl_NL.UTF-8", 1);
    EXPECT_EQ(platform::SystemLanguageFromEnvironment(), "Dutch");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    EXPECT_EQ(platform::SystemLanguageFromEnvironment(), "English");
    EXPECT_EQ(platform::ReadDeviceInfo().systemLanguage, "English");
}

// LANGUAGE's list comes first, in its order, then the first set of the locale variables.
TEST(PosixDevice, LanguageRuleOverEnvironments) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        std::vector<std::string> languages;
    } cases[] = {
        {{}, {}},
        {{{"LANG", "C"}}, {}},
        {{{"LANG", "fr_FR.UTF-8"}}, {"French"}},
        {{{"LANGUAGE", ""}, {"LANG", "fr_FR.UTF-8"}}, {"French"}},
        {{{"LANGUAGE", "de_AT:pt_BR:en"}, {"LANG", "fr_FR.UTF-8"}},
         {"German", "Portuguese", "English", "French"}},
        // Unknown and repeated entries and empty list items are skipped.
        {{{"LANGUAGE", "xx::C:it:it_CH"}, {"LC_ALL", "it_IT.UTF-8"}}, {"Italian"}},
        {{{"LANGUAGE", "es"}, {"LC_ALL", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "it_IT"}},
         {"Spanish", "German"}},
        {{{"LC_MESSAGES", "pt_PT@euro"}, {"LANG", "it_IT"}}, {"Portuguese"}},
        {{{"LC_ALL", ""}, {"LANG", "en_GB"}}, {"English"}},
    };
    for (const Case& c : cases) {
        auto env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(platform::SystemLanguagesFromEnvironment(env), c.languages)
            << (c.env.count("LANGUAGE") ? c.env.at("LANGUAGE") : "(no LANGUAGE)");
    }
}
