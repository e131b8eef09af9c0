// The GLES2 scene renderer. Sections: shaders, GPU caches (pictures, shapes, glyph
// atlas), stencil bookkeeping for masks and even-odd fills, then the per-node drawing
// of images, strokes, text and outline copies.
//
// Stencil use: the low seven bits hold the mask depth (a pixel is inside every open
// mask when they equal the depth); the top bit is scratch space for even-odd fills
// and for strokes that must touch each pixel only once, and is left clear after each draw.
#include "render/Renderer.h"

#include "engine/Components.h"
#include "engine/DrawRecord.h"
#include "engine/Log.h"
#include "render/RichText.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <unordered_map>

namespace render {

// ---- Views ------------------------------------------------------------------

engine::Rect View::VisibleWorld() const {
    float w = static_cast<float>(pixelWidth) / pixelsPerUnit;
    float h = static_cast<float>(pixelHeight) / pixelsPerUnit;
    return {center.x - w / 2, center.y - h / 2, w, h};
}

engine::Vec2 View::PixelToWorld(engine::Vec2 p) const {
    return {center.x + (p.x - static_cast<float>(pixelWidth) / 2) / pixelsPerUnit,
            center.y - (p.y - static_cast<float>(pixelHeight) / 2) / pixelsPerUnit};
}

View FitDesign(int pw, int ph, engine::Vec2 design) {
    View v;
    v.pixelWidth = std::max(pw, 1);
    v.pixelHeight = std::max(ph, 1);
    v.pixelsPerUnit = std::min(static_cast<float>(v.pixelWidth) / design.x,
                               static_cast<float>(v.pixelHeight) / design.y);
    return v;
}

namespace {

// ---- Shaders ----------------------------------------------------------------

// Pictures, plain rectangles, even-odd covers and mask writes. Texture colours are
// premultiplied; `u_color` is straight and premultiplied here.
const char* kQuadVs = R"(
attribute vec2 a_pos;
uniform mat3 u_matrix;
uniform vec4 u_unitMap;
varying vec2 v_unit;
void main() {
    v_unit = a_pos * u_unitMap.xy + u_unitMap.zw;
    gl_Position = vec4((u_matrix * vec3(a_pos, 1.0)).xy, 0.0, 1.0);
}
)";
const char* kQuadFs = R"(
precision mediump float;
uniform vec4 u_color;
uniform sampler2D u_tex;
uniform float u_useTex;
uniform float u_silhouette;
uniform vec4 u_uvRect;
uniform float u_radial;
uniform float u_alphaTest;
varying vec2 v_unit;
void main() {
    vec4 c = vec4(u_color.rgb * u_color.a, u_color.a);
    float texAlpha = 1.0;
    if (u_useTex > 0.5) {
        vec4 t = texture2D(u_tex, u_uvRect.xy + vec2(v_unit.x, 1.0 - v_unit.y) * u_uvRect.zw);
        texAlpha = t.a;
        c = u_silhouette > 0.5 ? c * t.a : t * c;
    }
    if (u_radial < 1.0) {
        vec2 d = v_unit - 0.5;
        float turn = atan(d.x, d.y) / 6.2831853;
        if (turn < 0.0) turn += 1.0;
        if (turn > u_radial) discard;
    }
    if (texAlpha < u_alphaTest) discard;
    gl_FragColor = c;
}
)";

// The quad shader's common case without its branches and discard, which a software
// renderer pays for in every pixel: a whole picture under a tint (the background's
// silhouettes, flags, icons). It gives the same pixels as the quad shader.
const char* kPictureFs = R"(
precision mediump float;
uniform vec4 u_color;
uniform sampler2D u_tex;
uniform vec4 u_uvRect;
varying vec2 v_unit;
void main() {
    vec4 c = vec4(u_color.rgb * u_color.a, u_color.a);
    gl_FragColor = texture2D(u_tex, u_uvRect.xy + vec2(v_unit.x, 1.0 - v_unit.y) * u_uvRect.zw) * c;
}
)";

// A texture copied over the whole viewport as it is (the kept picture laid over the
// target, a supersampled strip averaged into it): nothing else to shade, so a software
// renderer spends little on it.
const char* kBlitVs = R"(
attribute vec2 a_pos;
uniform vec2 u_uvScale;
varying vec2 v_uv;
void main() {
    v_uv = a_pos * u_uvScale;
    gl_Position = vec4(a_pos * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kBlitFs = R"(
precision mediump float;
uniform sampler2D u_tex;
varying vec2 v_uv;
void main() {
    gl_FragColor = texture2D(u_tex, v_uv);
}
)";

// Polylines: segment quads widened along their normal in local space, plus a disc
// at every point so joins and ends are round.
const char* kStrokeVs = R"(
attribute vec2 a_pos;
attribute vec2 a_ext;
attribute float a_mode;
uniform mat3 u_matrix;
uniform vec4 u_shapeToLocal;
uniform float u_halfWidth;
varying vec2 v_corner;
void main() {
    vec2 p = a_pos * u_shapeToLocal.xy + u_shapeToLocal.zw;
    vec2 e = a_mode < 0.5 ? normalize(a_ext / u_shapeToLocal.xy) : a_ext;
    v_corner = a_ext * a_mode;
    gl_Position = vec4((u_matrix * vec3(p + e * u_halfWidth, 1.0)).xy, 0.0, 1.0);
}
)";
const char* kStrokeFs = R"(
precision mediump float;
uniform vec4 u_color;
varying vec2 v_corner;
void main() {
    if (dot(v_corner, v_corner) > 1.0) discard;
    gl_FragColor = vec4(u_color.rgb * u_color.a, u_color.a);
}
)";

// Signed-distance glyphs. v_smooth is the distance-field change across half a screen
// pixel, which keeps edges one pixel soft at any scale.
const char* kTextVs = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
attribute float a_smooth;
uniform mat3 u_matrix;
varying vec2 v_uv;
varying vec4 v_color;
varying float v_smooth;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_smooth = a_smooth;
    gl_Position = vec4((u_matrix * vec3(a_pos, 1.0)).xy, 0.0, 1.0);
}
)";
const char* kTextFs = R"(
precision mediump float;
uniform sampler2D u_tex;
uniform float u_outline;
uniform vec4 u_outlineColor;
uniform vec4 u_override;
uniform float u_useOverride;
varying vec2 v_uv;
varying vec4 v_color;
varying float v_smooth;
void main() {
    float d = texture2D(u_tex, v_uv).a;
    float s = v_smooth;
    float fill = smoothstep(0.5 - s, 0.5 + s, d);
    float edge = 0.5 - u_outline;
    float ring = u_outline > 0.0 ? smoothstep(edge - s, edge + s, d) : fill;
    if (u_useOverride > 0.5) {
        float a = u_override.a * max(fill, ring);
        gl_FragColor = vec4(u_override.rgb * a, a);
        return;
    }
    vec4 body = vec4(v_color.rgb * v_color.a, v_color.a) * fill;
    float oa = u_outlineColor.a * v_color.a * ring * (1.0 - fill);
    gl_FragColor = body + vec4(u_outlineColor.rgb * oa, oa);
}
)";

GLuint Compile(GLenum type, const char* src, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

struct Program {
    GLuint id = 0;
    std::map<std::string, GLint> uniforms;
    GLint U(const char* name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        GLint loc = glGetUniformLocation(id, name);
        uniforms[name] = loc;
        return loc;
    }
};

bool Link(Program& p, const char* vs, const char* fs, std::initializer_list<const char*> attributes,
          std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) return false;
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    GLuint index = 0;
    for (const char* a : attributes)
        glBindAttribLocation(p.id, index++, a);
    glLinkProgram(p.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        if (error) *error = std::string("shaders do not link: ") + log;
        return false;
    }
    return true;
}

// A 2D affine as the column-major 3x3 matrix GL wants.
std::array<float, 9> ToMat3(const engine::Affine& m) {
    return {m.a, m.b, 0, m.c, m.d, 0, m.tx, m.ty, 1};
}

engine::Affine Translate(float x, float y) {
    return {1, 0, 0, 1, x, y};
}
engine::Affine ScaleOffset(float sx, float sy, float ox, float oy) {
    return {sx, 0, 0, sy, ox, oy};
}

// The eight directions of outline copies: the four diagonals for standard outlines,
// the axes as well for smooth ones.
const std::array<engine::Vec2, 8> kOutlineDirs = {
    {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}};

// The offsets of an outline effect's copies, in the element's local space.
std::vector<engine::Affine> OutlineCopies(const engine::Outline& o) {
    std::vector<engine::Affine> out;
    size_t copies = o.kind == engine::OutlineKind::Smooth ? 8 : 4;
    for (size_t i = 0; i < copies; ++i)
        out.push_back(
            Translate(kOutlineDirs[i].x * o.distance.x, kOutlineDirs[i].y * o.distance.y));
    return out;
}

// ---- GPU caches -------------------------------------------------------------

// One upload of a picture at one size step (see SizeStep).
struct TextureEntry {
    std::weak_ptr<const engine::Picture> owner;
    GLuint tex = 0;
    int step = 0;
    std::size_t bytes = 0;
    unsigned lastUsed = 0;
    // Drawn into the kept picture being laid: it stays while that picture is used.
    bool inKept = false;
    // Asked for ahead and not drawn since: kept until this frame (see kAheadFrames).
    unsigned aheadUntil = 0;
    // Where the texture holds anything, as a rectangle of the unit square (x0, y0, x1,
    // y1; y up): see TextureContent. Empty (x0 >= x1) when every texel is clear.
    std::array<float, 4> content{0, 0, 1, 1};
};

// Finds the texels of a texture that are not wholly clear, a strip of rows at a time.
// Outside them grown by a texel (the reach of linear filtering) the picture draws
// nothing but clear pixels, which change nothing they are blended over: a scissor may
// leave those pixels out. The background's silhouettes are a shape inside a square of
// clear texels.
class TextureContent {
public:
    TextureContent(int w, int h) : w_(w), h_(h), x0_(w), y0_(h) {}
    void AddRows(int y0, int rows, const std::uint8_t* px) {
        auto clear = [](const std::uint8_t* t) { return (t[0] | t[1] | t[2] | t[3]) == 0; };
        for (int r = 0; r < rows; ++r) {
            const std::uint8_t* row = px + static_cast<size_t>(r) * static_cast<size_t>(w_) * 4;
            // A row is read from each end up to its first texel that holds anything: an
            // opaque picture costs two texels a row.
            int first = 0;
            while (first < w_ && clear(row + static_cast<size_t>(first) * 4))
                ++first;
            if (first == w_) continue;
            int last = w_ - 1;
            while (clear(row + static_cast<size_t>(last) * 4))
                --last;
            x0_ = std::min(x0_, first);
            x1_ = std::max(x1_, last + 1);
            y0_ = std::min(y0_, y0 + r);
            y1_ = std::max(y1_, y0 + r + 1);
        }
    }
    // Texel rows run from the top of the picture; the unit square's y from its bottom.
    std::array<float, 4> Unit() const {
        if (x0_ >= x1_) return {1, 1, 0, 0};
        const float w = static_cast<float>(w_), h = static_cast<float>(h_);
        return {static_cast<float>(std::max(x0_ - 1, 0)) / w,
                1 - static_cast<float>(std::min(y1_ + 1, h_)) / h,
                static_cast<float>(std::min(x1_ + 1, w_)) / w,
                1 - static_cast<float>(std::max(y0_ - 1, 0)) / h};
    }

private:
    int w_, h_;
    int x0_, y0_, x1_ = 0, y1_ = 0;
};

struct ShapeEntry {
    std::weak_ptr<const engine::VectorShape> owner;
    GLuint vbo = 0;
    GLsizei vertexCount = 0; // fill: triangle vertices; stroke: vertices of 5 floats
    unsigned lastUsed = 0;
    bool convex = false; // a fill of one convex ring: its fan covers each pixel once
};

struct AtlasGlyph {
    int page = -1;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float left = 0, top = 0, width = 0, height = 0; // atlas pixels
    bool blank = true;
};

struct AtlasPage {
    GLuint tex = 0;
    int shelfX = 0, shelfY = 0, shelfH = 0;
};

// A screen's text takes a few dozen glyphs of about 60 x 70 pixels: a page a quarter
// of a square holds a whole flow's, and more pages open as needed.
constexpr int kAtlasWidth = 1024, kAtlasHeight = 256;

struct LayoutEntry {
    std::string text, font, material;
    engine::Color color;
    float fontSize = 0, fontSizeMin = 0, fontSizeMax = 0;
    bool autoSize = false, wrap = false;
    engine::TextAlign alignment{};
    engine::Vec2 rect;
    float spriteAspect = 1;
    ParsedText parsed;
    TextLayout layout;
    unsigned lastUsed = 0;
};

struct TextVertex {
    float x, y, u, v, r, g, b, a, smooth;
};

// Each ring becomes a triangle fan from its first point; drawn with stencil inversion,
// the fans of every ring give the even-odd interior, holes included. Two floats a vertex.
std::vector<float> FanVertices(const engine::VectorShape& s) {
    std::vector<float> v;
    // Rings with next to no area (points some designs add only to widen the bounds)
    // would otherwise show as stray pixels where they happen to cover a pixel centre.
    const float minArea = 1e-6f * s.bounds.w * s.bounds.h;
    for (auto& ring : s.rings) {
        if (ring.size() < 3) continue;
        float area2 = 0;
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            area2 += (ring[j].x - ring[i].x) * (ring[j].y + ring[i].y);
        if (std::fabs(area2) * 0.5f <= minArea) continue;
        for (size_t i = 1; i + 1 < ring.size(); ++i)
            for (auto p : {ring[0], ring[i], ring[i + 1]}) {
                v.push_back(p.x);
                v.push_back(p.y);
            }
    }
    return v;
}

// Whether the fill is one convex ring (a rounded panel, a button, a circle): its fan then
// covers every point of the interior exactly once, so it can be drawn straight in its
// colour, without the stencil's even-odd passes. The same rings as FanVertices count.
bool ConvexFan(const engine::VectorShape& s) {
    const float minArea = 1e-6f * s.bounds.w * s.bounds.h;
    const std::vector<engine::Vec2>* only = nullptr;
    for (auto& ring : s.rings) {
        if (ring.size() < 3) continue;
        float area2 = 0;
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            area2 += (ring[j].x - ring[i].x) * (ring[j].y + ring[i].y);
        if (std::fabs(area2) * 0.5f <= minArea) continue;
        if (only) return false;
        only = &ring;
    }
    if (!only) return false;
    std::vector<engine::Vec2> p;
    for (engine::Vec2 q : *only)
        if (p.empty() || q.x != p.back().x || q.y != p.back().y) p.push_back(q);
    while (p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y)
        p.pop_back();
    const size_t n = p.size();
    if (n < 3) return false;
    int sign = 0;
    double turn = 0;
    for (size_t i = 0; i < n; ++i) {
        const engine::Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        const double ex = b.x - a.x, ey = b.y - a.y, fx = c.x - b.x, fy = c.y - b.y;
        const double cross = ex * fy - ey * fx, dot = ex * fx + ey * fy;
        if (std::fabs(cross) <= 1e-9 * std::hypot(ex, ey) * std::hypot(fx, fy)) {
            if (dot < 0) return false; // the ring turns back on itself
            continue;
        }
        const int s1 = cross > 0 ? 1 : -1;
        if (sign != 0 && s1 != sign) return false;
        sign = s1;
        turn += std::atan2(cross, dot);
    }
    // Turning once around: a ring that winds twice (a star drawn in one stroke) is not.
    return std::fabs(std::fabs(turn) - 2 * 3.14159265358979) < 1e-3;
}

// Polylines: a quad per segment (extruded along its unit normal, mode 0) and a disc
// quad at every point (corner offsets, mode 1). Five floats a vertex: x, y, ex, ey, mode.
std::vector<float> StrokeVertices(const engine::VectorShape& s) {
    std::vector<float> v;
    auto vert = [&](engine::Vec2 p, float ex, float ey, float mode) {
        v.insert(v.end(), {p.x, p.y, ex, ey, mode});
    };
    for (auto& line : s.rings) {
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            engine::Vec2 a = line[i], b = line[i + 1];
            engine::Vec2 d = b - a;
            float len = std::hypot(d.x, d.y);
            if (len <= 0) continue;
            float nx = -d.y / len, ny = d.x / len;
            vert(a, nx, ny, 0), vert(b, nx, ny, 0), vert(b, -nx, -ny, 0);
            vert(a, nx, ny, 0), vert(b, -nx, -ny, 0), vert(a, -nx, -ny, 0);
        }
        for (auto p : line) {
            vert(p, -1, -1, 1), vert(p, 1, -1, 1), vert(p, 1, 1, 1);
            vert(p, -1, -1, 1), vert(p, 1, 1, 1), vert(p, -1, 1, 1);
        }
    }
    return v;
}

} // namespace

// ---- The renderer -----------------------------------------------------------

namespace {
// A texture a shown image will take: its picture at a size step.
struct Wanted {
    engine::PictureRef picture;
    int step = 0, width = 0, height = 0;
    std::size_t Bytes() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};
} // namespace

struct Renderer::Impl {
    FontLibrary fonts;
    Program quad, picture, stroke, text, blit;
    GLuint unitQuad = 0, stream = 0;
    bool ready = false;
    View view;
    engine::Affine worldToClip;
    int depth = 0; // open masks
    unsigned frame = 0;
    RenderStats stats;
    bool traceTextures = false;
    std::vector<TextureTraced> traced; // this frame's textures, while tracing
    void Trace(const engine::Picture& pic, int w, int h, TextureTraced::From from, double ms) {
        if (traceTextures) traced.push_back({pic.name, w, h, from, ms});
    }

    std::unordered_map<const engine::Picture*, std::vector<TextureEntry>> textures;
    // Pictures growing in (PrepareTexturesAhead with growsIn): the step they grow to,
    // taken while they are drawn smaller, until they reach it or frame `until`. A picture
    // shown by several nodes that grow in one after another (the name symbol of every
    // option) has reached it once a frame drew it only at that step or larger.
    struct GrowingTo {
        std::weak_ptr<const engine::Picture> owner;
        int step = 0;
        unsigned until = 0;
        unsigned reachedAt = 0, smallerAt = 0; // the last frames drawing it so
    };
    std::unordered_map<const engine::Picture*, GrowingTo> growingTo;
    // Asked of the picture cache's worker (PrepareTexturesAhead) and not taken yet,
    // until frame `until`: then, or once the frame made the texture itself, let go.
    struct MadeFor {
        std::weak_ptr<const engine::Picture> owner;
        std::string file;
        int step = 0;
        unsigned until = 0;
        unsigned aheadUntil = 0; // for the texture once uploaded (see kAheadFrames)
    };
    std::vector<MadeFor> madeFor;
    // Pictures moving a little (KeepTexturesThroughMove): the step of the texture held
    // for them, taken for nearby steps until frame `until`, which each such draw moves
    // on; asked for ahead again, a picture takes the step asked for.
    std::unordered_map<const engine::Picture*, GrowingTo> keptThroughMove;
    // The worker's pixels of `pic` at `step` are taken; with `drop`, `pic` was made in
    // the frame at `step`, and what the worker makes of it at any step is for no one
    // (drawn at another size than asked, the screen moved or the window was resized).
    void ForgetMade(const engine::Picture* pic, int step, bool drop) {
        for (auto m = madeFor.begin(); m != madeFor.end();)
            if (m->owner.lock().get() == pic && (drop || m->step == step)) {
                if (drop) engine::PictureCache::Shared().DropMade(m->file, m->step);
                m = madeFor.erase(m);
            } else {
                ++m;
            }
    }
    // What the worker has made is uploaded after a frame is drawn, up to about 2 ms of
    // uploads a frame: the frames a screen waits before it shows (or a question is
    // answered before the next one is set) take its uploads, and its first frame finds
    // the textures held.
    void UploadMadeAhead();
    // Asks the picture cache's worker for the textures (PrepareTexturesAhead); `keepHeld`:
    // one held already is kept as if drawn, since it is about to be.
    void AskAhead(const std::vector<Wanted>& wanted, bool growsIn, bool keepHeld);
    // As WantedShown, for the symbol sheets of the texts under `n` (their symbols
    // reaching into `seen`), laid out as the frame will lay them out.
    void WantedSymbols(const engine::Node& n, const engine::Affine& parentWorld, const View& v,
                       const engine::Rect& seen, std::vector<Wanted>& out);
    // The ambient subtrees (the drifting background) move slowly and steadily: an image
    // of theirs outside the view that comes towards it has its texture made ahead once
    // it is within kAmbientLookAhead world units of the view (about three seconds of the
    // background's drift at its top pace, six in a quiz), so the frame it comes into view
    // in makes none. One that moves away, or stands, is not asked for, and what was made
    // for one that then does not come goes as any untaken made pixels do.
    static constexpr float kAmbientLookAhead = 150;
    // Each such image outside the view at the last frame: how far outside, in world units.
    std::unordered_map<const engine::Node*, float> ambientSeen;
    void LookAheadAtAmbient(const std::vector<const engine::Node*>& ambient);
    // What follows a drawn frame: the ambient look-ahead, then the uploads of what the
    // worker has made (which may be what was just asked for, when it was quick).
    void AfterFrame(const engine::DrawHint& hint) {
        if (hint.ambient && !hint.ambient->empty() && engine::PictureCache::Shared().DecodesAhead())
            LookAheadAtAmbient(*hint.ambient);
        UploadMadeAhead();
    }
    // Made ready off the GL thread (AdoptPreparedTextures), until frame preparedUntil.
    std::vector<PreparedTexture> prepared;
    unsigned preparedUntil = 0;
    std::unordered_map<const engine::VectorShape*, ShapeEntry> fills, strokes;
    std::map<std::pair<int, std::uint32_t>, AtlasGlyph> glyphs;
    std::vector<AtlasPage> pages;
    std::unordered_map<const engine::Text*, LayoutEntry> layouts;

    // The kept picture of what is drawn above the ambient subtrees (see Render with a
    // hint). While it is drawn, or while the frame draws from it, `part` says which
    // share of the tree the walk draws: everything up to the end of `lastAmbient`'s
    // subtree, or everything after it; `above` turns true where that subtree ends.
    // A colour texture to draw into, with a stencil buffer when masks are drawn there.
    struct Target {
        GLuint fbo = 0, tex = 0, stencil = 0;
        int width = 0, height = 0;
        bool Make(int w, int h, bool withStencil);
        void Release();
    };
    // A rectangle of target pixels, GL's way: from the bottom-left corner.
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct KeptLayer {
        Target picture; // the target's size: what lies above, averaged from twice that
        // The picture in tiles: only those that hold anything are laid over a frame,
        // the opaque ones without blending, and nothing below is drawn under those.
        GLuint tiles = 0; // vertex buffer: the opaque tiles' quads, then the others'
        int opaqueVertices = 0, seeThroughVertices = 0, tilesShown = 0, pixelsShown = 0;
        std::vector<PixelRect> open; // the target outside the opaque tiles (empty: all of it)
        bool valid = false;
        View view;            // the target's view it was drawn for
        unsigned builtAt = 0; // the renderer's frame number when its making began
        int ambientRun = 0;   // ambient-only frames in a row
        int unused = 0;       // frames drawn without it since it was last used
        // While it is being made, a band of strips a frame: the next strip's first row
        // (GL's, from the bottom), the tiles' kinds so far, and the strip's target at
        // twice the size. The frames meanwhile are drawn node by node.
        bool making = false;
        int nextRow = 0;
        const engine::Node* madeAbove = nullptr; // the last ambient node it was begun for
        std::vector<std::uint8_t> kinds, rowsRead;
        Target strip;
    } kept;
    // How much of the kept picture is made in one frame: strips of `keptBandRows` target
    // rows, another while the frame's making has taken less than `keptBandSeconds`;
    // rows 0 makes it whole in one frame.
    int keptBandRows = 256;
    double keptBandSeconds = 0.004;
    enum class Part { All, Below, Above } part = Part::All;
    bool above = false;
    const engine::Node* lastAmbient = nullptr;
    // While the kept picture is drawn at twice the target's scale: the target's.
    float keptPixelsPerUnit = 0;
    // While the share below a kept picture is drawn: where it can still be seen.
    const std::vector<PixelRect>* clip = nullptr;
    // Draws through each of `clip`'s rectangles where it meets `box`, scissored;
    // `draw(pixels)` returns false to stop early.
    template <class Draw> void ThroughClip(const PixelRect& box, Draw&& draw) {
        glEnable(GL_SCISSOR_TEST);
        for (const PixelRect& r : *clip) {
            const int x0 = std::max(r.x, box.x), y0 = std::max(r.y, box.y);
            const int x1 = std::min(r.x + r.w, box.x + box.w),
                      y1 = std::min(r.y + r.h, box.y + box.h);
            if (x1 <= x0 || y1 <= y0) continue;
            glScissor(x0, y0, x1 - x0, y1 - y0);
            if (!draw((x1 - x0) * (y1 - y0))) break;
        }
        glDisable(GL_SCISSOR_TEST);
    }
    // The frame's target (the window's view; also while strips of it are drawn at twice
    // its scale), and the target pixels that the view drawn now and the masks open now
    // leave to be seen: what lies wholly outside them is not drawn at all.
    View target;
    PixelRect viewBox, clipBox;
    PixelRect TargetBox(const engine::Rect& world) const;
    PixelRect OwnPixels(const engine::Node& n, const engine::Affine& world) const;
    PixelRect PicturePixels(const engine::Node& n, const engine::Affine& world,
                            const PixelRect& box);
    PixelRect SubtreePixels(const engine::Node& n, const engine::Affine& parentWorld) const;

    // Subtrees marked KeptDrawing, each drawn into a picture of the target pixels it
    // covers once it stands still, and laid from that picture while nothing in it changes.
    struct Drawing {
        Target picture; // box.w x box.h target pixels, premultiplied, GL's rows
        bool valid = false;
        std::vector<std::uint32_t> record; // the subtree it shows, without its own place
        std::array<float, 4> linear{};     // the node's world scale and rotation then
        float ppu = 0;                     // the target's pixels per unit then
        engine::Vec2 origin;               // the target pixel of the node's origin then
        PixelRect box;                     // the target pixels it covered then
        // As it was asked for last: a subtree that is the same twice stands still.
        std::vector<std::uint32_t> lastRecord;
        engine::Affine lastWorld;
        float lastPpu = 0;
        unsigned lastUsed = 0;
    };
    std::unordered_map<const engine::Node*, Drawing> drawings;
    int makingDrawing = 0; // while a kept drawing's picture is drawn, nothing in it is kept
    int drawingsMade = 0, drawingsLaid = 0;
    engine::DrawRecord drawingRecord;
    bool DrawKept(const engine::Node& n, const engine::Affine& parentWorld,
                  const engine::Affine& world);
    bool MakeDrawing(const engine::Node& n, const engine::Affine& parentWorld, Drawing& d,
                     const PixelRect& box);
    void ReleaseDrawings();
    static void ClassifyKeptTiles(const std::vector<std::uint8_t>& rows, int w, int y0, int count,
                                  std::vector<std::uint8_t>& kinds);
    void BuildKeptTiles(const std::vector<std::uint8_t>& kinds);
    bool DrawWithKeptLayer(const engine::Node& root, const View& v,
                           const std::vector<const engine::Node*>& ambient);
    bool MakeKeptPicture(const engine::Node& root, const View& v);
    void DropKeptMaking();
    void Blit(GLuint tex, float uvScaleX, float uvScaleY, GLuint vbo = 0, int first = 0,
              int count = 6);
    void ReleaseKeptLayer();

    bool Init(const std::string& fontDir, std::string* error);
    void ReleaseAll();
    static constexpr unsigned kTextureIdleFrames = 120;
    // A texture asked for ahead (uploaded from the worker's pixels, or held when asked)
    // waits this long for its first draw: the next question's options wait while the
    // player thinks and the answer's feedback plays, which at 60 frames a second is
    // longer than two seconds of frames. Half a minute at 60 a second.
    static constexpr unsigned kAheadFrames = 1800;
    void Begin(const View& v);
    void End();
    void DrawNode(const engine::Node& n, const engine::Affine& parentWorld);

    // Depth and stencil are cleared at the start of a frame, or (lazyStencil) just before
    // the first draw that needs them: until then the stencil test is off, which passes
    // what the cleared stencil would (nothing outside a mask writes or reads it).
    bool lazyStencil = false;
    bool stencilModeSet = false; // by ClearStencilOnFirstUse, not from the renderer's name
    bool stencilLive = true;     // cleared in this frame's target, the test on
    void UseStencil();
    // Stencil states.
    void StencilNormal() {
        glStencilFunc(GL_EQUAL, depth, 0x7F);
        glStencilMask(0x00);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }

    // Geometry.
    // The picture's texture for drawing the unit square under `unitToWorld` (the whole
    // picture, `cells` times the drawn box for a sheet cell); 0 when it has no pixels.
    GLuint Texture(const engine::PictureRef& pic, const engine::Affine& unitToWorld,
                   engine::Vec2 cells = {1, 1});
    // A texture of w x h premultiplied pixels (null: to be filled), counted as uploaded.
    TextureEntry NewTexture(const engine::PictureRef& pic, int step, int w, int h,
                            const std::uint8_t* pixels);
    ShapeEntry* Fill(const std::shared_ptr<const engine::VectorShape>& s);
    ShapeEntry* Stroke(const std::shared_ptr<const engine::VectorShape>& s);
    ShapeEntry* Cached(std::unordered_map<const engine::VectorShape*, ShapeEntry>& cache,
                       const std::shared_ptr<const engine::VectorShape>& s,
                       std::vector<float> (*build)(const engine::VectorShape&), int floatsPerVertex,
                       bool (*convex)(const engine::VectorShape&) = nullptr);
    const AtlasGlyph& Glyph(int font, std::uint32_t cp);

    // Quad shader helpers: draw the unit square mapped by `m` (unit -> world).
    struct QuadParams {
        engine::Color color;
        GLuint tex = 0;
        bool silhouette = false;
        std::array<float, 4> uvRect{0, 0, 1, 1};
        float radial = 1;
        float alphaTest = -1;
    };
    void UseQuad(const engine::Affine& unitToWorld, const std::array<float, 4>& unitMap,
                 const QuadParams& p);
    void DrawUnitQuad(const engine::Affine& unitToWorld, const QuadParams& p);
    void DrawFill(const ShapeEntry& e, const engine::VectorShape& s,
                  const engine::Affine& shapeToWorld, const QuadParams& p);
    void FanPass(const ShapeEntry& e, const engine::VectorShape& s,
                 const engine::Affine& shapeToWorld);
    void CoverPass(const engine::VectorShape& s, const engine::Affine& shapeToWorld,
                   const QuadParams& p);
    void DrawStroke(const ShapeEntry& e, const engine::VectorShape& s, const engine::Affine& world,
                    const engine::Affine& shapeToLocal, float halfWidth, engine::Color c);

    // Nodes.
    // Whether the world box of `r` under `world` meets the view.
    bool OnScreen(const engine::Affine& world, const engine::Rect& r) const;
    void DrawImage(const engine::Node& n, const engine::Image& img, engine::Color color,
                   const engine::Affine& world);
    void DrawText(const engine::Node& n, const engine::Text& txt, const engine::Affine& world);
    bool PushMask(const engine::Node& n, const engine::Affine& world);
    void PopMask(const engine::Node& n, const engine::Affine& world);
    void MaskPass(const engine::Node& n, const engine::Affine& world, bool push);
    const TextLayout& Layout(const engine::Node& n, const engine::Text& t, float aspect);
};

namespace {

// Where a picture or shape lands inside the node's rectangle: the whole rectangle, or
// the largest centred box of the picture's proportions when the aspect is kept.
engine::Rect ContentRect(const engine::Rect& r, float contentAspect, bool preserve) {
    if (!preserve || contentAspect <= 0 || r.w <= 0 || r.h <= 0) return r;
    float ra = r.w / r.h;
    if (contentAspect > ra) {
        float h = r.w / contentAspect;
        return {r.x, r.y + (r.h - h) / 2, r.w, h};
    }
    float w = r.h * contentAspect;
    return {r.x + (r.w - w) / 2, r.y, w, r.h};
}

// Shape units to the node's local space. A shape with no extent on one axis (a
// straight border line) keeps the other axis's scale on it.
engine::Affine ShapeToLocal(const engine::Rect& b, const engine::Rect& r) {
    float sx = b.w > 0 ? r.w / b.w : 0, sy = b.h > 0 ? r.h / b.h : 0;
    if (b.w <= 0) sx = sy;
    if (b.h <= 0) sy = sx;
    if (sx == 0 && sy == 0) sx = sy = 1;
    float ox = r.x + r.w / 2 - (b.x + b.w / 2) * sx;
    float oy = r.y + r.h / 2 - (b.y + b.h / 2) * sy;
    return ScaleOffset(sx, sy, ox, oy);
}

// Textures come in quarter-octave steps below a picture's own size: step q is the
// own size times 2^(-q/4). Each draw takes the smallest step still at least as large as
// it is drawn, so a texture is never minified by more than 1.19 and needs no mipmaps
// (which GLES2 refuses for sizes that are not powers of two), and a picture that grows
// or shrinks a little keeps its texture.
constexpr int kStepsPerOctave = 4;
constexpr int kMaxSteps = 13 * kStepsPerOctave;

int StepSide(int side, int step) {
    double s = std::round(static_cast<double>(side) *
                          std::exp2(-static_cast<double>(step) / kStepsPerOctave));
    return std::max(1, static_cast<int>(s));
}

// A picture growing in is drawn with the texture of the size it grows to while it is
// at most this many steps smaller: then the texture is at most 2.8 times (3.4 with the
// step's own 1.19) larger than drawn, for the few frames of an entrance in which it is
// also fading in, which shows no aliasing with linear filtering.
constexpr int kGrowSteps = 6;
// A picture moving a little keeps its texture while drawn up to this many steps larger
// (at most 1.41 times, for the frames of a pulse).
constexpr int kMoveLargerSteps = 2;

int SizeStep(int w, int h, float drawnW, float drawnH, int maxSize) {
    const float dw = std::isfinite(drawnW) ? std::max(drawnW, 1.0f) : 1.0f;
    const float dh = std::isfinite(drawnH) ? std::max(drawnH, 1.0f) : 1.0f;
    int step = 0;
    while (step < kMaxSteps && (StepSide(w, step) > maxSize || StepSide(h, step) > maxSize))
        ++step;
    while (step < kMaxSteps && StepSide(w, step + 1) >= dw && StepSide(h, step + 1) >= dh &&
           (StepSide(w, step + 1) < StepSide(w, step) || StepSide(h, step + 1) < StepSide(h, step)))
        ++step;
    return step;
}

// The boxes of a shrink from n to m pixels along one axis: box i covers the source span
// [i*n/m, (i+1)*n/m), each source pixel weighted by the share of it the box covers.
std::vector<std::vector<std::pair<int, float>>> BoxWeights(int n, int m) {
    std::vector<std::vector<std::pair<int, float>>> out(static_cast<size_t>(m));
    const double scale = static_cast<double>(n) / m;
    for (int i = 0; i < m; ++i) {
        const double lo = i * scale, hi = std::min((i + 1) * scale, static_cast<double>(n));
        for (int k = static_cast<int>(lo); k < n && k < hi; ++k) {
            double cover = std::min(hi, k + 1.0) - std::max(lo, static_cast<double>(k));
            if (cover > 1e-9)
                out[static_cast<size_t>(i)].push_back({k, static_cast<float>(cover / scale)});
        }
    }
    return out;
}

// `count` RGBA pixels premultiplied, so that filtering never bleeds the colour of
// transparent pixels.
void Premultiply(const std::uint8_t* rgba, size_t count, std::uint8_t* out) {
    for (size_t i = 0; i < count * 4; i += 4) {
        unsigned a = rgba[i + 3];
        for (size_t k = 0; k < 3; ++k)
            out[i + k] = static_cast<std::uint8_t>((rgba[i + k] * a + 127) / 255);
        out[i + 3] = static_cast<std::uint8_t>(a);
    }
}

// A picture's pixels (w x h) premultiplied and shrunk to nw x nh (nw <= w, nh <= h) by
// averaging every source pixel over the area it covers (a box filter with fractional
// edges), one axis at a time. The rows come out a strip at a time through
// emit(firstRow, rowCount, pixels): beside the source only a strip and a few rows are
// held, however large the picture.
template <class Emit>
void PremultipliedRows(const std::uint8_t* src, int w, int h, int nw, int nh, Emit&& emit) {
    constexpr int kStripRows = 32;
    const size_t sw = static_cast<size_t>(w), dw = static_cast<size_t>(nw);
    std::vector<std::uint8_t> strip(dw * static_cast<size_t>(std::min(nh, kStripRows)) * 4);
    if (nw == w && nh == h) {
        for (int y0 = 0; y0 < h; y0 += kStripRows) {
            const int n = std::min(kStripRows, h - y0);
            Premultiply(src + static_cast<size_t>(y0) * sw * 4, sw * static_cast<size_t>(n),
                        strip.data());
            emit(y0, n, strip.data());
        }
        return;
    }
    const auto wx = BoxWeights(w, nw), wy = BoxWeights(h, nh);
    std::vector<std::uint8_t> line(sw * 4); // one source row, premultiplied
    std::vector<float> across(dw * 4), sum(dw * 4);
    int acrossRow = -1; // the source row `across` holds, shrunk along x
    int y0 = 0;
    for (int y = 0; y < nh; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (auto [k, f] : wy[static_cast<size_t>(y)]) {
            if (k != acrossRow) {
                Premultiply(src + static_cast<size_t>(k) * sw * 4, sw, line.data());
                std::fill(across.begin(), across.end(), 0.0f);
                for (size_t x = 0; x < dw; ++x)
                    for (auto [kx, fx] : wx[x])
                        for (size_t c = 0; c < 4; ++c)
                            across[x * 4 + c] +=
                                fx * static_cast<float>(line[static_cast<size_t>(kx) * 4 + c]);
                acrossRow = k;
            }
            for (size_t i = 0; i < dw * 4; ++i)
                sum[i] += f * across[i];
        }
        std::uint8_t* out = strip.data() + static_cast<size_t>(y - y0) * dw * 4;
        for (size_t i = 0; i < dw * 4; ++i)
            out[i] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[i]), 0L, 255L));
        if (y + 1 - y0 == kStripRows || y + 1 == nh) {
            emit(y0, y + 1 - y0, strip.data());
            y0 = y + 1;
        }
    }
}

// Screen pixels per local unit of a transform (geometric mean of the axis scales).
float PixelScale(const engine::Affine& world, float ppu) {
    return std::sqrt(std::fabs(world.a * world.d - world.b * world.c)) * ppu;
}

// A picture's texture pixels at nw x nh, whole: what the strips of PremultipliedRows
// make, for a texture made away from the GL thread.
std::vector<std::uint8_t> TexturePixels(const std::uint8_t* src, int w, int h, int nw, int nh) {
    std::vector<std::uint8_t> out(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
    PremultipliedRows(src, w, h, nw, nh, [&](int y0, int rows, const std::uint8_t* px) {
        std::copy(px, px + static_cast<size_t>(rows) * static_cast<size_t>(nw) * 4,
                  out.begin() + static_cast<std::ptrdiff_t>(y0) * nw * 4);
    });
    return out;
}

// The texture `n`'s own image takes when drawn under `world` in the view, and the
// world box it covers: false when it has no raster picture to show.
// `clearToo`: an image see-through now counts too (it is about to fade in).
bool ShownRaster(const engine::Node& n, const engine::Affine& world, const View& view,
                 Wanted& texture, engine::Rect& box, bool clearToo) {
    const auto* img = n.Get<engine::Image>();
    const engine::Rect r = n.LocalRect();
    if (!img || !img->enabled || !(img->color.a > 0 || clearToo) || !img->picture ||
        !img->picture->IsRaster() || img->picture->Pending() || r.w == 0 || r.h == 0 ||
        (img->fillMethod == engine::FillMethod::Radial360 && img->fillAmount <= 0))
        return false;
    const engine::PictureRef& pic = img->picture;
    const engine::Rect cr = ContentRect(
        r, static_cast<float>(pic->width) / static_cast<float>(pic->height), img->preserveAspect);
    const engine::Affine m = world * ScaleOffset(cr.w, cr.h, cr.x, cr.y);
    engine::Vec2 lo = m.Apply({0, 0}), hi = lo;
    for (engine::Vec2 c : {engine::Vec2{1, 0}, engine::Vec2{0, 1}, engine::Vec2{1, 1}}) {
        const engine::Vec2 p = m.Apply(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    box = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    // Picture files are at most 4096 pixels on a side, within every GL's largest
    // texture here, so the step is the one Texture picks.
    const int step = SizeStep(pic->width, pic->height, std::hypot(m.a, m.b) * view.pixelsPerUnit,
                              std::hypot(m.c, m.d) * view.pixelsPerUnit, 4096);
    texture = {pic, step, StepSide(pic->width, step), StepSide(pic->height, step)};
    return true;
}

// Walks the shown tree under `n` (taken as shown) as the renderer does, taking each
// raster image that reaches into `seen` at the size step its texture would have in
// the view, each picture and step once.
void WantedShown(const engine::Node& n, const engine::Affine& parentWorld, const View& view,
                 const engine::Rect& seen, std::vector<Wanted>& out, bool clearToo = false) {
    const engine::Affine world = parentWorld * n.LocalToParent();
    Wanted t;
    engine::Rect b;
    if (ShownRaster(n, world, view, t, b, clearToo) && b.x + b.w >= seen.x &&
        b.x <= seen.x + seen.w && b.y + b.h >= seen.y && b.y <= seen.y + seen.h) {
        bool known = false;
        for (const Wanted& o : out)
            known = known || (o.picture == t.picture && o.step == t.step);
        if (!known) out.push_back(t);
    }
    for (int i = 0; i < n.ChildCount(); ++i)
        if (const engine::Node* c = n.Child(i); c && c->ActiveSelf())
            WantedShown(*c, world, view, seen, out, clearToo);
}

// How far a world box lies outside the view: 0 or less when they meet.
float GapToView(const engine::Rect& b, const engine::Rect& v) {
    return std::max({v.x - (b.x + b.w), b.x - (v.x + v.w), v.y - (b.y + b.h), b.y - (v.y + v.h)});
}

} // namespace

std::vector<PreparedTexture> PrepareTextures(const engine::Node& root, const View& view,
                                             std::size_t budgetBytes) {
    std::vector<PreparedTexture> out;
    if (!root.ActiveSelf()) return out;
    std::vector<Wanted> wanted;
    WantedShown(root, engine::Affine{}, view, view.VisibleWorld(), wanted);
    std::size_t left = budgetBytes;
    for (const Wanted& t : wanted) {
        if (t.Bytes() > left) continue;
        const engine::PictureRef& pic = t.picture;
        engine::PixelsRef pixels = pic->Pixels();
        const size_t own = static_cast<size_t>(pic->width) * static_cast<size_t>(pic->height) * 4;
        if (!pixels || pixels->size() < own) continue;
        left -= t.Bytes();
        out.push_back({pic, t.step, t.width, t.height,
                       TexturePixels(pixels->data(), pic->width, pic->height, t.width, t.height)});
        // The texture's pixels are made: the decoded file need not wait in the cache
        // for the upload (which lets it go too), one picture at a time.
        pixels.reset();
        if (!pic->file.empty()) engine::PictureCache::Shared().Drop(pic->file);
    }
    return out;
}

bool Renderer::Impl::Init(const std::string& fontDir, std::string* error) {
    if (!fonts.FontCount() && !fonts.LoadDefaults(fontDir, error)) return false;
    if (!quad.id && !Link(quad, kQuadVs, kQuadFs, {"a_pos"}, error)) return false;
    if (!picture.id && !Link(picture, kQuadVs, kPictureFs, {"a_pos"}, error)) return false;
    if (!stroke.id && !Link(stroke, kStrokeVs, kStrokeFs, {"a_pos", "a_ext", "a_mode"}, error))
        return false;
    if (!text.id && !Link(text, kTextVs, kTextFs, {"a_pos", "a_uv", "a_color", "a_smooth"}, error))
        return false;
    if (!blit.id && !Link(blit, kBlitVs, kBlitFs, {"a_pos"}, error)) return false;
    // Every program is linked: the compiler's own tables (several MiB in a software
    // driver) can go until a lost context needs them again.
    glReleaseShaderCompiler();
    const float unit[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenBuffers(1, &unitQuad);
    glBindBuffer(GL_ARRAY_BUFFER, unitQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof unit, unit, GL_STATIC_DRAW);
    glGenBuffers(1, &stream);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits < 8)
        engine::Log("render: the framebuffer has " + std::to_string(stencilBits) +
                    " stencil bits; masks and shapes need 8");
    if (!stencilModeSet) {
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string r = name ? name : "";
        for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader"})
            lazyStencil = lazyStencil || r.find(soft) != std::string::npos;
    }
    ready = true;
    return true;
}

void Renderer::Impl::ReleaseAll() {
    for (auto& [k, list] : textures)
        for (auto& t : list)
            glDeleteTextures(1, &t.tex);
    for (auto* m : {&fills, &strokes})
        for (auto& [k, s] : *m)
            glDeleteBuffers(1, &s.vbo);
    for (auto& p : pages)
        glDeleteTextures(1, &p.tex);
    textures.clear();
    growingTo.clear();
    prepared.clear();
    fills.clear();
    strokes.clear();
    pages.clear();
    glyphs.clear();
    for (Program* p : {&quad, &picture, &stroke, &text, &blit})
        if (p->id) {
            glDeleteProgram(p->id);
            *p = Program{};
        }
    if (unitQuad) glDeleteBuffers(1, &unitQuad);
    if (stream) glDeleteBuffers(1, &stream);
    unitQuad = stream = 0;
    ReleaseKeptLayer();
    ReleaseDrawings();
    ready = false;
}

void Renderer::Impl::UseStencil() {
    if (stencilLive) return;
    // All of it, whatever the scissor leaves open now: later draws may reach anywhere.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glStencilMask(0xFF);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glEnable(GL_STENCIL_TEST);
    stencilLive = true;
    ++stats.stencilClears;
    StencilNormal();
}

void Renderer::Impl::Begin(const View& v) {
    view = v;
    ++frame;
    stats = {};
    depth = 0;
    float sx = 2 * v.pixelsPerUnit / static_cast<float>(v.pixelWidth);
    float sy = 2 * v.pixelsPerUnit / static_cast<float>(v.pixelHeight);
    worldToClip = ScaleOffset(sx, sy, -v.center.x * sx, -v.center.y * sy);
    glViewport(0, 0, v.pixelWidth, v.pixelHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearStencil(0);
    // The depth buffer is cleared with the stencil although nothing tests depth: the
    // window's depth and stencil share their words, and clearing the stencil bits alone
    // costs a read and a write of every sample (in software) or a slow clear (on a GPU),
    // where the whole word is a plain fill.
    glDepthMask(GL_TRUE);
    glClearDepthf(1);
    stencilLive = !lazyStencil;
    GLbitfield bits = stencilLive ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0;
    if (v.clear) {
        const engine::Color& c = v.clearColor;
        glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (bits) glClear(bits);
    if (stencilLive) {
        ++stats.stencilClears;
        glEnable(GL_STENCIL_TEST);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    StencilNormal();
    viewBox = TargetBox(v.VisibleWorld());
    clipBox = {0, 0, target.pixelWidth, target.pixelHeight};
}

// Frees what no longer has an owner: pictures and shapes dropped by the game, layouts
// of text elements not drawn for a while.
void Renderer::Impl::End() {
    if (!prepared.empty() && frame >= preparedUntil) prepared.clear(); // drawn at other sizes
    // A texture not drawn for two seconds of frames goes: its picture is no longer
    // shown (or only at another size). Shown again, it is decoded and uploaded anew.
    stats.textures = 0;
    stats.textureBytes = 0;
    stats.glyphPages = static_cast<int>(pages.size());
    for (auto it = textures.begin(); it != textures.end();) {
        auto& list = it->second;
        for (auto e = list.begin(); e != list.end();)
            if (e->owner.expired() ||
                (frame - e->lastUsed > kTextureIdleFrames && frame > e->aheadUntil)) {
                glDeleteTextures(1, &e->tex);
                e = list.erase(e);
            } else {
                ++stats.textures;
                stats.textureBytes += e->bytes;
                ++e;
            }
        if (list.empty())
            it = textures.erase(it);
        else
            ++it;
    }
    for (auto it = growingTo.begin(); it != growingTo.end();)
        if (it->second.owner.expired() || frame > it->second.until ||
            (it->second.reachedAt == frame && it->second.smallerAt != frame))
            it = growingTo.erase(it); // grown (or gone): its own steps from here on
        else
            ++it;
    for (auto it = keptThroughMove.begin(); it != keptThroughMove.end();)
        if (it->second.owner.expired() || frame > it->second.until)
            it = keptThroughMove.erase(it);
        else
            ++it;
    for (auto m = madeFor.begin(); m != madeFor.end();)
        if (m->owner.expired() || frame > m->until) {
            engine::PictureCache::Shared().DropMade(m->file, m->step);
            m = madeFor.erase(m);
        } else {
            ++m;
        }
    for (auto* m : {&fills, &strokes})
        for (auto it = m->begin(); it != m->end();)
            if (it->second.owner.expired()) {
                glDeleteBuffers(1, &it->second.vbo);
                it = m->erase(it);
            } else {
                ++it;
            }
    for (auto it = layouts.begin(); it != layouts.end();)
        if (frame - it->second.lastUsed > 120)
            it = layouts.erase(it);
        else
            ++it;
    // A kept drawing not drawn for as long as a texture goes with its picture: its
    // subtree has left the screen.
    stats.keptDrawings = 0;
    stats.keptDrawingBytes = 0;
    for (auto it = drawings.begin(); it != drawings.end();)
        if (frame - it->second.lastUsed > kTextureIdleFrames) {
            it->second.picture.Release();
            it = drawings.erase(it);
        } else {
            if (it->second.valid) {
                ++stats.keptDrawings;
                stats.keptDrawingBytes += static_cast<std::size_t>(it->second.picture.width) *
                                          static_cast<std::size_t>(it->second.picture.height) * 4;
            }
            ++it;
        }
    stats.keptDrawingsMade = drawingsMade;
    stats.keptDrawingsLaid = drawingsLaid;
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
}

TextureEntry Renderer::Impl::NewTexture(const engine::PictureRef& pic, int step, int w, int h,
                                        const std::uint8_t* pixels) {
    TextureEntry e;
    e.owner = pic;
    e.step = step;
    e.lastUsed = frame;
    e.inKept = part == Part::Above;
    e.bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    glGenTextures(1, &e.tex);
    glBindTexture(GL_TEXTURE_2D, e.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (pixels) {
        TextureContent content(w, h);
        content.AddRows(0, h, pixels);
        e.content = content.Unit();
    }
    ++stats.texturesUploaded;
    return e;
}

GLuint Renderer::Impl::Texture(const engine::PictureRef& pic, const engine::Affine& unitToWorld,
                               engine::Vec2 cells) {
    if (!pic || !pic->IsRaster()) return 0;
    if (pic->Pending()) {
        // Its file is still on its way (the browser fetches pictures the first time they
        // are drawn on screen); nothing shows until it is here.
        engine::WantPixels(*pic);
        return 0;
    }
    GLint maxSize = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Into the kept picture a picture is drawn with the texture it has on the target.
    const float ppu = keptPixelsPerUnit > 0 ? keptPixelsPerUnit : view.pixelsPerUnit;
    const float drawnW = std::hypot(unitToWorld.a, unitToWorld.b) * ppu * cells.x;
    const float drawnH = std::hypot(unitToWorld.c, unitToWorld.d) * ppu * cells.y;
    int step = SizeStep(pic->width, pic->height, drawnW, drawnH, maxSize);
    if (auto g = growingTo.find(pic.get()); g != growingTo.end()) {
        if (g->second.owner.lock() != pic || frame > g->second.until) {
            growingTo.erase(g); // gone: its own steps
        } else if (step <= g->second.step) {
            g->second.reachedAt = frame; // this node has grown: its own step
        } else {
            g->second.smallerAt = frame;
            if (step - g->second.step <= kGrowSteps) step = g->second.step;
        }
    }
    if (auto k = keptThroughMove.find(pic.get()); k != keptThroughMove.end()) {
        if (k->second.owner.lock() != pic || frame > k->second.until) {
            keptThroughMove.erase(k);
        } else if (step - k->second.step <= kGrowSteps &&
                   k->second.step - step <= kMoveLargerSteps) {
            // Kept while it goes on moving: a press, a pulse and the exit of an answer
            // take longer than two seconds of frames at 60 a second.
            step = k->second.step;
            k->second.until = frame + kTextureIdleFrames;
        }
    }
    auto& list = textures[pic.get()];
    // An entry of a picture that died and whose address came back is stale.
    for (auto e = list.begin(); e != list.end();)
        if (e->owner.lock() != pic) {
            glDeleteTextures(1, &e->tex);
            e = list.erase(e);
        } else {
            ++e;
        }
    for (auto& e : list)
        if (e.step == step) {
            e.lastUsed = frame;
            e.aheadUntil = 0; // drawn: it goes 120 frames after its last draw
            e.inKept = e.inKept || part == Part::Above;
            return e.tex;
        }
    // Everything from here on makes a texture: timed for the hitch benchmark.
    const int w = StepSide(pic->width, step), h = StepSide(pic->height, step);
    struct Timed {
        Impl& impl;
        const engine::Picture& pic;
        int w, h;
        std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
        TextureTraced::From from = TextureTraced::From::Frame;
        bool made = false;
        ~Timed() {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                    .count();
            impl.stats.textureMs += ms;
            if (made) impl.Trace(pic, w, h, from, ms);
        }
    } timed{*this, *pic, w, h};
    for (auto p = prepared.begin(); p != prepared.end(); ++p)
        if (p->picture == pic && p->step == step) {
            TextureEntry e = NewTexture(pic, step, p->width, p->height, p->pixels.data());
            timed.from = TextureTraced::From::Prepared;
            timed.made = true;
            prepared.erase(p);
            if (!pic->file.empty() && list.empty()) engine::PictureCache::Shared().Drop(pic->file);
            list.push_back(e);
            return e.tex;
        }
    if (!pic->file.empty())
        if (engine::PixelsRef made = engine::PictureCache::Shared().TakeMade(pic->file, step);
            made && made->size() == static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
            // Made ahead on the picture cache's worker when its screen was about to show.
            TextureEntry e = NewTexture(pic, step, w, h, made->data());
            timed.from = TextureTraced::From::Worker;
            timed.made = true;
            ForgetMade(pic.get(), step, false);
            if (list.empty()) engine::PictureCache::Shared().Drop(pic->file);
            list.push_back(e);
            return e.tex;
        }
    // Made here after all: what the worker makes of it is for no one.
    ForgetMade(pic.get(), step, true);
    engine::PixelsRef pixels = pic->Pixels();
    const size_t own = static_cast<size_t>(pic->width) * static_cast<size_t>(pic->height) * 4;
    if (!pixels || pixels->size() < own) {
        // The file cannot be decoded (now; it was logged): a texture of it at another
        // size is better than none.
        if (list.empty()) return 0;
        list.front().lastUsed = frame;
        return list.front().tex;
    }
    TextureEntry e = NewTexture(pic, step, w, h, nullptr);
    ++stats.texturesMadeHere;
    timed.made = true;
    TextureContent content(w, h);
    // Made and uploaded a strip at a time: no whole premultiplied or shrunk copy of the
    // picture is held beside its pixels.
    PremultipliedRows(pixels->data(), pic->width, pic->height, w, h,
                      [&](int y0, int rows, const std::uint8_t* px) {
                          glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, w, rows, GL_RGBA,
                                          GL_UNSIGNED_BYTE, px);
                          content.AddRows(y0, rows, px);
                      });
    e.content = content.Unit();
    pixels.reset();
    // The driver holds the texture (in the process's own memory under a software
    // renderer), so the decoded file need not stay as well: a picture shown at one
    // size is decoded once. One drawn at a second size (it grows or shrinks) keeps its
    // pixels in the cache while it does, so each size step costs no decode.
    if (!pic->file.empty() && list.empty()) engine::PictureCache::Shared().Drop(pic->file);
    list.push_back(e);
    return e.tex;
}

void Renderer::Impl::UploadMadeAhead() {
    if (madeFor.empty()) return;
    const auto began = std::chrono::steady_clock::now();
    auto spent = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
            .count();
    };
    for (auto m = madeFor.begin(); m != madeFor.end() && spent() < 2.0;) {
        const engine::PictureRef pic = m->owner.lock();
        if (!pic) {
            ++m; // swept with the others at the end of a frame
            continue;
        }
        auto& list = textures[pic.get()];
        bool held = false;
        for (const TextureEntry& e : list)
            held = held || (e.step == m->step && e.owner.lock() == pic);
        const int w = StepSide(pic->width, m->step), h = StepSide(pic->height, m->step);
        engine::PixelsRef made =
            held ? nullptr : engine::PictureCache::Shared().TakeMade(m->file, m->step);
        if (held) {
            engine::PictureCache::Shared().DropMade(m->file, m->step);
        } else if (!made) {
            ++m; // not made yet
            continue;
        } else if (made->size() == static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
            const double before = spent();
            TextureEntry e = NewTexture(pic, m->step, w, h, made->data());
            e.aheadUntil = m->aheadUntil;
            if (list.empty()) engine::PictureCache::Shared().Drop(pic->file);
            list.push_back(e);
            Trace(*pic, w, h, TextureTraced::From::Worker, spent() - before);
        }
        m = madeFor.erase(m);
    }
    stats.textureMs += spent();
}

ShapeEntry*
Renderer::Impl::Cached(std::unordered_map<const engine::VectorShape*, ShapeEntry>& cache,
                       const std::shared_ptr<const engine::VectorShape>& s,
                       std::vector<float> (*build)(const engine::VectorShape&), int floatsPerVertex,
                       bool (*convex)(const engine::VectorShape&)) {
    auto& e = cache[s.get()];
    e.lastUsed = frame;
    if (e.vbo && e.owner.lock() == s) return &e;
    if (e.vbo) glDeleteBuffers(1, &e.vbo);
    e.owner = s;
    std::vector<float> v = build(*s);
    glGenBuffers(1, &e.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STATIC_DRAW);
    e.vertexCount = static_cast<GLsizei>(v.size() / static_cast<size_t>(floatsPerVertex));
    e.convex = convex && convex(*s);
    ++stats.shapesBuilt;
    return &e;
}

ShapeEntry* Renderer::Impl::Fill(const std::shared_ptr<const engine::VectorShape>& s) {
    return Cached(fills, s, FanVertices, 2, ConvexFan);
}

ShapeEntry* Renderer::Impl::Stroke(const std::shared_ptr<const engine::VectorShape>& s) {
    return Cached(strokes, s, StrokeVertices, 5);
}

const AtlasGlyph& Renderer::Impl::Glyph(int font, std::uint32_t cp) {
    auto key = std::make_pair(font, cp);
    if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
    AtlasGlyph& g = glyphs[key];
    const Font* f = fonts.Get(font);
    if (!f) return g;
    GlyphBitmap bm = f->MakeSdf(cp);
    if (bm.width <= 0 || bm.height <= 0) return g;
    if (bm.width + 2 > kAtlasWidth || bm.height + 2 > kAtlasHeight) return g;
    // Shelf packing with a one-pixel gap; a full page opens the next one.
    AtlasPage* page = pages.empty() ? nullptr : &pages.back();
    if (page && page->shelfX + bm.width + 1 > kAtlasWidth) {
        page->shelfY += page->shelfH + 1;
        page->shelfX = 1;
        page->shelfH = 0;
    }
    if (!page || page->shelfY + bm.height + 1 > kAtlasHeight) {
        AtlasPage p;
        glGenTextures(1, &p.tex);
        glBindTexture(GL_TEXTURE_2D, p.tex);
        std::vector<std::uint8_t> zero(static_cast<size_t>(kAtlasWidth) * kAtlasHeight, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, kAtlasWidth, kAtlasHeight, 0, GL_ALPHA,
                     GL_UNSIGNED_BYTE, zero.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        p.shelfX = p.shelfY = 1;
        pages.push_back(p);
        page = &pages.back();
    }
    int x = page->shelfX, y = page->shelfY;
    page->shelfX += bm.width + 1;
    page->shelfH = std::max(page->shelfH, bm.height);
    glBindTexture(GL_TEXTURE_2D, page->tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bm.width, bm.height, GL_ALPHA, GL_UNSIGNED_BYTE,
                    bm.pixels.data());
    g.page = static_cast<int>(pages.size()) - 1;
    g.u0 = static_cast<float>(x) / kAtlasWidth;
    g.v0 = static_cast<float>(y) / kAtlasHeight;
    g.u1 = static_cast<float>(x + bm.width) / kAtlasWidth;
    g.v1 = static_cast<float>(y + bm.height) / kAtlasHeight;
    g.left = bm.left;
    g.top = bm.top;
    g.width = static_cast<float>(bm.width);
    g.height = static_cast<float>(bm.height);
    g.blank = false;
    return g;
}

void Renderer::Impl::UseQuad(const engine::Affine& toWorld, const std::array<float, 4>& unitMap,
                             const QuadParams& p) {
    // A picture under a tint takes the picture shader; the quad shader's branches are
    // for plain colours, radial fills, silhouettes and alpha tests that can discard.
    const bool general = !p.tex || p.silhouette || p.radial < 1 || p.alphaTest > 0;
    Program& prog = general ? quad : picture;
    glUseProgram(prog.id);
    auto m = ToMat3(worldToClip * toWorld);
    glUniformMatrix3fv(prog.U("u_matrix"), 1, GL_FALSE, m.data());
    glUniform4fv(prog.U("u_unitMap"), 1, unitMap.data());
    glUniform4f(prog.U("u_color"), p.color.r, p.color.g, p.color.b, p.color.a);
    glUniform4fv(prog.U("u_uvRect"), 1, p.uvRect.data());
    glUniform1i(prog.U("u_tex"), 0);
    if (general) {
        glUniform1f(quad.U("u_useTex"), p.tex ? 1.0f : 0.0f);
        glUniform1f(quad.U("u_silhouette"), p.silhouette ? 1.0f : 0.0f);
        glUniform1f(quad.U("u_radial"), p.radial);
        glUniform1f(quad.U("u_alphaTest"), p.alphaTest);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, p.tex);
}

void Renderer::Impl::DrawUnitQuad(const engine::Affine& unitToWorld, const QuadParams& p) {
    UseQuad(unitToWorld, {1, 1, 0, 0}, p);
    glBindBuffer(GL_ARRAY_BUFFER, unitQuad);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats.drawCalls;
}

void Renderer::Impl::FanPass(const ShapeEntry& e, const engine::VectorShape& s,
                             const engine::Affine& shapeToWorld) {
    const engine::Rect& b = s.bounds;
    QuadParams none;
    UseQuad(shapeToWorld, {b.w > 0 ? 1 / b.w : 0, b.h > 0 ? 1 / b.h : 0, 0, 0}, none);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, e.vertexCount);
    ++stats.drawCalls;
}

// Draws the shape's bounding box; the stencil state decides which pixels it touches.
void Renderer::Impl::CoverPass(const engine::VectorShape& s, const engine::Affine& shapeToWorld,
                               const QuadParams& p) {
    const engine::Rect& b = s.bounds;
    engine::Affine unitToShape = ScaleOffset(std::max(b.w, 1e-6f), std::max(b.h, 1e-6f), b.x, b.y);
    DrawUnitQuad(shapeToWorld * unitToShape, p);
}

void Renderer::Impl::DrawFill(const ShapeEntry& e, const engine::VectorShape& s,
                              const engine::Affine& shapeToWorld, const QuadParams& p) {
    if (e.vertexCount == 0 || p.color.a <= 0) return;
    // A shape wholly outside the view costs its fan pass all the same: skip it (a zoomed
    // map has most of its regions off screen).
    const engine::Rect visible = view.VisibleWorld();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int k = 0; k < 4; ++k) {
        const engine::Vec2 c = shapeToWorld.Apply({k & 1 ? s.bounds.x + s.bounds.w : s.bounds.x,
                                                   k & 2 ? s.bounds.y + s.bounds.h : s.bounds.y});
        minX = k ? std::min(minX, c.x) : c.x;
        maxX = k ? std::max(maxX, c.x) : c.x;
        minY = k ? std::min(minY, c.y) : c.y;
        maxY = k ? std::max(maxY, c.y) : c.y;
    }
    if (maxX < visible.x || minX > visible.x + visible.w || maxY < visible.y ||
        minY > visible.y + visible.h)
        return;
    if (e.convex) {
        // One pass: the fan's pixels are the interior's, each once, as the cover would
        // paint them (the unit map gives the radial fill the same bounding box).
        const engine::Rect& b = s.bounds;
        const float ux = b.w > 0 ? 1 / b.w : 0, uy = b.h > 0 ? 1 / b.h : 0;
        UseQuad(shapeToWorld, {ux, uy, -b.x * ux, -b.y * uy}, p);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawArrays(GL_TRIANGLES, 0, e.vertexCount);
        ++stats.drawCalls;
        return;
    }
    UseStencil();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_EQUAL, depth, 0x7F);
    glStencilMask(0x80);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
    FanPass(e, s, shapeToWorld);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 0x80 | depth, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
    CoverPass(s, shapeToWorld, p);
    StencilNormal();
}

void Renderer::Impl::DrawStroke(const ShapeEntry& e, const engine::VectorShape& s,
                                const engine::Affine& world, const engine::Affine& shapeToLocal,
                                float halfWidth, engine::Color c) {
    if (e.vertexCount == 0 || halfWidth <= 0 || c.a <= 0) return;
    // Lines thinner than a pixel are drawn one pixel wide and fainter, which keeps
    // hairline borders visible and even instead of broken.
    float px = PixelScale(world, view.pixelsPerUnit);
    if (px > 0 && 2 * halfWidth * px < 1) {
        c.a *= 2 * halfWidth * px;
        halfWidth = 0.5f / px;
    }
    UseStencil();
    glUseProgram(stroke.id);
    auto m = ToMat3(worldToClip * world);
    glUniformMatrix3fv(stroke.U("u_matrix"), 1, GL_FALSE, m.data());
    glUniform4f(stroke.U("u_shapeToLocal"), shapeToLocal.a, shapeToLocal.d, shapeToLocal.tx,
                shapeToLocal.ty);
    glUniform1f(stroke.U("u_halfWidth"), halfWidth);
    glUniform4f(stroke.U("u_color"), c.r, c.g, c.b, c.a);
    // Each pixel once, so a translucent line does not darken where pieces overlap.
    glStencilFunc(GL_EQUAL, depth, 0xFF);
    glStencilMask(0x80);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    const GLsizei stride = 5 * sizeof(float);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glDrawArrays(GL_TRIANGLES, 0, e.vertexCount);
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    ++stats.drawCalls;
    // Clear the scratch bit over the line's bounds grown by its width.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_EQUAL, 0x80 | depth, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
    const engine::Rect& b = s.bounds;
    engine::Vec2 lo = shapeToLocal.Apply({b.x, b.y}),
                 hi = shapeToLocal.Apply({b.x + b.w, b.y + b.h});
    float pad = halfWidth * 1.5f + 1;
    engine::Affine box =
        ScaleOffset(hi.x - lo.x + 2 * pad, hi.y - lo.y + 2 * pad, lo.x - pad, lo.y - pad);
    DrawUnitQuad(world * box, QuadParams{});
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    StencilNormal();
}

// ---- Masks ------------------------------------------------------------------

bool Renderer::Impl::PushMask(const engine::Node& n, const engine::Affine& world) {
    if (depth >= 126) {
        engine::Log("render: masks nested too deeply under " + n.name);
        return false;
    }
    MaskPass(n, world, true);
    return true;
}

// The pop replays the push's geometry decrementing, so the count drops back exactly
// where it rose.
void Renderer::Impl::PopMask(const engine::Node& n, const engine::Affine& world) {
    MaskPass(n, world, false);
}

void Renderer::Impl::MaskPass(const engine::Node& n, const engine::Affine& world, bool push) {
    const auto* img = n.Get<engine::Image>();
    const int next = push ? depth + 1 : depth - 1;
    const GLenum op = push ? GL_INCR : GL_DECR;
    engine::Rect r = n.LocalRect();
    UseStencil();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    if (img && img->picture && img->picture->IsVector() &&
        img->picture->shape->kind == engine::VectorShape::Kind::Fill) {
        // Even-odd interior into the scratch bit, count changed where it is set (the
        // scratch bit rides along), then the scratch bit cleared.
        const auto& s = *img->picture->shape;
        engine::Affine toLocal =
            ShapeToLocal(s.bounds, ContentRect(r, s.bounds.h > 0 ? s.bounds.w / s.bounds.h : 0,
                                               img->preserveAspect));
        ShapeEntry* e = Fill(img->picture->shape);
        if (e->convex) {
            // Each point of a convex ring's interior once: the count changes in one pass.
            glStencilFunc(GL_EQUAL, depth, 0x7F);
            glStencilMask(0x7F);
            glStencilOp(GL_KEEP, GL_KEEP, op);
            FanPass(*e, s, world * toLocal);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            depth = next;
            StencilNormal();
            return;
        }
        glStencilFunc(GL_EQUAL, depth, 0x7F);
        glStencilMask(0x80);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
        FanPass(*e, s, world * toLocal);
        glStencilFunc(GL_EQUAL, 0x80 | depth, 0xFF);
        glStencilMask(0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, op);
        CoverPass(s, world * toLocal, {});
        glStencilFunc(GL_EQUAL, 0x80 | next, 0xFF);
        glStencilMask(0x80);
        glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
        CoverPass(s, world * toLocal, {});
    } else {
        QuadParams p;
        engine::Rect cr = r;
        if (img && img->picture && img->picture->IsRaster()) {
            // A picture masks by its own opacity: transparent pixels clip.
            cr = ContentRect(r,
                             static_cast<float>(img->picture->width) /
                                 static_cast<float>(std::max(img->picture->height, 1)),
                             img->preserveAspect);
            p.tex = Texture(img->picture, world * ScaleOffset(cr.w, cr.h, cr.x, cr.y));
            p.alphaTest = 0.01f;
        }
        glStencilFunc(GL_EQUAL, depth, 0x7F);
        glStencilMask(0x7F);
        glStencilOp(GL_KEEP, GL_KEEP, op);
        DrawUnitQuad(world * ScaleOffset(cr.w, cr.h, cr.x, cr.y), p);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    depth = next;
    StencilNormal();
}

// ---- Images -----------------------------------------------------------------

bool Renderer::Impl::OnScreen(const engine::Affine& world, const engine::Rect& r) const {
    const engine::Vec2 corners[] = {
        {r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}};
    engine::Vec2 lo = world.Apply(corners[0]), hi = lo;
    for (const engine::Vec2& c : corners) {
        engine::Vec2 p = world.Apply(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const engine::Rect v = view.VisibleWorld();
    return hi.x >= v.x && lo.x <= v.x + v.w && hi.y >= v.y && lo.y <= v.y + v.h;
}

void Renderer::Impl::DrawImage(const engine::Node& n, const engine::Image& img, engine::Color color,
                               const engine::Affine& world) {
    engine::Rect r = n.LocalRect();
    if (r.w == 0 || r.h == 0) return;
    float radial = img.fillMethod == engine::FillMethod::Radial360
                       ? std::clamp(img.fillAmount, 0.0f, 1.0f)
                       : 1.0f;
    if (radial <= 0) return;
    auto outlines = n.GetAll<engine::Outline>();
    const engine::PictureRef& pic = img.picture;

    if (pic && pic->IsVector()) {
        const auto& s = *pic->shape;
        engine::Rect cr =
            ContentRect(r, s.bounds.h > 0 ? s.bounds.w / s.bounds.h : 0, img.preserveAspect);
        engine::Affine toLocal = ShapeToLocal(s.bounds, cr);
        if (s.kind == engine::VectorShape::Kind::Stroke) {
            // A border line's width is its outline distance: the line reaches that far
            // out on each side of the polyline. Without an outline it is one unit wide.
            float half = 0.5f;
            for (auto* o : outlines)
                if (o->enabled) {
                    half = std::fabs(o->distance.x);
                    break;
                }
            DrawStroke(*Stroke(pic->shape), s, world, toLocal, half, color);
            return;
        }
        ShapeEntry* e = Fill(pic->shape);
        for (auto* o : outlines) {
            if (!o->enabled) continue;
            QuadParams q;
            q.color = o->color;
            q.color.a *= color.a;
            q.radial = radial;
            for (const engine::Affine& off : OutlineCopies(*o))
                DrawFill(*e, s, world * off * toLocal, q);
        }
        QuadParams q;
        q.color = color;
        q.radial = radial;
        DrawFill(*e, s, world * toLocal, q);
        return;
    }

    QuadParams base;
    base.radial = radial;
    engine::Rect cr = r;
    const bool raster = pic && pic->IsRaster();
    if (raster)
        cr = ContentRect(r, static_cast<float>(pic->width) / static_cast<float>(pic->height),
                         img.preserveAspect);
    engine::Affine unit = ScaleOffset(cr.w, cr.h, cr.x, cr.y);
    if (raster) {
        // Nothing off screen is decoded or uploaded (the later pages of a pager, say).
        float reach = 0;
        for (auto* o : outlines)
            if (o->enabled)
                reach = std::max({reach, std::fabs(o->distance.x), std::fabs(o->distance.y)});
        if (!OnScreen(world, {cr.x - reach, cr.y - reach, cr.w + 2 * reach, cr.h + 2 * reach}))
            return;
        base.tex = Texture(pic, world * unit);
        if (!base.tex) return; // pixels that cannot be had show nothing, not a plain box
    }
    for (auto* o : outlines) {
        if (!o->enabled) continue;
        QuadParams q = base;
        q.color = o->color;
        q.color.a *= color.a;
        q.silhouette = true;
        for (const engine::Affine& off : OutlineCopies(*o))
            DrawUnitQuad(world * off * unit, q);
    }
    base.color = color;
    const engine::Affine m = world * unit;
    if (!base.tex && stats.drawCalls == 0 && depth == 0 && color.a >= 1 && radial >= 1 &&
        m.b == 0 && m.c == 0) {
        // A plain opaque rectangle that is the first thing drawn and covers the whole
        // target (the design's sky) is a clear: the same pixels, none of them shaded.
        const engine::Rect v = view.VisibleWorld();
        const float x0 = std::min(m.tx, m.tx + m.a), x1 = std::max(m.tx, m.tx + m.a);
        const float y0 = std::min(m.ty, m.ty + m.d), y1 = std::max(m.ty, m.ty + m.d);
        if (x0 <= v.x && y0 <= v.y && x1 >= v.x + v.w && y1 >= v.y + v.h) {
            glDisable(GL_SCISSOR_TEST); // all of it, also below a kept picture's opaque tiles
            glClearColor(color.r, color.g, color.b, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            ++stats.clears;
            return;
        }
    }
    DrawUnitQuad(m, base);
}

// ---- Text -------------------------------------------------------------------

const TextLayout& Renderer::Impl::Layout(const engine::Node& n, const engine::Text& t,
                                         float aspect) {
    LayoutEntry& e = layouts[&t];
    e.lastUsed = frame;
    bool same = e.text == t.text && e.font == t.font && e.material == t.material &&
                e.color == t.color && e.fontSize == t.fontSize && e.autoSize == t.autoSize &&
                e.fontSizeMin == t.fontSizeMin && e.fontSizeMax == t.fontSizeMax &&
                e.wrap == t.wrap && e.alignment == t.alignment && e.rect == n.size &&
                e.spriteAspect == aspect && e.layout.fontSize > 0;
    if (same) return e.layout;
    if (e.text != t.text || e.parsed.styles.empty()) e.parsed = ParseRichText(t.text);
    e.text = t.text;
    e.font = t.font;
    e.material = t.material;
    e.color = t.color;
    e.fontSize = t.fontSize;
    e.autoSize = t.autoSize;
    e.fontSizeMin = t.fontSizeMin;
    e.fontSizeMax = t.fontSizeMax;
    e.wrap = t.wrap;
    e.alignment = t.alignment;
    e.rect = n.size;
    e.spriteAspect = aspect;
    TextLayoutInput in;
    in.text = &e.parsed;
    in.font = t.font;
    in.material = t.material;
    in.color = t.color;
    in.fontSize = t.fontSize;
    in.autoSize = t.autoSize;
    in.fontSizeMin = t.fontSizeMin;
    in.fontSizeMax = t.fontSizeMax;
    in.alignment = t.alignment;
    in.wrap = t.wrap;
    in.rectSize = n.size;
    in.spriteAspect = aspect;
    e.layout = LayoutText(in, fonts);
    if (e.layout.fontSize <= 0) e.layout.fontSize = 1e-3f;
    return e.layout;
}

void Renderer::Impl::DrawText(const engine::Node& n, const engine::Text& t,
                              const engine::Affine& world) {
    if (t.text.empty() || t.color.a <= 0) return;
    const engine::SymbolSheet* sheet = t.symbols.get();
    float aspect = 1;
    if (sheet && sheet->picture && sheet->picture->height > 0 && sheet->columns > 0 &&
        sheet->rows > 0)
        aspect = (static_cast<float>(sheet->picture->width) / static_cast<float>(sheet->columns)) /
                 (static_cast<float>(sheet->picture->height) / static_cast<float>(sheet->rows));
    const TextLayout& lay = Layout(n, t, aspect);
    if (lay.glyphs.empty()) return;
    engine::Rect r = n.LocalRect();
    float pxPerLocal = PixelScale(world, view.pixelsPerUnit);
    auto outlines = n.GetAll<engine::Outline>();

    // One pass draws every glyph and symbol in order, batching runs of glyphs that share
    // an atlas page and a material; `override` draws outline-effect copies.
    std::vector<TextVertex> batch;
    int batchPage = -1;
    std::string batchMaterial;
    auto flush = [&](const engine::Affine& m, const engine::Color* override) {
        if (batch.empty()) return;
        FontMaterial mat = fonts.Material(batchMaterial);
        glUseProgram(text.id);
        auto mm = ToMat3(worldToClip * m);
        glUniformMatrix3fv(text.U("u_matrix"), 1, GL_FALSE, mm.data());
        float outlineSdf =
            std::min(mat.outlineWidthEm * kSdfPixelsPerEm * kSdfValuePerPixel / 255.0f, 0.45f);
        glUniform1f(text.U("u_outline"), outlineSdf);
        glUniform4f(text.U("u_outlineColor"), mat.outlineColor.r, mat.outlineColor.g,
                    mat.outlineColor.b, mat.outlineColor.a);
        glUniform1f(text.U("u_useOverride"), override ? 1.0f : 0.0f);
        if (override)
            glUniform4f(text.U("u_override"), override->r, override->g, override->b, override->a);
        glUniform1i(text.U("u_tex"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, pages[static_cast<size_t>(batchPage)].tex);
        glBindBuffer(GL_ARRAY_BUFFER, stream);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(TextVertex)),
                     batch.data(), GL_STREAM_DRAW);
        const GLsizei st = sizeof(TextVertex);
        for (GLuint a = 0; a < 4; ++a)
            glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, st, nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<const void*>(8));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<const void*>(16));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, st, reinterpret_cast<const void*>(32));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
        for (GLuint a = 1; a < 4; ++a)
            glDisableVertexAttribArray(a);
        ++stats.drawCalls;
        batch.clear();
    };
    // An outline effect's distance is meant for the element's own size: a run drawn
    // smaller (a <size=40%> line under a big score) gets its copies moved in proportion,
    // so their halo stays as thin as its letters and does not fill the gaps between them.
    auto pass = [&](const engine::Color* override, engine::Vec2 shift) {
        const engine::Affine& m = world;
        batch.clear();
        batchPage = -1;
        for (const PlacedGlyph& g : lay.glyphs) {
            float share = lay.fontSize > 0 ? g.size / lay.fontSize : 1.0f;
            float gx = r.x + g.x + shift.x * share, gy = r.y + g.y + shift.y * share;
            if (g.kind == TextItem::Kind::Sprite) {
                flush(m, override);
                if (!sheet || !sheet->picture || !sheet->picture->IsRaster()) continue;
                int cols = std::max(sheet->columns, 1), rows = std::max(sheet->rows, 1);
                if (g.sprite >= cols * rows) continue;
                float h = g.size * kSpriteHeightEm;
                engine::Affine cell =
                    m * ScaleOffset(g.advance, h, gx, gy - g.size * kSpriteBaselineDropEm);
                QuadParams q;
                q.tex = Texture(sheet->picture, cell,
                                {static_cast<float>(cols), static_cast<float>(rows)});
                if (!q.tex) continue;
                q.uvRect = {static_cast<float>(g.sprite % cols) / static_cast<float>(cols),
                            static_cast<float>(g.sprite / cols) / static_cast<float>(rows),
                            1.0f / static_cast<float>(cols), 1.0f / static_cast<float>(rows)};
                q.color = override ? *override : engine::Color{1, 1, 1, g.color.a};
                q.silhouette = override != nullptr;
                DrawUnitQuad(cell, q);
                continue;
            }
            const AtlasGlyph& ag = Glyph(g.font, g.codepoint);
            if (ag.blank) continue;
            if (ag.page != batchPage || g.material != batchMaterial) {
                flush(m, override);
                batchPage = ag.page;
                batchMaterial = g.material;
            }
            float k = g.size / kSdfPixelsPerEm; // local units per atlas pixel
            float x0 = gx + ag.left * k, x1 = x0 + ag.width * k;
            float y1 = gy - ag.top * k, y0 = y1 - ag.height * k;
            float screenPerAtlas = std::max(k * pxPerLocal, 1e-3f);
            float smooth = std::min(0.5f * kSdfValuePerPixel / 255.0f / screenPerAtlas, 0.25f);
            const engine::Color& c = g.color;
            TextVertex v00{x0, y0, ag.u0, ag.v1, c.r, c.g, c.b, c.a, smooth};
            TextVertex v10{x1, y0, ag.u1, ag.v1, c.r, c.g, c.b, c.a, smooth};
            TextVertex v11{x1, y1, ag.u1, ag.v0, c.r, c.g, c.b, c.a, smooth};
            TextVertex v01{x0, y1, ag.u0, ag.v0, c.r, c.g, c.b, c.a, smooth};
            batch.insert(batch.end(), {v00, v10, v11, v00, v11, v01});
        }
        flush(m, override);
    };
    // Glyphs are fetched (and the atlas filled) before any draw so that the first
    // pass does not switch textures half-way through a batch.
    for (const PlacedGlyph& g : lay.glyphs)
        if (g.kind == TextItem::Kind::Glyph) Glyph(g.font, g.codepoint);

    for (auto* o : outlines) {
        if (!o->enabled) continue;
        engine::Color c = o->color;
        c.a *= t.color.a;
        for (const engine::Affine& off : OutlineCopies(*o))
            pass(&c, {off.tx, off.ty});
    }
    pass(nullptr, {0, 0});
}

// ---- Tree walk --------------------------------------------------------------

// A value read from the tree here or below must also be in engine::DrawRecord, which
// decides whether a frame is drawn at all.
void Renderer::Impl::DrawNode(const engine::Node& n, const engine::Affine& parentWorld) {
    if (!n.ActiveSelf()) return;
    if (part == Part::Below && above) return; // the rest comes from the kept picture
    // Whether this node's own drawing belongs to the share of the tree drawn now.
    const bool mine = part == Part::All || (part == Part::Above) == above;
    engine::Affine world = parentWorld * n.LocalToParent();
    ++stats.nodesDrawn;
    const auto* mask = n.Get<engine::Mask>();
    bool masking = mine && mask && mask->enabled;
    if (mine && !masking && makingDrawing == 0)
        if (const auto* kd = n.Get<engine::KeptDrawing>(); kd && kd->enabled)
            if (DrawKept(n, parentWorld, world)) {
                if (&n == lastAmbient) above = true;
                return;
            }
    // What can still be seen of the target: outside it nothing need be drawn.
    PixelRect seen{std::max(viewBox.x, clipBox.x), std::max(viewBox.y, clipBox.y), 0, 0};
    seen.w = std::min(viewBox.x + viewBox.w, clipBox.x + clipBox.w) - seen.x;
    seen.h = std::min(viewBox.y + viewBox.h, clipBox.y + clipBox.h) - seen.y;
    auto meets = [&seen](const PixelRect& r) {
        return r.x < seen.x + seen.w && seen.x < r.x + r.w && r.y < seen.y + seen.h &&
               seen.y < r.y + r.h;
    };
    const auto* img = mine ? n.Get<engine::Image>() : nullptr;
    const auto* txt = mine ? n.Get<engine::Text>() : nullptr;
    auto drawOwn = [&] {
        if (img && img->enabled && (!masking || mask->showMaskGraphic)) {
            engine::Color c = img->color;
            // A button tints its own node's image (pressed, disabled).
            if (const auto* b = n.Get<engine::Button>()) {
                engine::Color t = b->TintColor();
                c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
            }
            if (c.a > 0) DrawImage(n, *img, c, world);
        }
        if (txt && txt->enabled) DrawText(n, *txt, world);
    };
    const bool own = ((img && img->enabled) || (txt && txt->enabled)) && meets(OwnPixels(n, world));
    if (own && clip && !clip->empty()) {
        // Below a kept picture: only where no opaque tile of it lies over this node and
        // its picture holds anything.
        ThroughClip(PicturePixels(n, world, OwnPixels(n, world)), [&](int pixels) {
            const int clears = stats.clears;
            drawOwn();
            if (stats.clears != clears) return false; // the sky, cleared everywhere at once
            stats.keptBelowPixels += pixels;
            return true;
        });
    } else if (own) {
        drawOwn();
    }
    const PixelRect outerClip = clipBox;
    if (masking) {
        // Nothing of a subtree clipped by a mask out of sight can be seen: it is passed
        // over, unless the kept picture's end lies in it.
        const PixelRect box = OwnPixels(n, world);
        bool holdsLast = false;
        for (const engine::Node* a = lastAmbient; a && !holdsLast; a = a->Parent())
            holdsLast = a == &n;
        if (!meets(box) && !holdsLast) return;
        const int x1 = std::min(clipBox.x + clipBox.w, box.x + box.w);
        const int y1 = std::min(clipBox.y + clipBox.h, box.y + box.h);
        clipBox.x = std::max(clipBox.x, box.x);
        clipBox.y = std::max(clipBox.y, box.y);
        clipBox.w = std::max(0, x1 - clipBox.x);
        clipBox.h = std::max(0, y1 - clipBox.y);
    }
    bool pushed = masking && PushMask(n, world);
    for (int i = 0; i < n.ChildCount(); ++i)
        DrawNode(*n.Child(i), world);
    if (pushed) PopMask(n, world);
    clipBox = outerClip;
    if (&n == lastAmbient) above = true;
}

// ---- The kept layer ---------------------------------------------------------

namespace {

// The shown ambient node whose subtree ends last in drawing order.
void FindLastAmbient(const engine::Node& n, const std::vector<const engine::Node*>& ambient,
                     const engine::Node*& last) {
    if (!n.ActiveSelf()) return;
    for (int i = 0; i < n.ChildCount(); ++i)
        FindLastAmbient(*n.Child(i), ambient, last);
    if (std::find(ambient.begin(), ambient.end(), &n) != ambient.end()) last = &n;
}

bool SameView(const View& a, const View& b) {
    return a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight &&
           a.pixelsPerUnit == b.pixelsPerUnit && a.center.x == b.center.x &&
           a.center.y == b.center.y;
}

} // namespace

bool Renderer::Impl::Target::Make(int w, int h, bool withStencil) {
    if (fbo && width == w && height == h && (stencil != 0) == withStencil) return true;
    Release();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (withStencil) {
        glGenRenderbuffers(1, &stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    }
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    if (!complete) {
        Release();
        return false;
    }
    width = w;
    height = h;
    return true;
}

void Renderer::Impl::Target::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (tex) glDeleteTextures(1, &tex);
    if (stencil) glDeleteRenderbuffers(1, &stencil);
    *this = Target{};
}

void Renderer::Impl::ReleaseKeptLayer() {
    kept.picture.Release();
    kept.strip.Release();
    if (kept.tiles) glDeleteBuffers(1, &kept.tiles);
    kept = KeptLayer{};
}

// A kept picture half made is thrown away: what it shows may have changed.
void Renderer::Impl::DropKeptMaking() {
    if (!kept.making) return;
    kept.strip.Release();
    kept.making = false;
    kept.nextRow = 0;
    kept.madeAbove = nullptr;
    kept.kinds = {};
    kept.rowsRead = {};
}

void Renderer::Impl::Blit(GLuint tex, float uvScaleX, float uvScaleY, GLuint vbo, int first,
                          int count) {
    glDisable(GL_STENCIL_TEST);
    glUseProgram(blit.id);
    glUniform1i(blit.U("u_tex"), 0);
    glUniform2f(blit.U("u_uvScale"), uvScaleX, uvScaleY);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindBuffer(GL_ARRAY_BUFFER, vbo ? vbo : unitQuad);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLES, first, count);
    ++stats.drawCalls;
}

namespace {

// Target pixels a side of a kept picture's tile: small, so the tiles laid over a frame
// hug what the picture holds (the cards' rounded edges, the letters).
constexpr int kKeptTile = 8;
// What lies below is drawn through rectangles of a coarser grid, each cell of which
// only opaque tiles cover: a few scissored draws per picture, not one per tile.
constexpr int kKeptCover = 32;
static_assert(kKeptCover % kKeptTile == 0);
enum TileKind : std::uint8_t { kTileEmpty, kTileOpaque, kTileSeeThrough };

} // namespace

// The pixels of the target, from the bottom left, that the node's own image can touch
// (with its outline copies, and a pixel more for smoothing); all of them for a text,
// whose lines may reach beyond its rectangle.
Renderer::Impl::PixelRect Renderer::Impl::OwnPixels(const engine::Node& n,
                                                    const engine::Affine& world) const {
    const PixelRect all{0, 0, target.pixelWidth, target.pixelHeight};
    if (n.Get<engine::Text>()) return all;
    engine::Rect r = n.LocalRect();
    float reach = 0;
    for (auto* o : n.GetAll<engine::Outline>())
        if (o->enabled)
            reach = std::max({reach, std::fabs(o->distance.x), std::fabs(o->distance.y)});
    // A border line without an outline is one unit wide about its polyline.
    if (const auto* img = n.Get<engine::Image>();
        img && img->picture && img->picture->IsVector() &&
        img->picture->shape->kind == engine::VectorShape::Kind::Stroke)
        reach = std::max(reach, 0.5f);
    const engine::Vec2 corners[] = {{r.x - reach, r.y - reach},
                                    {r.x + r.w + reach, r.y - reach},
                                    {r.x - reach, r.y + r.h + reach},
                                    {r.x + r.w + reach, r.y + r.h + reach}};
    engine::Vec2 lo = world.Apply(corners[0]), hi = lo;
    for (const engine::Vec2& c : corners) {
        const engine::Vec2 p = world.Apply(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return TargetBox({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
}

// Of `box`, the pixels the node's picture can change: where its textures hold anything
// (TextureContent), all of them for a picture with outlines or not uploaded yet.
Renderer::Impl::PixelRect Renderer::Impl::PicturePixels(const engine::Node& n,
                                                        const engine::Affine& world,
                                                        const PixelRect& box) {
    const auto* img = n.Get<engine::Image>();
    if (!img || n.Get<engine::Text>() || !img->picture || !img->picture->IsRaster() ||
        img->picture->width <= 0 || img->picture->height <= 0)
        return box;
    for (auto* o : n.GetAll<engine::Outline>())
        if (o->enabled) return box;
    const auto it = textures.find(img->picture.get());
    if (it == textures.end()) return box;
    // The node may be drawn at the size of any of them.
    std::array<float, 4> u{1, 1, 0, 0};
    bool any = false;
    for (TextureEntry& e : it->second) {
        if (e.owner.lock() != img->picture) continue;
        any = true;
        e.lastUsed = frame; // still shown, even where only its clear texels fall
        if (e.content[0] >= e.content[2]) continue;
        u = {std::min(u[0], e.content[0]), std::min(u[1], e.content[1]),
             std::max(u[2], e.content[2]), std::max(u[3], e.content[3])};
    }
    if (!any) return box;
    if (u[0] >= u[2]) return {};
    const engine::Rect cr = ContentRect(n.LocalRect(),
                                        static_cast<float>(img->picture->width) /
                                            static_cast<float>(img->picture->height),
                                        img->preserveAspect);
    const engine::Vec2 corners[] = {{cr.x + u[0] * cr.w, cr.y + u[1] * cr.h},
                                    {cr.x + u[2] * cr.w, cr.y + u[1] * cr.h},
                                    {cr.x + u[0] * cr.w, cr.y + u[3] * cr.h},
                                    {cr.x + u[2] * cr.w, cr.y + u[3] * cr.h}};
    engine::Vec2 lo = world.Apply(corners[0]), hi = lo;
    for (const engine::Vec2& c : corners) {
        const engine::Vec2 p = world.Apply(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const PixelRect c = TargetBox({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
    const int x0 = std::max(c.x, box.x), y0 = std::max(c.y, box.y);
    const int x1 = std::min(c.x + c.w, box.x + box.w), y1 = std::min(c.y + c.h, box.y + box.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The target pixels, from the bottom left, that a world rectangle touches, with a pixel
// more on each side for smoothing; all of them when it is not a number somewhere.
Renderer::Impl::PixelRect Renderer::Impl::TargetBox(const engine::Rect& r) const {
    const View& t = target;
    const float x0 = (r.x - t.center.x) * t.pixelsPerUnit + static_cast<float>(t.pixelWidth) / 2;
    const float y0 = (r.y - t.center.y) * t.pixelsPerUnit + static_cast<float>(t.pixelHeight) / 2;
    const float x1 = x0 + r.w * t.pixelsPerUnit, y1 = y0 + r.h * t.pixelsPerUnit;
    if (!(x0 <= x1 && y0 <= y1)) return {0, 0, t.pixelWidth, t.pixelHeight}; // take no risk
    auto clampTo = [](float v, int hi) {
        return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(hi)));
    };
    const int ix0 = clampTo(std::floor(x0) - 1, t.pixelWidth);
    const int iy0 = clampTo(std::floor(y0) - 1, t.pixelHeight);
    const int ix1 = clampTo(std::ceil(x1) + 1, t.pixelWidth);
    const int iy1 = clampTo(std::ceil(y1) + 1, t.pixelHeight);
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

// The target pixels the shown drawing of `n` and everything below it can touch.
Renderer::Impl::PixelRect Renderer::Impl::SubtreePixels(const engine::Node& n,
                                                        const engine::Affine& parentWorld) const {
    if (!n.ActiveSelf()) return {};
    const engine::Affine world = parentWorld * n.LocalToParent();
    PixelRect box;
    auto add = [&box](const PixelRect& r) {
        if (r.w <= 0 || r.h <= 0) return;
        if (box.w <= 0 || box.h <= 0) {
            box = r;
            return;
        }
        const int x1 = std::max(box.x + box.w, r.x + r.w), y1 = std::max(box.y + box.h, r.y + r.h);
        box.x = std::min(box.x, r.x);
        box.y = std::min(box.y, r.y);
        box.w = x1 - box.x;
        box.h = y1 - box.y;
    };
    const auto* img = n.Get<engine::Image>();
    const auto* txt = n.Get<engine::Text>();
    if ((img && img->enabled) || (txt && txt->enabled)) add(OwnPixels(n, world));
    for (int i = 0; i < n.ChildCount(); ++i)
        add(SubtreePixels(*n.Child(i), world));
    return box;
}

// Sorts the tiles of `count` target rows from row y0 (GL's, from the bottom) by their
// pixels' opacity; `rows` holds those rows, `w` pixels wide, as read back.
void Renderer::Impl::ClassifyKeptTiles(const std::vector<std::uint8_t>& rows, int w, int y0,
                                       int count, std::vector<std::uint8_t>& kinds) {
    const int cols = (w + kKeptTile - 1) / kKeptTile;
    for (int r = 0; r < count; ++r) {
        const int ty = (y0 + r) / kKeptTile;
        const std::uint8_t* px = rows.data() + static_cast<size_t>(r) * static_cast<size_t>(w) * 4;
        for (int tx = 0; tx < cols; ++tx) {
            std::uint8_t lo = 255, hi = 0;
            for (int x = tx * kKeptTile; x < std::min(w, (tx + 1) * kKeptTile); ++x) {
                lo = std::min(lo, px[x * 4 + 3]);
                hi = std::max(hi, px[x * 4 + 3]);
            }
            std::uint8_t& k = kinds[static_cast<size_t>(ty) * static_cast<size_t>(cols) +
                                    static_cast<size_t>(tx)];
            const bool firstRow = (y0 + r) % kKeptTile == 0;
            const std::uint8_t rowKind = hi == 0     ? kTileEmpty
                                         : lo == 255 ? kTileOpaque
                                                     : kTileSeeThrough;
            if (firstRow)
                k = rowKind;
            else if (k != rowKind)
                k = kTileSeeThrough;
        }
    }
}

// The tiles' quads (runs of tiles of a kind along a row are one quad) and the rectangles
// of the target that no opaque tile covers.
void Renderer::Impl::BuildKeptTiles(const std::vector<std::uint8_t>& kinds) {
    const int w = view.pixelWidth, h = view.pixelHeight;
    const int cols = (w + kKeptTile - 1) / kKeptTile, rows = (h + kKeptTile - 1) / kKeptTile;
    std::vector<float> opaque, seeThrough;
    std::vector<PixelRect> open, growing; // finished; reaching up to the row done last
    auto kindAt = [&](int tx, int ty) {
        return kinds[static_cast<size_t>(ty) * static_cast<size_t>(cols) + static_cast<size_t>(tx)];
    };
    kept.tilesShown = kept.pixelsShown = 0;
    bool anyOpaque = false;
    // Runs of tiles of a kind along a row, each carried up from the row below when it
    // spans the same columns there: a card's inside is one quad, not one a row.
    struct Run {
        int x0, x1, y0;
        std::uint8_t kind;
    };
    std::vector<Run> below, now;
    auto lay = [&](const Run& r, int y1) {
        const float u0 = static_cast<float>(r.x0) / static_cast<float>(w);
        const float u1 = static_cast<float>(r.x1) / static_cast<float>(w);
        const float v0 = static_cast<float>(r.y0) / static_cast<float>(h);
        const float v1 = static_cast<float>(y1) / static_cast<float>(h);
        std::vector<float>& to = r.kind == kTileOpaque ? opaque : seeThrough;
        to.insert(to.end(), {u0, v0, u1, v0, u1, v1, u0, v0, u1, v1, u0, v1});
    };
    for (int ty = 0; ty < rows; ++ty) {
        const int y0 = ty * kKeptTile, y1 = std::min(h, y0 + kKeptTile);
        now.clear();
        for (int tx = 0; tx < cols;) {
            const std::uint8_t kind = kindAt(tx, ty);
            int end = tx + 1;
            while (end < cols && kindAt(end, ty) == kind)
                ++end;
            const int x0 = tx * kKeptTile, x1 = std::min(w, end * kKeptTile);
            if (kind != kTileEmpty) {
                kept.tilesShown += end - tx;
                kept.pixelsShown += (x1 - x0) * (y1 - y0);
                Run run{x0, x1, y0, kind};
                for (auto it = below.begin(); it != below.end(); ++it)
                    if (it->x0 == x0 && it->x1 == x1 && it->kind == kind) {
                        run.y0 = it->y0;
                        below.erase(it);
                        break;
                    }
                now.push_back(run);
            }
            tx = end;
        }
        for (const Run& r : below)
            lay(r, y0); // they end below this row
        std::swap(below, now);
    }
    for (const Run& r : below)
        lay(r, h);
    // The open rectangles: in the coarser grid, runs of cells along a row that opaque
    // tiles do not wholly cover, each carried up from the row below when it spans the
    // same columns there.
    constexpr int kPer = kKeptCover / kKeptTile;
    const int coverCols = (cols + kPer - 1) / kPer, coverRows = (rows + kPer - 1) / kPer;
    auto covered = [&](int cx, int cy) {
        for (int ty = cy * kPer; ty < std::min(rows, (cy + 1) * kPer); ++ty)
            for (int tx = cx * kPer; tx < std::min(cols, (cx + 1) * kPer); ++tx)
                if (kindAt(tx, ty) != kTileOpaque) return false;
        return true;
    };
    for (int cy = 0; cy < coverRows; ++cy) {
        const int y0 = cy * kKeptCover, y1 = std::min(h, y0 + kKeptCover);
        std::vector<PixelRect> nowGrowing;
        for (int cx = 0; cx < coverCols;) {
            if (covered(cx, cy)) {
                anyOpaque = true;
                ++cx;
                continue;
            }
            int end = cx + 1;
            while (end < coverCols && !covered(end, cy))
                ++end;
            PixelRect run{cx * kKeptCover, y0, std::min(w, end * kKeptCover) - cx * kKeptCover,
                          y1 - y0};
            for (auto it = growing.begin(); it != growing.end(); ++it)
                if (it->x == run.x && it->w == run.w) {
                    run.y = it->y;
                    run.h += it->h;
                    growing.erase(it);
                    break;
                }
            nowGrowing.push_back(run);
            cx = end;
        }
        open.insert(open.end(), growing.begin(), growing.end()); // they end below this row
        growing = std::move(nowGrowing);
    }
    open.insert(open.end(), growing.begin(), growing.end());
    kept.open = anyOpaque ? std::move(open) : std::vector<PixelRect>{};
    kept.opaqueVertices = static_cast<int>(opaque.size() / 2);
    kept.seeThroughVertices = static_cast<int>(seeThrough.size() / 2);
    opaque.insert(opaque.end(), seeThrough.begin(), seeThrough.end());
    if (!kept.tiles) glGenBuffers(1, &kept.tiles);
    glBindBuffer(GL_ARRAY_BUFFER, kept.tiles);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(opaque.size() * sizeof(float)),
                 opaque.empty() ? nullptr : opaque.data(), GL_STATIC_DRAW);
}

// What lies above the last ambient subtree, drawn at twice the target's size a strip
// at a time and averaged into the kept picture: smooth edges (the target's own
// multisampling does not reach a texture), while only a strip's worth of the large
// drawing is ever held. Each strip is read back once to find its empty and opaque tiles.
// A band of strips is drawn per call (see keptBandRows); true once the picture is whole.
bool Renderer::Impl::MakeKeptPicture(const engine::Node& root, const View& v) {
    const int w = v.pixelWidth, h = v.pixelHeight;
    const bool whole = keptBandRows <= 0;
    // Rows of the target per strip: whole cells of the coarser grid, so no tile spans two.
    const int stripRows =
        whole ? 4 * kKeptCover : std::max(kKeptCover, keptBandRows / kKeptCover * kKeptCover);
    const int cols = (w + kKeptTile - 1) / kKeptTile, tileRows = (h + kKeptTile - 1) / kKeptTile;
    if (!kept.making) {
        if (!kept.strip.Make(2 * w, 2 * std::min(stripRows, h), true)) return false;
        for (auto& [picture, list] : textures)
            for (TextureEntry& e : list)
                e.inKept = false; // until this picture draws it
        kept.making = true;
        kept.nextRow = 0;
        kept.builtAt = frame + 1;
        kept.kinds.assign(static_cast<size_t>(cols) * static_cast<size_t>(tileRows), kTileEmpty);
        kept.rowsRead.resize(static_cast<size_t>(w) * static_cast<size_t>(stripRows) * 4);
    }
    const auto began = std::chrono::steady_clock::now();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    part = Part::Above;
    keptPixelsPerUnit = v.pixelsPerUnit;
    while (kept.nextRow < h) {
        const int y0 = kept.nextRow;
        const int rows = std::min(stripRows, h - y0);
        // The strip's own view: the same world at twice the scale, its rows y0.. from
        // the bottom of the target.
        View sv = v;
        sv.pixelWidth = 2 * w;
        sv.pixelHeight = 2 * rows;
        sv.pixelsPerUnit = 2 * v.pixelsPerUnit;
        sv.center.y = v.center.y + (static_cast<float>(y0) + static_cast<float>(rows) / 2 -
                                    static_cast<float>(h) / 2) /
                                       v.pixelsPerUnit;
        sv.clear = true;
        sv.clearColor = {0, 0, 0, 0};
        glBindFramebuffer(GL_FRAMEBUFFER, kept.strip.fbo);
        above = false;
        Begin(sv);
        DrawNode(root, engine::Affine{});
        End();
        // Each pixel of the kept picture lies exactly between four of the strip's, so
        // linear filtering gives their mean.
        glBindFramebuffer(GL_FRAMEBUFFER, kept.picture.fbo);
        glViewport(0, y0, w, rows);
        glDisable(GL_BLEND);
        Blit(kept.strip.tex, 1,
             static_cast<float>(2 * rows) / static_cast<float>(kept.strip.height));
        glEnable(GL_BLEND);
        glReadPixels(0, y0, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, kept.rowsRead.data());
        ClassifyKeptTiles(kept.rowsRead, w, y0, rows, kept.kinds);
        kept.nextRow = y0 + rows;
        // The read-back waited for the strip: the time is what it cost.
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
        if (!whole && spent.count() >= keptBandSeconds) break;
    }
    keptPixelsPerUnit = 0;
    part = Part::All;
    above = false;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    if (kept.nextRow < h) return false;
    std::vector<std::uint8_t> kinds = std::move(kept.kinds);
    DropKeptMaking();
    view = v;
    BuildKeptTiles(kinds);
    // Laid over the target pixel for pixel: nothing to filter.
    glBindTexture(GL_TEXTURE_2D, kept.picture.tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    kept.valid = true;
    kept.view = v;
    return true;
}

bool Renderer::Impl::DrawWithKeptLayer(const engine::Node& root, const View& v,
                                       const std::vector<const engine::Node*>& ambient) {
    const engine::Node* last = nullptr;
    FindLastAmbient(root, ambient, last);
    if (!last) return false;
    // A mask around the ambient subtree would reach into what lies above it.
    for (const engine::Node* a = last->Parent(); a; a = a->Parent())
        if (const auto* m = a->Get<engine::Mask>(); m && m->enabled) {
            DropKeptMaking();
            return false;
        }
    if (!kept.valid || !SameView(kept.view, v)) {
        kept.valid = false;
        // Begun for another size of the target or another drift: begun again.
        if (kept.making && (kept.madeAbove != last || !SameView(kept.view, v))) DropKeptMaking();
        if (!kept.making) {
            GLint maxSize = 0;
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
            if (2 * v.pixelWidth > maxSize ||
                !kept.picture.Make(v.pixelWidth, v.pixelHeight, false))
                return false;
        }
        kept.madeAbove = last;
        kept.view = v;
        kept.unused = 0;
        lastAmbient = last;
        const bool done = MakeKeptPicture(root, v);
        lastAmbient = nullptr;
        if (!done) return false; // this frame is drawn node by node, as before
    }
    part = Part::Below;
    above = false;
    lastAmbient = last;
    clip = &kept.open;
    Begin(v);
    DrawNode(root, engine::Affine{});
    clip = nullptr;
    part = Part::All;
    lastAmbient = nullptr;
    // What the kept picture was drawn with is still on screen: its textures and text
    // layouts stay, so the next frame drawn node by node finds them. (Not the textures
    // drawn below it since: those go once their pictures leave the view, as always.)
    for (auto& [picture, list] : textures)
        for (auto& e : list)
            if (e.inKept) e.lastUsed = frame;
    for (auto& [t, layout] : layouts)
        if (layout.lastUsed >= kept.builtAt) layout.lastUsed = frame;
    for (auto& [node, d] : drawings)
        if (d.lastUsed >= kept.builtAt) d.lastUsed = frame;
    // The kept picture's tiles that hold anything, pixel for pixel: premultiplied, so
    // they lay over what is drawn as their nodes would; the opaque ones replace it. No
    // mask is open here.
    if (kept.opaqueVertices > 0) {
        glDisable(GL_BLEND);
        Blit(kept.picture.tex, 1, 1, kept.tiles, 0, kept.opaqueVertices);
        glEnable(GL_BLEND);
    }
    if (kept.seeThroughVertices > 0)
        Blit(kept.picture.tex, 1, 1, kept.tiles, kept.opaqueVertices, kept.seeThroughVertices);
    End();
    stats.fromKeptLayer = true;
    stats.keptTiles = kept.tilesShown;
    stats.keptPixels = kept.pixelsShown;
    stats.keptQuads = (kept.opaqueVertices + kept.seeThroughVertices) / 6;
    kept.unused = 0;
    return true;
}

// ---- Kept drawings ----------------------------------------------------------

// A subtree marked KeptDrawing (a map of a few hundred shapes) is drawn from a picture
// of it once it has stood still for a frame: the same subtree (colours, shapes, shown
// nodes) at the same scale and rotation in the same target. Moved as a whole it is laid
// where it now is while the picture still covers what can be seen of it (a whole pixel
// step exactly, a part of one filtered, and drawn anew once it stops there). Anything
// else that changes is drawn from the nodes until it stands still again. True when it
// was laid from its picture.
bool Renderer::Impl::DrawKept(const engine::Node& n, const engine::Affine& parentWorld,
                              const engine::Affine& world) {
    const PixelRect subtree = SubtreePixels(n, parentWorld);
    PixelRect need{std::max(subtree.x, clipBox.x), std::max(subtree.y, clipBox.y), 0, 0};
    need.w = std::min(subtree.x + subtree.w, clipBox.x + clipBox.w) - need.x;
    need.h = std::min(subtree.y + subtree.h, clipBox.y + clipBox.h) - need.y;
    if (need.w <= 0 || need.h <= 0) return false; // nothing of it to be seen: passed over
    const float ppu = target.pixelsPerUnit;
    const engine::Vec2 o = world.Apply({0, 0});
    const engine::Vec2 origin{
        (o.x - target.center.x) * ppu + static_cast<float>(target.pixelWidth) / 2,
        (o.y - target.center.y) * ppu + static_cast<float>(target.pixelHeight) / 2};
    drawingRecord.CaptureContent(n);
    const std::vector<std::uint32_t>& record = drawingRecord.Main();
    Drawing& d = drawings[&n];
    d.lastUsed = frame;
    const engine::Affine& lw = d.lastWorld;
    const bool still = d.lastPpu == ppu && lw.a == world.a && lw.b == world.b && lw.c == world.c &&
                       lw.d == world.d && lw.tx == world.tx && lw.ty == world.ty &&
                       d.lastRecord == record;
    if (!still) {
        d.lastRecord = record;
        d.lastWorld = world;
        d.lastPpu = ppu;
    }
    const std::array<float, 4> linear{world.a, world.b, world.c, world.d};
    float dx = origin.x - d.origin.x, dy = origin.y - d.origin.y;
    // What can be seen of it must lie in the picture where it now is, but for the pixel of
    // smoothing at the edges of a box that moved by part of a pixel.
    constexpr float kSlack = 1.001f;
    bool usable =
        d.valid && d.ppu == ppu && d.linear == linear && d.record == record &&
        static_cast<float>(need.x) >= static_cast<float>(d.box.x) + dx - kSlack &&
        static_cast<float>(need.y) >= static_cast<float>(d.box.y) + dy - kSlack &&
        static_cast<float>(need.x + need.w) <=
            static_cast<float>(d.box.x + d.box.w) + dx + kSlack &&
        static_cast<float>(need.y + need.h) <= static_cast<float>(d.box.y + d.box.h) + dy + kSlack;
    bool aligned =
        usable && std::fabs(dx - std::round(dx)) < 1e-3f && std::fabs(dy - std::round(dy)) < 1e-3f;
    if (!aligned && still) {
        d.valid = false;
        usable = aligned = MakeDrawing(n, parentWorld, d, need);
        if (usable) {
            d.record = record;
            d.linear = linear;
            d.ppu = ppu;
            d.origin = origin;
            dx = dy = 0;
        }
    }
    if (!usable) return false;
    if (aligned) {
        dx = std::round(dx);
        dy = std::round(dy);
    }
    // The picture's box, where the subtree now is, as a quad in the world.
    const float x0 = static_cast<float>(d.box.x) + dx, y0 = static_cast<float>(d.box.y) + dy;
    QuadParams q;
    q.color = {1, 1, 1, 1};
    q.tex = d.picture.tex;
    q.uvRect = {0, 1, 1, -1}; // its rows are GL's, from the bottom
    const engine::Affine quad =
        ScaleOffset(static_cast<float>(d.box.w) / ppu, static_cast<float>(d.box.h) / ppu,
                    target.center.x + (x0 - static_cast<float>(target.pixelWidth) / 2) / ppu,
                    target.center.y + (y0 - static_cast<float>(target.pixelHeight) / 2) / ppu);
    // Pixel for pixel when it lies on whole pixels, so the kept picture's double scale
    // averages back to the same pixels.
    glBindTexture(GL_TEXTURE_2D, d.picture.tex);
    const GLint filter = aligned ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const PixelRect laid{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                         d.box.w + 1, d.box.h + 1};
    if (clip && !clip->empty()) {
        ThroughClip(laid, [&](int) {
            DrawUnitQuad(quad, q);
            return true;
        });
    } else {
        DrawUnitQuad(quad, q);
    }
    ++drawingsLaid;
    return true;
}

// Draws the subtree into its picture: at twice the target's scale a strip at a time,
// each averaged into the picture (smooth edges, as the kept picture has them), with
// nothing of the frame's masks and clipping in force.
bool Renderer::Impl::MakeDrawing(const engine::Node& n, const engine::Affine& parentWorld,
                                 Drawing& d, const PixelRect& box) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (2 * box.w > maxSize || !d.picture.Make(box.w, box.h, false)) return false;
    // Strips of at most 256 target rows: a large map (find on the map, full screen) holds
    // only a strip's worth of the double-size drawing at a time.
    const int stripRows = std::min(box.h, 256);
    Target strip;
    if (!strip.Make(2 * box.w, 2 * stripRows, true)) {
        d.picture.Release();
        return false;
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const View savedView = view;
    const engine::Affine savedToClip = worldToClip;
    const int savedDepth = depth;
    const PixelRect savedViewBox = viewBox, savedClipBox = clipBox;
    const Part savedPart = part;
    const bool savedAbove = above;
    const std::vector<PixelRect>* savedClip = clip;
    const engine::Node* savedLast = lastAmbient;
    const float savedKeptPpu = keptPixelsPerUnit;
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    const bool savedStencilLive = stencilLive;
    stencilLive = true; // each strip clears its own
    part = Part::All;
    above = false;
    clip = nullptr;
    lastAmbient = nullptr;
    // Pictures in it are drawn with the textures they have on the target.
    keptPixelsPerUnit = target.pixelsPerUnit;
    ++makingDrawing;
    glDisable(GL_SCISSOR_TEST);
    const float ppu = target.pixelsPerUnit;
    for (int y0 = 0; y0 < box.h; y0 += stripRows) {
        const int rows = std::min(stripRows, box.h - y0);
        View sv = target;
        sv.pixelWidth = 2 * box.w;
        sv.pixelHeight = 2 * rows;
        sv.pixelsPerUnit = 2 * ppu;
        sv.center = {target.center.x + (static_cast<float>(box.x) + static_cast<float>(box.w) / 2 -
                                        static_cast<float>(target.pixelWidth) / 2) /
                                           ppu,
                     target.center.y +
                         (static_cast<float>(box.y + y0) + static_cast<float>(rows) / 2 -
                          static_cast<float>(target.pixelHeight) / 2) /
                             ppu};
        glBindFramebuffer(GL_FRAMEBUFFER, strip.fbo);
        view = sv;
        const float sx = 2 * sv.pixelsPerUnit / static_cast<float>(sv.pixelWidth);
        const float sy = 2 * sv.pixelsPerUnit / static_cast<float>(sv.pixelHeight);
        worldToClip = ScaleOffset(sx, sy, -sv.center.x * sx, -sv.center.y * sy);
        glViewport(0, 0, sv.pixelWidth, sv.pixelHeight);
        glClearColor(0, 0, 0, 0);
        glStencilMask(0xFF);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_STENCIL_TEST);
        depth = 0;
        StencilNormal();
        viewBox = {box.x, box.y + y0, box.w, rows};
        clipBox = box;
        DrawNode(n, parentWorld);
        // Each pixel of the picture lies between four of the strip's: linear filtering
        // gives their mean.
        glBindFramebuffer(GL_FRAMEBUFFER, d.picture.fbo);
        glViewport(0, y0, box.w, rows);
        glDisable(GL_BLEND);
        Blit(strip.tex, 1, static_cast<float>(2 * rows) / static_cast<float>(strip.height));
        glEnable(GL_BLEND);
    }
    strip.Release();
    --makingDrawing;
    view = savedView;
    worldToClip = savedToClip;
    depth = savedDepth;
    viewBox = savedViewBox;
    clipBox = savedClipBox;
    part = savedPart;
    above = savedAbove;
    clip = savedClip;
    lastAmbient = savedLast;
    keptPixelsPerUnit = savedKeptPpu;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    glViewport(0, 0, view.pixelWidth, view.pixelHeight);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    stencilLive = savedStencilLive;
    if (stencilLive) glEnable(GL_STENCIL_TEST);
    StencilNormal();
    d.box = box;
    d.valid = true;
    ++drawingsMade;
    return true;
}

void Renderer::Impl::ReleaseDrawings() {
    for (auto& [node, d] : drawings)
        d.picture.Release();
    drawings.clear();
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::Init(const std::string& fontDir, std::string* error) {
    return impl_->Init(fontDir, error);
}

void Renderer::Render(const engine::Node& root, const View& view, const engine::DrawHint& hint) {
    if (!impl_->ready) return;
    impl_->traced.clear();
    impl_->target = view;
    impl_->drawingsMade = impl_->drawingsLaid = 0;
    Impl::KeptLayer& kept = impl_->kept;
    if (hint.ambientOnly && hint.ambient && !hint.ambient->empty()) {
        // A short pause between two animations is not worth a new kept picture: it is
        // begun once the ambient-only frames have gone on for a few. Each frame until it
        // is whole is drawn node by node, and a band thrown away costs only what reaches
        // into it, so a short wait pays.
        constexpr int kSettleFrames = 3;
        if ((kept.valid || ++kept.ambientRun >= kSettleFrames) &&
            impl_->DrawWithKeptLayer(root, view, *hint.ambient)) {
            impl_->AfterFrame(hint);
            return;
        }
    } else {
        kept.ambientRun = 0;
        impl_->DropKeptMaking();
    }
    // Something above the ambient subtrees may have changed: the kept picture is old,
    // and after a while without ambient-only frames its memory goes back.
    kept.valid = false;
    if (kept.picture.fbo && ++kept.unused > 600) impl_->ReleaseKeptLayer();
    impl_->Begin(view);
    impl_->DrawNode(root, engine::Affine{});
    impl_->End();
    impl_->AfterFrame(hint);
}

void Renderer::Render(const engine::Node& root, const View& view) {
    Render(root, view, engine::DrawHint{});
}

void Renderer::AdoptPreparedTextures(std::vector<PreparedTexture> textures) {
    impl_->prepared = std::move(textures);
    impl_->preparedUntil = impl_->frame + 3;
}

void Renderer::PrepareTexturesAhead(const engine::Node& top, const engine::Rect& world,
                                    const View& view, bool growsIn) {
    std::vector<Wanted> wanted;
    const engine::Node* parent = top.Parent();
    const engine::Affine parentWorld = parent ? parent->LocalToWorld() : engine::Affine{};
    WantedShown(top, parentWorld, view, world, wanted, growsIn);
    impl_->WantedSymbols(top, parentWorld, view, world, wanted);
    impl_->AskAhead(wanted, growsIn, false);
}

void Renderer::Impl::WantedSymbols(const engine::Node& n, const engine::Affine& parentWorld,
                                   const View& v, const engine::Rect& seen,
                                   std::vector<Wanted>& out) {
    const engine::Affine world = parentWorld * n.LocalToParent();
    const auto* t = n.Get<engine::Text>();
    const engine::SymbolSheet* sheet = t && t->enabled ? t->symbols.get() : nullptr;
    if (sheet && !t->text.empty() && sheet->picture && sheet->picture->IsRaster() &&
        !sheet->picture->Pending() && sheet->picture->height > 0 && sheet->columns > 0 &&
        sheet->rows > 0 && t->text.find("<sprite") != std::string::npos) {
        // The symbols as DrawText places them: the layout is the one the frame will take.
        const int cols = sheet->columns, rows = sheet->rows;
        const engine::PictureRef& pic = sheet->picture;
        const float aspect = (static_cast<float>(pic->width) / static_cast<float>(cols)) /
                             (static_cast<float>(pic->height) / static_cast<float>(rows));
        const TextLayout& lay = Layout(n, *t, aspect);
        const engine::Rect r = n.LocalRect();
        for (const PlacedGlyph& g : lay.glyphs) {
            if (g.kind != TextItem::Kind::Sprite || g.sprite >= cols * rows) continue;
            const float h = g.size * kSpriteHeightEm;
            const engine::Affine cell =
                world *
                ScaleOffset(g.advance, h, r.x + g.x, r.y + g.y - g.size * kSpriteBaselineDropEm);
            const engine::Vec2 c = cell.Apply({0.5f, 0.5f});
            if (c.x < seen.x || c.x > seen.x + seen.w || c.y < seen.y || c.y > seen.y + seen.h)
                continue;
            const int step = SizeStep(
                pic->width, pic->height,
                std::hypot(cell.a, cell.b) * v.pixelsPerUnit * static_cast<float>(cols),
                std::hypot(cell.c, cell.d) * v.pixelsPerUnit * static_cast<float>(rows), 4096);
            bool known = false;
            for (const Wanted& o : out)
                known = known || (o.picture == pic && o.step == step);
            if (!known)
                out.push_back({pic, step, StepSide(pic->width, step), StepSide(pic->height, step)});
        }
    }
    for (int i = 0; i < n.ChildCount(); ++i)
        if (const engine::Node* c = n.Child(i); c && c->ActiveSelf())
            WantedSymbols(*c, world, v, seen, out);
}

void Renderer::Impl::AskAhead(const std::vector<Wanted>& wanted, bool growsIn, bool keepHeld) {
    std::vector<engine::PictureCache::MadeAhead> jobs;
    jobs.reserve(wanted.size());
    // A screen or question about to show waits for its textures; what is asked again
    // every frame (the drifting background) is kept by each ask.
    const unsigned aheadUntil = keepHeld ? 0 : frame + kAheadFrames;
    for (const Wanted& t : wanted) {
        // About to show anew (the next question's options): at the step asked for, not
        // the one it was kept at as it left.
        keptThroughMove.erase(t.picture.get());
        if (growsIn) growingTo[t.picture.get()] = {t.picture, t.step, frame + kTextureIdleFrames};
        // A texture held now is what its first frame draws.
        bool held = false;
        if (auto it = textures.find(t.picture.get()); it != textures.end())
            for (TextureEntry& e : it->second)
                if (e.step == t.step && e.owner.lock() == t.picture) {
                    held = true;
                    if (keepHeld) e.lastUsed = frame; // about to be drawn: kept for it
                    e.aheadUntil = std::max(e.aheadUntil, aheadUntil);
                }
        if (held) continue;
        if (!t.picture->file.empty()) {
            const unsigned until = frame + kTextureIdleFrames;
            bool known = false;
            for (MadeFor& m : madeFor)
                if (m.step == t.step && m.owner.lock() == t.picture) {
                    m.until = until; // asked again: wanted for longer
                    m.aheadUntil = std::max(m.aheadUntil, aheadUntil);
                    known = true;
                }
            if (!known) madeFor.push_back({t.picture, t.picture->file, t.step, until, aheadUntil});
        }
        const int w = t.picture->width, h = t.picture->height, nw = t.width, nh = t.height;
        jobs.push_back(
            {t.picture, t.step, t.Bytes(),
             [w, h, nw, nh](const std::vector<std::uint8_t>& decoded) -> engine::PixelsRef {
                 if (decoded.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
                     return nullptr;
                 return std::make_shared<const std::vector<std::uint8_t>>(
                     TexturePixels(decoded.data(), w, h, nw, nh));
             }});
    }
    if (!jobs.empty()) engine::PictureCache::Shared().MakeAhead(jobs);
}

void Renderer::Impl::LookAheadAtAmbient(const std::vector<const engine::Node*>& ambient) {
    std::unordered_map<const engine::Node*, float> seen;
    std::vector<Wanted> wanted;
    const engine::Rect v = view.VisibleWorld();
    // Pre-order, as a frame walks: each shown image of each ambient subtree.
    std::vector<std::pair<const engine::Node*, engine::Affine>> open;
    for (const engine::Node* a : ambient)
        if (a && a->ActiveInHierarchy())
            open.push_back({a, a->Parent() ? a->Parent()->LocalToWorld() : engine::Affine{}});
    while (!open.empty()) {
        const auto [n, parentWorld] = open.back();
        open.pop_back();
        const engine::Affine world = parentWorld * n->LocalToParent();
        for (int i = n->ChildCount() - 1; i >= 0; --i)
            if (const engine::Node* c = n->Child(i); c && c->ActiveSelf())
                open.push_back({c, world});
        Wanted t;
        engine::Rect box;
        if (!ShownRaster(*n, world, view, t, box, false)) continue;
        const float gap = GapToView(box, v);
        if (gap <= 0) continue; // in view: the frame draws it
        // Coming towards the view since the last frame; one standing still is not.
        auto was = ambientSeen.find(n);
        const bool approaching = was != ambientSeen.end() && gap < was->second;
        seen[n] = gap;
        if (approaching && gap <= kAmbientLookAhead) wanted.push_back(t);
    }
    ambientSeen = std::move(seen);
    AskAhead(wanted, false, true);
}

void Renderer::KeepTexturesThroughMove(const engine::Node& top, const View& view) {
    std::vector<Wanted> shown;
    const engine::Node* parent = top.Parent();
    WantedShown(top, parent ? parent->LocalToWorld() : engine::Affine{}, view,
                engine::Rect{-1e9f, -1e9f, 2e9f, 2e9f}, shown);
    for (const Wanted& t : shown) {
        auto it = impl_->textures.find(t.picture.get());
        if (it == impl_->textures.end()) continue;
        for (const TextureEntry& e : it->second)
            if (e.step == t.step && e.owner.lock() == t.picture)
                impl_->keptThroughMove[t.picture.get()] = {t.picture, t.step,
                                                           impl_->frame + Impl::kTextureIdleFrames};
    }
}

void Renderer::ClearStencilOnFirstUse(bool on) {
    impl_->lazyStencil = on;
    impl_->stencilModeSet = true;
}

void Renderer::SetKeptPictureBudget(int bandRows, double seconds) {
    impl_->DropKeptMaking(); // its strips are of the old band's height
    impl_->keptBandRows = std::max(bandRows, 0);
    impl_->keptBandSeconds = std::max(seconds, 0.0);
}

FontLibrary& Renderer::Fonts() {
    return impl_->fonts;
}
const RenderStats& Renderer::Stats() const {
    return impl_->stats;
}
void Renderer::TraceTextures(bool on) {
    impl_->traceTextures = on;
    impl_->traced.clear();
}
const std::vector<TextureTraced>& Renderer::TexturesTraced() const {
    return impl_->traced;
}
int Renderer::LiveTextures() const {
    size_t n = 0;
    for (const auto& [picture, list] : impl_->textures)
        n += list.size();
    return static_cast<int>(n);
}
void Renderer::ReleaseGpuObjects() {
    impl_->ReleaseAll();
}

} // namespace render
