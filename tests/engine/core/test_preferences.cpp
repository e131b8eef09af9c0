// Preference stores: typed values, one durable write per frame of changes, reload,
// damaged files moved aside with one log line, failing writes.
#include "engine/Log.h"
#include "engine/Preferences.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The real file operations, counted; writes can be made to fail.
class CountingOps : public PreferenceFileOps {
public:
    std::shared_ptr<PreferenceFileOps> real = SystemPreferenceFileOps();
    int writes = 0;
    bool failWrites = false;
    bool failRenames = false;
    std::string lateFailure; // reported once by the next LateFailure
    bool Read(const std::string& p, std::string& c, std::string& e) override {
        return real->Read(p, c, e);
    }
    std::string WriteProblem(const std::string& p) override { return real->WriteProblem(p); }
    bool LateFailure(std::string& e) override {
        if (lateFailure.empty()) return false;
        e = std::exchange(lateFailure, {});
        return true;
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
        if (failRenames) {
            e = "Read-only file system";
            return false;
        }
        return real->Rename(f, t, e);
    }
    bool Exists(const std::string& p) override { return real->Exists(p); }
    std::string Target(const std::string& p) override { return real->Target(p); }
    int RemoveStaleTemporaries(const std::string& p) override {
        return real->RemoveStaleTemporaries(p);
    }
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
        "{\"version\": 0, \"values\": {}}", // a newer version is left untouched instead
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
    EXPECT_EQ(s.Health().start, RecordsHealth::Start::Read);
    EXPECT_FALSE(s.Health().savesFailing);
}

// What the player is told follows what happened to the file: read, set aside, left
// alone unread.
TEST_F(PrefsFixture, HealthSaysHowTheRecordsWereRead) {
    Write("{\"version\": 1, \"values\": {\"a\": {\"int\": 1}}}");
    EXPECT_EQ(FilePreferenceStore(file, ops, Stamp).Health().start, RecordsHealth::Start::Read);
    Write("{\"version\": 1, \"values\": {\"a\": {\"int\": 1}, \"b\": {\"int\": \"x\"}}}");
    {
        FilePreferenceStore partly(file, ops, Stamp);
        EXPECT_EQ(partly.Health().start, RecordsHealth::Start::SetAside);
        EXPECT_EQ(partly.GetInt("a"), 1);
    }
    Write("garbage");
    {
        FilePreferenceStore damaged(file, ops, Stamp);
        EXPECT_EQ(damaged.Health().start, RecordsHealth::Start::SetAside);
        EXPECT_FALSE(damaged.Health().savesFailing);
    }
    // Damaged and it cannot be moved aside: kept in its place, so nothing saves over it.
    Write("{\"version\": 1, \"values\": {\"a\": {\"int\": 1}, \"b\": {\"int\": \"x\"}}}");
    ops->failRenames = true;
    const int writesBefore = ops->writes;
    {
        FilePreferenceStore stuck(file, ops, Stamp);
        EXPECT_EQ(stuck.Health().start, RecordsHealth::Start::NotRead);
        EXPECT_EQ(stuck.GetInt("a"), 1);
        stuck.SetInt("c", 3);
        EXPECT_FALSE(stuck.Sync());
    }
    EXPECT_EQ(ops->writes, writesBefore);
    EXPECT_NE(ReadBack(file).find("\"x\""), std::string::npos);
    ops->failRenames = false;
    fs::remove(file);
    fs::create_directory(file);
    FilePreferenceStore unread(file, ops, Stamp);
    EXPECT_EQ(unread.Health().start, RecordsHealth::Start::NotRead);
    EXPECT_FALSE(unread.Health().savesFailing) << "it never tries, so it never fails";
}

// A file where the records' folder should be: no file to protect, so the store starts
// fresh, says at once that saves fail, keeps the session's records in memory, and the
// first save after the folder is mended writes them all.
TEST_F(PrefsFixture, AFolderThatCannotBeMadeIsFoundAtStartAndSavesRetry) {
    const fs::path blocker = dir / "geoquiz";
    std::ofstream(blocker) << "not a folder";
    const std::string nested = (blocker / "europe" / "prefs.json").string();
    double now = 0;
    FileStoreOptions o;
    o.ops = ops;
    o.clock = [&] { return now; };
    FilePreferenceStore s(nested, o);
    EXPECT_TRUE(s.Writable());
    EXPECT_EQ(s.Health().start, RecordsHealth::Start::Read);
    EXPECT_TRUE(s.Health().savesFailing);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find(blocker.string() + " is not a folder"), std::string::npos)
        << logLines[0];
    s.SetInt("a", 1);
    s.Flush();
    s.SetString("b", "kept");
    now += 5;
    s.Flush();
    EXPECT_EQ(logLines.size(), 1u) << "the failed saves add no line of their own";
    EXPECT_TRUE(s.Health().savesFailing);
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_EQ(ReadBack(blocker), "not a folder");
    fs::remove(blocker);
    now += 60;
    s.Flush();
    EXPECT_FALSE(s.Health().savesFailing);
    FilePreferenceStore reloaded(nested);
    EXPECT_EQ(reloaded.GetInt("a"), 1);
    EXPECT_EQ(reloaded.GetString("b"), "kept");
}

// Saves that fail after a good start, at once or after the call (storage that commits
// later): failing until one gets through, which writes everything recorded meanwhile.
TEST_F(PrefsFixture, HealthFollowsSavesThatFailAndRecover) {
    for (bool late : {false, true}) {
        fs::remove(file);
        double now = 0;
        FileStoreOptions o;
        o.ops = ops;
        o.clock = [&] { return now; };
        FilePreferenceStore s(file, o);
        s.SetInt("a", 1);
        s.Flush();
        EXPECT_FALSE(s.Health().savesFailing);
        if (late)
            ops->lateFailure = "quota exceeded";
        else
            ops->failWrites = true;
        s.SetInt("b", 2);
        s.Flush();
        if (late) s.Flush(); // the next frame hears of it
        EXPECT_TRUE(s.Health().savesFailing) << late;
        EXPECT_TRUE(s.Dirty()) << late;
        s.SetInt("c", 3);
        ops->failWrites = false;
        now += 2;
        s.Flush();
        EXPECT_FALSE(s.Health().savesFailing) << late;
        FilePreferenceStore reloaded(file);
        EXPECT_EQ(reloaded.GetInt("b"), 2) << late;
        EXPECT_EQ(reloaded.GetInt("c"), 3) << late;
    }
}

TEST_F(PrefsFixture, FailedSavesBackOffAndKeepTheOldFile) {
    double now = 0;
    {
        FilePreferenceStore first(file);
        first.SetInt("a", 1);
    }
    const std::string saved = ReadBack(file);
    FileStoreOptions o;
    o.ops = ops;
    o.clock = [&] { return now; };
    FilePreferenceStore s(file, o);
    ops->failWrites = true;
    s.SetInt("a", 2);
    std::vector<double> tries;
    for (int frame = 0; frame < 60 * 300; ++frame) { // five minutes at 60 frames a second
        int before = ops->writes;
        s.Flush();
        if (ops->writes != before) tries.push_back(now);
        now += 1.0 / 60;
    }
    // One second, then doubling up to a minute between tries.
    ASSERT_GE(tries.size(), 8u);
    const double gaps[] = {1, 2, 4, 8, 16, 32, 60};
    for (size_t k = 0; k < 7; ++k)
        EXPECT_NEAR(tries[k + 1] - tries[k], gaps[k], 0.05) << k;
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_EQ(ReadBack(file), saved) << "the last saved file stays as it was";
    EXPECT_TRUE(s.Dirty());
    ops->failWrites = false;
    now += 60;
    s.Flush();
    EXPECT_FALSE(s.Dirty());
    FilePreferenceStore reloaded(file);
    EXPECT_EQ(reloaded.GetInt("a"), 2);
}

TEST_F(PrefsFixture, BackgroundSavesReachDiskBySync) {
    FileStoreOptions o;
    o.background = true;
    {
        FilePreferenceStore s(file, o);
        for (int frame = 0; frame < 100; ++frame) {
            s.SetInt("frame", frame);
            s.Flush();
        }
        EXPECT_TRUE(s.Sync());
        FilePreferenceStore reader(file);
        EXPECT_EQ(reader.GetInt("frame"), 99);
        s.SetString("last", "y");
    } // destruction waits for the last save
    FilePreferenceStore again(file);
    EXPECT_EQ(again.GetString("last"), "y");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(PrefsFixture, BackgroundSaveFailuresAreReportedOnTheFrame) {
    double now = 0;
    FileStoreOptions o;
    o.ops = ops;
    o.background = true;
    o.clock = [&] { return now; };
    FilePreferenceStore s(file, o);
    ops->failWrites = true;
    s.SetInt("a", 1);
    EXPECT_FALSE(s.Sync());
    EXPECT_EQ(logLines.size(), 1u); // logged by the frame's thread, not the writer's
    ops->failWrites = false;
    now += 2;
    EXPECT_TRUE(s.Sync());
    EXPECT_EQ(FilePreferenceStore(file).GetInt("a"), 1);
}

TEST_F(PrefsFixture, NumbersBeyondADoubleAreADamagedFile) {
    // The JSON reader raises range errors of its own; each is a damaged file, never an
    // abort at start-up.
    const char* texts[] = {
        R"({"version": 1, "values": {"a": {"float": 1e400}}})",
        R"({"version": 1, "values": {}, "extra": -1e999})",
        R"({"version": 1e999, "values": {}})",
        R"({"version": 1, "values": {"a": {"int": 1e400}}})",
    };
    for (const char* text : texts) {
        logLines.clear();
        fs::remove_all(dir);
        fs::create_directory(dir);
        Write(text);
        FilePreferenceStore s(file, ops, Stamp);
        EXPECT_EQ(s.MovedAsideTo(), file + ".damaged-20260102T030405Z") << text;
        EXPECT_EQ(logLines.size(), 1u) << text;
    }
}

TEST_F(PrefsFixture, WellFormedEntriesSurviveABadOne) {
    Write(R"({"version": 1, "values": {
        "Standard:Lvl1:1:HighScore": {"string": "18:2:143"},
        "bad type": {"int": "one"},
        "NumOfGamesPlayed": {"int": 7},
        "too big": {"int": 3000000000},
        "two values": {"int": 1, "float": 2},
        "nan-ish": {"float": 1e300},
        "fraction": {"float": 0.5}}})");
    FilePreferenceStore s(file, ops, Stamp);
    EXPECT_EQ(s.GetString("Standard:Lvl1:1:HighScore"), "18:2:143");
    EXPECT_EQ(s.GetInt("NumOfGamesPlayed"), 7);
    EXPECT_EQ(s.GetFloat("fraction"), 0.5f);
    EXPECT_EQ(s.Values().size(), 3u);
    EXPECT_EQ(s.DroppedKeys(),
              (std::vector<std::string>{"bad type", "nan-ish", "too big", "two values"}));
    EXPECT_EQ(s.MovedAsideTo(), file + ".damaged-20260102T030405Z");
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("dropped 4 malformed entries (bad type, nan-ish, too big, two "
                               "values) and kept 3 values"),
              std::string::npos)
        << logLines[0];
    s.Flush(); // the kept values get a sound file at once
    FilePreferenceStore reloaded(file);
    EXPECT_EQ(reloaded.Values(), s.Values());
    EXPECT_TRUE(reloaded.MovedAsideTo().empty());
}

TEST_F(PrefsFixture, AFolderOrAnUnreadablePathIsLeftAlone) {
    fs::create_directory(file); // --prefs naming a folder
    fs::path inside = fs::path(file) / "keep.txt";
    std::ofstream(inside) << "user data";
    {
        FilePreferenceStore s(file, ops, Stamp);
        EXPECT_FALSE(s.Writable());
        EXPECT_TRUE(s.MovedAsideTo().empty());
        s.SetInt("a", 1);
        s.Flush();
        EXPECT_FALSE(s.Sync());
    }
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(fs::exists(inside));
    EXPECT_EQ(ops->writes, 0);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("it is a folder"), std::string::npos) << logLines[0];
}

TEST_F(PrefsFixture, SavesWriteThroughASymbolicLink) {
    fs::create_directory(dir / "real");
    std::string target = (dir / "real" / "store.json").string();
    fs::create_symlink("real/store.json", file); // relative, as users make them
    {
        FilePreferenceStore s(file);
        s.SetInt("a", 1);
        s.Flush();
        s.SetInt("a", 2);
    }
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(FilePreferenceStore(target).GetInt("a"), 2);
    EXPECT_EQ(FilePreferenceStore(file).GetInt("a"), 2);
    // A damaged file behind the link: the file is moved aside, the link stays.
    std::ofstream(target) << "garbage";
    FilePreferenceStore s(file, ops, Stamp);
    EXPECT_EQ(s.MovedAsideTo(), target + ".damaged-20260102T030405Z");
    EXPECT_TRUE(fs::is_symlink(file));
    s.SetInt("b", 1);
    s.Flush();
    EXPECT_EQ(FilePreferenceStore(target).GetInt("b"), 1);
}

TEST_F(PrefsFixture, StaleTemporariesOfDeadRunsAreRemoved) {
    pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0); // a run that is gone
    Write(R"({"version": 1, "values": {"a": {"int": 1}}})");
    auto touch = [&](const std::string& name) { std::ofstream(dir / name) << "half"; };
    const std::string dead = "prefs.json.tmp-" + std::to_string(child) + "-3";
    const std::string live = "prefs.json.tmp-1-1"; // pid 1 always runs
    touch(dead);
    touch(live);
    touch("prefs.json.tmp-junk");
    touch("other.json.tmp-" + std::to_string(child) + "-1");
    FilePreferenceStore s(file);
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_FALSE(fs::exists(dir / dead));
    EXPECT_TRUE(fs::exists(dir / live));
    EXPECT_TRUE(fs::exists(dir / "prefs.json.tmp-junk"));
    EXPECT_TRUE(fs::exists(dir / ("other.json.tmp-" + std::to_string(child) + "-1")));
    EXPECT_EQ(logLines.size(), 1u);
}

TEST(PreferenceFile, SerializeKeepsTheLayoutOfAnIndentedDump) {
    // Written by hand for speed; the layout of files already on disk stays the same.
    std::vector<std::map<std::string, ValuePreferenceStore::Value>> cases = {
        {},
        {{"a", 1}},
        {{"a", -2147483647 - 1},
         {"b", 0.1f},
         {"c", std::string("Zürich \"q\" \\ \n\t\x01")},
         {"d\x7f", std::string("\xff\xfe bad UTF-8")},
         {"e", 1e30f},
         {"f", -0.0f}},
    };
    for (const auto& values : cases) {
        nlohmann::ordered_json vals = nlohmann::ordered_json::object();
        for (auto& [key, v] : values) {
            if (auto* i = std::get_if<int>(&v))
                vals[key] = {{"int", *i}};
            else if (auto* f = std::get_if<float>(&v))
                vals[key] = {{"float", static_cast<double>(*f)}};
            else
                vals[key] = {{"string", std::get<std::string>(v)}};
        }
        nlohmann::ordered_json doc = {{"version", 1}, {"values", vals}};
        std::string expected =
            doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        EXPECT_EQ(FilePreferenceStore::Serialize(values), expected);
    }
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
