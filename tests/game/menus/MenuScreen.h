// What every menu test starts from, on the headless backend: the shipped screen design
// under the canvas and a fixture edition, loaded; no part of the game made yet.
#pragma once

#include "engine/SceneFile.h"
#include "game/content/RegionsGenerator.h"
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
};
