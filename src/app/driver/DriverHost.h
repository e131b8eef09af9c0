// What the driver drives: a scene tree with its frame loop, the touch input path, the
// preference store and the recorded output of the services. Backends that lack a piece
// say so through the Has* queries, and the driver answers "not available yet".
#pragma once

#include "engine/Math.h"
#include "engine/Services.h"
#include "engine/StandardServices.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace driver {

struct PagerState {
    int page = 0;        // zero-based current page
    int pageCount = 0;   // number of pages
    bool settled = true; // no drag, move or snap in progress
};

enum class ScreenshotResult { Written, NotAvailable, Failed };

class DriverHost {
public:
    virtual ~DriverHost() = default;

    virtual engine::Node* Root() = 0;
    // One whole frame of dt seconds: handlers, sequences, after-frame handlers, drawing.
    virtual void RunFrame(float dt) = 0;

    // Touches in world coordinates (reference units, origin at the screen centre, y up),
    // delivered through the normal input path at the next frame.
    virtual bool HasTouchInput() const { return false; }
    virtual void TouchDown(int /*finger*/, engine::Vec2 /*world*/) {}
    virtual void TouchMove(int /*finger*/, engine::Vec2 /*world*/) {}
    virtual void TouchUp(int /*finger*/, engine::Vec2 /*world*/) {}
    // The node the last press was dispatched to (the current selection); null for none.
    virtual engine::Node* PressTarget() const { return nullptr; }

    // Paged scrollers: nullopt when `node` is not one (or the backend has none).
    virtual bool HasPagers() const { return false; }
    virtual std::optional<PagerState> Pager(engine::Node* /*node*/) const { return std::nullopt; }

    virtual engine::PreferenceStore* Prefs() { return nullptr; }
    // What the services recorded so far (the newest entries), in order; nullopt when
    // nothing records them.
    // Sounds are clip names; urls every address handed to the opener.
    virtual std::optional<std::vector<engine::UsageEvent>> Events() const { return std::nullopt; }
    virtual std::optional<std::vector<std::string>> Sounds() const { return std::nullopt; }
    virtual std::optional<std::vector<std::string>> Urls() const { return std::nullopt; }
    // The recorders keep their newest entries: how many older ones each let go.
    struct DroppedCounts {
        std::uint64_t events = 0, sounds = 0, urls = 0;
    };
    virtual DroppedCounts Dropped() const { return {}; }

    // Frames the loop drew since it started (a frame in which nothing changed is not
    // drawn), and frames run; nullopt when the backend does not count them.
    struct FrameCounts {
        std::uint64_t drawn = 0, run = 0;
    };
    virtual std::optional<FrameCounts> Frames() const { return std::nullopt; }
    // GPU textures the renderer holds now; nullopt when the backend draws nothing.
    virtual std::optional<int> LiveTextures() const { return std::nullopt; }

    // Writes the current frame as a PNG.
    virtual ScreenshotResult Screenshot(const std::string& /*file*/, std::string& /*error*/) {
        return ScreenshotResult::NotAvailable;
    }
};

} // namespace driver
