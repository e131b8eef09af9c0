// Hit testing: draw order, show/hide, disabled and non-target images, alpha thresholds
// on raster and vector pictures, masks (also rotated).
#include "engine/Components.h"
#include "engine/Input.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// 2 x 2 pixels: opaque top-left and bottom-right, transparent elsewhere.
PictureRef Checker() {
    auto p = std::make_shared<Picture>();
    p->name = "checker";
    p->width = p->height = 2;
    // Four bytes a pixel, alpha last, top row first: the two 255s are the alphas of pixels 0 and
    // 3.
    p->rgba = {0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255};
    return p;
}

// A triangle over the lower-left half of a 100 x 100 square.
PictureRef Triangle() {
    auto s = std::make_shared<VectorShape>();
    s->rings = {{{0, 0}, {100, 0}, {0, 100}}};
    // Must follow the filling of rings, since the bounds are worked out from them.
    s->ComputeBounds();
    auto p = std::make_shared<Picture>();
    p->name = "shape:tri";
    p->shape = s;
    return p;
}

struct Scene {
    Node root{"root"};
    // With the default centred pivot pos is the middle of the box, so a 100 x 100 box at (0, 0)
    // covers -50 to 50 on both axes. The image has no picture yet still takes hits.
    Node* Box(Node* parent, const char* name, Vec2 pos, Vec2 size = {100, 100}) {
        Node* n = parent->NewChild(name);
        n->localPosition = {pos.x, pos.y, 0};
        n->size = size;
        n->Add<Image>();
        return n;
    }
};

} // namespace

TEST(HitTest, LaterSiblingsAndChildrenAreOnTop) {
    Scene s;
    Node* under = s.Box(&s.root, "under", {0, 0});
    Node* over = s.Box(&s.root, "over", {0, 0});
    Node* child = s.Box(under, "child", {0, 0}, {20, 20});
    // A later sibling beats the whole earlier subtree, so over wins against child although child
    // sits deeper.
    EXPECT_EQ(HitTest(s.root, {0, 0}), over);
    over->SetActive(false);
    EXPECT_EQ(HitTest(s.root, {0, 0}), child);
    // The child spans only -10 to 10, so this point falls past it onto its parent.
    EXPECT_EQ(HitTest(s.root, {30, 30}), under);
    EXPECT_EQ(HitTest(s.root, {300, 0}), nullptr);
}

TEST(HitTest, HiddenDisabledAndNonTargetsAreSkipped) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(Node*);
    };
    const Case cases[] = {
        {"hidden", [](Node* n) { n->SetActive(false); }},
        {"hidden parent", [](Node* n) { n->Parent()->SetActive(false); }},
        {"image disabled", [](Node* n) { n->Get<Image>()->enabled = false; }},
        {"not a raycast target", [](Node* n) { n->Get<Image>()->raycastTarget = false; }},
        {"squashed to nothing",
         [](Node* n) {
             n->localScale = {0, 1};
         }},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case keeps one change from leaking into the next.
        Scene s;
        Node* back = s.Box(&s.root, "back", {0, 0});
        // Holds front alone, so hiding the parent leaves back reachable.
        Node* group = s.root.NewChild("group");
        Node* front = s.Box(group, "front", {0, 0});
        c.change(front);
        EXPECT_EQ(HitTest(s.root, {0, 0}), back) << c.what;
    }
}

TEST(HitTest, AlphaThresholdOnRasterPicture) {
    Scene s;
    Node* back = s.Box(&s.root, "back", {0, 0});
    Node* pic = s.Box(&s.root, "pic", {0, 0});
    pic->Get<Image>()->picture = Checker();
    // Without a threshold the whole rectangle takes the tap.
    EXPECT_EQ(HitTest(s.root, {25, 25}), pic);
    // Pixel alphas here are 0 or 255, so 0.1 parts them cleanly. The point (25, 25) lies in the
    // right column and top row, whose alpha is 0.
    pic->Get<Image>()->alphaHitMinimum = 0.1f;
    EXPECT_EQ(HitTest(s.root, {-25, 25}), pic);   // opaque top-left
    EXPECT_EQ(HitTest(s.root, {25, 25}), back);   // transparent top-right passes through
    EXPECT_EQ(HitTest(s.root, {25, -25}), pic);   // opaque bottom-right
    EXPECT_EQ(HitTest(s.root, {-25, -25}), back); // transparent bottom-left
}

TEST(HitTest, VectorShapeUsesPointInShape) {
    Scene s;
    Node* back = s.Box(&s.root, "back", {0, 0});
    Node* tri = s.Box(&s.root, "tri", {0, 0});
    tri->Get<Image>()->picture = Triangle();
    tri->Get<Image>()->alphaHitMinimum = 0.1f;
    // Measured from the box's lower-left corner this is (20, 20), inside the slanted edge as 20 +
    // 20 < 100. The next point is (80, 80), and 160 > 100 puts it outside.
    EXPECT_EQ(HitTest(s.root, {-30, -30}), tri);
    EXPECT_EQ(HitTest(s.root, {30, 30}), back);
    tri->Get<Image>()->alphaHitMinimum = 0; // the "collider" rule: the whole rectangle
    EXPECT_EQ(HitTest(s.root, {30, 30}), tri);
}

TEST(HitTest, MaskClipsItsSubtreeEvenWhenRotated) {
    Scene s;
    Node* back = s.Box(&s.root, "back", {0, 0}, {1000, 1000});
    Node* mask = s.root.NewChild("mask");
    mask->size = {100, 100};
    mask->Add<Mask>();
    // Reaches 300 units each way, far past the mask's 50, so a miss at (200, 0) can only come from
    // clipping.
    Node* big = s.Box(mask, "big", {0, 0}, {600, 600});
    EXPECT_EQ(HitTest(s.root, {10, 10}), big);
    EXPECT_EQ(HitTest(s.root, {200, 0}), back); // outside the mask: the child is clipped
    mask->localRotation = 45;                   // the corner (48, 48) is now outside
    // In the mask's turned axes the point is about 67.9 along one axis, beyond 50. The next one,
    // (0, 65), comes to about 46 on each axis and stays inside.
    EXPECT_EQ(HitTest(s.root, {48, 48}), back);
    EXPECT_EQ(HitTest(s.root, {0, 65}), big); // inside the turned square
    mask->Get<Mask>()->enabled = false;
    EXPECT_EQ(HitTest(s.root, {200, 0}), big);
}

TEST(HitTest, TextTakesHitsOnlyWhenAsked) {
    Scene s;
    Node* back = s.Box(&s.root, "back", {0, 0});
    Node* label = s.root.NewChild("label");
    auto* t = label->Add<Text>();
    // Text starts with raycastTarget off, unlike Image, so the label on top lets the hit through.
    EXPECT_EQ(HitTest(s.root, {0, 0}), back);
    t->raycastTarget = true;
    EXPECT_EQ(HitTest(s.root, {0, 0}), label);
}
