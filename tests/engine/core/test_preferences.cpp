// Preference stores: typed values, one durable write per frame of changes, reload,
// damaged files moved aside with one log line, failing writes.
#include "engine/Log.h"
#include "engine/Preferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The real file operations, counted; writes can be made to fail.
class CountingOps : public PreferenceFileOps {
public:
    std::shared_ptr<PreferenceFileOps> real = SystemPreferenceFileOps();
    int writes = 0;
    bool failWrites = false;
    bool Read(const std::string& p, std::string& c, std::string& e) override {
        return real->Read(p, c, e);
    }
    bool ReplaceDurably(const std::string& p, const std::string& c, std::string& e) override {
        ++writes;
        if (failWrites) {
            e = "disk full";
            return false;
        }
        return real->ReplaceDurably(p, c, e);
    }
    bool Rename(const std::string& f, const std::string& t, std::string& e) override {
        return real->Rename(f, t, e);
    }
    bool Exists(const std::string& p) override { return real->Exists(p); }
};

struct PrefsFixture : ::testing::Test {
    fs::path dir;
    std::string file;
    std::vector<std::string> logLines;
    std::shared_ptr<CountingOps> ops = std::make_shared<CountingOps>();
    void SetUp() override {
        char tmpl[] = "/tmp/geoquiz-prefs-XXXXXX";
        dir = mkdtemp(tmpl);
        file = (dir / "prefs.json").string();
        SetLogSink([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override {
        SetLogSink({});
        fs::remove_all(dir);
    }
    void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::string ReadBack(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static std::string Stamp() { return "20260102T030405Z"; }
};

} // namespace

TEST(ValuePreferences, TypedValuesDefaultsAndDescribe) {
    MemoryPreferenceStore s;
    EXPECT_EQ(s.GetInt("n", 7), 7);
    EXPECT_EQ(s.GetString("missing"), "");
    EXPECT_EQ(s.Describe("missing"), "");
    s.SetInt("n", -3);
    s.SetFloat("f", 0.5f);
    s.SetString("s", "a:b");
    EXPECT_EQ(s.GetInt("n"), -3);
    EXPECT_EQ(s.GetFloat("n", 2.0f), 2.0f); // another type answers the default
    EXPECT_EQ(s.Describe("n"), "int:-3");
    EXPECT_EQ(s.Describe("f"), "float:0.5");
    EXPECT_EQ(s.Describe("s"), "string:a:b");
    s.SetFloat("n", 1.25f); // a key holds one value; setting another type replaces it
    EXPECT_FALSE(s.HasKey("x"));
    EXPECT_EQ(s.Describe("n"), "float:1.25");
    s.DeleteKey("n");
    EXPECT_FALSE(s.HasKey("n"));
    EXPECT_EQ(s.changes.back(), "n deleted");
    s.Flush();
    s.Flush();
    EXPECT_EQ(s.flushes, 1);
}

TEST_F(PrefsFixture, FiftyChangesInAFrameCostOneWrite) {
    {
        FilePreferenceStore s(file, ops);
        for (int i = 0; i < 50; ++i)
            s.SetInt("key" + std::to_string(i), i);
        EXPECT_EQ(ops->writes, 0); // nothing reaches disk before the flush
        s.Flush();
        EXPECT_EQ(ops->writes, 1);
        s.Flush(); // nothing changed since
        EXPECT_EQ(ops->writes, 1);
        s.SetString("last", "x");
    } // destruction saves what is pending
    EXPECT_EQ(ops->writes, 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "only the store's file is left";
    FilePreferenceStore again(file, ops);
    EXPECT_EQ(again.GetInt("key49"), 49);
    EXPECT_EQ(again.GetString("last"), "x");
}

TEST_F(PrefsFixture, ValuesSurviveAReload) {
    {
        FilePreferenceStore s(file);
        s.SetInt("big", 2147483647);
        s.SetFloat("fraction", 0.1f);
        s.SetString("text", "Zürich \"quoted\"\n");
    }
    FilePreferenceStore s(file);
    EXPECT_EQ(s.GetInt("big"), 2147483647);
    EXPECT_EQ(s.GetFloat("fraction"), 0.1f);
    EXPECT_EQ(s.GetString("text"), "Zürich \"quoted\"\n");
    EXPECT_TRUE(logLines.empty());
}

TEST_F(PrefsFixture, AWriteReplacesTheFileByRename) {
    FilePreferenceStore s(file);
    s.SetInt("a", 1);
    s.Flush();
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    s.SetInt("a", 2);
    s.Flush();
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino); // a new file took the old one's name
}

TEST_F(PrefsFixture, DamagedFileIsMovedAsideWithOneLogLine) {
    const char* damaged[] = {
        "{\"version\": 1, \"values\": {\"a\": {\"int\": 1}", // cut off mid-write
        "[1, 2]",
        "{\"version\": 2, \"values\": {}}",
        "{\"version\": 1, \"values\": {\"a\": {\"int\": \"one\"}}}",
        "{\"version\": 1, \"values\": {\"a\": {\"int\": 99999999999}}}",
        "{\"version\": 1, \"values\": {\"a\": {\"int\": 1, \"float\": 2}}}",
        "",
    };
    for (const char* text : damaged) {
        logLines.clear();
        fs::remove_all(dir);
        fs::create_directory(dir);
        Write(text);
        FilePreferenceStore s(file, ops, Stamp);
        EXPECT_FALSE(s.HasKey("a")) << text;
        EXPECT_EQ(logLines.size(), 1u) << text;
        std::string aside = file + ".damaged-20260102T030405Z";
        EXPECT_EQ(s.MovedAsideTo(), aside) << text;
        EXPECT_EQ(ReadBack(aside), text); // kept as it was
        EXPECT_FALSE(fs::exists(file));
        s.SetInt("a", 5);
        s.Flush();
        FilePreferenceStore reloaded(file, ops, Stamp);
        EXPECT_EQ(reloaded.GetInt("a"), 5) << text;
    }
}

TEST_F(PrefsFixture, SecondDamagedFileGetsItsOwnName) {
    Write("garbage");
    { FilePreferenceStore s(file, ops, Stamp); }
    Write("garbage again");
    FilePreferenceStore s(file, ops, Stamp);
    EXPECT_EQ(s.MovedAsideTo(), file + ".damaged-20260102T030405Z-1");
    EXPECT_EQ(ReadBack(file + ".damaged-20260102T030405Z"), "garbage");
}

TEST_F(PrefsFixture, FirstWriteMakesTheFolder) {
    std::string nested = (dir / "a" / "b" / "prefs.json").string();
    {
        FilePreferenceStore s(nested);
        s.SetInt("x", 1);
    }
    FilePreferenceStore again(nested);
    EXPECT_EQ(again.GetInt("x"), 1);
}

TEST_F(PrefsFixture, MissingFileStartsEmptyWithoutComplaint) {
    FilePreferenceStore s(file, ops);
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_TRUE(logLines.empty());
    EXPECT_TRUE(s.MovedAsideTo().empty());
}

TEST_F(PrefsFixture, FailingWritesAreRetriedAndReportedOnce) {
    FilePreferenceStore s(file, ops);
    ops->failWrites = true;
    s.SetInt("a", 1);
    for (int frame = 0; frame < 5; ++frame)
        s.Flush();
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_TRUE(s.Dirty());
    ops->failWrites = false;
    s.Flush();
    EXPECT_FALSE(s.Dirty());
    FilePreferenceStore reloaded(file);
    EXPECT_EQ(reloaded.GetInt("a"), 1);
}

TEST(PreferenceFile, EveryCutOfAValidFileIsRefusedCleanly) {
    std::map<std::string, ValuePreferenceStore::Value> values = {
        {"a", 1}, {"b", 0.25f}, {"c", std::string("text")}};
    std::string text = FilePreferenceStore::Serialize(values);
    std::map<std::string, ValuePreferenceStore::Value> back;
    std::string error;
    ASSERT_TRUE(FilePreferenceStore::Parse(text, back, error)) << error;
    EXPECT_EQ(back, values);
    for (size_t cut = 0; cut + 2 < text.size(); ++cut) {
        std::map<std::string, ValuePreferenceStore::Value> out;
        EXPECT_FALSE(FilePreferenceStore::Parse(text.substr(0, cut), out, error)) << cut;
        EXPECT_FALSE(error.empty());
    }
}
