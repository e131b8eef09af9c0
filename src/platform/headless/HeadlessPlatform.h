// The headless backend: every platform service in a recording or file form and the
// engine runtime, driven with a fixed frame time and injected touches.
#pragma once

#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/Sequence.h"
#include "engine/Services.h"
#include "engine/StandardServices.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

struct HeadlessOptions {
    std::string prefsFile; // empty: an in-memory, recording store
    // How the file store reaches its file (null: the operating system's files).
    std::shared_ptr<engine::PreferenceFileOps> prefsFileOps;
    std::string usageEventsFile;           // empty: a recording sink
    std::optional<std::uint32_t> seed = 1; // nullopt: seeded from std::random_device
    float frameTime = 1.0f / 60.0f;
};

class HeadlessPlatform {
public:
    static constexpr float kWidth = 1080, kHeight = 1920;

    explicit HeadlessPlatform(HeadlessOptions options = {});
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    // The bundle handed to the game.
    engine::Platform Services();
    engine::DeviceInfo device; // what Services() reports; tests may change it

    engine::Node& Root() { return runtime_->Root(); }
    engine::FrameLoop& Loop() { return runtime_->Loop(); }
    const engine::FrameLoop& Loop() const { return runtime_->Loop(); }
    engine::Input& GetInput() { return runtime_->GetInput(); }
    engine::SequenceRunner& Sequences() { return runtime_->Sequences(); }
    engine::PreferenceStore& Prefs() { return *prefs_; }
    engine::MemoryPreferenceStore* MemoryPrefs();      // null when a file store is used
    engine::RecordingUsageEventSink* RecordedEvents(); // null when events go to a file
    engine::RecordingUrlOpener& Urls() { return urls_; }
    engine::RecordingAudioDevice& Audio() { return audio_; }
    engine::SharedRandom& Random() { return *random_; }
    float FrameTime() const { return options_.frameTime; }

    void RunFrames(int frames);
    void RunSeconds(float seconds); // whole frames, rounded up

    // Raw touches at world points (reference units, origin at the centre, y up); they
    // take effect at the next frame.
    void Press(int finger, engine::Vec2 at) { GetInput().Press(finger, at); }
    void Move(int finger, engine::Vec2 to) { GetInput().Move(finger, to); }
    void Release(int finger, engine::Vec2 at) { GetInput().Release(finger, at); }

    // Press at the centre of the node's world rectangle, one frame, release, one frame.
    // Answers whether the press reached an interactable button; a hidden or missing
    // node is not tapped at all.
    bool Tap(engine::Node* node);
    bool TapAt(engine::Vec2 at);
    // One finger from `from` to `to` in `frames` equal steps (one per frame), then up.
    void Drag(engine::Vec2 from, engine::Vec2 to, int frames = 10, int finger = 0);
    // Two fingers on a horizontal line through `centre`, from `startDistance` apart to
    // `endDistance` apart over `frames` frames, then both up.
    void Pinch(engine::Vec2 centre, float startDistance, float endDistance, int frames = 10);

private:
    HeadlessOptions options_;
    std::unique_ptr<engine::PreferenceStore> prefs_;
    std::unique_ptr<engine::UsageEventSink> events_;
    engine::RecordingUrlOpener urls_;
    engine::RecordingAudioDevice audio_;
    std::unique_ptr<engine::SharedRandom> random_;
    std::unique_ptr<engine::Runtime> runtime_; // the canvas, input, runner and loop
};

} // namespace platform
