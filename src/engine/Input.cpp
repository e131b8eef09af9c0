// Input: queued raw touches become touches, hit tests and bubbling pointer events.
//   HitTest        reverse draw order search with masks and alpha thresholds
//   dispatch       delivering to a node's components, bubbling to the first taker
//   Input          press / move / release handling, drags and clicks
#include "engine/Input.h"

#include "engine/Components.h"

#include <algorithm>

namespace engine {

// The base handlers decline, so an event passes on to the parent node.
void Component::OnPointerDown(PointerEvent& e) {
    e.declined = true;
}
void Component::OnPointerUp(PointerEvent& e) {
    e.declined = true;
}
void Component::OnBeginDrag(PointerEvent& e) {
    e.declined = true;
}
void Component::OnDrag(PointerEvent& e) {
    e.declined = true;
}
void Component::OnEndDrag(PointerEvent& e) {
    e.declined = true;
}
void Component::OnScroll(PointerEvent& e) {
    e.declined = true;
}

// ---- HitTest -------------------------------------------------------------------------

namespace {

bool ImageHits(const Image& img, const Node& n, Vec2 local) {
    if (!img.enabled || !img.raycastTarget) return false;
    Rect r = n.LocalRect();
    if (!r.Contains(local)) return false;
    if (img.alphaHitMinimum <= 0 || !img.picture) return true;
    const Picture& pic = *img.picture;
    if (img.preserveAspect) {
        // The picture is drawn fitted inside the rectangle; outside it nothing is drawn.
        float pw = pic.IsVector() ? pic.shape->bounds.w : static_cast<float>(pic.width);
        float ph = pic.IsVector() ? pic.shape->bounds.h : static_cast<float>(pic.height);
        if (pw > 0 && ph > 0 && r.w > 0 && r.h > 0) {
            float s = std::min(r.w / pw, r.h / ph);
            Rect fit{r.x + (r.w - pw * s) * 0.5f, r.y + (r.h - ph * s) * 0.5f, pw * s, ph * s};
            if (!fit.Contains(local)) return false;
            r = fit;
        }
    }
    if (r.w <= 0 || r.h <= 0) return false;
    float u = (local.x - r.x) / r.w, v = (local.y - r.y) / r.h;
    return pic.AlphaAt(u, v) >= img.alphaHitMinimum;
}

bool GraphicHits(const Node& n, Vec2 local) {
    for (auto& c : n.Components()) {
        if (auto* img = dynamic_cast<const Image*>(c.get())) {
            if (ImageHits(*img, n, local)) return true;
        } else if (auto* txt = dynamic_cast<const Text*>(c.get())) {
            if (txt->enabled && txt->raycastTarget && n.LocalRect().Contains(local)) return true;
        }
    }
    return false;
}

Node* HitBelow(Node& n, const Affine& parentToWorld, Vec2 world) {
    if (!n.ActiveSelf()) return nullptr;
    Affine m = parentToWorld * n.LocalToParent();
    // A node squashed to nothing shows nothing, and neither does its subtree.
    if (std::fabs(m.Determinant()) < 1e-12f) return nullptr;
    Vec2 local = m.Inverse().Apply(world);
    if (auto* mask = n.Get<Mask>(); mask && mask->enabled && !n.LocalRect().Contains(local))
        return nullptr;
    for (int i = n.ChildCount() - 1; i >= 0; --i)
        if (Node* hit = HitBelow(*n.Child(i), m, world)) return hit;
    return GraphicHits(n, local) ? &n : nullptr;
}

} // namespace

Node* HitTest(Node& root, Vec2 world) {
    Affine parent;
    for (const Node* p = root.Parent(); p; p = p->Parent())
        if (!p->ActiveSelf()) return nullptr;
    if (root.Parent()) parent = root.Parent()->LocalToWorld();
    return HitBelow(root, parent, world);
}

// ---- dispatch ------------------------------------------------------------------------

namespace {

enum class Ev { Down, Up, BeginDrag, Drag, EndDrag, Scroll };

void Call(Component* c, Ev ev, PointerEvent& e) {
    switch (ev) {
    case Ev::Down:
        c->OnPointerDown(e);
        break;
    case Ev::Up:
        c->OnPointerUp(e);
        break;
    case Ev::BeginDrag:
        c->OnBeginDrag(e);
        break;
    case Ev::Drag:
        c->OnDrag(e);
        break;
    case Ev::EndDrag:
        c->OnEndDrag(e);
        break;
    case Ev::Scroll:
        c->OnScroll(e);
        break;
    }
}

bool StillAttached(const Node* n, const Component* c) {
    for (auto& own : n->Components())
        if (own.get() == c) return true;
    return false;
}

// Delivers to every component of `n`; true when at least one took the event. A
// handler may destroy the node or its components, so each call is checked first.
bool Deliver(Node* n, Ev ev, PointerEvent& e) {
    NodeRef ref = n->Ref();
    std::vector<Component*> comps;
    for (auto& c : n->Components())
        comps.push_back(c.get());
    bool taken = false;
    for (Component* c : comps) {
        Node* alive = ref.Get();
        if (!alive) break;
        if (!StillAttached(alive, c)) continue;
        e.target = alive;
        e.declined = false;
        Call(c, ev, e);
        if (!e.declined) taken = true;
    }
    e.declined = false;
    return taken;
}

// Offers the event to `start` and then its ancestors; answers the node that took it.
Node* Bubble(Node* start, Ev ev, PointerEvent& e) {
    Node* n = start;
    while (n) {
        NodeRef ref = n->Ref();
        if (Deliver(n, ev, e)) return ref.Get();
        n = ref.Get() ? ref.Get()->Parent() : nullptr;
    }
    return nullptr;
}

} // namespace

// ---- Input ---------------------------------------------------------------------------

void Input::Press(int fingerId, Vec2 world) {
    queue_.push_back({RawKind::Press, fingerId, world});
}
void Input::Move(int fingerId, Vec2 world) {
    queue_.push_back({RawKind::Move, fingerId, world});
}
void Input::Release(int fingerId, Vec2 world) {
    queue_.push_back({RawKind::Release, fingerId, world});
}
void Input::Cancel(int fingerId) {
    queue_.push_back({RawKind::Cancel, fingerId, {}});
}
void Input::Scroll(Vec2 world, Vec2 amount, bool pages) {
    queue_.push_back({RawKind::Scroll, -1, world, amount, pages});
}

void Input::SetCurrentSelection(Node* n) {
    selection_ = n ? n->Ref() : NodeRef{};
}

const Touch& Input::Touch(int index) const {
    static const engine::Touch none{};
    if (touches_.empty()) return none;
    return touches_[static_cast<size_t>(std::clamp(index, 0, TouchCount() - 1))];
}

Input::Pointer* Input::FindPointer(int id) {
    for (auto& p : pointers_)
        if (p.touch.fingerId == id && p.touch.phase != TouchPhase::Ended) return &p;
    return nullptr;
}

PointerEvent Input::MakeEvent(const Pointer& p) const {
    PointerEvent e;
    e.pointerId = p.touch.fingerId;
    e.position = p.touch.position;
    e.delta = p.touch.position - p.lastEvent;
    e.pressPosition = p.touch.pressPosition;
    e.pressHit = p.hit.Get();
    e.dragging = p.dragging;
    return e;
}

void Input::ProcessFrame(Node& root) {
    // Fingers that lifted last frame are gone now; the rest start a new frame.
    std::erase_if(pointers_, [](const Pointer& p) { return p.touch.phase == TouchPhase::Ended; });
    for (auto& p : pointers_) {
        p.frameStart = p.touch.position;
        p.touch.phase = TouchPhase::Stationary;
    }
    std::vector<Raw> queue;
    queue.swap(queue_); // handlers may queue input; it waits for the next frame
    for (const Raw& r : queue) {
        switch (r.kind) {
        case RawKind::Press:
            DoPress(root, r.fingerId, r.position);
            break;
        case RawKind::Move:
            DoMove(r.fingerId, r.position);
            break;
        case RawKind::Release:
            DoRelease(root, r.fingerId, r.position, false);
            break;
        case RawKind::Cancel:
            if (Pointer* p = FindPointer(r.fingerId))
                DoRelease(root, r.fingerId, p->touch.position, true);
            break;
        case RawKind::Scroll: {
            PointerEvent e;
            e.pointerId = r.fingerId;
            e.position = e.pressPosition = r.position;
            e.scroll = r.amount;
            e.scrollPages = r.pages;
            Node* hit = HitTest(root, r.position);
            e.pressHit = hit;
            Bubble(hit, Ev::Scroll, e);
            break;
        }
        }
    }
    touches_.clear();
    for (auto& p : pointers_) {
        p.touch.delta =
            p.touch.phase == TouchPhase::Began ? Vec2{} : p.touch.position - p.frameStart;
        touches_.push_back(p.touch);
    }
}

void Input::DoPress(Node& root, int id, Vec2 pos) {
    if (FindPointer(id)) {
        DoMove(id, pos); // a second press of a finger that is down is only a move
        return;
    }
    Pointer p;
    p.touch = {id, pos, {}, pos, TouchPhase::Began};
    p.frameStart = p.lastEvent = pos;
    Node* hit = HitTest(root, pos);
    Button* button = NearestButton(hit);
    if (hit) p.hit = hit->Ref();
    lastPressHit_ = p.hit;
    lastPressInteractable_ = button && button->interactable;
    if (button) p.clickNode = button->node->Ref();
    // The pressed button becomes the current selection; a press elsewhere clears it.
    selection_ = button && button->interactable ? button->node->Ref() : NodeRef{};
    pointers_.push_back(p);
    PointerEvent e = MakeEvent(p);
    Node* taker = Bubble(hit, Ev::Down, e);
    if (Pointer* stored = FindPointer(id); stored && taker) stored->pressed = taker->Ref();
}

void Input::DoMove(int id, Vec2 pos) {
    Pointer* p = FindPointer(id);
    if (!p) return;
    if (p->touch.phase != TouchPhase::Began) p->touch.phase = TouchPhase::Moved;
    p->touch.position = pos;
    if (!p->dragging && !p->dragTried && Distance(pos, p->touch.pressPosition) >= dragThreshold) {
        p->dragTried = true;
        PointerEvent e = MakeEvent(*p);
        e.dragging = true;
        Node* taker = Bubble(p->hit.Get(), Ev::BeginDrag, e);
        p = FindPointer(id);
        if (!p) return;
        if (taker) {
            p->dragging = true;
            p->dragTarget = taker->Ref();
            // A drag taken by another node (a scroller under a button) is not a click.
            if (p->clickNode.Get() != taker) {
                p->eligibleForClick = false;
                if (Node* pressed = p->pressed.Get(); pressed && !p->upSent) {
                    p->upSent = true;
                    PointerEvent up = MakeEvent(*p);
                    Deliver(pressed, Ev::Up, up);
                    p = FindPointer(id);
                    if (!p) return;
                }
            }
        }
    }
    if (p->dragging) {
        if (Node* target = p->dragTarget.Get()) {
            PointerEvent e = MakeEvent(*p);
            p->lastEvent = pos;
            Deliver(target, Ev::Drag, e);
            return;
        }
    }
    p->lastEvent = pos;
}

void Input::DoRelease(Node& root, int id, Vec2 pos, bool cancelled) {
    Pointer* p = FindPointer(id);
    if (!p) return;
    if (!cancelled && !(pos == p->touch.position)) DoMove(id, pos);
    p = FindPointer(id);
    if (!p) return;
    p->touch.phase = TouchPhase::Ended;
    // Copies: the handlers below may press or release other fingers.
    Pointer state = *p;
    PointerEvent e = MakeEvent(state);
    if (state.dragging)
        if (Node* target = state.dragTarget.Get()) Deliver(target, Ev::EndDrag, e);
    if (!state.upSent)
        if (Node* pressed = state.pressed.Get()) Deliver(pressed, Ev::Up, e);
    if (cancelled || !state.eligibleForClick) return;
    Node* clickNode = state.clickNode.Get();
    if (!clickNode) return;
    Button* releasedOn = NearestButton(HitTest(root, pos));
    if (releasedOn && releasedOn->node == clickNode) releasedOn->Click();
}

void Input::Reset() {
    queue_.clear();
    std::vector<Pointer> pointers;
    pointers.swap(pointers_);
    touches_.clear();
    for (auto& p : pointers) {
        if (p.touch.phase == TouchPhase::Ended) continue;
        PointerEvent e = MakeEvent(p);
        if (p.dragging)
            if (Node* t = p.dragTarget.Get()) Deliver(t, Ev::EndDrag, e);
        if (!p.upSent)
            if (Node* t = p.pressed.Get()) Deliver(t, Ev::Up, e);
    }
}

} // namespace engine
