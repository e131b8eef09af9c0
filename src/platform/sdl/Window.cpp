// The desktop window: SDL2 with an OpenGL ES 2 context, the frame pacing, and the
// translation of mouse and finger events into engine input.
#include "platform/sdl/SdlPlatform.h"

#include "engine/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace sdlplat {

engine::Vec2 PixelToWorld(const render::View& view, float px, float py) {
    return view.PixelToWorld({px, py});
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

} // namespace

int RunWindow(const WindowOptions& opt, const std::function<void(float dt)>& frame,
              engine::Node* root) {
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
    SDL_Window* window = nullptr;
    SDL_GLContext ctx = nullptr;
    // Multisampling smooths the edges of vector maps; fall back without it.
    for (int samples : {4, 0}) {
        SetGlAttributes(samples);
        window = SDL_CreateWindow(
            opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt.width,
            opt.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window) ctx = SDL_GL_CreateContext(window);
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

    render::Renderer renderer;
    std::string error;
    if (!renderer.Init(opt.fontDir, &error)) {
        std::fprintf(stderr, "cannot start the renderer: %s\n", error.c_str());
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }

    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    render::View view = render::FitDesign(pw, ph);
    view.clearColor = opt.clearColor;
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
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    engine::Input* in = opt.input;
    while (running) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_WINDOWEVENT:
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
            case SDL_KEYDOWN:
                if (opt.onKey && !ev.key.repeat) opt.onKey(SDL_GetKeyName(ev.key.keysym.sym));
                break;
            default:
                break;
            }
        }

        int nw = 0, nh = 0;
        SDL_GL_GetDrawableSize(window, &nw, &nh);
        if (nw != pw || nh != ph) {
            pw = nw;
            ph = nh;
            view = render::FitDesign(pw, ph);
            view.clearColor = opt.clearColor;
            if (opt.onResize) opt.onResize(pw, ph);
        }

        Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
        last = now;
        // A stall (a dragged window, a debugger) must not throw animations far ahead.
        dt = std::clamp(dt, 0.0f, 0.1f);
        if (frame) frame(dt);
        // A minimised window keeps its game time running but draws nothing.
        bool minimized = (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
        if (root && !minimized) renderer.Render(*root, view);
        ++frames;
        bool lastFrame = !running || (opt.maxFrames > 0 && frames >= opt.maxFrames);
        if (lastFrame && !opt.screenshotOnExit.empty()) {
            // Read before the swap, while the back buffer still holds this frame.
            render::Framebuffer::BindScreen();
            auto px = render::ReadBoundPixels(pw, ph);
            if (!render::WritePng(opt.screenshotOnExit, pw, ph, px))
                engine::Log("sdl: cannot write " + opt.screenshotOnExit);
        }
        SDL_GL_SwapWindow(window);
        if (lastFrame) running = false;
        if (!vsync || minimized) {
            // Without vsync hold the pace at 60 frames a second.
            double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
            double wait = 1.0 / 60.0 - spent;
            if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    renderer.ReleaseGpuObjects();
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

} // namespace sdlplat
