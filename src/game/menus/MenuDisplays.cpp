// What the menus show from the stored records when they are prepared: the progress
// circle of menu 2, the region badges, order, selection and count of menu 3, the level
// pages of menu 7 (question counts, top three, locks, page), and the level markers of
// the question-type options of menu 10. Rebuilt from the store on every showing.
#include "engine/Components.h"
#include "engine/Scroll.h"
#include "game/anim/Transitions.h"
#include "game/menus/InterfaceSteps.h"
#include "game/menus/MenuNodes.h"
#include "game/menus/MenuState.h"
#include "game/menus/TextsGameTranslations.h"

#include <algorithm>
#include <cmath>

namespace {

using menus_detail::Find;
using menus_detail::SetActive;
using menus_detail::SetText;

// The level parts of the menu 7 node names, indexed by level minus one, so level 3 is "m7_Hard".
// The six entries set the upper bound for each loop and caption that builds such a name.
constexpr const char* kLevels[] = {"Easy", "Medium", "Hard", "Hardest", "Lvl5", "Lvl6"};
// The marker colours of menu 10: a quarter black for the level the player has reached, a tenth for
// levels still ahead, and kFadedBlack for the number on those.
constexpr engine::Color kQuarterFadedBlack{0, 0, 0, 0.25f};
constexpr engine::Color kTenthFadedBlack{0, 0, 0, 0.1f};
constexpr engine::Color kFadedBlack{0, 0, 0, 0.2f};
// Greens for passed levels: the first marker, the markers after it, and the row's last marker.
constexpr engine::Color kProgressGreen1{0.578f, 0.925f, 0.493f, 1};
constexpr engine::Color kProgressGreen2{0.531f, 1, 0.42f, 1};
constexpr engine::Color kProgressGreen3{0.2f, 1, 0, 1};

// Rounds to the nearest whole percent, halves away from zero: 0.456 gives "46%", 0.125 gives
// "13%".
std::string Percent(float fraction) {
    return std::to_string(static_cast<int>(std::lround(fraction * 100))) + "%";
}

} // namespace

// --- Menu 2 ------------------------------------------------------------------------

void MenuState::UpdateHighScoreString_Menu2() {
    // The pair comes from the pages the two pagers stand on, not from the configured topics, so
    // the circle follows what is in view.
    const TopicRef q = quiz.PageNumToParamaterType(PagerPage(Pager::m2_Questions));
    const TopicRef a = quiz.PageNumToParamaterType(PagerPage(Pager::m2_Answers));
    float sum = 0;
    for (const Region* r : edition.regions) {
        const bool countryPart = r->regionType && r->regionType->isCountryPart;
        // A negative percentage is raised to zero, yet its region still counts in the divisor
        // below: regions at 1, 0.5 and -1 give 1.5 / 3, shown as "50%".
        sum += std::max(records.GetPreviousAnswersPercent(
                            records.GetPreviousAnsKey(*r, q->topicName, a->topicName), countryPart),
                        0.f);
    }
    // Without regions the division would be 0 / 0, and the result would reach both the circle and
    // the rounding.
    const float p =
        edition.regions.empty() ? 0.f : sum / static_cast<float>(edition.regions.size());
    if (auto* circle = Find(*this, "m2_Progress_Circle_Green"))
        if (auto* image = circle->Get<engine::Image>()) image->fillAmount = p;
    SetText(Find(*this, "m2_Progress_Percent_Text"), Percent(p));
    // With per-group records on menu 3 the pair's record is shown there instead.
    if (!m3_RegionScoreObjects.empty()) return;
    auto* best = Find(*this, "m2_highScore");
    if (!best) return;
    // The record key reads the configured pair; the pagers' pair is set for the lookup.
    const TopicRef savedQ = quiz.currentQuestionTopic, savedA = quiz.currentAnswerTopic;
    // The group is part of what the key reads as well, so it is saved with the topics and set to 0
    // for the lookup.
    const int savedGroup = quiz.currentRegionGroup;
    quiz.currentQuestionTopic = q;
    quiz.currentAnswerTopic = a;
    quiz.currentRegionGroup = 0;
    const HighScoreRecord rec = records.ParseHighScoreString(
        records.GetHighScoreString(records.GetPreviousHighScoreKey("Custom", 1, "")));
    // The configured quiz must come back unchanged. There is no return between the saving and this
    // point; one added there would leave the pagers' pair configured.
    quiz.currentQuestionTopic = savedQ;
    quiz.currentAnswerTopic = savedA;
    quiz.currentRegionGroup = savedGroup;
    // A time of 0 stands for "no record" throughout these menus; the node is hidden and both texts
    // are emptied.
    best->SetActive(rec.time != 0);
    // The second number is all answers given, not the wrong ones: 18 correct and 2 incorrect read
    // "18/20".
    SetText(Find(*this, "m2_highScoreText"),
            rec.time != 0
                ? std::to_string(rec.correct) + "/" + std::to_string(rec.correct + rec.incorrect)
                : std::string());
    SetText(Find(*this, "m2_highScoreTimeText"),
            rec.time != 0 ? quiz.ConvertSecToMinSec(rec.time) : std::string());
}

// --- Menu 3 ------------------------------------------------------------------------

void MenuState::UpdateMenu3() {
    const Edition* rg = &edition;
    // With more than one group, page one has its own block for a region beside the one on the
    // region's group page, so each region has two blocks to keep up to date.
    const bool several = rg->regionGroups.size() > 1;
    // Must run first: the badges and the sorting below both read fractionCorrect.
    records.UpdateFractionsCorrect();
    const engine::Color active = DesignColor("activeColor");
    const engine::Color inactive = DesignColor("inactiveColor");
    // Fills one block's badge by position: the second image takes the colour, the parent of the
    // third image is the part that moves, and the second text is the percentage. Hidden nodes are
    // included so that these positions do not shift when a part is switched off. Changing the
    // order of the images or texts in the template breaks this.
    auto badge = [&](engine::Node* block, float f) {
        engine::Node* body = block ? block->Child(0) : nullptr;
        if (!body) return;
        auto images = body->GetInChildren<engine::Image>(engine::Hidden::Include);
        auto texts = body->GetInChildren<engine::Text>(engine::Hidden::Include);
        if (images.size() < 3 || texts.size() < 2) return;
        engine::Node* group = images[2]->node->Parent();
        // A negative fraction means there is no percentage to show: the text is emptied, the
        // colour goes neutral and the group moves to y = -20. The other branch undoes all three,
        // as the blocks are reused on each showing.
        if (f < 0) {
            images[1]->color = inactive;
            if (group) group->localPosition = {0, -20, 0};
            texts[1]->text.clear();
        } else {
            images[1]->color = records.ColorDependingOnPercent(f, active);
            if (group) group->localPosition = {0, 0, 0};
            texts[1]->text = records.PercentBadgeText(f);
        }
    };
    for (const Region* r : edition.regions) {
        const RegionBlocks blocks = Blocks(*r);
        badge(blocks.button, play.Play(*r).fractionCorrect);
        if (several) badge(blocks.pageOneButton, play.Play(*r).fractionCorrect);
    }
    // Best-known regions first: moving each to the front in ascending order leaves the
    // page in descending order. Equal fractions are walked in reverse table order so
    // that they keep the table's order on the page.
    std::vector<const Region*> sorted(edition.regions.rbegin(), edition.regions.rend());
    // Must be a stable sort for ties to hold. With A 0.5, B 0.9, C 0.5 in the table, the reversed
    // list C, B, A sorts to C, A, B; moving each to the front in turn leaves B, A, C.
    std::stable_sort(sorted.begin(), sorted.end(), [this](const Region* x, const Region* y) {
        return play.Play(*x).fractionCorrect < play.Play(*y).fractionCorrect;
    });
    for (const Region* r : sorted) {
        const RegionBlocks blocks = Blocks(*r);
        if (blocks.button) blocks.button->SetAsFirstSibling();
        if (several && blocks.pageOneButton) blocks.pageOneButton->SetAsFirstSibling();
    }
    // The two blocks of a region are drawn from separate flags, so a region can be selected on
    // page one and not on its group page, or the other way round.
    for (const Region* r : edition.regions) {
        const RegionBlocks blocks = Blocks(*r);
        if (several && blocks.pageOneButton)
            InterfaceBuild::DrawBlockActivity(blocks.pageOneButton->Child(0),
                                              play.Play(*r).isToBeTestedPageOne, *this);
        if (blocks.button)
            InterfaceBuild::DrawBlockActivity(blocks.button->Child(0), play.Play(*r).isToBeTested,
                                              *this);
    }
    SetText(Find(*this, "m3_QuestionNum_Text"),
            records.QuestionNumString(PagerPage(Pager::m3_SelectRegions)));
    UpdateAllHighScoreStrings_Menu3();
}

// Applies one choice to the whole page in view. The records change first, then the blocks are
// redrawn from the flags just written, and the question count follows last.
void MenuState::ChangeBoxesFullPageActivity(PageSelection selection) {
    const Edition* rg = &edition;
    const int page = PagerPage(Pager::m3_SelectRegions);
    // A page outside the groups is left alone before the sound plays, so nothing is heard when
    // nothing changes.
    if (page < 0 || page >= static_cast<int>(rg->regionGroups.size())) return;
    PlayChangeButtonActivityAudio();
    if (selection == PageSelection::Weak)
        records.SelectWeakOnPage(page);
    else
        records.SetPageActivity(page, selection == PageSelection::All);
    // Page 0 uses the page-one blocks and flags only when there are several groups. A single group
    // also sits on page 0 but uses the ordinary ones, matching UpdateMenu3.
    const bool firstPage = page == 0 && rg->regionGroups.size() > 1;
    engine::Node* pageNode = nullptr;
    for (const Region* r : rg->regionGroups[static_cast<std::size_t>(page)]) {
        engine::Node* block = firstPage ? Blocks(*r).pageOneButton : Blocks(*r).button;
        if (!block) continue;
        InterfaceBuild::DrawBlockActivity(
            block->Child(0),
            firstPage ? play.Play(*r).isToBeTestedPageOne : play.Play(*r).isToBeTested, *this);
        // Block, grid, region area, page.
        if (!pageNode && block->Parent() && block->Parent()->Parent())
            pageNode = block->Parent()->Parent()->Parent();
    }
    // Without a runner or a page node only the click animation is dropped; the selection and the
    // count are still updated.
    if (auto* runner = platform.sequences; runner && pageNode)
        runner->Start(ClickSmallButtonLerp(pageNode, 0.97f, 8), "ClickSmallButtonLerpIE",
                      *pageNode);
    SetText(Find(*this, "m3_QuestionNum_Text"), records.QuestionNumString(page));
}

void MenuState::UpdateAllHighScoreStrings_Menu3() {
    const Edition* rg = &edition;
    // With a single group the record goes to the shared "m3_HighScore" node and the page's own
    // score object is hidden; otherwise each page shows its group's record in its own object.
    const bool only = rg->regionGroups.size() == 1;
    const int saved = quiz.currentRegionGroup;
    // A single group takes one pass even when no score objects exist; the page is then null and
    // the shared node is used.
    const int pages = only ? 1 : static_cast<int>(m3_RegionScoreObjects.size());
    for (int i = 0; i < pages; ++i) {
        engine::Node* page = i < static_cast<int>(m3_RegionScoreObjects.size())
                                 ? m3_RegionScoreObjects[static_cast<std::size_t>(i)]
                                 : nullptr;
        engine::Node* target = only ? Find(*this, "m3_HighScore") : page;
        if (only) SetActive(page, false);
        if (!target) continue;
        // The record key of group i carries its number; the key reader takes it from
        // the group field, so it is set for the lookup only.
        quiz.currentRegionGroup = i;
        const HighScoreRecord rec = records.ParseHighScoreString(
            records.GetHighScoreString(records.GetPreviousHighScoreKey("Custom", 1, "")));
        // The score and the time are the record's two texts, in that order.
        auto texts = target->GetInChildren<engine::Text>(engine::Hidden::Include);
        // Either text may be absent from the template; its node is then null.
        engine::Node* score = texts.size() > 0 ? texts[0]->node : nullptr;
        engine::Node* time = texts.size() > 1 ? texts[1]->node : nullptr;
        if (rec.time != 0) {
            target->SetActive(true);
            SetText(score, "<sprite=0>" + std::to_string(rec.correct) + "/" +
                               std::to_string(rec.correct + rec.incorrect));
            SetText(time, "<sprite=1>" + quiz.ConvertSecToMinSec(rec.time));
        } else {
            // The texts are emptied as well as hidden, so an old score cannot reappear if the node
            // is switched on elsewhere.
            target->SetActive(false);
            SetText(score, "");
            SetText(time, "");
        }
    }
    // Put back after the loop; the skip for a missing target stays inside the loop and so still
    // reaches this line.
    quiz.currentRegionGroup = saved;
}

// --- Menu 7 ------------------------------------------------------------------------

void MenuState::UpdateMenu7() {
    // Works in order: question counts, captions and number of levels first, then the six pages,
    // then the locks, and last the page to open on. The last two steps depend on the locks and the
    // page count already being set.
    const Edition* rg = &edition;
    auto T = [&](const std::string& key) {
        return gameTranslations ? gameTranslations->T(key) : std::string();
    };
    // Loaded before use: the locks, the level-up animation and the opening page all read
    // currentLevelLimit.
    records.LoadCurrentLevelLimit();
    // The 25 stays wherever nothing below replaces it, such as random quizzes in editions with
    // more than 12 regions.
    std::array<int, 6> questions{25, 25, 25, 25, 25, 25};
    int levels = 0;
    const bool random =
        quiz.gameType == "MC" && quiz.currentStandardQuestionTopicString == "Random";
    const RegionType* type = rg->gameRegionType.get();
    // Takes the level counted from 1 and ignores values outside 1 to 6, so callers can pass an
    // edition's level number unchecked.
    auto label = [&](int level, const std::string& text) {
        if (level >= 1 && level <= 6)
            SetText(Find(*this, std::string("m7_") + kLevels[level - 1] + "_Button_Text"), text);
    };
    // The captions that the last showing may have replaced go back to their own words.
    for (int level = 1; level <= 5; ++level)
        label(level, T("level" + std::to_string(level)));
    // The loop above stops at level 5, so the sixth caption is restored here. It has no numbered
    // text of its own in these editions and names all regions instead.
    if (!rg->areLevelsAdditive && type) label(6, play.TextOf(type->allRegionsStrings));
    if (random) {
        if (edition.regions.size() <= 12) questions.fill(15);
        levels = rg->numOfLevelsStandardRandom;
        // Comes after the sixth caption is restored, so that with six standard levels the numbered
        // caption wins in a random quiz.
        label(rg->numOfLevelsStandard, T("level") + " " + std::to_string(rg->numOfLevelsStandard));
    } else {
        levels = rg->numOfLevelsStandard;
        const int L = static_cast<int>(rg->regionsByDifficulty.size());
        int running = 0;
        for (int k = 0; k < L && k < 6; ++k) {
            const int s =
                static_cast<int>(rg->regionsByDifficulty[static_cast<std::size_t>(k)].size());
            const bool last = k == L - 1;
            // Additive levels contain the ones before them, so the counts add up: groups of 10, 15
            // and 20 regions give 10, 25 and 45 questions.
            if (rg->areLevelsAdditive) {
                running += s;
                questions[static_cast<std::size_t>(k)] = running;
                // The all-regions caption is used here only when the game's region type is the
                // very same object as the edition's country type.
                if (last && type && rg->gameRegionType == rg->country)
                    label(k + 1, play.TextOf(type->allRegionsStrings));
            } else if (k == 0) {
                // Tested before the last level, so an edition with a single group keeps its
                // ordinary first caption.
                questions[0] = s;
            } else if (last) {
                questions[static_cast<std::size_t>(k)] = s;
                if (type) label(k + 1, play.TextOf(type->allRegionsStrings));
            } else {
                // Middle levels get extra questions on top of their own regions; the first and
                // last do not. Groups of 10, 15 and 20 with 5 extra give 10, 20 and 20.
                questions[static_cast<std::size_t>(k)] = s + quiz.additionalQuestionsStandardQuiz;
            }
        }
    }
    // The counts, names and pages exist for six levels at most.
    levels = std::min(levels, 6);
    if (auto* s = Scroller(Pager::m7_Difficulty)) s->SetPageCount(levels);
    // Runs over all six pages, not just those in use, so pages left on by an earlier showing with
    // more levels are switched off.
    for (int i = 0; i < 6; ++i) {
        const std::string p = std::string("m7_") + kLevels[i];
        SetActive(i < static_cast<int>(difficultyMenuOptions.size())
                      ? difficultyMenuOptions[static_cast<std::size_t>(i)]
                      : Find(*this, p),
                  i < levels);
        SetText(Find(*this, p + "_Button_NumOfQuestions_Text"),
                edition.CountText(questions[static_cast<std::size_t>(i)], "countQuestion",
                                  "countQuestions", play.languageIndex));
        // The top three of the level.
        for (int rank = 1; rank <= 3; ++rank) {
            const std::string row = p + "_HighScore_" + std::to_string(rank);
            // The record key uses "Lvl1" to "Lvl6" for all levels, unlike the node names, where
            // the first four are words.
            const HighScoreRecord rec = records.ParseHighScoreString(records.GetHighScoreString(
                records.GetPreviousHighScoreKey("Standard", rank, "Lvl" + std::to_string(i + 1))));
            const bool shown = i < levels && rec.time != 0;
            SetActive(Find(*this, row), shown);
            if (shown) {
                SetText(Find(*this, row + "_Text"), "<sprite=0>" + std::to_string(rec.correct));
                SetText(Find(*this, row + "_Time_Text"),
                        "<sprite=1>" + quiz.ConvertSecToMinSec(rec.time));
            }
            // The placeholder depends on the first rank alone.
            if (rank == 1) SetActive(Find(*this, p + "_HighScore_NoScore_Text"), !shown);
        }
        SetActive(Find(*this, p + "_Details_MC"), random);
        SetActive(Find(*this, p + "_Details_Locations"), !random);
        if (auto* page = Find(*this, p)) {
            page->size = {925, random ? 1050.f : 1200.f};
            // The lock covers exactly its page, whichever height the page has now.
            if (auto* lock = Find(*this, p + "_Unlock_Image")) lock->size = page->size;
        }
    }
    // Locks on the levels above the limit, in the lock's own colour.
    engine::Color lockColor{0.122f, 0.184f, 0.251f, 1};
    // One lock serves as the colour source for all; the constant above is used only if it is
    // missing.
    if (auto* first = Find(*this, "m7_Medium_Unlock_Image"))
        if (auto* image = first->Get<engine::Image>()) lockColor = image->color;
    // Level 1 is left out and so is never locked here. With a limit of 3 and five levels, 2 and 3
    // are open, 4 and 5 locked.
    for (int level = 2; level <= levels; ++level) {
        auto* lock = Find(*this, std::string("m7_") + kLevels[level - 1] + "_Unlock_Image");
        if (!lock) continue;
        const bool locked = level > records.currentLevelLimit;
        lock->SetActive(locked);
        if (auto* image = lock->Get<engine::Image>(); image && locked)
            image->color = {lockColor.r, lockColor.g, lockColor.b, 0.586f};
    }
    if (previousMenu == 0) {
        ChangeDifficultyScrollerPage(quiz.currentDifficultyIndex);
    } else if (previousMenu == 4 && records.isLevelUp && records.currentLevelLimit >= 2 &&
               records.currentLevelLimit <= 6) {
        // Cleared before the sequence starts, so the unlocking plays once per level-up and later
        // visits take the ordinary branch.
        records.isLevelUp = false;
        // The check for 2 to 6 keeps the index inside the table; a limit of 3 picks the "Hard"
        // lock.
        auto* lock = Find(*this, std::string("m7_") + kLevels[records.currentLevelLimit - 1] +
                                     "_Unlock_Image");
        if (auto* runner = platform.sequences; runner && lock)
            runner->Start(ShowLevelUpMenuSeven(lock), "ShowLevelUpMenuSevenIE");
    } else {
        ChangeDifficultyScrollerPage(std::max(0, records.currentLevelLimit - 1));
    }
}

// Plays the unlocking of the newly reached level: show the lock, move to its page, fade it out.
// UpdateMenu7 has just hidden this lock, as its level is within the limit, so it is switched on
// again first.
engine::Sequence MenuState::ShowLevelUpMenuSeven(engine::Node* lock) {
    if (!lock) co_return;
    lock->SetActive(true);
    engine::Node* text = lock->Child(0);
    co_await engine::WaitSeconds{0.35f};
    // Comes to the page of the limit, counted from 0: from page 1 with a limit of 3 it is 1 + (2 -
    // 1) = 2.
    if (auto* s = Scroller(Pager::m7_Difficulty))
        s->MoveToPage(s->currentPage + (records.currentLevelLimit - 1 - s->currentPage));
    co_await engine::WaitSeconds{0.6f};
    // Started on its own rather than awaited, so the text shrinks while the lock fades.
    if (auto* runner = platform.sequences; runner && text)
        runner->Start(Transitions::ScaleLerp(text, 0.5f, 0, 5), "ScaleLerpIE");
    // Starts from the opacity UpdateMenu7 gives locked pages; if one value changes, the other must
    // follow or the lock jumps when the fade begins.
    co_await Transitions::FadeImageLerp(lock, 0.586f, 0, 4, false, false);
    lock->SetActive(false);
    // Restores the scale once the lock is hidden, so the text has its full size when the lock is
    // next shown.
    if (text) text->localScale = {1, 1};
}

// --- Menu 10 -----------------------------------------------------------------------

void MenuState::UpdateProgressMenuTen() {
    const Edition* rg = &edition;
    if (!platform.prefs) return;
    const std::size_t topics = rg->questionTopics.size();
    // Options follow the order of the topics, with one more for the random quiz directly after
    // them; options past that are not touched.
    for (std::size_t i = 0; i < questionTypeOptions.size() && i <= topics; ++i) {
        engine::Node* option = questionTypeOptions[i];
        // The marker row is the option's last child, so anything added to the template must go
        // before it.
        engine::Node* row = option ? option->Child(option->ChildCount() - 1) : nullptr;
        if (!row || row->ChildCount() == 0) continue;
        const bool isRandom = i == topics;
        const std::string q = isRandom ? "Random" : rg->questionTopics[i]->topicName;
        const int n = isRandom ? rg->numOfLevelsStandardRandom : rg->numOfLevelsStandard;
        // Without a stored limit the player is at level 1.
        const int b = platform.prefs->GetInt(records.GetCurrentLevelLimitKey("MC", q), 1);
        // The row's last marker stands for the topic's final level whatever its number, and is
        // handled after the loop.
        const int regular = row->ChildCount() - 1;
        for (int j = 0; j < regular; ++j) {
            engine::Node* marker = row->Child(j);
            // The final level belongs to the last marker, so n levels need n - 1 regular ones:
            // with n = 4, markers 0 to 2 stay and the rest are hidden.
            if (j >= n - 1) {
                marker->SetActive(false);
                continue;
            }
            marker->SetActive(true);
            auto* image = marker->Get<engine::Image>();
            engine::Node* number = marker->Child(0);
            engine::Node* tick = marker->Child(1);
            auto* text = number ? number->Get<engine::Text>() : nullptr;
            // Marker j stands for level j + 1. With a limit of 3, markers 0 and 1 are ticked,
            // marker 2 is the current level and those after it are still ahead.
            if (j == b - 1) {
                if (image) image->color = kQuarterFadedBlack;
                if (text) {
                    text->color = {1, 1, 1, 1};
                    text->material = "Barlow Bold TMP - Outline";
                }
                SetActive(number, true);
                SetActive(tick, false);
            } else if (j > b - 1) {
                if (image) image->color = kTenthFadedBlack;
                if (text) text->color = kFadedBlack;
                SetActive(number, true);
                SetActive(tick, false);
            } else {
                if (image) image->color = j == 0 ? kProgressGreen1 : kProgressGreen2;
                // Drops the outline material the text was given while this level was the current
                // one.
                if (text) text->material.clear();
                SetActive(number, false);
                SetActive(tick, true);
            }
        }
        engine::Node* last = row->Child(row->ChildCount() - 1);
        last->SetActive(true);
        auto* image = last->Get<engine::Image>();
        // Index of the one child shown on the last marker: 0 while the final level is ahead, 1
        // when it is reached, 2 when the limit has gone past it. With n = 4, limits of 3, 4 and 5
        // give 0, 1 and 2.
        int shownSub = 0;
        if (n == b) {
            if (image) image->color = kQuarterFadedBlack;
            shownSub = 1;
        } else if (n < b) {
            if (image) image->color = kProgressGreen3;
            shownSub = 2;
        } else if (image) {
            image->color = kTenthFadedBlack;
        }
        for (int s = 0; s < last->ChildCount(); ++s)
            last->Child(s)->SetActive(s == shownSub);
        // Must follow the switching above, as it places only the markers that are on.
        CentreShownMarkers(*row);
    }
}

void MenuState::CentreShownMarkers(engine::Node& row) {
    // A topic with fewer levels hides some markers; the rest close up around the middle
    // of the row instead of leaving a gap before the last marker.
    constexpr float step = 104; // the markers' spacing in the screen design
    std::vector<engine::Node*> shown;
    for (int j = 0; j < row.ChildCount(); ++j)
        if (row.Child(j)->ActiveSelf()) shown.push_back(row.Child(j));
    // Half the total width to the left of the middle: four markers start at -156 and stand at
    // -156, -52, 52 and 156. Only x changes, so the row keeps its height.
    const float first = -0.5f * step * static_cast<float>(shown.size() - 1);
    for (std::size_t k = 0; k < shown.size(); ++k)
        shown[k]->localPosition.x = first + step * static_cast<float>(k);
}

// The menu 10 markers are redrawn only when the record check returns true, which spares the
// rebuild after other quizzes. The check runs first because the markers read the stored level
// limits.
void MenuState::CheckRecordsAtEndOfQuiz() {
    if (records.CheckRecordsAtEndOfQuiz()) UpdateProgressMenuTen();
}
