// Behaviour of the data components: grid layout and the button's press state.
#include "engine/Components.h"

#include "engine/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

void LayoutGrid::Apply() {
    if (!node) return;
    int cols = std::max(1, columns);
    Rect r = node->LocalRect();
    float left = r.x + padding.x, top = r.y + r.h - padding.y;
    int i = 0;
    for (int k = 0; k < node->ChildCount(); ++k) {
        Node* ch = node->Child(k);
        if (!ch->ActiveSelf()) continue; // hidden children leave no gap
        int col = i % cols, row = i / cols;
        ++i;
        float cellLeft = left + static_cast<float>(col) * (cellSize.x + spacing.x);
        float cellTop = top - static_cast<float>(row) * (cellSize.y + spacing.y);
        ch->size = cellSize;
        ch->localPosition.x = cellLeft + ch->pivot.x * cellSize.x;
        ch->localPosition.y = cellTop - (1.0f - ch->pivot.y) * cellSize.y;
    }
}

Color Button::TintColor() const {
    if (transition != ButtonTransition::ColorTint) return {1, 1, 1, 1};
    if (!interactable) return disabledColor;
    return pressed ? pressedColor : normalColor;
}

void Button::OnPointerDown(PointerEvent&) {
    pressed = true;
}

void Button::OnPointerUp(PointerEvent&) {
    pressed = false;
}

Button* NearestButton(Node* n) {
    for (; n; n = n->Parent())
        if (auto* b = n->Get<Button>()) return b;
    return nullptr;
}

namespace {

void CollectPictures(const Node& n, const Rect& world, std::vector<PictureRef>& out) {
    if (const auto* img = n.Get<Image>();
        img && img->enabled && img->picture && img->picture->IsRaster()) {
        const Rect r = n.LocalRect();
        const Affine m = n.LocalToWorld();
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (Vec2 c : {r.Min(), r.Max(), Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y}}) {
            const Vec2 p = m.Apply(c);
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        const bool reaches =
            x1 >= world.x && x0 <= world.x + world.w && y1 >= world.y && y0 <= world.y + world.h;
        if (reaches && std::find(out.begin(), out.end(), img->picture) == out.end())
            out.push_back(img->picture);
    }
    for (int i = 0; i < n.ChildCount(); ++i)
        if (const Node* c = n.Child(i); c && c->ActiveSelf()) CollectPictures(*c, world, out);
}

} // namespace

std::vector<PictureRef> PicturesToShow(const Node& top, const Rect& world) {
    std::vector<PictureRef> out;
    CollectPictures(top, world, out);
    return out;
}

} // namespace engine
