// The draw record's walk. It reads what render/Renderer.cpp's DrawNode, DrawImage and
// DrawText read; pictures count by identity and by their pixels' place and size, so a
// picture whose pixels arrive later (decoded on first use) is drawn again.
#include "engine/DrawRecord.h"

#include "engine/Components.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace {

class Writer {
public:
    explicit Writer(std::vector<std::uint32_t>& out) : out_(out) {}
    void U(std::uint32_t v) { out_.push_back(v); }
    void F(float v) {
        std::uint32_t bits; // the web's libc++ has no std::bit_cast
        std::memcpy(&bits, &v, sizeof bits);
        out_.push_back(bits);
    }
    void V2(Vec2 v) {
        F(v.x);
        F(v.y);
    }
    void C(Color c) {
        F(c.r);
        F(c.g);
        F(c.b);
        F(c.a);
    }
    void P(const void* p) {
        auto v = reinterpret_cast<std::uintptr_t>(p);
        U(static_cast<std::uint32_t>(v));
        U(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
    }
    void S(const std::string& s) {
        U(static_cast<std::uint32_t>(s.size()));
        size_t at = out_.size();
        out_.resize(at + (s.size() + 3) / 4, 0);
        if (!s.empty()) std::memcpy(out_.data() + at, s.data(), s.size());
    }
    void Pic(const Picture* p) {
        P(p);
        if (!p) return;
        U(static_cast<std::uint32_t>(p->width));
        U(static_cast<std::uint32_t>(p->height));
        P(p->rgba.data());
        U(static_cast<std::uint32_t>(p->rgba.size()));
        U(p->Pending());
        P(p->shape.get());
    }

private:
    std::vector<std::uint32_t>& out_;
};

// Tags keep records of different shapes from lining up by chance.
enum Tag : std::uint32_t {
    kHidden = 0xD0000001,
    kNode,
    kImage,
    kText,
    kOutline,
    kMask,
    kButton,
    kAmbientHere,
    kEnd,
    kKeptDrawing
};

void RecordComponents(const Node& n, Writer& w) {
    for (const auto& c : n.Components()) {
        const Component* comp = c.get();
        if (const auto* img = dynamic_cast<const Image*>(comp)) {
            w.U(kImage);
            w.U(img->enabled);
            w.C(img->color);
            w.Pic(img->picture.get());
            w.U(static_cast<std::uint32_t>(img->fillMethod));
            w.F(img->fillAmount);
            w.U(img->preserveAspect);
        } else if (const auto* t = dynamic_cast<const Text*>(comp)) {
            w.U(kText);
            w.U(t->enabled);
            w.S(t->text);
            w.C(t->color);
            w.F(t->fontSize);
            w.U(t->autoSize);
            w.F(t->fontSizeMin);
            w.F(t->fontSizeMax);
            w.U(static_cast<std::uint32_t>(t->alignment));
            w.U(t->wrap);
            w.S(t->font);
            w.S(t->material);
            const SymbolSheet* sheet = t->symbols.get();
            w.P(sheet);
            if (sheet) {
                w.Pic(sheet->picture.get());
                w.U(static_cast<std::uint32_t>(sheet->columns));
                w.U(static_cast<std::uint32_t>(sheet->rows));
            }
        } else if (const auto* o = dynamic_cast<const Outline*>(comp)) {
            w.U(kOutline);
            w.U(o->enabled);
            w.U(static_cast<std::uint32_t>(o->kind));
            w.C(o->color);
            w.V2(o->distance);
        } else if (const auto* m = dynamic_cast<const Mask*>(comp)) {
            w.U(kMask);
            w.U(m->enabled);
            w.U(m->showMaskGraphic);
        } else if (const auto* b = dynamic_cast<const Button*>(comp)) {
            w.U(kButton);
            w.C(b->TintColor());
        } else if (const auto* k = dynamic_cast<const KeptDrawing*>(comp)) {
            w.U(kKeptDrawing);
            w.U(k->enabled);
        }
    }
}

} // namespace

void DrawRecord::Capture(const Node& root, const std::vector<const Node*>& ambient) {
    main_.clear();
    ambient_.clear();
    places_.clear();
    Walk(root, main_, ambient, nullptr);
}

void DrawRecord::CaptureContent(const Node& root) {
    main_.clear();
    ambient_.clear();
    places_.clear();
    placeless_ = &root;
    Walk(root, main_, {}, nullptr);
    placeless_ = nullptr;
}

float DrawRecord::AmbientMoveFrom(const DrawRecord& other) const {
    if (ambient_ != other.ambient_ || places_.size() != other.places_.size())
        return std::numeric_limits<float>::infinity();
    float most = 0;
    for (size_t i = 0; i < places_.size(); ++i)
        most = std::max(most, std::fabs(places_[i] - other.places_[i]));
    return most;
}

void DrawRecord::Walk(const Node& n, std::vector<std::uint32_t>& out,
                      const std::vector<const Node*>& ambient, const Affine* parentWorld) {
    Writer w(out);
    if (!n.ActiveSelf()) {
        w.U(kHidden); // the renderer skips the whole subtree
        return;
    }
    if (&out == &main_ && std::find(ambient.begin(), ambient.end(), &n) != ambient.end()) {
        w.U(kAmbientHere);
        w.P(&n);
        const Affine above = n.Parent() ? n.Parent()->LocalToWorld() : Affine{};
        Walk(n, ambient_, ambient, &above);
        return;
    }
    w.U(kNode);
    // In an ambient subtree the place goes apart (where the node lands in the world
    // follows from it and from the scales, rotations and sizes recorded here).
    Affine world;
    if (parentWorld) {
        world = *parentWorld * n.LocalToParent();
        places_.push_back(world.tx);
        places_.push_back(world.ty);
    } else if (&n == placeless_) {
        w.F(0);
        w.F(0);
    } else {
        w.F(n.localPosition.x);
        w.F(n.localPosition.y);
    }
    w.F(n.localPosition.z);
    w.V2(n.localScale);
    w.F(n.localRotation);
    w.V2(n.size);
    w.V2(n.pivot);
    RecordComponents(n, w);
    w.U(static_cast<std::uint32_t>(n.ChildCount()));
    for (int i = 0; i < n.ChildCount(); ++i)
        Walk(*n.Child(i), out, ambient, parentWorld ? &world : nullptr);
    w.U(kEnd);
}

} // namespace engine
