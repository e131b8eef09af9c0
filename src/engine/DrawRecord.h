// What a frame would draw, written down as plain words: every value the renderer reads
// from the shown tree (transforms, show/hide, images, texts, outlines, masks, button
// tints). Two records that are equal draw the same pixels, so the frame loop skips a
// frame whose record equals the last drawn one. Whoever makes the renderer read a new
// value adds it here too, or a change of it is not drawn until something else moves.
#pragma once

#include "engine/Node.h"

#include <cstdint>
#include <vector>

namespace engine {

class DrawRecord {
public:
    // Records the tree under `root` as the renderer walks it. A shown node listed in
    // `ambient` has its subtree recorded in Ambient() instead of Main(); Main() keeps
    // only where it sits in the drawing order.
    void Capture(const Node& root, const std::vector<const Node*>& ambient = {});

    const std::vector<std::uint32_t>& Main() const { return main_; }
    const std::vector<std::uint32_t>& Ambient() const { return ambient_; }

private:
    void Walk(const Node& n, std::vector<std::uint32_t>& out,
              const std::vector<const Node*>& ambient);
    std::vector<std::uint32_t> main_, ambient_;
};

} // namespace engine
