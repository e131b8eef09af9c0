// Wiring of the desktop window to the game.
#include "app/DesktopWindow.h"

#include "app/CommandLine.h"

#include <filesystem>

namespace app {

std::string StartFailureMessage(const std::string& productName, const std::string& reason) {
    return productName + " could not start:\n\n" + reason;
}

bool ShowStartFailure(const std::string& productName, const std::string& reason) {
    return sdlplat::ShowErrorDialog(productName, StartFailureMessage(productName, reason));
}

sdlplat::WindowOptions DesktopWindowBase(const std::string& prefsFile) {
    sdlplat::WindowOptions w;
    w.fontDir = DataRoot() + "/assets/fonts";
    w.iconFile = DataRoot() + "/assets/icons/geoquiz-256.png";
    // The window's place is the desktop's business, not the game's: it is kept beside
    // the preference store, not in it.
    if (!prefsFile.empty())
        w.geometryFile = (std::filesystem::path(prefsFile).parent_path() / "window.json").string();
    return w;
}

sdlplat::WindowOptions DesktopWindowOptions(Game& game, engine::Input& input,
                                            const std::string& prefsFile) {
    sdlplat::WindowOptions w = DesktopWindowBase(prefsFile);
    GameController& gc = *game.controller;
    w.title = gc.platform.device.productName;
    w.input = &input;
    w.onKey = [&gc](engine::Key key) { gc.menus.PressKey(key); };
    // The bars beside the design on a wide window are the design's own sky.
    w.clearColor = gc.menus.DesignColor("backgroundColor");
    return w;
}

} // namespace app
