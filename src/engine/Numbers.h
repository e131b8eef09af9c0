// Number reading and bounded random draws that give the same results on every
// toolchain: the web build's C++ library has no floating-point from_chars and its
// uniform_int_distribution draws other numbers than libstdc++ for the same seed.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace engine {

// The whole text as a finite decimal number without exponent ("12", "-0.5", ".5");
// false for anything else (empty, trailing characters, "inf", "1e3", a leading "+").
bool ParseFixed(std::string_view text, double& out);
bool ParseFixed(std::string_view text, float& out);

// The whole text as a finite decimal number, an exponent allowed: an optional sign
// ("+" too), digits with an optional point ("12", "-0.5", ".5", "5."), an optional
// exponent ("1e-3", "2.5E+2"). False for anything else: hexadecimal, "inf", "nan", a
// value beyond a double's range.
bool ParseDecimal(std::string_view text, double& out);

// The shortest text that reads back as the same float, in the form std::to_chars
// gives ("0.1", "100", "1e+20", "-2.5e-07"): fixed unless scientific is shorter.
// "inf", "-inf" and "nan" for those values.
std::string FormatShortest(float value);

// A uniform number in [0, bound) from the generator's 32-bit outputs: draws that
// fall into the uneven top of the range are thrown away and drawn again. 0 when
// bound is 0.
std::uint32_t DrawBelow(std::mt19937& engine, std::uint32_t bound);

// A uniform number in [minInclusive, maxExclusive); minInclusive when the range is empty.
int DrawInRange(std::mt19937& engine, int minInclusive, int maxExclusive);

} // namespace engine
