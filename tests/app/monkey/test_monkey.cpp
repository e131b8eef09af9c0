// The monkey: a seeded generator of driver commands that taps random shown buttons,
// drags, pinches, swipes pagers and waits, over the real game on the headless backend.
// On the quiz screen it mostly answers: taps or digit keys on the shown options, taps
// on map regions and the submit button. After every event the invariants are checked
// (stored keys, the menu, and on the quiz the answers: the score line against the
// answers recorded, each answer judged as tapped, one answer a question, the end screen
// after the last); every 50 events the game is left to settle and the settled
// invariants are checked too. A break prints the seed, the event number and the last
// commands, so the run can be replayed as a script.
//   GEOQUIZ_MONKEY_EVENTS=N (10000 in the suite), GEOQUIZ_MONKEY_SEED=S (1),
//   GEOQUIZ_MONKEY_EDITION=editions/NAME (europe), GEOQUIZ_MONKEY_SCRIPT=FILE writes
//   every command to FILE: geoquiz --headless --seed S --script FILE replays the run.
#include "app/GameStart.h"
#include "app/Session.h"
#include "app/driver/Driver.h"
#include "engine/Components.h"
#include "engine/Preferences.h"
#include "engine/Scroll.h"
#include "game/GameController.h"
#include "game/map/MapInstance.h"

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

// A print answer as key=value words: "quiz question=3 of=8 answers=open".
std::map<std::string, std::string> Fields(const std::string& line) {
    std::map<std::string, std::string> f;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        if (auto eq = w.find('='); eq != std::string::npos) f[w.substr(0, eq)] = w.substr(eq + 1);
    return f;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string x; in >> x;)
        w.push_back(x);
    return w;
}

// The quiz as the driver shows it before and after an event.
struct QuizView {
    int menu = -1;
    int question = 0, of = 0;
    bool open = false;
    std::string selected;               // find on the map: the highlighted region, or empty
    std::string asked;                  // the code of the region asked
    std::vector<std::string> tileCodes; // multiple choice: code per tile q_MC_Option_1..6
};

// An answer the quiz took, as the monkey expects it to be recorded.
struct Expected {
    int question = 0;    // its number in the quiz
    std::string asked;   // the region asked
    bool judged = false; // the tap is known, so is the judgement
    bool right = false;
    std::string how; // the command that gave it
};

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

    // The quiz model: answers taken and not yet recorded, answers recorded in the
    // running quiz, and the history values seen so far.
    std::deque<Expected> expected;
    // Presses on an option or submit while answers were closed, where they may have
    // opened during the press: one of them may be the answer of the question.
    std::vector<Expected> maybe;
    int right = 0, wrong = 0;
    std::set<std::string> answeredKeys;
    std::set<int> answeredQuestions;
    std::map<std::string, std::string> histories;
    std::uint64_t changesSeen = 0;
    double finishedAt = -1; // simulated time of the last answer of a quiz
    bool endReached = false;
    int quizzesStarted = 0, quizzesFinished = 0, answersRecorded = 0, answersJudged = 0;
    std::vector<std::string> regionCodes;

    explicit Monkey(unsigned seed, const std::string& edition)
        : session(Config(seed, edition)), rng(seed) {
        std::string error;
        game = app::StartGame(
            session.Headless().Services(), *session.Root(),
            {GEOQUIZ_ROOT "/assets", edition, GEOQUIZ_ROOT "/assets/strings/GameStrings.csv"},
            error);
        if (!game) throw std::runtime_error(error);
        driver = std::make_unique<driver::Driver>(session, game->hooks.get(), out);
        for (const Region* r : game->controller->regions)
            if (r && RegionOverlay(game->controller->map, MapSlot::l, *r))
                regionCodes.push_back(r->Code());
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
    std::string lastOutput; // what the last event printed ("missed NAME")

    std::string Run(const std::string& line, const char* kind) {
        if (log) *log << line << "\n";
        recent.push_back(line);
        if (recent.size() > 12) recent.pop_front();
        ++kinds[kind];
        driver::Outcome o = driver->RunLine(line);
        lastOutput = out.str();
        if (o.kind == driver::Outcome::Kind::Error) {
            const std::string& r = o.reason;
            bool allowed = r.find("does not turn") != std::string::npos ||
                           r.find("was hidden during the swipe") != std::string::npos ||
                           r.find("is hidden") != std::string::npos ||
                           r.find("has ") != std::string::npos; // pages counted anew
            if (!allowed) Break("command failed: " + r + PagerState(line));
        }
        out.str({});
        return line;
    }

    // Runs a print command and returns its answer (a failure is a break).
    std::string Query(const std::string& line) {
        if (log) *log << line << "\n";
        driver::Outcome o = driver->RunLine(line);
        if (o.kind == driver::Outcome::Kind::Error) Break(line + " failed: " + o.reason);
        std::string answer = out.str();
        out.str({});
        return answer;
    }

    QuizView View() {
        QuizView v;
        v.menu = std::atoi(Query("print menu").c_str() + 5);
        auto f = Fields(Query("print quiz"));
        v.question = std::atoi(f["question"].c_str());
        v.of = std::atoi(f["of"].c_str());
        v.open = f["answers"] == "open";
        v.selected = f["selected"] == "none" ? "" : f["selected"];
        if (v.menu != 0) return v;
        auto q = Words(Query("print question"));
        v.asked = q.size() == 2 && q[1] != "none" ? q[1] : "";
        auto options = Words(Query("print options"));
        std::vector<int> shown;
        for (int k = 1; k <= 6; ++k)
            if (driver::FindNamed(session.Root(), "q_MC_Option_" + std::to_string(k), true))
                shown.push_back(k);
        // The options list the shown slots in order, so the i-th shown tile holds the
        // i-th code.
        v.tileCodes.assign(6, "");
        if (options.size() == shown.size() + 1)
            for (size_t i = 0; i < shown.size(); ++i)
                v.tileCodes[static_cast<size_t>(shown[i] - 1)] = options[i + 1];
        else if (v.open && game->controller->gameType == "MC")
            Break("the quiz takes answers with " + std::to_string(shown.size()) +
                  " option tiles shown and " + std::to_string(options.size() - 1) + " listed");
        return v;
    }

    // The button the last press went to (the hit node or the nearest one above it).
    engine::Node* PressedButton() {
        for (engine::Node* n = session.PressTarget(); n; n = n->Parent())
            if (n->Get<engine::Button>()) return n;
        return nullptr;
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

    // One event, with the quiz looked at before and after it.
    void Step() {
        ++events;
        const bool onQuiz = game->controller->currentMenu == 0;
        QuizView before;
        if (onQuiz) before = View();
        const long startedBefore = Counter("NumOfGamesStarted");
        const std::string line = onQuiz && pick100() < 60 ? Answer(before) : Event();
        if (!onQuiz || Counter("NumOfGamesStarted") != startedBefore) return;
        QuizView after = View();
        engine::Node* pressed = PressedButton();
        const std::string pressedName = pressed ? pressed->name : "";
        const bool onOption = pressedName.rfind("q_MC_Option_", 0) == 0 && pressedName.size() == 13;
        const bool onSubmit = pressedName == "q_Locations_Submit";
        const bool single = line.rfind("tap", 0) == 0 || line.rfind("key", 0) == 0;
        // What the press gave, when it is known: the code of the tapped option, or the
        // region highlighted for submitting.
        Expected e{before.question, before.asked, false, false, line};
        if (single && onOption) {
            const std::string& code = before.tileCodes[static_cast<size_t>(pressedName[12] - '1')];
            e.judged = !code.empty();
            e.right = code == before.asked;
        } else if (single && onSubmit) {
            e.judged = !before.selected.empty();
            e.right = before.selected == before.asked;
        }
        const bool sameQuestion = after.question == before.question && before.question > 0;
        if (before.open && (after.question > before.question || !after.open)) {
            // The question that took answers stopped taking them (or the next one came):
            // this event gave an answer; the record comes with the judgement.
            if (pressedName == "BackButton") {
                // leaving the quiz closes answering
            } else if (!single || e.judged) {
                expected.push_back(e);
            }
        } else if (before.open && single && lastOutput.empty() && (onOption || onSubmit) &&
                   after.menu == 0) {
            Break("\"" + line + "\" reached " + pressedName + " while the quiz took answers, " +
                  "but no answer was taken");
        } else if (!before.open && !after.open && sameQuestion &&
                   (onOption || onSubmit || !single)) {
            // Answers may have opened during the event and been taken by it at once.
            if (!single) e.judged = false;
            maybe.push_back(e);
        }
        ReadChanges();
        if (after.open) Reopened(after.question);
    }

    // Answers are open on question k: every answer taken before is recorded by now,
    // and none was taken for k itself (it would take a second one).
    void Reopened(int question) {
        for (const Expected& e : expected) {
            if (e.question == question)
                Break("question " + std::to_string(question) + " takes answers again after " +
                      e.how + " took one");
            else if (e.judged)
                Break("the answer " + e.how + " to question " + std::to_string(e.question) +
                      " was never recorded");
        }
        expected.clear();
        maybe.clear();
    }

    // The store's change log since the last look: quiz starts and recorded answers.
    void ReadChanges() {
        auto* prefs = session.Headless().MemoryPrefs();
        if (!prefs) return;
        for (; changesSeen < prefs->changes.Total(); ++changesSeen) {
            // The log keeps its newest entries; read after every event, it never runs
            // past one unread.
            const std::string* kept = prefs->changes.Numbered(changesSeen);
            if (!kept) {
                Break("store change " + std::to_string(changesSeen) + " was dropped unread");
                continue;
            }
            const std::string c = *kept;
            const auto eq = c.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = c.substr(0, eq), value = c.substr(eq + 1);
            if (key == "NumOfGamesStarted") {
                NewQuiz();
            } else if (key.size() > 4 && key.compare(key.size() - 4, 4, ":Ans") == 0) {
                Recorded(key, value.rfind("string:", 0) == 0 ? value.substr(7) : "?" + value);
            }
        }
    }

    void NewQuiz() {
        for (const Expected& e : expected)
            if (e.judged)
                Break("the answer " + e.how + " to question " + std::to_string(e.question) +
                      " was never recorded before the next quiz");
        expected.clear();
        maybe.clear();
        right = wrong = 0;
        answeredKeys.clear();
        answeredQuestions.clear();
        finishedAt = -1;
        endReached = false;
        ++quizzesStarted;
    }

    // One answer written to the history `key`: its result first, then at most nine
    // older ones; it must be the answer the monkey saw taken, judged as tapped.
    void Recorded(const std::string& key, const std::string& history) {
        ++answersRecorded;
        std::string& old = histories[key];
        std::string kept;
        int parts = 0;
        for (size_t at = 0; at < old.size() && parts < 9;) {
            size_t colon = old.find(':', at);
            if (colon == std::string::npos) colon = old.size();
            if (colon > at) {
                kept += old.substr(at, colon - at) + ":";
                ++parts;
            }
            at = colon + 1;
        }
        const bool wellFormed =
            history.size() >= 2 && (history[0] == '0' || history[0] == '1') && history[1] == ':';
        if (!wellFormed || history.substr(2) != kept)
            Break("history " + key + " went from \"" + old + "\" to \"" + history + "\"");
        old = history;
        const bool isRight = wellFormed && history[0] == '1';
        const size_t second = key.find(':', key.find(':') + 1);
        const std::string code =
            second == std::string::npos ? "" : key.substr(second + 1, key.size() - 4 - second - 1);
        if (!answeredKeys.insert(key).second) Break("an answer recorded twice in one quiz: " + key);
        if (expected.empty() && !maybe.empty()) {
            // Answers opened during a press that took one at once: the judgement is
            // known when every such press would give the same.
            Expected e = maybe.back();
            for (const Expected& m : maybe)
                if (m.question != e.question || !m.judged || m.right != e.right) e.judged = false;
            maybe.clear();
            expected.push_back(e);
        }
        if (expected.empty()) {
            Break("an answer recorded (" + key + ") that no event gave");
        } else {
            const Expected e = expected.front();
            expected.pop_front();
            if (code != e.asked)
                Break("the answer " + e.how + " to " + e.asked + " was recorded for " + code);
            if (!answeredQuestions.insert(e.question).second)
                Break("question " + std::to_string(e.question) + " answered twice");
            if (e.judged) {
                ++answersJudged;
                if (e.right != isRight)
                    Break("the answer " + e.how + " to " + e.asked + " was judged " +
                          (isRight ? "right" : "wrong"));
            }
        }
        ++(isRight ? right : wrong);
        auto quiz = Fields(Query("print quiz"));
        if (right + wrong == std::atoi(quiz["of"].c_str())) finishedAt = driver->SimulatedSeconds();
    }

    // What the player sees of the answers: the score line (and on the end screen the end
    // score) counts the answers recorded; the last answer leads to the end screen.
    void CheckScore() {
        if (quizzesStarted == 0) return;
        const auto score = Words(Query("print score"));
        const std::string counts = std::to_string(right) + " " + std::to_string(wrong);
        if (score.size() != 4 || score[1] + " " + score[2] != counts)
            Break("print score says \"" + (score.size() == 4 ? score[1] + " " + score[2] : "?") +
                  "\" after answers " + counts + " were recorded");
        const std::string line =
            "<sprite=0>" + std::to_string(right) + "   <sprite=1>" + std::to_string(wrong);
        const std::string shown = Query("print text q_Score_Text");
        if (shown != "text q_Score_Text " + line + "\n")
            Break("the score line shows " + shown.substr(0, shown.size() - 1) + ", answers " +
                  counts);
        if (finishedAt < 0 || endReached) return;
        if (game->controller->currentMenu == 4) {
            endReached = true;
            ++quizzesFinished;
            const std::string end = Query("print text m4_EndScore_Text");
            const std::string want = "text m4_EndScore_Text <sprite=1>" + std::to_string(right) +
                                     " <sprite=0>" + std::to_string(wrong);
            if (end.rfind(want, 0) != 0)
                Break("the end screen shows " + end.substr(0, end.size() - 1) + " after answers " +
                      counts);
        } else if (driver->SimulatedSeconds() - finishedAt > 8) {
            Break("the last answer was recorded 8 s ago and the end screen has not come (menu " +
                  std::to_string(game->controller->currentMenu) + ")");
            finishedAt = -1;
        }
    }

    int pick100() { return static_cast<int>(rng() % 100); }

    long Counter(const std::string& key) {
        auto* prefs = session.Headless().MemoryPrefs();
        return prefs ? prefs->GetInt(key, 0) : 0;
    }

    // An answer on the quiz screen: an option by tap or digit key, or on the map a
    // region (the one asked about, often) or the submit button.
    std::string Answer(const QuizView& v) {
        GameController& gc = *game->controller;
        if (gc.gameType == "MC") {
            std::vector<int> tiles;
            for (int k = 1; k <= 6; ++k)
                if (!v.tileCodes[static_cast<size_t>(k - 1)].empty()) tiles.push_back(k);
            if (tiles.empty()) return Event();
            const int k = tiles[rng() % tiles.size()];
            // Right about half the time, so both feedbacks run.
            int slot = k;
            if (rng() % 2)
                for (int t : tiles)
                    if (v.tileCodes[static_cast<size_t>(t - 1)] == v.asked) slot = t;
            const std::string n = std::to_string(slot);
            return rng() % 3 ? Run("tap q_MC_Option_" + n, "answer") : Run("key " + n, "answer");
        }
        if (!v.selected.empty() && rng() % 3) return Run("tap q_Locations_Submit", "submit");
        if (regionCodes.empty()) return Event();
        const std::string code =
            !v.asked.empty() && rng() % 2 ? v.asked : regionCodes[rng() % regionCodes.size()];
        return Run("tap-region \"" + code + "\"", "region");
    }

    std::string Event() {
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
        return Run("wait " + std::to_string(static_cast<double>(rng() % 60) / 100.0), "wait");
    }

    void CheckAlways() {
        ReadChanges();
        CheckScore();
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

    // The sequences still running but the loops that run for as long as the game does:
    // the background drift, and the quiz clock on the quiz screen.
    std::vector<std::string> Unsettled() {
        std::vector<std::string> names;
        const bool onQuiz = game->controller->currentMenu == 0;
        for (const std::string& name : session.Headless().Sequences().RunningNames())
            if (!settledLoops.count(name) &&
                !((name == "timerIE" || name == "ClockDisplayIE") && onQuiz))
                names.push_back(name);
        return names;
    }

    void CheckSettled() {
        Run("wait 4", "settle");
        ReadChanges();
        CheckScore();
        // The longest chain of transitions (a wrong answer's feedback on the last
        // question, the end screen's entrance) takes about 6 s: what runs after 4 s gets
        // 4 s more.
        GameController& gc = *game->controller;
        if (!Unsettled().empty() || (gc.currentMenu == 0 && !View().open)) {
            Run("wait 4", "settle");
            ReadChanges();
            CheckScore();
        }
        // No quiz stays stuck: the next question takes answers (or the end screen came).
        if (gc.currentMenu == 0) {
            QuizView v = View();
            if (finishedAt >= 0 && !endReached) {
                // the last answer is given; the end screen check has its own time
            } else if (!v.open) {
                Break("the quiz shows question " + std::to_string(v.question) + " of " +
                      std::to_string(v.of) + " and takes no answer after settling");
            } else {
                Reopened(v.question);
            }
        }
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
        // then is one an interruption left stuck (and its node half-faded).
        for (const std::string& name : Unsettled())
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
    std::printf("monkey: seed %u, %d events (%s), menus seen:%s, quizzes %d started, %d "
                "finished, answers %d recorded (%d judged by the tap), breaks %zu, frames %ld\n",
                seed, monkey.events, kinds.c_str() + 1, seen.c_str(), monkey.quizzesStarted,
                monkey.quizzesFinished, monkey.answersRecorded, monkey.answersJudged,
                monkey.breaks.size(), monkey.driver->FrameCount());
    for (const std::string& b : monkey.breaks)
        ADD_FAILURE() << "seed " << seed << ", " << b;
    EXPECT_GE(menusSeen.size(), 4u) << "the run must get past the first menus";
}
