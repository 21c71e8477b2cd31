// Heap sort runs of both kinds: the final records and rows, the listings and lines shown,
// the pacing points, the children highlighted and the routes taken.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/pellam/pellam_fixture.h"

namespace pellam::testing {
namespace {

const std::set<long long> kSortLines = {3, 4, 5, 7, 8, 9, 10};
const std::set<long long> kAdjustLines = {4, 5, 7, 8, 9, 10, 11, 12, 14};

Pairs ReadSample(const std::string& name) {
    std::ifstream in(SourcePath("samples/" + name));
    int n = 0;
    in >> n;
    Pairs p(static_cast<size_t>(n));
    for (auto& [key, info] : p) in >> key >> info;
    return p;
}

// Checks the listings loaded and the lines selected against the shape of the run: the sort
// listing first, then an adjust listing and the sort listing again around every sifting;
// after each return line 3 (building the heap) or 5 (sorting) is selected.
void CheckListings(const std::vector<demo::TraceEvent>& named, int n, int kind) {
    const std::string sortName = kind == kBigTop ? "/HeapSort" : "/HeapSortSmall";
    const std::string adjustName = kind == kBigTop ? "/HeapAdjust" : "/HeapAdjustSmall";
    const int adjustments = n / 2 + (n - 1);
    std::string shown;
    int loads = 0, returns = 0;
    bool justReturned = false;
    for (const auto& e : named) {
        if (e.ev == "listing") {
            const std::string expected = loads % 2 == 0 ? sortName : adjustName;
            EXPECT_EQ(e.GetStr("name"), expected) << "load " << loads;
            shown = e.GetStr("name");
            justReturned = loads > 0 && shown == sortName;
            if (justReturned) ++returns;
            ++loads;
        } else if (e.ev == "line") {
            const long long line = e.GetInt("n");
            if (line == -1) continue;
            if (justReturned) {
                EXPECT_EQ(line, returns <= n / 2 ? 3 : 5) << "after return " << returns;
                justReturned = false;
            }
            const auto& allowed = shown == sortName ? kSortLines : kAdjustLines;
            EXPECT_TRUE(allowed.count(line)) << shown << " line " << line;
        }
    }
    EXPECT_EQ(loads, 1 + 2 * adjustments);
    const auto lines = OfKind(named, "line");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().GetInt("n"), -1) << "EndRun clears the selection";
}

// Every route is followed by its legs, which chain from its start through its waypoints.
// Nodes leave the heap from the last one up: each edge is erased once and never redrawn.
void CheckTreeEvents(const std::vector<demo::TraceEvent>& named, int n) {
    int lowestErased = n + 1;
    for (size_t k = 0; k < named.size(); ++k) {
        const auto& e = named[k];
        if (e.ev == "edge" && e.GetInt("pen") == demo::kBack) {
            EXPECT_EQ(e.GetInt("node"), lowestErased - 1) << "edges leave from the last node";
            lowestErased = static_cast<int>(e.GetInt("node"));
        } else if (e.ev == "edge") {
            EXPECT_LT(e.GetInt("node"), lowestErased) << "an erased edge came back";
        } else if (e.ev == "edges") {
            EXPECT_LT(e.GetInt("upTo"), lowestErased) << "an erased edge came back";
        }
        if (e.ev != "route") continue;
        std::istringstream via(e.GetStr("via"));
        long long x = e.GetInt("x0"), y = e.GetInt("y0");
        std::string point;
        size_t m = k + 1;
        while (via >> point) {
            ASSERT_LT(m, named.size());
            const auto& leg = named[m++];
            ASSERT_EQ(leg.ev, "move");
            EXPECT_EQ(leg.GetInt("x0"), x);
            EXPECT_EQ(leg.GetInt("y0"), y);
            x = leg.GetInt("x1");
            y = leg.GetInt("y1");
            EXPECT_EQ(std::to_string(x) + "," + std::to_string(y), point);
        }
    }
    EXPECT_EQ(lowestErased, n >= 2 ? 2 : n + 1) << "every edge erased by the end";
}

// The slot whose circle a `circle` event drew, -1 for none.
int NodeAt(const CPellamDlg& dlg, const demo::TraceEvent& circle) {
    for (int i = 0; i <= dlg.WorkCopy.length; ++i) {
        const demo::Record& r = dlg.WorkCopy.r[static_cast<size_t>(i)];
        if (circle.GetInt("x") == r.x && circle.GetInt("y") == r.y) return i;
    }
    return -1;
}

// Index of the first `line` event selecting n at or after `from`; named.size() if none.
size_t FindLine(const std::vector<demo::TraceEvent>& named, long long n, size_t from = 0) {
    while (from < named.size() && !(named[from].ev == "line" && named[from].GetInt("n") == n))
        ++from;
    return from;
}

struct RunCase {
    std::string sample;  // a file of samples/, or empty for `input`
    Pairs input;
    int kind;
    Pairs expected;  // empty: check order and content only
    long pacing;     // -1: not checked
};

TEST(HeapSort, BothKindsOnATableOfInputs) {
    const RunCase cases[] = {
        {"pellam-eight-records.txt",
         {},
         kBigTop,
         {{13, 6}, {27, 7}, {38, 2}, {49, 1}, {49, 8}, {65, 3}, {76, 5}, {97, 4}},
         168},
        {"pellam-eight-records.txt",
         {},
         kSmallTop,
         {{97, 4}, {76, 5}, {65, 3}, {49, 1}, {49, 8}, {38, 2}, {27, 7}, {13, 6}},
         162},
        {"pellam-one-record.txt", {}, kBigTop, {{42, 1}}, 1},
        {"pellam-one-record.txt", {}, kSmallTop, {{42, 1}}, 1},
        {"pellam-two-records.txt", {}, kBigTop, {{38, 1}, {49, 2}}, 22},
        {"pellam-two-records.txt", {}, kSmallTop, {{49, 2}, {38, 1}}, 20},
        {"pellam-full-15-nodes.txt", {}, kBigTop, {}, -1},
        {"pellam-full-15-nodes.txt", {}, kSmallTop, {}, -1},
        {"pellam-max-20-records.txt", {}, kBigTop, {}, -1},
        {"pellam-max-20-records.txt", {}, kSmallTop, {}, -1},
        {"pellam-equal-keys.txt", {}, kBigTop, {}, -1},
        {"pellam-equal-keys.txt", {}, kSmallTop, {}, -1},
        // A record equal to the child chosen stops the sifting, in both kinds.
        {"", {{5, 1}, {5, 2}, {5, 3}}, kBigTop, {{5, 2}, {5, 3}, {5, 1}}, 32},
        {"", {{5, 1}, {5, 2}, {5, 3}}, kSmallTop, {{5, 2}, {5, 3}, {5, 1}}, 32},
    };
    DataDir dir;
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.sample + (c.kind == kBigTop ? " big-top" : " small-top"));
        const Pairs input = c.sample.empty() ? c.input : ReadSample(c.sample);
        Pellam p;
        ASSERT_TRUE(
            p.Read(c.sample.empty() ? dir.Write(input) : SourcePath("samples/" + c.sample)));
        p.RunToEnd(c.kind);

        const int n = static_cast<int>(input.size());
        Pairs got;
        for (int i = 1; i <= n; ++i) {
            const demo::Record& r = p.dlg.WorkCopy.r[static_cast<size_t>(i)];
            got.emplace_back(r.key, r.otherinfo);
            EXPECT_EQ(p.CellText(i, 1), std::to_string(r.key)) << "row " << i;
            EXPECT_EQ(p.CellText(i, 2), std::to_string(r.otherinfo)) << "row " << i;
            EXPECT_EQ(p.CellText(i, 3), "已排序") << "row " << i;
            EXPECT_EQ(p.RowRgb(i), p.dlg.Colour(demo::kSorted)) << "row " << i;
        }
        if (!c.expected.empty()) {
            EXPECT_EQ(got, c.expected);
        } else {
            const auto keyOrder = [&](const auto& a, const auto& b) {
                return c.kind == kBigTop ? a.first < b.first : a.first > b.first;
            };
            EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), keyOrder));
            Pairs a = got, b = input;
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            EXPECT_EQ(a, b) << "every record is kept whole";
        }
        if (c.pacing >= 0) {
            EXPECT_EQ(p.dlg.Run().PacingPoints(), c.pacing);
        }

        const auto named = p.Named();
        CheckListings(named, n, c.kind);
        CheckTreeEvents(named, n);
        // The loaded list is never touched by a run.
        for (int i = 1; i <= n; ++i)
            EXPECT_EQ(p.dlg.H.r[static_cast<size_t>(i)].key,
                      input[static_cast<size_t>(i - 1)].first);
    }
}

// The order of lines, pacing points, listings and routes of whole runs, written out by hand.
// L: a listing loaded, W a pacing point, a number the line selected; T<i> MoveNodeToTemp,
// N<i> MoveTempToNode, P<j> MoveNodeToParent, R<i> MoveNodeToRoot.
TEST(HeapSort, StepOrderOfSmallRuns) {
    struct Case {
        Pairs records;
        int kind;
        std::string steps;
    };
    const Case cases[] = {
        // rc = 38 is smaller than its child 49: it sinks to node 2.
        {{{38, 1}, {49, 2}},
         kBigTop,
         "L/HeapSort W 3 W 4 W L/HeapAdjust W 4 T1 W 5 W 7 W 9 W 11 P2 W 12 W 5 W 14 N2 W "
         "L/HeapSort 3 W 5 W 7 T1 W 8 R2 W 9 N2 W 10 W L/HeapAdjust W 4 T1 W 5 W 14 N1 W "
         "L/HeapSort 5 -1"},
        // The same records in a small-top heap: the sifting stops at once.
        {{{38, 1}, {49, 2}},
         kSmallTop,
         "L/HeapSortSmall W 3 W 4 W L/HeapAdjustSmall W 4 T1 W 5 W 7 W 9 W 10 W 14 N1 W "
         "L/HeapSortSmall 3 W 5 W 7 T1 W 8 R2 W 9 N2 W 10 W L/HeapAdjustSmall W 4 T1 W 5 W 14 "
         "N1 W L/HeapSortSmall 5 -1"},
        // One record: no sifting at all.
        {{{42, 1}}, kBigTop, "L/HeapSort W -1"},
        // Three records, the right child taken (line 8), then node 3 through the cell.
        {{{10, 1}, {20, 2}, {30, 3}},
         kBigTop,
         "L/HeapSort W 3 W 4 W L/HeapAdjust W 4 T1 W 5 W 7 W 8 W 9 W 11 P3 W 12 W 5 W 14 N3 W "
         "L/HeapSort 3 W "
         "5 W 7 T1 W 8 R3 W 9 N3 W 10 W L/HeapAdjust W 4 T1 W 5 W 7 W 9 W 11 P2 W 12 W 5 W 14 "
         "N2 W L/HeapSort 5 "
         "5 W 7 T1 W 8 R2 W 9 N2 W 10 W L/HeapAdjust W 4 T1 W 5 W 14 N1 W L/HeapSort 5 -1"},
    };
    DataDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps.substr(0, 40));
        Pellam p;
        ASSERT_TRUE(p.Read(dir.Write(c.records)));
        p.RunToEnd(c.kind);
        std::string steps;
        const auto add = [&](const std::string& s) {
            if (!steps.empty()) steps += ' ';
            steps += s;
        };
        for (const auto& e : p.Named()) {
            if (e.ev == "listing") add("L" + e.GetStr("name"));
            if (e.ev == "wait") add("W");
            if (e.ev == "line") add(std::to_string(e.GetInt("n")));
            if (e.ev == "route") {
                const std::string op = e.GetStr("op");
                const char* tag = op == "MoveNodeToTemp"     ? "T"
                                  : op == "MoveTempToNode"   ? "N"
                                  : op == "MoveNodeToParent" ? "P"
                                                             : "R";
                add(tag + std::to_string(e.GetInt("node")));
            }
        }
        EXPECT_EQ(steps, c.steps);
    }
}

// At line 7 both children turn amber together; after the choice only the taken one stays.
TEST(HeapAdjust, ChildrenComparedAndTheOneTaken) {
    struct Case {
        Pairs records;
        int kind;
        int taken;
    };
    const Case cases[] = {
        {{{10, 1}, {20, 2}, {30, 3}}, kBigTop, 3},   {{{10, 1}, {30, 2}, {20, 3}}, kBigTop, 2},
        {{{30, 1}, {20, 2}, {10, 3}}, kSmallTop, 3}, {{{30, 1}, {10, 2}, {20, 3}}, kSmallTop, 2},
        {{{10, 1}, {20, 2}, {20, 3}}, kBigTop, 2},    // equal children: the left one
        {{{30, 1}, {20, 2}, {20, 3}}, kSmallTop, 2},  // in both kinds
    };
    DataDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " taken " + std::to_string(c.taken));
        Pellam p;
        ASSERT_TRUE(p.Read(dir.Write(c.records)));
        p.RunToEnd(c.kind);
        const auto named = p.Named();
        // The first comparison of the run: from line 7 to line 9 of the first sifting.
        const size_t from = FindLine(named, 7);
        const size_t to = FindLine(named, 9, from);
        ASSERT_LT(to, named.size());

        std::map<long long, long long> fill, colour;  // last value per node / row
        std::map<long long, std::string> mark;
        bool bothAmberAtSeven = false;
        bool sawLine8 = false;
        for (size_t k = from; k < to; ++k) {
            const auto& e = named[k];
            if (e.ev == "wait" && !sawLine8)
                bothAmberAtSeven = colour[2] == demo::kCompare && colour[3] == demo::kCompare &&
                                   fill[2] == demo::kCompare && fill[3] == demo::kCompare;
            if (e.ev == "line" && e.GetInt("n") == 8) sawLine8 = true;
            if (e.ev == "circle") fill[NodeAt(p.dlg, e)] = e.GetInt("fill");
            if (e.ev == "rowcolour") colour[e.GetInt("row")] = e.GetInt("colour");
            if (e.ev == "cell" && e.GetInt("col") == 3) mark[e.GetInt("row")] = e.GetStr("text");
        }
        const int other = c.taken == 2 ? 3 : 2;
        EXPECT_TRUE(bothAmberAtSeven);
        EXPECT_EQ(sawLine8, c.taken == 3);
        EXPECT_EQ(fill[c.taken], demo::kCompare);
        EXPECT_EQ(colour[c.taken], demo::kCompare);
        EXPECT_EQ(fill[other], demo::kInitial);
        EXPECT_EQ(colour[other], demo::kBlack);
        EXPECT_EQ(mark[c.taken], "j");
        EXPECT_EQ(mark[other], "");
    }
}

// A node whose only child is the last one: one child highlighted, no sibling touched.
TEST(HeapAdjust, OnlyChildIsTheLast) {
    DataDir dir;
    Pellam p;
    ASSERT_TRUE(p.Read(dir.Write({{5, 1}, {9, 2}, {7, 3}, {1, 4}})));  // node 2's child is 4
    p.RunToEnd(kBigTop);
    const auto named = p.Named();
    // The first sifting is of node 2 over nodes 2..4; from line 7 to line 9 only node 4 is
    // touched, and line 8 is never reached.
    const size_t from = FindLine(named, 7);
    const size_t to = FindLine(named, 9, from);
    ASSERT_LT(to, named.size());
    std::vector<long long> rows, circles, lines;
    for (size_t k = from + 1; k < to; ++k) {
        if (named[k].ev == "rowcolour") rows.push_back(named[k].GetInt("row"));
        if (named[k].ev == "circle") circles.push_back(NodeAt(p.dlg, named[k]));
        if (named[k].ev == "line") lines.push_back(named[k].GetInt("n"));
    }
    EXPECT_EQ(rows, (std::vector<long long>{4}));
    EXPECT_EQ(circles, (std::vector<long long>{4}));
    EXPECT_TRUE(lines.empty());
}

// The chooser: Esc keeps the kind (small-top before any choice), OK sets it; every run starts
// again from the data as read.
TEST(HeapKindChooser, EscKeepsTheKindAndRunsReplayTheData) {
    Pellam p;
    ASSERT_TRUE(p.Read(SourcePath("samples/pellam-eight-records.txt")));
    const auto firstListing = [&] { return OfKind(p.Named(), "listing").at(0).GetStr("name"); };
    const auto keys = [&] {
        std::vector<int> k;
        for (int i = 1; i <= 8; ++i) k.push_back(p.dlg.WorkCopy.r[static_cast<size_t>(i)].key);
        return k;
    };
    const std::vector<int> ascending{13, 27, 38, 49, 49, 65, 76, 97};
    const std::vector<int> descending{97, 76, 65, 49, 49, 38, 27, 13};

    p.RunToEnd(std::nullopt);
    EXPECT_EQ(firstListing(), "/HeapSortSmall");
    EXPECT_EQ(keys(), descending);

    p.RunToEnd(kBigTop);
    EXPECT_EQ(firstListing(), "/HeapSort");
    EXPECT_EQ(keys(), ascending);
    EXPECT_EQ(p.dlg.heapKind, kBigTop);

    p.RunToEnd(std::nullopt);
    EXPECT_EQ(firstListing(), "/HeapSort");
    EXPECT_EQ(keys(), ascending);

    p.RunToEnd(kSmallTop);
    EXPECT_EQ(keys(), descending);
    EXPECT_EQ(p.fake.DialogsShown(), (std::vector<int>{131, 131, 131, 131}));
}

// Manual stepping: each "下一步" passes one pacing point; the run ends after the last.
TEST(HeapSort, ManualRunStepsPointByPoint) {
    DataDir dir;
    Pellam p;
    p.dlg.manualFrameMs = 0;
    ASSERT_TRUE(p.Read(dir.Write({{38, 1}, {49, 2}})));
    p.Start(kBigTop);
    EXPECT_FALSE(p.fake.IsEnabled(IDC_DEMO));
    EXPECT_FALSE(p.fake.IsEnabled(IDC_READ_FILE));
    EXPECT_TRUE(p.fake.IsEnabled(IDC_NEXT));
    for (long point = 1; point <= 22; ++point) {
        ASSERT_TRUE(p.dlg.WaitForManualPoint(point))
            << "waited for the run to stop at pacing point " << point;
        ASSERT_FALSE(p.dlg.RunFinished()) << "point " << point;
        p.dlg.OnNextStep();
    }
    ASSERT_TRUE(p.dlg.WaitForRunEnd()) << "waited for the run to end";
    EXPECT_EQ(p.dlg.Run().PacingPoints(), 22);
    EXPECT_TRUE(p.fake.IsEnabled(IDC_DEMO));
    EXPECT_TRUE(p.fake.IsEnabled(IDC_READ_FILE));
    EXPECT_FALSE(p.fake.IsEnabled(IDC_NEXT));
    EXPECT_EQ(p.fake.Control(IDC_LISTING).selection, -1);
}

}  // namespace
}  // namespace pellam::testing
