// The tree view: levels, node centres, the temporary cell, edges, the size checks of a data
// file and the routes a record takes.
#include <map>

#include "tests/pellam/pellam_fixture.h"

namespace pellam::testing {
namespace {

using demo::Point;

// The depth grows at each power of two: 7 is the last node of level 3 and 8 the first of level 4.
// One dialog reads all the files in turn, so a depth kept from the file before would show.
TEST(TreeDepth, LevelOfTheLastNodeIsKeptWhenAFileIsRead) {
    const std::pair<int, int> table[] = {{1, 1}, {2, 2},  {3, 2},  {4, 3}, {7, 3},
                                         {8, 4}, {15, 4}, {16, 5}, {20, 5}};
    DataDir dir;
    Pellam p;
    for (const auto& [n, depth] : table) {
        EXPECT_EQ(NodeLevel(n), depth) << "n = " << n;
        ASSERT_TRUE(p.Read(dir.WriteCount(n))) << "n = " << n;
        EXPECT_EQ(p.dlg.treeDepth, depth) << "n = " << n;
    }
}

// AreaWidth 768, AreaHeight 620, n = 10.
TEST(TreeGeometry, TenNodesOnTheDefaultArea) {
    // Each level divides the width evenly among its places and the four levels share the height,
    // 155 each; a node stands in the middle of its place. Node 5, second of four on level 3, is at
    // 768 * 3 / 8 = 288 and 620 * 5 / 8 = 387.5, cut to 387.
    const Point centres[] = {{384, 77},  {192, 232}, {576, 232}, {96, 387},  {288, 387},
                             {480, 387}, {672, 387}, {48, 542},  {144, 542}, {240, 542}};
    DataDir dir;
    Pellam p;
    ASSERT_TRUE(p.Read(dir.WriteCount(10)));
    EXPECT_EQ(p.dlg.treeDepth, 4);
    for (int i = 1; i <= 10; ++i) {
        const demo::Record& r = p.dlg.H.r[static_cast<size_t>(i)];
        EXPECT_EQ((Point{r.x, r.y}), centres[i - 1]) << "node " << i;
    }
    // The cell shares its column with node 3 and lies on the border between the first two bands,
    // 620 / 4 = 155. Half a band is 77.5, cut to 77.
    EXPECT_EQ(p.dlg.TempCell(), (Point{576, 155}));
    EXPECT_EQ(p.dlg.HalfBand(), 77);
}

// The starting picture, drawn by the run button; in manual mode nothing moves before the
// first "下一步".
TEST(TreeGeometry, InitialPictureAndEdgeEndPoints) {
    DataDir dir;
    Pellam p;
    ASSERT_TRUE(p.Read(dir.WriteCount(10)));
    p.Start(kBigTop);
    // The events are read only once the worker stands at point 1; before that the picture may
    // still be growing.
    ASSERT_TRUE(p.dlg.WaitForManualPoint(1)) << "waited for the run to stop at pacing point " << 1;
    const auto all = p.fake.Events();
    const auto named = p.Named();

    EXPECT_EQ(p.dlg.WorkCopy.r[0].x, 576);
    EXPECT_EQ(p.dlg.WorkCopy.r[0].y, 155);
    const auto circles = OfKind(named, "circle");
    // The temporary cell is drawn first, with no key, then nodes 1 to 10, so circles[i] is node i.
    ASSERT_EQ(circles.size(), 11u);
    EXPECT_EQ(circles[0].Json(), R"({"ev":"circle","x":576,"y":155,"fill":5,"pen":0,"key":null})");
    for (int i = 1; i <= 10; ++i) {
        const demo::Record& r = p.dlg.H.r[static_cast<size_t>(i)];
        EXPECT_EQ(circles[static_cast<size_t>(i)].GetInt("x"), r.x);
        EXPECT_EQ(circles[static_cast<size_t>(i)].GetInt("y"), r.y);
        EXPECT_EQ(circles[static_cast<size_t>(i)].GetInt("fill"), demo::kInitial);
        EXPECT_EQ(circles[static_cast<size_t>(i)].GetInt("key"), i);
        EXPECT_EQ(p.CellText(i, 1), std::to_string(i));
    }
    const auto labels = OfKind(named, "label");
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].Json(), R"({"ev":"label","x":576,"y":95,"text":"暂存单元","colour":0})");
    EXPECT_EQ(labels[1].Json(), R"({"ev":"label","x":576,"y":115,"text":"[0]","colour":0})");

    // Each edge is one black line between the rims; look at the primitive drawn for it.
    std::map<int, std::string> lines;
    // Events() also holds the drawing primitives, which Named() leaves out. The lineto must follow
    // its edge event directly, and the bound keeps k + 1 inside the list.
    for (size_t k = 0; k + 1 < all.size(); ++k) {
        if (all[k].ev != "edge") continue;
        EXPECT_EQ(all[k].GetInt("pen"), 0);
        EXPECT_EQ(all[k].GetInt("parent"), all[k].GetInt("node") / 2);
        ASSERT_EQ(all[k + 1].ev, "lineto");
        const auto& l = all[k + 1];
        // Keyed by the child's number, so an edge drawn twice counts once.
        lines[static_cast<int>(all[k].GetInt("node"))] =
            std::to_string(l.GetInt("x0")) + "," + std::to_string(l.GetInt("y0")) + " " +
            std::to_string(l.GetInt("x1")) + "," + std::to_string(l.GetInt("y1"));
        EXPECT_EQ(l.GetInt("pen"), 0x000000);
    }
    EXPECT_EQ(lines.size(), 9u) << "edges of nodes 2 to 10";
    // The line starts at the child's rim and ends at the parent's, each 20 pixels from its centre
    // with the parts cut to whole pixels. From node 2 at 192,232 towards the root at 384,77 that
    // is 15 across and 12 up, giving 207,220; the other end is 384 - 15 and 77 + 12.
    EXPECT_EQ(lines[2], "207,220 369,89");
    EXPECT_EQ(lines[10], "245,523 283,406");

    EXPECT_TRUE(OfKind(named, "move").empty());
    EXPECT_TRUE(OfKind(named, "line").empty()) << "the worker waits before its first step";
    p.dlg.OnNextStep();
    ASSERT_TRUE(p.dlg.WaitForManualPoint(2)) << "waited for the run to stop at pacing point " << 2;
    // The list named is a copy taken at point 1, so the events are fetched again to see what the
    // step added.
    const auto lines2 = OfKind(p.Named(), "line");
    ASSERT_EQ(lines2.size(), 1u);
    EXPECT_EQ(lines2[0].GetInt("n"), 3);
}

const char* const kTooDeep = "生成的二叉树层数太多，无法显示。";

TEST(TreeSize, RefusalsAtTheirLimits) {
    struct Case {
        demo::Size client;  // AreaWidth = w * 0.75, AreaHeight = h - 80
        int n;
        std::string refusal;  // empty: accepted
    };
    // The step from 15 to 16 nodes adds a fifth level and doubles the bottom places from 8 to 16,
    // so each limit is tried on both sides of it. Height 470 leaves 390: four levels take 320,
    // five would take 400. Width 852 leaves 639, which is 15 places of 40, one too few.
    const Case cases[] = {
        {{1024, 480}, 16, ""},  // 5 levels of 80 in 400
        {{1024, 479}, 16, kTooDeep},
        {{1024, 470}, 15, ""},
        {{1024, 470}, 16, kTooDeep},
        {{854, 700}, 16, ""},  // AreaWidth 640: 16 bottom places of 40
        {{852, 700}, 16, "生成的二叉树底层结点过多，无法在绘图区中显示(底层结点最多为：15)!"},
        {{800, 700}, 15, ""},
        {{800, 700}, 16, "生成的二叉树底层结点过多，无法在绘图区中显示(底层结点最多为：15)!"},
        {{800, 470}, 16, kTooDeep},  // both fail: the depth is checked first
    };
    DataDir dir;
    const std::string before = dir.WriteCount(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.client.w) + "x" + std::to_string(c.client.h) +
                     " n=" + std::to_string(c.n));
        // A new dialog for each case, since the client size is given at construction.
        Pellam p(c.client);
        // Three records fit the smallest area here, so there is a tree for the refused file to
        // leave standing.
        ASSERT_TRUE(p.Read(before));
        const bool accepted = p.Read(dir.WriteCount(c.n));
        if (c.refusal.empty()) {
            EXPECT_TRUE(accepted);
            EXPECT_EQ(p.dlg.H.length, c.n);
            continue;
        }
        ASSERT_FALSE(accepted);
        EXPECT_EQ(p.fake.MessageBoxes().back(), c.refusal);
        // A refused file changes nothing.
        EXPECT_EQ(p.dlg.H.length, 3);
        EXPECT_EQ(p.dlg.treeDepth, 2);
        EXPECT_EQ(p.fake.Control(IDC_LIST_CAPTION).text, "H.r   H.length=3");
        // A fourth row would mean that the refused records had reached the list.
        EXPECT_EQ(p.CellText(4, 1), "");
        // With two levels, node 2 is centred three quarters of the way down. For a client 470 high
        // that is 390 * 3 / 4 = 292; five levels would have put it elsewhere.
        EXPECT_EQ(p.dlg.H.r[2].y, (c.client.h - 80) * 3 / 4);
    }
}

// Every route of the table, on the ten-node tree: the legs as "x0,y0>x1,y1", and what is
// redrawn afterwards.
TEST(TreeRoutes, EachClassOfNode) {
    struct Case {
        const char* op;
        int node;
        std::string legs;
        std::string repair;  // the edge events after the move: "e<node>" or "all"
    };
    // Long routes run along the borders between bands (155, 310, 465) and up or down column 384,
    // where the root alone stands. Node 4 rises to 310, crosses to 384, climbs to 155 and crosses
    // to the cell. Node 3 lies under the cell and goes straight up. A move to the parent follows
    // the edge, so just that edge is redrawn; from a child of the root, all the others follow.
    const Case cases[] = {
        {"MoveNodeToTemp", 3, "576,232>576,155", "all"},
        {"MoveNodeToTemp", 1, "384,77>384,155 384,155>576,155", "all"},
        {"MoveNodeToTemp", 2, "192,232>192,155 192,155>576,155", "all"},
        {"MoveNodeToTemp", 4, "96,387>96,310 96,310>384,310 384,310>384,155 384,155>576,155",
         "all"},
        {"MoveTempToNode", 3, "576,155>576,232", "all"},
        {"MoveTempToNode", 1, "576,155>384,155 384,155>384,77", "all"},
        {"MoveTempToNode", 2, "576,155>192,155 192,155>192,232", "all"},
        {"MoveTempToNode", 5, "576,155>384,155 384,155>384,310 384,310>288,310 288,310>288,387",
         "all"},
        {"MoveNodeToParent", 5, "288,387>192,232", "e5"},
        {"MoveNodeToParent", 10, "240,542>288,387", "e10"},
        {"MoveNodeToRoot", 3, "576,232>384,77", "e3 all"},
        {"MoveNodeToRoot", 2, "192,232>384,77", "e2 all"},
        {"MoveNodeToRoot", 10, "240,542>240,465 240,465>384,465 384,465>384,77", "all"},
    };
    DataDir dir;
    Pellam p;
    ASSERT_TRUE(p.Read(dir.WriteCount(10)));
    p.Automatic();
    // No run is started here, so the test sets what the moves draw from: the working heap, the
    // number of nodes with edges, and the picture itself.
    p.dlg.WorkCopy = p.dlg.H;
    p.dlg.edgeCount = 10;
    p.dlg.ShowInitialTree();
    // A key no node has, so a move out of the cell can be told from a move of a node. It is set
    // once for all the cases: the moves into the cell only draw, and the later cases still find 99
    // there.
    p.dlg.WorkCopy.r[0].key = 99;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + "(" + std::to_string(c.node) + ")");
        const std::string op = c.op;
        p.fake.ClearEvents();
        if (op == "MoveNodeToTemp") p.dlg.MoveNodeToTemp(c.node, kTemp);
        if (op == "MoveTempToNode") p.dlg.MoveTempToNode(c.node, kTemp);
        if (op == "MoveNodeToParent") p.dlg.MoveNodeToParent(c.node, demo::kCompare);
        if (op == "MoveNodeToRoot") p.dlg.MoveNodeToRoot(c.node, kTemp);
        const int key = op == "MoveTempToNode" ? 99 : c.node;

        std::string legs, repair;
        int leg = 0;
        for (const auto& e : p.Named()) {
            if (e.ev == "route") {
                EXPECT_EQ(e.GetStr("op"), op);
                EXPECT_EQ(e.GetInt("node"), c.node);
                EXPECT_EQ(e.GetInt("key"), key);
            } else if (e.ev == "move") {
                if (!legs.empty()) legs += ' ';
                legs += std::to_string(e.GetInt("x0")) + "," + std::to_string(e.GetInt("y0")) +
                        ">" + std::to_string(e.GetInt("x1")) + "," + std::to_string(e.GetInt("y1"));
                EXPECT_EQ(e.GetInt("frames"), 10);
                // The first leg starts at the record's own place; each later one starts at the
                // corner where the leg before it ended.
                EXPECT_EQ(e.GetBool("fromWaypoint"), leg > 0) << "leg " << leg;
                EXPECT_EQ(e.GetInt("key"), key);
                ++leg;
            } else if (e.ev == "edge" || e.ev == "edges") {
                // Legs must already be there when an edge is redrawn, because the moving record
                // may pass over lines that the repair then restores.
                EXPECT_FALSE(legs.empty()) << "edges are repaired after the move";
                if (!repair.empty()) repair += ' ';
                if (e.ev == "edges") {
                    EXPECT_EQ(e.GetInt("upTo"), 10);
                    repair += "all";
                } else {
                    EXPECT_EQ(e.GetInt("pen"), 0);
                    repair += "e" + std::to_string(e.GetInt("node"));
                }
            }
        }
        EXPECT_EQ(legs, c.legs);
        EXPECT_EQ(repair, c.repair);
    }
}

// Edges of nodes that have left the heap stay erased when the others are repaired.
TEST(TreeRoutes, RepairStopsAtEdgeCount) {
    DataDir dir;
    Pellam p;
    ASSERT_TRUE(p.Read(dir.WriteCount(10)));
    p.Automatic();
    p.dlg.WorkCopy = p.dlg.H;
    p.dlg.edgeCount = 6;
    p.dlg.ShowInitialTree();
    // Drops the lines of the starting picture, which would otherwise be counted with the repaired
    // ones.
    p.fake.ClearEvents();
    p.dlg.MoveNodeToTemp(4, kTemp);
    // at(0) throws when there was no repair at all, so the test fails there instead of reading
    // past an empty list.
    EXPECT_EQ(OfKind(p.Named(), "edges").at(0).GetInt("upTo"), 6);
    // The root has no edge of its own, so an edgeCount of 6 gives five lines.
    EXPECT_EQ(OfKind(p.fake.Events(), "lineto").size(), 5u) << "edges of nodes 2 to 6 only";
}

}  // namespace
}  // namespace pellam::testing
