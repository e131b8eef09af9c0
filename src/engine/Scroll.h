// Scrolling components: a drag-to-scroll view over one content node, and the
// horizontally paged, snapping scroller built on it (menus pick choices by page).
#pragma once

#include "engine/Input.h"
#include "engine/Node.h"

#include <functional>

namespace engine {

// Moves `content` with the drag of a pointer that went down inside this node, along
// the enabled axes, keeping the content covering the view (a content smaller than the
// view rests at the view's left or top edge). After the drag the content glides on
// and slows down. It follows one finger: a second one that starts a drag on it while
// the first is down is taken and ignored, so two fingers do not tug the content
// between them. Other components may hand it events by calling its handlers.
class ScrollView : public ComponentOf<ScrollView> {
public:
    Node* content = nullptr; // usually a child of this node
    bool horizontal = true;
    bool vertical = true;
    bool enabled = true;
    bool inertia = true;
    float decelerationRate = 0.135f; // share of the glide speed left after one second
    Vec2 velocity;                   // of the content, in its parent's units per second
    float wheelStep = 120;           // content movement of one wheel notch

    // Limits on the content's local x that replace the content-bounds rule (the pager
    // sets them to its first and last page).
    bool useLimitsX = false;
    float minX = 0, maxX = 0;

    bool Dragging() const { return dragging_; }
    void StopMovement() { velocity = {}; }
    // Places the content at a local position, kept within the limits.
    void SetContentPosition(Vec2 local);
    Vec2 ClampContentPosition(Vec2 local) const;

    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent& e) override;
    // The wheel scrolls a vertical view: a notch by wheelStep, a page by nine tenths of
    // the view, so a line of the last page stays in sight. Horizontal views (the pagers)
    // decline, since they move by whole pages through their arrows.
    void OnScroll(PointerEvent& e) override;
    void Update(float dt) override;
    void RemapReferences(const NodeRemap& remap) override { content = remap(content); }

private:
    Vec2 PointerInContentSpace(Vec2 world) const;
    bool dragging_ = false;
    int pointer_ = 0; // the finger the content follows; a second finger is ignored
    Vec2 pointerStart_;
    Vec2 contentStart_;
    Vec2 previous_;
};

// A horizontally paged scroller on a ScrollView's node. The pages are the children of
// `pages` (the view's content); on initialisation they are laid side by side one view
// width apart (again whenever their number changes). A drag ends by easing to the
// nearest page, or to the neighbour in the drag's direction after a fast flick. A
// nested scroller may hand it drag and drag-end events without a drag begin.
class PagedScroller : public ComponentOf<PagedScroller> {
public:
    Node* pages = nullptr;
    Node* prevArrow = nullptr; // shown only when a previous page exists
    Node* nextArrow = nullptr; // shown only when a next page exists
    int currentPage = 0;
    int startingPage = 0;
    int pendingTargetPage = -1; // a page asked for before initialisation; -1: none
    bool enabled = true;
    bool snapEnabled = true;
    bool distributePages = true; // lay the pages out at initialisation
    float pageSpacing = 0;       // extra gap between laid-out pages
    float snapSpeed = 10;        // share of the remaining way covered per second, roughly
    float flickVelocity = 800;   // units per second that make a drag a flick
    std::function<void(int)> onPageChanged;

    // The deferred initialisation: runs by itself on the first frame, or earlier when
    // called. Calling it again lays the pages out anew and keeps the current page.
    void Initialize();
    bool Initialized() const { return initialized_; }

    int PageCount() const;
    void SetPageCount(int count) { pageCountOverride_ = count; } // -1: count the pages
    void JumpToPage(int page);                                   // at once
    void MoveToPage(int page);                                   // eases there over the next frames
    void NextPage() { MoveToPage(currentPage + 1); }
    void PreviousPage() { MoveToPage(currentPage - 1); }
    void RefreshArrows() { RefreshArrows(currentPage); }
    void RefreshArrows(int page);
    void ClearPendingTarget() { pendingTargetPage = -1; }
    // Forgets a drag or an easing in progress (a nested scroller that takes over a drag
    // clears them).
    void ClearDragState();
    bool Dragging() const { return dragging_; }
    bool Moving() const { return moving_; }

    // The content x at which page `page` is centred in the view.
    float PageTarget(int page) const;
    int NearestPage() const;

    void Update(float dt) override;
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent& e) override;
    void RemapReferences(const NodeRemap& remap) override;
    // A copy starts uninitialised, like a fresh one.
    std::unique_ptr<Component> Clone() const override;

private:
    ScrollView* View() const;
    bool Live() const;
    void Layout();
    void UpdateLimits();
    void SetPage(int page);
    int ClampPage(int page) const;

    bool initialized_ = false;
    bool dragging_ = false;
    bool moving_ = false;
    int moveTarget_ = 0;
    int dragStartPage_ = 0;
    int pageCountOverride_ = -1;
    int laidOut_ = -1; // page count at the last layout
};

} // namespace engine
