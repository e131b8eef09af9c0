// The shipped game on the headless platform, for the map tests.
#pragma once

#include "app/GameStart.h"
#include "game/map/MapInstance.h"
#include "platform/headless/HeadlessPlatform.h"

#include <memory>
#include <string>

struct MapWorld {
    MapWorld();
    platform::HeadlessPlatform headless;
    std::unique_ptr<app::Game> game;
    GameController& gc() { return *game->controller; }
    const Region& RegionByCode(const std::string& code);
    engine::Node* Find(const std::string& name) { return gc().screenRoot->Find(name); }
    // Shows a menu and lets its transition finish.
    void ShowMenu(int menu);
};
