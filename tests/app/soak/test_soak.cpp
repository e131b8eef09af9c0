// The soak: whole quizzes played one after another through the driver on the real game.
// Each round starts from the main menu, plays a Standard level-1 quiz to its end screen
// (find on the map and multiple choice in turn, every third answer wrong), checks the
// end score, and goes back to the main menu; every tenth round changes the language
// and back. After round 10 and after the last, on the main menu, the live nodes, the
// running sequences, the heap in use and the resident memory (once the allocator has
// given back the free pages it keeps) are taken, then the region selection of a custom
// quiz is drawn and the renderer's textures counted: nodes, sequences and textures must
// be the same, heap and resident memory flat within 5 % each when GEOQUIZ_SOAK_MEMORY=1
// (the release build; the sanitizers keep freed memory in quarantine). The same drawing, twice at
// the start, opens the renderer and fills the caches, so both samples hold them; memory is taken
// before a sample's drawing, whose frame buffers the allocator may keep. The records go
// to a store file as in the game, saved on the store's thread: at the end the file reads
// back exactly what the game holds, and no unfinished save is left beside it.
//   GEOQUIZ_SOAK_ROUNDS=N (50)
//   GEOQUIZ_SOAK_LEAK_MIB=N: leak N MiB over the rounds after 10, so the memory check
//   can be seen to fail
#include "app/GameStart.h"
#include "app/Session.h"
#include "app/driver/Driver.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "game/GameController.h"
#include "game/map/MapInstance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

long CountNodes(const engine::Node* n) {
    long count = 1;
    for (int i = 0; i < n->ChildCount(); ++i)
        count += CountNodes(n->Child(i));
    return count;
}

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string x; in >> x;)
        w.push_back(x);
    return w;
}

std::map<std::string, std::string> Fields(const std::string& line) {
    std::map<std::string, std::string> f;
    for (const std::string& w : Words(line))
        if (auto eq = w.find('='); eq != std::string::npos) f[w.substr(0, eq)] = w.substr(eq + 1);
    return f;
}

// The heap in use (small blocks and mapped ones, every arena's), which the allocator's
// kept free pages do not blur as they do the resident memory.
double HeapMiB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1 << 20);
}

// Free memory the allocator keeps (every arena's free chunks, the top included).
double KeptFreeMiB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.fordblks) / (1 << 20);
}

// The peak resident memory of the process so far (VmHWM).
double PeakMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

struct Sample {
    long nodes = 0;
    size_t sequences = 0;
    int textures = -1;       // -1: the build has no offscreen renderer
    double untrimmedMib = 0; // resident, as the allocator left it
    double keptFreeMib = 0;  // free memory the allocator held then
    double mib = 0;          // resident once the allocator gave its free pages back
    double heapMib = 0;
    size_t recordKeys = 0;  // keys in the store
    size_t recordBytes = 0; // the store file's length once saved
};

class Soak {
public:
    Soak() {
        app::SessionConfig config;
        config.seed = 7;
        config.pictureDirs = {GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe"};
        config.fontDir = GEOQUIZ_ROOT "/assets/fonts";
        std::filesystem::create_directories(kShots);
        std::filesystem::remove(PrefsFile());
        config.prefsFile = PrefsFile();
        session_ = std::make_unique<app::Session>(config);
        std::string error;
        game_ = app::StartGame(session_->Headless().Services(), *session_->Root(),
                               {GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe",
                                GEOQUIZ_ROOT "/assets/strings/GameStrings.csv"},
                               error);
        if (!game_) throw std::runtime_error(error);
        driver_ = std::make_unique<driver::Driver>(*session_, game_->hooks.get(), out_);
        for (const Region* r : game_->controller->regions)
            if (r && RegionOverlay(game_->controller->map, MapSlot::l, *r))
                codes_.push_back(r->Code());
        std::filesystem::create_directories(kShots);
    }

    // Runs one command; its answer, or a failure for the test.
    std::string Run(const std::string& line) {
        out_.str({});
        driver::Outcome o = driver_->RunLine(line);
        if (o.kind == driver::Outcome::Kind::Error) ADD_FAILURE() << line << ": " << o.reason;
        return out_.str();
    }
    int Menu() { return std::atoi(Run("print menu").c_str() + 5); }
    std::map<std::string, std::string> Quiz() { return Fields(Run("print quiz")); }

    // From the main menu into the quiz, answers open on the first question.
    bool Start(bool multipleChoice) {
        Run(std::string("page m9_Scroller_GameType ") + (multipleChoice ? "1" : "0"));
        Run("tap m9_Continue_Button");
        Run("wait 1.5");
        if (multipleChoice) {
            if (Menu() != 10) return false;
            Run("tap m10_Continue_Button");
            Run("wait 1.5");
        }
        if (Menu() != 7) return false;
        Run("tap m7_StartQuiz_Button");
        return WaitForAnswers(1) && Menu() == 0;
    }

    // Runs frames until question `k` takes answers; false when the end screen comes
    // first or nothing opens within 10 s.
    bool WaitForAnswers(int k) {
        for (int i = 0; i < 120; ++i) {
            auto q = Quiz();
            if (q["answers"] == "open" && std::atoi(q["question"].c_str()) >= k) return true;
            if (Menu() == 4) return false;
            Run("frames 5");
        }
        return false;
    }

    // Answers the question on screen right or wrong through taps, as a player would;
    // returns whether the quiz will count it right.
    bool Answer(bool right) {
        const std::string asked = Words(Run("print question")).at(1);
        if (game_->controller->gameType == "MC") {
            // The i-th listed option is on the i-th shown tile.
            const auto options = Words(Run("print options"));
            std::vector<std::string> tiles;
            for (int k = 1; k <= 6; ++k)
                if (driver::FindNamed(session_->Root(), "q_MC_Option_" + std::to_string(k), true))
                    tiles.push_back("q_MC_Option_" + std::to_string(k));
            EXPECT_EQ(options.size(), tiles.size() + 1) << asked;
            for (size_t i = 1; i < options.size() && i <= tiles.size(); ++i)
                if ((options[i] == asked) == right) {
                    EXPECT_EQ(Run("tap " + tiles[i - 1]), "");
                    return right;
                }
            ADD_FAILURE() << "no " << (right ? "right" : "wrong") << " option for " << asked;
            return false;
        }
        // Find on the map: tap the region (another live one for a wrong answer), then
        // submit what the map highlighted.
        std::string selected;
        if (right) {
            Run("tap-region \"" + asked + "\"");
            selected = Quiz()["selected"];
        }
        for (size_t i = 0; i < codes_.size() && (selected == "none" || selected.empty()); ++i) {
            const std::string& code = codes_[(next_++) % codes_.size()];
            if (code == asked) continue;
            if (Run("tap-region \"" + code + "\"").empty()) selected = Quiz()["selected"];
        }
        EXPECT_NE(selected, "none") << asked;
        Run("wait 0.3"); // the submit button grows in
        EXPECT_EQ(Run("tap q_Locations_Submit"), "");
        return selected == asked;
    }

    // One round: a whole quiz, its end screen, back to the main menu.
    void Round(int r) {
        const bool mc = r % 2 == 0;
        ASSERT_EQ(Menu(), 9) << "round " << r;
        ASSERT_TRUE(Start(mc)) << "round " << r << ": the quiz did not start";
        const int questions = std::atoi(Quiz()["of"].c_str());
        ASSERT_GT(questions, 2) << "round " << r;
        int right = 0, wrong = 0;
        for (int k = 1; k <= questions; ++k) {
            ASSERT_TRUE(WaitForAnswers(k)) << "round " << r << ", question " << k;
            ++(Answer((r + k) % 3 != 0) ? right : wrong);
        }
        for (int i = 0; i < 40 && Menu() != 4; ++i)
            Run("wait 0.25");
        ASSERT_EQ(Menu(), 4) << "round " << r << ": no end screen after the last answer";
        Run("wait 2"); // the end score's entrance
        const auto score = Words(Run("print score"));
        ASSERT_EQ(score.size(), 4u);
        EXPECT_EQ(score[1] + " " + score[2], std::to_string(right) + " " + std::to_string(wrong))
            << "round " << r;
        EXPECT_GT(right, 0);
        EXPECT_GT(wrong, 0);
        EXPECT_EQ(Run("print text m4_EndScore_Text")
                      .rfind("text m4_EndScore_Text <sprite=1>" + std::to_string(right) +
                                 " <sprite=0>" + std::to_string(wrong),
                             0),
                  0u)
            << "round " << r;
        answers_ += right + wrong;
        // Back through the level menu (and the topic menu) to the main menu.
        for (int i = 0; i < 4 && Menu() != 9; ++i) {
            Run("tap BackButton");
            Run("wait 1.5");
        }
        ASSERT_EQ(Menu(), 9) << "round " << r;
        if (r % 10 == 5) {
            for (const char* line :
                 {"tap SettingsButton", "wait 1.5", "tap m11_Button_ChangeLanguage", "wait 1.5",
                  "tap m5_German_LanguageButton", "wait 0.5", "tap m5_English_LanguageButton",
                  "wait 0.5", "tap BackButton", "wait 1.5", "tap BackButton", "wait 1.5"})
                Run(line);
            ASSERT_EQ(Menu(), 9) << "round " << r << ": after the language change";
        }
    }

    // Draws the region selection of a custom quiz (a page of region blocks, the group's
    // picture, the selection icons) and comes back to the main menu; the first drawing
    // opens the renderer. The background is left out of the drawing: its drifting
    // shapes are pictures drawn in turn, so which ones a frame shows depends on the
    // moment. Returns the renderer's textures after it, or -1 in a build without the
    // offscreen renderer.
    int DrawSelection() {
        Run("page m9_Scroller_GameMode 1");
        Run("tap m9_Continue_Button");
        Run("wait 1.5");
        if (Menu() == 2) {
            Run("tap m2_Continue_Button");
            Run("wait 2");
        }
        EXPECT_EQ(Menu(), 3);
        engine::Node* background = game_->controller->background;
        const bool shown = background && background->ActiveSelf();
        if (shown) background->SetActive(false);
        out_.str({});
        int textures = -1;
        if (driver_->RunLine("screenshot " + std::string(kShots) + "/selection.png").kind ==
                driver::Outcome::Kind::Ok &&
            driver_->RunLine("print textures").kind == driver::Outcome::Kind::Ok)
            textures = std::atoi(out_.str().c_str() + 9);
        if (shown) background->SetActive(true);
        for (int i = 0; i < 4 && Menu() != 9; ++i) {
            Run("tap BackButton");
            Run("wait 1.5");
        }
        Run("page m9_Scroller_GameMode 0");
        EXPECT_EQ(Menu(), 9);
        return textures;
    }

    // Nodes, sequences and memory on the main menu, then the textures of the region
    // selection once drawn (the same screen every time, so a picture re-created while its
    // old copy stays alive shows as one texture more).
    // Memory is read the same way each time: the resident memory, then the allocator
    // gives back every free page it keeps, then the resident memory again and the heap
    // in use. Once a large mapped block is freed, glibc serves blocks of that size from
    // the heap, so a screenshot's 8 MB frame buffers may end as one free chunk of about
    // 16 MiB below the heap's top, which stays resident: from run to run a sample then
    // holds it or not, whatever the program holds.
    Sample Take() {
        Sample s;
        s.nodes = CountNodes(session_->Root());
        s.sequences = session_->Headless().Sequences().RunningCount();
        s.untrimmedMib = ResidentMiB();
        s.keptFreeMib = KeptFreeMiB();
        malloc_trim(0);
        s.mib = ResidentMiB();
        s.heapMib = HeapMiB();
        s.textures = DrawSelection();
        if (engine::FilePreferenceStore* store = Store()) {
            EXPECT_TRUE(store->Sync());
            s.recordKeys = store->Values().size();
            std::error_code ec;
            s.recordBytes = static_cast<size_t>(std::filesystem::file_size(PrefsFile(), ec));
        }
        return s;
    }

    static std::string PrefsFile() { return std::string(kShots) + "/preferences.json"; }
    engine::FilePreferenceStore* Store() {
        return dynamic_cast<engine::FilePreferenceStore*>(session_->Prefs());
    }

    // A deliberate leak for checking the memory check: `mib` MiB held and written, in
    // even parts over the rounds after round 10.
    void Leak(double mib) {
        if (mib <= 0) return;
        const auto bytes = static_cast<size_t>(mib * (1 << 20));
        leaked_.emplace_back(bytes, '\x5a');
    }

    long Frames() const { return driver_->FrameCount(); }
    long Answers() const { return answers_; }

private:
    static constexpr const char* kShots = GEOQUIZ_SOAK_DIR;
    std::ostringstream out_;
    std::unique_ptr<app::Session> session_;
    std::unique_ptr<app::Game> game_;
    std::unique_ptr<driver::Driver> driver_;
    std::vector<std::string> codes_;
    std::vector<std::string> leaked_;
    size_t next_ = 0;
    long answers_ = 0;
};

} // namespace

TEST(Soak, QuizAfterQuizLeavesNothingBehind) {
    const int rounds = EnvInt("GEOQUIZ_SOAK_ROUNDS", 50);
    ASSERT_GE(rounds, 10);
    Soak soak;
    soak.Run("wait 3");
    // The first two drawings fill the renderer and the pictures' caches (about 20 MiB
    // once, flat after): both samples come after them.
    soak.DrawSelection();
    soak.DrawSelection();
    const double leak = EnvInt("GEOQUIZ_SOAK_LEAK_MIB", 0);
    Sample at10, last;
    for (int r = 1; r <= rounds; ++r) {
        soak.Round(r);
        if (::testing::Test::HasFatalFailure()) return;
        if (r == 10) at10 = soak.Take();
        if (r > 10) soak.Leak(leak / (rounds - 10));
    }
    last = soak.Take();
    // The records on disk are the game's, whole: read back as a new start would.
    ASSERT_TRUE(soak.Store());
    {
        engine::FilePreferenceStore reread(Soak::PrefsFile());
        EXPECT_EQ(reread.Health().start, engine::RecordsHealth::Start::Read);
        EXPECT_EQ(reread.Values(), soak.Store()->Values());
    }
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(Soak::PrefsFile()).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find("preferences.json."), std::string::npos)
            << "left beside the store: " << entry.path();
    auto change = [](double from, double to) { return 100 * (to - from) / from; };
    std::printf("soak: %d quizzes, %ld answers, %ld frames; after quiz 10: %ld nodes, %zu "
                "sequences, %d textures, %.1f MiB; after quiz %d: %ld nodes, %zu sequences, %d "
                "textures, %.1f MiB (%+.2f %%); heap in use %.2f MiB, then %.2f MiB (%+.2f %%); "
                "before giving back free pages %.1f and %.1f MiB resident, %.1f and %.1f MiB "
                "kept free; peak %.1f MiB; records %zu keys in %zu bytes, then %zu keys in %zu "
                "bytes\n",
                rounds, soak.Answers(), soak.Frames(), at10.nodes, at10.sequences, at10.textures,
                at10.mib, rounds, last.nodes, last.sequences, last.textures, last.mib,
                change(at10.mib, last.mib), at10.heapMib, last.heapMib,
                change(at10.heapMib, last.heapMib), at10.untrimmedMib, last.untrimmedMib,
                at10.keptFreeMib, last.keptFreeMib, PeakMiB(), at10.recordKeys, at10.recordBytes,
                last.recordKeys, last.recordBytes);
    EXPECT_EQ(last.nodes, at10.nodes);
    EXPECT_EQ(last.sequences, at10.sequences);
    EXPECT_EQ(last.textures, at10.textures);
    if (at10.textures >= 0) {
        EXPECT_GT(at10.textures, 0);
    }
    if (EnvInt("GEOQUIZ_SOAK_MEMORY", 0)) {
        // What the program holds: the heap in use, and the resident memory once the
        // allocator has given back what it kept free.
        EXPECT_LE(last.heapMib, at10.heapMib * 1.05);
        EXPECT_LE(last.mib, at10.mib * 1.05);
    }
}
