// Every label of menus 2, 3, 4, 7, 9, 10 and 11 in every language of each shipped
// edition, laid out with the shipped fonts as the renderer lays it out: it fits its box,
// and its drawn glyphs stay clear of the symbols and pictures beside it.
#include "LaidOutText.h"
#include "MenuPartsWorld.h"

#include "engine/Components.h"
#include "game/menus/TextsGameTranslations.h"
#include "render/Font.h"
#include "render/RichText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool Contains(const engine::Rect& outer, const engine::Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

void CollectTexts(engine::Node& node, std::vector<engine::Text*>& out) {
    if (auto* t = node.Get<engine::Text>()) out.push_back(t);
    for (int i = 0; i < node.ChildCount(); ++i)
        CollectTexts(*node.Child(i), out);
}

} // namespace

class LabelFit : public ::testing::TestWithParam<const char*> {};

TEST_P(LabelFit, MenuLabelsFitTheirBoxesAndClearTheirSymbolsInEveryLanguage) {
    render::FontLibrary fonts;
    std::string error;
    ASSERT_TRUE(fonts.LoadDefaults(std::string(GEOQUIZ_ASSETS) + "/fonts", &error)) << error;
    MenuPartsWorld w(GetParam(), 1.f);
    // Menu 7 shows the random levels' topic rows as well as the map levels.
    for (const char* page : {"m7_Easy_Details_MC", "m7_Medium_Details_MC", "m7_Hard_Details_MC",
                             "m7_Hardest_Details_MC"})
        if (auto* n = w.Find(page)) n->SetActive(true);
    int checked = 0;
    for (const std::string& language : w.content->languages) {
        w.menus.currentLanguage = language;
        w.menus.gameTranslations->ChangeLanguage(language);
        w.hp.RunFrames(1);
        for (const char* menu : {"menu2", "menu3", "menu4", "menu7", "menu9", "menu10", "menu11"}) {
            std::vector<engine::Text*> texts;
            CollectTexts(*w.Find(menu), texts);
            for (engine::Text* t : texts) {
                if (t->text.empty()) continue;
                const engine::Node& node = *t->node;
                const render::ParsedText parsed = render::ParseRichText(t->text);
                const render::TextLayout layout = LayOut(*t, parsed, fonts);
                const std::string where = language + " " + node.name + " \"" + t->text + "\"";
                EXPECT_TRUE(layout.fits) << where << " does not fit its " << node.size.x << " x "
                                         << node.size.y << " box";
                if (!node.Parent() || layout.glyphs.empty()) continue;
                const engine::Rect drawn = DrawnRect(node, layout);
                const engine::Node& parent = *node.Parent();
                for (int i = 0; i < parent.ChildCount(); ++i) {
                    const engine::Node* sibling = parent.Child(i);
                    auto* image = sibling->Get<engine::Image>();
                    if (sibling == &node || !sibling->ActiveSelf() || !image || !image->enabled ||
                        image->color.a <= 0 || sibling->Get<engine::Text>())
                        continue;
                    const engine::Rect r = sibling->WorldRect();
                    // A backing card holds the whole text; a symbol beside it must not be hit,
                    // nor be touched: glyphs keep a small gap from it.
                    if (Contains(r, drawn)) continue;
                    const float gap = 15;
                    EXPECT_FALSE(
                        Overlap(drawn, {r.x - gap, r.y - gap, r.w + 2 * gap, r.h + 2 * gap}))
                        << where << " runs into " << sibling->name << " (drawn " << drawn.x << ".."
                        << drawn.x + drawn.w << ", symbol " << r.x << ".." << r.x + r.w << ")";
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100);
}

TEST_P(LabelFit, BestRecordsOfMenu3FitOnOneLine) {
    render::FontLibrary fonts;
    std::string error;
    ASSERT_TRUE(fonts.LoadDefaults(std::string(GEOQUIZ_ASSETS) + "/fonts", &error)) << error;
    MenuPartsWorld w(GetParam(), 1.f);
    // Every group's record at its widest: all of the edition's regions asked, the clock
    // near an hour.
    const std::string regions = std::to_string(w.content->regions.size());
    const int groups = static_cast<int>(w.content->regionGroups.size());
    for (int i = 0; i < groups; ++i) {
        w.quiz.currentRegionGroup = i;
        w.platform.prefs->SetString(w.records.GetPreviousHighScoreKey("Custom", 1, ""),
                                    regions + ":0:3599");
    }
    w.quiz.currentRegionGroup = 0;
    w.menus.UpdateAllHighScoreStrings_Menu3();
    int checked = 0;
    std::vector<engine::Node*> records = w.menus.m3_RegionScoreObjects;
    records.push_back(w.Find("m3_HighScore"));
    for (engine::Node* record : records) {
        if (!record || !record->ActiveSelf()) continue;
        for (engine::Text* t : record->GetInChildren<engine::Text>(engine::Hidden::Include)) {
            ASSERT_FALSE(t->text.empty()) << t->node->name;
            const render::ParsedText parsed = render::ParseRichText(t->text);
            const render::TextLayout layout = LayOut(*t, parsed, fonts);
            EXPECT_TRUE(layout.fits) << t->node->name << " \"" << t->text << "\"";
            EXPECT_EQ(layout.lineCount, 1) << t->node->name << " \"" << t->text << "\"";
            ++checked;
        }
    }
    EXPECT_GE(checked, 2);
}

// The records notice in every language, each of its texts in the box it is shown in.
TEST_P(LabelFit, RecordsNoticeTextsFitInEveryLanguage) {
    render::FontLibrary fonts;
    std::string error;
    ASSERT_TRUE(fonts.LoadDefaults(std::string(GEOQUIZ_ASSETS) + "/fonts", &error)) << error;
    MenuPartsWorld w(GetParam(), 1.f);
    const std::pair<const char*, const char*> texts[] = {
        {"RecordsNotice_Title", "recordsNoticeTitle"},
        {"RecordsNotice_Button_Text", "recordsNoticeOk"},
        {"RecordsNotice_Text", "recordsSetAside"},
        {"RecordsNotice_Text", "recordsNotRead"},
        {"RecordsNotice_Text", "recordsNotSaved"},
        {"RecordsNotice_Text", "recordsSetAsideNotSaved"},
    };
    for (const std::string& language : w.content->languages) {
        w.menus.gameTranslations->ChangeLanguage(language);
        for (auto [node, key] : texts) {
            engine::Node* n = w.Find(node);
            ASSERT_NE(n, nullptr) << node;
            auto* t = n->Get<engine::Text>();
            t->text = w.menus.gameTranslations->T(key);
            ASSERT_FALSE(t->text.empty()) << language << " " << key;
            const render::ParsedText parsed = render::ParseRichText(t->text);
            EXPECT_TRUE(LayOut(*t, parsed, fonts).fits)
                << language << " " << key << " does not fit its " << n->size.x << " x " << n->size.y
                << " box";
        }
    }
}

// The credits in every language: each picture's caption, author and licence, and each
// data source's caption, source and licence line, in its box.
TEST_P(LabelFit, CreditsFitInEveryLanguage) {
    render::FontLibrary fonts;
    std::string error;
    ASSERT_TRUE(fonts.LoadDefaults(std::string(GEOQUIZ_ASSETS) + "/fonts", &error)) << error;
    MenuPartsWorld w(GetParam(), 1.f);
    ASSERT_FALSE(w.menus.shownSources.empty());
    engine::Node* list = w.Find("m8_Scroll_Content");
    ASSERT_NE(list, nullptr);
    int checked = 0;
    for (const std::string& language : w.content->languages) {
        w.menus.gameTranslations->ChangeLanguage(language);
        std::vector<engine::Text*> texts;
        CollectTexts(*list, texts);
        for (engine::Text* t : texts) {
            if (t->text.empty() || !t->node->ActiveSelf()) continue;
            const render::ParsedText parsed = render::ParseRichText(t->text);
            EXPECT_TRUE(LayOut(*t, parsed, fonts).fits)
                << language << " " << t->node->name << " \"" << t->text << "\" does not fit its "
                << t->node->size.x << " x " << t->node->size.y << " box";
            ++checked;
        }
    }
    EXPECT_GT(checked, 6 * 7);
}

// The shipped editions, each with its own region words.
INSTANTIATE_TEST_SUITE_P(Editions, LabelFit, ::testing::Values("europe", "canada", "usa"));
