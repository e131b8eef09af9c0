// The map instances on the shipped Europe edition: menu 7's level maps, the move into
// the multiple-choice quiz and back, region colouring, the question and answer map
// zooms, and the border widths.
#include "MapWorld.h"

#include "engine/Components.h"
#include "game/map/FixedColours.h"
#include "game/map/MapZoom.h"
#include "game/map/OutlineThickness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr std::array<MapSlot, 5> kLevelSlots{MapSlot::o1, MapSlot::o2, MapSlot::o3, MapSlot::o4,
                                             MapSlot::q};

engine::Color ColourOf(engine::Node* n) {
    return n->Get<engine::Image>()->color;
}

// The standard level (1-based) of a region; 0 when it is in none of the first five.
int LevelOf(const Edition& edition, const Region& r) {
    const auto& levels = edition.regionsByDifficulty;
    for (std::size_t k = 0; k < levels.size() && k < 5; ++k)
        for (const Region* x : levels[k])
            if (x == &r) return static_cast<int>(k) + 1;
    return 0;
}

class MapTest : public ::testing::Test {
protected:
    MapWorld w;
    // Components run only on shown nodes: show the quiz screen with both layers.
    void ShowQuizLayers() {
        for (const char* name : {"menu0", "q_MC", "q_Locations"})
            w.Find(name)->SetActive(true);
    }
};

// On every shipped edition: only the regions the edition calls small are drawn as circle
// markers; every other region, one with a tap area too (Connecticut, Colorado), is an
// ordinary overlay that the level maps darken or hide.
class LevelMaps : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelMaps, ShowEachLevelsRegionsFromItsOwnMapOn) {
    MapWorld w(GetParam());
    w.ShowMenu(7);
    const engine::Color faded = FadedBlack2(w.menus.map);
    const engine::Color lightBlue = w.menus.DesignColor("lightBlue");
    int plainChecked = 0, markersChecked = 0, plainWithTapArea = 0;
    for (const Region* region : w.content->regions) {
        const int level = LevelOf(*w.content, *region);
        for (int k = 0; k < 5; ++k) {
            const MapSlot slot = kLevelSlots[static_cast<std::size_t>(k)];
            engine::Node* o = RegionOverlay(w.menus.map, slot, *region);
            ASSERT_NE(o, nullptr) << region->Code();
            const bool inLevelMap = level >= 1 && level <= k + 1;
            const bool marker = o->name.rfind("Highlight", 0) == 0;
            SCOPED_TRACE(region->Code() + " on level map " + std::to_string(k + 1));
            EXPECT_EQ(marker, region->isSmall);
            if (marker) {
                ++markersChecked;
                EXPECT_TRUE(o->ActiveSelf());
                EXPECT_EQ(ColourOf(o), inLevelMap ? lightBlue : FixedColours::zeroWhite);
                EXPECT_EQ(ColourOf(o->Child(0)), inLevelMap ? FixedColours::zeroWhite : faded);
            } else {
                ++plainChecked;
                EXPECT_EQ(o->ChildCount(), 0);
                EXPECT_EQ(o->ActiveSelf(), !inLevelMap);
                if (!inLevelMap) {
                    EXPECT_EQ(ColourOf(o), faded);
                }
                const auto& list = w.menus.map.maps.List(slot);
                plainWithTapArea += std::any_of(list.begin(), list.end(), [&](engine::Node* n) {
                    return n->name == "Collider_" + region->Code();
                });
            }
        }
    }
    EXPECT_GT(plainChecked, 0);
    EXPECT_GT(markersChecked, 0);
    if (std::string(GetParam()) != "canada") {
        EXPECT_GT(plainWithTapArea, 0);
    }
    // The edition's fade setting (0.3) darkens, not the default 0.1.
    EXPECT_FLOAT_EQ(faded.a, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelMaps, ::testing::Values("europe", "canada", "usa"));

// Each level page of menu 7 shows its whole map: every region's shape (and a marker's
// circle) lies inside the page's map box, on every shipped edition, the wide United States
// map at the wide-map scale too.
class LevelPageMaps : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelPageMaps, EveryRegionLiesInsideItsPage) {
    MapWorld w(GetParam());
    w.ShowMenu(7);
    struct Page {
        MapSlot slot;
        const char* mask;
    };
    std::vector<Page> pages = {{MapSlot::o1, "m7_Easy_Details_Locations_Mask"},
                               {MapSlot::o2, "m7_Medium_Details_Locations_Mask"},
                               {MapSlot::o3, "m7_Hard_Details_Locations_Mask"},
                               {MapSlot::o4, "m7_Hardest_Details_Locations_Mask"},
                               {MapSlot::q, "m7_Lvl5_Details_Locations_Mask"}};
    if (w.content->regionsByDifficulty.size() >= 6)
        pages.push_back({MapSlot::m, "m7_Lvl6_Details_Locations_Mask"});
    for (const Page& page : pages) {
        engine::Node* mask = w.Find(page.mask);
        ASSERT_NE(mask, nullptr);
        ASSERT_EQ(SlotRoot(w.menus.map, page.slot)->Parent(), mask) << page.mask;
        // Half a pixel of a 1080-wide screen: a region cut only by the map's own frame
        // (northern Russia) may touch the page's edge.
        engine::Rect box = mask->WorldRect();
        box = {box.x - 0.5f, box.y - 0.5f, box.w + 1, box.h + 1};
        for (const Region* region : w.content->regions) {
            engine::Node* o = RegionOverlay(w.menus.map, page.slot, *region);
            ASSERT_NE(o, nullptr) << region->Code();
            for (engine::Node* part : {o, o->ChildCount() ? o->Child(0) : o}) {
                const engine::Rect r = part->WorldRect();
                EXPECT_GE(r.x, box.x) << region->Code() << " is cut on " << page.mask;
                EXPECT_LE(r.x + r.w, box.x + box.w) << region->Code() << " is cut on " << page.mask;
                EXPECT_GE(r.y, box.y) << region->Code() << " is cut on " << page.mask;
                EXPECT_LE(r.y + r.h, box.y + box.h) << region->Code() << " is cut on " << page.mask;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelPageMaps, ::testing::Values("europe", "canada", "usa"));

TEST_F(MapTest, QuizPlacementMovesAndScalesTheFiveInstancesAndMenuSevenRebuildsThem) {
    const Region& fr = w.RegionByCode("FR");
    SwitchMapsBetweenMenuSevenAndQuiz(w.menus.map, true);
    EXPECT_EQ(SlotRoot(w.menus.map, MapSlot::q)->Parent(), w.Find("q_MC_Question_Box_Mask"));
    EXPECT_EQ(SlotRoot(w.menus.map, MapSlot::o3)->Parent(), w.Find("q_MC_Option_3_Mask"));
    EXPECT_FLOAT_EQ(SlotRoot(w.menus.map, MapSlot::o1)->localScale.x, w.maps.mapScaleMCQuizAnswers);
    EXPECT_FLOAT_EQ(SlotRoot(w.menus.map, MapSlot::q)->localScale.x,
                    w.maps.mapScaleMCQuizQuestions);

    ShowQuestionMapRegion(w.menus.map, fr);
    int shown = 0;
    for (engine::Node* o : w.maps.q_Maps)
        shown += o->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    engine::Node* overlay = RegionOverlay(w.menus.map, MapSlot::q, fr);
    EXPECT_TRUE(overlay->ActiveSelf());
    EXPECT_EQ(ColourOf(overlay), w.menus.DesignColor("yellow"));
    EXPECT_TRUE(overlay->Get<engine::Outline>()->enabled);

    SwitchMapsBetweenMenuSevenAndQuiz(w.menus.map, false);
    EXPECT_EQ(SlotRoot(w.menus.map, MapSlot::o1)->Parent(),
              w.Find("m7_Easy_Details_Locations_Mask"));
    EXPECT_EQ(SlotRoot(w.menus.map, MapSlot::q)->Parent(),
              w.Find("m7_Lvl5_Details_Locations_Mask"));
    EXPECT_FLOAT_EQ(SlotRoot(w.menus.map, MapSlot::q)->localScale.x, w.maps.mapScaleMenuSeven);
    // France is a level region: on the fifth level map it shows undarkened again.
    EXPECT_FALSE(overlay->ActiveSelf());
}

TEST_F(MapTest, ChangeMapRegionColorColoursShapeAndCircleAndLeavesTheMiddleAlone) {
    // A marker with a tap area between circle and shape: three images.
    engine::Node marker("Highlight_XX");
    marker.Add<engine::Image>()->color = {1, 1, 1, 1};
    engine::Node* middle = marker.NewChild("Collider_XX");
    middle->Add<engine::Image>()->color = {0.5f, 0.5f, 0.5f, 0.5f};
    engine::Node* shape = middle->NewChild("Shape_XX");
    shape->Add<engine::Image>();
    auto* outline = shape->Add<engine::Outline>();
    outline->kind = engine::OutlineKind::Smooth;
    outline->enabled = false;
    const engine::Color yellow = w.menus.DesignColor("yellow"),
                        lightBlue = w.menus.DesignColor("lightBlue");

    ChangeMapRegionColor(w.menus.map, &marker, yellow, lightBlue, false, true);
    EXPECT_EQ(ColourOf(shape), yellow);
    EXPECT_EQ(ColourOf(&marker), lightBlue);
    EXPECT_EQ(ColourOf(middle), (engine::Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(outline->enabled);

    // A lerp reaches its colour in 0.2 s and never touches the outline.
    ChangeMapRegionColor(w.menus.map, &marker, FixedColours::brightGreen,
                         FixedColours::lightGreenAlpha, true, false);
    EXPECT_TRUE(outline->enabled);
    w.headless.RunSeconds(0.25f);
    EXPECT_EQ(ColourOf(shape), FixedColours::brightGreen);
    EXPECT_EQ(ColourOf(&marker), FixedColours::lightGreenAlpha);
    EXPECT_TRUE(outline->enabled);

    ChangeMapRegionColor(w.menus.map, &marker, FixedColours::zeroWhite, lightBlue, false, false);
    EXPECT_FALSE(outline->enabled);
}

TEST_F(MapTest, AnswerMapsShowOneRegionEach) {
    SwitchMapsBetweenMenuSevenAndQuiz(w.menus.map, true);
    SetAllAnswerMapsInactive(w.menus.map);
    const std::array<const char*, 4> codes{"FR", "LU", "IT", "VA"};
    for (int k = 0; k < 4; ++k)
        ShowOptionMapRegion(w.menus.map, k, w.RegionByCode(codes[static_cast<std::size_t>(k)]));
    const std::array<MapSlot, 4> slots{MapSlot::o1, MapSlot::o2, MapSlot::o3, MapSlot::o4};
    for (int k = 0; k < 4; ++k) {
        int shown = 0;
        for (engine::Node* o : w.maps.List(slots[static_cast<std::size_t>(k)]))
            shown += o->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1) << k;
        engine::Node* o = RegionOverlay(w.menus.map, slots[static_cast<std::size_t>(k)],
                                        codes[static_cast<std::size_t>(k)]);
        EXPECT_TRUE(o->ActiveSelf());
    }
    // A small region: the circle light blue, the shape yellow.
    engine::Node* lu = RegionOverlay(w.menus.map, MapSlot::o2, "LU");
    EXPECT_EQ(ColourOf(lu), w.menus.DesignColor("lightBlue"));
    EXPECT_EQ(ColourOf(lu->Child(0)), w.menus.DesignColor("yellow"));
}

TEST_F(MapTest, QuestionMapZoomsOntoTheRegionAtSpeedOneAndBackInstantly) {
    const Region& lu = w.RegionByCode("LU");
    w.quiz.gameType = "MC";
    w.menus.isQuizRunning = true;
    w.quiz.question = &lu;
    SwitchMapsBetweenMenuSevenAndQuiz(w.menus.map, true);
    engine::Node* map = SlotMap(w.menus.map, MapSlot::q);
    ZoomQuestionMapOutInstantly(w.menus.map);
    EXPECT_FLOAT_EQ(map->localScale.x, 1);
    Click_Question_ZoomButton(w.menus.map, false); // automatic: speed 1 even though 1.5 is passed
    EXPECT_TRUE(w.maps.questionZoomState);
    w.headless.RunSeconds(0.8f);
    EXPECT_LT(map->localScale.x, lu.zoomMapScale);
    w.headless.RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(map->localScale.x, lu.zoomMapScale);
    EXPECT_FLOAT_EQ(map->localPosition.x, lu.zoomMapPos.x);
    EXPECT_FLOAT_EQ(map->localPosition.y, lu.zoomMapPos.y);
    // Luxembourg's close-up puts its shape at the centre of the question mask.
    engine::Node* shape = RegionOverlay(w.menus.map, MapSlot::q, lu)->Child(0);
    const engine::Vec2 centre = shape->WorldCenter(),
                       mask = w.Find("q_MC_Question_Box_Mask")->WorldCenter();
    EXPECT_NEAR(centre.x, mask.x, 20);
    EXPECT_NEAR(centre.y, mask.y, 20);
}

TEST_F(MapTest, LeavingTheQuizFreezesAZoomAndTheMagnifierComesBack) {
    const Region& fr = w.RegionByCode("FR");
    w.quiz.gameType = "MC";
    w.menus.isQuizRunning = true;
    w.quiz.mcOption1 = &fr;
    engine::Node* map = SlotMap(w.menus.map, MapSlot::o1);
    engine::Node* magnifier = w.Find("q_MC_Option_1_Button_Magnify");
    Click_Option_ZoomButton(w.menus.map, 0);
    w.headless.RunSeconds(0.3f);
    EXPECT_FALSE(magnifier->Get<engine::Button>()->interactable);
    w.menus.isQuizRunning = false;
    const float frozen = map->localScale.x;
    w.headless.RunSeconds(1);
    EXPECT_FLOAT_EQ(map->localScale.x, frozen);
    EXPECT_LT(frozen, fr.zoomMapScale);
    EXPECT_TRUE(magnifier->Get<engine::Button>()->interactable);
    EXPECT_EQ(magnifier->Child(0)->Get<engine::Image>()->picture, w.maps.zoomOutImage);
}

// A zoom started while another of the same map is under way stops it, whichever ends
// first: the details panel opened on France while Luxembourg's close-up was still coming
// in, and a new question's instant reset while the player's own zoom ran.
TEST_F(MapTest, ALaterZoomOfAMapStopsTheOneUnderWay) {
    const Region& lu = w.RegionByCode("LU");
    const Region& fr = w.RegionByCode("FR");
    ASSERT_TRUE(lu.isSmall);
    engine::Node* info = SlotMap(w.menus.map, MapSlot::m);
    engine::Node* infoMagnifier = w.Find("m3_AminoAcidInfo_Magnify");
    ShowDetailsMapRegion(w.menus.map, lu);
    Click_Info_ZoomButton(w.menus.map, false);
    w.headless.RunSeconds(0.3f);
    ASSERT_GT(info->localScale.x, 1.01f) << "the close-up is coming in";
    ShowDetailsMapRegion(w.menus.map, fr);
    w.headless.RunSeconds(1.5f);
    EXPECT_FLOAT_EQ(info->localScale.x, 1);
    EXPECT_EQ(info->localPosition, (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(infoMagnifier->Child(0)->Get<engine::Image>()->picture, w.maps.zoomInImage);
    EXPECT_TRUE(infoMagnifier->Get<engine::Button>()->interactable);

    w.quiz.gameType = "MC";
    w.menus.isQuizRunning = true;
    w.quiz.mcOption1 = &fr;
    engine::Node* answer = SlotMap(w.menus.map, MapSlot::o1);
    engine::Node* magnifier = w.Find("q_MC_Option_1_Button_Magnify");
    Click_Option_ZoomButton(w.menus.map, 0);
    w.headless.RunSeconds(0.1f);
    ASSERT_LT(magnifier->localScale.x, 1) << "the magnifier shrinks away";
    ResetMagnifications(w.menus.map, false, true);
    w.headless.RunSeconds(1.5f);
    EXPECT_FLOAT_EQ(answer->localScale.x, 1);
    EXPECT_FLOAT_EQ(magnifier->localScale.x, 1) << "back at full size for the next question";
    EXPECT_EQ(magnifier->Child(0)->Get<engine::Image>()->picture, w.maps.zoomInImage);
    EXPECT_TRUE(magnifier->Get<engine::Button>()->interactable);
}

TEST_F(MapTest, SmallAnswerRegionsZoomInAfterAPause) {
    w.quiz.gameType = "MC";
    w.menus.isQuizRunning = true;
    w.quiz.mcOption1 = &w.RegionByCode("FR");
    w.quiz.mcOption2 = &w.RegionByCode("MT");
    w.quiz.mcOption3 = &w.RegionByCode("IT");
    w.quiz.mcOption4 = &w.RegionByCode("DE");
    ASSERT_TRUE(w.quiz.mcOption2->isSmall);
    ResetMagnifications(w.menus.map, false, true);
    w.platform.sequences->Start(WaitToZoomMCMap(w.menus.map), "WaitToZoomMCMapIE");
    w.headless.RunSeconds(1.5f);
    EXPECT_EQ(w.maps.mcOptionZoomState, (std::array<bool, 4>{false, true, false, false}));
    EXPECT_FLOAT_EQ(SlotMap(w.menus.map, MapSlot::o2)->localScale.x,
                    w.quiz.mcOption2->zoomMapScale);
    EXPECT_FLOAT_EQ(SlotMap(w.menus.map, MapSlot::o1)->localScale.x, 1);
}

// Each instance's map (the node its zoom moves) is drawn as one kept picture while it
// stands still.
TEST_F(MapTest, EveryInstancesMapIsKeptAsOnePicture) {
    for (int k = 0; k < kMapSlotCount; ++k) {
        engine::Node* map = SlotMap(w.menus.map, static_cast<MapSlot>(k));
        ASSERT_NE(map, nullptr) << MapSlotId(static_cast<MapSlot>(k));
        EXPECT_NE(map->Get<engine::KeptDrawing>(), nullptr) << MapSlotId(static_cast<MapSlot>(k));
    }
}

TEST_F(MapTest, BorderWidthsFollowTheZoom) {
    ASSERT_EQ(w.maps.outlineThicknessControllers.size(), 7u);
    ShowQuizLayers();
    UpdateOutlineThickness* l = w.maps.outlineThicknessControllers.back();
    ASSERT_FALSE(l->thickBorderOutlines.empty());
    ASSERT_FALSE(l->thinBorderOutlines.empty());
    struct Case {
        float zoom, thick, thin;
    };
    // Thick lines: 0.75 at zoom 1, then constant on screen; thin ones narrow, gone from 4.
    // Map units at a root scale of 1.65; the map's fitted root scale keeps them as wide
    // on screen.
    const float root = SlotRoot(w.menus.map, MapSlot::l)->localScale.x;
    ASSERT_GT(root, 1.4f);
    for (Case c : {Case{1, 0.75f, 0.1875f}, Case{3, 0.25f, 0.0625f}, Case{4, 0.1875f, 0},
                   Case{6, 0.125f, 0}}) {
        SlotMap(w.menus.map, MapSlot::l)->localScale = {c.zoom, c.zoom};
        w.headless.RunFrames(1);
        EXPECT_FLOAT_EQ(l->thickBorderOutlines[0]->distance.x * root, c.thick * 1.65f) << c.zoom;
        EXPECT_FLOAT_EQ(l->thinBorderOutlines[0]->distance.x * root, c.thin * 1.65f) << c.zoom;
    }
    // An answer map in the quiz: factor 0.41, thick capped at 1, thin about 0.458.
    SwitchMapsBetweenMenuSevenAndQuiz(w.menus.map, true);
    ResetOutlineScaleFactors(w.menus.map);
    UpdateOutlineThickness* o1 = w.maps.outlineThicknessControllers[2];
    EXPECT_FLOAT_EQ(o1->thickBorderOutlines[0]->distance.x, 1);
    EXPECT_NEAR(o1->thinBorderOutlines[0]->distance.x, 0.458f, 0.001f);
}

TEST_F(MapTest, RegionOutlineNarrowsWithZoomAndHidesWhileFading) {
    SwitchMapsBetweenMenuSevenAndQuiz(w.menus.map, true);
    ShowQuizLayers();
    w.menus.currentMenu = 0;
    const Region& fr = w.RegionByCode("FR");
    engine::Node* overlay = RegionOverlay(w.menus.map, MapSlot::o1, fr);
    overlay->SetActive(true);
    ChangeMapRegionColor(w.menus.map, overlay, w.menus.DesignColor("yellow"),
                         w.menus.DesignColor("lightBlue"), false, true);
    auto* controller = overlay->Get<RegionOutlineController>();
    auto* outline = overlay->Get<engine::Outline>();
    ASSERT_TRUE(controller && controller->on);
    // Answer map root 0.675: factor 1; zoom 1 -> 3, zoom 2.5 -> 1.5, zoom 5 -> the factor.
    EXPECT_FLOAT_EQ(outline->distance.x, 3);
    SlotMap(w.menus.map, MapSlot::o1)->localScale = {2.5f, 2.5f};
    w.headless.RunFrames(1);
    EXPECT_FLOAT_EQ(outline->distance.x, 1.5f);
    SlotMap(w.menus.map, MapSlot::o1)->localScale = {5, 5};
    w.headless.RunFrames(1);
    EXPECT_FLOAT_EQ(outline->distance.x, 1);
    overlay->Get<engine::Image>()->color.a = 0.5f;
    w.headless.RunFrames(1);
    EXPECT_FALSE(outline->enabled);
    overlay->Get<engine::Image>()->color.a = 0.99f;
    w.headless.RunFrames(1);
    EXPECT_TRUE(outline->enabled);
}

} // namespace
