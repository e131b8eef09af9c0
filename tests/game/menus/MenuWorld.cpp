// The headless menu world used by the menu and interface-helper tests.
#include "MenuWorld.h"

#include "engine/Components.h"
#include "engine/Scroll.h"
#include "game/content/InterfaceSteps.h"
#include "game/ui/InterfaceHelpers.h"

#include <stdexcept>

namespace {
std::shared_ptr<const engine::SymbolSheet> Sheet(const std::string& name) {
    auto sheet = std::make_shared<engine::SymbolSheet>();
    sheet->name = name;
    std::string error;
    sheet->picture = engine::LoadPictureFile(std::string(GEOQUIZ_ASSETS) + "/screen/" + name + ".png",
                                             name, &error);
    return sheet;
}
} // namespace

MenuWorld::MenuWorld(const std::string& edition, float settleSeconds,
                     std::function<void(engine::PreferenceStore&)> prefill, engine::DeviceInfo device) {
    hp.device = device;
    if (prefill) prefill(hp.Prefs());
    for (const char* sheet : {"MenuSymbols", "QuizSymbols", "EndSymbols"})
        pictures.sheets[sheet] = Sheet(sheet);
    RegisterInterfaceBehaviours(behaviours);
    auto loaded = engine::LoadSceneFile(std::string(GEOQUIZ_ASSETS) + "/screen/GameScreen.json",
                                        {&pictures, &behaviours});
    sceneErrors = loaded.errors;
    scene = std::move(loaded.scene);
    engine::Node* screen = hp.Root().AddChild(std::move(scene.root));

    EditionSource source;
    source.editionDir = std::string(GEOQUIZ_FIXTURES) + "/" + edition;
    // The program's own strings table: every interface key in the six languages.
    source.stringsTablePath = std::string(GEOQUIZ_ASSETS) + "/strings/GameStrings.csv";
    auto result = LoadEdition(source);
    if (!result.ok()) throw std::runtime_error("fixture edition " + edition + " does not load");
    content = std::move(result.content);

    gc = std::make_unique<GameController>(hp.Services());
    for (auto& [name, node] : scene.templates)
        gc->screenTemplates[name] = node.get();
    gc->designColors = scene.colors;
    gc->menuHooks.startStandardQuiz = [this] {
        quizStarts.push_back("Standard");
        gc->StartQuizRun(false);
    };
    gc->menuHooks.startCustomQuiz = [this] {
        quizStarts.push_back("Custom");
        gc->StartQuizRun(true);
    };
    gc->InitializeMenuNodes(screen);
    gc->ConnectMenuButtons();
    gc->ControllerStart();
    content->Start(*gc, MakeInterfaceSteps(*gc));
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
    if (auto* s = gc->Scroller(p)) s->JumpToPage(page);
    hp.RunFrames(1);
}

void MenuWorld::ChooseOnMenu9(int modePage, int typePage) {
    JumpPager(Pager::m9_GameMode, modePage);
    JumpPager(Pager::m9_GameType, typePage);
    Tap("m9_Continue_Button");
    Wait(1.5f);
}
