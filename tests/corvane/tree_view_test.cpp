// The loser-tree view: where the nodes and leaves stand, when the tree fits, its edges, what
// each node and leaf shows, the file lists under the leaves, and a record moving over it.
#include <cstdlib>
#include <map>

#include "tests/corvane/corvane_fixture.h"

namespace corvane::testing {
namespace {

using demo::Point;

Point P(const TreeLayout& t, int n) {
    return t.pos[static_cast<size_t>(n)];
}

TEST(CorvaneLayout, WorkedExamplesAt760By600) {
    const TreeLayout four = ComputeTreeLayout(4, 760, 600, 12);
    ASSERT_TRUE(four.fits);
    EXPECT_EQ(four.H, 3);
    EXPECT_EQ(four.dx, 130);
    EXPECT_EQ(four.dy, 105);
    const Point fourAt[] = {{390, 105}, {390, 210}, {260, 315}, {520, 315}, {195, 420},
                            {325, 420}, {455, 420}, {585, 420}, {710, 105}};
    for (int n = 0; n <= 8; ++n) EXPECT_EQ(P(four, n), fourAt[n]) << "node " << n;

    // k = 3: leaf b[0] is node 3, a level above b[1] and b[2]; the extra leaf b[3] is node 6,
    // whose slot in the bottom row still centred node 3.
    const TreeLayout three = ComputeTreeLayout(3, 760, 600, 12);
    ASSERT_TRUE(three.fits);
    EXPECT_EQ(three.H, 3);
    EXPECT_EQ(three.dy, 108);
    const Point threeAt[] = {{390, 108}, {390, 216}, {260, 324}, {520, 324},
                             {195, 432}, {325, 432}, {710, 108}, {585, 432}};
    for (int n = 0; n <= 7; ++n) EXPECT_EQ(P(three, n), threeAt[n]) << "node " << n;

    // k = 1: node 0 over the single leaf, node 1; the extra leaf node 2 at the top right.
    const TreeLayout one = ComputeTreeLayout(1, 760, 600, 12);
    ASSERT_TRUE(one.fits);
    EXPECT_EQ(one.H, 1);
    EXPECT_EQ(P(one, 1), (Point{65 + 325, 2 * one.dy}));
    EXPECT_EQ(P(one, 0), (Point{390, one.dy}));
    EXPECT_EQ(P(one, 2), (Point{710, one.dy}));
    // k = 2: node 1 centred between the leaves b[0] and b[1].
    const TreeLayout two = ComputeTreeLayout(2, 760, 600, 12);
    EXPECT_EQ(P(two, 1).x, (P(two, 2).x + P(two, 3).x) / 2);
    EXPECT_EQ(P(two, 2).y, P(two, 1).y + two.dy);
}

TEST(CorvaneLayout, WhenTheTreeFits) {
    // At AreaWidth 760: 1 to 8 files, with these steps between the bottom slots.
    const int dx[] = {325, 216, 130, 130, 72, 72, 72, 72, 38, 38};
    for (int k = 1; k <= 10; ++k) {
        const TreeLayout t = ComputeTreeLayout(k, 760, 600, 12);
        EXPECT_EQ(t.dx, dx[k - 1]) << k;
        EXPECT_EQ(t.fits, k <= 8) << k;
    }
    // Nine and ten files need five levels and 60 pixels for each of 17 slots.
    EXPECT_TRUE(ComputeTreeLayout(10, 1130, 600, 12).fits);
    EXPECT_FALSE(ComputeTreeLayout(10, 1129, 600, 12).fits);
    EXPECT_TRUE(ComputeTreeLayout(9, 1130, 600, 12).fits);
    EXPECT_EQ(P(ComputeTreeLayout(10, 1130, 600, 12), 31).x, 65 + 16 * 60);
    // Eleven never do, nor none.
    EXPECT_FALSE(ComputeTreeLayout(11, 100000, 100000, 12).fits);
    EXPECT_FALSE(ComputeTreeLayout(0, 760, 600, 12).fits);
    // A drawing area too low to step down between levels.
    EXPECT_FALSE(ComputeTreeLayout(4, 760, 6 * 12 + 4, 12).fits);
    EXPECT_TRUE(ComputeTreeLayout(4, 760, 6 * 12 + 5, 12).fits);
}

// Client 1014 x 680 gives AreaWidth 760 and AreaHeight 600, the worked example's.
struct Tree {
    Corvane c{{1014, 680}};
    explicit Tree(int k) {
        c.dlg.FontH = 12;
        EXPECT_TRUE(c.dlg.LayoutTree(k));
        c.dlg.ls.assign(static_cast<size_t>(k), EMPTY_KEY);
        c.dlg.b.assign(static_cast<size_t>(k) + 1, Record{EMPTY_KEY, 0});
        c.fake.ClearEvents();
    }
    std::vector<std::array<long long, 4>> Lines() const {
        std::vector<std::array<long long, 4>> out;
        for (const auto& e : OfKind(c.fake.Events(), "lineto"))
            out.push_back({e.GetInt("x0"), e.GetInt("y0"), e.GetInt("x1"), e.GetInt("y1")});
        return out;
    }
    // "text@x,y", with "/h" for a text smaller than the label face.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : OfKind(c.fake.Events(), "textout")) {
            std::string t = demo::Format("%s@%lld,%lld", e.GetStr("text").c_str(), e.GetInt("x"),
                                         e.GetInt("y"));
            if (e.GetInt("height") != R) t += demo::Format("/%lld", e.GetInt("height"));
            out.push_back(t);
            EXPECT_EQ(e.GetStr("font"), "Times New Roman");
            EXPECT_EQ(e.GetStr("align"), "centre");
        }
        return out;
    }
};

TEST(CorvaneLayout, EdgesLeaveAndMeetTheRims) {
    Tree four(4);
    four.c.dlg.DrawTree();
    const std::vector<std::array<long long, 4>> fourLines = {
        {390, 130, 390, 185},                        // node 0 down to node 1
        {371, 225, 279, 300}, {409, 225, 501, 300},  // node 1 to its two circles
        {247, 336, 210, 395}, {273, 336, 310, 395},  // node 2 to the tops of b[0] and b[1]
        {507, 336, 470, 395}, {533, 336, 570, 395},  // node 3 to b[2] and b[3]
    };
    EXPECT_EQ(four.Lines(), fourLines);

    // Odd k: node 1's children are an internal node and a leaf.
    Tree three(3);
    three.c.dlg.DrawEdges(1);
    const std::vector<std::array<long long, 4>> threeLines = {{371, 231, 279, 309},
                                                              {409, 231, 490, 299}};
    EXPECT_EQ(three.Lines(), threeLines);

    Tree one(1);
    one.c.dlg.DrawTree();
    ASSERT_EQ(one.Lines().size(), 1u) << "one vertical line to the top of the leaf's box";
    EXPECT_EQ(one.Lines()[0], (std::array<long long, 4>{390, 188 + R, 390, 2 * 188 - R}));
}

TEST(CorvaneLayout, NodesAndLeavesShowTheirValues) {
    Tree t(4);
    t.c.dlg.ls = {2, 0, EMPTY_KEY, 4};
    t.c.dlg.b = {{5, 1}, {MAXKEY, 0}, {7, 3}, {EMPTY_KEY, 0}, {MINKEY, 0}};
    t.c.dlg.DrawTree();
    const auto& ev = t.c.fake.Events();
    EXPECT_EQ(Count(ev, "ellipse"), 4);
    EXPECT_EQ(Count(ev, "rectangle"), 5);
    EXPECT_EQ(Count(ev, "lineto"), 7);
    const std::vector<std::string> texts = {
        "ls[0]@340,93",
        "2@390,93",
        "b[0]@195,420",
        "5,1@195,395",  // i = 0
        // MAX is wider than its box in the label face: smaller, on the same line.
        "ls[1]@340,198",
        "0@390,198",
        "b[1]@325,420",
        "MAX@325,397/21",  // i = 1
        "ls[2]@210,303",
        "b[2]@455,420",
        "7,3@455,395",  // ls[2] blank
        "ls[3]@470,303",
        "4@520,303",
        "b[3]@585,420",  // b[3] blank
        "b[4]@710,105",
        "MIN@710,80",
    };
    EXPECT_EQ(t.Texts(), texts);
    // Nodes are circles of radius R in colour 1 outlined in black, leaves boxes 2R x R in
    // colour 2 whose bottom edge is the leaf's y.
    const auto circles = OfKind(ev, "ellipse");
    EXPECT_EQ(circles[1].GetInt("l"), 390 - R);
    EXPECT_EQ(circles[1].GetInt("b"), 210 + R);
    EXPECT_EQ(circles[1].GetInt("brush"), static_cast<long long>(t.c.dlg.Colour(kNodeFill)));
    EXPECT_EQ(circles[1].GetInt("pen"), 0);
    const auto boxes = OfKind(ev, "rectangle");
    EXPECT_EQ(boxes[4].GetInt("l"), 710 - R);
    EXPECT_EQ(boxes[4].GetInt("t"), 105 - R);
    EXPECT_EQ(boxes[4].GetInt("r"), 710 + R);
    EXPECT_EQ(boxes[4].GetInt("b"), 105);
    EXPECT_EQ(boxes[4].GetInt("brush"), static_cast<long long>(t.c.dlg.Colour(kLeafFill)));

    const auto tree = OfKind(t.c.Named(), "tree");
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].GetStr("ls"), "2 0 - 4");
    EXPECT_EQ(tree[0].GetStr("b"), "5,1 MAX 7,3 - MIN");
    EXPECT_EQ(Count(t.c.Named(), "node"), 0) << "the parts of a tree are not events of their own";

    // Highlighted on their own: a node, a leaf.
    t.c.fake.ClearEvents();
    t.c.dlg.DrawNode(2, kHighlight);
    t.c.dlg.DrawLeaf(4, kHighlight);
    const auto one = t.c.fake.Events();
    EXPECT_EQ(OfKind(one, "ellipse")[0].GetInt("brush"),
              static_cast<long long>(t.c.dlg.Colour(kHighlight)));
    EXPECT_EQ(OfKind(one, "rectangle")[0].GetInt("brush"),
              static_cast<long long>(t.c.dlg.Colour(kHighlight)));
    EXPECT_EQ(OfKind(one, "node")[0].GetStr("value"), "");
    EXPECT_EQ(OfKind(one, "leaf")[0].GetStr("value"), "MIN");
}

// A text that would reach past its box, or under list 1001, is drawn smaller on the same
// line, in the room it has; one that fits is drawn as ever. Client 1022 x 747: AreaWidth
// 766, seven files, dx = 72: node 4 stands at x = 173, its name's room is 112 to 146.
TEST(CorvaneLayout, TextsThatDoNotFitAreDrawnSmallerInTheirRoom) {
    Corvane c{{1022, 747}};
    ASSERT_TRUE(c.dlg.LayoutTree(7));
    ASSERT_EQ(c.dlg.NodePos[4].x, 173);
    c.dlg.ls = {3, 0, 1, 2, 4, 5, 6};
    c.dlg.b = {{30, 10},   {5, 1},     {49, 2}, {MAXKEY, 0},
               {-30, -10}, {1000, 20}, {4, 17}, {MINKEY, 0}};
    c.fake.ClearEvents();
    c.dlg.DrawTree();
    std::map<std::string, demo::TraceEvent> drawn;
    for (const auto& e : OfKind(c.fake.Events(), "textout")) drawn.emplace(e.GetStr("text"), e);
    // Drawn as ever: the names with room and the values narrow enough.
    for (const std::string t : {"ls[1]", "ls[5]", "b[0]", "b[1]", "5,1", "49,2", "MIN", "3"}) {
        ASSERT_EQ(drawn.count(t), 1u) << t;
        EXPECT_EQ(drawn.at(t).GetInt("height"), R) << t;
    }
    const Point n1 = c.dlg.NodePos[1];
    EXPECT_EQ(drawn.at("ls[1]").GetInt("x"), n1.x - 2 * R);
    EXPECT_EQ(drawn.at("ls[1]").GetInt("y"), n1.y - R / 2);
    // Smaller, centred where they were meant to be, or in the room left of node 4.
    struct Smaller {
        std::string text;
        int x, middle;  // the cell's middle, as for the label face
    };
    const Point n4 = c.dlg.NodePos[4];
    const auto leaf = [&](int i) { return c.dlg.NodePos[static_cast<size_t>(7 + i)]; };
    const Smaller smaller[] = {
        {"ls[4]", (112 + n4.x - R - 2) / 2, n4.y - R / 2 + R / 2},
        {"30,10", leaf(0).x, leaf(0).y - R + R / 2},
        {"MAX", leaf(3).x, leaf(3).y - R + R / 2},
        {"-30,-10", leaf(4).x, leaf(4).y - R + R / 2},
        {"1000,20", leaf(5).x, leaf(5).y - R + R / 2},
    };
    for (const Smaller& t : smaller) {
        SCOPED_TRACE(t.text);
        ASSERT_EQ(drawn.count(t.text), 1u);
        const demo::TraceEvent& e = drawn.at(t.text);
        EXPECT_LT(e.GetInt("height"), R);
        EXPECT_GT(e.GetInt("height"), 10) << "still to be read";
        EXPECT_EQ(e.GetInt("x"), t.x);
        EXPECT_LE(std::abs(e.GetInt("y") + e.GetInt("height") / 2 - t.middle), 1);
    }
}

TEST(CorvaneLayout, FileListsStandUnderTheirLeaves) {
    Tree t(3);
    t.c.dlg.N = 3;
    const std::pair<int, demo::Rect> lists[] = {
        {0, {520 - 32, 324 + 50, 520 - 32 + 65, 324 + 50 + 5 * 12}},
        {1, {195 - 32, 432 + 50, 195 - 32 + 65, 432 + 50 + 5 * 12}},
        {2, {325 - 32, 432 + 50, 325 - 32 + 65, 432 + 50 + 5 * 12}},
    };
    for (const auto& [i, r] : lists) {
        t.c.dlg.PlaceFileList(i);
        const demo::FakeControl list = t.c.fake.Control(kListIds[i]);
        EXPECT_EQ(list.x, r.l) << i;
        EXPECT_EQ(list.y, r.t) << i;
        EXPECT_EQ(list.w, 65) << i;
        EXPECT_EQ(list.h, r.b - r.t) << i;
        EXPECT_FALSE(list.shown) << i;
        ASSERT_EQ(list.columns.size(), 2u);
        EXPECT_EQ(list.columns[0].header, "");
        EXPECT_EQ(list.columns[0].width, 30);
        EXPECT_EQ(list.columns[1].width, 30);
    }
}

// Ten frames as a record move has them, the whole tree drawn again after every erase, and
// one more erase at the end point, which was never drawn.
TEST(CorvaneLayout, ARecordMovesOverTheTreeAndTheTreeIsRepaired) {
    Tree t(2);
    t.c.Automatic();
    t.c.fake.ClearEvents();
    t.c.dlg.MoveRecordOverTree(300, 400, 300, 100, 5, 1);
    const auto ev = t.c.fake.Events();
    const demo::Rgb moving = t.c.dlg.Colour(kMovingFill), face = t.c.dlg.Colour(kFace);
    std::vector<long long> drawnY, erasedY;
    int treesSinceErase = 0;
    for (const auto& e : ev) {
        if (e.ev == "ellipse" && e.GetInt("r") - e.GetInt("l") == 2 * R &&
            e.GetInt("brush") == static_cast<long long>(moving))
            drawnY.push_back(e.GetInt("t") + R);
        if (e.ev == "ellipse" && e.GetInt("brush") == static_cast<long long>(face)) {
            erasedY.push_back(e.GetInt("t") + R);
            treesSinceErase = 0;
        }
        // After each erase: the tree's 3 boxes drawn again.
        if (e.ev == "rectangle") ++treesSinceErase;
    }
    const std::vector<long long> frames = {400, 370, 340, 310, 280, 250, 220, 190, 160, 130};
    EXPECT_EQ(drawnY, frames);
    std::vector<long long> erased = frames;
    erased.push_back(100);
    EXPECT_EQ(erasedY, erased);
    EXPECT_EQ(treesSinceErase, 3) << "the tree is drawn last";
    EXPECT_EQ(Count(ev, "rectangle"), 11 * 3);
    const auto named = t.c.Named();
    ASSERT_EQ(named.size(), 1u) << "one event for the whole move";
    EXPECT_EQ(named[0].Json(),
              R"({"ev":"moverecord","op":"MoveRecordOverTree","x0":300,"y0":400,"x1":300,)"
              R"("y1":100,"key":5,"otherinfo":1})");
    const auto labels = OfKind(ev, "textout");
    EXPECT_EQ(labels[0].GetStr("text"), "5,1");
    EXPECT_EQ(labels[0].GetInt("y"), 400 - R / 2);
}

}  // namespace
}  // namespace corvane::testing
