// Where the desktop window opens and how big it may be: the first size fitted to the
// display's usable area, the minimum size, and the size and position remembered from
// the last run (a small file beside the preferences, not in them). Plain arithmetic
// and a file, no SDL, so tests can check every rule over tables of displays.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sdlplat {

// A rectangle in screen points, x right and y down from the top-left of the desktop.
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ScreenRect&) const = default;
};

// What the window manager adds around the window's own area (title bar, borders).
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

struct WindowSizeLimits {
    int maxWidth = 540, maxHeight = 960; // the first size is at most this
    int minWidth = 360, minHeight = 640; // below this the menus' text gets hard to read
};

// The first window: the largest 9:16 size (a whole multiple of 9 x 16, so the design
// fills it without bars) that fits the usable area with its frame, at most the limits'
// maximum, centred in the usable area. The result is the window's own area.
ScreenRect FirstWindowRect(const ScreenRect& usable, const WindowFrame& frame,
                           const WindowSizeLimits& limits = {});

// The smallest size the player may shrink the window to: the limits' minimum, or less
// on a display too small for it (the window must still fit there).
ScreenRect MinimumWindowSize(const ScreenRect& usable, const WindowFrame& frame,
                             const WindowSizeLimits& limits = {});

// A remembered window put back where it was when it still makes sense: on the usable
// area it overlaps most, shrunk to fit it and grown to the minimum, moved so that the
// whole window with its frame is on that area. Empty when it overlaps none of them
// (the monitor it was on is gone), so the window opens as a first window.
std::optional<ScreenRect> RestoredWindowRect(const ScreenRect& saved,
                                             const std::vector<ScreenRect>& usableAreas,
                                             const WindowFrame& frame,
                                             const WindowSizeLimits& limits = {});

struct SavedWindow {
    ScreenRect rect; // the window's own area when it was last a plain window
    bool fullscreen = false;
    bool maximized = false;
};

// The remembered window from `path` ({"x":..,"y":..,"width":..,"height":..,
// "fullscreen":false,"maximized":false}); empty when the file is missing, and empty with the reason
// in `error` when it cannot be read or makes no sense.
std::optional<SavedWindow> ReadSavedWindow(const std::string& path, std::string* error);
// Replaces `path` durably (a new file renamed over the old one); false with the reason.
bool WriteSavedWindow(const std::string& path, const SavedWindow& saved, std::string* error);

} // namespace sdlplat
