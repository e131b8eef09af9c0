// The headless backend's wiring and its input helpers.
#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr int kTapFinger = 90; // ids the helpers use, apart from a script's own fingers
constexpr int kPinchFingerA = 91, kPinchFingerB = 92;
} // namespace

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options)
    : options_(std::move(options)), random_(std::make_unique<engine::SharedRandom>(options_.seed)) {
    if (options_.prefsFile.empty())
        prefs_ = std::make_unique<engine::MemoryPreferenceStore>();
    else
        // Saves run on the store's own thread: a large store never costs a frame its
        // disk time.
        prefs_ = std::make_unique<engine::FilePreferenceStore>(
            options_.prefsFile,
            engine::FileStoreOptions{.ops = options_.prefsFileOps, .background = true});
    if (options_.usageEventsFile.empty())
        events_ = std::make_unique<engine::RecordingUsageEventSink>();
    else
        events_ = std::make_unique<engine::FileUsageEventSink>(options_.usageEventsFile);
    runtime_ = std::make_unique<engine::Runtime>(engine::Vec2{kWidth, kHeight}, prefs_.get(),
                                                 options_.frameTime);
}

HeadlessPlatform::~HeadlessPlatform() {
    // Sequences may refer to nodes; the runtime stops them before its tree goes.
    runtime_.reset();
    prefs_->Flush();
}

engine::Platform HeadlessPlatform::Services() {
    engine::Platform p;
    p.prefs = prefs_.get();
    p.audio = &audio_;
    p.events = events_.get();
    p.urls = &urls_;
    p.random = random_.get();
    p.sequences = &Sequences();
    p.input = &GetInput();
    p.frames = &Loop();
    p.device = device;
    p.root = &Root();
    return p;
}

engine::MemoryPreferenceStore* HeadlessPlatform::MemoryPrefs() {
    return dynamic_cast<engine::MemoryPreferenceStore*>(prefs_.get());
}

engine::RecordingUsageEventSink* HeadlessPlatform::RecordedEvents() {
    return dynamic_cast<engine::RecordingUsageEventSink*>(events_.get());
}

void HeadlessPlatform::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        runtime_->Tick(options_.frameTime);
}

void HeadlessPlatform::RunSeconds(float seconds) {
    RunFrames(static_cast<int>(std::ceil(seconds / options_.frameTime - 1e-4f)));
}

bool HeadlessPlatform::Tap(engine::Node* node) {
    if (!node || !node->ActiveInHierarchy()) return false;
    return TapAt(node->WorldCenter());
}

bool HeadlessPlatform::TapAt(engine::Vec2 at) {
    GetInput().Press(kTapFinger, at);
    RunFrames(1);
    bool reached = GetInput().LastPressReachedInteractable();
    GetInput().Release(kTapFinger, at);
    RunFrames(1);
    return reached;
}

void HeadlessPlatform::Drag(engine::Vec2 from, engine::Vec2 to, int frames, int finger) {
    frames = std::max(1, frames);
    GetInput().Press(finger, from);
    RunFrames(1);
    for (int i = 1; i <= frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        GetInput().Move(finger, from + (to - from) * t);
        RunFrames(1);
    }
    GetInput().Release(finger, to);
    RunFrames(1);
}

void HeadlessPlatform::Pinch(engine::Vec2 centre, float startDistance, float endDistance,
                             int frames) {
    frames = std::max(1, frames);
    auto at = [&](float d, float side) { return centre + engine::Vec2{side * d * 0.5f, 0}; };
    GetInput().Press(kPinchFingerA, at(startDistance, -1));
    GetInput().Press(kPinchFingerB, at(startDistance, +1));
    RunFrames(1);
    for (int i = 1; i <= frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        float d = startDistance + (endDistance - startDistance) * t;
        GetInput().Move(kPinchFingerA, at(d, -1));
        GetInput().Move(kPinchFingerB, at(d, +1));
        RunFrames(1);
    }
    GetInput().Release(kPinchFingerA, at(endDistance, -1));
    GetInput().Release(kPinchFingerB, at(endDistance, +1));
    RunFrames(1);
}

} // namespace platform
