// The shared topic instances and the pure conversions between topics, their names,
// their question-type numbers and their inline symbols.
#include "game/content/Topic.h"

#include <array>

namespace Topics {
const TopicRef regionName = std::make_shared<const Topic>("name");
const TopicRef mapImg = std::make_shared<const Topic>("mapImg");
const TopicRef flagImg = std::make_shared<const Topic>("flagImg");
const TopicRef capitalName = std::make_shared<const Topic>("capitalName");
const TopicRef largestCityName = std::make_shared<const Topic>("largestCityName");
const TopicRef shieldImg = std::make_shared<const Topic>("shieldImg");
const TopicRef birdImg = std::make_shared<const Topic>("birdImg");
const TopicRef flowerImg = std::make_shared<const Topic>("flowerImg");
const TopicRef twoLetterCode = std::make_shared<const Topic>("twoLetterCode");
const TopicRef mapLocation = std::make_shared<const Topic>("mapLocation");

TopicRef Blank() {
    return std::make_shared<const Topic>("blank");
}

namespace {
// Index i + 1 is the question-type number; mapLocation comes last and has no number.
const std::array<const TopicRef*, 10> allTopics{
    &regionName, &mapImg,  &flagImg,   &capitalName,   &largestCityName,
    &shieldImg,  &birdImg, &flowerImg, &twoLetterCode, &mapLocation};

bool IsShared(const TopicRef& topic) {
    for (const TopicRef* t : allTopics)
        if (*t == topic) return true;
    return false;
}
} // namespace

TopicRef StringToTopic(const std::string& text) {
    for (const TopicRef* t : allTopics)
        if ((*t)->topicName == text) return *t;
    return Blank();
}

std::string TopicToString(const TopicRef& topic) {
    return IsShared(topic) ? topic->topicName : std::string();
}

TopicRef QATypesIntToTopic(int number) {
    if (number >= 1 && number <= 9) return *allTopics[static_cast<std::size_t>(number - 1)];
    return Blank();
}

int TopicToQATypesInt(const TopicRef& topic) {
    for (int i = 0; i < 9; ++i)
        if (*allTopics[static_cast<std::size_t>(i)] == topic) return i + 1;
    return 0;
}

std::string TopicToInlineImageString(const TopicRef& topic) {
    std::string index;
    if (topic == regionName || topic == capitalName)
        index = "0";
    else if (topic == largestCityName)
        index = "1";
    else if (topic == twoLetterCode)
        index = "2";
    else if (topic == birdImg)
        index = "3";
    else if (topic == flowerImg)
        index = "4";
    return "<sprite=" + index + ">  ";
}

std::vector<TopicRef> QuestionTopics(bool hasBirdsAndFlowers, bool hasShields) {
    std::vector<TopicRef> topics{mapImg, flagImg, capitalName, largestCityName};
    if (hasShields) topics.push_back(shieldImg);
    if (hasBirdsAndFlowers) {
        topics.push_back(birdImg);
        topics.push_back(flowerImg);
    }
    topics.push_back(twoLetterCode);
    return topics;
}

std::vector<TopicRef> MenuTwoTopics(bool hasBirdsAndFlowers, bool hasShields) {
    std::vector<TopicRef> topics{regionName};
    for (TopicRef& t : QuestionTopics(hasBirdsAndFlowers, hasShields))
        topics.push_back(std::move(t));
    return topics;
}
} // namespace Topics
