// Formatting of the one-line report of a broken edition.
#include "game/content/ContentError.h"

std::string ContentError::Line() const {
    // Built by appending: g++ 12 at -O3 warns falsely about literal + string here.
    std::string line("edition error: ");
    line.append(file);
    if (row > 0) {
        line.append(":").append(std::to_string(row));
        if (column > 0) line.append(":").append(std::to_string(column));
    }
    line.append(": ").append(reason);
    return line;
}
