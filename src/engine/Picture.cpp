// Picture decoding (stb_image) and the point tests used by hit testing.
#include "engine/Picture.h"
#include "engine/InputLimits.h"

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace engine {

void VectorShape::ComputeBounds() {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (auto& ring : rings)
        for (auto p : ring) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    bounds = minX > maxX ? Rect{} : Rect{minX, minY, maxX - minX, maxY - minY};
}

bool VectorShape::Contains(Vec2 p) const {
    if (kind != Kind::Fill || !bounds.Contains(p)) return false;
    bool inside = false;
    for (auto& ring : rings) {
        size_t n = ring.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            Vec2 a = ring[i], b = ring[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
    }
    return inside;
}

float Picture::AlphaAt(float u, float v) const {
    if (shape) {
        const Rect& b = shape->bounds;
        return shape->Contains({b.x + u * b.w, b.y + v * b.h}) ? 1.0f : 0.0f;
    }
    if (width <= 0 || height <= 0 || rgba.empty()) return 1.0f; // pending pictures too
    int px = std::clamp(static_cast<int>(u * static_cast<float>(width)), 0, width - 1);
    int py = std::clamp(static_cast<int>((1.0f - v) * static_cast<float>(height)), 0, height - 1);
    return static_cast<float>(rgba[(static_cast<size_t>(py) * static_cast<size_t>(width) +
                                    static_cast<size_t>(px)) *
                                       4 +
                                   3]) /
           255.0f;
}

namespace {

// Pending pictures by the file they wait for. The content builder decodes on several
// threads, hence the lock.
struct Deferred {
    std::mutex lock;
    DeferredPictureSource* source = nullptr;
    std::map<std::string, std::vector<std::weak_ptr<Picture>>> pending;
};

Deferred& Pictures() {
    static Deferred d;
    return d;
}

} // namespace

void SetDeferredPictureSource(DeferredPictureSource* source) {
    std::lock_guard<std::mutex> hold(Pictures().lock);
    Pictures().source = source;
}

void WantPixels(const Picture& picture) {
    if (!picture.Pending() || picture.wanted) return;
    picture.wanted = true;
    DeferredPictureSource* source = nullptr;
    {
        std::lock_guard<std::mutex> hold(Pictures().lock);
        source = Pictures().source;
    }
    if (source) source->Want(picture.pendingPath);
}

bool CompleteDeferredPictures(const std::string& path, std::string* error) {
    std::vector<std::shared_ptr<Picture>> waiting;
    {
        std::lock_guard<std::mutex> hold(Pictures().lock);
        auto it = Pictures().pending.find(path);
        if (it == Pictures().pending.end()) return true;
        for (auto& weak : it->second)
            if (auto pic = weak.lock()) waiting.push_back(std::move(pic));
        Pictures().pending.erase(it);
    }
    if (waiting.empty()) return true;
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode image";
        return false; // they stay pending and wanted: nothing is drawn, nothing asked again
    }
    for (auto& pic : waiting) {
        pic->width = w;
        pic->height = h;
        pic->rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        pic->pendingPath.clear();
    }
    stbi_image_free(data);
    return true;
}

PictureRef LoadPictureFile(const std::string& path, const std::string& name, std::string* error) {
    {
        std::lock_guard<std::mutex> hold(Pictures().lock);
        int dw = 0, dh = 0;
        if (Pictures().source && Pictures().source->DeferredSize(path, dw, dh)) {
            auto pic = std::make_shared<Picture>();
            pic->name = name;
            pic->width = dw;
            pic->height = dh;
            pic->pendingPath = path;
            Pictures().pending[path].push_back(pic);
            return pic;
        }
    }
    int w = 0, h = 0, channels = 0;
    std::string bytes, why;
    if (!ReadInputFile(path, bytes, why)) {
        if (error) *error = why;
        return nullptr;
    }
    // The header first: a small file can claim a huge picture, and decoding it would
    // take width x height x 4 bytes.
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    if (stbi_info_from_memory(raw, length, &w, &h, &channels) &&
        (w > kMaxPictureSide || h > kMaxPictureSide)) {
        if (error)
            *error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                     " pixels, more than " + std::to_string(kMaxPictureSide) + " on a side";
        return nullptr;
    }
    unsigned char* data = stbi_load_from_memory(raw, length, &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode image";
        return nullptr;
    }
    auto pic = std::make_shared<Picture>();
    pic->name = name;
    pic->width = w;
    pic->height = h;
    pic->rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return pic;
}

} // namespace engine
