// Number and text forms of the driver's answer lines.
#include "app/driver/TextFormat.h"

#include <cmath>
#include <cstdio>

namespace driver {

std::string FormatNumber(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", value);
    std::string s = buf;
    size_t dot = s.find('.');
    if (dot != std::string::npos) {
        size_t end = s.size();
        while (end > dot + 1 && s[end - 1] == '0')
            --end;
        if (end == dot + 1) end = dot;
        s.resize(end);
    }
    if (s == "-0") s = "0";
    return s;
}

std::string FormatColor(const engine::Color& c) {
    return FormatNumber(c.r) + "," + FormatNumber(c.g) + "," + FormatNumber(c.b) + "," +
           FormatNumber(c.a);
}

namespace {
std::string Escape(std::string_view text, bool quotes) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '"':
            if (quotes)
                out += "\\\"";
            else
                out += c;
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                // Other control bytes (NUL, VT, ESC, ...) as \xHH: raw, they would
                // break the line or the terminal showing it.
                static const char* hex = "0123456789abcdef";
                out += "\\x";
                out += hex[static_cast<unsigned char>(c) >> 4];
                out += hex[c & 15];
            } else {
                out += c;
            }
        }
    }
    return out;
}
} // namespace

std::string OneLine(std::string_view text) {
    return Escape(text, false);
}

std::string QuotedContent(std::string_view text) {
    return Escape(text, true);
}

std::string EventValue(std::string_view value) {
    bool plain = !value.empty();
    for (char c : value)
        if (c == ' ' || c == '"' || c == '\\' || c == '\n' || c == '\r' || c == '\t') plain = false;
    if (plain) return std::string(value);
    return "\"" + QuotedContent(value) + "\"";
}

} // namespace driver
