// Scene files: every section builds its nodes and components; shapes are shared;
// references resolve; templates copy; errors name the file, the JSON path and why.
#include "engine/InputLimits.h"
#include "engine/SceneFile.h"
#include "engine/Scroll.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// An empty component that SetUp registers under the name "Marker". A scene's "behaviours" list can
// then create it by name, and Get<Marker>() shows whether that happened.
class Marker : public ComponentOf<Marker> {};

// Shared by three tests, so a change here can break more than one. Some values are left out on
// purpose for the expectations: node "a" has no size and takes the 40 by 20 bounds of shape "sq",
// and "left" has none and takes the size of its picture. "pages" starts without children, which
// the template test relies on when it counts them. The text must end in its closing brace, because
// the cutting test expects each shorter piece of it to fail.
const char* kScene = R"({
  "shapes": {"sq": {"fill": [[0,0, 40,0, 40,20, 0,20]]},
             "line": {"stroke": [[0,0, 10,10]]}},
  "colors": {"activeColor": "#FF000080"},
  "templates": {
    "page": {"name": "page", "size": [1000, 500],
             "children": [{"name": "area", "scroll": {"horizontal": false, "content": "grid"},
                           "children": [{"name": "grid"}]}]}
  },
  "root": {"name": "Canvas", "size": [1080, 1920], "children": [
    {"name": "a", "tag": "thin", "pos": [1, 2, 3], "scale": 2, "rot": 45, "pivot": [0, 1],
     "active": false,
     "image": {"picture": "shape:sq", "color": "@activeColor", "alphaHit": 0.1,
               "fill": "radial", "fillAmount": 0.25, "raycast": false},
     "outline": [{"kind": "smooth", "color": [0, 0, 1], "distance": [2, -2]}],
     "behaviours": ["Marker"]},
    {"name": "b", "size": [10, 10], "image": {"picture": "shape:sq"},
     "text": {"text": "<sprite=0> Hi", "align": "topLeft", "min": 20, "max": 80,
              "autoSize": true, "symbols": "eu_Symbols", "color": "#112233"},
     "button": {"interactable": false, "transition": "none"}},
    {"name": "pager", "size": [1000, 500], "mask": {"showGraphic": false},
     "pager": {"pages": "pages", "prev": "left", "next": "right", "start": 1},
     "children": [{"name": "pages",
                   "grid": {"cell": [50, 60], "spacing": [1, 2], "padding": [4, 8], "columns": 3}}]},
    {"name": "left", "button": {}, "image": {"picture": "eu_flags_FR"}},
    {"name": "right", "button": {}}
  ]}
})";

// GoogleTest makes a fresh fixture for each test, so pictures and behaviours registered in one
// test do not reach another. Load hands the parser pointers to both members, so what SetUp puts in
// them is what a scene can name.
struct SceneFixture : ::testing::Test {
    MapPictureLibrary pictures;
    BehaviourRegistry behaviours;
    void SetUp() override {
        // Its 30 by 20 size is what node "left" is expected to take, so change the two together.
        auto flag = std::make_shared<Picture>();
        flag->name = "eu_flags_FR";
        flag->width = 30;
        flag->height = 20;
        pictures.pictures["eu_flags_FR"] = flag;
        // The sheet needs no symbols: the test compares the pointer in the Text component with
        // this one and draws nothing.
        auto sheet = std::make_shared<SymbolSheet>();
        sheet->name = "eu_Symbols";
        pictures.sheets["eu_Symbols"] = sheet;
        // Must happen before Load. A name that is not registered is a load error, as the "Unknown"
        // case in the error table shows.
        behaviours.Register<Marker>("Marker");
    }
    // Parses from memory. "screen.json" is just the label that opens each error message, so no
    // such file has to exist.
    SceneLoadResult Load(const std::string& text) {
        return ParseScene(text, "screen.json", {&pictures, &behaviours});
    }
};

} // namespace

// Loads the big scene once and checks it node by node: plain values on "a", shared objects and
// explicit sizes on "b", then references between nodes on "pager".
TEST_F(SceneFixture, BuildsNodesAndComponents) {
    auto r = Load(kScene);
    // GoogleTest evaluates the streamed message only when the assertion fails, so errors[0] is not
    // read from an empty list after a good load.
    ASSERT_TRUE(r.Ok()) << r.errors[0];
    Node& root = *r.scene.root;
    EXPECT_EQ(root.size, (Vec2{1080, 1920}));
    Node* a = root.Find("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->tag, "thin");
    EXPECT_EQ(a->localPosition, (Vec3{1, 2, 3}));
    // A single number for "scale" applies to both axes.
    EXPECT_EQ(a->localScale, (Vec2{2, 2}));
    EXPECT_FLOAT_EQ(a->localRotation, 45);
    EXPECT_EQ(a->pivot, (Vec2{0, 1}));
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(a->size, (Vec2{40, 20})); // no size given: the shape's bounds
    auto* img = a->Get<Image>();
    // "@activeColor" is looked up in the scene's "colors". The last two hex digits of #FF000080
    // are the alpha: 0x80 is 128, so 128/255, about 0.502.
    EXPECT_EQ(img->color, (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_FLOAT_EQ(img->alphaHitMinimum, 0.1f);
    EXPECT_EQ(img->fillMethod, FillMethod::Radial360);
    EXPECT_FALSE(img->raycastTarget);
    auto* outline = a->Get<Outline>();
    EXPECT_EQ(outline->kind, OutlineKind::Smooth);
    EXPECT_EQ(outline->distance, (Vec2{2, -2}));
    // A colour given as a list of three numbers gets alpha 1.
    EXPECT_EQ(outline->color, (Color{0, 0, 1, 1}));
    EXPECT_TRUE(a->Get<Marker>());

    Node* b = root.Find("b");
    // An explicit size wins over the picture's: the same shape gave node "a" 40 by 20.
    EXPECT_EQ(b->size, (Vec2{10, 10}));
    EXPECT_EQ(b->Get<Image>()->picture, img->picture); // one shape, one shared picture
    auto* text = b->Get<Text>();
    EXPECT_EQ(text->alignment, TextAlign::TopLeft);
    // Compares pointers, so the text must hold the library's own sheet and not an equal copy.
    EXPECT_EQ(text->symbols, pictures.sheets["eu_Symbols"]);
    EXPECT_TRUE(text->autoSize);
    EXPECT_FALSE(b->Get<Button>()->interactable);
    EXPECT_EQ(b->Get<Button>()->transition, ButtonTransition::None);

    Node* pagerNode = root.Find("pager");
    auto* pager = pagerNode->Get<PagedScroller>();
    ASSERT_TRUE(pager);
    // The scene names these nodes by string. "left" and "right" come after the pager in the file,
    // so their names cannot be resolved until the nodes that follow have been built. They are also
    // siblings: a pager's arrows are looked for in the whole tree, while a scroll's "content" must
    // lie below its own node, as the two messages in the error table say.
    EXPECT_EQ(pager->pages, root.Find("pages"));
    EXPECT_EQ(pager->prevArrow, root.Find("left"));
    EXPECT_EQ(pager->nextArrow, root.Find("right"));
    EXPECT_EQ(pager->startingPage, 1);
    // The scene gives this node no "scroll" entry. The "pager" entry alone brings the ScrollView,
    // with the pages node as its content and vertical scrolling off.
    auto* sv = pagerNode->Get<ScrollView>();
    ASSERT_TRUE(sv);
    EXPECT_EQ(sv->content, root.Find("pages"));
    EXPECT_FALSE(sv->vertical);
    EXPECT_FALSE(pagerNode->Get<Mask>()->showMaskGraphic);
    auto* grid = root.Find("pages")->Get<LayoutGrid>();
    EXPECT_EQ(grid->columns, 3);
    EXPECT_EQ(grid->spacing, (Vec2{1, 2}));
    EXPECT_EQ(grid->padding, (Vec2{4, 8}));
    EXPECT_EQ(root.Find("left")->size, (Vec2{30, 20})); // the picture's natural size
}

// Checks that a template can be copied more than once under one parent and that names inside each
// copy resolve within that copy.
TEST_F(SceneFixture, TemplatesInstantiateWithTheirOwnReferences) {
    auto r = Load(kScene);
    ASSERT_TRUE(r.Ok());
    // This node has no children in the scene, so the count of 2 below comes from the two copies
    // alone.
    Node* holder = r.scene.root->Find("pages");
    Node* one = r.scene.Instantiate("page", holder);
    Node* two = r.scene.Instantiate("page", holder);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(holder->ChildCount(), 2);
    // The scroll content must be the grid of the same copy. If the reference still pointed into
    // the template or the first copy, scrolling one page would move another's content.
    EXPECT_EQ(two->Find("area")->Get<ScrollView>()->content, two->Find("grid"));
    EXPECT_NE(one->Find("grid"), two->Find("grid"));
    // An unknown template name gives null, so callers have to check the result before using it.
    EXPECT_EQ(r.scene.Instantiate("nope", holder), nullptr);
    // The name is passed without the "@" that scene values use. The fallback differs from the
    // expected colour, so the check fails if the lookup misses.
    EXPECT_EQ(r.scene.ColorOr("activeColor", {}), (Color{1, 0, 0, 128.0f / 255.0f}));
}

// Runs a table of broken scenes, each with the start of the message it must cause. The path in the
// message leads to the exact entry, with list positions counted from 0: root.children[1] is the
// second child.
TEST_F(SceneFixture, ErrorsNameFileJsonPathAndReason) {
    // The error text is a prefix. Some rows stop early, such as "root.grid.columns:", so the rest
    // of the wording may change without breaking them.
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {R"({"root": {"name": "r", "pos": [1]}})", "screen.json: root.pos: expected [x, y]"},
        {R"({"root": {"children": [{}, {"image": {"picture": "nope"}}]}})",
         "screen.json: root.children[1].image.picture: unknown picture \"nope\""},
        {R"({"root": {"image": {"picture": "shape:none"}}})",
         "screen.json: root.image.picture: no shape \"none\" in \"shapes\""},
        {R"({"root": {"image": {"color": "@missing"}}})",
         "screen.json: root.image.color: unknown design colour \"missing\""},
        {R"({"root": {"image": {"color": "#12345"}}})", "screen.json: root.image.color: expected"},
        {R"({"root": {"colour": 1}})", "screen.json: root: unknown key \"colour\""},
        {R"({"root": {"behaviours": ["Unknown"]}})",
         "screen.json: root.behaviours[0]: unknown behaviour \"Unknown\""},
        {R"({"root": {"scroll": {"content": "x"}}})",
         "screen.json: root.scroll.content: no node \"x\" below this one"},
        {R"({"root": {"pager": {"pages": "p", "next": "n"}, "children": [{"name": "p"}]}})",
         "screen.json: root.pager.next: no node \"n\" in this tree"},
        {R"({"shapes": {"s": {"fill": [[0, 0, 1, 1]]}}, "root": {}})",
         "screen.json: shapes.s.fill[0]: expected x, y pairs of at least 3 points"},
        {R"({"root": {"grid": {"columns": 0}}})", "screen.json: root.grid.columns:"},
        {R"({"root": {"grid": {"padding": 4}}})",
         "screen.json: root.grid.padding: expected [x, y]"},
        {R"({"root": {"text": {"align": "middle"}}})",
         "screen.json: root.text.align: unknown alignment \"middle\""},
        {R"({"shapes": {}})", "screen.json: (top): missing \"root\""},
        {"{\n  \"root\": {,}\n}", "screen.json: line 2, column 12: not valid JSON: syntax error"},
        {std::string(20000, '{'), "screen.json: line 1, column 129: nested deeper than 128 levels"},
        {R"({"root": {"x": -1e999}})", "screen.json: not valid JSON: number overflow"},
        {R"({"layouts": {"a": [{"moveBy": [0, 1]}]}, "root": {}})",
         "screen.json: layouts.a[0].nodes: expected a list of node names"},
        {R"({"layouts": {"a": [{"nodes": ["x"], "size": 3}]}, "root": {}})",
         "screen.json: layouts.a[0].size: expected [x, y]"},
        {R"({"layouts": {"a": [{"nodes": ["x"], "grow": 1}]}, "root": {}})",
         "screen.json: layouts.a[0]: unknown key \"grow\""},
        // Shapes from arcs.
        {R"({"arcs": {}, "root": {}})", "screen.json: arcs: expected a list of arcs"},
        {R"({"arcs": [[1, 0, 0]], "root": {}})", "screen.json: arcs[0]: expected [digits"},
        {R"({"arcs": [[1, 0, 0, 1]], "root": {}})", "screen.json: arcs[0]: expected [digits"},
        {R"({"arcs": [[10, 0, 0, 1, 1]], "root": {}})", "screen.json: arcs[0]: expected [digits"},
        {R"({"arcs": [[1, 0.5, 0, 1, 1]], "root": {}})",
         "screen.json: arcs[0]: coordinates are whole numbers of at most 15 digits"},
        {R"({"arcs": [[0, 1000000000000001, 0, 0, 0]], "root": {}})",
         "screen.json: arcs[0]: coordinates are whole numbers"},
        {R"({"arcs": [[0, 900000000000000, 0, 900000000000000, 0]], "root": {}})",
         "screen.json: arcs[0]: coordinates are whole numbers"},
        {R"({"arcs": [[0, 0, 0, 1, 0]], "shapes": {"s": {"strokeArcs": [[1]]}}, "root": {}})",
         "screen.json: shapes.s.strokeArcs[0]: expected arc numbers below 1"},
        {R"({"arcs": [[0, 0, 0, 1, 0]], "shapes": {"s": {"strokeArcs": [[-2]]}}, "root": {}})",
         "screen.json: shapes.s.strokeArcs[0]: expected arc numbers below 1"},
        {R"({"arcs": [[0, 0, 0, 1, 0], [0, 5, 5, 1, 0]],
             "shapes": {"s": {"strokeArcs": [[0, 1]]}}, "root": {}})",
         "screen.json: shapes.s.strokeArcs[0]: arc 1 does not start where the one before ends"},
        {R"({"arcs": [[0, 0, 0, 1, 0, 0, 1]], "shapes": {"s": {"fillArcs": [[0]]}}, "root": {}})",
         "screen.json: shapes.s.fillArcs[0]: a filled ring's arcs end where they start"},
        {R"({"arcs": [[0, 0, 0, 1, 0, -1, 0]], "shapes": {"s": {"fillArcs": [[0]]}}, "root": {}})",
         "screen.json: shapes.s.fillArcs[0]: expected a ring of at least 3 points"},
        {R"({"arcs": [[1, 0, 0]], "shapes": {"s": {"strokeArcs": [[0]]}}, "root": {}})",
         "screen.json: shapes.s.strokeArcs[0]: arc 0 is broken"},
        {R"({"shapes": {"s": {"strokeArcs": [[0]]}}, "root": {}})",
         "screen.json: shapes.s.strokeArcs[0]: expected arc numbers below 0"},
        {R"({"arcs": [[0, 0, 0, 1, 0]], "shapes": {"s": {"strokeArcs": [[]]}}, "root": {}})",
         "screen.json: shapes.s.strokeArcs[0]: expected a list of arc numbers"},
        {R"({"arcs": [[0, 0, 0, 1, 0]],
             "shapes": {"s": {"stroke": [[0, 0, 1, 0]], "strokeArcs": [[0]]}}, "root": {}})",
         "screen.json: shapes.s: a shape has exactly one of \"fill\", \"stroke\", \"fillArcs\""},
    };
    // More from the table: an arc going (0,0), (1,0), (0,0) ends where it starts, but without the
    // repeated end it has two points, too few for a filled ring. Arc 0 ending at (1,0) cannot be
    // followed by an arc starting at (5,5).
    for (const Case& c : cases) {
        auto r = Load(c.text);
        // Stops the whole test at a scene that loads without errors, since the message further
        // down reads errors[0].
        ASSERT_FALSE(r.Ok()) << c.text;
        // Looks through the whole error list, because one mistake can cause several entries: a
        // malformed arc is reported itself and again as "arc 0 is broken" by the shape that uses
        // it. rfind with position 0 matches only at the start of the string, so a message that has
        // the text further in does not count.
        bool found = false;
        for (auto& e : r.errors)
            if (e.rfind(c.error, 0) == 0) found = true;
        EXPECT_TRUE(found) << c.text << "\n first error: " << r.errors[0];
    }
}

// The same shapes as point lists and from shared arcs: the very same floats. The arcs
// mix tenths and thousandths, run backwards, and close a ring without repeating a point.
TEST_F(SceneFixture, ShapesFromArcsHaveExactlyThePointsOfTheirDecimalText) {
    // These decimal texts are the reference. "line" visits (10.3, -1.7) and (10.3, 5.1) twice, at
    // places where the arc version joins two arcs or runs on into the next.
    auto plain = Load(R"({"shapes": {
        "a": {"fill": [[10.3, -1.7, 10.3, 5.1, 0.3, 5.1, 0.3, -1.7]]},
        "b": {"fill": [[10.3, -1.7, 20.125, -1.7, 10.3, 5.1]]},
        "line": {"stroke": [[10.3, -1.7, 0.3, -1.7, 0.3, 5.1, 10.3, 5.1, 10.3, -1.7, 20.125, -1.7,
                              10.3, 5.1]]}},
      "root": {}})");
    // An arc is a count of decimal digits, a start point, then steps from point to point, all
    // whole numbers. Arc 0 has one digit: (103, -17) plus (0, 68) gives (103, 51), so it runs from
    // (10.3, -1.7) to (10.3, 5.1). Arc 2 has three: 10300 + 9825 = 20125, so 20.125. A negative
    // number runs an arc backwards, with -1 for arc 0 and -2 for arc 1. Joined arcs share their
    // meeting point, which appears once, and a filled ring drops its repeated end: "b" is arc 2's
    // three points, and arc 0 backwards adds none.
    auto arcs = Load(R"({"arcs": [[1, 103, -17, 0, 68],
                                  [1, 103, 51, -100, 0, 0, -68, 100, 0],
                                  [3, 10300, -1700, 9825, 0, -9825, 6800]],
      "shapes": {
        "a": {"fillArcs": [[0, 1]]},
        "b": {"fillArcs": [[2, -1]]},
        "line": {"strokeArcs": [[-2, -1, 2]]}},
      "root": {}})");
    ASSERT_TRUE(plain.Ok()) << plain.errors[0];
    ASSERT_TRUE(arcs.Ok()) << arcs.errors[0];
    for (const char* id : {"a", "b", "line"}) {
        const VectorShape& want = *plain.scene.shapes.at(id)->shape;
        const VectorShape& got = *arcs.scene.shapes.at(id)->shape;
        EXPECT_EQ(got.kind, want.kind) << id;
        ASSERT_EQ(got.rings.size(), want.rings.size()) << id;
        for (size_t r = 0; r < want.rings.size(); ++r) {
            // Has to stop the test on a mismatch, because the loop below indexes both rings with
            // the same counter.
            ASSERT_EQ(got.rings[r].size(), want.rings[r].size()) << id;
            for (size_t i = 0; i < want.rings[r].size(); ++i) {
                // EXPECT_EQ and not EXPECT_FLOAT_EQ, which would let values a few units in the
                // last place apart pass. Adding up decimal fractions as floats could drift by that
                // much; whole-number steps do not.
                EXPECT_EQ(got.rings[r][i].x, want.rings[r][i].x) << id << " point " << i;
                EXPECT_EQ(got.rings[r][i].y, want.rings[r][i].y) << id << " point " << i;
            }
        }
        EXPECT_EQ(got.bounds.w, want.bounds.w) << id;
    }
}

// An arc used over and over cannot make more points than the limit, however short the file.
TEST_F(SceneFixture, ArcsUsedOverAndOverStopAtThePointLimit) {
    // The start point and 999 steps of (1, 0) make an arc of 1000 points, from (0, 0) to (999, 0).
    std::string arc = "[0, 0, 0";
    for (int i = 0; i < 999; ++i)
        arc += ", 1, 0";
    std::string ring;
    // The division rounds down and the 1 is added after it, so uses times 1000 is above the limit
    // for any value of the constant. A limit of 2500, for example, would give 3 uses and 3000
    // points.
    const size_t uses = kMaxArcShapePoints / 1000 + 1;
    // The direction must alternate. Running arc 0 forwards twice would jump from (999, 0) back to
    // (0, 0) and fail with the message about arcs that do not meet, before the limit is tested.
    for (size_t i = 0; i < uses; ++i)
        ring += i == 0 ? "0" : i % 2 ? ", -1" : ", 0"; // forwards, backwards, ...
    auto r = Load(R"({"arcs": [)" + arc + R"(]], "shapes": {"s": {"strokeArcs": [[)" + ring +
                  R"(]]}}, "root": {}})");
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.errors[0], "screen.json: shapes.s.strokeArcs[0]: the shapes take more than " +
                               std::to_string(kMaxArcShapePoints) + " points from the arcs");
}

// A layout is a list of changes, each for the nodes it names. Loading stores them under the
// layout's name, and the tree keeps its original values until ApplyLayout runs.
TEST_F(SceneFixture, NamedLayoutsChangeTheNodesTheyName) {
    auto r = Load(R"({"layouts": {"wide": [
                        {"nodes": ["a", "b"], "heightFromParent": -20},
                        {"nodes": ["a"], "moveBy": [1, -2]},
                        {"nodes": ["b", "missing"], "position": [7, 8], "size": [30, 40]}]},
                      "root": {"name": "r", "size": [100, 200], "children": [
                        {"name": "a", "pos": [5, 5, 3]}, {"name": "b", "pos": [0, 0, 2]}]}})");
    // The layout names a node "missing" that is not in the tree. That is no load error, and
    // ApplyLayout below must pass over it.
    ASSERT_TRUE(r.Ok()) << r.errors[0];
    ASSERT_EQ(r.scene.layouts.count("wide"), 1u);
    ApplyLayout(*r.scene.root, r.scene.layouts["wide"]);
    Node* a = r.scene.root->Find("a");
    Node* b = r.scene.root->Find("b");
    // The parent is 200 high and heightFromParent is -20, so 200 - 20 = 180.
    EXPECT_EQ(a->size.y, 180);
    // moveBy adds to the position the node has: 5 + 1 = 6 here and 5 - 2 = 3 below. "position"
    // replaces x and y, as "b" shows.
    EXPECT_EQ(a->localPosition.x, 6);
    EXPECT_EQ(a->localPosition.y, 3);
    EXPECT_EQ(a->localPosition.z, 3);
    EXPECT_EQ(b->localPosition.x, 7);
    EXPECT_EQ(b->localPosition.y, 8);
    EXPECT_EQ(b->localPosition.z, 2) << "the depth is kept";
    // "b" is named by two changes: the first would make it 180 high, the last sets its size to 30
    // by 40.
    EXPECT_EQ(b->size.x, 30);
    EXPECT_EQ(b->size.y, 40) << "a set size wins over the height from the parent";
}

// A load with errors still returns a tree, so a root that is not null does not mean the load
// succeeded; callers have to ask Ok().
TEST_F(SceneFixture, PartialTreeIsStillBuiltAroundAnError) {
    auto r = Load(R"({"root": {"name": "r", "children": [{"name": "ok"},
                  {"name": "bad", "image": {"picture": "nope"}}]}})");
    // Exactly one: a bad picture name must not set off further errors for the node or its
    // siblings.
    EXPECT_EQ(r.errors.size(), 1u);
    ASSERT_TRUE(r.scene.root);
    EXPECT_TRUE(r.scene.root->Find("ok"));
    // The Image component is still added, with a null picture, so code that walks a partly loaded
    // tree must expect that.
    EXPECT_EQ(r.scene.root->Find("bad")->Get<Image>()->picture, nullptr);
}

// The summary is the first error, followed by how many others there are, so three errors give "2
// more". One other takes the singular "problem", and an empty list gives an empty string.
TEST(SceneFile, AFailedLoadIsReportedOnOneLine) {
    EXPECT_EQ(FirstSceneError({}), "");
    EXPECT_EQ(FirstSceneError({"a.json: x: bad"}), "a.json: x: bad");
    EXPECT_EQ(FirstSceneError({"a.json: x: bad", "a.json: y: worse"}),
              "a.json: x: bad (and 1 more problem)");
    EXPECT_EQ(FirstSceneError({"1", "2", "3"}), "1 (and 2 more problems)");
}

// The message ends with the system's own text for a file that does not exist, so the check depends
// on that wording as well as on the path being absent.
TEST(SceneFile, MissingFileIsReported) {
    auto r = LoadSceneFile("/nonexistent/screen.json", {});
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0],
              "/nonexistent/screen.json: cannot read the file: No such file or directory");
}

// Two sweeps over bad input: the large scene cut short at many places, then values of each JSON
// kind put where other kinds belong.
TEST_F(SceneFixture, CutOrMangledFilesAreReportedNeverThrown) {
    const std::string text = kScene;
    // Steps of 7 keep the number of parses down. The first cut leaves an empty text, and the loop
    // stops before the full length, so the top-level object is unclosed in each other piece and
    // Ok() must be false.
    for (size_t cut = 0; cut < text.size(); cut += 7) {
        // Declared outside the macro so that the result can still be checked after the no-throw
        // test.
        SceneLoadResult r;
        EXPECT_NO_THROW(r = Load(text.substr(0, cut)));
        EXPECT_FALSE(r.Ok()) << cut;
    }
    // Every value of every kind in the wrong place.
    for (const char* v : {"null", "true", "1", "-1e9", "\"x\"", "[]", "[1, 2, 3, 4, 5]", "{}"}) {
        // Puts one value in many places at once: with "1" the text begins {"arcs": 1, "shapes":
        // {"s": {"fill": 1}. Some values suit some of the places, so the errors are not compared;
        // the test asks just that nothing is thrown.
        std::string doc = std::string(R"({"arcs": )") + v + R"(, "shapes": {"s": {"fill": )" + v +
                          R"(}, "t": {"fillArcs": )" + v + R"(}, "u": {"strokeArcs": [)" + v +
                          R"(]}}, "colors": {"c": )" + v + R"(}, "templates": {"t": )" + v +
                          R"(}, "root": {"pos": )" + v + R"(, "image": )" + v +
                          R"(, "text": {"text": )" + v + R"(}, "grid": {"columns": )" + v +
                          R"(}, "outline": )" + v + R"(, "children": [)" + v + "]}}";
        EXPECT_NO_THROW(Load(doc)) << v;
    }
}
