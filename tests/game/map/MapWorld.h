// The shipped Europe edition on the headless platform with the menus and the map display
// over it, for the map tests: the menus' content start makes the seven map slots the
// map then works on. Nothing above the menus (the controller, the quiz screens) is
// linked here.
#pragma once

#include "MenuPartsWorld.h"
#include "game/map/MapInstance.h"

#include <string>

struct MapWorld : MenuPartsWorld {
    explicit MapWorld(const std::string& edition = "europe");
    platform::HeadlessPlatform& headless = hp;
    const Region& RegionByCode(const std::string& code);
    // Shows a menu and lets its transition finish.
    void ShowMenu(int menu);
};
