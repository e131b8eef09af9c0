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
    // Alpha (0..1) at normalised picture coordinates u, v in [0,1] (v = 0 at the bottom).
    // Vector pictures answer 1 inside the shape and 0 outside.
    float AlphaAt(float u, float v) const;
};

using PictureRef = std::shared_ptr<const Picture>;

// Decodes a PNG or JPEG file; returns null and fills error on failure.
PictureRef LoadPictureFile(const std::string& path, const std::string& name, std::string* error);

} // namespace engine
