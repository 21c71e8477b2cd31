// Readers for the tests of the teacher's control: a run's events as a run without the control
// traces them, and the points at which marks on a listing line stop an automatic run.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/demo_shell.h"
#include "shell/fake/fake_platform.h"
#include "tests/support/fake_screen.h"

namespace demo::testing {

// The events with the step fields of the waits and the strip's texts taken off: what a run
// without the control traces.
inline std::vector<std::string> WithoutStepFields(const std::vector<TraceEvent>& events) {
    std::vector<std::string> out;
    for (TraceEvent e : events) {
        if (e.ev == "status") continue;
        if (e.ev == "wait") e.fields.clear();
        out.push_back(e.Json());
    }
    return out;
}

// The points of a run (from its named events, control off) that follow a selection of `line`
// in `listing`: where a mark on that line turns the run manual, in order.
inline std::vector<long> MarkedPoints(const std::vector<TraceEvent>& events,
                                      const std::string& listing, int line) {
    std::vector<long> out;
    std::string current;
    bool selected = false;
    long point = 0;
    for (const TraceEvent& e : events) {
        if (e.ev == "listing") {
            current = e.GetStr("name");
        } else if (e.ev == "line" && current == listing && e.GetInt("n") == line) {
            selected = true;
        } else if (e.ev == "wait") {
            ++point;
            if (selected) out.push_back(point);
            selected = false;
        }
    }
    return out;
}

// A run told point by point: at each pacing point the listing and its line the window shows,
// the lines the run selected since the point before (with their listing), and what the run
// had counted; `step` and `total` are what the point's wait event carries (0 in a plain run's).
struct TapePoint {
    std::string listing;
    int line = 0;
    std::vector<std::pair<std::string, int>> selected;
    RunCounts counts;
    long step = 0, total = 0;
};

inline std::string Describe(const TapePoint& p) {
    std::string s = p.listing + ":" + std::to_string(p.line) + " after";
    for (const auto& [listing, line] : p.selected) s += " " + listing + ":" + std::to_string(line);
    return s + ", " + std::to_string(p.counts.comparisons) + " comparisons, " +
           std::to_string(p.counts.moves) + " moves";
}

// A plain version of a listing, written in a test, tells its points with these words: the
// listing loaded (its line 0 shown), a line selected, the pacing point, a counted comparison
// and a counted move.
class PlainRun {
  public:
    void Load(const std::string& listing) {
        listing_ = listing;
        line_ = 0;
    }
    const std::string& Listing() const { return listing_; }
    void Line(int n) {
        line_ = n;
        selected_.emplace_back(listing_, n);
    }
    void Wait() {
        points.push_back({listing_, line_, selected_, counts, 0, 0});
        selected_.clear();
    }
    bool Compared(bool result) {
        ++counts.comparisons;
        return result;
    }
    void Moved() { ++counts.moves; }
    long Points() const { return static_cast<long>(points.size()); }

    std::vector<TapePoint> points;
    RunCounts counts;

  private:
    std::string listing_;
    int line_ = 0;
    std::vector<std::pair<std::string, int>> selected_;
};

// The points of a run from its events, the control on (each wait carries its step fields).
inline std::vector<TapePoint> TapeOf(const std::vector<TraceEvent>& events) {
    std::vector<TapePoint> out;
    TapePoint at;
    for (const TraceEvent& e : events) {
        if (e.ev == "listing") {
            at.listing = e.GetStr("name");
            at.line = 0;
        } else if (e.ev == "line" && e.GetInt("n") >= 0) {
            at.line = static_cast<int>(e.GetInt("n"));
            at.selected.emplace_back(at.listing, at.line);
        } else if (e.ev == "wait") {
            TapePoint p = at;
            p.counts = {static_cast<long>(e.GetInt("comparisons", -1)),
                        static_cast<long>(e.GetInt("moves", -1))};
            p.step = static_cast<long>(e.GetInt("step", -1));
            p.total = static_cast<long>(e.GetInt("total", -1));
            out.push_back(std::move(p));
            at.selected.clear();
        }
    }
    return out;
}

// Where a run's points differ from a plain version's (listing, line, lines selected and
// counts), and whether each carries its step and the total `total` from the point `known` on
// (0 before it: a dialog nobody had answered yet); empty when they agree.
inline std::string TapeDifferences(const std::vector<TapePoint>& run,
                                   const std::vector<TapePoint>& plain, long known = 1) {
    std::string out;
    const long total = static_cast<long>(plain.size());
    if (run.size() != plain.size())
        out += "the run has " + std::to_string(run.size()) + " points, the listing " +
               std::to_string(plain.size()) + "\n";
    int told = 0;  // the first few differences say enough
    for (size_t i = 0; i < std::min(run.size(), plain.size()) && told < 4; ++i) {
        const long k = static_cast<long>(i) + 1;
        const std::string a = Describe(run[i]), b = Describe(plain[i]);
        if (a != b) {
            out += "point " + std::to_string(k) + ": " + a + " / " + b + "\n";
            ++told;
        }
        const long wantTotal = k < known ? 0 : total;
        if (run[i].step != k || run[i].total != wantTotal) {
            out += "point " + std::to_string(k) + " carries step " + std::to_string(run[i].step) +
                   " of " + std::to_string(run[i].total) + ", not of " + std::to_string(wantTotal) +
                   "\n";
            ++told;
        }
    }
    return out;
}

// The points at which marks stop an automatic run: those after a marked line was selected.
inline std::vector<long> StopsAt(const std::vector<TapePoint>& points,
                                 const std::map<std::string, std::set<int>>& marks) {
    std::vector<long> out;
    for (size_t i = 0; i < points.size(); ++i)
        for (const auto& [listing, line] : points[i].selected) {
            auto it = marks.find(listing);
            if (it != marks.end() && it->second.count(line)) {
                out.push_back(static_cast<long>(i) + 1);
                break;
            }
        }
    return out;
}

// What a point shows and holds: the screen, the counts, and the program's own state (its
// records, as text).
struct PointSeen {
    Screen screen;
    RunCounts counts;
    std::string state;
};

inline PointSeen SeenAt(const FakePlatform& fake, const DemoShell& shell,
                        const std::string& state) {
    return {ScreenOf(fake), shell.Counts(), state};
}

inline std::string SeenDifferences(const PointSeen& a, const PointSeen& b) {
    std::string out = Differences(a.screen, b.screen);
    if (a.counts.comparisons != b.counts.comparisons || a.counts.moves != b.counts.moves)
        out += "counts " + std::to_string(a.counts.comparisons) + "/" +
               std::to_string(a.counts.moves) + " against " + std::to_string(b.counts.comparisons) +
               "/" + std::to_string(b.counts.moves) + "\n";
    if (a.state != b.state) out += "state " + a.state + " against " + b.state + "\n";
    return out;
}

// A run with the control on, standing at its first point in manual mode: its fake platform,
// its shell and a reader of the program's state.
struct ControlledRun {
    FakePlatform* fake = nullptr;
    DemoShell* shell = nullptr;
    std::function<std::string()> state;
};

// Steps one run from point 1 to its end, keeping what every point shows; then, in a second
// run, jumps to every point in a scrambled order (forwards and backwards) and checks that each
// shows exactly that, that the total counted at the start is the number of points, and that the
// run goes on from the last jump to the same end. The stepped run may be one without the
// control, as the program went before it (its total is then not asked). A run that asks a dialog
// the count cannot answer knows its total from the point `known` on: the second run is stepped
// there first.
inline ::testing::AssertionResult JumpsShowWhatSteppingShows(
    const std::function<ControlledRun()>& direct, const std::function<ControlledRun()>& jumping,
    long known = 1) {
    std::vector<PointSeen> want;  // want[k - 1] is point k
    PointSeen end;
    {
        const ControlledRun r = direct();
        for (long k = 1;; ++k) {
            if (!r.shell->WaitForRunPoint(k))
                return ::testing::AssertionFailure() << "the stepped run did not reach " << k;
            if (!r.shell->RunExists()) break;
            want.push_back(SeenAt(*r.fake, *r.shell, r.state()));
            r.shell->OnNextStep();
            if (k > 100000) return ::testing::AssertionFailure() << "the run did not end";
        }
        if (!r.shell->WaitForRunEnd()) return ::testing::AssertionFailure() << "no end";
        end = SeenAt(*r.fake, *r.shell, r.state());
        if (r.shell->StepControl() && r.shell->Total() != static_cast<long>(want.size()))
            return ::testing::AssertionFailure() << "the total " << r.shell->Total()
                                                 << " is not the " << want.size() << " points";
    }
    const long m = static_cast<long>(want.size());
    if (m == 0) return ::testing::AssertionFailure() << "the run has no point";
    const ControlledRun r = jumping();
    for (long n = 1; n < known; ++n) {
        if (!r.shell->WaitForRunPoint(n) || !r.shell->RunExists())
            return ::testing::AssertionFailure() << "the run did not stand at point " << n;
        r.shell->OnNextStep();
    }
    if (!r.shell->WaitForRunPoint(known) || !Eventually([&] { return r.shell->Total() == m; }))
        return ::testing::AssertionFailure() << "at point " << known << " the total is "
                                             << r.shell->Total() << ", the run has " << m;
    long stride = 7;
    while (std::gcd(stride, m) != 1) ++stride;
    long k = 1;
    for (long i = 0; i < m; ++i) {
        k = (i * stride) % m + 1;
        if (!r.shell->JumpTo(k))
            return ::testing::AssertionFailure() << "jump to " << k << " refused";
        if (!r.shell->WaitForRunPoint(k) || !r.shell->RunExists())
            return ::testing::AssertionFailure() << "the jump did not stand at " << k;
        const std::string diff =
            SeenDifferences(SeenAt(*r.fake, *r.shell, r.state()), want[static_cast<size_t>(k - 1)]);
        if (!diff.empty())
            return ::testing::AssertionFailure() << "jumped to " << k << " of " << m << ":\n"
                                                 << diff;
        if (r.fake->Held()) return ::testing::AssertionFailure() << "held at " << k;
    }
    const ::testing::AssertionResult finished = FinishRun(*r.shell, k);
    if (!finished) return finished;
    const std::string diff = SeenDifferences(SeenAt(*r.fake, *r.shell, r.state()), end);
    if (!diff.empty()) return ::testing::AssertionFailure() << "at the end:\n" << diff;
    return ::testing::AssertionSuccess();
}

}  // namespace demo::testing
