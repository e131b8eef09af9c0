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

// The first node of the screen design called name, or null before the design is loaded.
inline engine::Node* Find(MenuState& ms, const std::string& name) {
    return ms.screenRoot ? ms.screenRoot->Find(name) : nullptr;
}

// A picture shows only while it has one; an empty picture must not hide a tap target.
inline void SetPicture(engine::Node* n, engine::PictureRef picture) {
    if (auto* image = n ? n->Get<engine::Image>() : nullptr) {
        image->picture = std::move(picture);
        image->enabled = image->picture != nullptr;
    }
}

} // namespace menus_detail
