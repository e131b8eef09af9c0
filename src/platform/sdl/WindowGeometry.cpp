// The window's size rules and the remembered window file.
#include "platform/sdl/WindowGeometry.h"

#include "engine/Preferences.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace sdlplat {

namespace {

// The room inside the usable area once the frame is taken off, never below one point.
ScreenRect Inner(const ScreenRect& usable, const WindowFrame& frame) {
    return {usable.x + frame.left, usable.y + frame.top,
            std::max(1, usable.w - frame.left - frame.right),
            std::max(1, usable.h - frame.top - frame.bottom)};
}

long long Overlap(const ScreenRect& a, const ScreenRect& b) {
    long long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    long long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

ScreenRect FirstWindowRect(const ScreenRect& usable, const WindowFrame& frame,
                           const WindowSizeLimits& limits) {
    ScreenRect room = Inner(usable, frame);
    int k = std::min({room.w / 9, room.h / 16, limits.maxWidth / 9, limits.maxHeight / 16});
    k = std::max(k, 1);
    ScreenRect r{0, 0, 9 * k, 16 * k};
    r.x = room.x + (room.w - r.w) / 2;
    r.y = room.y + (room.h - r.h) / 2;
    return r;
}

ScreenRect MinimumWindowSize(const ScreenRect& usable, const WindowFrame& frame,
                             const WindowSizeLimits& limits) {
    ScreenRect room = Inner(usable, frame);
    return {0, 0, std::min(limits.minWidth, room.w), std::min(limits.minHeight, room.h)};
}

std::optional<ScreenRect> RestoredWindowRect(const ScreenRect& saved,
                                             const std::vector<ScreenRect>& usableAreas,
                                             const WindowFrame& frame,
                                             const WindowSizeLimits& limits) {
    if (saved.w <= 0 || saved.h <= 0) return std::nullopt;
    const ScreenRect* best = nullptr;
    long long bestOverlap = 0;
    for (const ScreenRect& u : usableAreas) {
        long long o = Overlap(saved, u);
        if (o > bestOverlap) {
            bestOverlap = o;
            best = &u;
        }
    }
    if (!best) return std::nullopt;
    ScreenRect room = Inner(*best, frame);
    ScreenRect min = MinimumWindowSize(*best, frame, limits);
    ScreenRect r = saved;
    r.w = std::clamp(saved.w, min.w, room.w);
    r.h = std::clamp(saved.h, min.h, room.h);
    r.x = std::clamp(saved.x, room.x, room.x + room.w - r.w);
    r.y = std::clamp(saved.y, room.y, room.y + room.h - r.h);
    return r;
}

std::optional<SavedWindow> ReadSavedWindow(const std::string& path, std::string* error) {
    auto files = engine::SystemPreferenceFileOps();
    std::string text, why;
    if (!files->Read(path, text, why)) {
        if (!why.empty() && error) *error = "cannot read " + path + ": " + why;
        return std::nullopt;
    }
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    auto whole = [&](const char* key, int& into) {
        if (!doc.is_object() || !doc.contains(key) || !doc[key].is_number_integer()) return false;
        long long v = doc[key].get<long long>();
        if (v < -1000000 || v > 1000000) return false;
        into = static_cast<int>(v);
        return true;
    };
    SavedWindow s;
    if (!whole("x", s.rect.x) || !whole("y", s.rect.y) || !whole("width", s.rect.w) ||
        !whole("height", s.rect.h) || s.rect.w <= 0 || s.rect.h <= 0) {
        if (error) *error = path + " does not hold a window position and size; ignored";
        return std::nullopt;
    }
    if (doc.contains("fullscreen") && doc["fullscreen"].is_boolean())
        s.fullscreen = doc["fullscreen"].get<bool>();
    if (doc.contains("maximized") && doc["maximized"].is_boolean())
        s.maximized = doc["maximized"].get<bool>();
    return s;
}

bool WriteSavedWindow(const std::string& path, const SavedWindow& saved, std::string* error) {
    nlohmann::json doc = {{"x", saved.rect.x},
                          {"y", saved.rect.y},
                          {"width", saved.rect.w},
                          {"height", saved.rect.h},
                          {"fullscreen", saved.fullscreen},
                          {"maximized", saved.maximized}};
    std::string why;
    if (engine::SystemPreferenceFileOps()->ReplaceDurably(path, doc.dump() + "\n", why))
        return true;
    if (error) *error = why;
    return false;
}

} // namespace sdlplat
