// Menu 3, the custom-quiz region pages: every block inside its page frame and tappable
// over its whole face, the page toggles (select all, deselect all, weak spots) redrawing
// the blocks and pulsing the page, and the page's best record.
#include "MenuWorld.h"

#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/Keys.h"
#include "engine/Scroll.h"
#include "game/menus/InterfaceSteps.h"
#include "game/menus/TextsGameTranslations.h"

#include <gtest/gtest.h>

namespace {

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float e = 0.5f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e &&
           inner.x + inner.w <= outer.x + outer.w + e && inner.y + inner.h <= outer.y + outer.h + e;
}

std::string Describe(const engine::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) +
           " x " + std::to_string(r.h) + ")";
}

// The block of `region` on page `page`.
engine::Node* BlockOn(MenuWorld& w, const Region* region, std::size_t page) {
    return page == 0 && w.content->regionGroups.size() > 1
               ? w.gc->menus.Blocks(*region).pageOneButton
               : w.gc->menus.Blocks(*region).button;
}

void OpenMenu3(MenuWorld& w) {
    w.ChooseOnMenu9(1, 1); // custom, multiple choice
    w.Tap("m2_Continue_Button");
    w.Wait(2.f);
    ASSERT_EQ(w.gc->currentMenu, 3);
}

} // namespace

// Europe has pages of 45, 11, 9, 16 and 10 countries; the fixtures one page of three.
TEST(Menu3, EveryBlockLiesInsideItsFrameAndTakesTapsOverItsFace) {
    for (const char* edition : {"europe", "canada", "usa", "noshields", "states"}) {
        MenuWorld w(edition, 2.f);
        OpenMenu3(w);
        auto& rg = *w.content;
        engine::Node* pager = w.gc->menus.PagerNode(Pager::m3_SelectRegions);
        for (std::size_t p = 0; p < rg.regionGroups.size(); ++p) {
            if (rg.regionGroups.size() > 1)
                w.JumpPager(Pager::m3_SelectRegions, static_cast<int>(p));
            w.Wait(0.5f);
            engine::Node* page = w.gc->menus.regionGroupPages[rg.regionGroupKeys[p]];
            const engine::Rect frame = page->Child(0)->WorldRect();
            EXPECT_TRUE(Inside(frame, pager->WorldRect())) << edition << " page " << p;
            // The group title lies inside the frame, clear of its top edge.
            const engine::Rect title = page->Child(2)->WorldRect();
            EXPECT_TRUE(Inside(title, frame)) << edition << " page " << p << " title "
                                              << Describe(title) << " frame " << Describe(frame);
            const bool scrolls = rg.regionGroups[p].size() >= 10;
            for (const Region* region : rg.regionGroups[p]) {
                engine::Node* body = BlockOn(w, region, p)->Child(0);
                const engine::Rect r = body->WorldRect();
                // A scrolling page shows its first rows; the others are reached by scrolling.
                if (scrolls && r.y + r.h < frame.y) continue;
                EXPECT_TRUE(Inside(r, frame)) << edition << " " << region->Code() << " block "
                                              << Describe(r) << " frame " << Describe(frame);
                if (scrolls) continue;
                // Taps near each corner and at the centre reach the block.
                const float in = 12;
                for (engine::Vec2 at : {r.Center(), engine::Vec2{r.x + in, r.y + in},
                                        engine::Vec2{r.x + r.w - in, r.y + in},
                                        engine::Vec2{r.x + in, r.y + r.h - in},
                                        engine::Vec2{r.x + r.w - in, r.y + r.h - in}}) {
                    engine::Node* hit = engine::HitTest(w.hp.Root(), at);
                    bool reached = false;
                    for (engine::Node* n = hit; n; n = n->Parent())
                        reached = reached || n == body;
                    EXPECT_TRUE(reached)
                        << edition << " " << region->Code() << " at " << at.x << ", " << at.y;
                }
            }
        }
    }
}

TEST(Menu3, PageTogglesRedrawTheBlocksAndPulseThePage) {
    MenuWorld w("states", 2.f);
    OpenMenu3(w);
    auto& rg = *w.content;
    w.JumpPager(Pager::m3_SelectRegions, 1);
    w.Wait(0.5f);
    engine::Node* page = w.gc->menus.regionGroupPages[rg.regionGroupKeys[1]];
    ASSERT_TRUE(w.Tap("m3_DeselectAll_Button"));
    w.hp.RunFrames(3);
    EXPECT_LT(page->localScale.x, 1.f) << "the page is pressed";
    EXPECT_GE(page->localScale.x, 0.97f);
    for (const Region* r : rg.regionGroups[1]) {
        EXPECT_FALSE(w.gc->play.Play(*r).isToBeTested);
        EXPECT_FLOAT_EQ(w.gc->menus.Blocks(*r).button->Child(0)->Get<engine::Image>()->color.a,
                        0.2f)
            << r->Code();
    }
    EXPECT_EQ(w.TextOf("m3_QuestionNum_Text"), "0 questions");
    w.Wait(0.5f);
    EXPECT_FLOAT_EQ(page->localScale.x, 1.f);
    ASSERT_TRUE(w.Tap("m3_SelectAll_Button"));
    w.Wait(0.5f);
    for (const Region* r : rg.regionGroups[1])
        EXPECT_FLOAT_EQ(w.gc->menus.Blocks(*r).button->Child(0)->Get<engine::Image>()->color.a, 1.f)
            << r->Code();
    // The other pages' blocks are untouched.
    for (const Region* r : rg.regionGroups[0])
        EXPECT_TRUE(w.gc->play.Play(*r).isToBeTestedPageOne) << r->Code();
}

// Weak spots selects exactly the regions whose history under the topic pair is empty or
// under 80 % correct over its newest five, on the page on show; the first page uses its
// own flags.
TEST(Menu3, WeakSpotsSelectsTheRegionsToPractise) {
    struct Case {
        const char* code;
        const char* history;
        bool selected;
    };
    const Case cases[] = {{"AA", "", true},
                          {"AB", "1:", false},
                          {"AC", "0:", true},
                          {"AD", "1:1:1:1:0:", false}, // exactly 80 %
                          {"AE", "1:1:1:1:1:1:1:1:1:1:", false},
                          {"AF", "1:1:1:0:0:", true}};
    MenuWorld w("states", 2.f, [&](engine::PreferenceStore& prefs) {
        for (const Case& c : cases)
            if (*c.history)
                prefs.SetString(std::string("flagImg:name:") + c.code + ":Ans", c.history);
        // Weak spots deselects a region the player had selected.
        prefs.SetInt("flagImg:name:AB:SetActive:1", 1);
    });
    w.ChooseOnMenu9(1, 1);
    w.JumpPager(Pager::m2_Questions, 2); // flags
    w.JumpPager(Pager::m2_Answers, 0);   // names
    w.Tap("m2_Continue_Button");
    w.Wait(2.f);
    ASSERT_EQ(w.gc->currentMenu, 3);
    ASSERT_EQ(w.gc->currentQuestionTopic->topicName, "flagImg");
    ASSERT_TRUE(w.Tap("m3_SelectWeak_Button"));
    w.Wait(0.5f);
    auto& prefs = w.hp.Prefs();
    for (const Case& c : cases) {
        const Region* r = w.content->regionsDict.at(c.code);
        EXPECT_EQ(w.gc->play.Play(*r).isToBeTestedPageOne, c.selected)
            << c.code << " " << c.history;
        EXPECT_EQ(prefs.GetInt(std::string("flagImg:name:") + c.code + ":SetActive:1", -1),
                  c.selected ? 1 : 0)
            << c.code;
        EXPECT_FLOAT_EQ(
            w.gc->menus.Blocks(*r).pageOneButton->Child(0)->Get<engine::Image>()->color.a,
            c.selected ? 1.f : 0.2f)
            << c.code;
    }
    EXPECT_EQ(w.TextOf("m3_QuestionNum_Text"), "3 questions");
    // The group pages keep their own flags.
    EXPECT_EQ(prefs.GetInt("flagImg:name:AB:SetActive", -1), -1);
}

TEST(Menu3, WeakHistories) {
    struct Case {
        const char* history;
        bool weak;
    };
    for (const Case& c :
         {Case{"", true}, Case{"1:", false}, Case{"0:", true}, Case{"1:1:1:1:0:", false},
          Case{"1:1:1:0:", true}, Case{"1:1:1:1:1:1:1:1:1:1:", false}, Case{"1:x:0:", true},
          Case{"x:", true}, Case{"1:1:1:1:1:1:1:1:0:0:", false},
          // Only the newest five count, as on the badge (newest first).
          Case{"1:1:1:1:1:0:0:0:0:0:", false}, Case{"0:0:1:1:1:1:1:1:1:1:", true},
          Case{"1:x:1:1:1:0:0:0:", false}})
        EXPECT_EQ(RecordsState::IsWeakHistory(c.history), c.weak) << c.history;
}

// The page's best record shows each figure once (the texts bring their symbols) and
// the divider runs between the two texts, not through them.
TEST(Menu3, PageRecordShowsEachFigureOnceWithTheDividerBetween) {
    MenuWorld w("states", 2.f, [](engine::PreferenceStore& prefs) {
        prefs.SetString("Custom:mapImg:name:HighScore:1", "7:3:143");
    });
    OpenMenu3(w);
    engine::Node* record = w.gc->menus.m3_RegionScoreObjects[1];
    ASSERT_TRUE(record->ActiveSelf());
    auto texts = record->GetInChildren<engine::Text>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "<sprite=0>7/10");
    EXPECT_EQ(texts[1]->text, "<sprite=1>2:23");
    // No picture of a tick or a clock beside the texts' own symbols.
    auto images = record->GetInChildren<engine::Image>();
    ASSERT_EQ(images.size(), 2u) << "the card and its divider";
    const engine::Rect divider = images[1]->node->WorldRect();
    const engine::Rect score = texts[0]->node->WorldRect(), time = texts[1]->node->WorldRect();
    EXPECT_LE(score.x + score.w, divider.x);
    EXPECT_GE(time.x, divider.x + divider.w);
    EXPECT_FALSE(w.gc->menus.m3_RegionScoreObjects[0]->ActiveSelf());
}

// Names of country parts end with their owner in brackets; codes with its key.
TEST(DetailsPanel, BracketHelpers) {
    EXPECT_EQ(RemoveBracketedText("Faroe Islands (Denmark)"), "Faroe Islands ");
    EXPECT_EQ(ReturnBracketedText("Faroe Islands (Denmark)"), "Denmark");
    EXPECT_EQ(ReturnBracketedText("A (B) (C)"), "");
    EXPECT_EQ(ChangeBracketedTextToGrey("A (B) ", false, false), "A (B) ");
    EXPECT_EQ(ReturnBracketedText("A (B) "), "B");
    EXPECT_EQ(RemoveBracketedText("A (B) "), "A ");
    EXPECT_EQ(RemoveBracketedText("Albania "), "Albania ");
    EXPECT_EQ(ChangeBracketedTextToGrey("FO(Denmark)", false, false), "FO <alpha=#66>(Denmark)");
}

TEST(DetailsPanel, CodeToRegionFallsBackToTheFirst) {
    MenuWorld w("states", 1.f);
    EXPECT_EQ(w.gc->menus.TwoLetterCodeToRegion("AC")->Code(), "AC");
    EXPECT_EQ(w.gc->menus.TwoLetterCodeToRegion("ZZ"), w.gc->regions.front());
}

// Menu 8 lists every credited picture with its licence; a licence with a deed page opens
// it on the Creative Commons site, the public domain opens nothing; the edition's data
// sources and the program's own follow.
TEST(Credits, ListsThePicturesAndOpensDeedPages) {
    MenuWorld w("states", 2.f);
    w.gc->menus.ClickAttributionsButton();
    w.Wait(1.f);
    ASSERT_EQ(w.gc->currentMenu, 8);
    const auto& credited = w.content->regionAttributesWithAttributions;
    ASSERT_FALSE(credited.empty());
    engine::Node* list = w.Find("m8_Scroll_Content");
    std::vector<engine::Node*> entries, sources;
    for (int i = 0; i < list->ChildCount(); ++i) {
        if (list->Child(i)->name == "m8_Attribution") entries.push_back(list->Child(i));
        if (list->Child(i)->name == "m8_Source") sources.push_back(list->Child(i));
    }
    ASSERT_EQ(entries.size(), credited.size());
    EXPECT_EQ(w.gc->menus.photographerTitles.size(), credited.size());
    int opened = 0, publicDomain = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        auto texts = entries[k]->GetInChildren<engine::Text>(engine::Hidden::Include);
        const auto& a = *credited[k]->attribution;
        EXPECT_EQ(texts[0]->text, "Image by");
        EXPECT_EQ(texts[1]->text, a.author);
        EXPECT_EQ(texts[2]->text, a.licence->name);
        EXPECT_NE(entries[k]->Find("m8_Attribution_Logo")->Get<engine::Image>()->picture, nullptr)
            << "logo";
        const std::size_t before = w.hp.Urls().opened.size();
        // The licence name reacts to taps only when it has a page to open.
        w.gc->menus.lastPressedNode = texts[2]->node;
        w.gc->menus.ClickLicence();
        const std::size_t now = w.hp.Urls().opened.size();
        if (a.licence->url.empty()) {
            ++publicDomain;
            EXPECT_EQ(now, before) << a.author;
            EXPECT_FALSE(texts[2]->node->Get<engine::Button>()->interactable);
        } else {
            ++opened;
            ASSERT_EQ(now, before + 1) << a.author;
            EXPECT_EQ(w.hp.Urls().opened.back().rfind("https://creativecommons.org/licenses/", 0),
                      0u);
        }
    }
    EXPECT_GT(opened, 0);
    EXPECT_GT(publicDomain, 0);
    // A real tap on a CC entry's licence opens exactly one page.
    for (std::size_t k = 0; k < entries.size(); ++k)
        if (credited[k]->attribution->licence->name == "CC BY-SA 4.0") {
            const std::size_t before = w.hp.Urls().opened.size();
            auto texts = entries[k]->GetInChildren<engine::Text>(engine::Hidden::Include);
            ASSERT_TRUE(w.hp.Tap(texts[2]->node));
            ASSERT_EQ(w.hp.Urls().opened.size(), before + 1);
            EXPECT_EQ(w.hp.Urls().opened.back(), "https://creativecommons.org/licenses/by-sa/4.0/");
        }
    // The program's fonts are credited after the edition's pictures.
    ASSERT_FALSE(sources.empty());
    bool font = false;
    for (engine::Node* s : sources)
        for (auto* t : s->GetInChildren<engine::Text>())
            font = font || t->text == "SIL Open Font License 1.1";
    EXPECT_TRUE(font);
    EXPECT_EQ(w.TextOf("m8_Sources_Title"), "Data Sources");
}

// The default edition's flags are in the public domain: each entry says so, no tap on
// it opens anything, and the sources name the packages with their licences.
TEST(Credits, DefaultEditionFlagsArePublicDomainAndItsSourcesAreCredited) {
    MenuWorld w("europe", 1.f);
    const auto sources = w.gc->menus.DataSourceCredits();
    bool flags = false;
    for (const auto& s : sources)
        flags = flags || (s.what == "flags" && s.source.find("region-flags") != std::string::npos &&
                          w.gc->menus.SourceLicenceText(s).rfind("Public Domain", 0) == 0);
    EXPECT_TRUE(flags);
    for (const auto& s : sources)
        EXPECT_FALSE(s.licences.empty()) << s.source;
    engine::Node* list = w.Find("m8_Scroll_Content");
    int entries = 0;
    for (int i = 0; i < list->ChildCount(); ++i)
        if (list->Child(i)->name == "m8_Attribution") {
            ++entries;
            auto texts = list->Child(i)->GetInChildren<engine::Text>(engine::Hidden::Include);
            EXPECT_EQ(texts[2]->text, "Public Domain");
            w.gc->menus.lastPressedNode = texts[2]->node;
            w.gc->menus.ClickLicence();
        }
    EXPECT_EQ(entries, static_cast<int>(w.content->regionAttributesWithAttributions.size()));
    EXPECT_GT(entries, 40);
    EXPECT_TRUE(w.hp.Urls().opened.empty());
}

// "Public Domain" is a text of the interface, not a licence's code: each entry says it
// in the player's language, and says it anew when the language changes.
TEST(Credits, ThePublicDomainIsNamedInThePlayersLanguage) {
    MenuWorld w("europe", 1.f,
                [](engine::PreferenceStore& p) { p.SetString("currentLanguage", "French"); });
    auto licenceTexts = [&w] {
        std::vector<std::string> out;
        engine::Node* list = w.Find("m8_Scroll_Content");
        for (int i = 0; i < list->ChildCount(); ++i)
            if (list->Child(i)->name == "m8_Attribution")
                out.push_back(
                    list->Child(i)->GetInChildren<engine::Text>(engine::Hidden::Include)[2]->text);
        return out;
    };
    const std::pair<const char*, const char*> cases[] = {{"French", "Domaine public"},
                                                         {"German", "Gemeinfrei"},
                                                         {"Spanish", "Dominio público"},
                                                         {"English", "Public Domain"}};
    for (auto [language, word] : cases) {
        if (std::string(language) != "French") {
            w.gc->menus.currentLanguage = language;
            w.gc->menus.gameTranslations->ChangeLanguage(language);
        }
        const auto texts = licenceTexts();
        ASSERT_GT(texts.size(), 40u) << language;
        for (const auto& t : texts)
            EXPECT_EQ(t, word) << language;
    }
}

// The end of a perfect run of the highest unlocked level, as the quiz run ends it: the
// record and the raised limit are stored, and back on menu 7 the next level's lock
// plays its unlock and the pager stands on that level with the record in place.
TEST(Progress, APerfectRunOfTheHighestLevelUnlocksTheNextInView) {
    MenuWorld w("regions28", 2.f);
    w.ChooseOnMenu9(0, 0); // standard, find on the map
    ASSERT_EQ(w.gc->currentMenu, 7);
    ASSERT_EQ(w.gc->currentLevelLimit, 1);
    ASSERT_TRUE(w.Tap("m7_StartQuiz_Button"));
    w.Wait(1.5f);
    ASSERT_EQ(w.gc->currentMenu, 0);
    const int n = w.gc->numOfQuestions;
    ASSERT_GT(n, 0);
    w.gc->quiz.StopTimer();
    w.gc->correctVal = n;
    w.gc->incorrectVal = 0;
    w.gc->timerVal = 143;
    w.gc->menus.CheckRecordsAtEndOfQuiz();
    EXPECT_TRUE(w.gc->isLevelUp);
    EXPECT_EQ(w.hp.Prefs().GetInt("LevelLimit:Standard:Locations:name", 0), 2);
    EXPECT_EQ(w.hp.Prefs().GetString("Standard:L:nameLvl1:1:HighScore", "-"),
              std::to_string(n) + ":0:143");
    w.gc->menus.StartShowMenu(4, false, false);
    w.Wait(1.f);
    ASSERT_EQ(w.gc->currentMenu, 4);
    ASSERT_TRUE(w.Tap("BackButton"));
    w.hp.RunFrames(3);
    ASSERT_EQ(w.gc->currentMenu, 7);
    EXPECT_TRUE(w.Find("m7_Medium_Unlock_Image")->ActiveSelf()) << "the lock shows first";
    w.Wait(2.5f);
    EXPECT_FALSE(w.Find("m7_Medium_Unlock_Image")->ActiveSelf()) << "and is gone";
    EXPECT_EQ(w.Page(Pager::m7_Difficulty), 1);
    EXPECT_EQ(w.TextOf("m7_Easy_HighScore_1_Text"), "<sprite=0>" + std::to_string(n));
    EXPECT_EQ(w.TextOf("m7_Easy_HighScore_1_Time_Text"), "<sprite=1>2:23");
    EXPECT_TRUE(w.Find("m7_Hard_Unlock_Image")->ActiveSelf());
}

// Answers recorded as the quiz records them colour the region's badge on menu 3, and the
// panel's boxes count them.
TEST(Progress, RecordedAnswersColourTheBadgeAndFillTheBoxes) {
    MenuWorld w("states", 2.f);
    OpenMenu3(w);
    const Region* region = w.content->regionsDict.at("AA");
    w.gc->question = region;
    for (bool correct : {true, false, true, true}) // oldest first
        w.gc->records.UpdatePreviousAnswersScores(correct);
    w.gc->question = nullptr;
    w.gc->menus.UpdateMenu3();
    engine::Node* body = w.gc->menus.Blocks(*region).pageOneButton->Child(0);
    auto texts = body->GetInChildren<engine::Text>(engine::Hidden::Include);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[1]->text, "<sprite=0> 75%");
    const engine::Color badge =
        body->GetInChildren<engine::Image>(engine::Hidden::Include)[1]->color;
    EXPECT_FLOAT_EQ(badge.r, 1 - 0.5f * (0.75f - 0.5f));
    EXPECT_FLOAT_EQ(badge.g, 1);
    EXPECT_EQ(w.gc->menus.Blocks(*region).pageOneButton->SiblingIndex(), 0)
        << "the best known comes first";
    ASSERT_TRUE(w.hp.Tap(body));
    w.Wait(1.5f);
    ASSERT_TRUE(w.gc->isShowingAminoAcidInfo);
    EXPECT_EQ(w.TextOf("m3_AminoAcidInfo_Score"), "75%");
    int coloured = 0;
    for (engine::Node* box : w.gc->progressBarBoxes)
        coloured += box->Child(0)->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(coloured, 4);
    EXPECT_EQ(w.gc->progressBarBoxes[0]->Get<engine::Image>()->color, RecordColors::lightGreen);
    EXPECT_EQ(w.gc->progressBarBoxes[2]->Get<engine::Image>()->color, RecordColors::lightRed);
    EXPECT_FALSE(w.Find("m3_AminoAcidInfo_ProgressBar_Title_3")->ActiveSelf())
        << "four results: no last-five caption";
}

// The panel shows the boxes the region has and no empty one; a bird enlarges with its
// name and its photo credit, a flag without one.
TEST(DetailsPanel, OnlyTheRegionsBoxesAndTheBirdsCredit) {
    MenuWorld w("states", 2.f);
    OpenMenu3(w);
    const Region* region = w.content->regionsDict.at("AA");
    ASSERT_TRUE(region->officialBird && !(region->officialFlower && region->officialFlower->image));
    ASSERT_TRUE(w.hp.Tap(w.gc->menus.Blocks(*region).pageOneButton->Child(0)));
    w.Wait(1.5f);
    EXPECT_TRUE(w.Find("m3_FadedBack_Shield")->ActiveSelf());
    EXPECT_TRUE(w.Find("m3_FadedBack_Bird")->ActiveSelf());
    EXPECT_FALSE(w.Find("m3_FadedBack_Flower")->ActiveSelf());
    // Every shown box lies inside the panel.
    const engine::Rect panel = w.gc->menuNodes.detailsPanel->WorldRect();
    for (const char* box : {"m3_FadedBack_Flag", "m3_FadedBack_Shield", "m3_FadedBack_Bird",
                            "m3_FadedBack_Capital", "m3_FadedBack_LargestCity"}) {
        const engine::Rect r = w.Find(box)->WorldRect();
        EXPECT_TRUE(r.y >= panel.y && r.y + r.h <= panel.y + panel.h) << box;
    }
    ASSERT_TRUE(w.Tap("m3_AminoAcidInfo_Bird"));
    w.Wait(1.f);
    EXPECT_EQ(w.TextOf("m3_ImageEnlarge_Subtitle_Text"), "Bird1 en");
    EXPECT_EQ(w.TextOf("m3_ImageEnlarge_Attribution_Text"),
              "Image by: Test Photographer / CC BY-SA 4.0");
    ASSERT_TRUE(w.Tap("m3_ImageEnlarge_Cancel"));
    ASSERT_TRUE(w.Tap("m3_AminoAcidInfo_Flag"));
    w.Wait(1.f);
    EXPECT_EQ(w.TextOf("m3_ImageEnlarge_Attribution_Text"), "") << "a flag's credit is on menu 8";
}

// A perfect multiple-choice run of the first flags level marks that level passed on the
// flags option of menu 10 and the second as the next to play.
TEST(Progress, APerfectRunMarksItsLevelPassedOnMenu10) {
    MenuWorld w("states", 2.f);
    w.ChooseOnMenu9(0, 1); // standard, multiple choice
    ASSERT_EQ(w.gc->currentMenu, 10);
    auto& rg = *w.content;
    ASSERT_GE(rg.questionTopics.size(), 2u);
    ASSERT_EQ(rg.questionTopics[1]->topicName, "flagImg");
    w.JumpPager(Pager::m10_QuestionType, 1);
    ASSERT_TRUE(w.Tap("m10_Continue_Button"));
    w.Wait(1.5f);
    ASSERT_EQ(w.gc->currentMenu, 7);
    ASSERT_TRUE(w.Tap("m7_StartQuiz_Button"));
    w.Wait(1.5f);
    ASSERT_EQ(w.gc->currentMenu, 0);
    w.gc->quiz.StopTimer();
    w.gc->correctVal = w.gc->numOfQuestions;
    w.gc->incorrectVal = 0;
    w.gc->timerVal = 30;
    w.gc->menus.CheckRecordsAtEndOfQuiz();
    EXPECT_EQ(w.hp.Prefs().GetInt("LevelLimit:Standard:MC:flagImg", 0), 2);
    engine::Node* option = w.gc->menus.questionTypeOptions[1];
    engine::Node* row = option->Child(option->ChildCount() - 1);
    EXPECT_TRUE(row->Child(0)->Child(1)->ActiveSelf()) << "level 1 passed: its tick";
    EXPECT_FALSE(row->Child(0)->Child(0)->ActiveSelf());
    EXPECT_EQ(row->Child(1)->Get<engine::Image>()->color, (engine::Color{0, 0, 0, 0.25f}))
        << "level 2 is next";
    // The maps option is untouched.
    engine::Node* maps = w.gc->menus.questionTypeOptions[0];
    EXPECT_FALSE(maps->Child(maps->ChildCount() - 1)->Child(0)->Child(1)->ActiveSelf());
}

// The back and settings buttons work while the panel is open, so even the tallest panel
// (a shield, a bird and a history) leaves them whole, and it stays on the screen.
TEST(DetailsPanel, LeavesTheSharedButtonsWholeAndStaysOnScreen) {
    MenuWorld w("states", 2.f);
    OpenMenu3(w);
    const Region* region = w.content->regionsDict.at("AA");
    w.gc->question = region;
    w.gc->records.UpdatePreviousAnswersScores(true);
    w.gc->question = nullptr;
    w.gc->menus.UpdateMenu3();
    ASSERT_TRUE(w.hp.Tap(w.gc->menus.Blocks(*region).pageOneButton->Child(0)));
    w.Wait(1.5f);
    ASSERT_TRUE(w.Find("m3_ProgressBar_Boxes")->ActiveSelf()) << "the large layout";
    const engine::Rect panel = w.gc->menuNodes.detailsPanel->WorldRect();
    for (const char* name : {"BackButton", "SettingsButton"}) {
        const engine::Rect b = w.Find(name)->WorldRect();
        EXPECT_LE(panel.y + panel.h, b.y)
            << name << " " << Describe(b) << " under " << Describe(panel);
    }
    const engine::Rect screen = w.Find("Canvas")->WorldRect();
    EXPECT_GE(panel.y, screen.y) << Describe(panel);
}

// The credits list leaves the same room above its first entry and below its last as
// between two entries, so the first caption is not cut by the list's top edge.
TEST(Credits, FirstAndLastEntriesKeepTheRowGapFromTheListEdges) {
    MenuWorld w("states", 2.f);
    w.gc->menus.ClickAttributionsButton();
    w.Wait(1.f);
    ASSERT_EQ(w.gc->currentMenu, 8);
    engine::Node* list = w.Find("m8_Scroll_Content");
    ASSERT_GE(list->ChildCount(), 2);
    const float gap = list->Get<engine::LayoutGrid>()->spacing.y;
    ASSERT_GT(gap, 0);
    const engine::Rect view = w.Find("m8_Scroll")->WorldRect();
    const engine::Rect first = list->Child(0)->WorldRect();
    EXPECT_NEAR(view.y + view.h - (first.y + first.h), gap, 0.5f);
    const engine::Rect content = list->WorldRect();
    const engine::Rect last = list->Child(list->ChildCount() - 1)->WorldRect();
    EXPECT_NEAR(last.y - content.y, gap, 0.5f);
}

// A panel taller than the room below the shared buttons (a shield, a bird and past
// results) keeps its parts at their size and scrolls them below the name: a drag that
// starts on a picture scrolls instead of enlarging it, and the pictures, the magnifier
// and the keys work on the scrolled panel.
TEST(DetailsPanel, ATallPanelScrollsBelowItsNameAndItsPartsStillWork) {
    MenuWorld w("states", 2.f);
    OpenMenu3(w);
    const Region* region = w.content->regionsDict.at("AA");
    w.gc->question = region;
    w.gc->records.UpdatePreviousAnswersScores(true);
    w.gc->question = nullptr;
    w.gc->menus.UpdateMenu3();
    ASSERT_TRUE(w.hp.Tap(w.gc->menus.Blocks(*region).pageOneButton->Child(0)));
    w.Wait(1.5f);
    engine::Node* view = w.Find("m3_AminoAcidInfo_Scroll");
    engine::Node* content = w.Find("m3_AminoAcidInfo_Scroll_Content");
    engine::Node* boxes = w.Find("m3_ProgressBar_Boxes");
    ASSERT_TRUE(view && content && boxes);
    ASSERT_TRUE(w.gc->menus.detailsPanelScrolls);
    EXPECT_TRUE(w.Find("m3_AminoAcidInfo_Scrollbar")->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(w.gc->menuNodes.detailsPanel->LossyScale().x, 1) << "kept at its size";
    const float overflow = content->size.y - view->size.y;
    ASSERT_GT(overflow, 50);
    const engine::Rect shown = view->WorldRect();
    EXPECT_LT(boxes->WorldRect().y, shown.y) << "the last row starts out of view";
    const float top = content->localPosition.y;
    const engine::Vec2 name = w.Find("m3_AminoAcidInfo_Name")->WorldCenter();

    // Up from the flag, further than the parts reach: they stop with the last row in view.
    engine::Node* flag = w.Find("m3_AminoAcidInfo_Flag");
    w.hp.Drag(flag->WorldCenter(), flag->WorldCenter() + engine::Vec2{0, 2 * overflow}, 20);
    w.Wait(0.5f);
    EXPECT_FALSE(w.gc->menuNodes.imageEnlargeOverlay->ActiveSelf()) << "a drag is no tap";
    EXPECT_NEAR(content->localPosition.y, top + overflow, 0.5f);
    EXPECT_TRUE(Inside(boxes->WorldRect(), shown)) << Describe(boxes->WorldRect());
    EXPECT_EQ(w.Find("m3_AminoAcidInfo_Name")->WorldCenter(), name) << "the name stays";

    // The flag, tapped where it now is, grows into the enlarged image; the panel under
    // it holds still.
    ASSERT_TRUE(w.hp.Tap(flag));
    w.Wait(1.f);
    ASSERT_TRUE(w.gc->menuNodes.imageEnlargeOverlay->ActiveSelf());
    const float scrolled = content->localPosition.y;
    w.hp.Drag({0, -700}, {0, -300}, 10);
    EXPECT_FLOAT_EQ(content->localPosition.y, scrolled);
    ASSERT_TRUE(w.hp.Tap(w.Find("m3_ImageEnlarge_Cancel")));
    w.Wait(0.5f);
    ASSERT_FALSE(w.gc->menuNodes.imageEnlargeOverlay->ActiveSelf());

    // The magnifier zooms the map on the scrolled panel.
    engine::Node* map = w.gc->menus.mapSlotMaps.at("m");
    const float zoomedOut = map->localScale.x;
    ASSERT_TRUE(w.hp.Tap(w.Find("m3_AminoAcidInfo_Magnify")));
    w.Wait(1.5f);
    EXPECT_TRUE(w.gc->maps.infoZoomState);
    EXPECT_GT(map->localScale.x, zoomedOut + 0.1f);

    // The keys scroll the panel, not the list under it.
    EXPECT_TRUE(w.gc->menus.PressKey(engine::Key::Up));
    w.Wait(0.1f);
    EXPECT_LT(content->localPosition.y, top + overflow - 1);
    EXPECT_TRUE(w.gc->menus.PressKey(engine::Key::PageUp));
    w.Wait(0.1f);
    EXPECT_NEAR(content->localPosition.y, top, 0.5f);

    // Opened again, the panel starts at its top.
    EXPECT_TRUE(w.gc->menus.PressKey(engine::Key::Down));
    w.Wait(0.1f);
    ASSERT_GT(content->localPosition.y, top + 1);
    ASSERT_TRUE(w.hp.Tap(w.Find("m3_AminoAcidInfo_Cancel")));
    w.Wait(1.f);
    ASSERT_TRUE(w.hp.Tap(w.gc->menus.Blocks(*region).pageOneButton->Child(0)));
    w.Wait(1.5f);
    EXPECT_NEAR(content->localPosition.y, top, 0.5f);
}

// A panel that fits its room neither scrolls nor shows a scrollbar.
TEST(DetailsPanel, APanelThatFitsHoldsStill) {
    MenuWorld w("states", 2.f);
    OpenMenu3(w);
    const Region* region = w.content->regionsDict.at("AA");
    ASSERT_TRUE(w.hp.Tap(w.gc->menus.Blocks(*region).pageOneButton->Child(0)));
    w.Wait(1.5f);
    ASSERT_FALSE(w.Find("m3_ProgressBar_Boxes")->ActiveInHierarchy()) << "no past results";
    EXPECT_FALSE(w.gc->menus.detailsPanelScrolls);
    EXPECT_FALSE(w.Find("m3_AminoAcidInfo_Scrollbar")->ActiveInHierarchy());
    engine::Node* content = w.Find("m3_AminoAcidInfo_Scroll_Content");
    const float top = content->localPosition.y;
    w.hp.Drag({0, -300}, {0, 100}, 10);
    EXPECT_FLOAT_EQ(content->localPosition.y, top);
    EXPECT_FALSE(w.gc->menus.PressKey(engine::Key::Down)) << "nothing for the key to scroll";
}
