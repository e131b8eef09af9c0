// The data components the game puts on nodes: image and rich-text elements, buttons,
// outline effects, masks, layout grids. Scrollers live in Scroll.h. Collect elements
// below a node with Node::GetInChildren<Image>(Hidden::Include) and the like.
#pragma once

#include "engine/Node.h"
#include "engine/Picture.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class FillMethod { None, Radial360 };

// Draws a picture (raster or vector) tinted by colour over the node's rectangle.
// A disabled image is neither drawn nor a tap target.
class Image : public ComponentOf<Image> {
public:
    PictureRef picture; // null draws a plain rectangle in `color`
    Color color{1, 1, 1, 1};
    bool enabled = true;
    bool raycastTarget = true; // takes part in hit testing
    float alphaHitMinimum = 0; // taps on pixels with alpha below this pass through
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;        // radial fill: share of the circle drawn, clockwise from the top
    bool preserveAspect = false; // fit the picture inside the rectangle
};

// The pictures a subtree will draw once `top` is shown (its own active state aside):
// those of enabled images on active nodes whose rectangle reaches into `world`, each
// once, in tree order. What a screen about to open needs, for decoding it ahead.
std::vector<PictureRef> PicturesToShow(const Node& top, const Rect& world);

// A picture split into a grid of symbols that rich text can inline with <sprite=N>.
struct SymbolSheet {
    std::string name;
    PictureRef picture;
    int columns = 1, rows = 1; // symbol N sits at column N % columns, row N / columns from the top
};

enum class TextAlign {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

// Rich text; `text` keeps its tags exactly as the game wrote them.
class Text : public ComponentOf<Text> {
public:
    std::string text;
    Color color{0, 0, 0, 1};
    float fontSize = 48;
    bool autoSize = false; // shrink between fontSizeMin and fontSizeMax to fit the rectangle
    float fontSizeMin = 18;
    float fontSizeMax = 72;
    TextAlign alignment = TextAlign::Center;
    bool wrap = true;
    std::string font;     // empty: the renderer's first font
    std::string material; // empty: the font's default material
    std::shared_ptr<const SymbolSheet> symbols;
    bool enabled = true;
    bool raycastTarget = false;
};

enum class ButtonTransition { None, ColorTint };

// A tap target; the click handler runs when a press is released over the same button.
class Button : public ComponentOf<Button> {
public:
    std::function<void()> onClick;
    bool interactable = true;
    ButtonTransition transition = ButtonTransition::ColorTint;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    bool pressed = false; // a finger is down on it right now (drives the tint)
    void Click() {
        // A copy, so a handler may destroy the button it belongs to.
        if (!interactable || !onClick) return;
        auto handler = onClick;
        handler();
    }
    // The tint colour the renderer multiplies into the button node's image.
    Color TintColor() const;
    void OnPointerDown(PointerEvent&) override;
    void OnPointerUp(PointerEvent&) override;
};

// The nearest Button on `n` or above it; null when there is none.
Button* NearestButton(Node* n);

enum class OutlineKind { Standard, Smooth };

// An outline effect: offset copies of the node's image or text drawn in `color`
// behind it. Standard draws four copies, Smooth eight. distance is (dx, dy).
class Outline : public ComponentOf<Outline> {
public:
    OutlineKind kind = OutlineKind::Standard;
    Color color{0, 0, 0, 0.5f};
    Vec2 distance{1, -1};
    bool enabled = true;
};

// Clips the node's subtree to its rectangle (or its image's shape when it has one).
class Mask : public ComponentOf<Mask> {
public:
    bool showMaskGraphic = true;
    bool enabled = true;
};

// Lets the renderer draw the node's subtree once into a picture of the size it is shown
// at and lay that picture while nothing in the subtree changes: for a subtree of many
// shapes that mostly stands still (a map). A change of anything in it, of its scale or
// of its rotation is drawn from the nodes until it stands still again.
class KeptDrawing : public ComponentOf<KeptDrawing> {
public:
    bool enabled = true;
};

// Places the shown children in rows of `columns` cells from the top left.
class LayoutGrid : public ComponentOf<LayoutGrid> {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    // Room kept free inside the rectangle's left and top edges before the first cell.
    Vec2 padding{0, 0};
    int columns = 1;
    // Positions and sizes the shown children now: cell i sits in row i / columns and
    // column i % columns, counted from the grid rectangle's top-left corner moved in by
    // the padding.
    void Apply();
    // The grid keeps its children laid out: once at start and after every frame.
    void Start() override { Apply(); }
    void LateUpdate(float) override { Apply(); }
};

} // namespace engine
