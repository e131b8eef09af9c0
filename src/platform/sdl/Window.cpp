// The desktop window: SDL2 with an OpenGL ES 2 context, its size and place on the
// screen, fullscreen, the frame pacing, and the translation of mouse, finger, wheel and
// key events into engine input.
#include "platform/sdl/SdlPlatform.h"

#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/StartTrace.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace sdlplat {

engine::Vec2 PixelToWorld(const render::View& view, float px, float py) {
    return view.PixelToWorld({px, py});
}

bool ShowErrorDialog(const std::string& title, const std::string& text) {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (driver &&
        (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0))
        return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) ==
           0;
}

namespace {

void SetGlAttributes(int samples) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// Finger ids from SDL are large and device-specific; the game sees small numbers,
// the mouse being finger 0 and touches 1, 2, ... in the order they went down.
class FingerIds {
public:
    int Get(SDL_FingerID f) {
        auto it = ids_.find(f);
        if (it != ids_.end()) return it->second;
        int id = 1;
        for (bool taken = true; taken; ++id) {
            taken = false;
            for (auto& [k, v] : ids_)
                if (v == id) taken = true;
            if (!taken) break;
        }
        ids_[f] = id;
        return id;
    }
    void Drop(SDL_FingerID f) { ids_.erase(f); }
    std::vector<int> All() const {
        std::vector<int> out;
        for (auto& [k, v] : ids_)
            out.push_back(v);
        return out;
    }
    void Clear() { ids_.clear(); }

private:
    std::map<SDL_FingerID, int> ids_;
};

engine::Key KeyOf(SDL_Keycode k) {
    using engine::Key;
    switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_PAGEUP:
        return Key::PageUp;
    case SDLK_PAGEDOWN:
        return Key::PageDown;
    case SDLK_1:
    case SDLK_KP_1:
        return Key::Digit1;
    case SDLK_2:
    case SDLK_KP_2:
        return Key::Digit2;
    case SDLK_3:
    case SDLK_KP_3:
        return Key::Digit3;
    case SDLK_4:
    case SDLK_KP_4:
        return Key::Digit4;
    case SDLK_5:
    case SDLK_KP_5:
        return Key::Digit5;
    case SDLK_6:
    case SDLK_KP_6:
        return Key::Digit6;
    default:
        return Key::Other;
    }
}

// Keys that act again while held: moving through lists and pages, not pressing buttons.
bool Repeats(engine::Key k) {
    using engine::Key;
    return k == Key::Left || k == Key::Right || k == Key::Up || k == Key::Down ||
           k == Key::PageUp || k == Key::PageDown || k == Key::Backspace;
}

ScreenRect UsableArea(int display) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0)
        return {0, 0, 540, 960};
    return {r.x, r.y, r.w, r.h};
}

std::vector<ScreenRect> UsableAreas() {
    std::vector<ScreenRect> out;
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i)
        out.push_back(UsableArea(i));
    return out;
}

// Where the window opens: an explicit size centred on the first display, else the
// remembered window when it still fits a display, else the first-window rule.
ScreenRect PlaceWindow(const WindowOptions& opt, const std::optional<SavedWindow>& saved,
                       const WindowFrame& frame) {
    ScreenRect usable = UsableArea(0);
    if (opt.width > 0 && opt.height > 0)
        return {usable.x + (usable.w - opt.width) / 2, usable.y + (usable.h - opt.height) / 2,
                opt.width, opt.height};
    if (saved)
        if (auto r = RestoredWindowRect(saved->rect, UsableAreas(), frame, opt.limits)) return *r;
    return FirstWindowRect(usable, frame, opt.limits);
}

void SetIcon(SDL_Window* window, const std::string& file) {
    if (file.empty()) return;
    std::string error;
    engine::PictureRef icon = engine::LoadPictureFile(file, "icon", &error);
    if (!icon || icon->IsVector() || icon->rgba.empty()) {
        engine::Log("sdl: no window icon: " + (error.empty() ? file : error));
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(icon->rgba.data()), icon->width, icon->height, 32,
        icon->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface); // SDL keeps its own copy
    SDL_FreeSurface(surface);
}

// Mesa's llvmpipe and softpipe, SwiftShader, and other renderers without a GPU.
bool IsSoftwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) return false;
    const std::string r = name;
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (r.find(soft) != std::string::npos) return true;
    return false;
}

// The frame loop's drawer for a window: the window's renderer and its current view.
class WindowDrawer : public engine::Drawer {
public:
    WindowDrawer(render::Renderer& renderer, const render::View& view)
        : renderer_(renderer), view_(view) {}
    void Draw(engine::Node& root) override {
        if (!skip) renderer_.Render(root, view_);
    }
    void DrawFrame(engine::Node& root, const engine::DrawHint& hint) override {
        if (skip) return;
        if (!drawnOnce_) engine::TraceStart("frame: first draw begins");
        drawnOnce_ = true;
        renderer_.Render(root, view_, hint);
    }
    void PrepareToShow(const engine::Node& top, const engine::Rect& world) override {
        renderer_.PrepareTexturesAhead(top, world, view_);
    }
    void PrepareToGrowIn(const engine::Node& top, const engine::Rect& world) override {
        renderer_.PrepareTexturesAhead(top, world, view_, true);
    }
    void KeepTexturesThroughMove(const engine::Node& top) override {
        renderer_.KeepTexturesThroughMove(top, view_);
    }
    bool skip = false; // a minimised window draws nothing

private:
    render::Renderer& renderer_;
    const render::View& view_;
    bool drawnOnce_ = false;
};

} // namespace

int RunWindow(const WindowOptions& options, const std::function<void(float dt)>& frame,
              engine::Node* root) {
    WindowOptions opt = options; // onOpen may fill in what depends on the game
    // Touches arrive as finger events only; SDL would otherwise also report each as a
    // mouse click and the game would see two presses.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#ifdef SDL_HINT_WINDOWS_DPI_AWARENESS
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2"); // sharp on scaled displays
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "cannot start the video system: %s\n", SDL_GetError());
        return 1;
    }
    engine::TraceStart("window: video system up");
    std::optional<SavedWindow> saved;
    if (!opt.geometryFile.empty()) {
        std::string why;
        saved = ReadSavedWindow(opt.geometryFile, &why);
        if (!why.empty()) engine::Log("sdl: " + why);
    }
    // The window manager's frame is known only once the window is on screen; the place
    // is worked out again then (see below).
    ScreenRect place = PlaceWindow(opt, saved, {});
    if (opt.onVideoReady) opt.onVideoReady(place.w, place.h);
    SDL_Window* window = nullptr;
    SDL_GLContext ctx = nullptr;
    // Multisampling smooths the edges of vector maps; fall back without it.
    for (int samples : {4, 0}) {
        SetGlAttributes(samples);
        window =
            SDL_CreateWindow(opt.title.c_str(), place.x, place.y, place.w, place.h,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        engine::TraceStart("window: made");
        if (window) ctx = SDL_GL_CreateContext(window);
        engine::TraceStart("window: GL context made");
        if (ctx) break;
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!window || !ctx) {
        std::fprintf(stderr, "cannot open an OpenGL ES 2 window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    bool vsync = opt.vsync && SDL_GL_SetSwapInterval(1) == 0;
    {
        ScreenRect min = MinimumWindowSize(UsableArea(0), {}, opt.limits);
        SDL_SetWindowMinimumSize(window, std::min(min.w, place.w), std::min(min.h, place.h));
    }
    SetIcon(window, opt.iconFile);
    // The window's own area while it is a window, kept for the next run.
    SavedWindow windowed{place, false};
    auto noteWindowed = [&] {
        Uint32 flags = SDL_GetWindowFlags(window);
        if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
        SDL_GetWindowPosition(window, &windowed.rect.x, &windowed.rect.y);
        SDL_GetWindowSize(window, &windowed.rect.w, &windowed.rect.h);
    };
    auto isFullscreen = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; };
    auto setFullscreen = [&](bool on) {
        if (on) noteWindowed();
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            engine::Log(std::string("sdl: cannot switch fullscreen: ") + SDL_GetError());
            return;
        }
        if (!on) {
            // Back to the window it was, also where the video driver does not do so.
            SDL_SetWindowSize(window, windowed.rect.w, windowed.rect.h);
            SDL_SetWindowPosition(window, windowed.rect.x, windowed.rect.y);
        }
    };
    if (saved && saved->maximized) SDL_MaximizeWindow(window);
    if (saved && saved->fullscreen) setFullscreen(true);
    // Frames left in which to look for the window manager's frame and fit the window
    // again with it (a title bar must not push the buttons off the bottom).
    int frameChecks = opt.width > 0 && opt.height > 0 ? 0 : 30;

    render::Renderer renderer;
    std::string error;
    if (!renderer.Init(opt.fontDir, &error)) {
        std::fprintf(stderr, "cannot start the renderer: %s\n", error.c_str());
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }

    engine::TraceStart("window: renderer ready");
    renderer.TraceTextures(opt.reportFrameTimes && opt.reportTextures);

    // The window is up: the game that was building meanwhile is started now.
    if (opt.onOpen && !opt.onOpen(opt)) {
        if (opt.onClose) opt.onClose();
        renderer.ReleaseGpuObjects();
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 2;
    }

    if (!opt.preparedTextures.empty())
        renderer.AdoptPreparedTextures(std::move(opt.preparedTextures));

    // A renderer in software shades every pixel of a frame on the processor: the
    // background's drift is drawn in steps of two pixels there, one pixel on a GPU.
    const bool softwareGl = IsSoftwareRenderer();
    auto paceAmbient = [&](const render::View& v) {
        if (opt.loop) opt.loop->PaceAmbient(v.pixelsPerUnit, softwareGl);
    };
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    render::View view = render::FitDesign(pw, ph);
    view.clearColor = opt.clearColor;
    paceAmbient(view);
    // The frame loop draws through this for as long as the window runs.
    WindowDrawer drawer{renderer, view};
    if (opt.loop) opt.loop->drawer = &drawer;
    if (opt.onResize) opt.onResize(pw, ph);

    // Window points to drawable pixels (they differ on high-DPI screens).
    auto toWorldFromPoints = [&](int x, int y) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        float sx = static_cast<float>(pw) / static_cast<float>(std::max(ww, 1));
        float sy = static_cast<float>(ph) / static_cast<float>(std::max(wh, 1));
        return view.PixelToWorld({static_cast<float>(x) * sx, static_cast<float>(y) * sy});
    };
    auto toWorldFromNormalized = [&](float x, float y) {
        return view.PixelToWorld({x * static_cast<float>(pw), y * static_cast<float>(ph)});
    };

    FingerIds fingers;
    bool mouseDown = false;
    bool running = true;
    int frames = 0;
    long drawn = 0;    // frames drawn and presented (none while hidden or unchanged)
    long fromKept = 0; // of those, the ones drawn over the renderer's kept picture
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 lastReport = last;
    const Uint64 opened = last;
    auto msSince = [&](Uint64 from, Uint64 to) {
        return static_cast<double>(to - from) * 1000.0 / static_cast<double>(freq);
    };
    engine::Input* in = opt.input;
    while (running) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_MOVED ||
                    ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    noteWindowed();
                // Uncovered or resized: what the window shows may be gone.
                if (opt.loop && (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                 ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                    opt.loop->RequestRedraw();
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && in) {
                    // The system took the pointer: end every press without a click.
                    if (mouseDown) in->Cancel(0);
                    for (int id : fingers.All())
                        in->Cancel(id);
                    fingers.Clear();
                    mouseDown = false;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT) {
                    mouseDown = true;
                    if (in) in->Press(0, toWorldFromPoints(ev.button.x, ev.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID && mouseDown && in)
                    in->Move(0, toWorldFromPoints(ev.motion.x, ev.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT &&
                    mouseDown) {
                    mouseDown = false;
                    if (in) in->Release(0, toWorldFromPoints(ev.button.x, ev.button.y));
                }
                break;
            case SDL_FINGERDOWN:
                if (in)
                    in->Press(fingers.Get(ev.tfinger.fingerId),
                              toWorldFromNormalized(ev.tfinger.x, ev.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (in)
                    in->Move(fingers.Get(ev.tfinger.fingerId),
                             toWorldFromNormalized(ev.tfinger.x, ev.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (in)
                    in->Release(fingers.Get(ev.tfinger.fingerId),
                                toWorldFromNormalized(ev.tfinger.x, ev.tfinger.y));
                fingers.Drop(ev.tfinger.fingerId);
                break;
            case SDL_MOUSEWHEEL:
                if (in && ev.wheel.which != SDL_TOUCH_MOUSEID) {
                    float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                    in->Scroll(toWorldFromPoints(ev.wheel.mouseX, ev.wheel.mouseY),
                               {ev.wheel.preciseX * flip, ev.wheel.preciseY * flip});
                }
                break;
            case SDL_KEYDOWN: {
                SDL_Keycode sym = ev.key.keysym.sym;
                bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
                if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
                    if (!ev.key.repeat) setFullscreen(!isFullscreen());
                    break;
                }
                if (sym == SDLK_ESCAPE && isFullscreen()) {
                    // Escape leaves fullscreen before it means back.
                    if (!ev.key.repeat) setFullscreen(false);
                    break;
                }
                engine::Key key = KeyOf(sym);
                if (opt.onKey && key != engine::Key::Other && (!ev.key.repeat || Repeats(key)))
                    opt.onKey(key);
                break;
            }
            default:
                break;
            }
        }

        if (frameChecks > 0 && !isFullscreen()) {
            --frameChecks;
            WindowFrame wm;
            if (SDL_GetWindowBordersSize(window, &wm.top, &wm.left, &wm.bottom, &wm.right) == 0 &&
                (wm.top > 0 || wm.bottom > 0)) {
                frameChecks = 0;
                ScreenRect fit = PlaceWindow(opt, saved, wm);
                if (!(fit == place)) {
                    SDL_SetWindowSize(window, fit.w, fit.h);
                    SDL_SetWindowPosition(window, fit.x, fit.y);
                    place = fit;
                }
                ScreenRect min = MinimumWindowSize(UsableArea(0), wm, opt.limits);
                SDL_SetWindowMinimumSize(window, std::min(min.w, fit.w), std::min(min.h, fit.h));
            }
        }

        int nw = 0, nh = 0;
        SDL_GL_GetDrawableSize(window, &nw, &nh);
        if (nw != pw || nh != ph) {
            pw = nw;
            ph = nh;
            view = render::FitDesign(pw, ph);
            view.clearColor = opt.clearColor;
            paceAmbient(view);
            if (opt.onResize) opt.onResize(pw, ph);
            if (opt.loop) opt.loop->RequestRedraw();
        }

        Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
        last = now;
        // A stall (a dragged window, a debugger) must not throw animations far ahead.
        dt = std::clamp(dt, 0.0f, 0.1f);
        // A minimised or hidden window keeps its game time running but draws nothing.
        bool hidden =
            (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
        bool lastFrame = !running || (opt.maxFrames > 0 && frames + 1 >= opt.maxFrames);
        bool drewFrame = false;
        if (drawn == 0) engine::TraceStart("frame: first tick begins");
        if (opt.beforeFrame && !opt.beforeFrame(dt, msSince(opened, now))) {
            running = false;
            lastFrame = true;
        }
        if (opt.loop) {
            opt.loop->SetVisible(!hidden);
            // The last frame is read back for the screenshot: it must be drawn.
            if (lastFrame && !opt.screenshotOnExit.empty()) opt.loop->RequestRedraw();
            // Draws through the window's drawer as its last step, when anything changed.
            opt.loop->Tick(dt);
            drewFrame = opt.loop->DrewLastFrame();
        } else {
            if (frame) frame(dt);
            if (root && !hidden) {
                renderer.Render(*root, view);
                drewFrame = true;
            }
        }
        ++frames;
        if (lastFrame && !opt.screenshotOnExit.empty() && drewFrame) {
            // Read before the swap, while the back buffer still holds this frame.
            render::Framebuffer::BindScreen();
            auto px = render::ReadBoundPixels(pw, ph);
            if (!render::WritePng(opt.screenshotOnExit, pw, ph, px))
                engine::Log("sdl: cannot write " + opt.screenshotOnExit);
        }
        // A frame that drew nothing is not presented: the screen keeps the last one.
        if (drewFrame) {
            if (renderer.Stats().fromKeptLayer) ++fromKept;
            if (drawn == 0) engine::TraceStart("frame: first drawn");
            SDL_GL_SwapWindow(window);
            if (opt.reportFrameTimes) {
                const Uint64 done = SDL_GetPerformanceCounter();
                const int kind = renderer.Stats().fromKeptLayer                     ? 2
                                 : opt.loop && opt.loop->LastDrawHint().ambientOnly ? 1
                                                                                    : 0;
                std::fprintf(stderr, "geoquiz: frame %.1f %.2f %d %.2f\n", msSince(opened, now),
                             msSince(now, done), kind, renderer.Stats().textureMs);
                for (const render::TextureTraced& t : renderer.TexturesTraced())
                    std::fprintf(stderr, "geoquiz: texture %s %d %d %s %.2f\n", t.picture.c_str(),
                                 t.width, t.height,
                                 t.from == render::TextureTraced::From::Frame    ? "frame"
                                 : t.from == render::TextureTraced::From::Worker ? "worker"
                                                                                 : "prepared",
                                 t.ms);
            }
            if (++drawn == 1) {
                engine::TraceStart("frame: first presented");
                if (opt.reportFrames || engine::StartTraceOn()) {
                    // The swap may return before the frame is on screen; finishing makes it so.
                    glFinish();
                    engine::TraceStart("frame: first finished");
                }
                if (opt.reportFrames) {
                    std::fputs("geoquiz: first frame drawn\n", stderr);
                    std::fflush(stderr);
                }
                if (opt.afterFirstFrame) opt.afterFirstFrame();
            }
        }
        if (opt.reportFrames && now - lastReport >= freq / 4) {
            // Four times a second, so the benchmark can count the frames of a stretch.
            lastReport = now;
            std::fprintf(stderr, "geoquiz: %ld frames drawn so far\n", drawn);
            std::fflush(stderr);
        }
        if (lastFrame) running = false;
        if (running && (!vsync || !drewFrame)) {
            // Hold the pace at 60 frames a second (10 while hidden) when no swap waits
            // for the display; input that arrives meanwhile starts the next frame early.
            double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
            double wait = (hidden ? 0.1 : 1.0 / 60.0) - spent;
            if (wait > 0.0005) SDL_WaitEventTimeout(nullptr, static_cast<int>(wait * 1000.0 + 0.5));
        }
    }
    if (!opt.geometryFile.empty()) {
        noteWindowed();
        windowed.fullscreen = isFullscreen();
        windowed.maximized = (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
        std::string why;
        if (!WriteSavedWindow(opt.geometryFile, windowed, &why))
            engine::Log("sdl: cannot keep the window's place in " + opt.geometryFile + ": " + why);
    }
    if (opt.reportFrames) {
        std::fprintf(stderr, "geoquiz: %ld frames drawn over the kept picture\n", fromKept);
        std::fprintf(stderr, "geoquiz: %ld frames drawn\n", drawn);
    }
    if (opt.loop) opt.loop->drawer = nullptr;
    if (opt.onClose) opt.onClose();
    renderer.ReleaseGpuObjects();
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

} // namespace sdlplat
