// Behaviour of the data components: grid layout and the button's press state.
#include "engine/Components.h"

#include "engine/Input.h"

#include <algorithm>

namespace engine {

void LayoutGrid::Apply() {
    if (!node) return;
    int cols = std::max(1, columns);
    Rect r = node->LocalRect();
    float left = r.x, top = r.y + r.h;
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

} // namespace engine
