// What every menu test starts from, on the headless backend: the shipped screen design
// under the canvas and a fixture edition, loaded; no part of the game made yet.
#pragma once

#include "engine/SceneFile.h"
#include "game/content/RegionsGenerator.h"
#include "game/menus/MenuState.h"
#include "platform/headless/HeadlessPlatform.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct MenuScreen {
    // `edition` is a folder under the fixtures, or "europe", "canada", "usa" for a
    // shipped edition. `prefill` writes stored keys before anything starts.
    MenuScreen(const std::string& edition, std::function<void(engine::PreferenceStore&)> prefill,
               engine::DeviceInfo device);

    platform::HeadlessPlatform hp;
    engine::MapPictureLibrary pictures;
    engine::BehaviourRegistry behaviours;
    engine::Scene scene;
    std::vector<std::string> sceneErrors;
    engine::Node* screen = nullptr; // the design's root under the canvas
    std::unique_ptr<const Edition> content;
    MenuState* menuState = nullptr; // the started menus, set by the world that starts them

    engine::Node* Find(const std::string& name) const;
    std::string TextOf(const std::string& name) const;
    bool Tap(const std::string& name);
    void Wait(float seconds) { hp.RunSeconds(seconds); }
    int Page(Pager p) const { return menuState->PagerPage(p); }
    void JumpPager(Pager p, int page);
    // Menu 9 continue with the given mode and type pages, then settle.
    void ChooseOnMenu9(int modePage, int typePage);
};
