// The ten topics of a quiz and their conversions. Topics are compared by identity with
// the shared instances; a lookup that finds nothing gives a fresh "blank" topic that
// equals none of them and matches no branch anywhere.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct Topic {
    explicit Topic(std::string name) : topicName(std::move(name)) {}
    std::string topicName;
    const std::string& ToString() const { return topicName; }
};

using TopicRef = std::shared_ptr<const Topic>;

namespace Topics {
extern const TopicRef regionName; // "name"
extern const TopicRef mapImg;
extern const TopicRef flagImg;
extern const TopicRef capitalName;
extern const TopicRef largestCityName;
extern const TopicRef shieldImg;
extern const TopicRef birdImg;
extern const TopicRef flowerImg;
extern const TopicRef twoLetterCode;
extern const TopicRef mapLocation;
TopicRef Blank(); // a fresh "blank" topic, distinct from every other

// The shared instance with exactly this name, else a fresh blank topic ("Random" too).
TopicRef StringToTopic(const std::string& text);
// The name of a shared instance; the empty string for a blank topic.
std::string TopicToString(const TopicRef& topic);
// Question-type numbers 1 (name) to 9 (code); mapLocation has none.
TopicRef QATypesIntToTopic(int number);
int TopicToQATypesInt(const TopicRef& topic); // 0 for a topic without a number
// "<sprite=N>  " with the topic's inline-symbol index; an empty index when it has none.
std::string TopicToInlineImageString(const TopicRef& topic);

// The topics of the Standard topic selector, in selector order: map, flag, capital,
// largest city, shield (only when the edition has shields), bird and flower (only when
// it has both), two-letter code. The "Random" page follows them.
std::vector<TopicRef> QuestionTopics(bool hasBirdsAndFlowers, bool hasShields);
// The topics of the Custom question and answer selectors, page by page: name first,
// then the same sequence as QuestionTopics.
std::vector<TopicRef> MenuTwoTopics(bool hasBirdsAndFlowers, bool hasShields);
} // namespace Topics
