// One run of the program without a window of its own: the headless platform (frame
// loop, input, recording services, preferences in memory or in a file) with a scene
// loaded under its canvas. It is the headless driver's host; the game, when it runs,
// is handed the platform bundle and adds its hooks.
#pragma once

#include "app/driver/DriverHost.h"
#include "engine/SceneFile.h"
#include "platform/headless/HeadlessPlatform.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct SessionConfig {
    std::string prefsFile;                                   // empty: a fresh in-memory store
    std::shared_ptr<engine::PreferenceFileOps> prefsFileOps; // null: the system's files
    std::string usageEventsFile;          // empty: events are recorded for the driver
    std::optional<std::uint32_t> seed;    // empty: the shared generator is unseeded
    std::string language = "English";     // the device's system language
    std::vector<std::string> languages;   // its languages by preference (first: language)
    float dt = 1.0f / 60.0f;              // simulated seconds per frame
    std::vector<std::string> pictureDirs; // where scene pictures are looked up, in order
    std::string fontDir;                  // for screenshots
    std::string productName;              // the product's identity (assets/product.json)
    std::string applicationIdentifier;
    // Where the frames are drawn by a renderer of the platform (the browser's canvas):
    // its live textures. Unset: the offscreen renderer's, where there is one.
    std::function<std::optional<int>()> liveTextures;
};

class Session : public driver::DriverHost {
public:
    explicit Session(SessionConfig config);
    ~Session() override;

    // Loads a scene file under the canvas; false with one line per problem in `error`.
    bool LoadScene(const std::string& path, std::string& error);

    platform::HeadlessPlatform& Headless() { return platform_; }
    engine::Input& GetInput() { return platform_.GetInput(); }
    const engine::Scene& LoadedScene() const { return scene_; }

    // DriverHost.
    engine::Node* Root() override { return &platform_.Root(); }
    void RunFrame(float dt) override { platform_.Loop().Tick(dt); }
    bool HasTouchInput() const override { return true; }
    void TouchDown(int finger, engine::Vec2 world) override { platform_.Press(finger, world); }
    void TouchMove(int finger, engine::Vec2 world) override { platform_.Move(finger, world); }
    void TouchUp(int finger, engine::Vec2 world) override { platform_.Release(finger, world); }
    engine::Node* PressTarget() const override;
    bool HasPagers() const override { return true; }
    std::optional<driver::PagerState> Pager(engine::Node* node) const override;
    engine::PreferenceStore* Prefs() override { return &platform_.Prefs(); }
    std::optional<std::vector<engine::UsageEvent>> Events() const override;
    std::optional<std::vector<std::string>> Sounds() const override;
    std::optional<FrameCounts> Frames() const override;
    std::optional<std::vector<std::string>> Urls() const override;
    DroppedCounts Dropped() const override;
    driver::ScreenshotResult Screenshot(const std::string& file, std::string& error) override;
    // The platform renderer's textures when the config names them, else the offscreen
    // renderer's: 0 until the first screenshot draws.
    std::optional<int> LiveTextures() const override;

private:
    struct Offscreen;
    SessionConfig config_;
    mutable platform::HeadlessPlatform platform_;
    engine::Scene scene_; // templates and design colours of the loaded scene
    std::unique_ptr<Offscreen> offscreen_;
};

// Finds scene pictures as files: "<dir>/<name>", then "<dir>/<name>.png", in each
// folder in turn. Names with a ".." part or an absolute path are refused.
class FilePictureLibrary : public engine::PictureLibrary {
public:
    explicit FilePictureLibrary(std::vector<std::string> dirs) : dirs_(std::move(dirs)) {}
    engine::PictureRef FindPicture(const std::string& name) override;

private:
    std::vector<std::string> dirs_;
    std::map<std::string, engine::PictureRef> cache_;
};

} // namespace app
