// The edition check behind `geoquiz --check`: builds an edition's content without
// starting the game and prints one line saying whether it can be played.
#pragma once

#include <ostream>
#include <string>

// Prints "edition ok: <n> regions, <levels> levels, <groups> groups, languages <a,b,...>"
// and returns 0, or prints the edition's error line and returns 2.
int CheckEdition(const std::string& editionDir, const std::string& stringsTable, std::ostream& out);
