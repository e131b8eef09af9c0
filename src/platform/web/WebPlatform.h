// The browser backend on Emscripten's HTML5 and WebGL bindings: a WebGL context on the
// page's canvas that fills the viewport, touch and mouse input fed to engine::Input,
// Web Audio clips, the preference store's file operations on IndexedDB, links opened
// in a new tab and the browser's device information. The page's script (web/) opens
// the store and fetches the content before the program starts.
#pragma once

#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Keys.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Services.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace webplat {

struct BrowserOptions {
    std::string canvas = "#canvas"; // CSS selector of the canvas element
    std::string fontDir;            // the renderer's fonts in the program's file system
    engine::Input* input = nullptr; // receives every finger; the mouse is finger 0
    engine::Color clearColor{0, 0, 0, 1};
    // Called when the page goes to the background (visibilitychange to hidden, pagehide):
    // the moment to write what must survive a killed tab.
    std::function<void()> onHidden;
    // Called when a key the game knows goes down; true when it used the key (the
    // browser then does nothing more with it, such as scrolling).
    std::function<bool(engine::Key key)> onKey;
    // The frame loop that `frame` ticks: when given, an animation frame draws only when
    // that tick drew (something shown changed; the canvas keeps showing the last frame
    // otherwise), and the page's visibility reaches it.
    engine::FrameLoop* frames = nullptr;
};

// Makes the WebGL context (WebGL 2 where present, else WebGL 1), starts the renderer
// and hands the browser's animation frames to `frame(dt)` followed by drawing `root`;
// while `options.frames` rests (FrameLoop::Resting) ten ticks a second instead, woken at
// once by input, a resize or a picture arriving; no ticks while the page is hidden.
// Returns at once (the browser owns the loop); false with a line on stderr when no
// context can be made. `frame` and `root` must live for the page's whole life.
bool StartBrowserLoop(const BrowserOptions& options, std::function<void(float dt)> frame,
                      engine::Node* root);

// The next animation frame ticks the loop even while it rests (StartBrowserLoop): for a
// change the loop cannot see coming, such as a driver command run from the page.
void WakeFrames();

// Pictures of the edition that the page fetches the first time they would be drawn
// (their files are empty until then; the content list gives their sizes).
void FetchPicturesOnFirstUse();

// A world point (reference units, origin at the centre, y up) as a point of the page
// in CSS pixels from the canvas's top-left corner; false before the loop has started.
bool WorldToPage(engine::Vec2 world, double& cssX, double& cssY);

// The picture textures the canvas's renderer holds now; empty before the loop has started.
std::optional<int> LiveTextures();

// The preference store's file operations on one IndexedDB object store: each file is
// one record, replaced whole in one transaction, so a killed tab leaves the old or the
// new text. Reads answer from the records the page loaded before start-up; writes go
// out at once, one transaction at a time, the newest text winning.
std::shared_ptr<engine::PreferenceFileOps> IndexedDbFileOps();
// Starts any write still waiting (the page is going away).
void FlushIndexedDbWrites();

// Players that hand their clip's name and volume to the page's Web Audio graph; the
// page decodes assets/sounds/<name>.wav on first need and unlocks audio on the first
// touch, as browsers require.
class WebAudioDevice : public engine::AudioDevice {
public:
    std::unique_ptr<engine::AudioPlayer>
    MakePlayer(std::shared_ptr<const engine::AudioClip> clip) override;
};

// Opens http(s) addresses in a new tab, without giving the page a handle on it.
class NewTabUrlOpener : public engine::UrlOpener {
public:
    bool Open(const std::string& url) override;
};

// The browser's language (navigator.languages, English names), memory and screen.
engine::DeviceInfo BrowserDeviceInfo(engine::DeviceInfo base);

} // namespace webplat
