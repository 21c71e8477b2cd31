// Going back in Match's runs on the recording implementation: back from a point shows what
// the point before showed, with the arrays as a run stepped there directly has them, and the
// run goes on from there as it would have; at point 1 a back does nothing; in automatic mode
// it turns the run manual, and in the middle of a slide it goes to the point the step began
// from.
#include <gtest/gtest.h>

#include "tests/match/match_rig.h"
#include "tests/support/fake_screen.h"

namespace match::testing {
namespace {

using demo::testing::Differences;
using demo::testing::Eventually;
using demo::testing::FinishRun;
using demo::testing::Screen;
using demo::testing::ScreenOf;
using demo::testing::StepTo;

// What the runs change besides the screen: both arrays and the prefix row, whole.
std::string StateOf(const CMatchDlg& d) {
    std::string out;
    const auto add = [&](const char* name, const auto& values) {
        out += name;
        for (auto v : values) out += " " + std::to_string(static_cast<long>(v));
        out += "\n";
    };
    add("next", d.next);
    add("nextval", d.nextval);
    out += "row " + std::to_string(Len(d.WorkRow));
    for (const Character& c : d.WorkRow.cells) out += " " + c;
    out += "\n";
    out += d.NextDone ? "next done\n" : "";
    out += d.NextvalDone ? "nextval done\n" : "";
    return out;
}

std::vector<std::string> Json(const std::vector<demo::TraceEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.Json());
    return out;
}

struct RunCase {
    const char* name;
    int pos;
    int button;
    std::vector<long> backs;  // the points to go back from; 0: the run's last
};

// On the defaults: the first steps; after the first slide of the naive run (15) and from the
// point after it (16); after next[2] and nextval[5] are written (7, 23); at the first red row
// of a KMP run (14) and from the point after it (15); every run's last point, after which
// the matching runs show their result; a start the naive run refuses, with its box.
const RunCase kRuns[] = {
    {"naive", 1, IDC_NAIVE, {2, 15, 16, 0}}, {"naiveBadStart", 0, IDC_NAIVE, {0}},
    {"next", 1, IDC_GET_NEXT, {2, 7, 0}},    {"nextval", 1, IDC_GET_NEXTVAL, {2, 23, 0}},
    {"kmpNext", 1, IDC_KMP, {14, 15, 0}},    {"kmpNextval", 1, IDC_KMP_NEXTVAL, {14, 0}},
};

// Match on the defaults, the run of `c` started in manual mode and standing at its first point.
struct Stepper {
    Rig r;
    CMatchDlg& dlg = r.dlg;

    explicit Stepper(const RunCase& c) : r("aaabaaaab", "aaaab", c.pos) {
        if (c.button == IDC_KMP || c.button == IDC_KMP_NEXTVAL) {
            r.RunToEnd(c.button == IDC_KMP ? IDC_GET_NEXT : IDC_GET_NEXTVAL);
            dlg.OnToggleMode();
            // Automatic mode left the gate open: the run is to wait at its first point.
            dlg.Run().StepGate = 1;
        }
        // The slides pause in manual mode too: none here.
        r.fake.SetSliderPos(IDC_SLIDER, 0);
        dlg.OnCommand(c.button);
    }
};

long LastPoint(const RunCase& c) {
    Stepper s(c);
    EXPECT_TRUE(FinishRun(s.dlg, 1)) << c.name;
    return s.dlg.Run().PassPoints();
}

TEST(MatchStepBack, BackFromKIsKMinusOneAndTheRestOfTheRunIsTheSame) {
    for (const RunCase& c : kRuns) {
        const long last = LastPoint(c);
        for (long from : c.backs) {
            const long k = from == 0 ? last : from;
            SCOPED_TRACE(std::string(c.name) + ": back from point " + std::to_string(k) + " of " +
                         std::to_string(last));
            ASSERT_GE(k, 2);
            ASSERT_LE(k, last);
            Stepper direct(c);
            ASSERT_TRUE(StepTo(direct.dlg, 1, k - 1));
            const Screen want = ScreenOf(direct.r.fake);
            const std::string wantState = StateOf(direct.dlg);

            Stepper back(c);
            ASSERT_TRUE(StepTo(back.dlg, 1, k));
            ASSERT_TRUE(back.dlg.CanStepBack());
            back.dlg.StepBack();
            ASSERT_TRUE(back.dlg.WaitForRunPoint(k - 1)) << "waited for point " << k - 1;
            EXPECT_EQ(Differences(ScreenOf(back.r.fake), want), "");
            EXPECT_EQ(StateOf(back.dlg), wantState);
            EXPECT_FALSE(back.r.fake.Held()) << "the picture is shown again at the point";

            // From there on: the same events, the same end and the same boxes, each once.
            direct.r.fake.ClearEvents();
            back.r.fake.ClearEvents();
            ASSERT_TRUE(FinishRun(direct.dlg, k - 1));
            ASSERT_TRUE(FinishRun(back.dlg, k - 1));
            EXPECT_EQ(Json(back.r.fake.Events()), Json(direct.r.fake.Events()));
            EXPECT_EQ(Differences(ScreenOf(back.r.fake), ScreenOf(direct.r.fake)), "");
            EXPECT_EQ(StateOf(back.dlg), StateOf(direct.dlg));
            EXPECT_EQ(back.r.fake.MessageBoxes(), direct.r.fake.MessageBoxes());
        }
    }
}

// At point 1 a back changes nothing, and the run ends as it would have, its box shown once:
// the naive run's first point, and the only one of the KMP run refusing a start before S.
TEST(MatchStepBack, BackAtPointOneDoesNothing) {
    const std::pair<RunCase, std::string> runs[] = {{{"naive", 1, IDC_NAIVE, {}}, FoundMessage(5)},
                                                    {{"kmpBadStart", 0, IDC_KMP, {}}, kBadPos}};
    for (const auto& [c, box] : runs) {
        SCOPED_TRACE(c.name);
        Stepper s(c);
        ASSERT_TRUE(s.dlg.WaitForRunPoint(1));
        const Screen before = ScreenOf(s.r.fake);
        const std::string state = StateOf(s.dlg);
        EXPECT_FALSE(s.dlg.CanStepBack());
        s.dlg.StepBack();
        s.dlg.OnStepKey(false);
        EXPECT_TRUE(s.dlg.Run().StandingAt(1));
        EXPECT_EQ(s.r.fake.Holds(), 0) << "nothing is gone through again";
        EXPECT_EQ(Differences(ScreenOf(s.r.fake), before), "");
        EXPECT_EQ(StateOf(s.dlg), state);
        ASSERT_TRUE(FinishRun(s.dlg, 1));
        EXPECT_EQ(s.r.fake.MessageBoxes(), std::vector<std::string>{box});
    }
}

// An automatic run turns manual, as 转为手动 does, and stands at the point before; a back in
// the middle of a slide (which goes on in manual mode too) goes to the point its step began
// from. Either way the run then goes on as one stepped there directly.
TEST(MatchStepBack, BackInAnAutomaticRunOrInASlide) {
    const RunCase naive{"naive", 1, IDC_NAIVE, {}};
    const RunCase next{"next", 1, IDC_GET_NEXT, {}};
    struct Way {
        const char* name;
        const RunCase& run;
        long at;  // where the run stands before it goes on
        bool automatic;
    };
    // The naive run's step from 2 to 3 has no slide; the next run's from 2 to 3 slides the
    // pattern one cell.
    for (const Way& way : {Way{"automatic", naive, 2, true}, Way{"slide", next, 2, false}}) {
        SCOPED_TRACE(way.name);
        Stepper direct(way.run);
        ASSERT_TRUE(StepTo(direct.dlg, 1, way.at));
        const Screen want = ScreenOf(direct.r.fake);

        Stepper s(way.run);
        ASSERT_TRUE(StepTo(s.dlg, 1, way.at));
        // A long pause at every point, and 166 ms per pixel of a slide.
        s.r.fake.SetSliderPos(IDC_SLIDER, 5000);
        if (way.automatic) {
            s.dlg.OnToggleMode();
            ASSERT_FALSE(s.dlg.Manual());
            // It stands at the next point for five seconds.
            ASSERT_TRUE(Eventually([&] { return s.dlg.StepBackTarget() == way.at; }))
                << "waited for the automatic pause at the next point";
        } else {
            s.r.fake.ClearEvents();
            s.dlg.OnNextStep();
            ASSERT_TRUE(Eventually([&] { return s.dlg.StepBackTarget() == way.at; }))
                << "waited for the step to be under way";
            Eventually([&] { return !OfKind(s.r.fake.Events(), "slide").empty(); });
            ASSERT_EQ(OfKind(s.r.fake.Events(), "slide").size(), 1u) << "waited for the slide";
        }
        s.dlg.StepBack();
        ASSERT_TRUE(s.dlg.WaitForRunPoint(way.at)) << "waited for point " << way.at;
        EXPECT_TRUE(s.dlg.Manual());
        s.r.fake.SetSliderPos(IDC_SLIDER, 0);
        EXPECT_EQ(Differences(ScreenOf(s.r.fake), want), "");
        EXPECT_EQ(s.r.fake.GetText(IDC_MODE), "转为自动");

        ASSERT_TRUE(FinishRun(direct.dlg, way.at));
        ASSERT_TRUE(FinishRun(s.dlg, way.at));
        EXPECT_EQ(Differences(ScreenOf(s.r.fake), ScreenOf(direct.r.fake)), "");
        EXPECT_EQ(StateOf(s.dlg), StateOf(direct.dlg));
        EXPECT_EQ(s.r.fake.MessageBoxes(), direct.r.fake.MessageBoxes());
    }
}

}  // namespace
}  // namespace match::testing
