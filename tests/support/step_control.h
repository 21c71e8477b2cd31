// Readers for the tests of the teacher's control: a run's events as a run without the control
// traces them, and the points at which marks on a listing line stop an automatic run.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <string>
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
// run goes on from the last jump to the same end.
inline ::testing::AssertionResult JumpsShowWhatSteppingShows(
    const std::function<ControlledRun()>& direct, const std::function<ControlledRun()>& jumping) {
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
        if (r.shell->Total() != static_cast<long>(want.size()))
            return ::testing::AssertionFailure() << "the total " << r.shell->Total()
                                                 << " is not the " << want.size() << " points";
    }
    const long m = static_cast<long>(want.size());
    if (m == 0) return ::testing::AssertionFailure() << "the run has no point";
    const ControlledRun r = jumping();
    if (!r.shell->WaitForRunPoint(1) || r.shell->Total() != m)
        return ::testing::AssertionFailure()
               << "at point 1 the total is " << r.shell->Total() << ", the run has " << m;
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
