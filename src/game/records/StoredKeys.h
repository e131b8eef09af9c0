// Small helpers shared by the record files: splitting stored values and reading a
// well-formed decimal integer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {
// Every ":"-separated part, empty ones included ("1:0:" gives "1", "0", "").
std::vector<std::string_view> SplitParts(std::string_view value);
// The whole text as a decimal integer, or nothing (empty, stray characters, overflow).
std::optional<int> ParseWholeNumber(std::string_view text);
} // namespace records
