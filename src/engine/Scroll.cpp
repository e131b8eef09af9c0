// Scroll view dragging, clamping and glide; the paged scroller's layout, page moves,
// snapping and arrows.
#include "engine/Scroll.h"

#include "engine/Components.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---- ScrollView ----------------------------------------------------------------------

Vec2 ScrollView::PointerInContentSpace(Vec2 world) const {
    // The content's position is stored in its parent's space, so drags are measured there too.
    // Content without a parent uses world coordinates. Callers must have checked that `content` is
    // set.
    return content->Parent() ? content->Parent()->WorldToLocal(world) : world;
}

// Computes an allowed position without moving anything. On x, fixed limits replace the clamp
// against the view's edges. On y, only the edge clamp exists, and only when vertical scrolling is
// on.
Vec2 ScrollView::ClampContentPosition(Vec2 local) const {
    if (!content || !node) return local;
    Vec2 out = local;
    // std::clamp needs its lower bound first, and minX may exceed maxX when a pager's pages run
    // the other way, hence the ordering.
    if (useLimitsX) out.x = std::clamp(out.x, std::min(minX, maxX), std::max(minX, maxX));
    bool clampX = horizontal && !useLimitsX, clampY = vertical;
    if (!clampX && !clampY) return out;

    // The content's rectangle in this node's space, with the content at `out`.
    Affine parentToView = node->LocalToWorld().Inverse();
    if (content->Parent()) parentToView = parentToView * content->Parent()->LocalToWorld();
    Affine toParent = content->LocalToParent();
    toParent.tx = out.x;
    toParent.ty = out.y;
    Affine m = parentToView * toParent;
    Rect r = content->LocalRect();
    // A rotated or mirrored content has its extremes at different corners, so the bounds are taken
    // over the four transformed ones.
    Vec2 corners[4] = {m.Apply(r.Min()), m.Apply({r.x + r.w, r.y}), m.Apply(r.Max()),
                       m.Apply({r.x, r.y + r.h})};
    Vec2 cmin = corners[0], cmax = corners[0];
    for (Vec2 c : corners) {
        cmin = {std::min(cmin.x, c.x), std::min(cmin.y, c.y)};
        cmax = {std::max(cmax.x, c.x), std::max(cmax.y, c.y)};
    }
    Rect v = node->LocalRect();
    Vec2 fix;
    // `fix` is the shift in view space. With a view from 0 to 100 and content from 10 to 250, the
    // allowed shift is -150 to -10, so the content moves by -10 and its left edge meets 0.
    if (clampX) {
        if (cmax.x - cmin.x <= v.w)
            fix.x = v.x - cmin.x; // smaller than the view: rest at the left edge
        else
            fix.x = std::clamp(0.0f, v.x + v.w - cmax.x, v.x - cmin.x);
    }
    // y grows upwards here. With a view from 0 to 100 and content from -220 to 80, the shift is
    // clamped to 20..220, giving 20, which brings the top edge to 100.
    if (clampY) {
        if (cmax.y - cmin.y <= v.h)
            fix.y = v.y + v.h - cmax.y; // smaller than the view: rest at the top edge
        else
            fix.y = std::clamp(0.0f, v.y + v.h - cmax.y, v.y - cmin.y);
    }
    // The shift is a direction, so it goes back to the parent's space without translation. Under
    // rotation a vertical shift can also change x, which is why the x limits are applied again
    // below.
    Vec2 back = parentToView.Inverse().ApplyVector(fix);
    if (clampX || horizontal) out.x += back.x;
    if (clampY) out.y += back.y;
    if (useLimitsX) out.x = std::clamp(out.x, std::min(minX, maxX), std::max(minX, maxX));
    return out;
}

void ScrollView::SetContentPosition(Vec2 local) {
    if (!content) return;
    Vec2 c = ClampContentPosition(local);
    content->localPosition.x = c.x;
    content->localPosition.y = c.y;
}

void ScrollView::OnBeginDrag(PointerEvent& e) {
    if (!enabled || !content) {
        Component::OnBeginDrag(e);
        return;
    }
    // While one pointer drags, a second one is ignored and cannot move the starting point.
    if (dragging_ && e.pointerId != pointer_) return;
    dragging_ = true;
    pointer_ = e.pointerId;
    velocity = {};
    // From the press, so the content keeps to the finger over the drag threshold too.
    pointerStart_ = PointerInContentSpace(e.pressPosition);
    contentStart_ = {content->localPosition.x, content->localPosition.y};
    previous_ = contentStart_;
}

void ScrollView::OnDrag(PointerEvent& e) {
    if (!dragging_ || !content) {
        Component::OnDrag(e);
        return;
    }
    if (e.pointerId != pointer_) return;
    if (!enabled) {
        // Switched off during the drag: it stops following this drag.
        dragging_ = false;
        velocity = {};
        return;
    }
    // The offset is taken from the press, not from the last event. A pointer pulled 50 past an
    // edge must therefore come back those 50 before the content moves again.
    Vec2 d = PointerInContentSpace(e.position) - pointerStart_;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    SetContentPosition(contentStart_ + d);
}

void ScrollView::OnEndDrag(PointerEvent& e) {
    if (!dragging_) {
        Component::OnEndDrag(e);
        return;
    }
    if (e.pointerId != pointer_) return;
    dragging_ = false;
    // The glide speed stays: a snapping pager on this node reads it to tell a flick,
    // then stops the glide itself.
    if (!enabled) velocity = {};
}

void ScrollView::OnScroll(PointerEvent& e) {
    if (!enabled || !vertical || !content || !node || e.scroll.y == 0) {
        Component::OnScroll(e);
        return;
    }
    // A page step keeps a tenth of the view in sight: a view 500 high scrolls by 450 per unit.
    float step = e.scrollPages ? node->LocalRect().h * 0.9f : wheelStep;
    velocity = {};
    // Towards the top of the list the content moves down.
    SetContentPosition({content->localPosition.x, content->localPosition.y - e.scroll.y * step});
}

void ScrollView::Update(float dt) {
    if (!content) return;
    Vec2 pos{content->localPosition.x, content->localPosition.y};
    if (dragging_) {
        if (dt > 0) {
            Vec2 now = (pos - previous_) / dt;
            // Smooths the speed over about a tenth of a second. Moving 10 units in 0.02 s measures
            // 500, of which a fifth is blended in, so a resting velocity becomes 100. Holding
            // still before release lets it decay again.
            velocity += (now - velocity) * std::min(1.0f, dt * 10);
        }
    } else if (enabled && inertia && velocity.Length() > 1 && dt > 0) {
        Vec2 step = velocity * dt;
        if (!horizontal) step.x = 0;
        if (!vertical) step.y = 0;
        Vec2 wanted = pos + step;
        Vec2 got = ClampContentPosition(wanted);
        // Gliding into an edge stops the glide along that axis.
        if (std::fabs(got.x - wanted.x) > 1e-4f) velocity.x = 0;
        if (std::fabs(got.y - wanted.y) > 1e-4f) velocity.y = 0;
        content->localPosition.x = got.x;
        content->localPosition.y = got.y;
        // The rate is the share of speed kept per second, whatever the frame rate: at 0.25, a
        // speed of 800 falls to 400 after half a second.
        velocity = velocity * std::pow(decelerationRate, dt);
        if (velocity.Length() <= 1) velocity = {};
    } else if (!dragging_) {
        velocity = {};
    }
    previous_ = {content->localPosition.x, content->localPosition.y};
}

// ---- PagedScroller -------------------------------------------------------------------

std::unique_ptr<Component> PagedScroller::Clone() const {
    // The copy takes over settings and node pointers but starts with fresh run state. Its pointers
    // still name the original's nodes until RemapReferences is applied. A laidOut_ of -1 matches
    // no child count.
    auto c = std::make_unique<PagedScroller>(*this);
    c->node = nullptr;
    c->started = false;
    c->initialized_ = false;
    c->dragging_ = false;
    c->moving_ = false;
    c->laidOut_ = -1;
    return c;
}

void PagedScroller::RemapReferences(const NodeRemap& remap) {
    pages = remap(pages);
    prevArrow = remap(prevArrow);
    nextArrow = remap(nextArrow);
}

ScrollView* PagedScroller::View() const {
    return node ? node->Get<ScrollView>() : nullptr;
}

bool PagedScroller::Live() const {
    ScrollView* sv = View();
    return enabled && sv && sv->enabled && pages;
}

int PagedScroller::PageCount() const {
    // An override of zero or more wins over the real child count, so page numbers may go past the
    // last child.
    if (pageCountOverride_ >= 0) return pageCountOverride_;
    return pages ? pages->ChildCount() : 0;
}

int PagedScroller::ClampPage(int page) const {
    int n = PageCount();
    return n <= 0 ? 0 : std::clamp(page, 0, n - 1);
}

// Gives the x of `pages` that puts the page's centre on the view's centre. With the view centred
// at 0, scale 1 and a step of 320, page 2 has its centre at 640 and its target at -640.
float PagedScroller::PageTarget(int page) const {
    if (!node || !pages) return 0;
    float viewCentre = node->LocalRect().Center().x;
    auto centreOf = [](const Node* p) {
        return p->localPosition.x + (0.5f - p->pivot.x) * p->size.x * p->localScale.x;
    };
    float pageCentre;
    if (Node* p = pages->Child(page)) {
        pageCentre = centreOf(p);
    } else {
        // Past the last child (a page count set by hand): continue the spacing.
        float step = node->size.x + pageSpacing;
        int last = pages->ChildCount() - 1;
        pageCentre = last >= 0
                         ? centreOf(pages->Child(last)) + static_cast<float>(page - last) * step
                         : static_cast<float>(page) * step;
    }
    return viewCentre - pages->localScale.x * pageCentre;
}

// Compares the current position with each page's target. On a tie the lower page wins, and with no
// pages the result is 0.
int PagedScroller::NearestPage() const {
    if (!pages) return 0;
    int best = 0;
    float bestDist = 0;
    for (int i = 0; i < PageCount(); ++i) {
        float d = std::fabs(pages->localPosition.x - PageTarget(i));
        if (i == 0 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

// The pager and the scroll view fill in each other's missing content node first. This happens even
// when the pages are placed by hand and the rest is skipped.
void PagedScroller::Layout() {
    ScrollView* sv = View();
    if (!pages && sv) pages = sv->content;
    if (sv && !sv->content) sv->content = pages;
    if (!pages || !distributePages) return;
    laidOut_ = pages->ChildCount();
    float step = node->size.x + pageSpacing;
    for (int i = 0; i < pages->ChildCount(); ++i) {
        Node* p = pages->Child(i);
        // Places centres, not pivots, at multiples of the step. A page 300 wide with pivot 0 and a
        // step of 320 gets x = 170 as page 1, so its centre is at 320.
        p->localPosition.x =
            static_cast<float>(i) * step - (0.5f - p->pivot.x) * p->size.x * p->localScale.x;
    }
}

void PagedScroller::UpdateLimits() {
    ScrollView* sv = View();
    if (!sv || !pages || sv->content != pages) return;
    int n = PageCount();
    sv->useLimitsX = true;
    // Later pages need the content further left, so the first page gives the upper limit and the
    // last page the lower one.
    sv->maxX = PageTarget(0);
    sv->minX = PageTarget(n > 0 ? n - 1 : 0);
}

void PagedScroller::Initialize() {
    if (!node) return;
    bool again = initialized_;
    Layout();
    // Must be set before JumpToPage below, which would otherwise only store the page as pending.
    initialized_ = true;
    // The arrows step through the pages; they find this pager by its node, so copies
    // of a template page wire their own arrows.
    NodeRef self = node->Ref();
    auto wire = [&self](Node* arrow, int step) {
        if (!arrow) return;
        if (auto* b = arrow->Get<Button>())
            b->onClick = [self, step] {
                if (Node* n = self.Get())
                    if (auto* p = n->Get<PagedScroller>()) p->MoveToPage(p->currentPage + step);
            };
    };
    wire(prevArrow, -1);
    wire(nextArrow, +1);
    // A page requested before initialization comes first. Otherwise a repeated call keeps the
    // current page, and a first call uses the starting page.
    int target = pendingTargetPage >= 0 ? pendingTargetPage : again ? currentPage : startingPage;
    pendingTargetPage = -1;
    UpdateLimits();
    JumpToPage(target);
}

// The page and arrows are updated before the callback, so it sees the new state. In an animated
// move it runs when the slide begins, not on arrival.
void PagedScroller::SetPage(int page) {
    bool changed = page != currentPage;
    currentPage = page;
    RefreshArrows(page);
    if (changed && onPageChanged) onPageChanged(page);
}

void PagedScroller::JumpToPage(int page) {
    if (!initialized_) {
        pendingTargetPage = page;
        return;
    }
    page = ClampPage(page);
    moving_ = false;
    if (ScrollView* sv = View()) sv->StopMovement();
    if (pages && PageCount() > 0) pages->localPosition.x = PageTarget(page);
    SetPage(page);
}

void PagedScroller::MoveToPage(int page) {
    if (!initialized_) {
        pendingTargetPage = page;
        return;
    }
    page = ClampPage(page);
    // Ends the scroll view's glide, which would otherwise compete with the slide that Update
    // performs.
    if (ScrollView* sv = View()) sv->StopMovement();
    moving_ = PageCount() > 0;
    moveTarget_ = page;
    SetPage(page);
}

void PagedScroller::RefreshArrows(int page) {
    int n = PageCount();
    if (prevArrow) prevArrow->SetActive(page > 0 && n > 0);
    if (nextArrow) nextArrow->SetActive(page < n - 1);
}

void PagedScroller::ClearDragState() {
    dragging_ = false;
    moving_ = false;
}

void PagedScroller::Update(float dt) {
    if (!initialized_) Initialize();
    // Pages added or removed since the last layout are laid out again.
    if (distributePages && pages && pages->ChildCount() != laidOut_) Layout();
    UpdateLimits();
    if (!moving_ || dragging_ || !pages) return;
    float x = pages->localPosition.x, target = PageTarget(moveTarget_);
    // Covers a share of the remaining distance each frame: at snapSpeed 10 and 0.02 s, 60 of 300
    // units. The cap at 1 prevents overshoot on long frames, and the half-unit check below ends
    // the slide exactly on target.
    x += (target - x) * std::min(1.0f, snapSpeed * dt);
    if (std::fabs(target - x) < 0.5f) {
        x = target;
        moving_ = false;
    }
    pages->localPosition.x = x;
}

void PagedScroller::OnBeginDrag(PointerEvent& e) {
    if (!Live() || !initialized_) {
        Component::OnBeginDrag(e);
        return;
    }
    dragging_ = true;
    moving_ = false;
    dragStartPage_ = currentPage;
}

// Only tracks the drag state; the ScrollView on the same node moves the content.
void PagedScroller::OnDrag(PointerEvent& e) {
    if (!Live() || !initialized_) {
        Component::OnDrag(e);
        return;
    }
    // A drag handed over by a nested scroller arrives here without a drag begin.
    if (!dragging_) dragStartPage_ = currentPage;
    dragging_ = true;
    moving_ = false;
}

void PagedScroller::OnEndDrag(PointerEvent& e) {
    if (!Live() || !initialized_) {
        dragging_ = false;
        Component::OnEndDrag(e);
        return;
    }
    bool wasDragging = dragging_;
    dragging_ = false;
    if (!snapEnabled) return;
    if (!wasDragging) dragStartPage_ = currentPage;
    int target = NearestPage();
    ScrollView* sv = View();
    // Read before MoveToPage, which stops the scroll view's movement.
    float vx = sv ? sv->velocity.x : 0;
    if (std::fabs(vx) >= flickVelocity) {
        // Content moving left brings the next page in.
        int dir = vx < 0 ? 1 : -1;
        int neighbour = ClampPage(dragStartPage_ + dir);
        // A flick may only take the target further in its direction. From page 1, a flick to the
        // left with page 1 still nearest gives page 2, but if the drag already reached page 3, it
        // stays 3.
        if ((dir > 0 && neighbour > target) || (dir < 0 && neighbour < target)) target = neighbour;
    }
    MoveToPage(target);
}

} // namespace engine
