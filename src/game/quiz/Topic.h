// The ten topics of a quiz. Topics are compared by identity with the shared instances;
// a lookup that finds nothing gives a fresh "blank" topic that equals none of them.
#pragma once

#include <memory>
#include <string>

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
} // namespace Topics
