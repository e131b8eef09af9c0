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
#include <sstream>

namespace {

namespace fs = std::filesystem;

class FindScene : public GameScene {
public:
    explicit FindScene(const std::string& prefsFile = {})
        : GameScene({.prefsFile = prefsFile, .seed = 5}) {}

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

    // Where a player taps a region: its tap area's centre, or for a region without one
    // the point of its shape deepest inside it and outside every tap area.
    engine::Vec2 TapPoint(const std::string& code) {
        const TouchTarget* t = TargetByCode(gc().map, code);
        EXPECT_NE(t, nullptr) << code;
        if (!t) return {};
        if (t->tapArea) return t->tapArea->WorldCenter();
        const engine::Rect box = t->shape->WorldRect();
        engine::Vec2 best = box.Center();
        float bestDepth = -1;
        constexpr int kSteps = 24;
        // Outside every tap area when the shape has such a point, else anywhere inside.
        for (bool avoidTapAreas : {true, false}) {
            for (int i = 1; i < kSteps; ++i)
                for (int j = 1; j < kSteps; ++j) {
                    const engine::Vec2 p{box.x + box.w * i / kSteps, box.y + box.h * j / kSteps};
                    if (!ShapeContains(*t->shape, p) || (avoidTapAreas && InAnyTapArea(p)))
                        continue;
                    const float depth = EdgeDistance(*t->shape, p);
                    if (depth > bestDepth) {
                        bestDepth = depth;
                        best = p;
                    }
                }
            if (bestDepth >= 0) break;
        }
        return best;
    }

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

private:
    bool InAnyTapArea(engine::Vec2 p) {
        for (const TouchTarget& o : gc().maps.touchTargets)
            if (o.tapArea && o.tapArea->WorldRect().Contains(p)) return true;
        return false;
    }
    static float EdgeDistance(const engine::Node& shape, engine::Vec2 p) {
        // Distance to the outline from inside: probe outwards in eight directions.
        float best = 1e9f;
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * 0.785398f;
            float r = 0;
            while (r < 400 && ShapeContains(shape, {p.x + r * std::cos(a), p.y + r * std::sin(a)}))
                r += 3;
            best = std::min(best, r);
        }
        return best;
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

// --- Precise touch -----------------------------------------------------------------------

TEST(PreciseTouch, ATapFortyUnitsRightOfATinyStateSelectsIt) {
    FindScene s;
    s.StartStandard();
    s.MakeEveryRegionLive();
    for (const char* code : {"VA", "MC", "SM", "LI", "AD", "MT"}) {
        const engine::Rect box = s.RegionBox(code);
        ASSERT_GT(box.w, 0) << code;
        s.TapAt({box.x + box.w + 40, box.y + box.h / 2});
        EXPECT_EQ(s.gc().maps.currentRegionCodeOnMap, code);
        s.Run("frames 1");
    }
    for (const char* code : {"FR", "IT", "ES"}) {
        const engine::Vec2 p = s.TapPoint(code);
        s.TapAt(p);
        EXPECT_EQ(s.gc().maps.currentRegionCodeOnMap, code) << p.x << " " << p.y;
        s.Run("frames 1");
    }
}

TEST(PreciseTouch, EveryRegionIsSelectedByATapAtItsTapPoint) {
    FindScene s;
    s.StartStandard();
    s.MakeEveryRegionLive();
    ASSERT_EQ(s.gc().maps.touchTargets.size(), s.gc().regions.size());
    int withTapArea = 0;
    for (const TouchTarget& t : s.gc().maps.touchTargets) {
        withTapArea += t.tapArea ? 1 : 0;
        const engine::Vec2 p = s.TapPoint(t.code);
        s.TapAt(p);
        EXPECT_EQ(s.gc().maps.currentRegionCodeOnMap, t.code) << "tap at " << p.x << " " << p.y;
        if (t.tapArea) {
            // At least a fingertip across on screen.
            EXPECT_GE(t.tapArea->WorldRect().w, 119.9f) << t.code;
            EXPECT_GE(t.tapArea->WorldRect().h, 119.9f) << t.code;
        }
        s.Run("frames 1");
    }
    EXPECT_GE(withTapArea, 6);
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
