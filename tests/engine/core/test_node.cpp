// Scene tree extras: screen-to-local, template copies with their references, element
// collection, weak node references.
#include "engine/Components.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scroll.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Node, ScreenToLocalUndoesScaleRotationAndOffset) {
    Node root("root");
    Node* a = root.NewChild("a");
    a->localPosition = {100, 50, 0};
    a->localScale = {2, 2};
    a->localRotation = 90;
    Vec2 local = a->ScreenToLocal({100, 70}); // 20 up from a's pivot, a is turned 90°
    EXPECT_NEAR(local.x, 10, 1e-4);
    EXPECT_NEAR(local.y, 0, 1e-4);
    Vec2 back = a->LocalToWorldPoint(local);
    EXPECT_NEAR(back.x, 100, 1e-4);
    EXPECT_NEAR(back.y, 70, 1e-4);
}

TEST(Node, WorldCenterFollowsThePivot) {
    Node root("root");
    Node* a = root.NewChild("a");
    a->size = {200, 100};
    a->pivot = {0, 0};
    a->localPosition = {10, 20, 0};
    Vec2 c = a->WorldCenter();
    EXPECT_FLOAT_EQ(c.x, 110);
    EXPECT_FLOAT_EQ(c.y, 70);
}

TEST(Node, InstantiateCopiesUnderParentAndMovesInnerReferences) {
    Node templ("page");
    Node* outside = nullptr;
    Node holder("holder");
    outside = holder.NewChild("elsewhere");
    Node* area = templ.NewChild("area");
    Node* grid = area->NewChild("grid");
    auto* sv = area->Add<ScrollView>();
    sv->content = grid;
    auto* pager = templ.Add<PagedScroller>();
    pager->pages = area;
    pager->nextArrow = outside; // outside the copied subtree: kept as is

    Node parent("parent");
    parent.NewChild("first");
    Node* copy = Node::Instantiate(templ, &parent, 0);
    ASSERT_EQ(parent.Child(0), copy);
    ASSERT_EQ(copy->Parent(), &parent);
    Node* copyArea = copy->Find("area");
    ASSERT_NE(copyArea, area);
    EXPECT_EQ(copyArea->Get<ScrollView>()->content, copyArea->Find("grid"));
    EXPECT_EQ(copy->Get<PagedScroller>()->pages, copyArea);
    EXPECT_EQ(copy->Get<PagedScroller>()->nextArrow, outside);
    EXPECT_FALSE(copy->Get<PagedScroller>()->Initialized());
}

TEST(Node, CollectsElementsInTreeOrderWithOrWithoutHidden) {
    Node root("root");
    Node* a = root.NewChild("a");
    Node* hidden = root.NewChild("hidden");
    Node* inner = hidden->NewChild("inner");
    Node* b = root.NewChild("b");
    a->Add<Image>();
    inner->Add<Image>();
    b->Add<Image>();
    b->Add<Text>();
    hidden->SetActive(false);
    auto shown = root.GetInChildren<Image>();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->node, a);
    EXPECT_EQ(shown[1]->node, b);
    auto all = root.GetInChildren<Image>(Hidden::Include);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1]->node, inner);
    EXPECT_EQ(root.GetInChildren<Text>().size(), 1u);
}

TEST(Node, RefNoticesDestruction) {
    Node root("root");
    Node* a = root.NewChild("a");
    NodeRef ref = a->Ref();
    EXPECT_EQ(ref.Get(), a);
    a->Detach(); // the returned owner is dropped at once
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST(Node, SetParentRefusesNodesOwnedElsewhereAndCycles) {
    std::vector<std::string> lines;
    SetLogSink([&](const std::string& l) { lines.push_back(l); });
    Node root("root"), other("other");
    Node* a = root.NewChild("a");
    Node* b = a->NewChild("b");
    other.SetParent(a); // `other` lives on this stack frame; it must not be adopted
    a->SetParent(b);    // below itself
    SetLogSink({});
    EXPECT_EQ(other.Parent(), nullptr);
    EXPECT_EQ(a->Parent(), &root);
    EXPECT_EQ(lines.size(), 2u);
    b->SetParent(&root, 0);
    EXPECT_EQ(root.Child(0), b);
}
