// The floor of the window benchmark: an empty SDL2 window with the same OpenGL ES 2
// context settings, window flags, swap interval and frame pacing as the game's window,
// clearing and presenting every frame until it is closed. It reports the same lines on
// stderr as the game does under GEOQUIZ_REPORT_FRAMES=1 (first frame, frames so far
// four times a second, frames at the end), and the same start milestones under
// GEOQUIZ_TRACE_START.
#include "engine/StartTrace.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

int main(int argc, char** argv) {
    engine::TraceStart("main");
    // The game's first window on a 1280 x 1024 screen is 540 x 960 points.
    int width = argc > 1 ? std::atoi(argv[1]) : 540;
    int height = argc > 2 ? std::atoi(argv[2]) : 960;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "empty_window: %s\n", SDL_GetError());
        return 1;
    }
    engine::TraceStart("window: video system up");
    SDL_Window* window = nullptr;
    SDL_GLContext ctx = nullptr;
    for (int samples : {4, 0}) {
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
        window =
            SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        engine::TraceStart("window: made");
        if (window) ctx = SDL_GL_CreateContext(window);
        engine::TraceStart("window: GL context made");
        if (ctx) break;
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!window || !ctx) {
        std::fprintf(stderr, "empty_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    bool vsync = SDL_GL_SetSwapInterval(1) == 0;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    long frames = 0;
    Uint64 lastReport = SDL_GetPerformanceCounter();
    for (bool running = true; running;) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) running = false;
        Uint64 start = SDL_GetPerformanceCounter();
        int pw = 0, ph = 0;
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        glViewport(0, 0, pw, ph);
        glClearColor(0.3f, 0.5f, 0.8f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (frames == 0) engine::TraceStart("frame: first drawn");
        SDL_GL_SwapWindow(window);
        if (++frames == 1) {
            engine::TraceStart("frame: first presented");
            glFinish();
            engine::TraceStart("frame: first finished");
            std::fputs("geoquiz: first frame drawn\n", stderr);
            std::fflush(stderr);
        }
        if (start - lastReport >= freq / 4) {
            lastReport = start;
            std::fprintf(stderr, "geoquiz: %ld frames drawn so far\n", frames);
            std::fflush(stderr);
        }
        if (!vsync) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                           static_cast<double>(freq);
            double wait = 1.0 / 60.0 - spent;
            if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    std::fprintf(stderr, "geoquiz: %ld frames drawn\n", frames);
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
