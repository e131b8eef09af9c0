// fast_float reads numbers the same way on the desktop and in the browser; the draw
// below keeps seeded runs identical on both.
#include "engine/Numbers.h"

#include <cmath>
#include <fast_float/fast_float.h>

namespace engine {

namespace {

template <typename T> bool ParseFixedAs(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* last = text.data() + text.size();
    T value{};
    auto [ptr, ec] =
        fast_float::from_chars(text.data(), last, value, fast_float::chars_format::fixed);
    if (ec != std::errc{} || ptr != last || !std::isfinite(value)) return false;
    out = value;
    return true;
}

} // namespace

bool ParseFixed(std::string_view text, double& out) {
    return ParseFixedAs(text, out);
}

bool ParseFixed(std::string_view text, float& out) {
    return ParseFixedAs(text, out);
}

std::uint32_t DrawBelow(std::mt19937& engine, std::uint32_t bound) {
    if (bound == 0) return 0;
    // 2^32 mod bound, computed without 64-bit arithmetic: the outputs below it would
    // make the small results one draw more likely than the rest.
    const std::uint32_t uneven = (0u - bound) % bound;
    for (;;) {
        const std::uint32_t x = static_cast<std::uint32_t>(engine());
        if (x >= uneven) return x % bound;
    }
}

int DrawInRange(std::mt19937& engine, int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + DrawBelow(engine, span));
}

} // namespace engine
