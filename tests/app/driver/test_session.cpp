// The headless session the program runs scripts in: the driver scene loaded from its
// file, taps and swipes through the engine's real input path and pager, the recording
// services, the preference file and the seed.
#include "app/Session.h"
#include "app/driver/Driver.h"
#include "engine/Scroll.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace {

const std::string kScene = std::string(GEOQUIZ_FIXTURES) + "/scenes/driver_scene.json";

struct Result {
    int status;
    std::string out, err;
};

Result RunOn(app::Session& s, const std::string& script) {
    std::ostringstream out, err;
    driver::Driver d(s, nullptr, out);
    std::istringstream in(script);
    int status = d.RunScript(in, err);
    return {status, out.str(), err.str()};
}

std::unique_ptr<app::Session> Open(app::SessionConfig config = {}) {
    auto s = std::make_unique<app::Session>(std::move(config));
    std::string error;
    EXPECT_TRUE(s->LoadScene(kScene, error)) << error;
    return s;
}

TEST(Session, TapsGoThroughTheEngineInput) {
    auto s = Open();
    std::map<std::string, int> clicks;
    for (const char* name : {"PlayButton", "SettingsButton", "CoveredButton", "DisabledButton"})
        s->Root()->Find(name)->Get<engine::Button>()->onClick = [&clicks, name] { ++clicks[name]; };
    auto r = RunOn(*s, "tap PlayButton\ntap CoveredButton\ntap DisabledButton\ntap HiddenButton\n"
                       "tap SettingsButton\ntap PlayButton\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "missed CoveredButton\nmissed DisabledButton\nmissed HiddenButton\n");
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"PlayButton", 2}, {"SettingsButton", 1}}));
}

TEST(Session, PageAndDragTurnTheEnginePager) {
    auto s = Open();
    auto* pager = s->Root()->Find("Pager")->Get<engine::PagedScroller>();
    ASSERT_NE(pager, nullptr);
    auto r = RunOn(*s, "page Pager 2\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pager->currentPage, 2);
    EXPECT_FALSE(pager->Moving());
    r = RunOn(*s, "page Pager 1\nprint node Pages\n");
    EXPECT_EQ(pager->currentPage, 1);
    EXPECT_EQ(r.out,
              "node Pages shown=1 x=-1000 y=0 scale=1 rot=0 w=1000 h=400 color= text=\"\"\n");
    // A plain drag to the left across most of the pager turns it on by one.
    r = RunOn(*s, "drag 300 -600 -600 0 12\nwait 2\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pager->currentPage, 2);
    r = RunOn(*s, "page Pager 3\n");
    EXPECT_EQ(r.err, "line 1: the pager \"Pager\" has 3 pages, numbered from 0\n");
}

TEST(Session, PrintsWhatTheServicesRecorded) {
    auto s = Open();
    engine::Platform p = s->Headless().Services();
    p.events->Send("start", {{"mode", "Standard"}, {"level", "Lvl 1"}});
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "Click";
    p.audio->MakePlayer(clip)->Play();
    p.urls->Open("https://example.org/credits");
    p.urls->Open("file:///etc/passwd"); // refused, so never opened
    auto r = RunOn(*s, "print events\nprint sounds\nprint urls\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "event start mode=Standard level=\"Lvl 1\"\n"
                     "sound Click\n"
                     "url https://example.org/credits\n");
}

// A long automation run: every recorder keeps its newest entries, and the prints say how
// many older ones went before listing the newest, oldest first.
TEST(Session, RecordersStayBoundedAndPrintTheNewest) {
    auto s = Open();
    engine::Platform p = s->Headless().Services();
    const int limit = static_cast<int>(engine::RecordLog<std::string>::kDefaultLimit);
    const int total = 2 * limit + 500;
    auto clip = std::make_shared<engine::AudioClip>();
    auto player = p.audio->MakePlayer(clip);
    for (int i = 0; i < total; ++i) {
        const std::string n = std::to_string(i);
        p.events->Send("start", {{"n", n}});
        clip->name = "Click" + n;
        player->Play();
        p.urls->Open("https://example.org/" + n);
        p.prefs->SetInt("GamesPlayed", i);
    }
    auto r = RunOn(*s, "print events\nprint sounds\nprint urls\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream out(r.out);
    for (const std::string kind : {"event", "sound", "url"}) {
        std::vector<std::string> lines;
        std::string line;
        while (static_cast<int>(lines.size()) < limit + 1 && std::getline(out, line))
            lines.push_back(line);
        ASSERT_EQ(static_cast<int>(lines.size()), limit + 1) << kind;
        EXPECT_EQ(lines.front(), kind + "s dropped " + std::to_string(total - limit));
        const std::string oldest = std::to_string(total - limit),
                          newest = std::to_string(total - 1);
        const std::map<std::string, std::pair<std::string, std::string>> want = {
            {"event", {"event start n=" + oldest, "event start n=" + newest}},
            {"sound", {"sound Click" + oldest, "sound Click" + newest}},
            {"url", {"url https://example.org/" + oldest, "url https://example.org/" + newest}}};
        EXPECT_EQ(lines[1], want.at(kind).first);
        EXPECT_EQ(lines.back(), want.at(kind).second);
    }
    std::string rest;
    EXPECT_FALSE(std::getline(out, rest)) << rest;
    const auto& changes = s->Headless().MemoryPrefs()->changes;
    EXPECT_EQ(static_cast<int>(changes.size()), limit);
    EXPECT_EQ(changes.Total(), static_cast<std::uint64_t>(total));
    EXPECT_EQ(changes.back(), "GamesPlayed=int:" + std::to_string(total - 1));
    EXPECT_EQ(RunOn(*s, "print pref GamesPlayed\n").out,
              "pref GamesPlayed int:" + std::to_string(total - 1) + "\n");
}

TEST(Session, PreferencesLastOnlyWithAFile) {
    auto dir = std::filesystem::temp_directory_path() / "geoquiz_session_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string file = (dir / "prefs.json").string();
    {
        auto s = Open({.prefsFile = file});
        s->Prefs()->SetInt("GamesPlayed", 4);
        s->Prefs()->SetString("Language", "Deutsch");
        RunOn(*s, "frames 1\n");
    }
    auto again = Open({.prefsFile = file});
    EXPECT_EQ(RunOn(*again, "print pref GamesPlayed\nprint pref Language\n").out,
              "pref GamesPlayed int:4\npref Language string:Deutsch\n");
    {
        auto s = Open();
        s->Prefs()->SetInt("GamesPlayed", 9);
    }
    EXPECT_EQ(RunOn(*Open(), "print pref GamesPlayed\n").out, "pref GamesPlayed <absent>\n");
    std::filesystem::remove_all(dir);
}

TEST(Session, SeedAndLanguageReachThePlatform) {
    auto a = Open({.seed = 7, .language = "French"});
    auto b = Open({.seed = 7});
    std::vector<int> fromA, fromB;
    for (int i = 0; i < 8; ++i) {
        fromA.push_back(a->Headless().Services().random->Range(0, 1000));
        fromB.push_back(b->Headless().Services().random->Range(0, 1000));
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_EQ(a->Headless().Services().device.systemLanguage, "French");
    EXPECT_EQ(b->Headless().Services().device.systemLanguage, "English");
}

TEST(Session, ABrokenSceneIsRefusedWithItsProblems) {
    app::Session s({});
    std::string error;
    EXPECT_FALSE(s.LoadScene(std::string(GEOQUIZ_FIXTURES) + "/scenes/no_such_scene.json", error));
    EXPECT_NE(error.find("no_such_scene.json"), std::string::npos) << error;
}

} // namespace

namespace {

// A square ring: the middle of its rectangle is the hole, where a tap would miss.
engine::PictureRef RingPicture() {
    auto shape = std::make_shared<engine::VectorShape>();
    shape->rings = {{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                    {{25, 25}, {75, 25}, {75, 75}, {25, 75}}};
    shape->ComputeBounds();
    auto pic = std::make_shared<engine::Picture>();
    pic->name = "ring";
    pic->shape = shape;
    return pic;
}

TEST(Session, TapsLandInsideAShapeWhoseMiddleIsAHole) {
    auto s = Open();
    engine::Node* ring = s->Root()->NewChild("Ring");
    ring->localPosition = {200, -900, 0};
    ring->size = {200, 200};
    auto* image = ring->Add<engine::Image>();
    image->picture = RingPicture();
    image->alphaHitMinimum = 0.5f;
    int clicks = 0;
    ring->Add<engine::Button>()->onClick = [&clicks] { ++clicks; };

    engine::Vec2 p = driver::TapPoint(*ring);
    EXPECT_FLOAT_EQ(p.x, 200 - 75); // the middle of the left stretch, 12.5 of 100 units
    EXPECT_FLOAT_EQ(p.y, -900);
    EXPECT_EQ(engine::HitTest(*s->Root(), ring->WorldCenter()), nullptr);
    auto r = RunOn(*s, "tap Ring\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(clicks, 1);

    // Without the shape rule the whole rectangle takes hits, so the centre is used.
    image->alphaHitMinimum = 0;
    EXPECT_FLOAT_EQ(driver::TapPoint(*ring).x, 200);
}

} // namespace
