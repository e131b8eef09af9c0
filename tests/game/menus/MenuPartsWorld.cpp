/*
 * Builds the menus over the screen and edition the base has loaded, runs their start calls in
 * order, then lets headless time pass so a test meets a settled screen.
 */
#include "MenuPartsWorld.h"

#include "game/menus/InterfaceSteps.h"

MenuPartsWorld::MenuPartsWorld(const std::string& edition, float settleSeconds)
    : MenuScreen(edition, {}, {}), platform(hp.Services()),
      quiz(*content, play, platform.prefs, platform.random, platform.sequences),
      records(*content, play, platform.prefs, quiz),
      menus(platform, *content, play, quiz, records, maps) {
    for (auto& [name, node] : scene.templates)
        menus.screenTemplates[name] = node.get();
    menus.designColors = scene.colors;
    menus.assetsDir = GEOQUIZ_ASSETS;
    menus.designLayouts = scene.layouts;
    menuState = &menus;
    // The controller's start without the quiz screen.
    menus.InitializeMenuNodes(screen);
    menus.ConnectMenuButtons();
    menus.ControllerStart();
    StartWithContent(menus);
    hp.RunSeconds(settleSeconds);
}

MenuPartsWorld::~MenuPartsWorld() {
    // The sequences belong to the base, which outlives the members here, so whatever still runs
    // must stop before the menus it may refer to are destroyed.
    hp.Sequences().StopAll();
}
