// Formatting of the one-line report of a broken edition.
#include "game/content/ContentError.h"

namespace {

// Cells and file names may hold any byte; the report stays one clean line, with the
// escapes of the driver's text forms.
std::string Clean(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

std::string ContentError::Line() const {
    // Built by appending: g++ 12 at -O3 warns falsely about literal + string here.
    std::string line("edition error: ");
    line.append(Clean(file));
    if (row > 0) {
        line.append(":").append(std::to_string(row));
        if (column > 0) line.append(":").append(std::to_string(column));
    }
    line.append(": ").append(Clean(reason));
    return line;
}
