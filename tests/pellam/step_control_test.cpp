// The teacher's control in Pellam's heap sorts on the recording implementation: the total
// counted at the start is the number of points of a direct run, every step jumped to shows what
// stepping there shows (HeapSort's and HeapAdjust's listings alike), marks on a HeapAdjust line
// stop an automatic run there each time in turn and stay drawn when the listing switches, and
// with no mark the run goes exactly as without the control.
#include "tests/support/step_control.h"

#include <functional>
#include <memory>

#include "shell/format.h"
#include "tests/pellam/pellam_fixture.h"

namespace pellam::testing {
namespace {

using demo::testing::ControlledRun;

const char* const kAdjust[] = {"/HeapAdjustSmall", "/HeapAdjust"};

struct Input {
    std::string name;
    std::function<std::string(DataDir&)> file;
};

std::vector<Input> Inputs() {
    std::vector<Input> in;
    for (const char* s :
         {"pellam-eight-records.txt", "pellam-equal-keys.txt", "pellam-full-15-nodes.txt",
          "pellam-max-20-records.txt", "pellam-one-record.txt", "pellam-two-records.txt"})
        in.push_back({s, [s](DataDir&) { return SourcePath(std::string("samples/") + s); }});
    in.push_back({"descending keys", [](DataDir& d) {
                      Pairs p;
                      for (int k = 9; k >= 1; --k) p.emplace_back(k, 10 - k);
                      return d.Write(p, "descending.txt");
                  }});
    in.push_back({"equal keys", [](DataDir& d) {
                      return d.Write({{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}}, "equal.txt");
                  }});
    return in;
}

long DirectPoints(const Input& input, int kind) {
    DataDir data;
    Pellam p;
    EXPECT_TRUE(p.Read(input.file(data))) << input.name;
    p.RunToEnd(kind);
    return demo::testing::OfKind(p.Named(), "wait").size();
}

std::vector<demo::TraceEvent> DirectEvents(const Input& input, int kind) {
    DataDir data;
    Pellam p;
    EXPECT_TRUE(p.Read(input.file(data))) << input.name;
    p.RunToEnd(kind);
    return p.Named();
}

// A Pellam with the control on, its run of `kind` started in manual mode.
struct Controlled {
    DataDir data;
    std::unique_ptr<Pellam> p = std::make_unique<Pellam>();
    Controlled(const Input& input, int kind, bool control = true) {
        p->dlg.SetStepControl(control);
        p->dlg.manualFrameMs = 0;
        EXPECT_TRUE(p->Read(input.file(data))) << input.name;
        p->Start(kind);
    }
    ControlledRun Run() const {
        Pellam* q = p.get();
        return {&q->fake, &q->dlg, [q] {
                    std::string s =
                        demo::Format("edges %d, %s line %d: ", q->dlg.edgeCount,
                                     q->dlg.CurrentListing().c_str(), q->dlg.CurrentLine());
                    const demo::SeqList& w = q->dlg.WorkCopy;
                    for (int i = 0; i <= w.length; ++i) {
                        const demo::Record& r = w.r[static_cast<size_t>(i)];
                        s += demo::Format("%d/%d@%d,%d ", r.key, r.otherinfo, r.x, r.y);
                    }
                    return s;
                }};
    }
};

// One kind of heap per case, so that each stays short under the sanitizers.
class PellamStepControlOfKind : public ::testing::TestWithParam<int> {};

TEST_P(PellamStepControlOfKind, TheTotalAtTheFirstStepIsThePointsOfADirectRun) {
    const int kind = GetParam();
    for (const Input& input : Inputs()) {
        {
            SCOPED_TRACE(input.name + ", kind " + std::to_string(kind));
            const long points = DirectPoints(input, kind);
            ASSERT_GT(points, 0);
            Controlled c(input, kind);
            ASSERT_TRUE(c.p->dlg.WaitForRunPoint(1));
            EXPECT_EQ(c.p->dlg.Total(), points);
            EXPECT_EQ(c.p->dlg.Step(), 1);
            // The first step as a run without the control shows it.
            Controlled off(input, kind, false);
            ASSERT_TRUE(off.p->dlg.WaitForRunPoint(1));
            EXPECT_EQ(demo::testing::Differences(demo::testing::ScreenOf(c.p->fake),
                                                 demo::testing::ScreenOf(off.p->fake)),
                      "");
            EXPECT_EQ(c.Run().state(), off.Run().state());
            c.p->Automatic();
            ASSERT_TRUE(c.p->dlg.WaitForRunEnd());
            EXPECT_EQ(c.p->dlg.Step(), points);
        }
    }
}

TEST_P(PellamStepControlOfKind, EveryStepJumpedToShowsWhatSteppingThereShows) {
    const int kind = GetParam();
    const std::vector<Input> inputs = Inputs();
    for (const Input& input : {inputs[0], inputs[4], inputs[5]}) {  // eight, one, two
        {
            SCOPED_TRACE(input.name + ", kind " + std::to_string(kind));
            std::unique_ptr<Controlled> direct, jumping;
            EXPECT_TRUE(demo::testing::JumpsShowWhatSteppingShows(
                [&] {
                    direct = std::make_unique<Controlled>(input, kind);
                    return direct->Run();
                },
                [&] {
                    jumping = std::make_unique<Controlled>(input, kind);
                    return jumping->Run();
                }));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PellamStepControlOfKind, ::testing::Values(0, 1));

// A HeapAdjust line selected at three points at least: marked, the automatic run stops at each
// in turn, in HeapAdjust's listing with the mark drawn; HeapSort's listing, shown between,
// has none.
TEST(PellamStepControl, MarksOnHeapAdjustStopAnAutomaticRunThereInTurn) {
    const Input input = Inputs()[0];
    for (int kind : {0, 1}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const std::vector<demo::TraceEvent> events = DirectEvents(input, kind);
        int line = -1;
        std::vector<long> stops;
        for (int n = 1; n < 40 && stops.size() < 3; ++n) {
            stops = demo::testing::MarkedPoints(events, kAdjust[kind], n);
            line = n;
        }
        ASSERT_GE(stops.size(), 3u) << "no line of HeapAdjust is selected three times";
        SCOPED_TRACE("line " + std::to_string(line));

        DataDir data;
        Pellam p;
        p.dlg.SetStepControl(true);
        ASSERT_TRUE(p.Read(input.file(data)));
        p.dlg.ToggleMark(kAdjust[kind], line);
        p.Automatic();
        p.Start(kind);
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(p.dlg.WaitForRunPoint(stops[i])) << "waited for a stop at " << stops[i];
            ASSERT_TRUE(p.dlg.RunExists()) << "the run ended before " << stops[i];
            EXPECT_TRUE(p.dlg.Manual());
            EXPECT_EQ(p.dlg.CurrentListing(), kAdjust[kind]);
            EXPECT_EQ(p.fake.Control(IDC_LISTING).marks, std::vector<int>{line});
            // The marks go while the run stands at its last stop, so that nothing stops it
            // again on its way to its end.
            if (i == 2) p.dlg.ClearMarks();
            p.dlg.OnToggleMode();
        }
        ASSERT_TRUE(p.dlg.WaitForRunEnd()) << "waited for the run to end with no mark left";
        EXPECT_EQ(p.dlg.CurrentListing(), kind == 0 ? "/HeapSortSmall" : "/HeapSort");
        EXPECT_EQ(p.fake.Control(IDC_LISTING).marks, std::vector<int>{});
    }
}

TEST(PellamStepControl, WithNoMarkTheRunGoesAsWithoutTheControl) {
    const Input input = Inputs()[2];
    for (int kind : {0, 1}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        DataDir data;
        Pellam on;
        on.dlg.SetStepControl(true);
        on.dlg.ToggleMark("/zhijie", 1);  // another program's listing
        ASSERT_TRUE(on.Read(input.file(data)));
        on.RunToEnd(kind);
        EXPECT_EQ(demo::testing::WithoutStepFields(on.Named()),
                  demo::testing::WithoutStepFields(DirectEvents(input, kind)));
    }
}

}  // namespace
}  // namespace pellam::testing
