// The player is told once when their records could not be read or cannot be saved: the
// shipped game on the default edition with a store file, played through the driver's
// commands, with the store's file operations made to fail where a disk or a folder would.
#include "GameScene.h"
#include "engine/Preferences.h"
#include "game/GameController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The system's files, whose writes can be made to fail now or after they returned.
class FlakyOps : public engine::PreferenceFileOps {
public:
    std::shared_ptr<engine::PreferenceFileOps> real = engine::SystemPreferenceFileOps();
    std::atomic<bool> failWrites{false};
    std::atomic<bool> failLater{false}; // the write returns, then "fails" (browser storage)
    std::atomic<int> writes{0};
    bool Read(const std::string& p, std::string& c, std::string& e) override {
        return real->Read(p, c, e);
    }
    bool ReplaceDurably(const std::string& p, const std::string& c, std::string& e) override {
        ++writes;
        if (failWrites) {
            e = "No space left on device";
            return false;
        }
        if (failLater) {
            // As the page does: once a commit has failed, writes say so until one works.
            if (refusing_) {
                e = "the browser's storage refused the last save";
                return false;
            }
            lateFailure_ = refusing_ = true;
            return true;
        }
        refusing_ = false;
        return real->ReplaceDurably(p, c, e);
    }
    bool Rename(const std::string& f, const std::string& t, std::string& e) override {
        return real->Rename(f, t, e);
    }
    bool Exists(const std::string& p) override { return real->Exists(p); }
    std::string Target(const std::string& p) override { return real->Target(p); }
    std::string writeProblem; // what the start-up check finds, when not the real one
    std::string WriteProblem(const std::string& p) override {
        return writeProblem.empty() ? real->WriteProblem(p) : writeProblem;
    }
    bool LateFailure(std::string& e) override {
        if (!lateFailure_.exchange(false)) return false;
        e = "QuotaExceededError";
        return true;
    }

private:
    std::atomic<bool> lateFailure_{false}, refusing_{false};
};

class NoticeScene : public GameScene {
public:
    NoticeScene(const std::string& file, std::shared_ptr<engine::PreferenceFileOps> ops = {})
        : GameScene({.prefsFile = file, .prefsFileOps = std::move(ops)}) {}
    GameController& gc() { return *game_->controller; }
    bool Shown() { return Run("print visible RecordsNotice") == "visible RecordsNotice true\n"; }
    // Saves run on the store's thread in real time while the driver's frames race
    // ahead: waits for the saves so far, then gives the menus time to hear of them and
    // a notice they bring up time to take taps.
    void Saved() {
        if (auto* store = dynamic_cast<engine::FilePreferenceStore*>(gc().platform.prefs))
            store->Sync();
        Run("wait 1");
    }
    // The English text the notice shows for a strings-table key.
    std::string Text(const std::string& key) {
        return "text RecordsNotice_Text " + gc().edition.gameStrings.at(key).at(0) + "\n";
    }
    // Sound off through the settings menu: a record the player makes, stored at once.
    void TurnSoundOff() {
        Run("tap SettingsButton");
        Run("wait 1.5");
        EXPECT_EQ(Run("tap m11_Button_Sound_Off"), "");
        Run("wait 1");
    }
    // Closes the notice with a tap and checks it stays closed through menu switches.
    void CloseAndCheckItStaysClosed() {
        EXPECT_EQ(Run("tap RecordsNotice_Button"), "");
        Run("wait 1");
        EXPECT_FALSE(Shown());
        Run("tap BackButton");
        Run("wait 2");
        EXPECT_FALSE(Shown()) << "told once";
    }
};

struct Folder {
    fs::path dir;
    Folder() {
        char tmpl[] = "/tmp/geoquiz-notice-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~Folder() { fs::remove_all(dir); }
    std::string File() const { return (dir / "preferences.json").string(); }
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<fs::path> SetAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".damaged-") != std::string::npos)
            out.push_back(e.path());
    return out;
}

} // namespace

TEST(RecordsNotice, AGoodFileOrAStoreInMemoryShowsNothing) {
    Folder f;
    {
        NoticeScene first(f.File());
        first.Run("wait 3");
        first.TurnSoundOff();
        EXPECT_FALSE(first.Shown());
    }
    ASSERT_TRUE(fs::exists(f.File()));
    NoticeScene again(f.File());
    again.Run("wait 3");
    EXPECT_EQ(again.Run("print pref isSoundEnabled"), "pref isSoundEnabled int:0\n");
    EXPECT_FALSE(again.Shown());
    NoticeScene memory("");
    memory.Run("wait 3");
    memory.TurnSoundOff();
    EXPECT_FALSE(memory.Shown());
}

// A damaged file: set aside and kept as it was, the player told once over the main
// menu, and the next record writes a sound file with what could be read.
TEST(RecordsNotice, ADamagedFileIsSetAsideAndTheNoticeShowsOnce) {
    Folder f;
    const std::string damaged =
        "{\"version\": 1, \"values\": {\"NumOfGamesPlayed\": {\"int\": 12}, \"hasClickedRate";
    std::ofstream(f.File(), std::ios::binary) << damaged;
    {
        NoticeScene s(f.File());
        s.Run("wait 0.5");
        EXPECT_FALSE(s.Shown()) << "not before the first menu is up";
        for (int frame = 0; frame < 120 && !s.Shown(); ++frame)
            s.Run("frames 1");
        ASSERT_TRUE(s.Shown());
        EXPECT_EQ(s.Run("print menu"), "menu 9\n");
        EXPECT_EQ(s.Run("print text RecordsNotice_Text"), s.Text("recordsSetAside"));
        // A tap just as it comes up is not taken as read.
        s.Run("tap RecordsNotice");
        EXPECT_TRUE(s.Shown());
        s.Run("wait 1");
        // A tap anywhere closes it; the menu below does not take it.
        EXPECT_EQ(s.Run("tap m9_Continue_Button"), "missed m9_Continue_Button\n");
        s.Run("wait 1");
        EXPECT_FALSE(s.Shown());
        EXPECT_EQ(s.Run("print menu"), "menu 9\n");
        s.TurnSoundOff();
        EXPECT_FALSE(s.Shown()) << "told once";
    }
    const auto aside = SetAside(f.dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), damaged);
    NoticeScene again(f.File());
    again.Run("wait 3");
    EXPECT_FALSE(again.Shown());
    EXPECT_EQ(again.Run("print pref isSoundEnabled"), "pref isSoundEnabled int:0\n");
}

// A damaged file set aside on a device where saves fail: one notice says both, whether
// the failure is known at the start or found while the notice is up, and no second
// notice follows it.
TEST(RecordsNotice, ADamagedFileThatCannotBeSavedIsToldInOneNotice) {
    enum class When { StartCheck, FirstSave, WhileUp };
    for (When when : {When::StartCheck, When::FirstSave, When::WhileUp}) {
        SCOPED_TRACE(when == When::StartCheck  ? "the start-up check finds it"
                     : when == When::FirstSave ? "the first save fails"
                                               : "a save fails while the notice is up");
        Folder f;
        // One well-formed entry beside a malformed one: the kept value is saved at once.
        std::ofstream(f.File(), std::ios::binary)
            << "{\"version\": 1, \"values\": {\"NumOfGamesPlayed\": {\"int\": 12}, "
               "\"isSoundEnabled\": {\"int\": \"loud\"}}}";
        auto ops = std::make_shared<FlakyOps>();
        // A read-only file system: the start-up check finds it, and the saves fail too.
        if (when == When::StartCheck) ops->writeProblem = "Read-only file system";
        if (when != When::WhileUp) ops->failWrites = true;
        NoticeScene s(f.File(), ops);
        s.Run("wait 3");
        ASSERT_TRUE(s.Shown());
        s.Saved(); // the kept values' save has ended by now
        if (when == When::WhileUp) {
            EXPECT_EQ(s.Run("print text RecordsNotice_Text"), s.Text("recordsSetAside"));
            ops->failWrites = true;
            s.gc().platform.prefs->SetInt("NumOfGamesStarted", 1); // a record of the game's
            s.Saved();
            ASSERT_TRUE(s.Shown());
        }
        EXPECT_EQ(s.Run("print text RecordsNotice_Text"), s.Text("recordsSetAsideNotSaved"));
        EXPECT_EQ(SetAside(f.dir).size(), 1u);
        s.CloseAndCheckItStaysClosed();
        s.TurnSoundOff();
        s.Saved();
        EXPECT_FALSE(s.Shown()) << "the failing saves were told with the damage";
        EXPECT_EQ(s.Run("print pref NumOfGamesPlayed"), "pref NumOfGamesPlayed int:12\n");
    }
}

// A file where the records' folder should be: found at the start, told over the main
// menu; what the player records stays for the session, and once the folder can be
// made the next save writes all of it.
TEST(RecordsNotice, AFolderThatCannotBeWrittenIsToldAtTheStart) {
    Folder f;
    const fs::path blocker = f.dir / "geoquiz";
    std::ofstream(blocker) << "a file, not a folder";
    const std::string file = (blocker / "europe" / "preferences.json").string();
    NoticeScene s(file);
    s.Run("wait 3");
    ASSERT_TRUE(s.Shown());
    EXPECT_EQ(s.Run("print text RecordsNotice_Text"), s.Text("recordsNotSaved"));
    s.CloseAndCheckItStaysClosed();
    s.TurnSoundOff();
    s.Saved();
    EXPECT_FALSE(s.Shown()) << "a failing save after the notice is not told again";
    EXPECT_EQ(s.Run("print pref isSoundEnabled"), "pref isSoundEnabled int:0\n");
    EXPECT_EQ(ReadAll(blocker), "a file, not a folder");
    fs::remove(blocker);
    // A failed save waits a while before its next try; a new record goes with it.
    s.Run("tap m11_Button_Sound_On");
    s.Run("wait 70");
    auto* store = dynamic_cast<engine::FilePreferenceStore*>(s.gc().platform.prefs);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->Sync());
    EXPECT_FALSE(store->Health().savesFailing);
    engine::FilePreferenceStore reread(file);
    EXPECT_EQ(reread.GetInt("isSoundEnabled", -1), 1);
}

// Saves that start failing after a good start, at once (a full disk) or after the write
// returned (browser storage): told when the failure is known, once; freed, the next
// save writes everything recorded meanwhile.
TEST(RecordsNotice, ASaveThatFailsAfterAGoodStartIsToldOnce) {
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "fails after returning" : "fails at once");
        Folder f;
        auto ops = std::make_shared<FlakyOps>();
        NoticeScene s(f.File(), ops);
        s.Run("wait 3");
        EXPECT_FALSE(s.Shown());
        (late ? ops->failLater : ops->failWrites) = true;
        s.TurnSoundOff();
        s.Saved();
        ASSERT_TRUE(s.Shown());
        EXPECT_EQ(s.Run("print text RecordsNotice_Text"), s.Text("recordsNotSaved"));
        EXPECT_EQ(s.Run("print pref isSoundEnabled"), "pref isSoundEnabled int:0\n");
        s.CloseAndCheckItStaysClosed();
        s.Run("tap SettingsButton");
        s.Run("wait 1.5");
        s.Run("tap m11_Button_Sound_On");
        s.Run("wait 3");
        s.Saved();
        EXPECT_FALSE(s.Shown()) << "not repeated at every failing save";
        ops->failWrites = false;
        ops->failLater = false;
        s.Run("tap m11_Button_Sound_Off");
        s.Run("wait 70"); // past the back-off of the failed saves
        auto* store = dynamic_cast<engine::FilePreferenceStore*>(s.gc().platform.prefs);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->Sync());
        EXPECT_FALSE(store->Health().savesFailing);
        engine::FilePreferenceStore reread(f.File());
        EXPECT_EQ(reread.GetInt("isSoundEnabled", -1), 0);
        EXPECT_FALSE(s.Shown());
    }
}

// A failure while a quiz runs waits for the quiz to give the screen back.
TEST(RecordsNotice, AFailureDuringAQuizIsToldOnTheMenuAfterIt) {
    Folder f;
    auto ops = std::make_shared<FlakyOps>();
    NoticeScene s(f.File(), ops);
    s.Run("wait 3");
    s.Run("tap m9_Continue_Button"); // find on the map, standard: the level menu
    s.Run("wait 2");
    ASSERT_EQ(s.Run("print menu"), "menu 7\n");
    ops->failWrites = true;
    s.Run("tap m7_StartQuiz_Button"); // counts the game started: a save
    s.Run("wait 4");
    ASSERT_EQ(s.Run("print menu"), "menu 0\n");
    s.Saved(); // the failure is known now
    EXPECT_FALSE(s.Shown()) << "not over a running quiz";
    s.Run("tap BackButton");
    s.Run("wait 2");
    EXPECT_EQ(s.Run("print menu"), "menu 7\n");
    EXPECT_TRUE(s.Shown());
    EXPECT_EQ(s.Run("print pref NumOfGamesStarted"), "pref NumOfGamesStarted int:1\n");
}

// A store file that cannot be read at all is left alone: the player is told nothing
// will be kept, and nothing is written over it.
TEST(RecordsNotice, AStoreThatCannotBeReadIsLeftAloneAndTold) {
    Folder f;
    fs::create_directory(f.File()); // a folder where the file should be
    std::ofstream(fs::path(f.File()) / "keep.txt") << "mine";
    NoticeScene s(f.File());
    s.Run("wait 3");
    ASSERT_TRUE(s.Shown());
    EXPECT_EQ(s.Run("print text RecordsNotice_Text"), s.Text("recordsNotRead"));
    EXPECT_EQ(s.Run("key Escape"), ""); // the keys that close a box close it
    s.Run("wait 1");
    EXPECT_FALSE(s.Shown());
    s.TurnSoundOff();
    EXPECT_FALSE(s.Shown());
    EXPECT_TRUE(fs::is_directory(f.File()));
    EXPECT_EQ(ReadAll(fs::path(f.File()) / "keep.txt"), "mine");
}
