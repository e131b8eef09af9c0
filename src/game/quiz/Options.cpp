// Multiple-choice options: the answer, a decoy for city and code answers, wrong options
// from the quiz and then from outside it, ambiguity removal, and a uniformly random
// position for the answer. A region without what the option compares or shows is
// never drawn as a wrong option; when the supplies run out the question shows fewer
// options, the answer always among them.
#include "engine/Log.h"
#include "game/content/Edition.h"
#include "game/quiz/QuizState.h"

#include <algorithm>

namespace {
// The result points into names itself, so it is good only while that list lives unchanged. Null
// means the index is past the end; an entry that exists but is empty still counts as present.
const std::string* NameAt(const Texts& names, std::size_t index) {
    return index < names.size() ? &names[index] : nullptr;
}

// The topic whose text two options must not share, answer topic first.
TopicRef ComparedTopic(const TopicRef& answer, const TopicRef& question) {
    // Flags, shields, maps and region names are left out, so a pair such as flag and region name
    // gives null and no option texts are compared.
    auto compares = [](const TopicRef& t) {
        return t == Topics::birdImg || t == Topics::flowerImg || t == Topics::capitalName ||
               t == Topics::largestCityName || t == Topics::twoLetterCode;
    };
    if (compares(answer)) return answer;
    if (compares(question)) return question;
    return nullptr;
}
} // namespace

std::array<const Region*, 6> QuizState::MCOptions() const {
    return {mcOption1, mcOption2, mcOption3, mcOption4, mcOption5, mcOption6};
}

// True says that the topic pair has a compared text, not that a given region has one, so
// AssignMultipleChoiceOptions also checks ComparedText region by region.
bool QuizState::IsComparing() const {
    return ComparedTopic(currentAnswerTopic, currentQuestionTopic) != nullptr;
}

// Null comes back both when the topic pair compares nothing and when the region has no name for
// the current language; IsComparing tells the two apart.
const std::string* QuizState::ComparedText(const Region& region) const {
    // A negative language index is read as 0; cast as it is, it would become a huge index and no
    // name would be found.
    const auto lang = static_cast<std::size_t>(std::max(play.languageIndex, 0));
    const TopicRef topic = ComparedTopic(currentAnswerTopic, currentQuestionTopic);
    // Birds and flowers are compared by name although the topic is an image, so two regions with
    // the same bird name clash even when their images differ.
    if (topic == Topics::birdImg) return NameAt(region.officialBird->names, lang);
    if (topic == Topics::flowerImg) return NameAt(region.officialFlower->names, lang);
    if (topic == Topics::capitalName) return NameAt(region.capital->names, lang);
    if (topic == Topics::largestCityName) return NameAt(region.largestCity->names, lang);
    if (topic == Topics::twoLetterCode) return NameAt(region.twoLetterCode->names, 0);
    return nullptr;
}

// Wrong options, the Random quiz's candidate count and its entry list all go through this test, so
// a region passes or fails by the same rule in each. A topic not listed here gives false.
bool QuizState::HasTopicContent(const Region& region, const TopicRef& topic) const {
    const auto lang = static_cast<std::size_t>(std::max(play.languageIndex, 0));
    if (topic == Topics::regionName) return NameAt(region.regionNames, lang) != nullptr;
    if (topic == Topics::mapImg || topic == Topics::mapLocation) return true;
    if (topic == Topics::flagImg) return region.flag->image != nullptr;
    if (topic == Topics::shieldImg) return region.shield->image != nullptr;
    if (topic == Topics::capitalName) return NameAt(region.capital->names, lang) != nullptr;
    if (topic == Topics::largestCityName) return NameAt(region.largestCity->names, lang) != nullptr;
    // The name is required beside the image because ComparedText needs it to spot two regions with
    // the same bird.
    if (topic == Topics::birdImg)
        return region.officialBird->image && NameAt(region.officialBird->names, lang);
    if (topic == Topics::flowerImg)
        return region.officialFlower->image && NameAt(region.officialFlower->names, lang);
    // Unlike the name topics, a code that is present but empty is refused.
    if (topic == Topics::twoLetterCode)
        return !region.twoLetterCode->names.empty() && !region.twoLetterCode->names[0].empty();
    return false;
}

// Returns the position of the first entry with the same compared text. A null region or one
// without a text gives -1 and so passes as no duplicate.
int QuizState::DuplicateAttributeIndex(const std::vector<const Region*>& tempRegions,
                                       const Region* newRegion) const {
    if (!newRegion) return -1;
    const std::string* text = ComparedText(*newRegion);
    if (!text) return -1;
    for (std::size_t i = 0; i < tempRegions.size(); ++i) {
        const std::string* other = tempRegions[i] ? ComparedText(*tempRegions[i]) : nullptr;
        if (other && *other == *text) return static_cast<int>(i);
    }
    return -1;
}

// Builds a new list in the given order and fills in for a clashing region with the next fitting
// extra. With A, B, C selected, C a wrong option sharing B's text, and D as extra, the result is
// A, B, D. When the extras run out, the result is shorter than the selection.
std::vector<const Region*>
QuizState::RemoveRegionsWithDuplicateAttributes(const std::vector<const Region*>& selected,
                                                const std::vector<int>& extraOptions,
                                                const Region* answerRegion) {
    auto regionOf = [&](int number) -> const Region* {
        // Numbers are one-based positions in edition.regions, and -1 stands for the decoy, which
        // is not in that list.
        if (number == -1) return decoyRegion.get();
        if (number < 1 || number > static_cast<int>(edition.regions.size())) return nullptr;
        return edition.regions[static_cast<std::size_t>(number - 1)];
    };
    std::vector<const Region*> result;
    // x never goes back. An extra refused once clashes with a text in result, and that text stays
    // there even when the answer replaces an entry, since the two share it.
    std::size_t x = 0;
    for (const Region* r : selected) {
        const int i = DuplicateAttributeIndex(result, r);
        if (i == -1) {
            result.push_back(r);
            continue;
        }
        // The answer keeps its place among the options; the earlier match gives way.
        if (r == answerRegion) result[static_cast<std::size_t>(i)] = r;
        // One extra is sought whether the newcomer was dropped or the answer pushed out an earlier
        // entry, so the length holds while extras last.
        while (x < extraOptions.size()) {
            const Region* candidate = regionOf(extraOptions[x++]);
            if (candidate && DuplicateAttributeIndex(result, candidate) == -1) {
                result.push_back(candidate);
                break;
            }
        }
    }
    return result;
}

// Needs the topics and numOfMCOptions from PrepareQuestionTopics and a one-based
// currentQuestionNum; a number out of range leaves the options as they were. It shuffles three
// times, for quiz regions, fillers and places, and changing that order changes what a given
// generator state produces.
void QuizState::AssignMultipleChoiceOptions() {
    const TopicRef answerTopic = currentAnswerTopic;
    if (currentQuestionNum < 1 ||
        currentQuestionNum > static_cast<int>(questionListShuffled.size()))
        return;
    const int q = questionListShuffled[static_cast<std::size_t>(currentQuestionNum - 1)];
    if (q < 1 || q > static_cast<int>(edition.regions.size())) return;
    const Region* answer = edition.regions[static_cast<std::size_t>(q - 1)];

    // This destroys the previous decoy, so a slot that pointed at it must be rewritten before it
    // is read; the loops at the end rewrite all six.
    decoyRegion = std::make_unique<Region>("");

    // A wrong option must show and compare something, or the question is unfair.
    auto usable = [&](int number) {
        if (number < 1 || number > static_cast<int>(edition.regions.size())) return false;
        const Region& r = *edition.regions[static_cast<std::size_t>(number - 1)];
        if (!HasTopicContent(r, answerTopic)) return false;
        // The compared text may belong to the question: with a capital asked and region names
        // offered, a region without a capital name is refused although its own name could be
        // shown.
        return !IsComparing() || ComparedText(r) != nullptr;
    };

    std::vector<int> candidates;
    candidates.reserve(questionList.size() + 2);
    // The answer goes first because the draw below takes the front of this list; the order behind
    // it is decoy, quiz regions, fillers.
    candidates.push_back(q);
    for (int n : ShuffleNumbers(questionList))
        if (n != q && usable(n)) candidates.push_back(n);

    RegionAttribute* decoyAttribute = nullptr; // the decoy is the quiz's own region
    const RegionAttribute* answerAttribute = nullptr;
    if (answerTopic == Topics::largestCityName) {
        decoyAttribute = decoyRegion->largestCity.get();
        answerAttribute = answer->largestCity.get();
    } else if (answerTopic == Topics::capitalName) {
        decoyAttribute = decoyRegion->capital.get();
        answerAttribute = answer->capital.get();
    } else if (answerTopic == Topics::twoLetterCode) {
        decoyAttribute = decoyRegion->twoLetterCode.get();
        answerAttribute = answer->twoLetterCode.get();
    }
    if (decoyAttribute && !answerAttribute->redHerrings.empty()) {
        decoyAttribute->names = answerAttribute->redHerrings;
        // The red herrings may have no entry for the current language, and then the decoy stays
        // out. Otherwise it goes in right behind the answer, so any draw of two or more includes
        // it.
        if (!IsComparing() || ComparedText(*decoyRegion))
            candidates.insert(candidates.begin() + 1, -1);
    }

    std::vector<int> fillers;
    for (int n : ShuffleNumbers(notQuestionList))
        if (n != q && usable(n)) fillers.push_back(n);
    std::size_t f = 0;
    // Fillers join only up to the layout's count. With four candidates and six options, two are
    // taken, f ends at 2 and the rest stay as spares.
    while (static_cast<int>(candidates.size()) < numOfMCOptions && f < fillers.size()) {
        if (!lookingAhead_)
            engine::Log(std::to_string(candidates.size()) + "   " + std::to_string(fillers[f]));
        candidates.push_back(fillers[f++]);
    }

    const auto drawn =
        std::min(candidates.size(), static_cast<std::size_t>(std::max(numOfMCOptions, 0)));
    // The answer sits at the front until here; shuffling just the drawn part gives it its random
    // place without losing it.
    const std::vector<int> placed = ShuffleNumbers(std::vector<int>(
        candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(drawn)));
    std::vector<const Region*> options;
    options.reserve(drawn);
    for (int n : placed)
        options.push_back(n == -1 ? decoyRegion.get()
                                  : edition.regions[static_cast<std::size_t>(n - 1)]);

    // Undrawn quiz regions come before unused fillers, so a duplicate is replaced from the quiz
    // itself where possible.
    std::vector<int> extras(candidates.begin() + static_cast<std::ptrdiff_t>(drawn),
                            candidates.end());
    extras.insert(extras.end(), fillers.begin() + static_cast<std::ptrdiff_t>(f), fillers.end());
    options = RemoveRegionsWithDuplicateAttributes(options, extras, answer);

    std::array<const Region**, 6> slots{&mcOption1, &mcOption2, &mcOption3,
                                        &mcOption4, &mcOption5, &mcOption6};
    // The count may fall below 4 or 6 here; PrepareQuestionTopics sets it afresh for a question.
    numOfMCOptions = static_cast<int>(options.size());
    for (std::size_t i = 0; i < options.size() && i < slots.size(); ++i)
        *slots[i] = options[i];
    // Every slot past the options found is emptied, not only those of this layout: a
    // four-option question after a six-option one would otherwise leave slots 5 and 6
    // on the regions before, the replaced decoy among them, and the next six-option
    // layout shows those slots before its options are drawn.
    for (std::size_t i = options.size(); i < slots.size(); ++i)
        *slots[i] = nullptr;
}

// Runs the real steps for the zero-based question k on a forked generator and then restores the
// state. An unusable k, no generator or a failed fork gives an empty result. In a fixed-topic quiz
// the reversal starts from the topic pair in force at the call.
QuizState::QuestionAhead QuizState::LookAheadAtQuestion(int k) {
    QuestionAhead ahead;
    if (k < 0 || k >= numOfQuestions || k >= static_cast<int>(questionListShuffled.size()) ||
        !random)
        return ahead;
    std::unique_ptr<engine::Random> copy = random->Fork();
    if (!copy) return ahead;
    const int number = questionListShuffled[static_cast<std::size_t>(k)];
    if (number < 1 || number > static_cast<int>(edition.regions.size())) return ahead;

    // Everything the question's own steps read or write, put back however they end.
    struct Kept {
        QuizState& s;
        engine::Random* random;
        TopicRef question, answer;
        int options, questionNum;
        std::array<const Region*, 6> slots;
        std::unique_ptr<Region> decoy;
        // kept is declared after copy and so is destroyed first, which means random never points
        // at a dead fork.
        ~Kept() {
            s.random = random;
            s.currentQuestionTopic = question;
            s.currentAnswerTopic = answer;
            s.numOfMCOptions = options;
            s.currentQuestionNum = questionNum;
            s.mcOption1 = slots[0];
            s.mcOption2 = slots[1];
            s.mcOption3 = slots[2];
            s.mcOption4 = slots[3];
            s.mcOption5 = slots[4];
            s.mcOption6 = slots[5];
            // Moving the pointer keeps the decoy's address, so restored slots that point at it
            // stay valid. The look-ahead's own decoy is destroyed here.
            s.decoyRegion = std::move(decoy);
            s.lookingAhead_ = false;
        }
    } kept{*this,
           random,
           currentQuestionTopic,
           currentAnswerTopic,
           numOfMCOptions,
           currentQuestionNum,
           MCOptions(),
           std::move(decoyRegion)};
    random = copy.get();
    lookingAhead_ = true;
    PrepareQuestionTopics(k);
    currentQuestionNum = k + 1;
    AssignMultipleChoiceOptions();
    ahead.question = edition.regions[static_cast<std::size_t>(number - 1)];
    ahead.questionTopic = currentQuestionTopic;
    ahead.answerTopic = currentAnswerTopic;
    const auto slots = MCOptions();
    for (int i = 0; i < std::clamp(numOfMCOptions, 0, 6); ++i) {
        const Region* r = slots[static_cast<std::size_t>(i)];
        // The look-ahead decoy does not outlive this call, so a null entry stands for it in the
        // result.
        ahead.options.push_back(r == decoyRegion.get() ? nullptr : r);
    }
    return ahead;
}
