// Scene-file loading. Sections:
//   Reader        typed field access that records "<file>: <path>: <reason>" errors
//   shapes/colors the file's shared vector shapes and design colours
//   nodes         one node and its components, then name references (scroll content,
//                 pager pages and arrows) once the whole tree exists
#include "engine/SceneFile.h"
#include "engine/InputLimits.h"

#include "engine/Scroll.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace engine {

using Json = nlohmann::json;

PictureRef MapPictureLibrary::FindPicture(const std::string& name) {
    auto it = pictures.find(name);
    return it == pictures.end() ? nullptr : it->second;
}

std::shared_ptr<const SymbolSheet> MapPictureLibrary::FindSymbolSheet(const std::string& name) {
    auto it = sheets.find(name);
    return it == sheets.end() ? nullptr : it->second;
}

std::unique_ptr<Component> BehaviourRegistry::Make(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() || !it->second ? nullptr : it->second();
}

const Node* Scene::Template(const std::string& name) const {
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second.get();
}

Node* Scene::Instantiate(const std::string& name, Node* parent, int index) const {
    const Node* t = Template(name);
    return t ? Node::Instantiate(*t, parent, index) : nullptr;
}

Color Scene::ColorOr(const std::string& name, Color fallback) const {
    auto it = colors.find(name);
    return it == colors.end() ? fallback : it->second;
}

bool ParseHexColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int v = 0;
        for (size_t j = i; j < i + 2; ++j) {
            char c = text[j];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        ch[k] = static_cast<float>(v) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

namespace {

// ---- Reader --------------------------------------------------------------------------

class Reader {
public:
    Reader(std::string file, SceneSources src, Scene& scene, std::vector<std::string>& errors)
        : file_(std::move(file)), src_(src), scene_(scene), errors_(errors) {}

    void Error(const std::string& path, const std::string& reason) {
        errors_.push_back(file_ + ": " + path + ": " + reason);
    }

    // Reports every key of `obj` that is not in `allowed`.
    void OnlyKeys(const Json& obj, const std::string& path,
                  std::initializer_list<const char*> allowed) {
        for (auto& [k, v] : obj.items()) {
            bool ok = false;
            for (const char* a : allowed)
                if (k == a) ok = true;
            if (!ok) Error(path, "unknown key \"" + k + "\"");
        }
    }

    bool Object(const Json& j, const std::string& path) {
        if (j.is_object()) return true;
        Error(path, "expected an object");
        return false;
    }

    bool Bool(const Json& obj, const char* key, const std::string& path, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        if (!it->is_boolean()) {
            Error(path + "." + key, "expected true or false");
            return false;
        }
        out = it->get<bool>();
        return true;
    }

    static bool Finite(const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

    bool Number(const Json& obj, const char* key, const std::string& path, float& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        if (!Finite(*it)) {
            Error(path + "." + key, "expected a number");
            return false;
        }
        out = static_cast<float>(it->get<double>());
        return true;
    }

    bool String(const Json& obj, const char* key, const std::string& path, std::string& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        if (!it->is_string()) {
            Error(path + "." + key, "expected a string");
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    // [x, y] (and [x, y, z] when allowZ); a single number when allowNumber.
    bool Vector(const Json& obj, const char* key, const std::string& path, float* out, bool allowZ,
                bool allowNumber) {
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        std::string p = path + "." + key;
        if (allowNumber && Finite(*it)) {
            out[0] = out[1] = static_cast<float>(it->get<double>());
            return true;
        }
        bool sizeOk = it->is_array() && (it->size() == 2 || (allowZ && it->size() == 3));
        if (sizeOk)
            for (auto& e : *it)
                if (!Finite(e)) sizeOk = false;
        if (!sizeOk) {
            Error(p, std::string("expected [x, y]") + (allowZ ? " or [x, y, z]" : "") +
                         (allowNumber ? " or a number" : ""));
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i)
            out[i] = static_cast<float>((*it)[i].get<double>());
        return true;
    }

    bool ColorValue(const Json& j, const std::string& path, Color& out) {
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            if (!s.empty() && s[0] == '@') {
                auto it = scene_.colors.find(s.substr(1));
                if (it == scene_.colors.end()) {
                    Error(path, "unknown design colour \"" + s.substr(1) + "\"");
                    return false;
                }
                out = it->second;
                return true;
            }
            if (ParseHexColor(s, out)) return true;
            Error(path, "expected \"#RRGGBB\", \"#RRGGBBAA\" or \"@name\", got \"" + s + "\"");
            return false;
        }
        if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            float ch[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < j.size(); ++i) {
                if (!Finite(j[i]) || j[i].get<double>() < 0 || j[i].get<double>() > 1) {
                    Error(path, "colour channels are numbers from 0 to 1");
                    return false;
                }
                ch[i] = static_cast<float>(j[i].get<double>());
            }
            out = {ch[0], ch[1], ch[2], ch[3]};
            return true;
        }
        Error(path, "expected a colour");
        return false;
    }

    bool ColorField(const Json& obj, const char* key, const std::string& path, Color& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        return ColorValue(*it, path + "." + key, out);
    }

    // ---- shapes and colours ----------------------------------------------------------

    // A whole number within the arcs' limit.
    static bool Whole(const Json& j, long long& out) {
        if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(kMaxArcNumber)) return false;
            out = static_cast<long long>(u);
            return true;
        }
        if (!j.is_number_integer()) return false;
        out = j.get<std::int64_t>();
        return out >= -kMaxArcNumber && out <= kMaxArcNumber;
    }

    // "arcs": [[digits, x, y, dx, dy, ...], ...]: the first point, then the steps to each
    // next one, whole numbers in units of 10^-digits. The coordinate is the whole number
    // divided by 10^digits, which is exactly how the same decimal text reads.
    void Arcs(const Json& arcs) {
        if (!arcs.is_array()) {
            Error("arcs", "expected a list of arcs");
            return;
        }
        static const double kTens[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
        arcs_.reserve(arcs.size());
        for (size_t a = 0; a < arcs.size(); ++a) {
            const Json& arc = arcs[a];
            const std::string p = "arcs[" + std::to_string(a) + "]";
            std::vector<Vec2>& pts = arcs_.emplace_back();
            long long digits = -1;
            if (!arc.is_array() || arc.size() < 5 || arc.size() % 2 != 1 ||
                !Whole(arc[0], digits) || digits < 0 || digits > 9) {
                Error(p, "expected [digits from 0 to 9, x, y, dx, dy, ...] of at least 2 points");
                continue;
            }
            long long x = 0, y = 0;
            for (size_t k = 1; k < arc.size(); k += 2) {
                long long dx = 0, dy = 0;
                if (!Whole(arc[k], dx) || !Whole(arc[k + 1], dy) ||
                    std::llabs(x + dx) > kMaxArcNumber || std::llabs(y + dy) > kMaxArcNumber) {
                    Error(p, "coordinates are whole numbers of at most 15 digits");
                    pts.clear();
                    break;
                }
                x += dx;
                y += dy;
                pts.push_back({static_cast<float>(static_cast<double>(x) / kTens[digits]),
                               static_cast<float>(static_cast<double>(y) / kTens[digits])});
            }
        }
    }

    // A ring of arc numbers: n is arc n, ~n (that is -n-1) arc n backwards. Each arc
    // starts where the one before ends; a filled ring ends where it starts, and that
    // last point is not repeated.
    bool ArcRing(const Json& ring, const std::string& ip, bool fill, std::vector<Vec2>& pts) {
        if (!ring.is_array() || ring.empty()) {
            Error(ip, "expected a list of arc numbers");
            return false;
        }
        for (const Json& ref : ring) {
            long long n = 0;
            if (!Whole(ref, n) || (n < 0 ? ~n : n) >= static_cast<long long>(arcs_.size())) {
                Error(ip, "expected arc numbers below " + std::to_string(arcs_.size()) +
                              " (or ~n for arc n backwards)");
                return false;
            }
            const bool back = n < 0;
            const std::vector<Vec2>& arc = arcs_[static_cast<size_t>(back ? ~n : n)];
            if (arc.empty()) {
                Error(ip, "arc " + std::to_string(back ? ~n : n) + " is broken");
                return false;
            }
            if (arcPoints_ + arc.size() > kMaxArcShapePoints) {
                Error(ip, "the shapes take more than " + std::to_string(kMaxArcShapePoints) +
                              " points from the arcs");
                return false;
            }
            arcPoints_ += arc.size();
            const Vec2 first = back ? arc.back() : arc.front();
            size_t from = 0;
            if (!pts.empty()) {
                if (pts.back().x != first.x || pts.back().y != first.y) {
                    Error(ip, "arc " + std::to_string(back ? ~n : n) +
                                  " does not start where the one before ends");
                    return false;
                }
                from = 1;
            }
            for (size_t i = from; i < arc.size(); ++i)
                pts.push_back(back ? arc[arc.size() - 1 - i] : arc[i]);
        }
        if (fill) {
            if (pts.front().x != pts.back().x || pts.front().y != pts.back().y) {
                Error(ip, "a filled ring's arcs end where they start");
                return false;
            }
            pts.pop_back();
        }
        return true;
    }

    void Shapes(const Json& shapes) {
        if (!Object(shapes, "shapes")) return;
        for (auto& [id, def] : shapes.items()) {
            std::string p = "shapes." + id;
            if (!Object(def, p)) continue;
            OnlyKeys(def, p, {"fill", "stroke", "fillArcs", "strokeArcs"});
            static const char* const kForms[] = {"fill", "stroke", "fillArcs", "strokeArcs"};
            const char* form = nullptr;
            int forms = 0;
            for (const char* f : kForms)
                if (def.contains(f)) {
                    form = f;
                    ++forms;
                }
            if (forms != 1) {
                Error(p, "a shape has exactly one of \"fill\", \"stroke\", \"fillArcs\" and "
                         "\"strokeArcs\"");
                continue;
            }
            const std::string key = form;
            const bool fill = key.rfind("fill", 0) == 0, byArcs = key.size() > 6;
            auto shape = std::make_shared<VectorShape>();
            shape->kind = fill ? VectorShape::Kind::Fill : VectorShape::Kind::Stroke;
            const Json& rings = def[key];
            std::string rp = p + "." + key;
            size_t minPoints = fill ? 3 : 2;
            bool ok = rings.is_array() && !rings.empty();
            if (!ok)
                Error(rp,
                      byArcs ? "expected a list of arc lists" : "expected a list of point lists");
            for (size_t r = 0; ok && byArcs && r < rings.size(); ++r) {
                std::string ip = rp + "[" + std::to_string(r) + "]";
                std::vector<Vec2> pts;
                ok = ArcRing(rings[r], ip, fill, pts);
                if (ok && pts.size() < minPoints) {
                    Error(ip,
                          "expected a ring of at least " + std::to_string(minPoints) + " points");
                    ok = false;
                }
                if (ok) shape->rings.push_back(std::move(pts));
            }
            for (size_t r = 0; ok && !byArcs && r < rings.size(); ++r) {
                const Json& ring = rings[r];
                std::string ip = rp + "[" + std::to_string(r) + "]";
                if (!ring.is_array() || ring.size() % 2 != 0 || ring.size() / 2 < minPoints) {
                    Error(ip, "expected x, y pairs of at least " + std::to_string(minPoints) +
                                  " points");
                    ok = false;
                    break;
                }
                std::vector<Vec2> pts;
                for (size_t k = 0; k < ring.size(); k += 2) {
                    if (!Finite(ring[k]) || !Finite(ring[k + 1])) {
                        Error(ip, "coordinates are numbers");
                        ok = false;
                        break;
                    }
                    pts.push_back({static_cast<float>(ring[k].get<double>()),
                                   static_cast<float>(ring[k + 1].get<double>())});
                }
                shape->rings.push_back(std::move(pts));
            }
            if (!ok) continue;
            shape->ComputeBounds();
            auto pic = std::make_shared<Picture>();
            pic->name = "shape:" + id;
            pic->shape = shape;
            scene_.shapes[id] = pic;
        }
    }

    void Colors(const Json& colors) {
        if (!Object(colors, "colors")) return;
        for (auto& [name, value] : colors.items()) {
            Color c;
            if (value.is_string() && !value.get<std::string>().empty() &&
                value.get<std::string>()[0] == '@') {
                Error("colors." + name, "a design colour cannot refer to another");
                continue;
            }
            if (ColorValue(value, "colors." + name, c)) scene_.colors[name] = c;
        }
    }

    // "layouts": {"name": [{"nodes": [...], "heightFromParent": n, "moveBy": [x, y],
    //                       "position": [x, y], "size": [w, h]}, ...]}
    void Layouts(const Json& layouts) {
        if (!Object(layouts, "layouts")) return;
        for (auto& [name, edits] : layouts.items()) {
            const std::string path = "layouts." + name;
            if (!edits.is_array()) {
                Error(path, "expected a list of changes");
                continue;
            }
            Layout layout;
            for (size_t i = 0; i < edits.size(); ++i) {
                const Json& e = edits[i];
                const std::string p = path + "[" + std::to_string(i) + "]";
                if (!Object(e, p)) continue;
                OnlyKeys(e, p, {"nodes", "heightFromParent", "moveBy", "position", "size"});
                LayoutEdit edit;
                auto nodes = e.find("nodes");
                if (nodes == e.end() || !nodes->is_array() || nodes->empty()) {
                    Error(p + ".nodes", "expected a list of node names");
                    continue;
                }
                for (auto& n : *nodes)
                    if (n.is_string())
                        edit.nodes.push_back(n.get<std::string>());
                    else
                        Error(p + ".nodes", "expected a list of node names");
                float v[3] = {0, 0, 0};
                float h = 0;
                if (Number(e, "heightFromParent", p, h)) edit.heightFromParent = h;
                if (Vector(e, "moveBy", p, v, false, false)) edit.moveBy = Vec2{v[0], v[1]};
                if (Vector(e, "position", p, v, false, false)) edit.position = Vec2{v[0], v[1]};
                if (Vector(e, "size", p, v, false, false)) edit.size = Vec2{v[0], v[1]};
                layout.push_back(std::move(edit));
            }
            scene_.layouts[name] = std::move(layout);
        }
    }

    // ---- nodes -----------------------------------------------------------------------

    std::unique_ptr<Node> BuildTree(const Json& j, const std::string& path) {
        fixups_.clear();
        auto top = BuildNode(j, path);
        if (top)
            for (auto& f : fixups_)
                f();
        fixups_.clear();
        return top;
    }

private:
    // Nearest match for a name: the node's own subtree first, then each ancestor's.
    static Node* Resolve(Node* from, const std::string& name, bool below) {
        if (below) {
            for (int i = 0; i < from->ChildCount(); ++i)
                if (Node* f = from->Child(i)->Find(name)) return f;
            return nullptr;
        }
        for (Node* a = from; a; a = a->Parent())
            if (Node* f = a->Find(name)) return f;
        return nullptr;
    }

    std::unique_ptr<Node> BuildNode(const Json& j, const std::string& path) {
        if (!Object(j, path)) return nullptr;
        OnlyKeys(j, path,
                 {"name", "tag", "active", "pos", "scale", "rot", "size", "pivot", "image", "text",
                  "button", "outline", "mask", "grid", "scroll", "pager", "behaviours",
                  "children"});
        auto n = std::make_unique<Node>();
        String(j, "name", path, n->name);
        String(j, "tag", path, n->tag);
        bool active = true;
        if (Bool(j, "active", path, active)) n->SetActive(active);
        float v[3] = {0, 0, 0};
        if (Vector(j, "pos", path, v, true, false)) n->localPosition = {v[0], v[1], v[2]};
        if (Vector(j, "scale", path, v, false, true)) n->localScale = {v[0], v[1]};
        Number(j, "rot", path, n->localRotation);
        bool sized = Vector(j, "size", path, v, false, false);
        if (sized) {
            if (v[0] < 0 || v[1] < 0)
                Error(path + ".size", "width and height are not negative");
            else
                n->size = {v[0], v[1]};
        }
        if (Vector(j, "pivot", path, v, false, false)) n->pivot = {v[0], v[1]};

        if (auto it = j.find("image"); it != j.end()) ImageOf(*n, *it, path + ".image", sized);
        if (auto it = j.find("text"); it != j.end()) TextOf(*n, *it, path + ".text");
        if (auto it = j.find("button"); it != j.end()) ButtonOf(*n, *it, path + ".button");
        if (auto it = j.find("outline"); it != j.end()) OutlinesOf(*n, *it, path + ".outline");
        if (auto it = j.find("mask"); it != j.end()) MaskOf(*n, *it, path + ".mask");
        if (auto it = j.find("grid"); it != j.end()) GridOf(*n, *it, path + ".grid");
        if (auto it = j.find("scroll"); it != j.end()) ScrollOf(*n, *it, path + ".scroll");
        if (auto it = j.find("pager"); it != j.end()) PagerOf(*n, *it, path + ".pager");
        if (auto it = j.find("behaviours"); it != j.end())
            BehavioursOf(*n, *it, path + ".behaviours");

        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                Error(path + ".children", "expected a list of nodes");
            } else {
                for (size_t i = 0; i < it->size(); ++i)
                    if (auto child =
                            BuildNode((*it)[i], path + ".children[" + std::to_string(i) + "]"))
                        n->AddChild(std::move(child));
            }
        }
        return n;
    }

    void ImageOf(Node& n, const Json& j, const std::string& p, bool sized) {
        if (!Object(j, p)) return;
        OnlyKeys(j, p,
                 {"picture", "color", "enabled", "raycast", "alphaHit", "fill", "fillAmount",
                  "preserveAspect"});
        auto* img = n.Add<Image>();
        std::string pic;
        if (String(j, "picture", p, pic)) {
            if (pic.rfind("shape:", 0) == 0) {
                auto it = scene_.shapes.find(pic.substr(6));
                if (it == scene_.shapes.end())
                    Error(p + ".picture", "no shape \"" + pic.substr(6) + "\" in \"shapes\"");
                else
                    img->picture = it->second;
            } else if (!src_.pictures) {
                Error(p + ".picture", "no picture library to find \"" + pic + "\"");
            } else if (!(img->picture = src_.pictures->FindPicture(pic))) {
                Error(p + ".picture", "unknown picture \"" + pic + "\"");
            }
        }
        // Without a size, an image node takes its picture's natural size.
        if (!sized && img->picture) {
            if (img->picture->IsVector())
                n.size = {img->picture->shape->bounds.w, img->picture->shape->bounds.h};
            else if (img->picture->width > 0)
                n.size = {static_cast<float>(img->picture->width),
                          static_cast<float>(img->picture->height)};
        }
        ColorField(j, "color", p, img->color);
        Bool(j, "enabled", p, img->enabled);
        Bool(j, "raycast", p, img->raycastTarget);
        if (Number(j, "alphaHit", p, img->alphaHitMinimum) &&
            (img->alphaHitMinimum < 0 || img->alphaHitMinimum > 1))
            Error(p + ".alphaHit", "expected a number from 0 to 1");
        std::string fill;
        if (String(j, "fill", p, fill)) {
            if (fill == "radial")
                img->fillMethod = FillMethod::Radial360;
            else if (fill == "none")
                img->fillMethod = FillMethod::None;
            else
                Error(p + ".fill", "expected \"radial\" or \"none\"");
        }
        Number(j, "fillAmount", p, img->fillAmount);
        Bool(j, "preserveAspect", p, img->preserveAspect);
    }

    void TextOf(Node& n, const Json& j, const std::string& p) {
        if (!Object(j, p)) return;
        OnlyKeys(j, p,
                 {"text", "color", "size", "autoSize", "min", "max", "align", "wrap", "font",
                  "material", "symbols", "enabled", "raycast"});
        auto* t = n.Add<Text>();
        String(j, "text", p, t->text);
        ColorField(j, "color", p, t->color);
        Number(j, "size", p, t->fontSize);
        Bool(j, "autoSize", p, t->autoSize);
        Number(j, "min", p, t->fontSizeMin);
        Number(j, "max", p, t->fontSizeMax);
        std::string align;
        if (String(j, "align", p, align)) {
            static const std::pair<const char*, TextAlign> kAligns[] = {
                {"topLeft", TextAlign::TopLeft},        {"top", TextAlign::Top},
                {"topRight", TextAlign::TopRight},      {"left", TextAlign::Left},
                {"center", TextAlign::Center},          {"right", TextAlign::Right},
                {"bottomLeft", TextAlign::BottomLeft},  {"bottom", TextAlign::Bottom},
                {"bottomRight", TextAlign::BottomRight}};
            bool found = false;
            for (auto& [name, a] : kAligns)
                if (align == name) {
                    t->alignment = a;
                    found = true;
                }
            if (!found) Error(p + ".align", "unknown alignment \"" + align + "\"");
        }
        Bool(j, "wrap", p, t->wrap);
        String(j, "font", p, t->font);
        String(j, "material", p, t->material);
        std::string sheet;
        if (String(j, "symbols", p, sheet)) {
            if (src_.pictures) t->symbols = src_.pictures->FindSymbolSheet(sheet);
            if (!t->symbols) Error(p + ".symbols", "unknown symbol sheet \"" + sheet + "\"");
        }
        Bool(j, "enabled", p, t->enabled);
        Bool(j, "raycast", p, t->raycastTarget);
    }

    void ButtonOf(Node& n, const Json& j, const std::string& p) {
        if (!Object(j, p)) return;
        OnlyKeys(j, p, {"interactable", "transition"});
        auto* b = n.Add<Button>();
        Bool(j, "interactable", p, b->interactable);
        std::string tr;
        if (String(j, "transition", p, tr)) {
            if (tr == "colorTint")
                b->transition = ButtonTransition::ColorTint;
            else if (tr == "none")
                b->transition = ButtonTransition::None;
            else
                Error(p + ".transition", "expected \"colorTint\" or \"none\"");
        }
    }

    void OutlinesOf(Node& n, const Json& j, const std::string& p) {
        if (!j.is_array()) {
            Error(p, "expected a list of outline effects");
            return;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            std::string ep = p + "[" + std::to_string(i) + "]";
            if (!Object(j[i], ep)) continue;
            OnlyKeys(j[i], ep, {"kind", "color", "distance", "enabled"});
            auto* o = n.Add<Outline>();
            std::string kind;
            if (String(j[i], "kind", ep, kind)) {
                if (kind == "standard")
                    o->kind = OutlineKind::Standard;
                else if (kind == "smooth")
                    o->kind = OutlineKind::Smooth;
                else
                    Error(ep + ".kind", "expected \"standard\" or \"smooth\"");
            }
            ColorField(j[i], "color", ep, o->color);
            float d[3];
            if (Vector(j[i], "distance", ep, d, false, false)) o->distance = {d[0], d[1]};
            Bool(j[i], "enabled", ep, o->enabled);
        }
    }

    void MaskOf(Node& n, const Json& j, const std::string& p) {
        if (!Object(j, p)) return;
        OnlyKeys(j, p, {"showGraphic", "enabled"});
        auto* m = n.Add<Mask>();
        Bool(j, "showGraphic", p, m->showMaskGraphic);
        Bool(j, "enabled", p, m->enabled);
    }

    void GridOf(Node& n, const Json& j, const std::string& p) {
        if (!Object(j, p)) return;
        OnlyKeys(j, p, {"cell", "spacing", "padding", "columns"});
        auto* g = n.Add<LayoutGrid>();
        float v[3];
        if (Vector(j, "cell", p, v, false, false)) g->cellSize = {v[0], v[1]};
        if (Vector(j, "spacing", p, v, false, false)) g->spacing = {v[0], v[1]};
        if (Vector(j, "padding", p, v, false, false)) g->padding = {v[0], v[1]};
        if (auto it = j.find("columns"); it != j.end()) {
            if (!it->is_number_integer() || it->get<long long>() < 1 ||
                it->get<long long>() > 10000)
                Error(p + ".columns", "expected a whole number of at least 1");
            else
                g->columns = static_cast<int>(it->get<long long>());
        }
    }

    void ScrollOf(Node& n, const Json& j, const std::string& p) {
        if (!Object(j, p)) return;
        OnlyKeys(j, p, {"horizontal", "vertical", "content", "inertia", "enabled"});
        auto* s = n.Get<ScrollView>() ? n.Get<ScrollView>() : n.Add<ScrollView>();
        Bool(j, "horizontal", p, s->horizontal);
        Bool(j, "vertical", p, s->vertical);
        Bool(j, "inertia", p, s->inertia);
        Bool(j, "enabled", p, s->enabled);
        std::string content;
        if (String(j, "content", p, content)) {
            Node* self = &n;
            fixups_.push_back([this, self, s, content, p] {
                s->content = Resolve(self, content, true);
                if (!s->content)
                    Error(p + ".content", "no node \"" + content + "\" below this one");
            });
        }
    }

    void PagerOf(Node& n, const Json& j, const std::string& p) {
        if (!Object(j, p)) return;
        OnlyKeys(j, p, {"pages", "prev", "next", "start", "snap", "spacing"});
        // A pager scrolls horizontally; a node without its own "scroll" gets one.
        if (!n.Get<ScrollView>()) {
            auto* sv = n.Add<ScrollView>();
            sv->vertical = false;
        }
        auto* pg = n.Add<PagedScroller>();
        Bool(j, "snap", p, pg->snapEnabled);
        Number(j, "spacing", p, pg->pageSpacing);
        if (auto it = j.find("start"); it != j.end()) {
            if (!it->is_number_integer() || it->get<long long>() < 0 ||
                it->get<long long>() > 100000)
                Error(p + ".start", "expected a page number");
            else
                pg->startingPage = static_cast<int>(it->get<long long>());
        }
        std::string pages, prev, next;
        bool hasPages = String(j, "pages", p, pages);
        if (!hasPages) Error(p, "missing \"pages\"");
        String(j, "prev", p, prev);
        String(j, "next", p, next);
        Node* self = &n;
        fixups_.push_back([this, self, pg, pages, prev, next, hasPages, p] {
            if (hasPages) {
                pg->pages = Resolve(self, pages, true);
                if (!pg->pages) Error(p + ".pages", "no node \"" + pages + "\" below this one");
                auto* sv = self->Get<ScrollView>();
                if (sv && !sv->content) sv->content = pg->pages;
            }
            if (!prev.empty() && !(pg->prevArrow = Resolve(self, prev, false)))
                Error(p + ".prev", "no node \"" + prev + "\" in this tree");
            if (!next.empty() && !(pg->nextArrow = Resolve(self, next, false)))
                Error(p + ".next", "no node \"" + next + "\" in this tree");
        });
    }

    void BehavioursOf(Node& n, const Json& j, const std::string& p) {
        if (!j.is_array()) {
            Error(p, "expected a list of behaviour names");
            return;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            std::string ep = p + "[" + std::to_string(i) + "]";
            if (!j[i].is_string()) {
                Error(ep, "expected a behaviour name");
                continue;
            }
            std::string name = j[i].get<std::string>();
            std::unique_ptr<Component> c;
            if (src_.behaviours) c = src_.behaviours->Make(name);
            if (!c) {
                Error(ep, "unknown behaviour \"" + name + "\"");
                continue;
            }
            n.AttachComponent(std::move(c));
        }
    }

    std::string file_;
    SceneSources src_;
    Scene& scene_;
    std::vector<std::string>& errors_;
    std::vector<std::function<void()>> fixups_;
    std::vector<std::vector<Vec2>> arcs_; // a broken arc is empty
    size_t arcPoints_ = 0;                // points the shapes took from the arcs
};

} // namespace

SceneLoadResult ParseScene(const std::string& text, const std::string& fileLabel,
                           SceneSources sources) {
    SceneLoadResult result;
    Json doc;
    int line = 0, column = 0;
    std::string reason;
    // Depth-limited: the tree below is built by recursion.
    if (!ParseJsonLimited(text, doc, line, column, reason)) {
        result.errors.push_back(
            fileLabel + ": " +
            (line > 0 ? "line " + std::to_string(line) + ", column " + std::to_string(column) + ": "
                      : std::string()) +
            reason);
        return result;
    }
    return BuildScene(doc, fileLabel, sources);
}

SceneLoadResult BuildScene(const Json& doc, const std::string& fileLabel, SceneSources sources) {
    SceneLoadResult result;
    Reader r(fileLabel, sources, result.scene, result.errors);
    if (!doc.is_object()) {
        r.Error("(top)", "a scene file is a JSON object");
        return result;
    }
    r.OnlyKeys(doc, "(top)", {"arcs", "shapes", "colors", "layouts", "templates", "root"});
    if (auto it = doc.find("arcs"); it != doc.end()) r.Arcs(*it);
    if (auto it = doc.find("shapes"); it != doc.end()) r.Shapes(*it);
    if (auto it = doc.find("colors"); it != doc.end()) r.Colors(*it);
    if (auto it = doc.find("layouts"); it != doc.end()) r.Layouts(*it);
    if (auto it = doc.find("templates"); it != doc.end()) {
        if (r.Object(*it, "templates"))
            for (auto& [name, def] : it->items())
                if (auto t = r.BuildTree(def, "templates." + name))
                    result.scene.templates[name] = std::move(t);
    }
    if (auto it = doc.find("root"); it != doc.end())
        result.scene.root = r.BuildTree(*it, "root");
    else
        r.Error("(top)", "missing \"root\"");
    return result;
}

void ApplyLayout(Node& root, const Layout& layout) {
    for (const LayoutEdit& edit : layout)
        for (const std::string& name : edit.nodes) {
            Node* n = root.Find(name);
            if (!n) continue;
            if (edit.heightFromParent)
                if (Node* parent = n->Parent()) n->size.y = parent->size.y + *edit.heightFromParent;
            if (edit.moveBy) {
                n->localPosition.x += edit.moveBy->x;
                n->localPosition.y += edit.moveBy->y;
            }
            if (edit.position) {
                n->localPosition.x = edit.position->x;
                n->localPosition.y = edit.position->y;
            }
            if (edit.size) n->size = *edit.size;
        }
}

std::string FirstSceneError(const std::vector<std::string>& errors) {
    if (errors.empty()) return {};
    std::string line = errors.front();
    if (errors.size() > 1)
        line += " (and " + std::to_string(errors.size() - 1) + " more problem" +
                (errors.size() > 2 ? "s" : "") + ")";
    return line;
}

SceneLoadResult LoadSceneFile(const std::string& path, SceneSources sources) {
    std::string text, error;
    if (!ReadInputFile(path, text, error)) {
        SceneLoadResult result;
        result.errors.push_back(path + ": " + error);
        return result;
    }
    return ParseScene(text, path, sources);
}

} // namespace engine
