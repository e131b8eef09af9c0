// The GLES2 renderer shared by the desktop and the browser: draws a scene tree with
// pictures, vector shapes, masks, outline effects, radial fills and SDF rich text.
// Needs a current OpenGL ES 2 (or WebGL 1) context with an 8-bit stencil buffer; this
// header itself includes no GL header.
#pragma once

#include "engine/FrameLoop.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "render/Font.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render {

// How world space (reference units, y up) lands on the target's pixels.
struct View {
    int pixelWidth = 1080, pixelHeight = 1920;
    float pixelsPerUnit = 1;   // reference unit to pixel
    engine::Vec2 center{0, 0}; // world point at the target's centre
    engine::Color clearColor{0, 0, 0, 1};
    bool clear = true;
    // The world rectangle the target shows.
    engine::Rect VisibleWorld() const;
    // Target pixel (x right, y down from the top-left) to world point.
    engine::Vec2 PixelToWorld(engine::Vec2 pixel) const;
};

// The 1080 x 1920 screen design fitted to a target: the whole design stays visible
// and a screen of another shape shows more of the world beyond its edges (taller
// screens above and below, wider ones at the sides); nothing is cropped or stretched.
View FitDesign(int pixelWidth, int pixelHeight, engine::Vec2 design = {1080, 1920});

struct RenderStats {
    int drawCalls = 0;
    int nodesDrawn = 0;
    int texturesUploaded = 0; // pictures uploaded during this frame
    double textureMs = 0;     // time this frame spent making them (decode, shrink, upload)
    // Of those, the ones this frame made from decoded pixels itself (decoding them when
    // not held), rather than uploading pixels made ahead on the picture cache's worker.
    int texturesMadeHere = 0;
    int textures = 0;             // picture textures kept after this frame
    std::size_t textureBytes = 0; // their pixels
    int shapesBuilt = 0;          // vector shapes turned into buffers during this frame
    bool fromKeptLayer = false;   // what lies above the ambient subtrees came from the kept picture
    int keptTiles = 0;       // of its tiles, those laid over the frame: the ones that hold anything
    int keptPixels = 0;      // the target pixels of those tiles
    int keptQuads = 0;       // the quads they are laid in (tiles of a kind side by side are one)
    int keptBelowPixels = 0; // target pixels that pictures below it were drawn through
    int clears = 0;          // plain opaque rectangles covering the whole target, drawn as a clear
    // Depth and stencil cleared in this frame: once each frame, or (see
    // ClearStencilOnFirstUse) only in a frame that draws a mask, a fill or a line.
    int stencilClears = 0;
    int glyphPages = 0; // glyph atlas pages held after this frame
    // Subtrees marked engine::KeptDrawing: pictures of them held after this frame and
    // their pixels, those drawn into their pictures and those laid from them this frame.
    int keptDrawings = 0;
    std::size_t keptDrawingBytes = 0;
    int keptDrawingsMade = 0, keptDrawingsLaid = 0;
};

// One texture a frame made, for tracing where a frame's texture time goes.
struct TextureTraced {
    enum class From {
        Frame,    // made in the frame from decoded pixels (decoded there when not held)
        Worker,   // uploaded from pixels made ahead on the picture cache's worker
        Prepared, // uploaded from pixels made for the first frame (AdoptPreparedTextures)
    };
    std::string picture; // its name
    int width = 0, height = 0;
    From from = From::Frame;
    double ms = 0;
};

// A picture's texture pixels made ready away from the GL thread: premultiplied and
// shrunk to the size step the renderer picks for it in a view.
struct PreparedTexture {
    engine::PictureRef picture;
    int step = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

// The textures that the shown raster images under `root` take when the tree is drawn
// in `view`, made without GL, so on any thread that may read the tree: what a first
// frame would otherwise make on the GL thread. Images off the view are left out, and
// so is whatever would take more than `budgetBytes` of texture pixels in all. Each
// picture file is decoded through the picture cache and let go from it once made.
std::vector<PreparedTexture> PrepareTextures(const engine::Node& root, const View& view,
                                             std::size_t budgetBytes);

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders and loads the fonts from `fontDir` (assets/fonts). Needs the
    // GL context current; false with a reason when something is missing.
    bool Init(const std::string& fontDir, std::string* error);

    // Draws `root` and everything below it in tree order into the bound framebuffer.
    void Render(const engine::Node& root, const View& view);
    // The same, told by the frame loop what changed. When only the ambient subtrees have
    // changed for a few frames, what is drawn after them comes from a picture of it kept
    // since it last changed (drawn at twice the target's size and averaged down, so its
    // edges stay smooth): a drifting background under still menus costs a few quads.
    void Render(const engine::Node& root, const View& view, const engine::DrawHint& hint);

    // Takes textures made by PrepareTextures: a picture drawn at a prepared size step
    // is uploaded from those pixels instead of being made again. What the next few
    // frames do not draw is let go.
    void AdoptPreparedTextures(std::vector<PreparedTexture> textures);

    // `top` (shown or about to be) will be drawn in `view`: the textures of its raster
    // images that reach into `world`, and that this renderer does not hold at that size,
    // are made ready on the picture cache's worker (decoded, premultiplied and shrunk to
    // the size step they will be drawn at; see PictureCache::MakeAhead), and the frame
    // that first draws them uploads them. A picture drawn at another step then is made
    // there as before. Reads the tree on the calling thread; makes no GL call.
    // `growsIn`: `top` is shown smaller first and grows to the layout it has now; while
    // its pictures are drawn up to one and a half octaves smaller than here, they are
    // drawn with the texture of this size, until they reach it.
    // What is made ahead and not drawn at that size within two seconds of frames (or is
    // made in a frame meanwhile) is let go from the picture cache, not left in it.
    void PrepareTexturesAhead(const engine::Node& top, const engine::Rect& world, const View& view,
                              bool growsIn = false);

    // `top`'s raster images are shown now and are about to move a little (a press, a
    // pulse, an exit that shrinks them as they fade): for the next 120 frames, each is
    // drawn with the texture this renderer holds for it at its present size while it is
    // drawn up to one and a half octaves smaller or two quarter-octave steps larger.
    void KeepTexturesThroughMove(const engine::Node& top, const View& view);

    // On: a frame clears the depth and stencil buffer only when it first draws something
    // that needs the stencil (a mask, a fill of several rings, a line), so a frame of
    // pictures and texts (a drifting background over the kept picture) does not clear
    // it at all. A renderer in software pays for that clear in every sample; a GPU clears
    // for nothing at the start of a frame, and a tiled one pays to keep what it did not
    // clear. Init turns it on for a software renderer (llvmpipe, softpipe, SwiftShader).
    void ClearStencilOnFirstUse(bool on);

    // How much of the kept picture is made per frame: it is made over several frames, a
    // band of `bandRows` target rows at a time (whole tiles), a further band while this
    // frame's making has taken less than `seconds`, so the frames drawn meanwhile (node
    // by node) do not stall; `bandRows` 0 makes it whole in one frame. It is used once
    // whole, and thrown away half made when anything above the ambient subtrees changes.
    // Default: 256 rows (a quarter of a 960-pixel window), 4 ms.
    void SetKeptPictureBudget(int bandRows, double seconds);

    FontLibrary& Fonts();
    const RenderStats& Stats() const;
    // When on, each frame notes every texture it made (TexturesTraced): a benchmark's
    // trace of which pictures a frame's texture time went to. Off by default.
    void TraceTextures(bool on);
    const std::vector<TextureTraced>& TexturesTraced() const; // the last frame's
    // Picture textures held now: one per picture and drawn size still in use (the glyph
    // atlas not counted). A count that grows over play is a leak.
    int LiveTextures() const;

    // Drops every GL object (textures, buffers, atlas); they are rebuilt on demand.
    // Call with the context still current, e.g. before it is destroyed.
    void ReleaseGpuObjects();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Lets the frame loop draw through a renderer with a view the backend keeps current.
class SceneDrawer : public engine::Drawer {
public:
    Renderer* renderer = nullptr;
    View view;
    void Draw(engine::Node& root) override {
        if (renderer) renderer->Render(root, view);
    }
    void DrawFrame(engine::Node& root, const engine::DrawHint& hint) override {
        if (renderer) renderer->Render(root, view, hint);
    }
    void PrepareToShow(const engine::Node& top, const engine::Rect& world) override {
        if (renderer) renderer->PrepareTexturesAhead(top, world, view);
    }
    void PrepareToGrowIn(const engine::Node& top, const engine::Rect& world) override {
        if (renderer) renderer->PrepareTexturesAhead(top, world, view, true);
    }
    void KeepTexturesThroughMove(const engine::Node& top) override {
        if (renderer) renderer->KeepTexturesThroughMove(top, view);
    }
};

// An offscreen colour + stencil target to render into and read back.
class Framebuffer {
public:
    Framebuffer() = default;
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    bool Create(int width, int height, std::string* error);
    void Bind() const;        // later draws land here
    static void BindScreen(); // back to the window's own framebuffer
    // RGBA pixels, row 0 at the top.
    std::vector<std::uint8_t> ReadPixels() const;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void Destroy();
    unsigned fbo_ = 0, color_ = 0, stencil_ = 0;
    int width_ = 0, height_ = 0;
};

// RGBA pixels of the bound framebuffer, row 0 at the top.
std::vector<std::uint8_t> ReadBoundPixels(int width, int height);

// Writes RGBA pixels (row 0 at the top) as a PNG file.
bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba);

} // namespace render
