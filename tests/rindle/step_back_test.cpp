// Going back in Rindle's four runs on the recording implementation: a step back shows what the
// point before showed and leaves the records as they were there, and the run goes on from it
// as if it had been stepped there directly.
#include <array>
#include <map>
#include <set>

#include "tests/rindle/rindle_rig.h"
#include "tests/support/events.h"
#include "tests/support/fake_screen.h"

namespace rindle::testing {
namespace {

using demo::testing::Differences;
using demo::testing::Eventually;
using demo::testing::Screen;
using demo::testing::ScreenOf;

const std::string kSample = std::string(DEMO_SOURCE_DIR) + "/samples/rindle-ten-mixed.txt";

// A run of `sort` over the sample, started in manual mode and standing at its first point.
struct Stepped {
    Rig rig;
    explicit Stepped(int sort, int frameMs = 0) {
        rig.dlg.manualFrameMs = frameMs;
        EXPECT_TRUE(rig.LoadFile(kSample)) << "the sample was refused";
        demo::DialogData answer;
        answer.radio = sort;
        rig.fake.ScriptDialog(answer);
        rig.dlg.OnChooseSort();
    }
    ::testing::AssertionResult StepTo(long from, long to) {
        return demo::testing::StepTo(rig.dlg, from, to);
    }
    ::testing::AssertionResult Finish(long from) { return demo::testing::FinishRun(rig.dlg, from); }
    // The records as the run has them now (read while the worker waits at a point).
    std::vector<std::array<int, 4>> Records() const {
        std::vector<std::array<int, 4>> out;
        const demo::SeqList& w = rig.dlg.WorkCopy;
        for (int i = 0; i <= w.length; ++i) {
            const demo::Record& r = w.r[static_cast<size_t>(i)];
            out.push_back({r.key, r.otherinfo, r.x, r.y});
        }
        return out;
    }
    // What the run has counted so far: comparisons, moves.
    std::pair<long, long> Counts() const {
        const demo::RunCounts c = rig.dlg.Counts();
        return {c.comparisons, c.moves};
    }
};

// The points of a whole run of `sort` over the sample.
long PointsOf(int sort) {
    Rig rig;
    EXPECT_TRUE(rig.LoadFile(kSample));
    return Waits(rig.Run(sort));
}

struct Seen {
    Screen screen;
    std::vector<std::array<int, 4>> records;
    std::pair<long, long> counts;
};

// Back `backs` times in a row from point k stands at k - backs exactly as stepping there
// directly does, with the same counts, and the rest of the run is the same: for every sort,
// early, in the middle, from the last point, and several backs pressed while the replay is on
// its way.
TEST(RindleStepBack, BackStandsAtThePointBeforeAndTheRunGoesOnAsBefore) {
    for (int sort : {kStraight, kBinary, kTwoWay, kImproved}) {
        SCOPED_TRACE("sort " + std::to_string(sort));
        const long last = PointsOf(sort);
        ASSERT_GT(last, 10);
        const std::vector<std::pair<long, int>> cases = {
            {2, 1}, {3, 1}, {last / 2, 1}, {last, 1}, {last, 3}};

        // Stepped straight through once, seen at each point a back goes to and at the end.
        std::map<long, Seen> want;
        Seen end;
        {
            Stepped direct(sort);
            std::set<long> targets;
            for (const auto& [k, backs] : cases) targets.insert(k - backs);
            long at = 1;
            for (long t : targets) {
                ASSERT_TRUE(direct.StepTo(at, t));
                want[t] = {ScreenOf(direct.rig.fake), direct.Records(), direct.Counts()};
                at = t;
            }
            ASSERT_TRUE(direct.Finish(at));
            end = {ScreenOf(direct.rig.fake), direct.Records(), direct.Counts()};
        }

        for (const auto& [k, backs] : cases) {
            SCOPED_TRACE("back " + std::to_string(backs) + " from point " + std::to_string(k));
            Stepped back(sort);
            ASSERT_TRUE(back.StepTo(1, k));
            for (int b = 0; b < backs; ++b) back.rig.dlg.StepBack();
            const long target = k - backs;
            ASSERT_TRUE(back.rig.dlg.WaitForRunPoint(target)) << "waited for point " << target;
            ASSERT_TRUE(back.rig.dlg.Run().StandingAt(target));
            EXPECT_EQ(Differences(ScreenOf(back.rig.fake), want[target].screen), "");
            EXPECT_EQ(back.Records(), want[target].records);
            EXPECT_EQ(back.Counts(), want[target].counts) << "comparisons, moves";
            EXPECT_FALSE(back.rig.fake.Held()) << "the picture is shown again at the point";

            ASSERT_TRUE(back.Finish(target));
            EXPECT_EQ(Differences(ScreenOf(back.rig.fake), end.screen), "");
            EXPECT_EQ(back.Records(), end.records);
            EXPECT_EQ(back.Counts(), end.counts) << "comparisons, moves";
            EXPECT_TRUE(back.rig.fake.Control(IDC_CHOOSE_SORT).enabled) << "the run ended";
        }
    }
}

// At the first point there is nothing to go back to: nothing is gone through again and
// nothing on the screen changes.
TEST(RindleStepBack, BackAtPointOneDoesNothing) {
    for (int sort : {kStraight, kTwoWay}) {
        SCOPED_TRACE("sort " + std::to_string(sort));
        Stepped s(sort);
        ASSERT_TRUE(s.rig.dlg.WaitForRunPoint(1));
        const Screen before = ScreenOf(s.rig.fake);
        EXPECT_FALSE(s.rig.dlg.CanStepBack());
        s.rig.dlg.StepBack();
        s.rig.dlg.OnStepKey(false);
        EXPECT_TRUE(s.rig.dlg.Run().StandingAt(1));
        EXPECT_EQ(s.rig.fake.Holds(), 0) << "a replay began";
        EXPECT_EQ(Differences(ScreenOf(s.rig.fake), before), "");
        ASSERT_TRUE(s.Finish(1));
    }
}

// While a record moves between two points, a back goes to the point the step began from.
TEST(RindleStepBack, BackDuringAMoveGoesToThePointTheStepBeganFrom) {
    // Binary insertion of the sample: from point 3 the step carries r[2] to the sentinel.
    Seen want;
    {
        Stepped direct(kBinary);
        ASSERT_TRUE(direct.StepTo(1, 3));
        want = {ScreenOf(direct.rig.fake), direct.Records(), direct.Counts()};
    }
    Stepped back(kBinary, 100);  // each frame of the move pauses 100 ms
    ASSERT_TRUE(back.StepTo(1, 3));
    back.rig.fake.ClearEvents();
    back.rig.dlg.OnNextStep();
    ASSERT_TRUE(Eventually([&] {
        return !demo::testing::OfKind(back.rig.fake.NamedEvents(), "move").empty();
    })) << "waited for the step from point 3 to move a record";
    EXPECT_EQ(back.rig.dlg.StepBackTarget(), 3);
    back.rig.dlg.StepBack();
    ASSERT_TRUE(back.rig.dlg.WaitForRunPoint(3)) << "waited for point 3";
    EXPECT_EQ(Differences(ScreenOf(back.rig.fake), want.screen), "");
    EXPECT_EQ(back.Records(), want.records);
    EXPECT_EQ(back.Counts(), want.counts) << "comparisons, moves";
    back.rig.dlg.manualFrameMs = 0;
    ASSERT_TRUE(back.Finish(3));
}

// An automatic run turns manual as 转为手动 does and stands at the point before.
TEST(RindleStepBack, BackInAnAutomaticRunTurnsItManual) {
    Seen want;
    {
        Stepped direct(kImproved);
        direct.rig.fake.SetSliderPos(IDC_SLIDER, 5000);
        ASSERT_TRUE(direct.StepTo(1, 3));
        want = {ScreenOf(direct.rig.fake), direct.Records(), direct.Counts()};
    }
    Stepped s(kImproved);
    ASSERT_TRUE(s.StepTo(1, 3));
    s.rig.fake.SetSliderPos(IDC_SLIDER, 5000);  // a long pause at every point
    s.rig.dlg.OnToggleMode();
    ASSERT_FALSE(s.rig.dlg.Manual());
    // It leaves point 3 and pauses five seconds at point 4.
    Eventually([&] { return s.rig.dlg.StepBackTarget() == 3; });
    ASSERT_EQ(s.rig.dlg.StepBackTarget(), 3) << "waited for the run to leave point 3";
    s.rig.dlg.StepBack();
    ASSERT_TRUE(s.rig.dlg.WaitForRunPoint(3)) << "waited for point 3";
    EXPECT_TRUE(s.rig.dlg.Manual());
    EXPECT_EQ(Differences(ScreenOf(s.rig.fake), want.screen), "");
    EXPECT_EQ(s.Records(), want.records);
    EXPECT_EQ(s.Counts(), want.counts) << "comparisons, moves";
    EXPECT_EQ(s.rig.fake.Control(IDC_MODE).text, "转为自动");
    EXPECT_TRUE(s.rig.fake.Control(IDC_NEXT).enabled);
    EXPECT_FALSE(s.rig.fake.Control(IDC_SLIDER).shown);
    ASSERT_TRUE(s.Finish(3));
}

}  // namespace
}  // namespace rindle::testing
