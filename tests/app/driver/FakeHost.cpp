// The test host: the driver scene of tests/fixtures/scenes built in code, and just
// enough input behaviour to tell a reached target from a missed one.
#include "FakeHost.h"

#include "app/driver/TextFormat.h"

#include <cmath>

namespace drivertest {

namespace {

engine::Node* Add(engine::Node* parent, const std::string& name, engine::Vec2 pos,
                  engine::Vec2 size) {
    engine::Node* n = parent->NewChild(name);
    n->localPosition = {pos.x, pos.y, 0};
    n->size = size;
    return n;
}

engine::Node* AddButton(engine::Node* parent, const std::string& name, engine::Vec2 pos,
                        std::map<std::string, int>& clicks) {
    engine::Node* n = Add(parent, name, pos, {500, 160});
    n->Add<engine::Image>();
    auto* b = n->Add<engine::Button>();
    b->onClick = [&clicks, name] { ++clicks[name]; };
    engine::Node* label = Add(n, name + "_Text", {0, 0}, {480, 140});
    label->Add<engine::Text>()->text = name;
    return n;
}

bool Inside(const engine::Node& n, engine::Vec2 world) {
    engine::Vec2 local = n.WorldToLocal(world);
    return n.LocalRect().Contains(local);
}

void Collect(engine::Node* n, engine::Vec2 world, engine::Node*& top) {
    if (!n->ActiveSelf()) return;
    auto* image = n->Get<engine::Image>();
    if (image && image->enabled && image->raycastTarget && Inside(*n, world)) top = n;
    for (int i = 0; i < n->ChildCount(); ++i)
        Collect(n->Child(i), world, top);
}

} // namespace

FakeHost::FakeHost() : root(std::make_unique<engine::Node>("Canvas")) {
    root->size = {1080, 1920};
    auto* title = Add(root.get(), "Title", {0, 800}, {900, 150})->Add<engine::Text>();
    title->text = "<size=75%>Driver</size> \"scene\"\nline two";
    AddButton(root.get(), "PlayButton", {0, 560}, clicks)->Get<engine::Image>()->color = {
        0.2f, 0.55f, 0.8625f, 1};
    AddButton(root.get(), "SettingsButton", {0, 360}, clicks);
    AddButton(root.get(), "HiddenButton", {0, 160}, clicks)->SetActive(false);
    AddButton(root.get(), "CoveredButton", {0, -40}, clicks);
    Add(root.get(), "Cover", {0, -40}, {700, 200})->Add<engine::Image>();
    AddButton(root.get(), "DisabledButton", {0, -240}, clicks)
        ->Get<engine::Button>()
        ->interactable = false;
    engine::Node* pager = Add(root.get(), "Pager", {0, -600}, {1000, 400});
    pager->Add<engine::Image>();
    pager->Add<FakePager>();
    engine::Node* pages = Add(pager, "Pages", {0, 0}, {1000, 400});
    for (int i = 0; i < 3; ++i)
        Add(pages, "Page_" + std::to_string(i), {1000.0f * i, 0}, {1000, 400});
}

void FakeHost::RunFrame(float dt) {
    ++frames;
    lastDt = dt;
    log.push_back("frame");
    for (auto* p : root->GetInChildren<FakePager>(engine::Hidden::Include))
        if (p->settleFrames > 0) --p->settleFrames;
}

engine::Node* FakeHost::HitTest(engine::Vec2 world) const {
    engine::Node* top = nullptr;
    Collect(root.get(), world, top);
    return top;
}

void FakeHost::TouchDown(int finger, engine::Vec2 w) {
    log.push_back("down " + std::to_string(finger) + " " + driver::FormatNumber(w.x) + " " +
                  driver::FormatNumber(w.y));
    downAt_[finger] = w;
    downOn_[finger] = HitTest(w);
    if (finger == 0) pressTarget = downOn_[finger];
}

void FakeHost::TouchMove(int finger, engine::Vec2 w) {
    log.push_back("move " + std::to_string(finger) + " " + driver::FormatNumber(w.x) + " " +
                  driver::FormatNumber(w.y));
}

void FakeHost::TouchUp(int finger, engine::Vec2 w) {
    log.push_back("up " + std::to_string(finger) + " " + driver::FormatNumber(w.x) + " " +
                  driver::FormatNumber(w.y));
    engine::Node* on = downOn_[finger];
    engine::Vec2 moved = w - downAt_[finger];
    // A swipe over a pager turns it one page against the finger's direction.
    for (engine::Node* n = on; n; n = n->Parent()) {
        if (auto* p = n->Get<FakePager>()) {
            if (p->enabled && std::fabs(moved.x) > 200) {
                int next = p->page + (moved.x < 0 ? 1 : -1);
                if (next >= 0 && next < p->pageCount) p->page = next;
                p->settleFrames = 20;
                if (p->hideOnTurn) n->SetActive(false);
            }
            return;
        }
    }
    if (on && HitTest(w) == on)
        if (auto* b = on->Get<engine::Button>()) b->Click();
}

std::optional<driver::PagerState> FakeHost::Pager(engine::Node* node) const {
    auto* p = node->Get<FakePager>();
    if (!p) return std::nullopt;
    return driver::PagerState{p->page, p->pageCount, p->settleFrames == 0};
}

} // namespace drivertest
