// The headless menu world used by the menu and interface-helper tests.
#include "MenuWorld.h"

#include "engine/Components.h"
#include "engine/Scroll.h"

MenuWorld::MenuWorld(const std::string& edition, float settleSeconds,
                     std::function<void(engine::PreferenceStore&)> prefill,
                     engine::DeviceInfo device)
    : MenuScreen(edition, std::move(prefill), device) {
    gc = std::make_unique<GameController>(hp.Services(), *content);
    for (auto& [name, node] : scene.templates)
        gc->screenTemplates[name] = node.get();
    gc->designColors = scene.colors;
    gc->menus.assetsDir = GEOQUIZ_ASSETS;
    gc->designLayouts = scene.layouts;
    gc->Start(screen);
    hp.RunSeconds(settleSeconds);
}

MenuWorld::~MenuWorld() {
    hp.Sequences().StopAll();
}

engine::Node* MenuWorld::Find(const std::string& name) const {
    return gc->screenRoot ? gc->screenRoot->Find(name) : nullptr;
}

std::string MenuWorld::TextOf(const std::string& name) const {
    auto* n = Find(name);
    auto* t = n ? n->Get<engine::Text>() : nullptr;
    return t ? t->text : std::string("<no text " + name + ">");
}

bool MenuWorld::Tap(const std::string& name) {
    return hp.Tap(Find(name));
}

void MenuWorld::JumpPager(Pager p, int page) {
    if (auto* s = gc->menus.Scroller(p)) s->JumpToPage(page);
    hp.RunFrames(1);
}

void MenuWorld::ChooseOnMenu9(int modePage, int typePage) {
    JumpPager(Pager::m9_GameMode, modePage);
    JumpPager(Pager::m9_GameType, typePage);
    Tap("m9_Continue_Button");
    Wait(1.5f);
}
