// The scene tree: nodes with a transform, show/hide, children and typed components.
// A node's origin is its pivot point; it sits at localPosition in the parent's space,
// whose origin is the parent's pivot point. World space is the root's space, in
// reference units with y upwards; the root is the canvas.
#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;
struct PointerEvent;

// During a subtree copy, maps each original node to its copy; nodes outside the copied
// subtree map to themselves, so references leaving the subtree stay as they were.
class NodeRemap {
public:
    Node* operator()(Node* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? original : it->second;
    }
    void Add(const Node* original, Node* copy) { map_[original] = copy; }

private:
    std::unordered_map<const Node*, Node*> map_;
};

// A weak reference to a node: Get() answers null once the node is destroyed. Held by
// long-lived engine objects (input, frame loop) that must not touch a dead node.
class NodeRef {
public:
    NodeRef() = default;
    Node* Get() const { return alive_ ? *alive_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    friend bool operator==(const NodeRef& a, const NodeRef& b) { return a.Get() == b.Get(); }

private:
    friend class Node;
    explicit NodeRef(std::shared_ptr<Node*> alive) : alive_(std::move(alive)) {}
    std::shared_ptr<Node*> alive_;
};

// Base of every component. Behaviours override the moments they care about; the
// frame loop calls Start once before the component's first Update.
class Component {
public:
    virtual ~Component() = default;
    Node* node = nullptr;
    bool started = false;
    // Start, Update and LateUpdate run in ascending order of this value, tree order
    // among equals; lets a controller start before the components that rely on it.
    int executionOrder = 0;

    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void Start() {}
    virtual void Update(float /*dt*/) {}
    virtual void LateUpdate(float /*dt*/) {}
    virtual void OnEnable() {}
    // After a subtree copy: point node references that lie inside the copied subtree at
    // their copies (see NodeRemap).
    virtual void RemapReferences(const NodeRemap& /*remap*/) {}
    // Input events reach every component on the node the event is dispatched to. An
    // event bubbles up to the first node where some component overrides the handler;
    // a component that wants to decline an event calls the base version.
    virtual void OnPointerDown(PointerEvent&);
    virtual void OnPointerUp(PointerEvent&);
    virtual void OnBeginDrag(PointerEvent&);
    virtual void OnDrag(PointerEvent&);
    virtual void OnEndDrag(PointerEvent&);
    // A mouse wheel or a scrolling key over the node (PointerEvent::scroll).
    virtual void OnScroll(PointerEvent&);
};

// Helper so a component gets a copying Clone by deriving from ComponentOf<Self>.
template <class Self> class ComponentOf : public Component {
public:
    std::unique_ptr<Component> Clone() const override {
        auto c = std::make_unique<Self>(static_cast<const Self&>(*this));
        c->node = nullptr;
        c->started = false;
        return c;
    }
};

enum class Hidden { Skip, Include };

class Node {
public:
    explicit Node(std::string name = {});
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;
    std::string tag;
    Vec3 localPosition;
    Vec2 localScale{1, 1};
    float localRotation = 0; // degrees about the screen normal, counter-clockwise
    Vec2 size{100, 100};     // unscaled width and height of the node's rectangle
    Vec2 pivot{0.5f, 0.5f};  // the origin inside the rectangle, 0..1 from the lower left

    // Show/hide.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Tree.
    Node* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Node* Child(int index) const; // null when out of range
    Node* AddChild(std::unique_ptr<Node> child, int index = -1);
    Node* NewChild(std::string childName);
    std::unique_ptr<Node> Detach();
    void SetParent(Node* newParent, int index = -1); // keeps local values
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // First node called `nodeName` in tree order (pre-order, this node included).
    Node* Find(std::string_view nodeName);
    const Node* Find(std::string_view nodeName) const;
    // Path lookup below this node, "a/b/c" (each part a direct child).
    Node* FindPath(std::string_view path);

    // Components.
    template <class T, class... Args> T* Add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T> T* Get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Every T on this node and below, in tree order.
    template <class T> std::vector<T*> GetInChildren(Hidden hidden = Hidden::Skip) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, hidden);
        return out;
    }
    void AttachComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Transforms.
    Affine LocalToParent() const;
    Affine LocalToWorld() const;
    Vec2 WorldPosition() const;          // the pivot point in world space
    void SetWorldPosition(Vec2 world);   // keeps depth
    Vec2 WorldToLocal(Vec2 world) const; // screen-to-local: screen points are world points
    Rect LocalRect() const;              // the node's rectangle in its own space
    Vec2 LossyScale() const;             // product of the scales up to the root

    Vec2 ScreenToLocal(Vec2 screen) const { return WorldToLocal(screen); }
    Vec2 LocalToWorldPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
    // Axis-aligned bounds of the node's rectangle in world space.
    Rect WorldRect() const;
    // The centre of the node's rectangle in world space (where a tap on it lands).
    Vec2 WorldCenter() const;

    // A deep copy of this subtree (components cloned, not started), with no parent.
    // References between nodes of the subtree are moved onto the copies.
    std::unique_ptr<Node> Clone() const;
    // Copies `templ` and adds the copy under `parent` at `index` (-1: last).
    static Node* Instantiate(const Node& templ, Node* parent, int index = -1);

    // A weak reference that notices when this node is destroyed.
    NodeRef Ref();

    // Incremented whenever the tree below any node changes shape; lets caches notice.
    static unsigned long TreeVersion();
    // Incremented whenever a node that handed out a NodeRef is destroyed: a holder that
    // saw its node alive at one value need not look again until the value changes.
    static std::uint64_t RefDeaths() { return refDeaths_; }

private:
    template <class T> void CollectInChildren(std::vector<T*>& out, Hidden hidden) const {
        if (hidden == Hidden::Skip && !activeSelf_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_)
            ch->CollectInChildren<T>(out, hidden);
    }

    std::unique_ptr<Node> CloneInto(NodeRemap& remap) const;

    static inline std::uint64_t refDeaths_ = 1; // a holder starts at 0: its first look happens
    bool activeSelf_ = true;
    std::shared_ptr<Node*> alive_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
