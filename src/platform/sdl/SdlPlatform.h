// The desktop backend on SDL2: a resizable, high-DPI window with an OpenGL ES 2
// context, mouse and multi-touch input fed to engine::Input, audio clips mixed through
// SDL audio, and an offscreen context for tests and screenshots. The only code besides
// src/render that sees SDL or GL; this header includes neither.
#pragma once

#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Keys.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Services.h"
#include "engine/StandardServices.h"
#include "platform/sdl/WindowGeometry.h"
#include "render/Renderer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sdlplat {

struct WindowOptions {
    std::string title; // the product name
    // The window's first size in screen points; 0: the largest 9:16 size that fits the
    // display's usable area, within `limits` (FirstWindowRect), or the remembered one.
    int width = 0, height = 0;
    WindowSizeLimits limits;
    // Where the window's size, position, maximised and fullscreen states are kept
    // between runs (empty: nowhere); read at opening, written when the window closes.
    std::string geometryFile;
    std::string iconFile; // a PNG for the window's icon (empty: none)
    std::string fontDir = "assets/fonts";
    engine::Input* input = nullptr; // receives mouse, finger and wheel input; may be null
    // When set, each frame ticks this loop, which draws through its drawer: the window's
    // renderer, set for the length of the run (`frame` and `root` are then not used).
    engine::FrameLoop* loop = nullptr;
    // Fills the window outside the design (the bars beside it on a wide window).
    engine::Color clearColor{0, 0, 0, 1};
    bool vsync = true; // swap on the display's refresh; a 60 Hz timer when unavailable
    int maxFrames = 0; // stop after this many frames (0: until the window closes)
    // Called before the first frame and whenever the drawable size changes, in pixels.
    std::function<void(int pixelWidth, int pixelHeight)> onResize;
    // Called when a key the game knows goes down (arrows, Page Up/Down and Backspace
    // also while held). F11 and Alt+Enter switch fullscreen, and Escape in fullscreen
    // leaves it; those never reach onKey.
    std::function<void(engine::Key key)> onKey;
    // Where the last frame is saved as PNG when the window closes (empty: nowhere).
    std::string screenshotOnExit;
    // For the start-up and idle benchmark: a line on stderr after the first frame is
    // presented ("geoquiz: first frame drawn"), the count of frames drawn so far four
    // times a second ("geoquiz: N frames drawn so far") and at the end.
    bool reportFrames = false;
    // For the hitch benchmark: a line on stderr for every frame drawn ("geoquiz: frame
    // T W K X": T ms since the window opened when the frame began, W ms from its start to
    // the end of its present; K 0 when more than the background's drift changed, 1 when
    // only the drift did, 2 when the frame was also drawn over the kept picture; X ms of
    // the frame spent making picture textures).
    bool reportFrameTimes = false;
    // With reportFrameTimes: after each frame's line, a line for every picture texture
    // the frame made ("geoquiz: texture NAME W H FROM MS": its size, where its pixels
    // came from, frame, worker or prepared, and the ms it took).
    bool reportTextures = false;
    // Called every frame before the game's tick with the frame's dt and the ms since the
    // window opened (the benchmark's taps and keys come from here); false closes the
    // window as the player would.
    std::function<bool(float dt, double nowMs)> beforeFrame;
    // Called once, right after the first drawn frame is presented: what may wait until
    // the player sees the window (opening the audio output) starts here.
    std::function<void()> afterFirstFrame;
    // Called once SDL's video system is up, before the window is made, with the size
    // in pixels its drawable is expected to have (its size in screen points; a high-DPI
    // screen may give it more): the place to start what runs beside the window's
    // opening (the game's start on a worker). SDL's own start takes longer while the
    // process has a second thread.
    std::function<void(int pixelWidth, int pixelHeight)> onVideoReady;
    // Texture pixels made ready for the first frame (render::PrepareTextures), which
    // onOpen may hand over; the renderer takes them before the first frame.
    std::vector<render::PreparedTexture> preparedTextures;
    // Called once the window, its GL context and the renderer are up, before the first
    // frame: the place to start the game that was built while the window opened, and to
    // fill in the options that depend on it (keys, clear colour). False closes the
    // window at once and RunWindow answers 2.
    std::function<bool(WindowOptions& options)> onOpen;
    // Called as the window closes, before the GL context and SDL go.
    std::function<void()> onClose;
};

// Opens the window (see WindowOptions for its size and place) and runs until it is
// closed: each frame polls input, calls `frame(dt)` (dt in seconds, at most 0.1),
// draws `root` fitted to the window and presents it. Returns 0, 1 with a line on stderr
// when the window or the GL context cannot be made, or 2 when onOpen refused. Do not also give the
// frame loop a drawer for this window.
int RunWindow(const WindowOptions& options, const std::function<void(float dt)>& frame,
              engine::Node* root);

// Shows a modal error box with one button, SDL's own (no window of the game is needed).
// False when nothing could be shown: no display, or a video driver without a screen
// (offscreen, dummy), so tests and scripted runs never wait on a box.
bool ShowErrorDialog(const std::string& title, const std::string& text);

// Window pixels to world points (reference units, y up) for the current view; used for
// mouse and finger positions.
engine::Vec2 PixelToWorld(const render::View& view, float px, float py);

// A GL context without a visible window (SDL's offscreen video driver over EGL works
// with no display at all) rendering into a framebuffer that can be read back.
class OffscreenContext {
public:
    OffscreenContext();
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Makes the context and a width x height target and loads the renderer's fonts.
    // With supersample k > 1 frames are drawn k times larger and averaged down, which
    // smooths the edges of vector shapes in screenshots (offscreen targets have no
    // multisampling).
    bool Open(int width, int height, const std::string& fontDir, std::string* error,
              int supersample = 1);
    render::Renderer& Renderer();
    // Draws `root` with `view` (FitDesign(width, height) when not given) and returns
    // the RGBA pixels, top row first.
    std::vector<std::uint8_t> Render(const engine::Node& root);
    std::vector<std::uint8_t> Render(const engine::Node& root, const render::View& view);
    // The same, told what changed since the last frame (Renderer::Render with a hint).
    std::vector<std::uint8_t> Render(const engine::Node& root, const render::View& view,
                                     const engine::DrawHint& hint);
    bool SavePng(const std::string& path, const std::vector<std::uint8_t>& rgba) const;
    int Width() const;
    int Height() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Plays clips through the default audio output, mixing up to 16 at once. When no
// output can be opened (no sound card, a CI machine) players stay silent and one line
// is logged. Players may outlive the device; they fall silent with it.
enum class AudioOutput {
    Default, // SDL's default output device, fed from its audio thread, opened at once
    Later,   // the same, opened by OpenInBackground; silent until then
    Manual,  // no device: the owner calls Mix (tests, offline capture)
};

enum class AudioState { Closed, Opening, Open, Unavailable };

class SdlAudioDevice : public engine::AudioDevice {
public:
    explicit SdlAudioDevice(AudioOutput output = AudioOutput::Default);
    ~SdlAudioDevice() override;
    std::unique_ptr<engine::AudioPlayer>
    MakePlayer(std::shared_ptr<const engine::AudioClip> clip) override;
    bool IsOpen() const;
    AudioState State() const { return state_; }
    // Opens the default output on a thread of its own (AudioOutput::Later, once): the
    // window's first frame never waits for the sound system, and a machine with no
    // sound card pays its slow shutdown of the audio subsystem off the interface thread.
    void OpenInBackground();
    // Waits for an opening under way, then closes the output; players fall silent.
    void Close();
    // Mixes the next `frames` mono samples of what is playing into `out` (overwriting
    // it). The output device's thread calls it; with AudioOutput::Manual the owner does.
    void Mix(float* out, int frames);

    struct Mixer;

private:
    void OpenDefault();
    std::shared_ptr<Mixer> mixer_;
    std::uint32_t deviceId_ = 0;
    std::atomic<AudioState> state_{AudioState::Closed};
    std::thread opener_;
};

// Reads a WAV file into a clip (mono, 44100 Hz, float), converting as needed; null with
// a reason in `error` when the file is missing or not a WAV file.
std::shared_ptr<engine::AudioClip> LoadWavClip(const std::string& path, const std::string& name,
                                               std::string* error);

// The desktop platform: the engine runtime with the desktop's services (preferences and
// usage events in files, SDL audio, the shared random generator), run in a window. The
// game hangs under Root() and gets Services(); Run opens the window and feeds it time
// and input until it closes, drawing each frame through the frame loop.
struct SdlPlatformOptions {
    std::string prefsFile; // empty: kept in memory only
    // With no prefsFile: there was nowhere to keep the records, and the player is told
    // (a run that keeps them in memory by choice leaves it unset).
    bool prefsNotKept = false;
    std::string usageEventsFile; // empty: recorded in memory
    std::optional<std::uint32_t> seed;
    engine::Vec2 canvasSize{1080, 1920}; // the design's reference size
};

class SdlPlatform {
public:
    explicit SdlPlatform(SdlPlatformOptions options);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    engine::Platform Services();
    engine::DeviceInfo device;         // what Services() reports
    engine::UrlOpener* urls = nullptr; // the system's opener; without one nothing opens
    engine::Node& Root() { return runtime_->Root(); }
    engine::Runtime& Runtime() { return *runtime_; }

    // Opens the window and runs until it closes (RunWindow with this platform's input
    // and frame loop); 0, or 1 when the window cannot be made, or 2 when its onOpen
    // refused. The audio output opens after the first frame is presented.
    int Run(WindowOptions window);
    const SdlAudioDevice& Audio() const { return audio_; }

private:
    static std::unique_ptr<engine::PreferenceStore> MakePrefs(const SdlPlatformOptions& options);
    static std::unique_ptr<engine::UsageEventSink> MakeEvents(const std::string& file);
    SdlPlatformOptions options_;
    std::unique_ptr<engine::PreferenceStore> prefs_;
    std::unique_ptr<engine::UsageEventSink> events_;
    std::unique_ptr<engine::SharedRandom> random_;
    SdlAudioDevice audio_;
    engine::RecordingUrlOpener noUrls_;
    std::unique_ptr<engine::Runtime> runtime_;
};

} // namespace sdlplat
