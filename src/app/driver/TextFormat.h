// How the driver writes values: numbers in a short fixed form, texts on one line.
// Every answer line is meant to be compared as text, so these forms never change.
#pragma once

#include "engine/Math.h"

#include <string>
#include <string_view>

namespace driver {

// At most 4 decimals, trailing zeros and a trailing point dropped, no exponent, and
// "-0" written as "0": 1.5 -> "1.5", 100 -> "100", 1/3 -> "0.3333", -0.00001 -> "0".
std::string FormatNumber(double value);

// "r,g,b,a" with each channel in FormatNumber's form.
std::string FormatColor(const engine::Color& color);

// The text on one line: backslash, line feed, carriage return and tab become \\, \n,
// \r and \t, every other control byte (NUL, VT, ESC, DEL, ...) \xHH with two lower-case
// hex digits; everything else (rich-text tags, UTF-8) is kept as it is.
std::string OneLine(std::string_view text);

// OneLine, with double quotes written as \" as well, for texts inside "...".
std::string QuotedContent(std::string_view text);

// A value of an event parameter: as it is when it is non-empty and has no space, quote
// or backslash; otherwise in double quotes with QuotedContent's escapes.
std::string EventValue(std::string_view value);

} // namespace driver
