// The desktop platform: the engine runtime with the desktop's services, run in a window.
#include "platform/sdl/SdlPlatform.h"

#include "engine/Picture.h"
#include "engine/Preferences.h"

namespace sdlplat {

SdlPlatform::SdlPlatform(SdlPlatformOptions options)
    : options_(std::move(options)), prefs_(MakePrefs(options_)),
      events_(MakeEvents(options_.usageEventsFile)),
      random_(std::make_unique<engine::SharedRandom>(options_.seed)), audio_(AudioOutput::Later),
      runtime_(std::make_unique<engine::Runtime>(options_.canvasSize, prefs_.get())) {}

SdlPlatform::~SdlPlatform() {
    runtime_.reset(); // the game's sequences and the tree go before the stores
    prefs_->Flush();
}

std::unique_ptr<engine::PreferenceStore> SdlPlatform::MakePrefs(const SdlPlatformOptions& options) {
    if (options.prefsFile.empty()) {
        auto memory = std::make_unique<engine::MemoryPreferenceStore>();
        memory->notKept = options.prefsNotKept;
        return memory;
    }
    return std::make_unique<engine::FilePreferenceStore>(options.prefsFile);
}

std::unique_ptr<engine::UsageEventSink> SdlPlatform::MakeEvents(const std::string& file) {
    if (file.empty()) return std::make_unique<engine::RecordingUsageEventSink>();
    return std::make_unique<engine::FileUsageEventSink>(file);
}

engine::Platform SdlPlatform::Services() {
    engine::Platform p;
    p.prefs = prefs_.get();
    p.audio = &audio_;
    p.events = events_.get();
    p.urls = urls ? urls : &noUrls_;
    p.random = random_.get();
    p.sequences = &runtime_->Sequences();
    p.input = &runtime_->GetInput();
    p.frames = &runtime_->Loop();
    p.device = device;
    p.root = &runtime_->Root();
    return p;
}

int SdlPlatform::Run(WindowOptions window) {
    // The window draws what it shows: the pictures of a screen about to open are worth
    // decoding ahead.
    engine::PictureCache::Shared().SetDecodeAhead(true);
    window.input = &runtime_->GetInput();
    window.loop = &runtime_->Loop();
    // Sound is not needed to see the first frame; it comes up beside the running game.
    window.afterFirstFrame = [this, then = std::move(window.afterFirstFrame)] {
        audio_.OpenInBackground();
        if (then) then();
    };
    window.onClose = [this, then = std::move(window.onClose)] {
        if (then) then();
        audio_.Close(); // before the window's SDL_Quit
    };
    const int status = RunWindow(window, nullptr, nullptr);
    // The window is gone: nothing will show what the worker would decode.
    engine::PictureCache::Shared().StopWorker();
    return status;
}

} // namespace sdlplat
