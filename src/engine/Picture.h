// Pictures that image elements show: decoded raster images and vector shapes.
// Pictures are immutable once made and shared by every element that shows them.
#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Filled polygons (even-odd rule, rings may be holes) or stroked polylines, in the
// shape's own units. Triangulation is done once and cached by the renderer.
struct VectorShape {
    enum class Kind { Fill, Stroke };
    Kind kind = Kind::Fill;
    std::vector<std::vector<Vec2>> rings; // Fill: closed rings; Stroke: open polylines
    Rect bounds;                          // bounding box of every point
    bool Contains(Vec2 p) const;          // Fill: even-odd point-in-polygon; Stroke: false
    void ComputeBounds();
};

struct Picture {
    std::string name; // asset name, e.g. "eu_flags_FR"
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // raster pixels, row 0 at the top; empty for vector pictures
    std::shared_ptr<const VectorShape> shape; // set for vector pictures
    bool IsVector() const { return shape != nullptr; }
    // A raster picture whose pixels are still to come (see DeferredPictureSource): its
    // size is known, rgba is empty, and it shows nothing until they arrive.
    std::string pendingPath;
    bool Pending() const { return !pendingPath.empty(); }
    mutable bool wanted = false; // its pixels have been asked for
    // Alpha (0..1) at normalised picture coordinates u, v in [0,1] (v = 0 at the bottom).
    // Vector pictures answer 1 inside the shape and 0 outside; a pending picture 1.
    float AlphaAt(float u, float v) const;
};

using PictureRef = std::shared_ptr<const Picture>;

// Decodes a PNG or JPEG file; returns null and fills error on failure. With a deferred
// source set, a file the source defers gives a pending picture of the right size.
PictureRef LoadPictureFile(const std::string& path, const std::string& name, std::string* error);

// Where pixels come from later: the browser fetches an edition's pictures the first
// time they would be drawn instead of before the first menu.
class DeferredPictureSource {
public:
    virtual ~DeferredPictureSource() = default;
    // The size of a picture file whose pixels come later; false for a file that is here.
    virtual bool DeferredSize(const std::string& path, int& width, int& height) = 0;
    // A pending picture from `path` is wanted on screen: fetch the file, then call
    // CompleteDeferredPictures(path) between frames.
    virtual void Want(const std::string& path) = 0;
};
// Null (the default): every file is decoded when it is loaded.
void SetDeferredPictureSource(DeferredPictureSource* source);
// Asks the source for a pending picture's pixels, once; nothing for any other picture.
void WantPixels(const Picture& picture);
// Decodes the file that arrived at `path` into every pending picture made from it.
// False with a reason when it cannot be decoded; those pictures then stay empty.
bool CompleteDeferredPictures(const std::string& path, std::string* error);

} // namespace engine
