// The readers that keep to the input limits: file length by a stat before reading,
// JSON depth by one scan before the parser builds anything.
#include "engine/InputLimits.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace engine {

namespace {
std::mutex gReadsMutex; // content may build on a worker while the interface reads
std::map<std::string, int, std::less<>> gReads;
} // namespace

int InputFileReads(const std::string& path) {
    std::lock_guard lock(gReadsMutex);
    auto it = gReads.find(path);
    return it == gReads.end() ? 0 : it->second;
}

bool ReadInputFile(const std::string& path, std::string& text, std::string& error,
                   std::size_t maxBytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = std::string("cannot read the file: ") + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) return (error = "cannot read the file: it is a folder", false);
    if (!S_ISREG(st.st_mode))
        return (error = "cannot read the file: it is not a regular file", false);
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = "the file is " + std::to_string(st.st_size) + " bytes, more than the limit of " +
                std::to_string(maxBytes);
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::string("cannot read the file: ") + std::strerror(errno);
        return false;
    }
    text.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        text.append(buf, n);
        if (text.size() > maxBytes) break; // grew while being read
    }
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return (error = "cannot read the file: read error", false);
    if (text.size() > maxBytes) {
        error = "the file is more than the limit of " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    std::lock_guard lock(gReadsMutex);
    ++gReads[path];
    return true;
}

void LineAndColumn(std::string_view text, std::size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

namespace {

// The length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (len == 0 || c > 0xF4 || i + len > s.size()) return 0;
    std::uint32_t cp = c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    static const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

} // namespace

std::string EscapeNonUtf8(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (const std::size_t len = Utf8Length(s, i)) {
            out.append(s.substr(i, len));
            i += len;
            continue;
        }
        static const char* hex = "0123456789abcdef";
        const unsigned char c = static_cast<unsigned char>(s[i++]);
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

bool ParseJsonLimited(std::string_view text, nlohmann::json& out, int& line, int& column,
                      std::string& reason) {
    line = column = 0;
    // Brackets outside strings; the parser itself reports everything else.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                LineAndColumn(text, i, line, column);
                reason = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    if (ParseJsonFast(text, out)) return true;
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // byte is 1-based: the position of the character that broke the text.
        LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax
        // error while parsing value - invalid literal; last read: 'x'"
        size_t colon = what.find(": ");
        reason = "not valid JSON: " +
                 EscapeNonUtf8(colon == std::string::npos ? what : what.substr(colon + 2));
    } catch (const nlohmann::json::exception& e) {
        // A number beyond a double; the library's own tag is no help to a reader.
        std::string what = e.what();
        if (what.rfind('[', 0) == 0 && what.find("] ") != std::string::npos)
            what.erase(0, what.find("] ") + 2);
        reason = "not valid JSON: " + EscapeNonUtf8(what);
    }
    return false;
}

} // namespace engine
