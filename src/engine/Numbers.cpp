// fast_float reads numbers the same way on the desktop and in the browser; the draw
// below keeps seeded runs identical on both.
#include "engine/Numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

bool ParseDecimal(std::string_view text, double& out) {
    // The grammar first, so that the reader's own extras (inf, nan) stay out.
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0, n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && digit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && digit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exp = 0;
        while (i < n && digit(text[i]))
            ++i, ++exp;
        if (exp == 0) return false;
    }
    if (i != n) return false;
    const char* first = text.data();
    if (*first == '+') ++first; // the reader refuses a leading plus
    double value = 0;
    auto [ptr, ec] =
        fast_float::from_chars(first, text.data() + n, value, fast_float::chars_format::general);
    if (ec != std::errc{} || ptr != text.data() + n || !std::isfinite(value)) return false;
    out = value;
    return true;
}

std::string FormatShortest(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    // The fewest significant digits whose correctly rounded form reads back unchanged;
    // nine always do for a float.
    char buf[32];
    int precision = 1;
    for (; precision < 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(value));
        float back = 0;
        const char* end = buf + std::strlen(buf);
        auto [ptr, ec] = fast_float::from_chars(buf, end, back);
        if (ec == std::errc{} && ptr == end && back == value) break;
    }
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(value));
    // buf is "[-]d[.ddd]e[+-]XX": split it into sign, digits and exponent.
    std::string text(buf);
    const bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    const size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    const int n = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exp;

    std::string fixed;
    if (exponent >= n - 1) {
        // A whole number is written with its exact digits, not rounded ones padded
        // with zeros (same length, closer to the value).
        char whole[64];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
        fixed = whole;
    } else if (exponent >= 0) {
        fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }

    std::string out = fixed.size() <= scientific.size() ? fixed : scientific;
    return negative ? "-" + out : out;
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
