// The monkey: a seeded generator of driver commands that taps random shown buttons,
// drags, pinches, swipes pagers and waits, over the real game on the headless backend.
// After every event the invariants are checked; every 50 events the game is left to
// settle and the settled invariants are checked too. A break prints the seed, the
// event number and the last commands, so the run can be replayed as a script.
//   GEOQUIZ_MONKEY_EVENTS=N (10000 in the suite), GEOQUIZ_MONKEY_SEED=S (1),
//   GEOQUIZ_MONKEY_EDITION=editions/NAME (europe), GEOQUIZ_MONKEY_SCRIPT=FILE writes
//   every command to FILE: geoquiz --headless --seed S --script FILE replays the run.
#include "app/GameStart.h"
#include "app/Session.h"
#include "app/driver/Driver.h"
#include "engine/Components.h"
#include "engine/Preferences.h"
#include "engine/Scroll.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

void Collect(engine::Node* n, std::vector<engine::Node*>& buttons,
             std::vector<engine::Node*>& pagers) {
    if (!n || !n->ActiveSelf()) return;
    if (n->Get<engine::Button>()) buttons.push_back(n);
    if (n->Get<engine::PagedScroller>()) pagers.push_back(n);
    for (int i = 0; i < n->ChildCount(); ++i)
        Collect(n->Child(i), buttons, pagers);
}

// A name the driver resolves to exactly this node: its own, or PARENT/NAME with the
// nearest named ancestor that makes it so.
std::string NameFor(engine::Node* root, engine::Node* node) {
    if (driver::FindNamed(root, node->name, true) == node) return node->name;
    for (engine::Node* up = node->Parent(); up; up = up->Parent()) {
        std::string path = up->name + "/" + node->name;
        if (!up->name.empty() && driver::FindNamed(root, path, true) == node) return path;
    }
    return {};
}

// Every key the game stores, with the form of its value (the stored-key rules).
std::string KeyProblem(const std::string& key, const engine::ValuePreferenceStore::Value& v) {
    using V = engine::ValuePreferenceStore::Value;
    auto isInt = [&](int lo, int hi) {
        auto* i = std::get_if<int>(&v);
        return i && *i >= lo && *i <= hi;
    };
    auto isString = [&](const std::regex& form) {
        auto* s = std::get_if<std::string>(&v);
        return s && std::regex_match(*s, form);
    };
    static const std::string topic =
        "(name|mapImg|flagImg|capitalName|largestCityName|shieldImg|birdImg|flowerImg|"
        "twoLetterCode|mapLocation)";
    static const std::regex highScoreStd("Standard(:L)?:(" + topic + ":)?" +
                                         "(name)?Lvl[1-9]:[123]:HighScore");
    static const std::regex highScoreCustom("Custom:" + topic + ":" + topic +
                                            ":HighScore(:[1-9][0-9]*)?");
    static const std::regex score("-|[0-9]+:[0-9]+:[0-9]+");
    static const std::regex limit("LevelLimit:Standard:(MC|Locations):(" + topic + "|Random)");
    static const std::regex ans(topic + ":" + topic + ":[^:]+:Ans");
    static const std::regex history("([01]:){0,10}");
    static const std::regex fraction(topic + ":" + topic + ":[^:]+:Ans~float(~5)?");
    static const std::regex active(topic + ":" + topic + ":[^:]+:SetActive(:1)?");
    static const std::regex topicName(topic);
    static const std::regex language("English|French|German|Spanish|Portuguese|Italian");
    (void)sizeof(V);
    if (std::regex_match(key, highScoreStd) || std::regex_match(key, highScoreCustom))
        return isString(score) ? "" : "a high score that is not correct:incorrect:seconds";
    if (std::regex_match(key, limit)) return isInt(1, 8) ? "" : "a level limit out of range";
    if (std::regex_match(key, ans))
        return isString(history) ? "" : "a history that is not up to ten 0:/1: results";
    if (std::regex_match(key, fraction)) {
        auto* f = std::get_if<float>(&v);
        return f && *f >= -2 && *f <= 1 ? "" : "a fraction out of -2..1";
    }
    if (std::regex_match(key, active)) return isInt(0, 1) ? "" : "an activity flag not 0 or 1";
    if (key == "currentQuestionType" || key == "currentAnswerType")
        return isString(topicName) ? "" : "not a topic name";
    if (key == "GameModePage" || key == "GameTypePage" || key == "StdMCqPage")
        return isInt(0, 20) ? "" : "a page out of range";
    if (key == "currentLanguage") return isString(language) ? "" : "not a language name";
    if (key == "isSoundEnabled" || key == "hasClickedRateApp")
        return isInt(0, 1) ? "" : "a flag not 0 or 1";
    if (key == "NumOfGamesStarted" || key == "NumOfGamesPlayed")
        return isInt(0, 1 << 30) ? "" : "a negative counter";
    return "a key the game does not define";
}

struct Monkey {
    app::Session session;
    std::unique_ptr<app::Game> game;
    std::ostringstream out;
    std::unique_ptr<driver::Driver> driver;
    std::mt19937 rng;
    std::deque<std::string> recent;
    std::vector<std::string> breaks;
    int events = 0;
    std::map<std::string, int> kinds;
    std::unique_ptr<std::ofstream> log; // GEOQUIZ_MONKEY_SCRIPT: every command, to replay
    std::set<std::string> settledLoops = {"MoveBackgroundElementsDownIE"};

    explicit Monkey(unsigned seed, const std::string& edition)
        : session(Config(seed, edition)), rng(seed) {
        std::string error;
        game = app::StartGame(
            session.Headless().Services(), *session.Root(),
            {GEOQUIZ_ROOT "/assets", edition, GEOQUIZ_ROOT "/assets/strings/GameStrings.csv"},
            error);
        if (!game) throw std::runtime_error(error);
        driver = std::make_unique<driver::Driver>(session, game->hooks.get(), out);
    }
    static app::SessionConfig Config(unsigned seed, const std::string& edition) {
        app::SessionConfig c;
        c.seed = seed;
        c.pictureDirs = {GEOQUIZ_ROOT "/assets", edition};
        return c;
    }

    void Break(const std::string& what) {
        std::string report = "event " + std::to_string(events) + ": " + what + "\n  last:";
        for (const std::string& l : recent)
            report += "\n    " + l;
        breaks.push_back(report);
    }

    // Runs one command; an error line is a break unless it is an answer the driver may
    // give to random input (a pager that does not turn, or is hidden by the swipe).
    void Run(const std::string& line, const char* kind) {
        if (log) *log << line << "\n";
        recent.push_back(line);
        if (recent.size() > 12) recent.pop_front();
        ++kinds[kind];
        driver::Outcome o = driver->RunLine(line);
        if (o.kind == driver::Outcome::Kind::Error) {
            const std::string& r = o.reason;
            bool expected = r.find("does not turn") != std::string::npos ||
                            r.find("was hidden during the swipe") != std::string::npos ||
                            r.find("is hidden") != std::string::npos ||
                            r.find("has ") != std::string::npos; // pages counted anew
            if (!expected) Break("command failed: " + r + PagerState(line));
        }
        out.str({});
    }

    // For a pager that does not settle: what it is doing.
    std::string PagerState(const std::string& line) {
        if (line.rfind("page \"", 0) != 0) return {};
        std::string name = line.substr(6, line.find('"', 6) - 6);
        engine::Node* n = driver::FindNamed(session.Root(), name, false);
        auto* p = n ? n->Get<engine::PagedScroller>() : nullptr;
        if (!p) return {};
        auto* v = n->Get<engine::ScrollView>();
        return " (shown " + std::to_string(n->ActiveInHierarchy()) + ", initialized " +
               std::to_string(p->Initialized()) + ", dragging " + std::to_string(p->Dragging()) +
               ", moving " + std::to_string(p->Moving()) + ", view dragging " +
               std::to_string(v && v->Dragging()) + ", page " + std::to_string(p->currentPage) +
               ")";
    }

    void Step() {
        ++events;
        std::vector<engine::Node*> buttons, pagers;
        Collect(session.Root(), buttons, pagers);
        std::uniform_int_distribution<int> pick(0, 99);
        int roll = pick(rng);
        auto coord = [&](int range) {
            return std::to_string(static_cast<int>(rng() % (2 * range)) - range);
        };
        if (roll < 60 && !buttons.empty()) {
            engine::Node* b = buttons[rng() % buttons.size()];
            std::string name = NameFor(session.Root(), b);
            if (!name.empty()) return Run("tap \"" + name + "\"", "tap");
        }
        if (roll < 70) {
            return Run("drag " + coord(500) + " " + coord(900) + " " + coord(600) + " " +
                           coord(600) + " " + std::to_string(1 + rng() % 20),
                       "drag");
        }
        if (roll < 75) {
            return Run("pinch " + coord(400) + " " + coord(700) + " " +
                           std::to_string(50 + rng() % 400) + " " +
                           std::to_string(50 + rng() % 600) + " " + std::to_string(1 + rng() % 15),
                       "pinch");
        }
        if (roll < 85 && !pagers.empty()) {
            engine::Node* p = pagers[rng() % pagers.size()];
            auto* pager = p->Get<engine::PagedScroller>();
            std::string name = NameFor(session.Root(), p);
            int count = std::max(1, pager->PageCount());
            if (!name.empty())
                return Run("page \"" + name + "\" " + std::to_string(rng() % count), "page");
        }
        Run("wait " + std::to_string(static_cast<double>(rng() % 60) / 100.0), "wait");
    }

    void CheckAlways() {
        GameController& gc = *game->controller;
        auto* prefs = session.Headless().MemoryPrefs();
        if (!prefs) return Break("no recording store");
        for (const auto& [key, value] : prefs->Values()) {
            std::string problem = KeyProblem(key, value);
            if (!problem.empty()) Break("stored key " + key + ": " + problem);
        }
        const int menu = gc.menus.currentMenu;
        if (menu < 0 || menu > 11) Break("current menu " + std::to_string(menu));
    }

    void CheckSettled() {
        Run("wait 4", "settle");
        GameController& gc = *game->controller;
        int shown = 0, which = -1;
        const auto& layers = gc.menus.menuNodes.menus;
        for (size_t m = 0; m < layers.size(); ++m)
            if (layers[m] && layers[m]->ActiveInHierarchy()) ++shown, which = static_cast<int>(m);
        if (shown != 1)
            Break(std::to_string(shown) + " menus shown after settling (current " +
                  std::to_string(gc.menus.currentMenu) + ")");
        else if (which != gc.menus.currentMenu)
            Break("menu " + std::to_string(which) + " shown, current menu " +
                  std::to_string(gc.menus.currentMenu));
        // Every fade and move ends within the settling time; a sequence still running
        // then is one an interruption left stuck (and its node half-faded). The
        // background drift loops for as long as the game runs.
        for (const std::string& name : session.Headless().Sequences().RunningNames())
            if (!settledLoops.count(name) &&
                !((name == "timerIE" || name == "ClockDisplayIE") && gc.menus.currentMenu == 0))
                Break("sequence " + name + " still running after settling on menu " +
                      std::to_string(gc.menus.currentMenu));
    }
};

} // namespace

TEST(Monkey, RandomInputBreaksNoInvariant) {
    const int total = EnvInt("GEOQUIZ_MONKEY_EVENTS", 2000);
    const unsigned seed = static_cast<unsigned>(EnvInt("GEOQUIZ_MONKEY_SEED", 1));
    const char* ed = std::getenv("GEOQUIZ_MONKEY_EDITION");
    const std::string edition =
        std::string(GEOQUIZ_ROOT "/") + (ed && *ed ? ed : "editions/europe");
    Monkey monkey(seed, edition);
    if (const char* script = std::getenv("GEOQUIZ_MONKEY_SCRIPT"); script && *script)
        monkey.log = std::make_unique<std::ofstream>(script);
    monkey.Run("wait 3", "settle");
    std::set<int> menusSeen;
    for (int i = 0; i < total && monkey.breaks.size() < 5; ++i) {
        monkey.Step();
        monkey.CheckAlways();
        menusSeen.insert(monkey.game->controller->menus.currentMenu);
        if (i % 50 == 49) monkey.CheckSettled();
    }
    std::string seen;
    for (int m : menusSeen)
        seen += " " + std::to_string(m);
    std::string kinds;
    for (auto& [k, n] : monkey.kinds)
        kinds += " " + k + "=" + std::to_string(n);
    std::printf("monkey: seed %u, %d events (%s), menus seen:%s, breaks %zu, frames %ld\n", seed,
                monkey.events, kinds.c_str() + 1, seen.c_str(), monkey.breaks.size(),
                monkey.driver->FrameCount());
    for (const std::string& b : monkey.breaks)
        ADD_FAILURE() << "seed " << seed << ", " << b;
    EXPECT_GE(menusSeen.size(), 4u) << "the run must get past the first menus";
}
