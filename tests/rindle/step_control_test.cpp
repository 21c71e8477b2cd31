// The teacher's control in Rindle's four sorts on the recording implementation: the total
// counted at the start is the number of points of a direct run, every step jumped to shows
// what stepping there shows, marks stop an automatic run at each marked line in turn, and with
// no mark the run goes exactly as without the control.
#include "tests/support/step_control.h"

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>

#include "tests/rindle/rindle_rig.h"
#include "tests/support/demo_trace_run.h"
#include "tests/support/events.h"

namespace rindle::testing {
namespace {

using demo::testing::ControlledRun;

const char* const kListing[] = {"/zhijie", "/zheban", "/2lu", "/2lu"};

std::string Sample(const std::string& name) {
    return std::string(DEMO_SOURCE_DIR) + "/samples/" + name;
}

// An input: loads itself into a rig.
struct Input {
    std::string name;
    std::function<bool(Rig&)> load;
};

std::vector<Input> Inputs() {
    std::vector<Input> in;
    for (const char* s :
         {"rindle-descending.txt", "rindle-equal-keys.txt", "rindle-five-records.txt",
          "rindle-max-19-records.txt", "rindle-ten-mixed.txt"})
        in.push_back({s, [s](Rig& r) { return r.LoadFile(Sample(s)); }});
    const auto of = [](std::vector<int> keys) {
        return [keys](Rig& r) { return r.Load(WithOrder(keys)); };
    };
    in.push_back({"one record", of({7})});
    in.push_back({"two equal keys", of({4, 4})});
    in.push_back({"six equal keys", of({3, 3, 3, 3, 3, 3})});
    in.push_back({"twelve descending keys", of({12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1})});
    in.push_back({"ascending keys", of({1, 2, 3, 4, 5, 6, 7})});
    return in;
}

// A rig with the control on, its run of `sort` started in manual mode.
struct Controlled {
    std::unique_ptr<Rig> rig = std::make_unique<Rig>();
    Controlled(const Input& input, int sort, bool control = true) {
        rig->dlg.SetStepControl(control);
        rig->dlg.manualFrameMs = 0;
        EXPECT_TRUE(input.load(*rig)) << input.name << " was refused";
        demo::DialogData answer;
        answer.radio = sort;
        rig->fake.ScriptDialog(answer);
        rig->dlg.OnChooseSort();
    }
    ControlledRun Run() const {
        Rig* r = rig.get();
        return {&r->fake, &r->dlg, [r] {
                    std::string s;
                    const demo::SeqList& w = r->dlg.WorkCopy;
                    for (int i = 0; i <= w.length; ++i) {
                        const demo::Record& rec = w.r[static_cast<size_t>(i)];
                        s += demo::Format("%d/%d@%d,%d ", rec.key, rec.otherinfo, rec.x, rec.y);
                    }
                    return s;
                }};
    }
};

// The events of a whole automatic run of `sort` over `input` without the control.
std::vector<demo::TraceEvent> DirectEvents(const Input& input, int sort) {
    Rig rig;
    EXPECT_TRUE(input.load(rig)) << input.name;
    return rig.Run(sort);
}

// One sort per case, so that each stays short under the sanitizers.
class RindleStepControlOfSort : public ::testing::TestWithParam<int> {};

TEST_P(RindleStepControlOfSort, TheTotalAtTheFirstStepIsThePointsOfADirectRun) {
    const int sort = GetParam();
    for (const Input& input : Inputs()) {
        {
            SCOPED_TRACE(input.name + ", sort " + std::to_string(sort));
            const long points = Waits(DirectEvents(input, sort));
            ASSERT_GT(points, 0);
            Controlled c(input, sort);
            ASSERT_TRUE(c.rig->dlg.WaitForRunPoint(1));
            EXPECT_EQ(c.rig->dlg.Total(), points);
            EXPECT_EQ(c.rig->dlg.Step(), 1);
            // The first step as a run without the control shows it.
            Controlled off(input, sort, false);
            ASSERT_TRUE(off.rig->dlg.WaitForRunPoint(1));
            EXPECT_EQ(demo::testing::Differences(demo::testing::ScreenOf(c.rig->fake),
                                                 demo::testing::ScreenOf(off.rig->fake)),
                      "");
            EXPECT_EQ(c.Run().state(), off.Run().state());
            c.rig->Automatic();
            c.rig->fake.SetSliderPos(IDC_SLIDER, 0);
            ASSERT_TRUE(c.rig->dlg.WaitForRunEnd());
            EXPECT_EQ(c.rig->dlg.Step(), points);
            EXPECT_EQ(c.rig->dlg.Total(), points);
        }
    }
}

TEST_P(RindleStepControlOfSort, EveryStepJumpedToShowsWhatSteppingThereShows) {
    const int sort = GetParam();
    const std::vector<Input> inputs = Inputs();
    for (const Input& input : {inputs[4], inputs[5], inputs[6]}) {  // mixed, one, two equal
        {
            SCOPED_TRACE(input.name + ", sort " + std::to_string(sort));
            std::unique_ptr<Controlled> direct, jumping;
            EXPECT_TRUE(demo::testing::JumpsShowWhatSteppingShows(
                [&] {
                    direct = std::make_unique<Controlled>(input, sort);
                    return direct->Run();
                },
                [&] {
                    jumping = std::make_unique<Controlled>(input, sort);
                    return jumping->Run();
                }));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sorts, RindleStepControlOfSort,
                         ::testing::Values(kStraight, kBinary, kTwoWay, kImproved));

// For each sort, a line its listing selects at three points at least: marked, the automatic
// run stops at each of those points in turn; unmarked again, it goes to its end.
TEST(RindleStepControl, MarksStopAnAutomaticRunAtEachMarkedLineInTurn) {
    const Input input = Inputs()[4];
    for (int sort : {kStraight, kBinary, kTwoWay, kImproved}) {
        SCOPED_TRACE("sort " + std::to_string(sort));
        const std::vector<demo::TraceEvent> events = DirectEvents(input, sort);
        int line = -1;
        std::vector<long> stops;
        for (int n = 1; n < 40 && stops.size() < 3; ++n) {
            stops = demo::testing::MarkedPoints(events, kListing[sort], n);
            line = n;
        }
        ASSERT_GE(stops.size(), 3u) << "no line of the listing is selected three times";
        SCOPED_TRACE("line " + std::to_string(line));

        Rig rig;
        rig.dlg.SetStepControl(true);
        ASSERT_TRUE(input.load(rig));
        rig.dlg.ToggleMark(kListing[sort], line);
        rig.Automatic();
        rig.fake.SetSliderPos(IDC_SLIDER, 0);
        demo::DialogData answer;
        answer.radio = sort;
        rig.fake.ScriptDialog(answer);
        rig.dlg.OnChooseSort();
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(rig.dlg.WaitForRunPoint(stops[i])) << "waited for a stop at " << stops[i];
            ASSERT_TRUE(rig.dlg.RunExists()) << "the run ended before " << stops[i];
            EXPECT_TRUE(rig.dlg.Manual());
            EXPECT_EQ(rig.dlg.CurrentListing(), kListing[sort]);
            EXPECT_EQ(rig.fake.Control(IDC_LISTING).marks, std::vector<int>{line});
            if (i == 2) {
                // Taken away while the run stands, so that nothing stops it again on its way
                // to its end.
                rig.dlg.ToggleMark(kListing[sort], line);
                EXPECT_EQ(rig.fake.Control(IDC_LISTING).marks, std::vector<int>{});
            }
            rig.dlg.OnToggleMode();
        }
        ASSERT_TRUE(rig.dlg.WaitForRunEnd()) << "waited for the run to end with no mark left";
        EXPECT_FALSE(rig.dlg.Manual());
    }
}

TEST(RindleStepControl, WithNoMarkTheRunGoesAsWithoutTheControl) {
    const Input input = Inputs()[4];
    for (int sort : {kStraight, kBinary, kTwoWay, kImproved}) {
        SCOPED_TRACE("sort " + std::to_string(sort));
        Rig on;
        on.dlg.SetStepControl(true);
        on.dlg.ToggleMark("/HeapSort", 1);  // another program's listing
        ASSERT_TRUE(input.load(on));
        EXPECT_EQ(demo::testing::WithoutStepFields(on.Run(sort)),
                  demo::testing::WithoutStepFields(DirectEvents(input, sort)));
    }
}

// demo-trace --steps: each wait carries its step (1..M in order), the total M, and the counts a
// run stepped there shows; every other line is the line the tool prints without the flag.
TEST(RindleStepControl, DemoTraceStepsGivesEachWaitItsStepTotalAndCounts) {
    const Input input = Inputs()[4];
    for (int sort : {kStraight, kBinary, kTwoWay, kImproved}) {
        SCOPED_TRACE("sort " + std::to_string(sort));
        const std::string args =
            "rindle --data '" + Sample(input.name) + "' --sort " + std::to_string(sort);
        const demo::testing::TraceRun plain = demo::testing::RunDemoTrace(args);
        const demo::testing::TraceRun steps = demo::testing::RunDemoTrace(args + " --steps");
        ASSERT_EQ(plain.status, 0);
        ASSERT_EQ(steps.status, 0);
        std::vector<std::string> plainOthers, stepOthers;
        std::vector<std::array<long, 4>> waits;
        std::istringstream a(plain.out), b(steps.out);
        for (std::string line; std::getline(a, line);)
            if (line != R"({"ev":"wait"})") plainOthers.push_back(line);
        for (std::string line; std::getline(b, line);) {
            std::array<long, 4> w{};
            int used = -1;
            const bool isWait =
                std::sscanf(
                    line.c_str(),
                    R"({"ev":"wait","step":%ld,"total":%ld,"comparisons":%ld,"moves":%ld}%n)",
                    &w[0], &w[1], &w[2], &w[3], &used) == 4 &&
                used == static_cast<int>(line.size());
            if (isWait) {
                waits.push_back(w);
            } else {
                stepOthers.push_back(line);
            }
        }
        EXPECT_EQ(stepOthers, plainOthers);

        Controlled c(input, sort);
        const long m = static_cast<long>(waits.size());
        ASSERT_GT(m, 0);
        for (long k = 1; k <= m; ++k) {
            SCOPED_TRACE("wait " + std::to_string(k));
            ASSERT_TRUE(c.rig->dlg.WaitForRunPoint(k));
            const demo::RunCounts counts = c.rig->dlg.Counts();
            EXPECT_EQ(waits[static_cast<size_t>(k - 1)],
                      (std::array<long, 4>{k, m, counts.comparisons, counts.moves}));
            c.rig->dlg.OnNextStep();
        }
        EXPECT_TRUE(c.rig->dlg.WaitForRunEnd());
    }
}

}  // namespace
}  // namespace rindle::testing
