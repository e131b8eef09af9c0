// An invisible GL context for render tests and screenshots: a hidden SDL window (with
// the offscreen video driver, no display is needed) and a framebuffer to draw into.
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <cstdlib>

namespace sdlplat {

struct OffscreenContext::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext ctx = nullptr;
    bool sdlStarted = false;
    render::Renderer renderer;
    std::unique_ptr<render::Framebuffer> target = std::make_unique<render::Framebuffer>();
    int width = 0, height = 0;

    ~Impl() {
        if (ctx) {
            SDL_GL_MakeCurrent(window, ctx);
            renderer.ReleaseGpuObjects();
            target.reset(); // its GL objects go while the context is current
            SDL_GL_DeleteContext(ctx);
        }
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

OffscreenContext::OffscreenContext() : impl_(std::make_unique<Impl>()) {}
OffscreenContext::~OffscreenContext() = default;

bool OffscreenContext::Open(int width, int height, const std::string& fontDir, std::string* error) {
    // With no display at all, the offscreen driver is the one that can work.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    impl_->sdlStarted = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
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
    if (!impl_->target->Create(width, height, error)) return false;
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
    return Render(root, render::FitDesign(impl_->width, impl_->height));
}

std::vector<std::uint8_t> OffscreenContext::Render(const engine::Node& root,
                                                   const render::View& view) {
    if (!impl_->ctx) return {};
    SDL_GL_MakeCurrent(impl_->window, impl_->ctx);
    impl_->target->Bind();
    render::View v = view;
    v.pixelWidth = impl_->width;
    v.pixelHeight = impl_->height;
    impl_->renderer.Render(root, v);
    return impl_->target->ReadPixels();
}

bool OffscreenContext::SavePng(const std::string& path,
                               const std::vector<std::uint8_t>& rgba) const {
    return render::WritePng(path, impl_->width, impl_->height, rgba);
}

} // namespace sdlplat
