/*
 * Creates a region with its eight attribute records already allocated, so they can be filled
 * directly, while regionType stays null until assigned.
 */
#include "game/content/Records.h"

Region::Region(const std::string& code)
    : capital(std::make_shared<RegionAttribute>()),
      largestCity(std::make_shared<RegionAttribute>()), map(std::make_shared<RegionAttribute>()),
      flag(std::make_shared<RegionAttribute>()), shield(std::make_shared<RegionAttribute>()),
      officialBird(std::make_shared<RegionAttribute>()),
      officialFlower(std::make_shared<RegionAttribute>()),
      twoLetterCode(std::make_shared<RegionAttribute>()) {
    // Code() reads entry 0 unchecked, so this list must never be emptied.
    twoLetterCode->names = {code};
}
