// The frame loop's phases. Components are collected before a phase runs and each is
// checked again just before its call, because handlers add and destroy nodes freely.
#include "engine/FrameLoop.h"
#include "engine/Components.h"
#include "engine/Picture.h"

#include "engine/Input.h"
#include "engine/Sequence.h"
#include "engine/Services.h"

#include <algorithm>

namespace engine {

namespace {

struct Slot {
    NodeRef node;
    Component* component;
    int order;
};

// Components on shown nodes, in tree order, then stably by execution order.
void Collect(Node& n, std::vector<Slot>& out) {
    if (!n.ActiveSelf()) return;
    for (auto& c : n.Components())
        out.push_back({n.Ref(), c.get(), c->executionOrder});
    for (int i = 0; i < n.ChildCount(); ++i)
        Collect(*n.Child(i), out);
}

std::vector<Slot> Gather(Node& root) {
    std::vector<Slot> slots;
    if (!root.ActiveInHierarchy()) return slots;
    Collect(root, slots);
    std::stable_sort(slots.begin(), slots.end(),
                     [](const Slot& a, const Slot& b) { return a.order < b.order; });
    return slots;
}

// The component is still attached to a live, shown node.
bool Usable(const Slot& s) {
    Node* n = s.node.Get();
    if (!n || !n->ActiveInHierarchy()) return false;
    for (auto& c : n->Components())
        if (c.get() == s.component) return true;
    return false;
}

} // namespace

FrameLoop::HandlerId FrameLoop::AddPerFrame(Handler h) {
    perFrame_.push_back({nextId_, std::move(h)});
    return nextId_++;
}

FrameLoop::HandlerId FrameLoop::AddAfterFrame(Handler h) {
    afterFrame_.push_back({nextId_, std::move(h)});
    return nextId_++;
}

void FrameLoop::Remove(HandlerId id) {
    for (auto* list : {&perFrame_, &afterFrame_})
        for (auto& e : *list)
            if (e.id == id) e.fn = nullptr; // swept after the phase; safe while running
}

void FrameLoop::RunHandlers(std::vector<Entry>& list, float dt) {
    // Handlers added during the phase wait for the next frame.
    size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        if (!list[i].fn) continue;
        Handler fn = list[i].fn; // the handler may remove itself
        fn(dt);
    }
    std::erase_if(list, [](const Entry& e) { return !e.fn; });
}

void FrameLoop::StartComponents() {
    // Nothing can be waiting to start while the tree has not changed since a pass that
    // found nothing (adding components and showing nodes both change it).
    if (checkedRoot_ == root && checkedVersion_ == Node::TreeVersion()) return;
    // Starting may create components (a controller instantiating templates); those start
    // in the same frame, before anything updates. The bound stops a Start that keeps
    // adding components from hanging the frame.
    bool any = true;
    for (int pass = 0; pass < 16 && any; ++pass) {
        any = false;
        for (const Slot& s : Gather(*root)) {
            if (s.component->started || !Usable(s)) continue;
            s.component->started = true;
            s.component->Start();
            any = true;
        }
    }
    if (any) return; // still starting: look again next frame
    checkedRoot_ = root;
    checkedVersion_ = Node::TreeVersion();
}

void FrameLoop::UpdateComponents(Phase phase, float dt) {
    for (const Slot& s : Gather(*root)) {
        if (!s.component->started || !Usable(s)) continue;
        if (phase == Phase::Update)
            s.component->Update(dt);
        else
            s.component->LateUpdate(dt);
    }
}

void Drawer::PrepareToShow(const Node& top, const Rect& world) {
    PictureCache::Shared().DecodeAhead(PicturesToShow(top, world));
}

void FrameLoop::PrepareToShow(const Node& top, const Rect& world) {
    if (drawer)
        drawer->PrepareToShow(top, world);
    else
        PictureCache::Shared().DecodeAhead(PicturesToShow(top, world));
}

void FrameLoop::PrepareToGrowIn(const Node& top, const Rect& world) {
    if (drawer)
        drawer->PrepareToGrowIn(top, world);
    else
        PrepareToShow(top, world);
}

void FrameLoop::KeepTexturesThroughMove(const Node& top) {
    if (drawer) drawer->KeepTexturesThroughMove(top);
}

void FrameLoop::Tick(float dt) {
    dt_ = dt;
    if (sequences) sequences->BeginFrame(dt);
    if (input && root) input->ProcessFrame(*root);
    if (root) StartComponents();
    RunHandlers(perFrame_, dt);
    if (root) UpdateComponents(Phase::Update, dt);
    if (sequences) sequences->Step(dt);
    RunHandlers(afterFrame_, dt);
    if (root) UpdateComponents(Phase::LateUpdate, dt);
    if (prefs) prefs->Flush();
    time_ += dt;
    drewLast_ = root && DrawDue();
    if (drewLast_) {
        if (drawer) drawer->DrawFrame(*root, DrawHint{ambientOnly_, &ambientNow_});
        ++framesDrawn_;
    }
    ++frames_;
}

void FrameLoop::SetVisible(bool visible) {
    if (visible && !visible_) redraw_ = true; // what was on screen is gone or stale
    visible_ = visible;
}

void FrameLoop::PaceAmbient(float devicePixelsPerUnit, bool softwareRenderer) {
    if (devicePixelsPerUnit <= 0) return; // no screen yet: keep what was set
    // At most 30 a second either way: a slow drift reads as smooth at 30, and on a phone
    // every frame drawn is battery.
    ambientRate = 30;
    ambientStep = (softwareRenderer ? 2.0f : 1.0f) / devicePixelsPerUnit;
}

bool FrameLoop::Resting() const {
    return !visible_ || (!redraw_ && time_ - lastDrawTime_ >= restAfter);
}

void FrameLoop::AddAmbient(Node& node) {
    ambientNodes_.push_back(node.Ref());
}

bool FrameLoop::DrawDue() {
    if (!visible_) return false;
    std::erase_if(ambientNodes_, [](const NodeRef& r) { return !r; });
    ambientNow_.clear();
    for (const NodeRef& r : ambientNodes_)
        ambientNow_.push_back(r.Get());
    record_.Capture(*root, ambientNow_);
    bool due = redraw_ || record_.Main() != drawn_.Main();
    ambientOnly_ = false;
    const float moved = due ? 0 : record_.AmbientMoveFrom(drawn_);
    if (!due && moved > 0 && moved >= ambientStep) {
        ambientOnly_ = true;
        // A little slack so that 60 frames a second give exactly every other one at 30.
        double interval = ambientRate > 0 ? 1.0 / ambientRate : 0;
        due = time_ - lastDrawTime_ >= interval - 1e-4;
    }
    if (!due) return false;
    std::swap(record_, drawn_);
    redraw_ = false;
    lastDrawTime_ = time_;
    return true;
}

} // namespace engine
