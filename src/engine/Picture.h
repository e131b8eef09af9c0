// Pictures that image elements show: raster images and vector shapes. Pictures are
// immutable once made and shared by every element that shows them. A picture read from
// a file holds only its name and size; its pixels are decoded when something first
// needs them and kept in a byte-budgeted cache (PictureCache), not with the picture.
#pragma once

#include "engine/Math.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// Filled polygons (even-odd rule, rings may be holes) or stroked polylines, in the
// shape's own units. Triangulation is done once and cached by the renderer.
struct VectorShape {
    enum class Kind { Fill, Stroke };
    Kind kind = Kind::Fill;
    std::vector<std::vector<Vec2>> rings; // Fill: closed rings; Stroke: open polylines
    Rect bounds;                          // bounding box of every point
    bool Contains(Vec2 p) const;          // Fill: even-odd point-in-polygon; Stroke: false
    void ComputeBounds();
};

// RGBA pixels, row 0 at the top, width x height x 4 bytes.
using PixelsRef = std::shared_ptr<const std::vector<std::uint8_t>>;

struct Picture {
    std::string name; // asset name, e.g. "eu_flags_FR"
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // pixels made in memory; empty for file and vector pictures
    std::shared_ptr<const VectorShape> shape; // set for vector pictures
    std::string file; // the PNG or JPEG its pixels are decoded from on use (empty: rgba)
    // The file is still to come (see DeferredPictureSource): the size is known, nothing
    // shows until it is here.
    std::string pendingPath;
    bool Pending() const { return !pendingPath.empty(); }
    mutable bool wanted = false; // its file has been asked for
    bool IsVector() const { return shape != nullptr; }
    // Has pixels to show, in memory or in its file.
    bool IsRaster() const {
        return !shape && width > 0 && height > 0 && (!rgba.empty() || !file.empty());
    }
    // The pixels: `rgba` itself, or the file decoded through PictureCache::Shared().
    // Null for vector and pending pictures and for a file that cannot be decoded
    // (logged once).
    PixelsRef Pixels() const;
    // Alpha (0..1) at normalised picture coordinates u, v in [0,1] (v = 0 at the bottom).
    // Vector pictures answer 1 inside the shape and 0 outside, pictures without pixels 1.
    float AlphaAt(float u, float v) const;
};

using PictureRef = std::shared_ptr<const Picture>;

// Decoded pixels of picture files, by file, up to a byte budget: the least recently
// used go first. Pixels handed out stay valid while the caller holds them, even when
// the cache has let them go. A file that fails to decode is remembered and not retried.
// Safe to use from several threads.
class PictureCache {
public:
    // What the program's cache keeps: about eight 840 x 560 flags.
    static constexpr std::size_t kDefaultBudget = 16u << 20;
    explicit PictureCache(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;
    static PictureCache& Shared();

    // The picture's pixels, decoded now unless held; null with a reason when its file
    // cannot be decoded or no longer has the size its header had. A file being decoded
    // ahead is waited for, not decoded twice.
    PixelsRef Get(const Picture& picture, std::string* error = nullptr);

    // Decodes the pictures' files on a worker thread of the cache, in order, so that the
    // first frame showing them finds their pixels held; those held already, failed,
    // pending or made in memory are left out, and so is what would take the queue past
    // three quarters of the budget (the rest is decoded on use, as before). A file that fails there
    // is logged, as on use, by the first Get that asks for it. Off until
    // SetDecodeAhead(true) (a run that draws nothing would decode for no one); without
    // threads (the browser) it does nothing.
    void DecodeAhead(const std::vector<PictureRef>& pictures);
    // Pixels made from a picture file's decoded pixels by a caller's recipe: the
    // renderer's texture pixels at the size it will draw the picture.
    struct MadeAhead {
        PictureRef picture;
        int variant = 0;       // which of the maker's forms (the renderer: a size step)
        std::size_t bytes = 0; // what the made pixels take
        std::function<PixelsRef(const std::vector<std::uint8_t>& decoded)> make;
    };
    // As DecodeAhead, and then each picture's pixels are made on the worker and held,
    // counted in the budget, until TakeMade takes them; a file the worker decoded only
    // for this is let go again once made. The queue's three quarters of the budget
    // count the made bytes. A file that fails to decode makes nothing.
    void MakeAhead(const std::vector<MadeAhead>& jobs);
    // What the worker made of `file` as `variant`, taken out of the cache; null when
    // nothing was made (decoding ahead off, the file failed, over the budget, let go).
    PixelsRef TakeMade(const std::string& file, int variant);
    // What was asked to be made of `file` as `variant` is no longer wanted: held, it
    // goes; queued, it is not made; being made, it is not held.
    void DropMade(const std::string& file, int variant);
    // Made pixels held now, waiting for TakeMade.
    int MadeHeld() const;
    void SetDecodeAhead(bool on);
    bool DecodesAhead() const; // on, and the platform has the worker's thread
    // Waits until every picture asked for ahead has been decoded (or has failed).
    void WaitForDecodesAhead();
    // Pictures asked for ahead are still queued or being decoded.
    bool DecodingAhead() const;
    // Ends the worker thread: what is queued is dropped, a decode under way finishes
    // first and nothing more is made of it. Decoding ahead is off afterwards (a later
    // SetDecodeAhead(true) starts a new worker on demand). The window calls it as it
    // closes, so no thread of the cache outlives the game.
    void StopWorker();

    void SetBudget(std::size_t bytes);
    std::size_t Budget() const;
    std::size_t Bytes() const; // pixels held now
    long long Decodes() const; // files decoded so far
    bool Holds(const std::string& file) const;
    // Lets a file's pixels go now (holders keep theirs): the renderer does once they are
    // in a texture, which holds them in the driver's memory too.
    void Drop(const std::string& file);
    void Clear();

private:
    struct Failure {
        std::string reason;
        bool logged = false; // the worker leaves the log line to the first Get
    };
    struct Ahead {
        std::string file;
        int width = 0, height = 0;
        std::string key;       // what it is held under: the file, or the made pixels' key
        std::size_t bytes = 0; // what it will hold
        std::function<PixelsRef(const std::vector<std::uint8_t>&)> make; // null: decode only
    };
    void QueueLocked(const std::vector<MadeAhead>& jobs);
    void HoldLocked(const std::string& key, PixelsRef pixels);
    void DropLocked(const std::string& key);
    // Takes a decode's result under the lock: held, or remembered as failed.
    PixelsRef StoreLocked(const std::string& file, PixelsRef pixels, const std::string& why,
                          bool onWorker);
    void TrimLocked();
    void Work();
    mutable std::mutex lock_;
    std::condition_variable changed_; // a decode ended, or work was queued
    std::size_t budget_;
    std::size_t bytes_ = 0;
    long long decodes_ = 0;
    // Most recently used first: decoded files by file, made pixels by MadeKey.
    std::list<std::pair<std::string, PixelsRef>> entries_;
    std::map<std::string, std::list<std::pair<std::string, PixelsRef>>::iterator> byFile_;
    std::map<std::string, Failure> failed_;
    std::set<std::string> decoding_; // files being decoded now, by Get or the worker
    std::deque<Ahead> ahead_;        // queued for the worker
    bool aheadOn_ = false, workerBusy_ = false, stopping_ = false;
    std::string makingKey_;      // what the worker is making now
    bool makingDropped_ = false; // ... and no longer wanted
    std::thread worker_;
};

// Reads a PNG or JPEG file's header: true with its size, or false with the reason the
// game gives for that file ("Image not of any known type, or corrupt", "the picture is
// W x H pixels, more than 4096 on a side", a read error).
bool ReadPictureHeader(const std::string& path, int& width, int& height, std::string* error);
// Decodes a PNG or JPEG file whole (header checks first); null with the reason on failure.
PixelsRef DecodePictureFile(const std::string& path, int& width, int& height, std::string* error);

// A picture of a file whose pixels are decoded on first use; null and the reason when
// its header cannot be read or is out of bounds. With a deferred source set, a file the
// source defers gives a pending picture of the right size.
PictureRef OpenPictureFile(const std::string& path, const std::string& name, std::string* error);
// Decodes a PNG or JPEG file now, pixels kept in the picture; null and the reason on
// failure. A file the deferred source defers gives a pending picture, as above.
PictureRef LoadPictureFile(const std::string& path, const std::string& name, std::string* error);

// Where files come from later: the browser fetches an edition's pictures the first
// time they would be drawn instead of before the first menu.
class DeferredPictureSource {
public:
    virtual ~DeferredPictureSource() = default;
    // The size of a picture file that comes later; false for a file that is here.
    virtual bool DeferredSize(const std::string& path, int& width, int& height) = 0;
    // A pending picture from `path` is wanted on screen: fetch the file, then call
    // CompleteDeferredPictures(path) between frames.
    virtual void Want(const std::string& path) = 0;
};
// Null (the default): every file is read when it is opened.
void SetDeferredPictureSource(DeferredPictureSource* source);
// Asks the source for a pending picture's file, once; nothing for any other picture.
void WantPixels(const Picture& picture);
// The file of `path` has arrived: it is decoded into the picture cache and every
// pending picture made from it stops waiting. False with a reason when it cannot be
// decoded; those pictures then stay pending, show nothing and are not asked for again.
bool CompleteDeferredPictures(const std::string& path, std::string* error);

} // namespace engine
