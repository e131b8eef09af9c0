#include "MapWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>

MapWorld::MapWorld() {
    app::GamePaths paths{GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe",
                         GEOQUIZ_ROOT "/assets/strings/GameStrings.csv"};
    std::string error;
    game = app::StartGame(headless.Services(), headless.Root(), paths, error);
    if (!game) throw std::runtime_error(error);
    headless.RunSeconds(3);
}

const Region& MapWorld::RegionByCode(const std::string& code) {
    auto* rg = (&gc().edition);
    auto it = rg->regionsDict.find(code);
    if (it == rg->regionsDict.end()) throw std::runtime_error("no region " + code);
    return *it->second;
}

void MapWorld::ShowMenu(int menu) {
    gc().menus.StartShowMenu(menu, false, false, false);
    headless.RunSeconds(1.5f);
}
