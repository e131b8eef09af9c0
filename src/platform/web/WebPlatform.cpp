// The browser backend: WebGL context and frame loop, touch and mouse input, the page's
// Web Audio and IndexedDB glue (web/geoquiz-page.js), links and device information.
//
// Sections: page glue (EM_JS) · input · the frame loop · store · audio, links, device.
#include "platform/web/WebPlatform.h"

#include "engine/Log.h"
#include "engine/StandardServices.h"
#include "render/Renderer.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <vector>

namespace webplat {

// ---- page glue -----------------------------------------------------------------------
// The page's script puts its helpers on Module.geoquizPage before the program starts.

namespace {

// Strings handed back from the page are malloc'd UTF-8 copies; the caller frees them.
EM_JS(char*, PageStoreRead, (const char* path), {
    var text = Module.geoquizPage.store.read(UTF8ToString(path));
    if (text == null) return 0; // null or undefined: no record
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
EM_JS(int, PageStoreWrite, (const char* path, const char* text),
      { return Module.geoquizPage.store.write(UTF8ToString(path), UTF8ToString(text)) ? 1 : 0; });
EM_JS(int, PageStoreRename, (const char* from, const char* to),
      { return Module.geoquizPage.store.rename(UTF8ToString(from), UTF8ToString(to)) ? 1 : 0; });
EM_JS(int, PageStoreExists, (const char* path),
      { return Module.geoquizPage.store.exists(UTF8ToString(path)) ? 1 : 0; });
EM_JS(void, PageStoreFlush, (), { Module.geoquizPage.store.flush(); });
// 0: the storage is open and was read; 1: it could not be opened; 2: it could not be read.
EM_JS(int, PageStoreProblem, (), {
    var p = Module.geoquizPage.store.problem;
    return p == "closed" ? 1 : p == "unreadable" ? 2 : 0;
});
EM_JS(char*, PageStoreTakeFailure, (), {
    var why = Module.geoquizPage.store.takeFailure();
    if (why == null) return 0;
    var size = lengthBytesUTF8(why) + 1;
    var out = _malloc(size);
    stringToUTF8(why, out, size);
    return out;
});
EM_JS(void, PagePlayClip, (const char* name, float volume),
      { Module.geoquizPage.audio.play(UTF8ToString(name), volume); });
EM_JS(void, PageOpenTab, (const char* url), {
    // noopener: the new page gets no handle on this one.
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});
EM_JS(char*, PageLanguages, (), {
    var list = (navigator.languages && navigator.languages.length) ? navigator.languages
                                                                   : [navigator.language || "en"];
    var text = list.join(",");
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
EM_JS(int, PageMemoryMB, (),
      { return navigator.deviceMemory ? navigator.deviceMemory * 1024 : 0; });
EM_JS(int, PageDeferredSize, (const char* path),
      { return Module.geoquizPage.pictures.size(UTF8ToString(path)); });
EM_JS(void, PageWantPicture, (const char* path),
      { Module.geoquizPage.pictures.want(UTF8ToString(path)); });
EM_JS(void, PageFirstFrame, (), {
    if (Module.geoquizPage.onFirstFrame) Module.geoquizPage.onFirstFrame();
});

std::string TakeString(char* s) {
    if (!s) return {};
    std::string out(s);
    std::free(s);
    return out;
}

// ---- input ---------------------------------------------------------------------------

// Browser touch identifiers are arbitrary; the game sees small numbers, the mouse
// being finger 0 and touches 1, 2, ... in the order they went down.
class FingerIds {
public:
    int Get(long id) {
        if (auto it = ids_.find(id); it != ids_.end()) return it->second;
        int n = 1;
        for (bool taken = true; taken; ++n) {
            taken = false;
            for (auto& [k, v] : ids_)
                if (v == n) taken = true;
            if (!taken) break;
        }
        ids_[id] = n;
        return n;
    }
    void Drop(long id) { ids_.erase(id); }

private:
    std::map<long, int> ids_;
};

struct Loop {
    BrowserOptions options;
    std::function<void(float)> frame;
    engine::Node* root = nullptr;
    render::Renderer renderer;
    render::View view;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    FingerIds fingers;
    bool mouseDown = false;
    double lastTime = 0;
    bool presented = false;
    bool softwareGl = false;
    long animationFrame = 0, restTimer = 0; // the next tick asked for, if any
    double cssWidth = 0, cssHeight = 0, ratio = 0;

    engine::Vec2 ToWorld(double cssX, double cssY) const {
        const double sx = cssWidth > 0 ? view.pixelWidth / cssWidth : 1;
        const double sy = cssHeight > 0 ? view.pixelHeight / cssHeight : 1;
        return view.PixelToWorld({static_cast<float>(cssX * sx), static_cast<float>(cssY * sy)});
    }

    // The canvas is laid out by the page's style to fill the viewport; its drawing
    // buffer follows at the device's pixel ratio, fitted as the desktop window is.
    // True when the canvas changed size (which clears it).
    bool FitCanvas() {
        double w = 0, h = 0;
        emscripten_get_element_css_size(options.canvas.c_str(), &w, &h);
        double r = emscripten_get_device_pixel_ratio();
        if (w == cssWidth && h == cssHeight && r == ratio) return false;
        cssWidth = w;
        cssHeight = h;
        ratio = r;
        int pw = std::max(1, static_cast<int>(w * r + 0.5));
        int ph = std::max(1, static_cast<int>(h * r + 0.5));
        // Setting a canvas's size, even to the one it has, makes its drawing buffer anew;
        // the page sized it before the program started.
        int cw = 0, ch = 0;
        emscripten_get_canvas_element_size(options.canvas.c_str(), &cw, &ch);
        if (cw != pw || ch != ph)
            emscripten_set_canvas_element_size(options.canvas.c_str(), pw, ph);
        view = render::FitDesign(pw, ph);
        view.clearColor = options.clearColor;
        PaceAmbient();
        return true;
    }

    // The background's drift is drawn in steps of this canvas's device pixels, as in
    // the desktop window (two pixels, less often, where WebGL runs on the processor).
    void PaceAmbient() {
        if (options.frames) options.frames->PaceAmbient(view.pixelsPerUnit, softwareGl);
    }
};

// True when the context's WebGL is drawn on the processor (SwiftShader, llvmpipe): the
// browser names its real renderer through the debug renderer extension, where it has it.
bool IsSoftwareWebGl(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) {
    std::string names;
    for (GLenum name : {GLenum(GL_RENDERER), GLenum(0x9246 /* UNMASKED_RENDERER_WEBGL */)}) {
        if (name != GL_RENDERER &&
            !emscripten_webgl_enable_extension(context, "WEBGL_debug_renderer_info"))
            continue;
        if (const auto* s = reinterpret_cast<const char*>(glGetString(name))) names += s;
    }
    for (const char* soft : {"SwiftShader", "llvmpipe", "softpipe", "Software"})
        if (names.find(soft) != std::string::npos) return true;
    return false;
}

Loop* gLoop = nullptr; // the page has one canvas and one loop

void Wake(Loop* loop);

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto* loop = static_cast<Loop*>(data);
    engine::Input* in = loop->options.input;
    if (!in) return EM_TRUE;
    Wake(loop);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        engine::Vec2 at = loop->ToWorld(t.targetX, t.targetY);
        int finger = loop->fingers.Get(t.identifier);
        switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            in->Press(finger, at);
            break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
            in->Move(finger, at);
            break;
        case EMSCRIPTEN_EVENT_TOUCHEND:
            in->Release(finger, at);
            loop->fingers.Drop(t.identifier);
            break;
        default: // touchcancel: the browser took the finger (a system gesture)
            in->Cancel(finger);
            loop->fingers.Drop(t.identifier);
            break;
        }
    }
    return EM_TRUE; // no emulated mouse events, no page scrolling or zooming
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto* loop = static_cast<Loop*>(data);
    engine::Input* in = loop->options.input;
    if (!in) return EM_FALSE;
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE || loop->mouseDown) Wake(loop);
    engine::Vec2 at = loop->ToWorld(e->targetX, e->targetY);
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (e->button != 0) return EM_FALSE;
        loop->mouseDown = true;
        in->Press(0, at);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (loop->mouseDown) in->Move(0, at);
        return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (e->button != 0 || !loop->mouseDown) return EM_FALSE;
        loop->mouseDown = false;
        in->Release(0, at);
        return EM_TRUE;
    default:
        return EM_FALSE;
    }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    auto* loop = static_cast<Loop*>(data);
    if (e->hidden && loop->options.onHidden) loop->options.onHidden();
    if (loop->options.frames) loop->options.frames->SetVisible(!e->hidden);
    Wake(loop);
    return EM_FALSE;
}

// A new size or pixel ratio (a turned phone, a zoom) is taken at the next frame.
EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* data) {
    Wake(static_cast<Loop*>(data));
    return EM_FALSE;
}

// The browser's key names (KeyboardEvent.key) as the game's keys.
engine::Key KeyOf(const std::string& k) {
    using engine::Key;
    static const std::map<std::string, Key> keys = {
        {"Enter", Key::Enter},
        {"Escape", Key::Escape},
        {"BrowserBack", Key::Escape},
        {"GoBack", Key::Escape},
        {"Backspace", Key::Backspace},
        {"ArrowLeft", Key::Left},
        {"ArrowRight", Key::Right},
        {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down},
        {"PageUp", Key::PageUp},
        {"PageDown", Key::PageDown},
        {"1", Key::Digit1},
        {"2", Key::Digit2},
        {"3", Key::Digit3},
        {"4", Key::Digit4},
        {"5", Key::Digit5},
        {"6", Key::Digit6},
    };
    auto it = keys.find(k);
    return it == keys.end() ? Key::Other : it->second;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* data) {
    auto* loop = static_cast<Loop*>(data);
    if (e->repeat || e->ctrlKey || e->altKey || e->metaKey || !loop->options.onKey) return EM_FALSE;
    engine::Key key = KeyOf(e->key);
    if (key == engine::Key::Other) return EM_FALSE;
    Wake(loop);
    return loop->options.onKey(key) ? EM_TRUE : EM_FALSE;
}

// ---- the frame loop ------------------------------------------------------------------

void Frame(void* data) {
    auto* loop = static_cast<Loop*>(data);
    double now = emscripten_get_now();
    float dt = loop->lastTime > 0 ? static_cast<float>((now - loop->lastTime) / 1000.0) : 0.0f;
    loop->lastTime = now;
    // A background tab gets no frames; coming back must not throw animations far ahead.
    dt = std::clamp(dt, 0.0f, 0.1f);
    engine::FrameLoop* frames = loop->options.frames;
    if (loop->FitCanvas() && frames) frames->RequestRedraw();
    if (loop->frame) loop->frame(dt);
    if (loop->root && !frames)
        loop->renderer.Render(*loop->root, loop->view);
    else if (loop->root && frames->DrewLastFrame())
        loop->renderer.Render(*loop->root, loop->view, frames->LastDrawHint());
    if (!loop->presented) {
        loop->presented = true;
        PageFirstFrame();
    }
}

// Ticks while the frame loop is at rest (nothing drawn for a while): ten a second, as a
// hidden desktop window's, instead of the browser's every animation frame, which keeps
// the page's renderer and the GPU process busy even when nothing is drawn.
constexpr double kRestTickMs = 100;

void Tick(Loop* loop);

EM_BOOL OnAnimationFrame(double, void* data) {
    auto* loop = static_cast<Loop*>(data);
    loop->animationFrame = 0;
    Tick(loop);
    return EM_FALSE; // the next one is asked for by Tick
}

void OnRestTick(void* data) {
    auto* loop = static_cast<Loop*>(data);
    loop->restTimer = 0;
    Tick(loop);
}

// Asks for the next tick: the browser's next animation frame, or at rest a timer; none
// while the page is hidden (it wakes when shown again).
void Schedule(Loop* loop) {
    if (loop->animationFrame || loop->restTimer) return;
    engine::FrameLoop* frames = loop->options.frames;
    if (frames && !frames->Visible()) return;
    if (frames && frames->Resting())
        loop->restTimer = emscripten_set_timeout(OnRestTick, kRestTickMs, loop);
    else
        loop->animationFrame = emscripten_request_animation_frame(OnAnimationFrame, loop);
}

void Tick(Loop* loop) {
    try {
        Frame(loop);
    } catch (const std::exception& e) {
        // Nothing more can be drawn safely; the page keeps its last frame.
        std::fprintf(stderr, "web: the frame loop stopped: %s\n", e.what());
        return;
    }
    Schedule(loop);
}

// Input, a resize, a picture or a driver command: the next animation frame ticks, even
// at rest.
void Wake(Loop* loop) {
    if (loop->restTimer) {
        emscripten_clear_timeout(loop->restTimer);
        loop->restTimer = 0;
    }
    if (!loop->animationFrame)
        loop->animationFrame = emscripten_request_animation_frame(OnAnimationFrame, loop);
}

} // namespace

bool StartBrowserLoop(const BrowserOptions& options, std::function<void(float dt)> frame,
                      engine::Node* root) {
    auto* loop = new Loop; // lives as long as the page
    loop->options = options;
    loop->frame = std::move(frame);
    loop->root = root;
    const char* canvas = loop->options.canvas.c_str();

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.stencil = EM_TRUE;   // masks
    attrs.antialias = EM_TRUE; // smooth vector map edges
    attrs.premultipliedAlpha = EM_FALSE;
    // The renderer draws with WebGL's core alone; turning every extension the browser
    // has on, one by one, took tens of milliseconds of the start.
    attrs.enableExtensionsByDefault = EM_FALSE;
    for (int version : {2, 1}) {
        attrs.majorVersion = version;
        loop->context = emscripten_webgl_create_context(canvas, &attrs);
        if (loop->context > 0) break;
    }
    if (loop->context <= 0) {
        std::fprintf(stderr, "web: this browser gives no WebGL context\n");
        delete loop;
        return false;
    }
    emscripten_webgl_make_context_current(loop->context);
    std::string error;
    if (!loop->renderer.Init(loop->options.fontDir, &error)) {
        std::fprintf(stderr, "web: cannot start the renderer: %s\n", error.c_str());
        delete loop;
        return false;
    }
    loop->softwareGl = IsSoftwareWebGl(loop->context);
    loop->FitCanvas();

    emscripten_set_touchstart_callback(canvas, loop, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas, loop, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas, loop, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, loop, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(canvas, loop, EM_TRUE, OnMouse);
    // Moves and releases are followed on the whole page so a drag may leave the canvas.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, loop, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, loop, EM_TRUE, OnMouse);
    emscripten_set_visibilitychange_callback(loop, EM_TRUE, OnVisibility);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, loop, EM_TRUE, OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, loop, EM_FALSE, OnResize);
    gLoop = loop;
    // The browser's animation frames pace the loop, as the display refreshes.
    Wake(loop);
    return true;
}

void WakeFrames() {
    if (gLoop) Wake(gLoop);
}

bool WorldToPage(engine::Vec2 world, double& cssX, double& cssY) {
    if (!gLoop || gLoop->cssWidth <= 0 || gLoop->cssHeight <= 0) return false;
    const render::View& v = gLoop->view;
    const double px = (world.x - v.center.x) * v.pixelsPerUnit + v.pixelWidth / 2.0;
    const double py = (v.center.y - world.y) * v.pixelsPerUnit + v.pixelHeight / 2.0;
    cssX = px * gLoop->cssWidth / v.pixelWidth;
    cssY = py * gLoop->cssHeight / v.pixelHeight;
    return true;
}

std::optional<int> LiveTextures() {
    if (!gLoop) return std::nullopt;
    return gLoop->renderer.LiveTextures();
}

// ---- pictures on first use -----------------------------------------------------------

namespace {
class PagePictures : public engine::DeferredPictureSource {
public:
    bool DeferredSize(const std::string& path, int& width, int& height) override {
        int packed = PageDeferredSize(path.c_str()); // width << 16 | height, 0: here
        if (packed <= 0) return false;
        width = packed >> 16;
        height = packed & 0xFFFF;
        return true;
    }
    void Want(const std::string& path) override { PageWantPicture(path.c_str()); }
};
} // namespace

void FetchPicturesOnFirstUse() {
    static PagePictures source;
    engine::SetDeferredPictureSource(&source);
}

// ---- store ---------------------------------------------------------------------------

namespace {

class PageStoreOps : public engine::PreferenceFileOps {
public:
    bool Read(const std::string& path, std::string& contents, std::string& error) override {
        if (PageStoreProblem() == 2) {
            error = "the browser's storage could not be read";
            return false;
        }
        char* text = PageStoreRead(path.c_str());
        if (!text) {
            error.clear(); // no record yet: a first start
            return false;
        }
        contents = TakeString(text);
        return true;
    }
    bool ReplaceDurably(const std::string& path, const std::string& contents,
                        std::string& error) override {
        if (PageStoreWrite(path.c_str(), contents.c_str())) return true;
        // The page keeps the text and tries again by itself while its saves fail.
        error = PageStoreProblem() == 1 ? "the browser's storage is not open"
                                        : "the browser's storage refused the last save";
        return false;
    }
    bool Rename(const std::string& from, const std::string& to, std::string& error) override {
        if (PageStoreRename(from.c_str(), to.c_str())) return true;
        error = "no record " + from;
        return false;
    }
    bool Exists(const std::string& path) override { return PageStoreExists(path.c_str()) != 0; }
    std::string WriteProblem(const std::string&) override {
        return PageStoreProblem() == 1 ? "the browser's storage could not be opened"
                                       : std::string();
    }
    // A transaction commits after the write call has returned; its failure comes here.
    bool LateFailure(std::string& error) override {
        char* why = PageStoreTakeFailure();
        if (!why) return false;
        error = TakeString(why);
        return true;
    }
};

} // namespace

std::shared_ptr<engine::PreferenceFileOps> IndexedDbFileOps() {
    return std::make_shared<PageStoreOps>();
}

void FlushIndexedDbWrites() {
    PageStoreFlush();
}

// ---- audio, links, device ------------------------------------------------------------

namespace {
class WebAudioPlayer : public engine::AudioPlayer {
public:
    void Play() override {
        if (clip) PagePlayClip(clip->name.c_str(), volume);
    }
};
} // namespace

std::unique_ptr<engine::AudioPlayer>
WebAudioDevice::MakePlayer(std::shared_ptr<const engine::AudioClip> clip) {
    auto p = std::make_unique<WebAudioPlayer>();
    p->clip = std::move(clip);
    return p;
}

bool NewTabUrlOpener::Open(const std::string& url) {
    if (!engine::IsOpenableUrl(url)) {
        engine::Log("web: refused to open \"" + url + "\" (not an http or https address)");
        return false;
    }
    PageOpenTab(url.c_str());
    return true;
}

engine::DeviceInfo BrowserDeviceInfo(engine::DeviceInfo info) {
    std::string list = TakeString(PageLanguages());
    info.systemLanguages.clear();
    for (size_t start = 0; start <= list.size();) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::string name = engine::LanguageNameFromLocale(list.substr(start, comma - start));
        if (std::find(info.systemLanguages.begin(), info.systemLanguages.end(), name) ==
            info.systemLanguages.end())
            info.systemLanguages.push_back(name);
        start = comma + 1;
    }
    if (!info.systemLanguages.empty()) info.systemLanguage = info.systemLanguages.front();
    if (int mb = PageMemoryMB(); mb > 0) info.systemMemoryMB = mb;
    int w = 0, h = 0;
    // The screen in device pixels, as a phone's native program would see it.
    double r = emscripten_get_device_pixel_ratio();
    w = EM_ASM_INT({ return screen.width; });
    h = EM_ASM_INT({ return screen.height; });
    if (w > 0 && h > 0) {
        info.screenWidth = static_cast<int>(w * r + 0.5);
        info.screenHeight = static_cast<int>(h * r + 0.5);
    }
    return info;
}

} // namespace webplat

// The page has written a fetched picture file (ok) or could not fetch it.
extern "C" EMSCRIPTEN_KEEPALIVE void geoquiz_picture_arrived(const char* path, int ok) {
    std::string error = "cannot be fetched";
    if (!ok || !engine::CompleteDeferredPictures(path, &error))
        engine::Log(std::string("web: picture ") + path + ": " + error);
    webplat::WakeFrames(); // its pixels are drawn at the next frame
}
