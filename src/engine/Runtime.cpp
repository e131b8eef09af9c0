// The runtime's wiring.
#include "engine/Runtime.h"

namespace engine {

Runtime::Runtime(Vec2 canvasSize, PreferenceStore* prefs, float frameTime)
    : root_(std::make_unique<Node>("Canvas")) {
    root_->size = canvasSize;
    sequences_.SetDeltaTime(frameTime);
    loop_.root = root_.get();
    loop_.input = &input_;
    loop_.sequences = &sequences_;
    loop_.prefs = prefs;
}

Runtime::~Runtime() {
    // A sequence that outlived its owner's stop refers to nodes; it goes before the tree.
    sequences_.StopAll();
}

} // namespace engine
