// The teacher's control in Match's five runs on the recording implementation: every point of a
// run shows the line and the character comparisons a plain version of its listing has there,
// and the total counted at the start is that version's number of points; every step jumped to
// shows what stepping there shows; marks stop an automatic run at each marked line in turn;
// with no mark the run goes exactly as without the control.
#include "tests/support/step_control.h"

#include <memory>

#include "tests/match/match_rig.h"

namespace match::testing {
namespace {

using demo::testing::ControlledRun;
using demo::testing::PlainRun;
using Text = std::vector<Character>;

enum Kind { kNaive, kNext, kNextval, kKmp, kKmpval };
const int kButton[] = {IDC_NAIVE, IDC_GET_NEXT, IDC_GET_NEXTVAL, IDC_KMP, IDC_KMP_NEXTVAL};
const char* const kKindName[] = {"naive", "next", "nextval", "kmp", "kmpval"};
const char* const kListing[] = {"/index1", "/getnext", "/getnextval", "/IndexKMP", "/IndexKMP"};

// The plain versions of the listings, 1-based as they are: a line, what it does, the pause.
Character At(const Text& s, int k) {
    return s[static_cast<size_t>(k - 1)];
}

PlainRun Naive(const Text& S, const Text& T, int pos) {
    PlainRun r;
    const int n = static_cast<int>(S.size()), m = static_cast<int>(T.size());
    r.Load("/index1");
    r.Wait();
    r.Line(4);
    r.Wait();
    if (pos < 1 || pos > n) {
        r.Line(18);
        return r;
    }
    r.Line(6);
    int i = pos, j = 1;
    r.Wait();
    for (;;) {
        r.Line(7);
        r.Wait();
        if (i > n || j > m) break;
        r.Line(8);
        r.Wait();
        if (r.Compared(At(S, i) == At(T, j))) {
            r.Line(9);
            ++i;
            ++j;
        } else {
            r.Line(11);
            i = i - j + 2;
            j = 1;
        }
        r.Wait();
    }
    r.Line(12);
    r.Wait();
    r.Line(j > m ? 13 : 15);
    return r;
}

// next, or nextval when `improved`; the values go to `f` (entries 1..|T|).
PlainRun Next(const Text& T, bool improved, std::vector<int>& f) {
    PlainRun r;
    const int m = static_cast<int>(T.size());
    f.assign(static_cast<size_t>(m) + 1, 0);
    const auto F = [&f](int k) -> int& { return f[static_cast<size_t>(k)]; };
    r.Load(improved ? "/getnextval" : "/getnext");
    r.Wait();
    r.Line(2);
    int i = 1, j = 0;
    r.Wait();
    r.Line(3);
    F(1) = 0;
    r.Wait();
    for (;;) {
        r.Line(4);
        r.Wait();
        if (i >= m) break;
        r.Line(5);
        r.Wait();
        if (j == 0 || r.Compared(At(T, i) == At(T, j))) {
            r.Line(7);
            ++i;
            ++j;
            r.Wait();
            r.Line(8);
            if (!improved) {
                F(i) = j;
            } else {
                r.Wait();
                if (r.Compared(At(T, i) != At(T, j))) {
                    r.Line(9);
                    F(i) = j;
                } else {
                    r.Line(11);
                    F(i) = F(j);
                }
            }
            r.Wait();
        } else {
            r.Line(improved ? 14 : 11);
            j = F(j);
            r.Wait();
        }
    }
    return r;
}

PlainRun Kmp(const Text& S, const Text& T, int pos, const std::vector<int>& f) {
    PlainRun r;
    const int n = static_cast<int>(S.size()), m = static_cast<int>(T.size());
    r.Load("/IndexKMP");
    r.Wait();
    if (pos < 1) return r;  // refused after the first point: S has no character before 1
    r.Line(3);
    int i = pos, j = 1;
    r.Wait();
    for (;;) {
        r.Line(4);
        r.Wait();
        if (i > n || j > m) break;
        r.Line(5);
        r.Wait();
        if (j == 0 || r.Compared(At(S, i) == At(T, j))) {
            r.Line(6);
            ++i;
            ++j;
        } else {
            r.Line(8);
            j = f[static_cast<size_t>(j)];
        }
        r.Wait();
    }
    r.Line(9);
    r.Wait();
    r.Line(j > m ? 10 : 12);
    return r;
}

struct Input {
    const char* name;
    std::string s, t;
    int pos;
};

const Input kInputs[] = {
    {"defaults", "aaabaaaab", "aaaab", 1},
    {"classic", "acabaabaabcacaabc", "abaabcac", 1},
    {"defaults from 6", "aaabaaaab", "aaaab", 6},
    {"a pattern longer than the main string", "abc", "abcd", 1},
    {"one character, found", "a", "a", 1},
    {"one character, not found", "a", "b", 1},
    {"all equal characters", "aaaaaa", "aaa", 1},
    {"all equal characters from 2", "aaaa", "aa", 2},
    {"pos at the end, found", "abc", "c", 3},
    {"pos at the end, not found", "abc", "a", 3},
    {"pos beyond the end", "xyz", "q", 5},
    {"pos 0", "xyz", "q", 0},
    {"Chinese characters", "数据结构与算法与数据", "与数据", 2},
    {"the longest main string", "aaaaaaaaaaaaaaaaaaaaaaab", "aab", 1},
};

PlainRun Listing(const Input& in, int kind) {
    const Text S = Characters(in.s), T = Characters(in.t);
    std::vector<int> f;
    switch (kind) {
        case kNaive:
            return Naive(S, T, in.pos);
        case kNext:
        case kNextval:
            return Next(T, kind == kNextval, f);
        default:
            Next(T, kind == kKmpval, f);
            return Kmp(S, T, in.pos, f);
    }
}

// Match on `in` with the control on; a KMP run's array computed first. The run itself is
// the caller's to start.
std::unique_ptr<Rig> Ready(const Input& in, int kind, bool control = true) {
    auto rig = std::make_unique<Rig>(in.s, in.t, in.pos, kWideClient);
    rig->dlg.SetStepControl(control);
    if (kind == kKmp || kind == kKmpval) {
        rig->RunToEnd(kind == kKmp ? IDC_GET_NEXT : IDC_GET_NEXTVAL);
        rig->dlg.OnToggleMode();
        rig->dlg.Run().StepGate = 1;  // the automatic run left the gate open
    }
    rig->fake.SetSliderPos(IDC_SLIDER, 0);  // the slides pause in manual mode too
    return rig;
}

// One kind per case, so that each stays short under the sanitizers.
class MatchStepControlOfKind : public ::testing::TestWithParam<int> {};

TEST_P(MatchStepControlOfKind, EveryPointHasTheLineAndTheComparisonsOfThePlainListing) {
    const int kind = GetParam();
    for (const Input& in : kInputs) {
        SCOPED_TRACE(in.name);
        const PlainRun plain = Listing(in, kind);
        std::unique_ptr<Rig> r = Ready(in, kind);
        const auto events = r->RunToEnd(kButton[kind]);
        const std::string differences =
            demo::testing::TapeDifferences(demo::testing::TapeOf(events), plain.points);
        EXPECT_TRUE(differences.empty()) << differences;
        EXPECT_EQ(r->dlg.Total(), plain.Points());
        EXPECT_EQ(r->dlg.Step(), plain.Points());
        EXPECT_EQ(r->dlg.Counts().comparisons, plain.counts.comparisons);
        EXPECT_EQ(r->dlg.Counts().moves, 0) << "matching moves no records";
    }
}

// The step and the counts stay where the run ended until the next run starts, which counts
// from nothing.
TEST(MatchStepControl, TheCountsStayAfterTheRunUntilTheNextStarts) {
    const Input& in = kInputs[0];
    std::unique_ptr<Rig> r = Ready(in, kNaive);
    r->RunToEnd(IDC_NAIVE);
    const PlainRun naive = Listing(in, kNaive), next = Listing(in, kNext);
    EXPECT_EQ(r->dlg.Counts().comparisons, naive.counts.comparisons);
    EXPECT_EQ(r->dlg.Step(), naive.Points());
    r->dlg.OnToggleMode();
    r->dlg.Run().StepGate = 1;
    r->dlg.OnCommand(IDC_GET_NEXT);
    ASSERT_TRUE(r->dlg.WaitForRunPoint(1));
    EXPECT_EQ(r->dlg.Counts().comparisons, 0);
    EXPECT_EQ(r->dlg.Step(), 1);
    EXPECT_EQ(r->dlg.Total(), next.Points());
    ASSERT_TRUE(demo::testing::FinishRun(r->dlg, 1));
}

struct Controlled {
    std::unique_ptr<Rig> rig;
    Controlled(const Input& in, int kind, bool control = true) : rig(Ready(in, kind, control)) {
        rig->dlg.OnCommand(kButton[kind]);
    }
    ControlledRun Run() const {
        Rig* r = rig.get();
        return {&r->fake, &r->dlg, [r] {
                    const CMatchDlg& d = r->dlg;
                    std::string s = d.CurrentListing() + ":" + std::to_string(d.CurrentLine());
                    for (int v : d.next) s += " " + std::to_string(v);
                    s += " |";
                    for (int v : d.nextval) s += " " + std::to_string(v);
                    s += " | row";
                    for (int m = 1; m <= Len(d.WorkRow); ++m)
                        s += " " + d.WorkRow[static_cast<size_t>(m)];
                    return s;
                }};
    }
};

// Stepped without the control, as the program went before it; jumped to with it.
TEST_P(MatchStepControlOfKind, EveryStepJumpedToShowsWhatSteppingThereShows) {
    const int kind = GetParam();
    for (const Input& in : {kInputs[0], kInputs[3], kInputs[7]}) {
        SCOPED_TRACE(in.name);
        std::unique_ptr<Controlled> direct, jumping;
        EXPECT_TRUE(demo::testing::JumpsShowWhatSteppingShows(
            [&] {
                direct = std::make_unique<Controlled>(in, kind, false);
                return direct->Run();
            },
            [&] {
                jumping = std::make_unique<Controlled>(in, kind);
                return jumping->Run();
            }));
    }
}

// A line the plain listing selects before two points at least: marked, the automatic run
// turns manual at the first of them, and again at the next; unmarked, it goes to its end.
TEST_P(MatchStepControlOfKind, MarksStopAnAutomaticRunAtTheMarkedLineInTurn) {
    const int kind = GetParam();
    const Input& in = kInputs[1];
    const PlainRun plain = Listing(in, kind);
    int line = 1;
    std::vector<long> stops;
    for (; line < 20; ++line) {
        stops = demo::testing::StopsAt(plain.points, {{kListing[kind], {line}}});
        if (stops.size() >= 2 && stops[0] > 1) break;
    }
    ASSERT_GE(stops.size(), 2u) << "no line is selected twice";
    SCOPED_TRACE("line " + std::to_string(line));

    std::unique_ptr<Rig> r = Ready(in, kind);
    r->dlg.ToggleMark(kListing[kind], line);
    r->Automatic();
    r->dlg.OnCommand(kButton[kind]);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(r->dlg.WaitForRunPoint(stops[i])) << "waited for a stop at " << stops[i];
        ASSERT_TRUE(r->dlg.RunExists()) << "the run ended before " << stops[i];
        EXPECT_TRUE(r->dlg.Manual());
        EXPECT_EQ(r->dlg.Step(), stops[i]);
        EXPECT_EQ(r->fake.Control(IDC_LISTING).marks, std::vector<int>{line});
        if (i == 1) r->dlg.ToggleMark(kListing[kind], line);
        r->dlg.OnToggleMode();
    }
    ASSERT_TRUE(r->dlg.WaitForRunEnd()) << "waited for the run to end with no mark left";
    EXPECT_FALSE(r->dlg.Manual());
}

TEST_P(MatchStepControlOfKind, WithNoMarkTheRunGoesAsWithoutTheControl) {
    const int kind = GetParam();
    const Input& in = kInputs[1];
    std::unique_ptr<Rig> on = Ready(in, kind), off = Ready(in, kind, false);
    on->dlg.ToggleMark("/zhijie", 1);  // another program's listing
    EXPECT_EQ(demo::testing::WithoutStepFields(on->RunToEnd(kButton[kind])),
              demo::testing::WithoutStepFields(off->RunToEnd(kButton[kind])));
}

INSTANTIATE_TEST_SUITE_P(Kinds, MatchStepControlOfKind,
                         ::testing::Values(kNaive, kNext, kNextval, kKmp, kKmpval),
                         [](const auto& info) { return std::string(kKindName[info.param]); });

}  // namespace
}  // namespace match::testing
