// Find on the map, played through the headless driver on the shipped game and the
// default edition: a whole quiz, the feedback zoom, moving the selection, drags and
// pinches that must not select, and precise touch for the smallest states.
#include "../../app/driver/GameScene.h"
#include "engine/Components.h"
#include "game/GameController.h"
#include "game/map/FixedColours.h"
#include "game/map/MapInstance.h"
#include "game/map/PinchZoom.h"
#include "game/map/TouchTargets.h"
#include "game/quizscreen/FindOnMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class FindScene : public GameScene {
public:
    explicit FindScene(const std::string& prefsFile = {},
                       const std::string& edition = GEOQUIZ_ROOT "/editions/europe")
        : GameScene({.prefsFile = prefsFile, .seed = 5, .edition = edition}) {}

    GameController& gc() { return *game_->controller; }
    engine::Input& Input() { return session_->GetInput(); }
    double Now() const { return driver_->SimulatedSeconds(); }

    // A fresh store opens on Standard and find on the map: level 1, answers open.
    void StartStandard() {
        Run("wait 3");
        Run("tap m9_Continue_Button");
        Run("wait 2");
        ASSERT_EQ(Run("print menu"), "menu 7\n");
        Run("tap m7_StartQuiz_Button");
        WaitForAnswers();
        ASSERT_EQ(Run("print menu"), "menu 0\n");
    }
    // A custom find-on-the-map quiz over every region: the whole map at zoom 1.
    void StartCustom() {
        Run("wait 3");
        Run("page m9_Scroller_GameMode 1");
        Run("page m9_Scroller_GameType 0");
        Run("tap m9_Continue_Button");
        Run("wait 3");
        ASSERT_EQ(Run("print menu"), "menu 3\n");
        Run("tap m3_StartQuiz_Button");
        WaitForAnswers();
        ASSERT_EQ(Run("print menu"), "menu 0\n");
        ASSERT_FLOAT_EQ(SlotMap(gc().map, MapSlot::l)->localScale.x, 1);
    }
    bool WaitForAnswers(double limit = 10) {
        const double end = Now() + limit;
        while (!gc().canClickOption && Now() < end && gc().currentMenu != 4)
            Run("frames 1");
        return gc().canClickOption;
    }

    // "region CODE x=.. y=.. w=.. h=.." as numbers.
    engine::Rect RegionBox(const std::string& code) {
        std::istringstream in(Run("print region " + code));
        std::string word;
        std::map<std::string, float> v;
        while (in >> word)
            if (auto eq = word.find('='); eq != std::string::npos)
                v[word.substr(0, eq)] = std::stof(word.substr(eq + 1));
        return {v["x"] - v["w"] / 2, v["y"] - v["h"] / 2, v["w"], v["h"]};
    }

    std::string TapAt(engine::Vec2 p) {
        std::ostringstream line;
        line << "tap-at " << p.x << " " << p.y;
        return Run(line.str());
    }

    // Where a player taps a region, as the driver's tap-region does.
    engine::Vec2 TapPoint(const std::string& code) {
        const TouchTarget* t = TargetByCode(gc().map, code);
        EXPECT_NE(t, nullptr) << code;
        const std::optional<engine::Vec2> p = t ? TapPointOf(gc().map, *t) : std::nullopt;
        EXPECT_TRUE(p.has_value()) << code;
        return p.value_or(engine::Vec2{});
    }
    const TouchTarget* At(engine::Vec2 p) { return TargetAtTouch(gc().map, p); }

    // Answers with a tap on the region and the submit button; waits for the next
    // question or the end screen.
    void Answer(const std::string& code) {
        TapAt(TapPoint(code));
        ASSERT_EQ(gc().maps.currentRegionCodeOnMap, code);
        Run("wait 0.3");
        EXPECT_EQ(Run("tap q_Locations_Submit"), "");
        const double end = Now() + 8;
        while (gc().canClickOption && Now() < end)
            Run("frames 1");
        while (!gc().canClickOption && gc().currentMenu == 0 && Now() < end)
            Run("frames 1");
    }
    std::string Question() {
        std::string q = Run("print question");
        return q.substr(9, q.size() - 10);
    }

    // Every region of the map live, as in a quiz over the whole edition.
    void MakeEveryRegionLive() {
        for (const TouchTarget& t : gc().maps.touchTargets) {
            EnableMapRegionColor(gc(), t.overlay, true);
            EnableMapRegionButton(t.overlay, true);
        }
    }
};

fs::path TempDir(const std::string& name) {
    fs::path dir = fs::path(GEOQUIZ_BUILD_DIR) / "find_scene_tmp" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

engine::Color ShapeColour(engine::Node* overlay) {
    return overlay->GetInChildren<engine::Image>(engine::Hidden::Include).back()->color;
}

} // namespace

TEST(FindOnMap, RightQuizReachesEndScreenStoresRankOneAndUnlocksLevelTwo) {
    const std::string prefs = (TempDir("right") / "prefs.json").string();
    FindScene s(prefs);
    s.StartStandard();
    const int questions = s.gc().numOfQuestions;
    ASSERT_GT(questions, 0);
    for (int guard = 0; guard < 100 && s.gc().currentMenu == 0; ++guard)
        s.Answer(s.Question());
    s.Run("wait 3");
    EXPECT_EQ(s.Run("print menu"), "menu 4\n");
    EXPECT_EQ(s.gc().correctVal, questions);
    EXPECT_EQ(s.gc().incorrectVal, 0);
    // The score line above the map counted every answer (it stayed at 0 and 0 once).
    EXPECT_EQ(s.Run("print text q_Score_Text"),
              "text q_Score_Text <sprite=0>" + std::to_string(questions) + "   <sprite=1>0\n");
    const std::string record = s.Run("print pref Standard:L:nameLvl1:1:HighScore");
    EXPECT_EQ(
        record.rfind(
            "pref Standard:L:nameLvl1:1:HighScore string:" + std::to_string(questions) + ":0:", 0),
        0u)
        << record;
    EXPECT_EQ(s.Run("print pref LevelLimit:Standard:Locations:name"),
              "pref LevelLimit:Standard:Locations:name int:2\n");
}

TEST(FindOnMap, WrongAnswerZoomsOntoTheCorrectRegionWhichFlashesGreen) {
    FindScene s;
    s.StartStandard();
    const Region* question = s.gc().question;
    ASSERT_NE(question, nullptr);
    std::string wrong;
    for (const TouchTarget& t : s.gc().maps.touchTargets)
        if (t.code != question->Code() && IsLiveTarget(t)) {
            wrong = t.code;
            break;
        }
    s.TapAt(s.TapPoint(wrong));
    s.Run("wait 0.2");
    s.Run("tap q_Locations_Submit");
    engine::Node* map = SlotMap(s.gc().map, MapSlot::l);
    engine::Node* correct = RegionOverlay(s.gc().map, MapSlot::l, *question);
    // The zoom in starts 0.3 s after the tap and takes 1 / 1.5 s.
    s.Run("wait 1.05");
    EXPECT_NEAR(map->localScale.x, question->zoomMapScale, 0.01f);
    EXPECT_NEAR(map->localPosition.x, question->zoomMapPos.x, 0.5f);
    EXPECT_NEAR(map->localPosition.y, question->zoomMapPos.y, 0.5f);
    EXPECT_EQ(ShapeColour(correct), FixedColours::brightGreen);
    EXPECT_EQ(s.gc().incorrectVal, 1);
    EXPECT_EQ(s.Run("print text q_Score_Text"), "text q_Score_Text <sprite=0>0   <sprite=1>1\n");
    // Then back out to the whole map and on to the next question.
    s.WaitForAnswers();
    EXPECT_NEAR(map->localScale.x, 1, 0.01f);
    EXPECT_EQ(ShapeColour(correct), FixedColours::zeroWhite);
}

TEST(FindOnMap, TappingAThenBThenSubmitJudgesBWithABackToNeutral) {
    FindScene s;
    s.StartStandard();
    const std::string b = s.Question();
    std::string a;
    for (const TouchTarget& t : s.gc().maps.touchTargets)
        if (t.code != b && IsLiveTarget(t) && !t.tapArea) {
            a = t.code;
            break;
        }
    s.TapAt(s.TapPoint(a));
    engine::Node* aNode = RegionOverlay(s.gc().map, MapSlot::l, a);
    EXPECT_EQ(ShapeColour(aNode), s.gc().menus.DesignColor("yellow"));
    EXPECT_EQ(s.Run("print node q_Locations_Submit").find("scale=0 "), std::string::npos);
    s.Run("wait 0.2");
    s.TapAt(s.TapPoint(b));
    EXPECT_EQ(ShapeColour(aNode), FixedColours::zeroWhite);
    EXPECT_FALSE(aNode->Get<engine::Outline>()->enabled);
    s.Run("wait 0.2");
    s.Run("tap q_Locations_Submit");
    s.Run("wait 0.1");
    EXPECT_EQ(s.gc().correctVal, 1);
    EXPECT_EQ(s.gc().incorrectVal, 0);
}

TEST(FindOnMap, ASubmitTappedWhileTheButtonGrowsInStillTakesTheButtonAway) {
    // The submit button grows in over a quarter of a second after the first tap on the
    // map; a quick player confirms before it has finished, and the button must go.
    FindScene s;
    s.StartStandard();
    s.TapAt(s.TapPoint(s.Question()));
    s.Run("tap q_Locations_Submit"); // two frames after the map tap
    EXPECT_EQ(s.gc().correctVal, 1);
    s.Run("wait 0.5");
    engine::Node* submit = s.gc().screenRoot->Find("q_Locations_Submit");
    EXPECT_FLOAT_EQ(submit->Get<engine::Image>()->color.a, 0);
    EXPECT_FLOAT_EQ(submit->Child(0)->Get<engine::Text>()->color.a, 0);
    EXPECT_FLOAT_EQ(submit->localScale.x, 0.8f);
}

TEST(FindOnMap, AFastDragThatEndsOnARegionSelectsNothingAndPansTheMap) {
    FindScene s;
    s.StartStandard();
    const engine::Vec2 fr = s.TapPoint("FR");
    engine::Node* map = SlotMap(s.gc().map, MapSlot::l);
    const engine::Vec3 before = map->localPosition;
    // 60 units in two frames: 30 a frame, over the 10-unit limit; it ends on France.
    std::ostringstream drag;
    drag << "drag " << fr.x - 60 << " " << fr.y << " 60 0 2";
    s.Run(drag.str());
    s.Run("frames 1");
    EXPECT_EQ(s.gc().maps.currentRegionNodeOnMap, nullptr);
    EXPECT_FALSE(s.gc().maps.showingSubmitButton);
    EXPECT_GT(map->localPosition.x, before.x + 20);
    // A tap afterwards selects again.
    s.TapAt(s.TapPoint("FR"));
    EXPECT_EQ(s.gc().maps.currentRegionCodeOnMap, "FR");
}

TEST(FindOnMap, PinchStopsAtTheLargestScaleAndNeverSelects) {
    FindScene s;
    s.StartStandard();
    engine::Node* map = SlotMap(s.gc().map, MapSlot::l);
    const engine::Vec2 centre = s.TapPoint("DE");
    std::ostringstream pinch;
    pinch << "pinch " << centre.x << " " << centre.y << " 100 1400 20";
    s.Run(pinch.str());
    s.Run("frames 1");
    EXPECT_FLOAT_EQ(map->localScale.x, s.gc().edition.mapMinMaxScale[1]);
    EXPECT_EQ(s.gc().maps.currentRegionNodeOnMap, nullptr);
    // The map point between the fingers stays under them: Germany is still there.
    EXPECT_TRUE(ShapeContains(*TargetByCode(s.gc().map, "DE")->shape, centre));
    // And out again to the smallest scale.
    s.Run("pinch 0 45 600 50 20");
    s.Run("frames 1");
    EXPECT_FLOAT_EQ(map->localScale.x, s.gc().edition.mapMinMaxScale[0]);
}

TEST(FindOnMap, TheWheelZoomsAboutThePointer) {
    FindScene s;
    s.StartStandard();
    PinchZoom* pinch = s.gc().maps.locationsQuizPinchZoom;
    ASSERT_NE(pinch, nullptr);
    const engine::Vec2 it = s.TapPoint("IT");
    const engine::Node* shape = TargetByCode(s.gc().map, "IT")->shape;
    const engine::Vec2 local = shape->WorldToLocal(it);
    // Three notches away from the player, through the input layer as the window sends them.
    s.Input().Scroll(it, {0, 3});
    s.Run("frames 1");
    EXPECT_GT(SlotMap(s.gc().map, MapSlot::l)->localScale.x, 1.5f);
    const engine::Vec2 after = shape->LocalToWorldPoint(local);
    EXPECT_NEAR(after.x, it.x, 0.5f);
    EXPECT_NEAR(after.y, it.y, 0.5f);
}

// At zoom 1 the whole country is in view: every region's shape lies inside the part of
// the map box a 9:16 screen shows (1080 of its 1125 units across; a wide window shows the
// whole box), below the question panel. A region smaller than a fingertip there carries a
// tap area a fingertip across.
TEST(FindOnMap, AtZoomOneEveryRegionIsInViewAndAFingertipAcross) {
    for (const char* edition : {"europe", "canada", "usa"}) {
        SCOPED_TRACE(edition);
        FindScene s({}, std::string(GEOQUIZ_ROOT "/editions/") + edition);
        s.StartCustom();
        engine::Node* root = s.gc().screenRoot;
        engine::Node* mask = root->Find("q_Locations_MapBox_Mask");
        engine::Node* panel = root->Find("q_Locations_Question");
        ASSERT_TRUE(mask && panel);
        const engine::Rect box = mask->WorldRect(), q = panel->WorldRect();
        const float x0 = std::max(box.x, -540.0f), x1 = std::min(box.x + box.w, 540.0f);
        const float y0 = std::max(box.y, -960.0f), y1 = std::min({box.y + box.h, 960.0f, q.y});
        for (const TouchTarget& t : s.gc().maps.touchTargets) {
            const engine::Rect r = t.shape->WorldRect();
            EXPECT_GE(r.x, x0) << t.code;
            EXPECT_LE(r.x + r.w, x1) << t.code;
            EXPECT_GE(r.y, y0) << t.code;
            EXPECT_LE(r.y + r.h, y1) << t.code;
            if (!IsSmallOnScreen(t)) continue;
            ASSERT_NE(t.tapArea, nullptr) << t.code << " is smaller than a fingertip";
            const engine::Rect a = t.tapArea->WorldRect();
            EXPECT_GE(a.w, 119.99f) << t.code;
            EXPECT_GE(a.h, 119.99f) << t.code;
        }
    }
}

// --- Precise touch -----------------------------------------------------------------------

// Thirty units (the least reach) to the right of a tiny state, to the left of San Marino,
// whose sea to the east is nearer Croatia's islands.
TEST(PreciseTouch, ATapThirtyUnitsBesideATinyStateSelectsIt) {
    FindScene s;
    s.StartStandard();
    s.MakeEveryRegionLive();
    struct Case {
        const char* code;
        float dx;
    };
    for (const Case c : {Case{"VA", 30}, Case{"MC", 30}, Case{"SM", -30}, Case{"LI", 30},
                         Case{"AD", 30}, Case{"MT", 30}}) {
        const engine::Rect box = s.RegionBox(c.code);
        ASSERT_GT(box.w, 0) << c.code;
        s.TapAt({c.dx > 0 ? box.x + box.w + c.dx : box.x + c.dx, box.y + box.h / 2});
        EXPECT_EQ(s.gc().maps.currentRegionCodeOnMap, c.code);
        s.Run("frames 1");
    }
    for (const char* code : {"FR", "IT", "ES"}) {
        const engine::Vec2 p = s.TapPoint(code);
        s.TapAt(p);
        EXPECT_EQ(s.gc().maps.currentRegionCodeOnMap, code) << p.x << " " << p.y;
        s.Run("frames 1");
    }
}

// Connecticut is too small for a fingertip but not one of the edition's small states: it
// keeps its ordinary overlay (no circle) and a tap area. A tap on the sea inside that tap
// area, nearer Connecticut than any other shape, selects it, and its shape turns yellow.
TEST(PreciseTouch, ARegionWithATapAreaButNoMarkerIsTappedAndColouredAsAnOrdinaryOverlay) {
    FindScene s({}, GEOQUIZ_ROOT "/editions/usa");
    s.StartCustom();
    s.MakeEveryRegionLive();
    const TouchTarget* ct = TargetByCode(s.gc().map, "CT");
    ASSERT_TRUE(ct && ct->tapArea);
    EXPECT_EQ(ct->overlay->name, "us_CT");
    ASSERT_EQ(ct->overlay->ChildCount(), 0);
    ASSERT_EQ(ct->shape, ct->overlay);
    const engine::Rect area = ct->tapArea->WorldRect();
    std::optional<engine::Vec2> sea;
    constexpr int kSteps = 30;
    for (int i = 0; i <= kSteps && !sea; ++i)
        for (int j = 0; j <= kSteps && !sea; ++j) {
            const engine::Vec2 p{area.x + area.w * i / kSteps, area.y + area.h * j / kSteps};
            const float d = DistanceToShape(*ct->shape, p);
            if (d == 0) continue;
            bool nearest = true;
            for (const TouchTarget& o : s.gc().maps.touchTargets)
                if (&o != ct && DistanceToShape(*o.shape, p) <= d) nearest = false;
            if (nearest) sea = p;
        }
    ASSERT_TRUE(sea.has_value()) << "no sea nearest Connecticut in its tap area";
    s.TapAt(*sea);
    EXPECT_EQ(s.gc().maps.currentRegionCodeOnMap, "CT");
    EXPECT_EQ(ct->overlay->Get<engine::Image>()->color, s.gc().menus.DesignColor("yellow"));
    EXPECT_TRUE(ct->overlay->Get<engine::Outline>()->enabled);
}

// Every region of every edition, at zoom 1 with the whole map live, through the
// driver's input path.
TEST(PreciseTouch, TapRegionSelectsEveryRegionOfEveryEdition) {
    for (const char* edition : {"europe", "canada", "usa"}) {
        SCOPED_TRACE(edition);
        FindScene s({}, std::string(GEOQUIZ_ROOT "/editions/") + edition);
        s.StartCustom();
        s.MakeEveryRegionLive();
        ASSERT_EQ(s.gc().maps.touchTargets.size(), s.gc().regions.size());
        int withTapArea = 0;
        for (const TouchTarget& t : s.gc().maps.touchTargets) {
            withTapArea += t.tapArea ? 1 : 0;
            EXPECT_EQ(s.Run("tap-region " + t.code), "") << t.code;
            EXPECT_EQ(s.gc().maps.currentRegionCodeOnMap, t.code);
            s.Run("frames 1");
        }
        EXPECT_GE(withTapArea, 2);
    }
}

// Away from every tiny region's outline by more than any reach, a large region's soil is
// its own; taps that players make on New York and Italy land there.
TEST(PreciseTouch, ALargeRegionKeepsItsSoilAwayFromTinyNeighbours) {
    struct Case {
        const char* edition;
        const char* code;
    };
    for (const Case& c : {Case{"usa", "NY"}, Case{"usa", "TX"}, Case{"europe", "IT"},
                          Case{"europe", "FR"}, Case{"europe", "AT"}}) {
        SCOPED_TRACE(std::string(c.edition) + " " + c.code);
        FindScene s({}, std::string(GEOQUIZ_ROOT "/editions/") + c.edition);
        s.StartCustom();
        s.MakeEveryRegionLive();
        const TouchTarget* large = TargetByCode(s.gc().map, c.code);
        ASSERT_NE(large, nullptr);
        const engine::Rect box = large->shape->WorldRect();
        int far = 0;
        constexpr int kSteps = 30;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j) {
                const engine::Vec2 p{box.x + box.w * i / kSteps, box.y + box.h * j / kSteps};
                if (!ShapeContains(*large->shape, p)) continue;
                bool clear = true;
                for (const TouchTarget& o : s.gc().maps.touchTargets) {
                    const engine::Rect r = o.shape->WorldRect();
                    const bool tiny = r.w < 60 && r.h < 60;
                    if (&o != large && tiny && DistanceToShape(*o.shape, p) <= 60) clear = false;
                }
                if (!clear) continue;
                ++far;
                const TouchTarget* got = s.At(p);
                EXPECT_EQ(got ? got->code : "none", c.code) << p.x << " " << p.y;
            }
        EXPECT_GT(far, 5);
    }
    // Upstate New York under Connecticut's tap area, beyond Connecticut's reach (a
    // fingertip across its narrower side), is never Connecticut's.
    FindScene us({}, GEOQUIZ_ROOT "/editions/usa");
    us.StartCustom();
    us.MakeEveryRegionLive();
    const TouchTarget* ny = TargetByCode(us.gc().map, "NY");
    const TouchTarget* ct = TargetByCode(us.gc().map, "CT");
    ASSERT_TRUE(ny && ct && ct->tapArea);
    const engine::Rect area = ct->tapArea->WorldRect(), box = ct->shape->WorldRect();
    const float reach = (120 - std::min(box.w, box.h)) / 2;
    int upstate = 0;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
            const engine::Vec2 p{area.x + area.w * i / 40, area.y + area.h * j / 40};
            if (!ShapeContains(*ny->shape, p) || DistanceToShape(*ct->shape, p) <= reach + 2)
                continue;
            ++upstate;
            const TouchTarget* got = us.At(p);
            EXPECT_NE(got ? got->code : "none", "CT") << p.x << " " << p.y;
        }
    EXPECT_GT(upstate, 5);
}

// A tap on a tiny region, and one just beside it within its reach on a large neighbour or
// on the sea, select the tiny region (or a region nearer still); one beyond the reach on
// a large neighbour does not. A small neighbour keeps its own soil (Massachusetts beside
// Rhode Island).
TEST(PreciseTouch, TinyRegionsTakeTapsOnThemAndJustBesideThem) {
    struct Case {
        const char* edition;
        const char* tiny;
        bool largeNeighbour;
    };
    for (const Case& c :
         {Case{"europe", "VA", true}, Case{"europe", "SM", true}, Case{"europe", "MC", true},
          Case{"usa", "CT", true}, Case{"usa", "RI", false}, Case{"usa", "DE", false},
          Case{"canada", "PE", false}}) {
        SCOPED_TRACE(c.tiny);
        FindScene s({}, std::string(GEOQUIZ_ROOT "/editions/") + c.edition);
        s.StartCustom();
        s.MakeEveryRegionLive();
        const TouchTarget* tiny = TargetByCode(s.gc().map, c.tiny);
        ASSERT_NE(tiny, nullptr);
        ASSERT_TRUE(IsTinyOnScreen(*tiny));
        const engine::Rect box = tiny->shape->WorldRect();
        // A fingertip across its narrower side too (Prince Edward Island is long and thin).
        const float reach = (120 - std::min(box.w, box.h)) / 2;
        // On which region's soil P lies, if any, and whether that region is large.
        auto soil = [&](engine::Vec2 p) -> const TouchTarget* {
            for (const TouchTarget& o : s.gc().maps.touchTargets)
                if (ShapeContains(*o.shape, p)) return &o;
            return nullptr;
        };
        int on = 0, beside = 0, beyond = 0;
        constexpr int kSteps = 40;
        const float margin = reach + 30;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j) {
                const engine::Vec2 p{box.x - margin + (box.w + 2 * margin) * i / kSteps,
                                     box.y - margin + (box.h + 2 * margin) * j / kSteps};
                const TouchTarget* got = s.At(p);
                const std::string code = got ? got->code : "none";
                const TouchTarget* under = soil(p);
                const float d = DistanceToShape(*tiny->shape, p);
                if (under == tiny) {
                    ++on;
                    EXPECT_EQ(code, c.tiny) << "on it at " << p.x << " " << p.y;
                    continue;
                }
                if (under && IsSmallOnScreen(*under)) continue;
                if (d < reach - 5 && tiny->tapArea->WorldRect().Contains(p)) {
                    ++beside;
                    if (code != c.tiny) {
                        ASSERT_NE(got, nullptr) << p.x << " " << p.y;
                        EXPECT_LT(DistanceToShape(*got->shape, p), d) << code;
                    }
                } else if (under && d > reach + 5) {
                    ++beyond;
                    EXPECT_NE(code, c.tiny) << "beyond the reach at " << p.x << " " << p.y;
                }
            }
        EXPECT_GT(beside, 5);
        if (c.largeNeighbour) {
            EXPECT_GT(beyond, 5);
        }
        // A tap at its tap point, the centre of its box for the smallest.
        s.TapAt(s.TapPoint(c.tiny));
        EXPECT_EQ(s.gc().maps.currentRegionCodeOnMap, c.tiny);
        s.Run("frames 1");
        s.TapAt(box.Center());
        EXPECT_EQ(s.gc().maps.currentRegionCodeOnMap, c.tiny);
        (void)on;
    }
}

// A tiny region is a fingertip across its narrower side too: on a large neighbour's soil
// inside its tap area, a touch within (120 - its shorter side) / 2 of it, and nearer to
// it than to any other tiny region, is its. Prince Edward Island (long and thin, beside
// Quebec's Magdalen Islands) and Delaware (beside Virginia's tip of the peninsula) have
// such soil farther than (120 - their longer side) / 2.
TEST(PreciseTouch, ATinyRegionIsAFingertipAcrossItsNarrowerSide) {
    struct Case {
        const char* edition;
        const char* tiny;
    };
    for (const Case& c : {Case{"canada", "PE"}, Case{"usa", "DE"}}) {
        SCOPED_TRACE(c.tiny);
        FindScene s({}, std::string(GEOQUIZ_ROOT "/editions/") + c.edition);
        s.StartCustom();
        s.MakeEveryRegionLive();
        const TouchTarget* tiny = TargetByCode(s.gc().map, c.tiny);
        ASSERT_TRUE(tiny && tiny->tapArea && IsTinyOnScreen(*tiny));
        const engine::Rect box = tiny->shape->WorldRect(), area = tiny->tapArea->WorldRect();
        const float reach = (120 - std::min(box.w, box.h)) / 2;
        const float shortReach = (120 - std::max(box.w, box.h)) / 2;
        int within = 0, pastShortReach = 0;
        constexpr int kSteps = 60;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j) {
                const engine::Vec2 p{area.x + area.w * i / kSteps, area.y + area.h * j / kSteps};
                const float d = DistanceToShape(*tiny->shape, p);
                if (d <= 0 || d >= reach - 2) continue;
                bool onLarge = false, nearerOther = false;
                for (const TouchTarget& o : s.gc().maps.touchTargets) {
                    if (&o == tiny) continue;
                    if (ShapeContains(*o.shape, p) && !IsSmallOnScreen(o)) onLarge = true;
                    if (IsTinyOnScreen(o) && DistanceToShape(*o.shape, p) < d + 2)
                        nearerOther = true;
                }
                if (!onLarge || nearerOther) continue;
                ++within;
                if (d > shortReach + 2) ++pastShortReach;
                const TouchTarget* got = s.At(p);
                EXPECT_EQ(got ? got->code : "none", c.tiny) << p.x << " " << p.y << " at " << d;
            }
        EXPECT_GT(pastShortReach, 0) << within;
    }
}

// A custom quiz of the United States answered right through the driver's tap-region:
// every answer is judged right.
TEST(PreciseTouch, AUnitedStatesQuizAnsweredRightIsAllRight) {
    FindScene s({}, GEOQUIZ_ROOT "/editions/usa");
    s.StartCustom();
    const int questions = s.gc().numOfQuestions;
    ASSERT_GE(questions, 49);
    for (int guard = 0; guard < 100 && s.gc().currentMenu == 0; ++guard) {
        const std::string code = s.Question();
        EXPECT_EQ(s.Run("tap-region " + code), "") << code;
        ASSERT_EQ(s.gc().maps.currentRegionCodeOnMap, code);
        s.Run("wait 0.3");
        s.Run("tap q_Locations_Submit");
        const double end = s.Now() + 8;
        while (s.gc().canClickOption && s.Now() < end)
            s.Run("frames 1");
        while (!s.gc().canClickOption && s.gc().currentMenu == 0 && s.Now() < end)
            s.Run("frames 1");
    }
    EXPECT_EQ(s.gc().correctVal, questions);
    EXPECT_EQ(s.gc().incorrectVal, 0);
}

TEST(PreciseTouch, TapAreasKeepTheirScreenSizeAsTheMapZooms) {
    FindScene s;
    s.StartStandard();
    const TouchTarget* va = TargetByCode(s.gc().map, "VA");
    const TouchTarget* nl = TargetByCode(s.gc().map, "NL");
    ASSERT_TRUE(va && va->tapArea && nl && nl->tapArea);
    const float at1 = va->tapArea->WorldRect().w;
    SlotMap(s.gc().map, MapSlot::l)->localScale = {4, 4};
    s.Run("frames 1");
    EXPECT_NEAR(va->tapArea->WorldRect().w, at1, 0.01f);
    // The Netherlands is larger than a fingertip at zoom 4: its tap area is its shape's box.
    EXPECT_NEAR(nl->tapArea->WorldRect().w, nl->shape->WorldRect().w, 0.01f);
}
