// Limits on what the program reads from outside (edition files, scene files, pictures)
// and readers that keep to them, so a hostile or broken file gives one clear error
// instead of exhausting the stack or the memory.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The longest file read whole: tables, JSON files, pictures (64 MiB).
inline constexpr std::size_t kMaxInputFileBytes = 64u << 20;
// The deepest nesting of arrays and objects in a JSON file; the screen design, the
// deepest file shipped, nests 19 levels.
inline constexpr int kMaxJsonDepth = 128;
// The largest picture side in pixels; a 4096 x 4096 picture takes 64 MiB decoded.
inline constexpr int kMaxPictureSide = 4096;
// The most points a scene file's shapes may take from its shared arcs (an arc can be
// used many times, so the file's length does not bound them); a map takes about 33 000.
inline constexpr std::size_t kMaxArcShapePoints = 1u << 22;
// The largest whole number an arc may hold, and the largest coordinate it may reach
// (counted in its units): exact in a double.
inline constexpr long long kMaxArcNumber = 1000000000000000LL;

// Reads a whole regular file of at most `maxBytes`; false with a reason ("cannot read
// the file: No such file or directory", "the file is 70000000 bytes, more than the
// limit of 67108864", "it is a folder") otherwise.
bool ReadInputFile(const std::string& path, std::string& text, std::string& error,
                   std::size_t maxBytes = kMaxInputFileBytes);
// How many times ReadInputFile has read `path` whole (spelt as it was given), so a
// start-up can show that it reads and parses each file once.
int InputFileReads(const std::string& path);

// `s` for a message: bytes that are not part of well-formed UTF-8 become \xHH, so a
// quoted piece of a broken file stays a readable line on a terminal or in a dialog.
std::string EscapeNonUtf8(std::string_view s);

// The 1-based line and column of a byte offset of `text`.
void LineAndColumn(std::string_view text, std::size_t offset, int& line, int& column);

// Parses JSON with the nesting limit checked first. On failure: false, the line and
// column of the fault (0 when none applies) and a reason without position.
bool ParseJsonLimited(std::string_view text, nlohmann::json& out, int& line, int& column,
                      std::string& reason);

// The same value as the library's parser for a well-formed document within the nesting
// limit, numbers read by fast_float; false for anything else (the library then says
// what is wrong). ParseJsonLimited tries it first.
bool ParseJsonFast(std::string_view text, nlohmann::json& out);

} // namespace engine
