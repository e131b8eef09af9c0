// Question lists: which regions a quiz asks and in which order, the filler pools for
// wrong options, the per-question reversal of the topic pair, and the Random quiz's
// topic slots. Every random choice comes from ShuffleNumbers.
#include "engine/Log.h"
#include "game/content/Edition.h"
#include "game/quiz/QuizState.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_set>

namespace {
// RandomLevelTypes drops this type from a level when the edition has no shields.
constexpr int kShieldType = 6;

// The three lists run in parallel: position i in a slot list is the number of questions for
// types[i], so they must keep the same length and order.
struct LevelTable {
    const char* level;
    std::vector<int> types;
    std::vector<int> slots15; // per type, in type order
    std::vector<int> slots25;
};

// Slot counts of the Random levels for the two quiz lengths.
const std::vector<LevelTable>& RandomTables() {
    // Each slot list must add up to its quiz length, as 8 + 7 = 15 and 13 + 12 = 25 do for Lvl1;
    // InitializeQuestionTypesList_StandardQuiz refuses a level whose slots do not total n. The
    // types need not be in rising order, as Lvl2 shows.
    static const std::vector<LevelTable> tables{
        {"Lvl1", {2, 4}, {8, 7}, {13, 12}},
        {"Lvl2", {2, 3, 5, 4}, {4, 4, 4, 3}, {6, 7, 6, 6}},
        {"Lvl3", {2, 3, 4, 5, 6, 9}, {2, 3, 2, 2, 3, 3}, {4, 4, 4, 4, 5, 4}},
        {"Lvl4", {2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 4, 3, 3}},
    };
    return tables;
}

// The pointer leads into the static tables and stays valid for the rest of the run; a level name
// without an exact match gives null.
const LevelTable* FindTable(const std::string& level) {
    for (const LevelTable& t : RandomTables())
        if (level == t.level) return &t;
    return nullptr;
}

// n questions spread as evenly as possible, earlier types taking the remainder.
std::vector<int> EvenCounts(std::size_t typeCount, int n) {
    std::vector<int> counts(typeCount, 0);
    if (typeCount == 0) return counts;
    // Seven types and 15 questions give base 2 and rest 1, so the counts are 3, 2, 2, 2, 2, 2, 2.
    // With 25 questions they are 4, 4, 4, 4, 3, 3, 3.
    const int base = n / static_cast<int>(typeCount);
    const int rest = n % static_cast<int>(typeCount);
    for (std::size_t i = 0; i < typeCount; ++i)
        counts[i] = base + (static_cast<int>(i) < rest ? 1 : 0);
    return counts;
}

// Reads the number behind the tilde, so "12~5" gives 5. The characters there must be digits, as
// EntryText writes them, because none is checked.
int EntryType(std::string_view entry) {
    const auto tilde = entry.find('~');
    int value = 0;
    for (char ch : entry.substr(tilde + 1))
        value = value * 10 + (ch - '0');
    return value;
}
} // namespace

// Shuffles a copy and leaves the input as it was. Though const, it advances the shared generator,
// so adding, dropping or reordering calls changes the later draws. An empty list draws nothing.
std::vector<int> QuizState::ShuffleNumbers(const std::vector<int>& numbers) const {
    std::vector<int> copy = numbers;
    if (!random) {
        engine::Log("ShuffleNumbers: no shared random generator; order left as given");
        return copy;
    }
    const int length = static_cast<int>(copy.size());
    for (int i = 0; i < length; ++i) {
        // Each place swaps with itself or a later one, which makes all orders equally likely if
        // Range is uniform. It relies on Range leaving out its upper bound: with three numbers and
        // i = 1, j is 1 or 2. The last place has one choice but still calls Range, so n numbers
        // take n calls.
        const int j = random->Range(i, length);
        std::swap(copy[static_cast<std::size_t>(i)], copy[static_cast<std::size_t>(j)]);
    }
    return copy;
}

void QuizState::shuffleQuestions(const std::vector<int>& numbers) {
    questionListShuffled = ShuffleNumbers(numbers);
}

// Alternates 0 and 1 before shuffling, so the split is as even as it can be: n = 5 gives three
// questions as set and two reversed. A negative n gives an empty list.
std::vector<int> QuizState::GenerateIsReversedList(int n) const {
    std::vector<int> list(static_cast<std::size_t>(std::max(n, 0)));
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] = static_cast<int>(i % 2);
    return ShuffleNumbers(list);
}

// Fills the lists for the current mode with one-based region numbers and returns false when there
// is nothing to ask. The lists are cleared first, so a refusal does not leave the last quiz's
// questions behind.
bool QuizState::GenerateQuestionList() {
    const Edition* rg = &edition;
    const auto& regions = edition.regions;
    questionList.clear();
    notQuestionList.clear();
    notQuestionListSelectable.clear();
    questionListShuffled.clear();
    numOfQuestions = 0;

    if (gameMode == "Custom") {
        const int p = currentRegionGroup;
        // A group index out of range leaves this set empty, so no region is selected and the
        // method returns false.
        std::unordered_set<const Region*> group;
        if (p >= 0 && p < static_cast<int>(rg->regionGroups.size()))
            group.insert(rg->regionGroups[static_cast<std::size_t>(p)].begin(),
                         rg->regionGroups[static_cast<std::size_t>(p)].end());
        const bool usePageOne = p == 0 && rg->numOfPagesMenuThree > 1;
        for (std::size_t i = 0; i < regions.size(); ++i) {
            const Region* r = regions[i];
            // A ticked region outside the current group is not asked; it goes to notQuestionList
            // and can still serve as a wrong option.
            const bool selected =
                usePageOne ? play.Play(*r).isToBeTestedPageOne : play.Play(*r).isToBeTested;
            (selected && group.count(r) ? questionList : notQuestionList)
                .push_back(static_cast<int>(i) + 1);
        }
        shuffleQuestions(questionList);
        numOfQuestions = static_cast<int>(questionListShuffled.size());
        return numOfQuestions > 0;
    }
    if (gameMode != "Standard") return false;

    if (gameType == "MC" && currentStandardQuestionTopicString == "Random") {
        // Twelve regions still make the short quiz of 15 questions; thirteen make the long one of
        // 25.
        const int n = regions.size() <= 12 ? 15 : 25;
        if (!InitializeQuestionTypesList_StandardQuiz(n)) {
            // These two lists are not among those cleared at the start and could still hold an
            // earlier quiz.
            currentPossibleStdQuestionsList.clear();
            questionTypesListShuffled.clear();
            return false;
        }
        // In this mode questionList is just the pool for wrong options. The questions asked come
        // from GenerateStandardQuestionList, where one region may appear several times with
        // different types.
        for (std::size_t i = 0; i < regions.size(); ++i)
            if (regions[i]->difficulty != -1) questionList.push_back(static_cast<int>(i) + 1);
        GenerateStandardQuestionList(n);
        return true;
    }

    // A Standard level: fixed topic or find on the map.
    const auto& levels = rg->regionsByDifficulty;
    const int L = currentDifficultyIndex;
    const int levelCount = static_cast<int>(levels.size());
    // inQ holds the regions to ask, inR the easier ones that were left over. A level index out of
    // range leaves both empty, and the quiz is refused.
    std::unordered_set<const Region*> inQ, inR;
    if (L >= 0 && L < levelCount) {
        inQ.insert(levels[static_cast<std::size_t>(L)].begin(),
                   levels[static_cast<std::size_t>(L)].end());
        if (rg->areLevelsAdditive) {
            for (int d = 0; d < L; ++d)
                inQ.insert(levels[static_cast<std::size_t>(d)].begin(),
                           levels[static_cast<std::size_t>(d)].end());
        } else {
            std::vector<const Region*> easier;
            // The first level has nothing easier and the last takes nothing from below, so only
            // the levels between mix in easier regions.
            if (L > 0 && L != levelCount - 1)
                for (int d = 0; d < L; ++d)
                    easier.insert(easier.end(), levels[static_cast<std::size_t>(d)].begin(),
                                  levels[static_cast<std::size_t>(d)].end());
            std::vector<int> positions(easier.size());
            std::iota(positions.begin(), positions.end(), 0);
            positions = ShuffleNumbers(positions);
            const auto extra =
                static_cast<std::size_t>(std::max(additionalQuestionsStandardQuiz, 0));
            // With ten easier regions and three extra questions, three go to inQ and seven to inR.
            // With fewer easier regions than extras, neither set gets any and they remain plain
            // fillers.
            if (!easier.empty() && easier.size() >= extra)
                for (std::size_t i = 0; i < positions.size(); ++i)
                    (i < extra ? inQ : inR).insert(easier[static_cast<std::size_t>(positions[i])]);
        }
    }
    const bool locations = gameType == "Locations";
    // Walking the regions in edition order, not the sets, keeps the lists independent of hash
    // order, so the shuffle below depends on the generator alone.
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const Region* r = regions[i];
        const int number = static_cast<int>(i) + 1;
        if (inQ.count(r)) {
            questionList.push_back(number);
            continue;
        }
        // Country parts are no fillers for wrong options.
        if (locations || !r->hasAssociatedRegion) notQuestionList.push_back(number);
        // Country parts are not held back here, so this list can contain a number that
        // notQuestionList lacks.
        if (inR.count(r)) notQuestionListSelectable.push_back(number);
    }
    shuffleQuestions(questionList);
    numOfQuestions = static_cast<int>(questionListShuffled.size());
    if (gameType == "MC") isReversedListShuffled = GenerateIsReversedList(numOfQuestions);
    return numOfQuestions > 0;
}

// Returns the level's types in table order, without the shield type if the edition has none. An
// unknown level gives an empty list, which ends as a refused quiz.
std::vector<int> QuizState::RandomLevelTypes(const std::string& level) const {
    const LevelTable* table = FindTable(level);
    if (!table) return {};
    std::vector<int> types = table->types;
    if (!edition.containsShields)
        types.erase(std::remove(types.begin(), types.end(), kShieldType), types.end());
    return types;
}

// Spreads the counts into one entry per question, still grouped by type: Lvl1 with 15 gives eight
// 2s and then seven 4s. The caller shuffles them.
std::vector<int> QuizState::RandomLevelSlots(const std::string& level, int n) const {
    const LevelTable* table = FindTable(level);
    if (!table || n <= 0) return {};
    const std::vector<int> types = RandomLevelTypes(level);
    std::vector<int> counts;
    // A shorter type list shows that the shields were dropped, and the table's counts then no
    // longer line up. Lvl3 without shields falls to EvenCounts and gets three questions for each
    // of its five types.
    if (types.size() == table->types.size() && n == 15)
        counts = table->slots15;
    else if (types.size() == table->types.size() && n == 25)
        counts = table->slots25;
    else // a level that lost its shield slots, or another length
        counts = EvenCounts(types.size(), n);
    std::vector<int> slots;
    for (std::size_t i = 0; i < types.size(); ++i)
        slots.insert(slots.end(), static_cast<std::size_t>(counts[i]), types[i]);
    return slots;
}

// Pairs the regions with the types they have content for, region by region. Regions 1 and 2 with
// types 2 and 4, where region 2 has nothing for type 4, give (1,2), (1,4), (2,2). The region
// numbers must be valid, as they are used as indexes unchecked.
std::vector<std::pair<int, int>>
QuizState::PermutationEntries(const std::vector<int>& regionNumbers,
                              const std::vector<int>& types) const {
    std::vector<TopicRef> topics;
    for (int t : types)
        topics.push_back(Topics::QATypesIntToTopic(t));
    std::vector<std::pair<int, int>> entries;
    entries.reserve(regionNumbers.size() * types.size());
    for (int e : regionNumbers) {
        const Region* region = edition.regions[static_cast<std::size_t>(e - 1)];
        for (std::size_t i = 0; i < types.size(); ++i)
            if (HasTopicContent(*region, topics[i])) entries.emplace_back(e, types[i]);
    }
    return entries;
}

std::vector<std::string> QuizState::GeneratePermutationList(const std::vector<int>& regionNumbers,
                                                            const std::vector<int>& types) const {
    std::vector<std::string> list;
    for (const auto& [e, t] : PermutationEntries(regionNumbers, types))
        list.push_back(EntryText(e, t));
    return list;
}

// Region 7 with type 4 becomes "7~4"; GenerateStandardQuestionList splits it at the tilde again.
std::string QuizState::EntryText(int regionNumber, int type) {
    std::string text = std::to_string(regionNumber);
    text.push_back('~');
    text.append(std::to_string(type));
    return text;
}

// Draws the Random quiz's entries, one for each slot. All refusals come before the first shuffle,
// so a refused quiz neither advances the generator nor changes a list.
bool QuizState::InitializeQuestionTypesList_StandardQuiz(int n) {
    std::vector<int> reversal;
    if (n == 15 || n == 25) {
        // n / 2 rounds down, so 15 gives eight 0s and seven 1s, and 25 gives thirteen and twelve.
        // For another length the list stays empty and no question is reversed.
        reversal.assign(static_cast<std::size_t>(n / 2 + 1), 0);
        reversal.insert(reversal.end(), static_cast<std::size_t>(n / 2), 1);
    }
    const std::vector<int> types = RandomLevelTypes(currentDifficulty);
    const std::vector<int> slots = RandomLevelSlots(currentDifficulty, n);
    if (static_cast<int>(slots.size()) != n) {
        engine::Log("Random quiz refused: level \"" + currentDifficulty +
                    "\" has no question table");
        return false;
    }
    // This must pick the same regions as questionList in GenerateQuestionList, which leaves out
    // difficulty -1 too.
    std::vector<int> eligible;
    for (std::size_t i = 0; i < edition.regions.size(); ++i)
        if (edition.regions[i]->difficulty != -1) eligible.push_back(static_cast<int>(i) + 1);

    // Refuse before drawing anything when a type has fewer candidates than slots.
    for (int t : types) {
        const TopicRef topic = Topics::QATypesIntToTopic(t);
        // Each type can be checked by itself because a region has a separate entry per type, so
        // types do not compete for regions. Eight slots with seven fitting regions are refused.
        const auto needed = std::count(slots.begin(), slots.end(), t);
        const auto available = std::count_if(eligible.begin(), eligible.end(), [&](int e) {
            return HasTopicContent(*edition.regions[static_cast<std::size_t>(e - 1)], topic);
        });
        if (available < needed) {
            engine::Log("Random quiz refused: level " + currentDifficulty + " needs " +
                        std::to_string(needed) + " questions of type " + topic->topicName +
                        " but only " + std::to_string(available) + " regions have one");
            return false;
        }
    }

    const std::vector<int> slotOrder = ShuffleNumbers(slots);
    const auto permutation = PermutationEntries(eligible, types);
    engine::Log("Num of Items in Permutation List: " + std::to_string(permutation.size()));
    std::vector<int> order(permutation.size());
    // The positions start at 1, hence the j - 1 when they are looked up below.
    std::iota(order.begin(), order.end(), 1);
    questionTypesAndRegionListShuffled = ShuffleNumbers(order);

    // The examination order; an entry is used once. Marking instead of erasing keeps
    // the walk cheap; the logged index counts only the entries still in the list.
    std::vector<std::pair<int, int>> work;
    work.reserve(permutation.size());
    for (int j : questionTypesAndRegionListShuffled)
        work.push_back(permutation[static_cast<std::size_t>(j - 1)]);
    std::vector<char> used(work.size(), 0);

    currentPossibleStdQuestionsList.clear();
    // Each slot takes the first unused entry of its type. If the entries have types 4, 2, 4 and
    // the slots ask for 2, then 4, the first slot takes the second entry and logs 1, the next
    // takes the first and logs 0. The count check above ensures a match, so the list ends with n
    // entries.
    for (int s : slotOrder) {
        std::size_t remaining = 0;
        for (std::size_t w = 0; w < work.size(); ++w) {
            if (used[w]) continue;
            if (work[w].second != s) {
                ++remaining;
                continue;
            }
            used[w] = 1;
            std::string entry = EntryText(work[w].first, s);
            engine::Log("!!!" + entry + "   RemoveIndex: " + std::to_string(remaining) +
                        "    , qType" + std::to_string(s));
            currentPossibleStdQuestionsList.push_back(std::move(entry));
            break;
        }
    }
    isReversedListShuffled = ShuffleNumbers(reversal);
    return true;
}

// Call it only after InitializeQuestionTypesList_StandardQuiz has returned true for the same n,
// because the entries are read by index without a check. Entry k gives both the region and the
// type of question k.
void QuizState::GenerateStandardQuestionList(int n) {
    questionListShuffled.assign(static_cast<std::size_t>(n), 0);
    questionTypesListShuffled.assign(static_cast<std::size_t>(n), 0);
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
        const std::string& entry = currentPossibleStdQuestionsList[k];
        const auto tilde = entry.find('~');
        questionListShuffled[k] = std::stoi(entry.substr(0, tilde));
        questionTypesListShuffled[k] = EntryType(entry);
    }
    numOfQuestions = n;
}

// Swaps the pair as it stands, so a second call for the same k undoes the first. A k outside the
// list leaves the pair alone.
void QuizState::ReverseQuestionAndAnswer(int k) {
    if (k < 0 || k >= static_cast<int>(isReversedListShuffled.size())) return;
    if (isReversedListShuffled[static_cast<std::size_t>(k)] == 1)
        std::swap(currentQuestionTopic, currentAnswerTopic);
}

// Sets both topics from the lists instead of swapping, so repeated calls for one k give the same
// pair.
void QuizState::AssignCurrentQuestionAnswerTypes(int k) {
    if (k < 0 || k >= static_cast<int>(questionTypesListShuffled.size())) return;
    const TopicRef t =
        Topics::QATypesIntToTopic(questionTypesListShuffled[static_cast<std::size_t>(k)]);
    // A missing reversal entry counts as not reversed.
    const bool reversed = k < static_cast<int>(isReversedListShuffled.size()) &&
                          isReversedListShuffled[static_cast<std::size_t>(k)] == 1;
    // A bird or flower is always an answer in the Random quiz.
    if (reversed && t != Topics::birdImg && t != Topics::flowerImg) {
        currentQuestionTopic = t;
        currentAnswerTopic = Topics::regionName;
    } else {
        currentQuestionTopic = Topics::regionName;
        currentAnswerTopic = t;
    }
}

int QuizState::OptionCountFor(const TopicRef& answerTopic) {
    return answerTopic == Topics::mapImg || answerTopic == Topics::birdImg ||
                   answerTopic == Topics::flowerImg
               ? 4
               : 6;
}

// Must run before AssignMultipleChoiceOptions, which reads the topics and the count set here.
// Outside Standard mode the topic pair stays as chosen.
void QuizState::PrepareQuestionTopics(int k) {
    if (gameMode == "Standard") {
        if (currentStandardQuestionTopicString == "Random")
            AssignCurrentQuestionAnswerTypes(k);
        else
            ReverseQuestionAndAnswer(k);
    }
    // The count has to follow the reversal: with a map and a region name, the map as answer gets
    // four options and the name as answer gets six.
    numOfMCOptions = OptionCountFor(currentAnswerTopic);
}
