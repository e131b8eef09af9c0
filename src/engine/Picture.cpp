// Picture decoding (stb_image), the decoded-pixel cache and the point tests used by
// hit testing. Sections: shapes, pixels, decoding, cache.
#include "engine/Picture.h"
#include "engine/InputLimits.h"
#include "engine/Log.h"

#include <algorithm>
#include <limits>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace engine {

// ---- Shapes ---------------------------------------------------------------------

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

// ---- Pixels ---------------------------------------------------------------------

PixelsRef Picture::Pixels() const {
    if (shape || Pending()) return nullptr;
    // Pictures made in memory own their pixels; the caller holds the picture.
    if (file.empty()) return rgba.empty() ? nullptr : PixelsRef(PixelsRef(), &rgba);
    return PictureCache::Shared().Get(*this);
}

float Picture::AlphaAt(float u, float v) const {
    if (shape) {
        const Rect& b = shape->bounds;
        return shape->Contains({b.x + u * b.w, b.y + v * b.h}) ? 1.0f : 0.0f;
    }
    if (width <= 0 || height <= 0) return 1.0f;
    // Decoded on demand: no shipped raster picture takes alpha hits (the map overlays
    // are shapes), so a mask kept beside every picture would cost memory for nothing.
    PixelsRef px = Pixels();
    if (!px || px->size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return 1.0f;
    int x = std::clamp(static_cast<int>(u * static_cast<float>(width)), 0, width - 1);
    int y = std::clamp(static_cast<int>((1.0f - v) * static_cast<float>(height)), 0, height - 1);
    return static_cast<float>((
               *px)[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                        4 +
                    3]) /
           255.0f;
}

// ---- Decoding -------------------------------------------------------------------

namespace {

// Pending pictures by the file they wait for. Pictures may be opened on several
// threads, hence the lock.
struct Deferred {
    std::mutex lock;
    DeferredPictureSource* source = nullptr;
    std::map<std::string, std::vector<std::weak_ptr<Picture>>> pending;
};

Deferred& DeferredFiles() {
    static Deferred d;
    return d;
}

// A pending picture when the deferred source says the file comes later, else null.
PictureRef OpenDeferred(const std::string& path, const std::string& name) {
    Deferred& d = DeferredFiles();
    std::lock_guard<std::mutex> hold(d.lock);
    int w = 0, h = 0;
    if (!d.source || !d.source->DeferredSize(path, w, h)) return nullptr;
    auto pic = std::make_shared<Picture>();
    pic->name = name;
    pic->width = w;
    pic->height = h;
    pic->file = path;
    pic->pendingPath = path;
    d.pending[path].push_back(pic);
    return pic;
}

bool HeaderOf(const std::string& bytes, int& w, int& h, std::string* error) {
    int channels = 0;
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!stbi_info_from_memory(raw, static_cast<int>(bytes.size()), &w, &h, &channels)) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode image";
        return false;
    }
    // A small file can claim a huge picture, and decoding it would take width x height
    // x 4 bytes.
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
        if (error)
            *error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                     " pixels, more than " + std::to_string(kMaxPictureSide) + " on a side";
        return false;
    }
    return true;
}

} // namespace

bool ReadPictureHeader(const std::string& path, int& width, int& height, std::string* error) {
    std::string bytes, why;
    if (!ReadInputFile(path, bytes, why)) {
        if (error) *error = why;
        return false;
    }
    return HeaderOf(bytes, width, height, error);
}

PixelsRef DecodePictureFile(const std::string& path, int& width, int& height, std::string* error) {
    std::string bytes, why;
    if (!ReadInputFile(path, bytes, why)) {
        if (error) *error = why;
        return nullptr;
    }
    if (!HeaderOf(bytes, width, height, error)) return nullptr;
    int w = 0, h = 0, channels = 0;
    unsigned char* data =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode image";
        return nullptr;
    }
    width = w;
    height = h;
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(
        data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return pixels;
}

PictureRef OpenPictureFile(const std::string& path, const std::string& name, std::string* error) {
    if (PictureRef pending = OpenDeferred(path, name)) return pending;
    auto pic = std::make_shared<Picture>();
    if (!ReadPictureHeader(path, pic->width, pic->height, error)) return nullptr;
    pic->name = name;
    pic->file = path;
    return pic;
}

PictureRef LoadPictureFile(const std::string& path, const std::string& name, std::string* error) {
    if (PictureRef pending = OpenDeferred(path, name)) return pending;
    auto pic = std::make_shared<Picture>();
    PixelsRef pixels = DecodePictureFile(path, pic->width, pic->height, error);
    if (!pixels) return nullptr;
    pic->name = name;
    pic->rgba = *pixels;
    return pic;
}

void SetDeferredPictureSource(DeferredPictureSource* source) {
    std::lock_guard<std::mutex> hold(DeferredFiles().lock);
    DeferredFiles().source = source;
}

void WantPixels(const Picture& picture) {
    if (!picture.Pending() || picture.wanted) return;
    picture.wanted = true;
    DeferredPictureSource* source = nullptr;
    {
        std::lock_guard<std::mutex> hold(DeferredFiles().lock);
        source = DeferredFiles().source;
    }
    if (source) source->Want(picture.pendingPath);
}

bool CompleteDeferredPictures(const std::string& path, std::string* error) {
    std::vector<std::shared_ptr<Picture>> waiting;
    {
        std::lock_guard<std::mutex> hold(DeferredFiles().lock);
        auto it = DeferredFiles().pending.find(path);
        if (it == DeferredFiles().pending.end()) return true;
        for (auto& weak : it->second)
            if (auto pic = weak.lock()) waiting.push_back(std::move(pic));
        DeferredFiles().pending.erase(it);
    }
    if (waiting.empty()) return true;
    // Decoded now, into the cache, so that the first frame that shows it need not.
    Picture probe = *waiting.front();
    probe.pendingPath.clear();
    if (!PictureCache::Shared().Get(probe, error)) return false; // they stay pending
    for (auto& pic : waiting)
        pic->pendingPath.clear();
    return true;
}

// ---- Cache ----------------------------------------------------------------------

PictureCache& PictureCache::Shared() {
    static PictureCache cache;
    return cache;
}

namespace {

// The file decoded and checked against the size its header gave.
PixelsRef DecodeChecked(const std::string& file, int width, int height, std::string& why) {
    int w = 0, h = 0;
    PixelsRef pixels = DecodePictureFile(file, w, h, &why);
    if (pixels && (w != width || h != height)) {
        why = "the picture is now " + std::to_string(w) + " x " + std::to_string(h) +
              " pixels, it was " + std::to_string(width) + " x " + std::to_string(height);
        pixels = nullptr;
    }
    return pixels;
}

// Made pixels are held beside the decoded files under a key no file name can have.
std::string MadeKey(const std::string& file, int variant) {
    return file + std::string(1, '\0') + std::to_string(variant);
}

} // namespace

PictureCache::~PictureCache() {
    StopWorker();
}

void PictureCache::StopWorker() {
    std::thread worker;
    {
        std::lock_guard<std::mutex> hold(lock_);
        aheadOn_ = false;
        stopping_ = true;
        ahead_.clear();
        worker = std::move(worker_);
    }
    changed_.notify_all();
    if (worker.joinable()) worker.join();
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = false;
    changed_.notify_all(); // the queue is empty: a WaitForDecodesAhead may go on
}

PixelsRef PictureCache::Get(const Picture& picture, std::string* error) {
    const std::string& file = picture.file;
    {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            if (auto it = byFile_.find(file); it != byFile_.end()) {
                entries_.splice(entries_.begin(), entries_, it->second);
                return it->second->second;
            }
            if (auto it = failed_.find(file); it != failed_.end()) {
                if (!it->second.logged) {
                    it->second.logged = true;
                    Log("picture: cannot decode " + file + ": " + it->second.reason);
                }
                if (error) *error = it->second.reason;
                return nullptr;
            }
            if (!decoding_.count(file)) break;
            changed_.wait(hold); // the worker is at it: its result is this one's
        }
        // Queued ahead to be decoded but not begun: decoded here, now. Pixels to be made
        // from it stay queued: the worker makes them from what this decodes.
        for (auto it = ahead_.begin(); it != ahead_.end(); ++it)
            if (it->file == file && !it->make) {
                ahead_.erase(it);
                break;
            }
        decoding_.insert(file);
    }
    // Decoded outside the lock so that one slow picture does not hold up the others.
    std::string why;
    PixelsRef pixels = DecodeChecked(file, picture.width, picture.height, why);
    std::lock_guard<std::mutex> hold(lock_);
    PixelsRef kept = StoreLocked(file, pixels, why, false);
    if (!kept && error) *error = why;
    return kept;
}

PixelsRef PictureCache::StoreLocked(const std::string& file, PixelsRef pixels,
                                    const std::string& why, bool onWorker) {
    decoding_.erase(file);
    changed_.notify_all();
    if (!pixels) {
        // The log is the interface thread's: a line from the worker waits for the first
        // Get of the file, which is when it would have been decoded without the worker.
        if (!failed_.count(file) && !onWorker) Log("picture: cannot decode " + file + ": " + why);
        failed_.emplace(file, Failure{why, !onWorker});
        return nullptr;
    }
    ++decodes_;
    if (auto it = byFile_.find(file); it != byFile_.end()) return it->second->second;
    HoldLocked(file, pixels);
    TrimLocked();
    return pixels;
}

void PictureCache::HoldLocked(const std::string& key, PixelsRef pixels) {
    DropLocked(key);
    bytes_ += pixels->size();
    entries_.emplace_front(key, std::move(pixels));
    byFile_[key] = entries_.begin();
}

void PictureCache::DropLocked(const std::string& key) {
    auto it = byFile_.find(key);
    if (it == byFile_.end()) return;
    bytes_ -= it->second->second->size();
    entries_.erase(it->second);
    byFile_.erase(it);
}

void PictureCache::DecodeAhead(const std::vector<PictureRef>& pictures) {
    std::vector<MadeAhead> jobs;
    jobs.reserve(pictures.size());
    for (const PictureRef& pic : pictures)
        jobs.push_back({pic, 0, 0, nullptr});
    MakeAhead(jobs);
}

void PictureCache::MakeAhead(const std::vector<MadeAhead>& jobs) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)jobs; // no threads: decoded and made on use
#else
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (stopping_ || !aheadOn_) return;
        QueueLocked(jobs);
        if (ahead_.empty()) return;
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    }
    changed_.notify_all();
#endif
}

void PictureCache::QueueLocked(const std::vector<MadeAhead>& jobs) {
    std::size_t queued = 0;
    for (const Ahead& a : ahead_)
        queued += a.bytes;
    for (const MadeAhead& job : jobs) {
        const PictureRef& pic = job.picture;
        if (!pic || pic->file.empty() || pic->Pending() || pic->shape) continue;
        const std::string& file = pic->file;
        if (failed_.count(file)) continue;
        const std::string key = job.make ? MadeKey(file, job.variant) : file;
        if (byFile_.count(key) || (!job.make && decoding_.count(file))) continue;
        // Asked again while queued or being made: once is enough.
        bool already = workerBusy_ && makingKey_ == key && !makingDropped_;
        for (const Ahead& a : ahead_)
            already = already || a.key == key;
        if (already) continue;
        const std::size_t bytes = job.make ? job.bytes
                                           : static_cast<std::size_t>(pic->width) *
                                                 static_cast<std::size_t>(pic->height) * 4;
        // Made ahead, the pictures of one screen must not push each other out, and some
        // room stays for what is shown meanwhile.
        if (queued + bytes > budget_ / 4 * 3) break;
        queued += bytes;
        ahead_.push_back({file, pic->width, pic->height, key, bytes, job.make});
    }
}

PixelsRef PictureCache::TakeMade(const std::string& file, int variant) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = byFile_.find(MadeKey(file, variant));
    if (it == byFile_.end()) return nullptr;
    PixelsRef made = it->second->second;
    DropLocked(it->first);
    return made;
}

void PictureCache::DropMade(const std::string& file, int variant) {
    std::lock_guard<std::mutex> hold(lock_);
    const std::string key = MadeKey(file, variant);
    DropLocked(key);
    for (auto a = ahead_.begin(); a != ahead_.end();)
        if (a->key == key)
            a = ahead_.erase(a);
        else
            ++a;
    if (makingKey_ == key) makingDropped_ = true;
    changed_.notify_all(); // the queue may have run empty
}

int PictureCache::MadeHeld() const {
    std::lock_guard<std::mutex> hold(lock_);
    int n = 0;
    for (const auto& [key, pixels] : entries_)
        n += key.find('\0') != std::string::npos ? 1 : 0;
    return n;
}

void PictureCache::SetDecodeAhead(bool on) {
    std::lock_guard<std::mutex> hold(lock_);
    aheadOn_ = on;
}

bool PictureCache::DecodesAhead() const {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    std::lock_guard<std::mutex> hold(lock_);
    return aheadOn_ && !stopping_;
#endif
}

void PictureCache::WaitForDecodesAhead() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return ahead_.empty() && !workerBusy_; });
}

bool PictureCache::DecodingAhead() const {
    std::lock_guard<std::mutex> hold(lock_);
    return !ahead_.empty() || workerBusy_;
}

void PictureCache::Work() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return stopping_ || !ahead_.empty(); });
        if (stopping_) return;
        Ahead job = std::move(ahead_.front());
        ahead_.pop_front();
        workerBusy_ = true;
        makingKey_ = job.key;
        makingDropped_ = false;
        // A file that Get is decoding now is waited for: its pixels are the ones to make from.
        if (job.make) changed_.wait(hold, [&] { return stopping_ || !decoding_.count(job.file); });
        PixelsRef pixels;
        bool decodedHere = false;
        if (!stopping_ && !byFile_.count(job.key) && !failed_.count(job.file) &&
            !(!job.make && decoding_.count(job.file))) {
            if (auto it = byFile_.find(job.file); it != byFile_.end()) pixels = it->second->second;
            if (!pixels) {
                decoding_.insert(job.file);
                hold.unlock();
                std::string why;
                PixelsRef decoded = DecodeChecked(job.file, job.width, job.height, why);
                hold.lock();
                pixels = StoreLocked(job.file, decoded, why, true);
                decodedHere = true;
            }
        }
        if (pixels && job.make && !stopping_) {
            hold.unlock();
            PixelsRef made = job.make(*pixels);
            pixels.reset();
            hold.lock();
            if (made && !makingDropped_) HoldLocked(job.key, std::move(made));
            // The file was wanted only for what is made of it: the frame that shows it
            // uploads the made pixels.
            if (decodedHere) DropLocked(job.file);
            TrimLocked();
        }
        workerBusy_ = false;
        makingKey_.clear();
        changed_.notify_all(); // the queue may have run empty
    }
}

void PictureCache::TrimLocked() {
    // The newest entry stays even alone over the budget: it is being shown.
    while (bytes_ > budget_ && entries_.size() > 1) {
        auto& last = entries_.back();
        bytes_ -= last.second->size();
        byFile_.erase(last.first);
        entries_.pop_back();
    }
}

void PictureCache::SetBudget(std::size_t bytes) {
    std::lock_guard<std::mutex> hold(lock_);
    budget_ = bytes;
    TrimLocked();
}
std::size_t PictureCache::Budget() const {
    std::lock_guard<std::mutex> hold(lock_);
    return budget_;
}
std::size_t PictureCache::Bytes() const {
    std::lock_guard<std::mutex> hold(lock_);
    return bytes_;
}
long long PictureCache::Decodes() const {
    std::lock_guard<std::mutex> hold(lock_);
    return decodes_;
}
bool PictureCache::Holds(const std::string& file) const {
    std::lock_guard<std::mutex> hold(lock_);
    return byFile_.count(file) != 0;
}
void PictureCache::Drop(const std::string& file) {
    std::lock_guard<std::mutex> hold(lock_);
    DropLocked(file);
}
void PictureCache::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    entries_.clear();
    byFile_.clear();
    failed_.clear();
    bytes_ = 0;
}

} // namespace engine
