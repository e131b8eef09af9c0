// Answer histories (the last ten results per region and topic pair, newest first, with
// the fraction correct over all of them and over the latest five), the badge colours
// and texts built from them, and the Custom-quiz selection flags with their count.
#include "engine/Log.h"
#include "game/content/Edition.h"
#include "game/records/RecordsState.h"
#include "game/records/StoredKeys.h"

#include <algorithm>
#include <cmath>

namespace {
// A region without a region type counts as not being a country part, so it gets the ordinary
// defaults below.
bool IsCountryPart(const Region& region) {
    return region.regionType && region.regionType->isCountryPart;
}
} // namespace

// Puts the new result in front of the stored history and recomputes both fractions from that one
// pass. The key uses the question's region, so an answer is recorded for the region asked about,
// whichever option was tapped.
void RecordsState::UpdatePreviousAnswersScores(bool isCorrect) {
    if (!quiz.question || !prefs) return;
    const std::string key = GetPreviousAnsKey(*quiz.question, quiz.currentQuestionTopic->topicName,
                                              quiz.currentAnswerTopic->topicName);
    const std::string stored = prefs->GetString(key, "");

    // The new answer is counted before the loop, so total is at least 1 and neither division below
    // can be by zero.
    std::string history = isCorrect ? "1:" : "0:";
    int total = 1;
    int correct = isCorrect ? 1 : 0;
    int lastFiveCorrect = correct;
    const auto parts = records::SplitParts(stored);
    // Nine old parts at most are carried over, which with the new one keeps the history at ten
    // results.
    for (std::size_t pos = 0; pos < parts.size() && pos < 9; ++pos) {
        if (parts[pos].empty()) continue;
        // A part that is not a number reads as absent, like an empty one.
        const auto value = records::ParseWholeNumber(parts[pos]);
        if (!value) continue;
        history.append(parts[pos]).push_back(':');
        ++total;
        if (*value == 1) {
            ++correct;
            // Positions 0 to 3 are the four newest stored results; together with the new answer
            // they make up the latest five.
            if (pos <= 3) ++lastFiveCorrect;
        }
    }
    prefs->SetString(key, history);
    UpdatePreviousAnswersPercent(key, static_cast<float>(correct) / static_cast<float>(total),
                                 false);
    // The divisor grows up to five, so a short history is not marked down for missing answers. A
    // right answer added to "1:0:1:" gives "1:1:0:1:", and both fractions become 3/4; with eight
    // results the latest five are divided by 5.
    UpdatePreviousAnswersPercent(
        key, static_cast<float>(lastFiveCorrect) / static_cast<float>(std::min(total, 5)), true);
}

void RecordsState::UpdatePreviousAnswersPercent(const std::string& ansKey, float fraction,
                                                bool isLastFive) {
    if (!prefs) return;
    prefs->SetFloat(ansKey + (isLastFive ? "~float~5" : "~float"), fraction);
}

float RecordsState::GetPreviousAnswersPercent(const std::string& ansKey, bool isCountryPart) const {
    // Absent values lie below every real fraction, so regions without a history sort ahead of
    // those at 0 and get an empty badge text. Country parts, at -2, come before other regions, at
    // -1.
    const float absent = isCountryPart ? -2.f : -1.f;
    if (!prefs) return absent;
    return prefs->GetFloat(ansKey + (onlyLastFive ? "~float~5" : "~float"), absent);
}

// Run this after the topic pair or onlyLastFive changes and before RegionsByFractionCorrect, which
// sorts by the values cached here and does not read the store.
void RecordsState::UpdateFractionsCorrect() {
    for (const Region* region : edition.regions)
        play.Play(*region).fractionCorrect = GetPreviousAnswersPercent(
            GetPreviousAnsKey(*region, quiz.currentQuestionTopic->topicName,
                              quiz.currentAnswerTopic->topicName),
            IsCountryPart(*region));
}

std::vector<const Region*> RecordsState::RegionsByFractionCorrect() const {
    std::vector<const Region*> sorted = edition.regions;
    std::stable_sort(sorted.begin(), sorted.end(), [this](const Region* a, const Region* b) {
        return play.Play(*a).fractionCorrect < play.Play(*b).fractionCorrect;
    });
    return sorted;
}

// Between the fixed end colours, green rises up to one half and red falls after it: 0.25 gives
// green 0.875 with full red, 0.75 gives red 0.875 with full green. Both formulas give the same
// yellow at 0.5, so there is no jump there.
engine::Color RecordsState::ColorDependingOnPercent(float fraction, engine::Color activeColor) {
    if (std::isnan(fraction)) return activeColor;
    if (fraction == 0.f) return RecordColors::lightRed;
    if (fraction == 1.f) return RecordColors::lightGreen;
    if (fraction < 0.5f) return {1.f, 0.75f + 0.5f * fraction, 0.5f, 1.f};
    return {1.f - 0.5f * (fraction - 0.5f), 1.f, 0.5f, 1.f};
}

std::string RecordsState::PercentBadgeText(float fraction) {
    // Written as a negated comparison so that a value that is not a number also gives an empty
    // text, which fraction < 0 would let through.
    if (!(fraction >= 0.f)) return {};
    return "<sprite=0> " + std::to_string(std::lround(fraction * 100.f)) + "%";
}

// With nothing stored, country parts start deselected and other regions selected.
bool RecordsState::GetPreviousAminoAcidActivity(const Region& region, bool isFirstPage) const {
    const int fallback = IsCountryPart(region) ? 0 : 1;
    if (!prefs) return fallback != 0;
    return prefs->GetInt(GetPreviousAminoAcidActivityKey(region, isFirstPage), fallback) != 0;
}

// Fills the play state's flags from the store. The first-page flag is loaded only when there are
// several pages, matching the setter, which never writes it in a single-page edition.
void RecordsState::GetSelectedAminoAcidsSettings() {
    const bool severalPages = edition.numOfPagesMenuThree > 1;
    for (const Region* region : edition.regions) {
        play.Play(*region).isToBeTested = GetPreviousAminoAcidActivity(*region, false);
        if (severalPages)
            play.Play(*region).isToBeTestedPageOne = GetPreviousAminoAcidActivity(*region, true);
    }
}

void RecordsState::SetAminoAcidActivity(const Region& region, bool isFirstPage, bool isActive) {
    // With a single page, page 0 falls back to the ordinary flag. The store key and the mirrored
    // flag must both use this reduced value, or a reload would restore a different flag from the
    // one shown.
    const bool firstPage = isFirstPage && edition.numOfPagesMenuThree > 1;
    if (prefs) prefs->SetInt(GetPreviousAminoAcidActivityKey(region, firstPage), isActive ? 1 : 0);
    (firstPage ? play.Play(region).isToBeTestedPageOne : play.Play(region).isToBeTested) = isActive;
}

bool RecordsState::ToggleAminoAcidActivity(const Region& region, bool isFirstPage) {
    const bool firstPage = isFirstPage && edition.numOfPagesMenuThree > 1;
    const bool active =
        !(firstPage ? play.Play(region).isToBeTestedPageOne : play.Play(region).isToBeTested);
    // The unreduced isFirstPage can be passed on because the setter applies the same page rule.
    SetAminoAcidActivity(region, isFirstPage, active);
    return active;
}

void RecordsState::SetPageActivity(int page, bool isActive) {
    if (page < 0 || page >= static_cast<int>(edition.regionGroups.size())) return;
    // Page 0 addresses the first-page flags where there are several pages, so a region that is
    // also in a later group keeps its separate flag there.
    for (const Region* region : edition.regionGroups[static_cast<std::size_t>(page)])
        SetAminoAcidActivity(*region, page == 0, isActive);
}

bool RecordsState::IsWeakHistory(const std::string& history) {
    // The newest five results (the history is newest first), the share the region's
    // badge shows: a region at 100 % is not picked for old mistakes, one at 60 % is.
    int total = 0, correct = 0;
    // Only readable results count towards the five, so empty parts do not use up a place.
    for (std::string_view part : records::SplitParts(history)) {
        // Empty parts and parts that are not numbers read as absent, as everywhere else.
        const auto value = records::ParseWholeNumber(part);
        if (!value) continue;
        ++total;
        if (*value == 1) ++correct;
        if (total == 5) break;
    }
    // Integer form of correct / total < 0.8, free of rounding at exactly 80 %.
    return total == 0 || 5 * correct < 4 * total;
}

void RecordsState::SelectWeakOnPage(int page) {
    if (page < 0 || page >= static_cast<int>(edition.regionGroups.size())) return;
    for (const Region* region : edition.regionGroups[static_cast<std::size_t>(page)]) {
        // Without a preference store the history is empty, which counts as weak, so the whole page
        // becomes selected.
        const std::string history =
            prefs
                ? prefs->GetString(GetPreviousAnsKey(*region, quiz.currentQuestionTopic->topicName,
                                                     quiz.currentAnswerTopic->topicName),
                                   "")
                : std::string();
        SetAminoAcidActivity(*region, page == 0, IsWeakHistory(history));
    }
}

int RecordsState::SelectedQuestionCount(int page) const {
    const Edition* rg = &edition;
    if (page < 0 || page >= static_cast<int>(rg->regionGroups.size())) return 0;
    // Must pick the flag by the same rule as SetAminoAcidActivity, otherwise the count would not
    // follow the toggles of the page.
    const bool firstPage = page == 0 && rg->numOfPagesMenuThree > 1;
    const auto& group = rg->regionGroups[static_cast<std::size_t>(page)];
    return static_cast<int>(std::count_if(group.begin(), group.end(), [&](const Region* r) {
        return firstPage ? play.Play(*r).isToBeTestedPageOne : play.Play(*r).isToBeTested;
    }));
}

std::string RecordsState::QuestionNumString(int page) const {
    // The count words, not the "Questions" of the menus' titles: a count is lower case
    // where the language wants it.
    return edition.CountText(SelectedQuestionCount(page), "countQuestion", "countQuestions",
                             play.languageIndex);
}

// For "a_XY_b" the separators are at 1 and 4, so two characters from index 2 give "XY". Without a
// second separator the rest of the name is taken; without any, the result is empty.
std::string RecordsState::GetCodeFromObjName(const std::string& name) {
    const auto first = name.find('_');
    if (first == std::string::npos) return {};
    const auto second = name.find('_', first + 1);
    return name.substr(first + 1,
                       second == std::string::npos ? std::string::npos : second - first - 1);
}
