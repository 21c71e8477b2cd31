// Going back in Pellam's heap sorts on the recording implementation: back from a point shows
// what the point before showed (tree, temporary cell, list rows, listing and its line) with
// the heap as it stood there, and the run goes on from there as it would have; at point 1
// there is nowhere to go, an automatic run turns manual, and a back in the middle of a move
// goes to the point the move's step began from.
#include <chrono>

#include "tests/pellam/pellam_fixture.h"
#include "tests/support/fake_screen.h"

namespace pellam::testing {
namespace {

using demo::testing::Differences;
using demo::testing::Eventually;
using demo::testing::Screen;
using demo::testing::ScreenOf;

// A run of one kind on a sample, started in manual mode and standing at its first point.
struct Stepped : Pellam {
    Stepped(const std::string& sample, int kind) {
        dlg.manualFrameMs = 0;
        EXPECT_TRUE(Read(SourcePath("samples/" + sample))) << sample;
        Start(kind);
        EXPECT_TRUE(dlg.WaitForRunPoint(1)) << "waited for the run's first point";
    }
    ::testing::AssertionResult StepTo(long from, long to) {
        return demo::testing::StepTo(dlg, from, to);
    }
    ::testing::AssertionResult Finish(long from) { return demo::testing::FinishRun(dlg, from); }
};

// What the algorithm holds: the records of the heap and its temporary cell, how many nodes
// still hang in the tree, what the run has counted, and the listing and line it stands at (a
// replay from inside HeapAdjust must go back to HeapSort's listing, not to HeapAdjust's).
struct HeapState {
    Pairs records;
    int edges = 0;
    long comparisons = 0, moves = 0;
    std::string listing;
    int line = 0;
    bool operator==(const HeapState&) const = default;
};
void PrintTo(const HeapState& s, std::ostream* os) {
    *os << "{";
    for (const auto& [key, info] : s.records) *os << key << '/' << info << ' ';
    *os << "edges " << s.edges << ", " << s.comparisons << " comparisons, " << s.moves << " moves, "
        << s.listing << " line " << s.line << "}";
}

HeapState StateOf(const CPellamDlg& dlg) {
    HeapState s;
    for (int i = 0; i <= dlg.WorkCopy.length; ++i) {
        const demo::Record& r = dlg.WorkCopy.r[static_cast<size_t>(i)];
        s.records.emplace_back(r.key, r.otherinfo);
    }
    s.edges = dlg.edgeCount;
    s.comparisons = dlg.Counts().comparisons;
    s.moves = dlg.Counts().moves;
    s.listing = dlg.CurrentListing();
    s.line = dlg.CurrentLine();
    return s;
}

// The points of a whole run worth going back from, read off one run in automatic mode.
struct RunShape {
    long last = 0;       // the run's last point
    long afterMove = 0;  // the first point whose step moved a record to the root
};

RunShape ShapeOf(const std::string& sample, int kind) {
    Pellam p;
    EXPECT_TRUE(p.Read(SourcePath("samples/" + sample))) << sample;
    p.RunToEnd(kind);
    RunShape shape;
    shape.last = p.dlg.Run().PassPoints();
    long waits = 0;
    for (const demo::TraceEvent& e : p.Named()) {
        if (e.ev == "wait") ++waits;
        if (e.ev == "route" && e.GetStr("op") == "MoveNodeToRoot" && shape.afterMove == 0)
            shape.afterMove = waits + 1;
    }
    return shape;
}

struct Case {
    const char* sample;
    int kind;
};
const Case kCases[] = {
    {"pellam-eight-records.txt", kSmallTop},
    {"pellam-max-20-records.txt", kBigTop},
};

// Back from k is k - 1 stepped to directly, on screen, in the heap and in the counts, and the
// rest of the run is the same: the first step back (to point 1), a step that moved a record to the
// root, and the last point, for both kinds.
TEST(PellamStepBack, BackFromKIsKMinusOneAndTheRunGoesOnAsBefore) {
    for (const Case& c : kCases) {
        const RunShape shape = ShapeOf(c.sample, c.kind);
        ASSERT_GT(shape.afterMove, 2) << c.sample;
        ASSERT_GT(shape.last, shape.afterMove) << c.sample;
        for (long k : {2L, shape.afterMove, shape.last}) {
            SCOPED_TRACE(std::string(c.sample) + " kind " + std::to_string(c.kind) +
                         ", back from point " + std::to_string(k) + " of " +
                         std::to_string(shape.last));
            Stepped direct(c.sample, c.kind);
            ASSERT_TRUE(direct.StepTo(1, k - 1));
            const Screen want = ScreenOf(direct.fake);
            const HeapState wantHeap = StateOf(direct.dlg);

            Stepped back(c.sample, c.kind);
            ASSERT_TRUE(back.StepTo(1, k));
            ASSERT_EQ(back.dlg.StepBackTarget(), k - 1);
            back.dlg.StepBack();
            ASSERT_TRUE(back.dlg.WaitForRunPoint(k - 1)) << "waited for point " << k - 1;
            ASSERT_TRUE(back.dlg.RunExists());
            EXPECT_EQ(Differences(ScreenOf(back.fake), want), "");
            EXPECT_EQ(StateOf(back.dlg), wantHeap) << "the heap is not as it was at k - 1";

            ASSERT_TRUE(direct.Finish(k - 1));
            ASSERT_TRUE(back.Finish(k - 1));
            EXPECT_EQ(back.dlg.Run().PassPoints(), shape.last) << "the run's points from k - 1";
            EXPECT_EQ(Differences(ScreenOf(back.fake), ScreenOf(direct.fake)), "");
            EXPECT_EQ(StateOf(back.dlg), StateOf(direct.dlg)) << "the heap sorted otherwise";
        }
    }
}

TEST(PellamStepBack, BackAtPointOneDoesNothing) {
    Stepped s("pellam-eight-records.txt", kBigTop);
    const Screen before = ScreenOf(s.fake);
    EXPECT_FALSE(s.dlg.CanStepBack());
    s.dlg.StepBack();
    s.dlg.OnStepKey(false);
    EXPECT_TRUE(s.dlg.Run().StandingAt(1));
    EXPECT_EQ(s.fake.Holds(), 0) << "nothing was gone through again";
    EXPECT_EQ(Differences(ScreenOf(s.fake), before), "");
    ASSERT_TRUE(s.Finish(1));
}

// An automatic run turns manual, as 转为手动 does, and stands at the point before the one it
// was pausing at, showing what a manual run shows there.
TEST(PellamStepBack, BackInAnAutomaticRunTurnsItManual) {
    Stepped direct("pellam-eight-records.txt", kSmallTop);
    direct.fake.SetSliderPos(IDC_SLIDER, 5000);
    ASSERT_TRUE(direct.StepTo(1, 2));
    const Screen want = ScreenOf(direct.fake);

    Stepped s("pellam-eight-records.txt", kSmallTop);
    ASSERT_TRUE(s.StepTo(1, 2));
    s.fake.SetSliderPos(IDC_SLIDER, 5000);  // a five-second pause at every point
    s.dlg.OnToggleMode();
    ASSERT_FALSE(s.dlg.Manual());
    // Point 2 is left at once; the pause at point 3 lasts long enough for the press.
    Eventually([&] { return s.dlg.Run().PassPoints() >= 3; }, std::chrono::seconds(20));
    ASSERT_EQ(s.dlg.Run().PassPoints(), 3) << "waited for the automatic pause at point 3";
    s.dlg.StepBack();
    ASSERT_TRUE(s.dlg.WaitForRunPoint(2)) << "waited for point 2";
    EXPECT_TRUE(s.dlg.Manual());
    EXPECT_EQ(Differences(ScreenOf(s.fake), want), "");
    ASSERT_TRUE(s.Finish(2));
    ASSERT_TRUE(direct.Finish(2));
    EXPECT_EQ(Differences(ScreenOf(s.fake), ScreenOf(direct.fake)), "");
}

// In the middle of a record's move the picture is half drawn: a back goes to the point the
// step began from, with the record where it stood there, and the move is shown again whole.
TEST(PellamStepBack, BackDuringAMoveGoesToThePointItsStepBeganFrom) {
    const RunShape shape = ShapeOf("pellam-eight-records.txt", kBigTop);
    const long from = shape.afterMove - 1;
    Stepped direct("pellam-eight-records.txt", kBigTop);
    ASSERT_TRUE(direct.StepTo(1, from));
    const Screen want = ScreenOf(direct.fake);

    Stepped s("pellam-eight-records.txt", kBigTop);
    ASSERT_TRUE(s.StepTo(1, from));
    s.fake.ClearEvents();
    s.dlg.manualFrameMs = 60000;  // every frame of the move outlasts the test
    s.dlg.OnNextStep();
    ASSERT_TRUE(
        Eventually([&] { return !OfKind(s.Named(), "move").empty(); }, std::chrono::seconds(20)))
        << "waited for the move to the root to begin";
    EXPECT_EQ(s.dlg.StepBackTarget(), from);
    s.dlg.StepBack();
    ASSERT_TRUE(s.dlg.WaitForRunPoint(from)) << "waited for point " << from;
    EXPECT_EQ(Differences(ScreenOf(s.fake), want), "");
    // Standing at a point, so that the worker reads it after the next step's start.
    s.dlg.manualFrameMs = 0;
    ASSERT_TRUE(s.Finish(from));
    ASSERT_TRUE(direct.Finish(from));
    EXPECT_EQ(Differences(ScreenOf(s.fake), ScreenOf(direct.fake)), "");
}

}  // namespace
}  // namespace pellam::testing
