// Small behaviours that the screen design attaches to nodes by name: tap thresholds,
// the find-on-the-map press flag, the white circle of small regions, width-following
// scale, a scroll view nested in a paged scroller, and two design-time tools. Plus the
// drifting background of the controller.
#pragma once

#include "engine/Components.h"
#include "engine/Node.h"
#include "engine/Scroll.h"
#include "engine/Sequence.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Taps on pixels of the node's image with alpha below the threshold pass through.
class AlphaButton : public engine::ComponentOf<AlphaButton> {
public:
    float AlphaThreshold = 0.1f;
    void Start() override;
};

// Raises the menus' flag that a press landed inside the map's tap area.
class ClickMap : public engine::ComponentOf<ClickMap> {
public:
    bool* clickedInClickArea = nullptr;
    engine::Vec2* pressPoint = nullptr; // where the press went down, when wanted
    void OnPointerDown(engine::PointerEvent& e) override;
};

// The white circle of a small region's marker on the find-on-the-map map.
class WhiteCircleController : public engine::ComponentOf<WhiteCircleController> {
public:
    engine::Node* whiteCircle = nullptr;
    engine::Image* whiteCircleImage = nullptr;
    void Start() override;
    void EnableWhiteCircleImage(bool isEnable);
    void RemapReferences(const engine::NodeRemap& remap) override;
};

// Keeps the node's uniform scale at parent width / own width.
class ParentWidthScaler : public engine::ComponentOf<ParentWidthScaler> {
public:
    float parentWidth = -1;
    void Start() override { Rescale(); }
    void Update(float) override;
    void Rescale();
};

// Keeps a scrollbar's handle in step with the scroll view beside it: on the
// scrollbar's node, with children "*_Track" and "*_Handle"; the scroll view is the
// first sibling that has one. The handle runs from the track's top (list at its start)
// to the track's bottom (list at its end).
class ScrollbarFollower : public engine::ComponentOf<ScrollbarFollower> {
public:
    void LateUpdate(float) override;
};

// A scroll view inside a page of a paged scroller: drags across its own axis go to the
// outer scroller (so a horizontal swipe on a vertical list turns the page).
class SecondScroller : public engine::ComponentOf<SecondScroller> {
public:
    engine::ScrollView* otherScroller = nullptr;
    engine::PagedScroller* otherPagedScroller = nullptr;
    engine::ScrollView* myScroller = nullptr;
    bool scrollOther = false;
    bool scrollOtherHorizontally = false;

    // Called once the outer scroller is assigned; finds the outer pager on its node.
    void DelayedStart();
    // True when a drag with this travel belongs to the outer scroller.
    bool HandsToOuter(float dx, float dy) const;
    void OnBeginDrag(engine::PointerEvent& e) override;
    void OnDrag(engine::PointerEvent& e) override;
    void OnEndDrag(engine::PointerEvent& e) override;
};

// Design-time tool: every text under the node takes the bold font, then the listed
// texts the regular one.
class ChangeAllFonts : public engine::ComponentOf<ChangeAllFonts> {
public:
    bool changeFonts = false;
    std::string boldFont = "Barlow Bold TMP";
    std::string regularFont = "Barlow Regular TMP";
    std::vector<engine::Text*> notBoldTexts;
    void Update(float) override;
};

// Design-time tool: every shown image under the node that shows targetImage takes
// newColor.
class ChangeAllImageColors : public engine::ComponentOf<ChangeAllImageColors> {
public:
    engine::PictureRef targetImage;
    bool replaceColors = false;
    engine::Color newColor{1, 1, 1, 1};
    void Update(float) override;
};

namespace engine {
class BehaviourRegistry;
}
// Makes the behaviours above known to the scene loader by their names.
void RegisterInterfaceBehaviours(engine::BehaviourRegistry& registry);

// The animated background.
namespace Background {
// Local y below which a drifting image is put back at the top.
inline constexpr float kWrapBelow = -1525.f;
inline constexpr float kWrapTo = 1650.f;
inline constexpr float kTopSpeed = 50.f;
inline constexpr float kAcceleration = 12.f;
// One drifting image: speeds up to 50 units per second, wraps from the bottom to the
// top, runs at half speed while a quiz is running. Runs while *keepMoving.
engine::Sequence Drift(engine::Node* image, const bool* keepMoving, const bool* isQuizRunning);
// The background's scale for a screen of this many pixels: 1.2 when taller than 16:9.
float ScaleForScreen(int widthPixels, int heightPixels);
} // namespace Background
