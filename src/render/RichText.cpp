// Rich-text tag parsing and text layout (no GL). Sections: UTF-8, colours, the tag
// parser with one stack per tag kind, then the line breaker and auto-size search.
#include "render/RichText.h"

#include "engine/Utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace render {

// ---- UTF-8 ------------------------------------------------------------------

std::string EncodeUtf8(std::uint32_t cp) {
    std::string s;
    engine::AppendUtf8(cp, s);
    return s;
}

std::vector<std::uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        std::uint32_t cp = len == 1   ? b
                           : len == 2 ? (b & 0x1Fu)
                           : len == 3 ? (b & 0x0Fu)
                                      : (b & 7u);
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Overlong forms and surrogates are as malformed as broken sequences.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
                   (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp < 0xE000)))
            ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// ---- Colours ----------------------------------------------------------------

std::optional<engine::Color> NamedColor(std::string_view name) {
    struct Named {
        std::string_view name;
        engine::Color color;
    };
    static const Named kNames[] = {
        {"black", {0, 0, 0, 1}},
        {"white", {1, 1, 1, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"orange", {1, 0.5f, 0, 1}},
        {"purple", {0.63f, 0.13f, 0.94f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"lightblue", {0.68f, 0.85f, 0.9f, 1}},
    };
    std::string lower(name);
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& n : kNames)
        if (n.name == lower) return n.color;
    return std::nullopt;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB", "#RRGGBBAA", "#RGB" or "#RGBA".
std::optional<engine::Color> HexColor(std::string_view v) {
    if (v.empty() || v[0] != '#') return std::nullopt;
    v.remove_prefix(1);
    std::vector<float> ch;
    if (v.size() == 6 || v.size() == 8) {
        for (size_t i = 0; i < v.size(); i += 2) {
            int h = HexDigit(v[i]), l = HexDigit(v[i + 1]);
            if (h < 0 || l < 0) return std::nullopt;
            ch.push_back(static_cast<float>(h * 16 + l) / 255.0f);
        }
    } else if (v.size() == 3 || v.size() == 4) {
        for (char c : v) {
            int h = HexDigit(c);
            if (h < 0) return std::nullopt;
            ch.push_back(static_cast<float>(h * 17) / 255.0f);
        }
    } else {
        return std::nullopt;
    }
    return engine::Color{ch[0], ch[1], ch[2], ch.size() == 4 ? ch[3] : 1.0f};
}

std::optional<float> ParseNumber(std::string_view v) {
    std::string s(v);
    char* end = nullptr;
    float f = std::strtof(s.c_str(), &end);
    if (end == s.c_str()) return std::nullopt;
    return f;
}

// A number followed by a unit ("0.1em", "75%", "12"); unit returned separately.
std::optional<float> ParseQuantity(std::string_view v, std::string* unit) {
    size_t n = 0;
    while (n < v.size() && (std::isdigit(static_cast<unsigned char>(v[n])) || v[n] == '.' ||
                            v[n] == '-' || v[n] == '+'))
        ++n;
    auto num = ParseNumber(v.substr(0, n));
    if (!num) return std::nullopt;
    *unit = std::string(v.substr(n));
    return num;
}

std::string Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return std::string(v.substr(1, v.size() - 2));
    return std::string(v);
}

struct TagAttr {
    std::string name, value;
};

// Splits `font="A B" material="C"` into name/value pairs; quoted values keep spaces.
std::vector<TagAttr> SplitTag(std::string_view body) {
    std::vector<TagAttr> out;
    size_t i = 0;
    while (i < body.size()) {
        while (i < body.size() && body[i] == ' ')
            ++i;
        size_t ns = i;
        while (i < body.size() && body[i] != '=' && body[i] != ' ')
            ++i;
        TagAttr a{std::string(body.substr(ns, i - ns)), {}};
        if (i < body.size() && body[i] == '=') {
            ++i;
            size_t vs = i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                char q = body[i++];
                while (i < body.size() && body[i] != q)
                    ++i;
                if (i < body.size()) ++i;
            } else {
                while (i < body.size() && body[i] != ' ')
                    ++i;
            }
            a.value = Unquote(body.substr(vs, i - vs));
        }
        if (!a.name.empty()) out.push_back(std::move(a));
    }
    return out;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Each tag kind keeps its own stack, so </size> restores the size in force before
// the matching <size>, whatever other tags were opened in between.
struct StyleStacks {
    std::vector<std::pair<std::string, std::string>> font; // font, material
    // The colour in force and the colours to return to. An alpha tag changes the
    // opacity of the colour in force; a colour tag brings its own opacity, so a later
    // <color="white"> is fully opaque again, and </color> restores the colour (with
    // its opacity) that was in force before the matching <color>.
    struct ColorState {
        std::optional<engine::Color> color;
        std::optional<float> alpha;
    };
    ColorState colorNow;
    std::vector<ColorState> color;
    std::vector<std::pair<float, std::optional<float>>> size;
    std::vector<float> voffset;
    std::vector<std::optional<float>> lineHeight;
    std::vector<float> cspace;

    TextStyle Current() const {
        TextStyle s;
        if (!font.empty()) std::tie(s.font, s.material) = font.back();
        s.color = colorNow.color;
        s.alpha = colorNow.alpha;
        if (!size.empty()) std::tie(s.sizeScale, s.sizeAbsolute) = size.back();
        if (!voffset.empty()) s.voffsetEm = voffset.back();
        if (!lineHeight.empty()) s.lineHeightPct = lineHeight.back();
        if (!cspace.empty()) s.cspaceEm = cspace.back();
        return s;
    }
};

template <class T> void Pop(std::vector<T>& v) {
    if (!v.empty()) v.pop_back();
}

bool SameStyle(const TextStyle& a, const TextStyle& b) {
    auto colorEq = [](const std::optional<engine::Color>& x,
                      const std::optional<engine::Color>& y) {
        return x.has_value() == y.has_value() && (!x || *x == *y);
    };
    return a.font == b.font && a.material == b.material && colorEq(a.color, b.color) &&
           a.alpha == b.alpha && a.sizeScale == b.sizeScale && a.sizeAbsolute == b.sizeAbsolute &&
           a.voffsetEm == b.voffsetEm && a.lineHeightPct == b.lineHeightPct &&
           a.cspaceEm == b.cspaceEm;
}

// Applies one tag; false when the tag is not one of ours (it is then shown as text).
bool ApplyTag(std::string_view body, StyleStacks& st, ParsedText& out, int& style) {
    if (body.empty()) return false;
    bool closing = body[0] == '/';
    if (closing) {
        std::string name = Lower(body.substr(1));
        if (name == "font")
            Pop(st.font);
        else if (name == "color") {
            st.colorNow = st.color.empty() ? StyleStacks::ColorState{} : st.color.back();
            Pop(st.color);
        } else if (name == "alpha")
            st.colorNow.alpha.reset();
        else if (name == "size")
            Pop(st.size);
        else if (name == "voffset")
            Pop(st.voffset);
        else if (name == "line-height")
            Pop(st.lineHeight);
        else if (name == "cspace")
            Pop(st.cspace);
        else
            return false;
        return true;
    }
    auto attrs = SplitTag(body);
    if (attrs.empty()) return false;
    std::string name = Lower(attrs[0].name);
    const std::string& v = attrs[0].value;
    std::string unit;
    if (name == "sprite") {
        int n = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (ec != std::errc{} || p != v.data() + v.size() || n < 0) return false;
        out.items.push_back({TextItem::Kind::Sprite, 0, n, style});
        return true;
    }
    if (name == "font") {
        std::string material;
        for (size_t i = 1; i < attrs.size(); ++i)
            if (Lower(attrs[i].name) == "material") material = attrs[i].value;
        st.font.emplace_back(v, material);
        return true;
    }
    if (name == "color") {
        auto c = v.starts_with('#') ? HexColor(v) : NamedColor(v);
        if (!c) return false;
        st.color.push_back(st.colorNow);
        st.colorNow = {c, std::nullopt};
        return true;
    }
    if (name == "alpha") {
        auto c = HexColor(v.size() == 3 ? "#000000" + v.substr(1) : std::string{});
        if (!c) return false;
        st.colorNow.alpha = c->a;
        return true;
    }
    if (name == "size") {
        auto q = ParseQuantity(v, &unit);
        if (!q) return false;
        if (unit == "%")
            st.size.push_back({*q / 100.0f, std::nullopt});
        else if (unit == "em")
            st.size.push_back({*q, std::nullopt});
        else if (unit.empty() || unit == "px")
            st.size.push_back({1.0f, *q});
        else
            return false;
        return true;
    }
    if (name == "voffset" || name == "cspace") {
        auto q = ParseQuantity(v, &unit);
        if (!q || (unit != "em" && !unit.empty())) return false;
        (name == "voffset" ? st.voffset : st.cspace).push_back(*q);
        return true;
    }
    if (name == "line-height") {
        auto q = ParseQuantity(v, &unit);
        if (!q || unit != "%") return false;
        st.lineHeight.emplace_back(*q);
        return true;
    }
    return false;
}

} // namespace

ParsedText ParseRichText(std::string_view text) {
    ParsedText out;
    out.styles.emplace_back();
    StyleStacks stacks;
    int style = 0;
    size_t i = 0;
    auto pushText = [&](std::string_view chunk) {
        for (std::uint32_t cp : DecodeUtf8(chunk)) {
            if (cp == '\r') continue;
            if (cp == '\n')
                out.items.push_back({TextItem::Kind::LineBreak, 0, 0, style});
            else
                out.items.push_back({TextItem::Kind::Glyph, cp, 0, style});
        }
    };
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) {
            pushText(text.substr(i));
            break;
        }
        pushText(text.substr(i, lt - i));
        size_t gt = text.find('>', lt + 1);
        size_t nextLt = text.find('<', lt + 1);
        if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt)) {
            pushText(text.substr(lt, 1));
            i = lt + 1;
            continue;
        }
        if (ApplyTag(text.substr(lt + 1, gt - lt - 1), stacks, out, style)) {
            TextStyle now = stacks.Current();
            if (!SameStyle(now, out.styles[static_cast<size_t>(style)])) {
                out.styles.push_back(now);
                style = static_cast<int>(out.styles.size()) - 1;
            }
        } else {
            pushText(text.substr(lt, gt - lt + 1));
        }
        i = gt + 1;
    }
    return out;
}

// ---- Layout -----------------------------------------------------------------

namespace {

bool IsSpace(std::uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000;
}
bool IsBreakAfter(std::uint32_t cp) {
    return IsSpace(cp) || cp == '-' || cp == 0x2013;
}

struct Measured {
    const TextItem* item;
    int font;
    float em;
    float advance; // pen advance, kerning and character spacing included
    float width;   // visible width (no trailing spacing) for line measurement
    float ascent, descent, gap;
    float voffset;
    bool space;
};

struct Line {
    size_t begin = 0, end = 0; // items [begin, end)
    float width = 0;
    float ascent = 0, descent = 0, gap = 0;
    std::optional<float> lineHeightPct; // from the line feed or wrap point ending it
};

struct Pass {
    std::vector<Measured> items;
    std::vector<Line> lines;
    float blockHeight = 0;
    float maxWidth = 0;
    std::vector<float> advances; // baseline to baseline, between line i and i+1
    bool brokeWord = false;      // a word wider than the line was cut between letters
};

// Every item measured once in em units; a pass at a given size only scales these, so
// the auto-size search does not ask the font again for each size it tries.
std::vector<Measured> MeasureInEm(const TextLayoutInput& in, const FontMetrics& fm) {
    std::vector<Measured> out;
    const ParsedText& pt = *in.text;
    int elementFont = fm.ResolveFont(in.font);
    out.reserve(pt.items.size());
    for (size_t k = 0; k < pt.items.size(); ++k) {
        const TextItem& it = pt.items[k];
        const TextStyle& st = pt.styles[static_cast<size_t>(it.style)];
        int font = st.font.empty() ? elementFont : fm.ResolveFont(st.font);
        Measured m{&it,          font, 1, 0, 0, fm.Ascent(font), fm.Descent(font), fm.LineGap(font),
                   st.voffsetEm, false};
        // Letter spacing counts in widths of the run font's space, the unit the screen
        // design's tight lines were drawn in: a tenth of a full em is more than Barlow's
        // own gaps between letters (0.03 to 0.1 em) and would run the letters together.
        const float spacing = st.cspaceEm != 0 ? st.cspaceEm * fm.Advance(font, ' ') : 0.0f;
        if (it.kind == TextItem::Kind::Glyph) {
            m.width = fm.Advance(font, it.codepoint);
            m.advance = m.width;
            if (k + 1 < pt.items.size()) {
                const TextItem& nx = pt.items[k + 1];
                if (nx.kind == TextItem::Kind::Glyph && nx.style == it.style)
                    m.advance += fm.Kerning(font, it.codepoint, nx.codepoint);
            }
            m.advance += spacing;
            m.space = IsSpace(it.codepoint);
        } else if (it.kind == TextItem::Kind::Sprite) {
            m.width = kSpriteHeightEm * in.spriteAspect;
            m.advance = m.width + kSpriteGapEm + spacing;
            // A tall symbol pushes the line apart like a tall glyph would.
            m.ascent = std::max(m.ascent, kSpriteHeightEm - kSpriteBaselineDropEm);
            m.descent = std::min(m.descent, -kSpriteBaselineDropEm);
        }
        m.ascent += m.voffset;
        m.descent += m.voffset;
        out.push_back(m);
    }
    return out;
}

Pass RunPass(const TextLayoutInput& in, const FontMetrics& fm, const std::vector<Measured>& units,
             float size) {
    Pass p;
    const ParsedText& pt = *in.text;
    int elementFont = fm.ResolveFont(in.font);
    float normalLine = (fm.Ascent(elementFont) - fm.Descent(elementFont) + fm.LineGap(elementFont));

    p.items.reserve(units.size());
    for (const Measured& u : units) {
        const TextStyle& st = pt.styles[static_cast<size_t>(u.item->style)];
        float em = st.sizeAbsolute ? *st.sizeAbsolute : size * st.sizeScale;
        Measured m = u;
        m.em = em;
        m.advance *= em;
        m.width *= em;
        m.ascent *= em;
        m.descent *= em;
        m.gap *= em;
        m.voffset *= em;
        p.items.push_back(m);
    }

    // Greedy line breaking: a line ends at a line feed, or, with wrapping on, at the
    // last break opportunity before the first character that would cross the edge.
    const float limit = in.rectSize.x + 1e-3f;
    const bool wrap = in.wrap && in.rectSize.x > 0;
    size_t lineStart = 0;
    auto visibleWidth = [&](size_t b, size_t e) {
        float pen = 0, w = 0;
        for (size_t k = b; k < e; ++k) {
            const Measured& m = p.items[k];
            if (m.item->kind == TextItem::Kind::LineBreak) continue;
            if (!m.space) w = pen + m.width;
            pen += m.advance;
        }
        return w;
    };
    auto closeLine = [&](size_t end, size_t next, std::optional<float> lh) {
        Line ln;
        ln.begin = lineStart;
        ln.end = end;
        ln.lineHeightPct = lh;
        p.lines.push_back(ln);
        lineStart = next;
    };
    size_t lastBreak = SIZE_MAX; // index just after a break opportunity
    float pen = 0;
    for (size_t k = 0; k < p.items.size(); ++k) {
        const Measured& m = p.items[k];
        const TextStyle& st = pt.styles[static_cast<size_t>(m.item->style)];
        if (m.item->kind == TextItem::Kind::LineBreak) {
            closeLine(k, k + 1, st.lineHeightPct);
            lastBreak = SIZE_MAX;
            pen = 0;
            continue;
        }
        if (wrap && !m.space && k > lineStart && pen + m.width > limit) {
            // A break opportunity right before k (the word starting at k is the first to
            // cross the edge) is a clean break too, not a word cut between letters.
            const bool atBreak = lastBreak != SIZE_MAX && lastBreak > lineStart;
            size_t cut = atBreak ? lastBreak : k;
            if (!atBreak) p.brokeWord = true;
            const TextStyle& cutStyle =
                pt.styles[static_cast<size_t>(p.items[cut - 1].item->style)];
            closeLine(cut, cut, cutStyle.lineHeightPct);
            lastBreak = SIZE_MAX;
            pen = 0;
            for (size_t j = cut; j < k; ++j)
                pen += p.items[j].advance;
        }
        pen += m.advance;
        if (m.item->kind == TextItem::Kind::Glyph && IsBreakAfter(m.item->codepoint))
            lastBreak = k + 1;
    }
    closeLine(p.items.size(), p.items.size(), std::nullopt);

    // Line extents: the tallest item sets the line; an empty line takes the size in
    // force at its line feed so blank lines keep their height.
    for (auto& ln : p.lines) {
        bool any = false;
        for (size_t k = ln.begin; k < ln.end; ++k) {
            const Measured& m = p.items[k];
            ln.ascent = any ? std::max(ln.ascent, m.ascent) : m.ascent;
            ln.descent = any ? std::min(ln.descent, m.descent) : m.descent;
            ln.gap = any ? std::max(ln.gap, m.gap) : m.gap;
            any = true;
        }
        if (!any) {
            size_t probe =
                ln.end < p.items.size() ? ln.end : (ln.begin > 0 ? ln.begin - 1 : SIZE_MAX);
            if (probe != SIZE_MAX) {
                const Measured& m = p.items[probe];
                ln.ascent = m.ascent - m.voffset;
                ln.descent = m.descent - m.voffset;
                ln.gap = m.gap;
            } else {
                ln.ascent = fm.Ascent(elementFont) * size;
                ln.descent = fm.Descent(elementFont) * size;
                ln.gap = fm.LineGap(elementFont) * size;
            }
        }
        ln.width = visibleWidth(ln.begin, ln.end);
        p.maxWidth = std::max(p.maxWidth, ln.width);
    }
    float h = p.lines.front().ascent;
    for (size_t i = 0; i + 1 < p.lines.size(); ++i) {
        const Line& a = p.lines[i];
        const Line& b = p.lines[i + 1];
        float adv = a.lineHeightPct ? *a.lineHeightPct / 100.0f * normalLine * size
                                    : -a.descent + b.ascent + std::max(a.gap, b.gap);
        p.advances.push_back(adv);
        h += adv;
    }
    h -= p.lines.back().descent;
    p.blockHeight = h;
    return p;
}

bool Fits(const Pass& p, const TextLayoutInput& in) {
    return p.maxWidth <= in.rectSize.x + 1e-3f && p.blockHeight <= in.rectSize.y + 1e-3f;
}

} // namespace

TextLayout LayoutText(const TextLayoutInput& in, const FontMetrics& fm) {
    TextLayout out;
    if (!in.text) return out;
    float size = in.fontSize;
    const std::vector<Measured> units = MeasureInEm(in, fm);
    Pass pass;
    if (in.autoSize) {
        float lo = std::min(in.fontSizeMin, in.fontSizeMax),
              hi = std::max(in.fontSizeMin, in.fontSizeMax);
        // A size that only fits by cutting a word between letters is taken only when
        // no size down to the minimum keeps every word whole.
        auto whole = [&](const Pass& t) { return Fits(t, in) && !t.brokeWord; };
        pass = RunPass(in, fm, units, hi);
        size = hi;
        if (!whole(pass)) {
            // Largest size that fits, to a hundredth of a unit; the minimum when none does.
            Pass best = RunPass(in, fm, units, lo);
            float good = lo;
            const bool keepWords = whole(best);
            if (keepWords || Fits(best, in)) {
                float bad = hi;
                while (bad - good > 0.01f) {
                    float mid = 0.5f * (good + bad);
                    Pass t = RunPass(in, fm, units, mid);
                    if (keepWords ? whole(t) : Fits(t, in)) {
                        good = mid;
                        best = std::move(t);
                    } else {
                        bad = mid;
                    }
                }
            }
            pass = std::move(best);
            size = good;
        }
    } else {
        pass = RunPass(in, fm, units, size);
    }

    out.fontSize = size;
    out.lineCount = static_cast<int>(pass.lines.size());
    out.extent = {pass.maxWidth, pass.blockHeight};
    out.fits = Fits(pass, in);

    using A = engine::TextAlign;
    const float W = in.rectSize.x, H = in.rectSize.y;
    float firstBaseline;
    switch (in.alignment) {
    case A::TopLeft:
    case A::Top:
    case A::TopRight:
        firstBaseline = H - pass.lines.front().ascent;
        break;
    case A::BottomLeft:
    case A::Bottom:
    case A::BottomRight:
        firstBaseline = pass.blockHeight - pass.lines.front().ascent;
        break;
    default:
        firstBaseline = 0.5f * (H + pass.blockHeight) - pass.lines.front().ascent;
        break;
    }
    int hAlign = 0; // -1 left, 0 centre, 1 right
    if (in.alignment == A::TopLeft || in.alignment == A::Left || in.alignment == A::BottomLeft)
        hAlign = -1;
    if (in.alignment == A::TopRight || in.alignment == A::Right || in.alignment == A::BottomRight)
        hAlign = 1;

    const ParsedText& pt = *in.text;
    float baseline = firstBaseline;
    for (size_t li = 0; li < pass.lines.size(); ++li) {
        const Line& ln = pass.lines[li];
        out.lineWidths.push_back(ln.width);
        float x = hAlign < 0 ? 0 : hAlign > 0 ? W - ln.width : 0.5f * (W - ln.width);
        for (size_t k = ln.begin; k < ln.end; ++k) {
            const Measured& m = pass.items[k];
            if (m.item->kind == TextItem::Kind::LineBreak) continue;
            if (!m.space) {
                const TextStyle& st = pt.styles[static_cast<size_t>(m.item->style)];
                PlacedGlyph g;
                g.kind = m.item->kind;
                g.codepoint = m.item->codepoint;
                g.sprite = m.item->sprite;
                g.font = m.font;
                g.material = !st.font.empty() ? st.material : in.material;
                // Tag colours replace the element's colour but keep its opacity, so
                // a fading element fades its tagged runs too.
                engine::Color c = st.color ? *st.color : in.color;
                float tagAlpha = st.alpha ? *st.alpha : (st.color ? st.color->a : 1.0f);
                c.a = tagAlpha * in.color.a;
                g.color = c;
                g.x = x;
                g.y = baseline + m.voffset;
                g.size = m.em;
                g.advance = m.width;
                out.glyphs.push_back(std::move(g));
            }
            x += m.advance;
        }
        if (li < pass.advances.size()) baseline -= pass.advances[li];
    }
    return out;
}

} // namespace render
