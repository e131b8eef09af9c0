// The headless menu world used by the menu and interface-helper tests.
#include "MenuWorld.h"

MenuWorld::MenuWorld(const std::string& edition, float settleSeconds,
                     std::function<void(engine::PreferenceStore&)> prefill,
                     engine::DeviceInfo device)
    : MenuScreen(edition, std::move(prefill), device) {
    gc = std::make_unique<GameController>(hp.Services(), *content);
    // Page() in the base reads through this pointer, so it works only from here on.
    menuState = &gc->menus;
    // The scene keeps ownership of the templates; the controller gets bare pointers.
    for (auto& [name, node] : scene.templates)
        gc->screenTemplates[name] = node.get();
    gc->designColors = scene.colors;
    gc->menus.assetsDir = GEOQUIZ_ASSETS;
    gc->designLayouts = scene.layouts;
    gc->Start(screen);
    hp.RunSeconds(settleSeconds);
}

MenuWorld::~MenuWorld() {
    // The body runs before gc is destroyed, while hp, a base member, outlives it; so sequences
    // stop with the controller still alive.
    hp.Sequences().StopAll();
}
