// The controller's fixed colours (straight RGBA, 0 to 1) that the map, the quiz
// feedback and the menus share. `fadedBlack2` follows the edition setting
// "regionFadeAlpha" and is read through FadedBlack2().
#pragma once

#include "engine/Math.h"

namespace FixedColours {

inline constexpr engine::Color zeroWhite{1, 1, 1, 0};
inline constexpr engine::Color black{0, 0, 0, 1};
inline constexpr engine::Color lightRed{1, 0.6f, 0.5f, 1};
inline constexpr engine::Color lightGreen{0.6f, 1, 0.5f, 1};
inline constexpr engine::Color lightRedAlpha{1, 0.6f, 0.5f, 0.5f};
inline constexpr engine::Color lightGreenAlpha{0.6f, 1, 0.5f, 0.5f};
inline constexpr engine::Color brightGreen{0, 1, 0, 1};
inline constexpr engine::Color brightRed{1, 0, 0, 1};
inline constexpr engine::Color fadedBlack{0, 0, 0, 0.2f};

} // namespace FixedColours
