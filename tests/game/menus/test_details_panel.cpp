// The region details panel of every region, in every language of each edition, laid out
// with the shipped fonts: its texts fit their boxes at no less than the smallest type,
// its buttons keep the smallest tap size, and the panel lies on the screen below the
// back and settings buttons.
#include "LaidOutText.h"
#include "MenuPartsWorld.h"

#include "engine/Components.h"
#include "game/menus/MenuNodes.h"
#include "game/menus/TextsGameTranslations.h"
#include "render/Font.h"
#include "render/RichText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The floors of the screen design (see ScreenDesign.PhoneSizedTargetsAndType).
constexpr float kTextFloor = 40;
constexpr float kTargetFloor = 130;

std::string Describe(const engine::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) +
           " x " + std::to_string(r.h) + ")";
}

bool Shown(const engine::Node* n) {
    return n && n->ActiveInHierarchy();
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float e = 0.5f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e &&
           inner.x + inner.w <= outer.x + outer.w + e && inner.y + inner.h <= outer.y + outer.h + e;
}

struct PanelCase {
    const char* edition;
    // Past answers of every region, so the panel shows its results (the tallest form).
    bool withHistory;
};

class DetailsPanelFit : public ::testing::TestWithParam<PanelCase> {};

TEST_P(DetailsPanelFit, EveryRegionInEveryLanguageKeepsTypeTargetsAndTheScreen) {
    const PanelCase param = GetParam();
    render::FontLibrary fonts;
    std::string error;
    ASSERT_TRUE(fonts.LoadDefaults(std::string(GEOQUIZ_ASSETS) + "/fonts", &error)) << error;
    MenuPartsWorld w(param.edition, 1.f);
    MenuState& ms = w.menus;
    engine::Node* panel = ms.menuNodes.detailsPanel;
    ASSERT_NE(panel, nullptr);
    if (param.withHistory)
        for (const Region* region : w.content->regions)
            w.platform.prefs->SetString(
                RecordsState::GetPreviousAnsKey(*region, w.quiz.currentQuestionTopic->topicName,
                                                w.quiz.currentAnswerTopic->topicName),
                "1:0:1:1:1:1:0:1:1:0:");
    // The buttons the panel must leave whole, as they stand on every menu but the first.
    for (const char* name : {"BackButton", "SettingsButton"})
        w.Find(name)->SetActive(true);
    const engine::Rect screen = w.Find("Canvas")->WorldRect();
    int opened = 0;
    for (const std::string& language : w.content->languages) {
        ms.gameTranslations->ChangeLanguage(language);
        for (const Region* region : w.content->regions) {
            const std::string where = std::string(param.edition) + " " + language + " " +
                                      region->Code() + (param.withHistory ? " with results" : "");
            engine::Node* block = ms.Blocks(*region).button;
            ASSERT_NE(block, nullptr) << where;
            ms.ClickMoreInfoButton(block->Child(0));
            // The block shrinks (1/8 s), then the panel grows out of it (1/4 s).
            w.Wait(0.45f);
            // A small region's map then zooms onto it (1 s) and its magnifier grows back.
            if (region->isSmall) w.Wait(1.3f);
            ASSERT_TRUE(Shown(panel)) << where;
            ASSERT_EQ(Shown(w.Find("m3_ProgressBar_Boxes")), param.withHistory) << where;
            ++opened;

            const engine::Rect r = panel->WorldRect();
            EXPECT_GE(r.y, screen.y - 0.5f) << where << " panel " << Describe(r);
            EXPECT_LE(r.x + r.w, screen.x + screen.w + 0.5f) << where << " panel " << Describe(r);
            for (const char* name : {"BackButton", "SettingsButton"}) {
                const engine::Rect b = w.Find(name)->WorldRect();
                EXPECT_LE(r.y + r.h, b.y + 0.5f) << where << " panel " << Describe(r) << " covers "
                                                 << name << " " << Describe(b);
            }
            // Every part lies on the panel, or on the part of it that scrolls into view.
            engine::Node* scrolled = w.Find("m3_AminoAcidInfo_Scroll_Content");
            auto within = [&](const engine::Node* n) {
                for (const engine::Node* p = n; p; p = p->Parent())
                    if (p == scrolled) return scrolled->WorldRect();
                return r;
            };
            for (engine::Text* t : panel->GetInChildren<engine::Text>()) {
                if (t->text.empty() || !t->enabled || !Shown(t->node)) continue;
                EXPECT_TRUE(Inside(t->node->WorldRect(), within(t->node)))
                    << where << " " << t->node->name << " " << Describe(t->node->WorldRect());
                const render::ParsedText parsed = render::ParseRichText(t->text);
                const render::TextLayout layout = LayOut(*t, parsed, fonts);
                const std::string what = where + " " + t->node->name + " \"" + t->text + "\"";
                EXPECT_TRUE(layout.fits)
                    << what << " does not fit its " << t->node->size.x << " x " << t->node->size.y
                    << " box (it needs " << layout.extent.x << " x " << layout.extent.y << " at "
                    << layout.fontSize << ")";
                // Nor does it run into a button or a picture beside it.
                if (!layout.glyphs.empty() && t->node->Parent()) {
                    const engine::Rect drawn = DrawnRect(*t->node, layout);
                    const engine::Node& parent = *t->node->Parent();
                    for (int i = 0; i < parent.ChildCount(); ++i) {
                        const engine::Node* sibling = parent.Child(i);
                        auto* image = sibling->Get<engine::Image>();
                        if (sibling == t->node || !sibling->ActiveSelf() || !image ||
                            !image->enabled || image->color.a <= 0 ||
                            sibling->Get<engine::Text>() || Inside(drawn, sibling->WorldRect()))
                            continue;
                        EXPECT_FALSE(Overlap(drawn, sibling->WorldRect()))
                            << what << " runs into " << sibling->name << " (drawn "
                            << Describe(drawn) << ", " << sibling->name << " "
                            << Describe(sibling->WorldRect()) << ")";
                    }
                }
                float smallest = 1e9f;
                for (const auto& g : layout.glyphs)
                    if (g.kind == render::TextItem::Kind::Glyph)
                        smallest = std::min(smallest, g.size);
                if (smallest > 1e8f) continue;
                const float drawn = smallest * t->node->LossyScale().y;
                EXPECT_GE(drawn, kTextFloor - 0.01f) << what << " is set at " << drawn;
            }
            // A symbol keeps clear of every text box it does not stand in or carry, even
            // where the text is short: a longer one in another language fills the box.
            auto carries = [](const engine::Node* a, const engine::Node* n) {
                for (const engine::Node* p = n; p; p = p->Parent())
                    if (p == a) return true;
                return false;
            };
            // What a picture shows is cut to the masks above it (the map to its frame).
            auto shownRect = [](const engine::Node* n) {
                engine::Rect r = n->WorldRect();
                for (const engine::Node* p = n->Parent(); p; p = p->Parent()) {
                    if (!p->Get<engine::Mask>()) continue;
                    const engine::Rect m = p->WorldRect();
                    const float x0 = std::max(r.x, m.x), y0 = std::max(r.y, m.y);
                    const float x1 = std::min(r.x + r.w, m.x + m.w);
                    const float y1 = std::min(r.y + r.h, m.y + m.h);
                    r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
                }
                return r;
            };
            for (engine::Image* symbol : panel->GetInChildren<engine::Image>()) {
                const engine::Node* sn = symbol->node;
                if (!symbol->enabled || symbol->color.a <= 0 || !Shown(sn) ||
                    sn->Get<engine::Text>())
                    continue;
                const engine::Rect s = shownRect(sn);
                if (s.w <= 0 || s.h <= 0) continue;
                for (engine::Text* t : panel->GetInChildren<engine::Text>()) {
                    if (!t->enabled || !Shown(t->node)) continue;
                    const engine::Rect box = t->node->WorldRect();
                    if (carries(sn, t->node) || Inside(box, s) || Inside(s, box)) continue;
                    EXPECT_FALSE(Overlap(s, box))
                        << where << " " << sn->name << " " << Describe(s) << " overlaps the box of "
                        << t->node->name << " " << Describe(box);
                }
            }
            for (engine::Button* b : panel->GetInChildren<engine::Button>()) {
                if (!Shown(b->node)) continue;
                EXPECT_TRUE(Inside(b->node->WorldRect(), within(b->node)))
                    << where << " " << b->node->name << " " << Describe(b->node->WorldRect());
                const engine::Vec2 s = b->node->LossyScale();
                EXPECT_GE(b->node->size.x * s.x, kTargetFloor - 0.01f)
                    << where << " " << b->node->name;
                EXPECT_GE(b->node->size.y * s.y, kTargetFloor - 0.01f)
                    << where << " " << b->node->name;
            }
            ms.ClickMoreInfoButtonCancel();
            w.hp.RunFrames(2);
            if (HasFailure()) return; // one region's faults are enough to read
        }
    }
    EXPECT_EQ(opened, static_cast<int>(w.content->regions.size() * w.content->languages.size()));
}

// The shipped editions, and the fixture editions with shields, birds and flowers, whose
// panels are the tallest.
INSTANTIATE_TEST_SUITE_P(Editions, DetailsPanelFit,
                         ::testing::Values(PanelCase{"europe", true}, PanelCase{"canada", true},
                                           PanelCase{"usa", true}, PanelCase{"states", true},
                                           PanelCase{"states", false}, PanelCase{"cantons", true}),
                         [](const auto& info) {
                             return std::string(info.param.edition) +
                                    (info.param.withHistory ? "_WithResults" : "");
                         });

} // namespace
