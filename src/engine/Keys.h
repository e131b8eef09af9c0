// The keys the game answers to, named by what they are, not by any backend's codes.
// The desktop backend turns its key events into these; the menus map them onto taps
// and scrolls through the normal input path.
#pragma once

namespace engine {

enum class Key {
    Other,
    Enter,  // Return and the keypad's Enter
    Escape, // also a phone's back key
    Backspace,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Digit1, // the number row's and the keypad's 1 to 6
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
};

} // namespace engine
