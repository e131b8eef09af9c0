// Small null-tolerant node helpers shared by the menu files. Internal to src/game/menus:
// no stability promise, include it from the menus' .cpp files only.
#pragma once

#include "engine/Components.h"
#include "engine/Node.h"
#include "engine/Sequence.h"
#include "game/menus/MenuState.h"

#include <string>

namespace menus_detail {

inline engine::SequenceRunner* Runner(MenuState& ms) {
    return ms.platform.sequences;
}

inline void SetInteractable(engine::Node* n, bool on) {
    if (!n) return;
    if (auto* b = n->Get<engine::Button>()) b->interactable = on;
}

inline void SetActive(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}

inline void SetText(engine::Node* n, const std::string& text) {
    if (auto* t = n ? n->Get<engine::Text>() : nullptr) t->text = text;
}

} // namespace menus_detail
