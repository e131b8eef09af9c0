// The headless run's wiring: frame loop, input and recording services around one
// scene tree, plus the optional offscreen renderer for screenshots.
#include "app/Session.h"

#include "engine/Log.h"
#include "engine/Scroll.h"

#include <filesystem>

#if GEOQUIZ_HAVE_OFFSCREEN
#include "platform/sdl/SdlPlatform.h"
#endif

namespace app {

namespace fs = std::filesystem;

struct Session::Offscreen {
#if GEOQUIZ_HAVE_OFFSCREEN
    sdlplat::OffscreenContext context;
#endif
    bool tried = false;
    bool open = false;
    std::string error;
};

namespace {
platform::HeadlessOptions HeadlessOptionsFor(const SessionConfig& c) {
    platform::HeadlessOptions o;
    o.prefsFile = c.prefsFile;
    o.prefsFileOps = c.prefsFileOps;
    o.usageEventsFile = c.usageEventsFile;
    o.seed = c.seed;
    o.frameTime = c.dt;
    return o;
}
} // namespace

Session::Session(SessionConfig config)
    : config_(std::move(config)), platform_(HeadlessOptionsFor(config_)),
      offscreen_(std::make_unique<Offscreen>()) {
    platform_.device.systemLanguage = config_.language;
    platform_.device.productName = config_.productName;
    platform_.device.applicationIdentifier = config_.applicationIdentifier;
    platform_.device.systemLanguages = config_.languages;
}

Session::~Session() = default;

bool Session::LoadScene(const std::string& path, std::string& error) {
    std::vector<std::string> dirs = config_.pictureDirs;
    dirs.insert(dirs.begin(), fs::path(path).parent_path().string());
    FilePictureLibrary pictures(dirs);
    engine::SceneLoadResult result = engine::LoadSceneFile(path, {&pictures, nullptr});
    if (!result.Ok() || !result.scene.root) {
        // One line: the first problem, and how many more there are.
        error = engine::FirstSceneError(result.errors);
        if (error.empty()) error = path + ": the scene has no root";
        return false;
    }
    scene_ = std::move(result.scene);
    platform_.Root().AddChild(std::move(scene_.root));
    return true;
}

engine::Node* Session::PressTarget() const {
    return platform_.GetInput().LastPressHit();
}

std::optional<driver::PagerState> Session::Pager(engine::Node* node) const {
    auto* pager = node ? node->Get<engine::PagedScroller>() : nullptr;
    if (!pager) return std::nullopt;
    auto* view = node->Get<engine::ScrollView>();
    bool settled = pager->Initialized() && !pager->Dragging() && !pager->Moving() &&
                   !(view && view->Dragging());
    return driver::PagerState{pager->currentPage, pager->PageCount(), settled};
}

std::optional<std::vector<engine::UsageEvent>> Session::Events() const {
    // With a usage-event file instead of the recorder there is nothing to list.
    auto* recorder = platform_.RecordedEvents();
    if (!recorder) return std::nullopt;
    return std::vector<engine::UsageEvent>(recorder->events.begin(), recorder->events.end());
}

std::optional<std::vector<std::string>> Session::Sounds() const {
    return platform_.Audio().ClipNames();
}

std::optional<driver::DriverHost::FrameCounts> Session::Frames() const {
    const engine::FrameLoop& loop = platform_.Loop();
    return FrameCounts{loop.FramesDrawn(), loop.FrameCount()};
}

std::optional<std::vector<std::string>> Session::Urls() const {
    const auto& opened = platform_.Urls().opened;
    return std::vector<std::string>(opened.begin(), opened.end());
}

driver::DriverHost::DroppedCounts Session::Dropped() const {
    auto* recorder = platform_.RecordedEvents();
    return {recorder ? recorder->events.Dropped() : 0, platform_.Audio().plays->Dropped(),
            platform_.Urls().opened.Dropped()};
}

std::optional<int> Session::LiveTextures() const {
    if (config_.liveTextures) return config_.liveTextures();
#if GEOQUIZ_HAVE_OFFSCREEN
    if (!offscreen_->open) return 0;
    return offscreen_->context.Renderer().LiveTextures();
#else
    return std::nullopt;
#endif
}

driver::ScreenshotResult Session::Screenshot(const std::string& file, std::string& error) {
#if GEOQUIZ_HAVE_OFFSCREEN
    Offscreen& o = *offscreen_;
    if (!o.tried) {
        o.tried = true;
        o.open = o.context.Open(1080, 1920, config_.fontDir, &o.error);
    }
    if (!o.open) {
        error = "no offscreen renderer: " + o.error;
        return driver::ScreenshotResult::Failed;
    }
    std::vector<std::uint8_t> pixels = o.context.Render(platform_.Root());
    if (!o.context.SavePng(file, pixels)) {
        error = "cannot write \"" + file + "\"";
        return driver::ScreenshotResult::Failed;
    }
    return driver::ScreenshotResult::Written;
#else
    (void)file;
    (void)error;
    return driver::ScreenshotResult::NotAvailable;
#endif
}

engine::PictureRef FilePictureLibrary::FindPicture(const std::string& name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    fs::path rel(name);
    bool safe = !name.empty() && rel.is_relative();
    for (const auto& part : rel)
        if (part == "..") safe = false;
    engine::PictureRef found;
    if (safe) {
        for (const std::string& dir : dirs_) {
            for (const fs::path& candidate :
                 {fs::path(dir) / rel, fs::path(dir) / (name + ".png")}) {
                std::error_code ec;
                if (!fs::is_regular_file(candidate, ec)) continue;
                std::string err;
                found = engine::OpenPictureFile(candidate.string(), rel.stem().string(), &err);
                if (!found) engine::Log("picture " + candidate.string() + ": " + err);
                break;
            }
            if (found) break;
        }
    }
    cache_[name] = found;
    return found;
}

} // namespace app
