// Test doubles and a synthetic edition for the quiz and records tests and benchmarks:
// an in-memory preference store, a seeded shared generator, and a content store
// filled in code (regions with names, cities, decoys, flags, shields, birds, flowers,
// levels and groups) with the quiz and the records over it. Nothing above the records
// is reachable here: these tests link only the content, the quiz, the records and the
// engine, so an include of the menus or the controller does not even resolve.
#pragma once

#include "engine/Numbers.h"
#include "engine/Sequence.h"
#include "engine/Services.h"
#include "game/content/PlayState.h"
#include "game/content/RegionsGenerator.h"
#include "game/quiz/QuizState.h"
#include "game/records/RecordsState.h"

#include <map>
#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace testing_support {

class MemoryPreferenceStore : public engine::PreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;
    std::map<std::string, Value> values;

    int GetInt(const std::string& key, int defaultValue = 0) const override {
        return Get<int>(key, defaultValue);
    }
    float GetFloat(const std::string& key, float defaultValue = 0) const override {
        return Get<float>(key, defaultValue);
    }
    std::string GetString(const std::string& key,
                          const std::string& defaultValue = {}) const override {
        return Get<std::string>(key, defaultValue);
    }
    void SetInt(const std::string& key, int value) override { values[key] = value; }
    void SetFloat(const std::string& key, float value) override { values[key] = value; }
    void SetString(const std::string& key, const std::string& value) override {
        values[key] = value;
    }
    bool HasKey(const std::string& key) const override { return values.count(key) != 0; }
    void DeleteKey(const std::string& key) override { values.erase(key); }
    std::string Describe(const std::string& key) const override {
        auto it = values.find(key);
        if (it == values.end()) return {};
        if (auto* i = std::get_if<int>(&it->second)) return "int:" + std::to_string(*i);
        if (auto* f = std::get_if<float>(&it->second)) return "float:" + std::to_string(*f);
        return "string:" + std::get<std::string>(it->second);
    }

private:
    template <typename T> T Get(const std::string& key, const T& fallback) const {
        auto it = values.find(key);
        if (it == values.end()) return fallback;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : fallback;
    }
};

class SeededRandom : public engine::Random {
public:
    explicit SeededRandom(unsigned seed = 12345) : engine_(seed) {}
    void Reseed(unsigned seed) { engine_.seed(seed); }
    int Range(int minInclusive, int maxExclusive) override {
        return engine::DrawInRange(engine_, minInclusive, maxExclusive);
    }
    std::unique_ptr<engine::Random> Fork() const override {
        auto copy = std::make_unique<SeededRandom>();
        copy->engine_ = engine_;
        return copy;
    }

private:
    std::mt19937 engine_;
};

// What the synthetic edition looks like.
struct EditionShape {
    int regionCount = 10;
    int languageCount = 2;
    bool shields = true;
    bool birds = false;
    bool flowers = false;
    int regionsPerBird = 1;      // >1 makes neighbouring regions share one bird record
    int birdShareEvery = 0;      // >0: every such region reuses the previous region's bird
    std::vector<int> levelSizes; // regions per difficulty, in row order; the rest get -1
    int additive = -1;           // -1: additive exactly when fewer than 28 regions
    std::vector<int> groupSizes; // regions per selection page; empty: one page of all
};

inline std::string RegionCode(int i) {
    return std::string(1, static_cast<char>('A' + i / 26)) +
           std::string(1, static_cast<char>('A' + i % 26));
}

inline engine::PictureRef MakePicture(const std::string& name) {
    auto picture = std::make_shared<engine::Picture>();
    picture->name = name;
    picture->width = picture->height = 1;
    picture->rgba = {255, 255, 255, 255};
    return picture;
}

// What the quiz and the records take: the edition, the play state, the preference store,
// the random source and the clock's runner; the records also read the quiz.
struct QuizParts {
    QuizParts(const Edition& edition, engine::PreferenceStore* prefs, engine::Random* random,
              engine::SequenceRunner* runner)
        : quiz(edition, play, prefs, random, runner), records(edition, play, prefs, quiz) {}
    PlayState play;
    QuizState quiz;
    RecordsState records;
};

// An edition built in code with the quiz and the records over it, and test doubles for
// the platform. The edition is built through the builder, which alone may write it.
struct TestEdition {
    MemoryPreferenceStore prefs;
    SeededRandom random;
    engine::SequenceRunner runner; // the quiz clock's
    RegionsGenerator rg;
    std::unique_ptr<QuizParts> parts;

    explicit TestEdition(const EditionShape& shape, unsigned seed = 12345) : random(seed) {
        parts = std::make_unique<QuizParts>(rg, &prefs, &random, &runner);
        for (int l = 0; l < shape.languageCount; ++l)
            rg.languages.push_back(l == 0 ? "English" : "French");
        auto perLanguage = [&](const std::string& base) {
            Texts texts;
            for (int l = 0; l < shape.languageCount; ++l)
                texts.push_back(base + (l == 0 ? "" : " (fr)"));
            return texts;
        };
        rg.gameRegionType = std::make_shared<RegionType>(false);
        rg.countryPart = std::make_shared<RegionType>(true);
        std::shared_ptr<RegionAttribute> bird, flower;
        for (int i = 0; i < shape.regionCount; ++i) {
            const std::string code = RegionCode(i);
            auto region = std::make_unique<Region>(code);
            region->regionNames = perLanguage("Region " + code);
            region->capital->names = perLanguage("Capital " + code);
            region->capital->redHerrings = perLanguage("Decoy capital " + code);
            region->largestCity->names = perLanguage("City " + code);
            region->largestCity->redHerrings = perLanguage("Decoy city " + code);
            region->twoLetterCode->redHerrings = {"Z" + code};
            region->flag->image = MakePicture("t_flags_" + code);
            if (shape.shields) region->shield->image = MakePicture("t_shields_" + code);
            if (shape.birds) {
                const bool shares = shape.birdShareEvery > 0 && bird &&
                                    i % shape.birdShareEvery == shape.birdShareEvery - 1;
                if (i % shape.regionsPerBird == 0 && !shares) {
                    bird = std::make_shared<RegionAttribute>();
                    bird->names = perLanguage("Bird " + code);
                    bird->image = MakePicture("t_birds_" + code);
                }
                region->officialBird = bird;
            }
            if (shape.flowers) {
                flower = std::make_shared<RegionAttribute>();
                flower->names = perLanguage("Flower " + code);
                flower->image = MakePicture("t_flowers_" + code);
                region->officialFlower = flower;
            }
            region->regionType = rg.gameRegionType;
            region->difficulty = -1;
            rg.AddRegion(std::move(region)); // number i + 1
        }
        int next = 0;
        for (std::size_t d = 0; d < shape.levelSizes.size(); ++d) {
            rg.regionsByDifficulty.emplace_back();
            for (int k = 0; k < shape.levelSizes[d] && next < shape.regionCount; ++k, ++next) {
                R(next + 1).difficulty = static_cast<int>(d);
                rg.regionsByDifficulty.back().push_back(&R(next + 1));
            }
        }
        rg.areLevelsAdditive = shape.additive == -1 ? shape.regionCount < 28 : shape.additive != 0;
        if (!rg.areLevelsAdditive && !shape.levelSizes.empty()) {
            rg.regionsByDifficulty.emplace_back();
            for (const Region* r : rg.regions)
                if (r->difficulty != -1) rg.regionsByDifficulty.back().push_back(r);
        }
        rg.numOfLevelsStandard = static_cast<int>(rg.regionsByDifficulty.size());
        rg.containsShields = shape.shields;
        rg.containsBirds = shape.birds;
        rg.containsFlowers = shape.flowers;
        rg.numOfLevelsStandardRandom = shape.birds || shape.flowers ? 4 : 3;
        rg.questionTopics = Topics::QuestionTopics(shape.birds && shape.flowers, shape.shields);

        std::vector<int> groups = shape.groupSizes;
        if (groups.empty()) groups.push_back(shape.regionCount);
        next = 0;
        for (int size : groups) {
            rg.regionGroups.emplace_back();
            for (int k = 0; k < size && next < shape.regionCount; ++k, ++next)
                rg.regionGroups.back().push_back(&R(next + 1));
        }
        rg.numOfPagesMenuThree = static_cast<int>(rg.regionGroups.size());
        rg.gameStrings["countQuestion"] = perLanguage("question");
        rg.gameStrings["countQuestions"] = perLanguage("questions");
        rg.gameStrings["newHighScore"] = perLanguage("New high score!  ");
    }

    // The play state of region `number` (selection flags, fraction, last question).
    RegionPlay& Play(int number) { return parts->play.Play(R(number)); }
    // Region `number`, writable: the test's edition is still the builder's.
    Region& R(int number) { return rg.RegionToBuild(RegionCode(number - 1)); }
};

// The shape of the largest real edition: 50 regions with shields, birds and flowers,
// birds shared by some neighbours, and four levels.
inline EditionShape LargestEditionShape() {
    EditionShape shape;
    shape.regionCount = 50;
    shape.shields = true;
    shape.birds = true;
    shape.flowers = true;
    shape.birdShareEvery = 7;
    shape.levelSizes = {10, 10, 15, 15};
    shape.additive = 0;
    shape.groupSizes = {10, 20, 20};
    return shape;
}

} // namespace testing_support
