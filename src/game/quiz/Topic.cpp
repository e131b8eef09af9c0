/*
 * Creates the shared topic instances that quiz code compares by pointer, so a second Topic built
 * with the same name would not equal its shared counterpart.
 */
#include "game/quiz/Topic.h"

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
// Each call allocates a new object, so even two blank topics are unequal.
TopicRef Blank() {
    return std::make_shared<const Topic>("blank");
}
} // namespace Topics
