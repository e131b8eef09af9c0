// A JSON reader for well-formed files that builds the same nlohmann::json value as the
// library's parser, with numbers read by fast_float. The library reads its numbers with
// the C library's strtod, which in the browser's C library computes in software long
// doubles: a tenth of the game's start-up there. Anything this reader does not take
// (every fault, a byte-order mark) goes to the library's parser, which says what is
// wrong, so the two can only differ in speed.
#include "engine/InputLimits.h"
#include "engine/Utf8.h"

#include <nlohmann/json.hpp>

#include <fast_float/fast_float.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

namespace {

using Json = nlohmann::json;

class FastReader {
public:
    explicit FastReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool Document(Json& out) {
        Space();
        if (!Value(out)) return false;
        Space();
        return p_ == end_;
    }

private:
    void Space() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    bool Literal(const char* word, Json value, Json& out) {
        for (const char* w = word; *w; ++w, ++p_)
            if (p_ == end_ || *p_ != *w) return false;
        out = std::move(value);
        return true;
    }

    // Recursion stops at the nesting limit (the library's parser reports deeper files).
    bool Value(Json& out) {
        if (p_ == end_) return false;
        switch (*p_) {
        case '{':
            return Object(out);
        case '[':
            return Array(out);
        case '"': {
            std::string s;
            if (!String(s)) return false;
            out = std::move(s);
            return true;
        }
        case 't':
            return Literal("true", true, out);
        case 'f':
            return Literal("false", false, out);
        case 'n':
            return Literal("null", nullptr, out);
        default:
            return Number(out);
        }
    }

    bool Object(Json& out) {
        if (++depth_ > kMaxJsonDepth) return false;
        ++p_; // {
        out = Json::object();
        Space();
        if (p_ != end_ && *p_ == '}') return ++p_, --depth_, true;
        for (;;) {
            Space();
            std::string key;
            if (p_ == end_ || *p_ != '"' || !String(key)) return false;
            Space();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            Space();
            // A repeated key keeps its last value, as the library does.
            if (!Value(out[key])) return false;
            Space();
            if (p_ == end_) return false;
            if (*p_ == '}') return ++p_, --depth_, true;
            if (*p_ != ',') return false;
            ++p_;
        }
    }

    bool Array(Json& out) {
        if (++depth_ > kMaxJsonDepth) return false;
        ++p_; // [
        out = Json::array();
        Space();
        if (p_ != end_ && *p_ == ']') return ++p_, --depth_, true;
        for (;;) {
            Space();
            out.push_back(nullptr);
            if (!Value(out.back())) return false;
            Space();
            if (p_ == end_) return false;
            if (*p_ == ']') return ++p_, --depth_, true;
            if (*p_ != ',') return false;
            ++p_;
        }
    }

    static int Hex(char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    }

    bool Hex4(unsigned& out) {
        if (end_ - p_ < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            int d = Hex(*p_++);
            if (d < 0) return false;
            out = out * 16 + static_cast<unsigned>(d);
        }
        return true;
    }

    // One well-formed UTF-8 sequence (RFC 3629: no overlong forms, no surrogates,
    // nothing past U+10FFFF), copied as it is.
    bool Utf8Sequence(std::string& s) {
        const auto b = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        const unsigned char c = b(0);
        int n = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (end_ - p_ <= n) return false;
        if (b(1) < lo || b(1) > hi) return false;
        for (int i = 2; i <= n; ++i)
            if (b(i) < 0x80 || b(i) > 0xBF) return false;
        s.append(p_, static_cast<size_t>(n + 1));
        p_ += n + 1;
        return true;
    }

    bool String(std::string& s) {
        ++p_; // "
        for (;;) {
            const char* run = p_;
            while (p_ != end_ && *p_ != '"' && *p_ != '\\' &&
                   static_cast<unsigned char>(*p_) >= 0x20 &&
                   static_cast<unsigned char>(*p_) < 0x80)
                ++p_;
            s.append(run, static_cast<size_t>(p_ - run));
            if (p_ == end_) return false;
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') return ++p_, true;
            if (c < 0x20) return false;
            if (c >= 0x80) {
                if (!Utf8Sequence(s)) return false;
                continue;
            }
            // A backslash.
            if (++p_ == end_) return false;
            switch (*p_++) {
            case '"':
                s += '"';
                break;
            case '\\':
                s += '\\';
                break;
            case '/':
                s += '/';
                break;
            case 'b':
                s += '\b';
                break;
            case 'f':
                s += '\f';
                break;
            case 'n':
                s += '\n';
                break;
            case 'r':
                s += '\r';
                break;
            case 't':
                s += '\t';
                break;
            case 'u': {
                unsigned cp = 0;
                if (!Hex4(cp)) return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return false; // a lone low surrogate
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned low = 0;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                    p_ += 2;
                    if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(cp, s);
                break;
            }
            default:
                return false;
            }
        }
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?; whole numbers as the library keeps
    // them (unsigned, or signed when negative; a double past 64 bits), others as doubles.
    bool Number(Json& out) {
        const char* first = p_;
        const bool negative = p_ != end_ && *p_ == '-';
        if (negative) ++p_;
        const auto digit = [this] { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; };
        if (!digit()) return false;
        if (*p_ == '0')
            ++p_;
        else
            while (digit())
                ++p_;
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (!digit()) return false;
            while (digit())
                ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digit()) return false;
            while (digit())
                ++p_;
        }
        if (whole) {
            std::uint64_t u = 0;
            bool fits = true;
            for (const char* d = first + (negative ? 1 : 0); d != p_; ++d) {
                const auto v = static_cast<std::uint64_t>(*d - '0');
                if (u > (std::numeric_limits<std::uint64_t>::max() - v) / 10) {
                    fits = false;
                    break;
                }
                u = u * 10 + v;
            }
            if (fits && !negative) {
                out = u;
                return true;
            }
            constexpr auto kMostNegative =
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
            if (fits && u <= kMostNegative) {
                out = u == kMostNegative ? std::numeric_limits<std::int64_t>::min()
                                         : -static_cast<std::int64_t>(u);
                return true;
            }
        }
        double d = 0;
        auto [ptr, ec] = fast_float::from_chars(first, p_, d, fast_float::chars_format::general);
        // Beyond a double: the library's own message.
        if (ec != std::errc() || ptr != p_ || !std::isfinite(d)) return false;
        out = d;
        return true;
    }

    const char* p_;
    const char* end_;
    int depth_ = 0;
};

} // namespace

bool ParseJsonFast(std::string_view text, nlohmann::json& out) {
    Json value;
    if (!FastReader(text).Document(value)) return false;
    out = std::move(value);
    return true;
}

} // namespace engine
