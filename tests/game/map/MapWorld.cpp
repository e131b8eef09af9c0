/*
 * Supports map tests with a region lookup that throws on an unknown code and a menu switch that
 * runs the platform 1.5 seconds.
 */
#include "MapWorld.h"

#include <stdexcept>

MapWorld::MapWorld(const std::string& edition) : MenuPartsWorld(edition, 3.f) {}

const Region& MapWorld::RegionByCode(const std::string& code) {
    auto it = content->regionsDict.find(code);
    if (it == content->regionsDict.end()) throw std::runtime_error("no region " + code);
    return *it->second;
}

void MapWorld::ShowMenu(int menu) {
    menus.StartShowMenu(menu, false, false, false);
    hp.RunSeconds(1.5f);
}
