// Scene tree implementation: ownership, sibling order, lookup, transforms and cloning.
#include "engine/Node.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
unsigned long g_treeVersion = 0;
}

unsigned long Node::TreeVersion() {
    return g_treeVersion;
}

Node::Node(std::string n) : name(std::move(n)) {}
Node::~Node() {
    if (alive_) {
        *alive_ = nullptr;
        ++refDeaths_;
    }
}

NodeRef Node::Ref() {
    if (!alive_) alive_ = std::make_shared<Node*>(this);
    return NodeRef(alive_);
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_) return false;
    return true;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    ++g_treeVersion;
    if (!wasActive && ActiveInHierarchy()) {
        // Components below that become shown hear about it.
        struct Walk {
            static void Run(Node* n) {
                if (!n->activeSelf_) return;
                for (auto& c : n->components_)
                    c->OnEnable();
                for (auto& ch : n->children_)
                    Run(ch.get());
            }
        };
        Walk::Run(this);
    }
}

Node* Node::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

Node* Node::AddChild(std::unique_ptr<Node> child, int index) {
    if (!child) return nullptr;
    child->parent_ = this;
    Node* raw = child.get();
    if (index < 0 || index >= ChildCount())
        children_.push_back(std::move(child));
    else
        children_.insert(children_.begin() + index, std::move(child));
    ++g_treeVersion;
    return raw;
}

Node* Node::NewChild(std::string childName) {
    return AddChild(std::make_unique<Node>(std::move(childName)));
}

std::unique_ptr<Node> Node::Detach() {
    if (!parent_) return nullptr;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    sib.erase(it);
    parent_ = nullptr;
    ++g_treeVersion;
    return self;
}

void Node::SetParent(Node* newParent, int index) {
    if (!newParent || newParent == parent_) {
        if (newParent && index >= 0) SetSiblingIndex(index);
        return;
    }
    // A parentless node belongs to whoever made it (a scene, a template table, a test);
    // taking it over here would free it twice, so only attached nodes move.
    if (!parent_) {
        Log("SetParent: '" + name + "' has no parent and is owned elsewhere; use AddChild");
        return;
    }
    for (const Node* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log("SetParent: '" + name + "' cannot move below itself");
            return;
        }
    newParent->AddChild(Detach(), index);
}

int Node::SiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    int from = SiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (from == index) return;
    std::unique_ptr<Node> self = std::move(sib[static_cast<size_t>(from)]);
    sib.erase(sib.begin() + from);
    sib.insert(sib.begin() + index, std::move(self));
    ++g_treeVersion;
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->ChildCount() - 1);
}

Node* Node::Find(std::string_view nodeName) {
    return const_cast<Node*>(static_cast<const Node*>(this)->Find(nodeName));
}

const Node* Node::Find(std::string_view nodeName) const {
    if (name == nodeName) return this;
    for (auto& ch : children_)
        if (const Node* hit = ch->Find(nodeName)) return hit;
    return nullptr;
}

Node* Node::FindPath(std::string_view path) {
    Node* cur = this;
    while (cur && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        Node* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name == part) {
                next = ch.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return cur;
}

void Node::AttachComponent(std::unique_ptr<Component> c) {
    c->node = this;
    components_.push_back(std::move(c));
    ++g_treeVersion;
}

Affine Node::LocalToParent() const {
    float rad = localRotation * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs * localScale.x, sn * localScale.x, -sn * localScale.y,
            cs * localScale.y, localPosition.x,   localPosition.y};
}

Affine Node::LocalToWorld() const {
    Affine m = LocalToParent();
    for (const Node* p = parent_; p; p = p->parent_)
        m = p->LocalToParent() * m;
    return m;
}

Vec2 Node::WorldPosition() const {
    if (!parent_) return {localPosition.x, localPosition.y};
    return parent_->LocalToWorld().Apply({localPosition.x, localPosition.y});
}

void Node::SetWorldPosition(Vec2 world) {
    Vec2 local = parent_ ? parent_->WorldToLocal(world) : world;
    localPosition.x = local.x;
    localPosition.y = local.y;
}

Vec2 Node::WorldToLocal(Vec2 world) const {
    return LocalToWorld().Inverse().Apply(world);
}

Rect Node::LocalRect() const {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 Node::LossyScale() const {
    Vec2 s = localScale;
    for (const Node* p = parent_; p; p = p->parent_) {
        s.x *= p->localScale.x;
        s.y *= p->localScale.y;
    }
    return s;
}

Rect Node::WorldRect() const {
    Affine m = LocalToWorld();
    Rect r = LocalRect();
    Vec2 corners[4] = {m.Apply(r.Min()), m.Apply({r.x + r.w, r.y}), m.Apply(r.Max()),
                       m.Apply({r.x, r.y + r.h})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (Vec2 c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Vec2 Node::WorldCenter() const {
    return LocalToWorld().Apply(LocalRect().Center());
}

std::unique_ptr<Node> Node::Clone() const {
    NodeRemap remap;
    auto copy = CloneInto(remap);
    // References are moved once every copy exists, so forward references work too.
    struct Walk {
        static void Run(Node* n, const NodeRemap& r) {
            for (auto& c : n->components_)
                c->RemapReferences(r);
            for (auto& ch : n->children_)
                Run(ch.get(), r);
        }
    };
    Walk::Run(copy.get(), remap);
    return copy;
}

Node* Node::Instantiate(const Node& templ, Node* parent, int index) {
    if (!parent) return nullptr;
    return parent->AddChild(templ.Clone(), index);
}

std::unique_ptr<Node> Node::CloneInto(NodeRemap& remap) const {
    auto copy = std::make_unique<Node>(name);
    remap.Add(this, copy.get());
    copy->tag = tag;
    copy->localPosition = localPosition;
    copy->localScale = localScale;
    copy->localRotation = localRotation;
    copy->size = size;
    copy->pivot = pivot;
    copy->activeSelf_ = activeSelf_;
    for (auto& c : components_)
        copy->AttachComponent(c->Clone());
    for (auto& ch : children_)
        copy->AddChild(ch->CloneInto(remap));
    return copy;
}

} // namespace engine
