// The part of `geoquiz --check` that looks at the fonts: every character of an edition's
// tables and of the generic strings table must have a glyph in every face the game
// draws with, or a player would see "?" in its place.
#pragma once

#include <string>

namespace app {

// The edition error line for the first character without a glyph, in the form
// "edition error: <file>:<row>:<column>: ..." (rows and columns 1-based); the empty
// text when every character has one. A font that cannot be read is an error too.
std::string FindMissingGlyph(const std::string& editionDir, const std::string& stringsTable,
                             const std::string& fontDir);

} // namespace app
