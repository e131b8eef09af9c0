// The desktop window's options for a started game: keys to the menus, the design's
// sky in the bars beside it, the program's icon, and the window's place kept beside
// the preference store. Shared by the program and the window tests.
#pragma once

#include "app/GameStart.h"
#include "platform/sdl/SdlPlatform.h"

#include <string>

namespace app {

// `prefsFile` is the preference store's file (empty: the window's place is not kept).
sdlplat::WindowOptions DesktopWindowOptions(Game& game, engine::Input& input,
                                            const std::string& prefsFile);
// What of those needs no game: fonts, icon and the window's kept place (the title is
// the product name), so the window can open while the game is still being built.
sdlplat::WindowOptions DesktopWindowBase(const std::string& prefsFile);

// When the game cannot start (a damaged or missing edition file, the screen design):
// the text of the error box, which names the reason exactly as the error line does.
std::string StartFailureMessage(const std::string& productName, const std::string& reason);
// Shows that box; false when it could not be shown (the error line stays the record).
bool ShowStartFailure(const std::string& productName, const std::string& reason);

} // namespace app
