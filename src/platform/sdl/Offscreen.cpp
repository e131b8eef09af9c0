// An invisible GL context for render tests and screenshots: a hidden SDL window (with
// the offscreen video driver, no display is needed) and a framebuffer to draw into.
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace sdlplat {

// Draws a node tree into a framebuffer behind a hidden window and hands the pixels back as bytes.
// Open has to succeed first: it starts SDL video, then makes the window, the context, the target
// and the renderer, each needing the one before. The Render overloads fill in a default view and
// hint and end in the last one, which draws at the supersampled size and averages down to the
// output size. All of them share the state held here, and its destructor undoes whatever part of
// Open was reached.
struct OffscreenContext::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext ctx = nullptr;
    bool sdlStarted = false;
    render::Renderer renderer;
    std::unique_ptr<render::Framebuffer> target = std::make_unique<render::Framebuffer>();
    int width = 0, height = 0;
    int scale = 1; // supersampling factor

    // Runs in the reverse order of Open. The renderer is a member and outlives this body, so its
    // GL objects must be released here, before the context goes. Each handle is checked because
    // Open may have stopped halfway.
    ~Impl() {
        if (ctx) {
            SDL_GL_MakeCurrent(window, ctx);
            renderer.ReleaseGpuObjects();
            target.reset(); // its GL objects go while the context is current
            SDL_GL_DeleteContext(ctx);
        }
        if (window) SDL_DestroyWindow(window);
        // SDL counts subsystem starts, so this gives back only the one made by Open.
        if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

OffscreenContext::OffscreenContext() : impl_(std::make_unique<Impl>()) {}
OffscreenContext::~OffscreenContext() = default;

// A false return leaves what was already made in place for the destructor to free.
bool OffscreenContext::Open(int width, int height, const std::string& fontDir, std::string* error,
                            int supersample) {
    // With no display at all, the offscreen driver is the one that can work.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL picks its video driver in this call, so the hint must be set before it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    impl_->sdlStarted = true;
    // The attributes must be set before the window and context are made, since both are created
    // from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    // The window's size does not matter: drawing goes to the framebuffer.
    impl_->window =
        SDL_CreateWindow("offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!impl_->window) {
        if (error) *error = std::string("cannot make a hidden window: ") + SDL_GetError();
        return false;
    }
    impl_->ctx = SDL_GL_CreateContext(impl_->window);
    if (!impl_->ctx) {
        if (error) *error = std::string("cannot make an OpenGL ES context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->ctx);
    // Out-of-range factors are pulled in: 0 becomes 1 and 9 becomes 4.
    impl_->scale = std::clamp(supersample, 1, 4);
    // Only the target has the enlarged size: 1080 x 1920 with factor 2 makes 2160 x 3840, while
    // width and height keep 1080 x 1920.
    if (!impl_->target->Create(width * impl_->scale, height * impl_->scale, error)) return false;
    impl_->width = width;
    impl_->height = height;
    impl_->target->Bind();
    return impl_->renderer.Init(fontDir, error);
}

render::Renderer& OffscreenContext::Renderer() {
    return impl_->renderer;
}
int OffscreenContext::Width() const {
    return impl_->width;
}
int OffscreenContext::Height() const {
    return impl_->height;
}

std::vector<std::uint8_t> OffscreenContext::Render(const engine::Node& root) {
    // The view is fitted to the output size; the overload that draws scales it up.
    return Render(root, render::FitDesign(impl_->width, impl_->height));
}

std::vector<std::uint8_t> OffscreenContext::Render(const engine::Node& root,
                                                   const render::View& view) {
    return Render(root, view, engine::DrawHint{});
}

std::vector<std::uint8_t> OffscreenContext::Render(const engine::Node& root,
                                                   const render::View& view,
                                                   const engine::DrawHint& hint) {
    if (!impl_->ctx) return {};
    // Another context or framebuffer may have been bound since the last call.
    SDL_GL_MakeCurrent(impl_->window, impl_->ctx);
    impl_->target->Bind();
    const int k = impl_->scale;
    render::View v = view;
    v.pixelWidth = impl_->width * k;
    v.pixelHeight = impl_->height * k;
    // Scaled along with the pixel size, so the framing stays the same and only the detail grows.
    v.pixelsPerUnit *= static_cast<float>(k);
    impl_->renderer.Render(root, v, hint);
    std::vector<std::uint8_t> big = impl_->target->ReadPixels();
    if (k == 1) return big;
    // Box filter: every output pixel is the mean of its k x k samples.
    const int w = impl_->width, h = impl_->height;
    std::vector<std::uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                // At most 16 samples of 255 are added, 4080, far within range.
                unsigned sum = 0;
                for (int sy = 0; sy < k; ++sy)
                    for (int sx = 0; sx < k; ++sx)
                        sum += big[(static_cast<size_t>(y * k + sy) * static_cast<size_t>(w * k) +
                                    static_cast<size_t>(x * k + sx)) *
                                       4 +
                                   static_cast<size_t>(c)];
                // Adding half the divisor rounds to nearest: with k = 2, samples 255, 255, 0, 0
                // give (510 + 2) / 4 = 128, not 127.
                out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 +
                    static_cast<size_t>(c)] =
                    static_cast<std::uint8_t>((sum + static_cast<unsigned>(k * k) / 2) /
                                              static_cast<unsigned>(k * k));
            }
    return out;
}

bool OffscreenContext::SavePng(const std::string& path,
                               const std::vector<std::uint8_t>& rgba) const {
    // Expects pixels at the output size, as Render returns them, not the enlarged ones.
    return render::WritePng(path, impl_->width, impl_->height, rgba);
}

} // namespace sdlplat
