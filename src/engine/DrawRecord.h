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
    // only where it sits in the drawing order. Inside an ambient subtree the nodes'
    // places are kept apart, in AmbientPlaces(), so that a drift can be told by how far
    // it went.
    void Capture(const Node& root, const std::vector<const Node*>& ambient = {});

    // Records the subtree under `root` alone, without where `root` itself sits (its
    // position x and y): what the subtree draws about its own origin.
    void CaptureContent(const Node& root);

    const std::vector<std::uint32_t>& Main() const { return main_; }
    // Everything of the ambient subtrees but where their nodes are.
    const std::vector<std::uint32_t>& Ambient() const { return ambient_; }
    // The world point of each ambient node's local origin (x, y, x, y, ...), in drawing order.
    const std::vector<float>& AmbientPlaces() const { return places_; }

    // The largest distance along x or y by which an ambient node of `other` lies from
    // where it is in this record; infinity when anything else of the ambient subtrees
    // differs (a node more or less, a colour, a scale).
    float AmbientMoveFrom(const DrawRecord& other) const;

private:
    void Walk(const Node& n, std::vector<std::uint32_t>& out,
              const std::vector<const Node*>& ambient, const Affine* parentWorld);
    std::vector<std::uint32_t> main_, ambient_;
    std::vector<float> places_;
    const Node* placeless_ = nullptr; // recorded without its position
};

} // namespace engine
