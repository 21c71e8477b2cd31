// The screen of the recording implementation as a value: every control and the drawing. Two
// screens compare equal when a user could not tell them apart; Differences says where not.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/demo_shell.h"
#include "shell/fake/fake_platform.h"
#include "tests/support/eventually.h"

namespace demo::testing {

struct Screen {
    std::map<int, FakeControl> controls;
    std::vector<std::string> drawing;
    bool operator==(const Screen&) const = default;
};

// What differs between two screens, for a failure that says where; empty when they are equal.
inline std::string Differences(const Screen& a, const Screen& b) {
    std::ostringstream out;
    for (const auto& [id, c] : a.controls) {
        auto it = b.controls.find(id);
        if (it == b.controls.end() || it->second == c) continue;
        const FakeControl& d = it->second;
        out << "control " << id << ":";
        if (c.text != d.text) out << " text '" << c.text << "' / '" << d.text << "'";
        if (c.enabled != d.enabled) out << " enabled " << c.enabled << " / " << d.enabled;
        if (c.shown != d.shown) out << " shown " << c.shown << " / " << d.shown;
        if (c.selection != d.selection) out << " line " << c.selection << " / " << d.selection;
        if (c.cells != d.cells) out << " cells differ";
        if (c.marks != d.marks) out << " marks differ";
        if (c.rowColours != d.rowColours) out << " row colours differ";
        if (c.entries != d.entries) out << " entries differ";
        out << "\n";
    }
    if (a.drawing != b.drawing) {
        size_t i = 0;
        while (i < a.drawing.size() && i < b.drawing.size() && a.drawing[i] == b.drawing[i]) ++i;
        out << "drawing: " << a.drawing.size() << " / " << b.drawing.size()
            << " primitives, first difference at " << i << ": "
            << (i < a.drawing.size() ? a.drawing[i] : "(end)") << " / "
            << (i < b.drawing.size() ? b.drawing[i] : "(end)") << "\n";
    }
    return out.str();
}

inline Screen ScreenOf(const FakePlatform& fake) {
    Screen s{fake.Controls(), {}};
    for (const TraceEvent& ev : fake.Drawing()) s.drawing.push_back(ev.Json());
    return s;
}

// Steps a run in manual mode from its point `from` to its point `to` (of the present pass).
inline ::testing::AssertionResult StepTo(DemoShell& shell, long from, long to) {
    if (!shell.WaitForRunPoint(from) || !shell.RunExists())
        return ::testing::AssertionFailure() << "the run did not stand at point " << from;
    for (long n = from; n < to; ++n) {
        shell.OnNextStep();
        if (!shell.WaitForRunPoint(n + 1) || !shell.RunExists())
            return ::testing::AssertionFailure() << "the run did not reach point " << n + 1;
    }
    return ::testing::AssertionSuccess();
}

// Steps a run in manual mode from its point `from` to its end.
inline ::testing::AssertionResult FinishRun(DemoShell& shell, long from) {
    if (!shell.WaitForRunPoint(from))
        return ::testing::AssertionFailure() << "the run did not stand at point " << from;
    for (long n = from; shell.RunExists(); ++n) {
        shell.OnNextStep();
        if (!shell.WaitForRunPoint(n + 1))
            return ::testing::AssertionFailure() << "the run did not go on from point " << n;
        if (n > 100000) return ::testing::AssertionFailure() << "the run did not end";
    }
    if (!shell.WaitForRunEnd())
        return ::testing::AssertionFailure() << "the run's worker did not end";
    return ::testing::AssertionSuccess();
}

}  // namespace demo::testing
