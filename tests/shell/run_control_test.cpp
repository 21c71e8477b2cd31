#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

#include "tests/support/test_shell.h"

namespace demo::testing {
namespace {

// A worker that passes `points` pacing points, counting those it has passed. After each point
// in `holdAfter` it stays busy until the test lets it go on, so that the test acts while the
// worker is between two points however slow the machine is.
struct PacedRun {
    FakePlatform fake;
    std::atomic<int> passed{0};
    // Before the shell: the worker uses these until the shell's destructor has joined it.
    std::mutex mu;
    std::condition_variable cv;
    int held = 0;         // points after which the worker is held or was released
    int released = 0;     // releases given
    bool ending = false;  // the test is over: hold nothing
    TestShell shell{fake};

    explicit PacedRun(int points, std::set<int> holdAfter = {}) {
        shell.RunMainDialog();
        shell.BeginRun();
        shell.StartRun([this, points, holdAfter] {
            for (int k = 1; k <= points; ++k) {
                shell.WaitStep();
                passed++;
                if (holdAfter.count(k)) {
                    std::unique_lock lk(mu);
                    const int mine = ++held;
                    cv.notify_all();
                    cv.wait(lk, [&] { return released >= mine || ending; });
                }
            }
            shell.EndRun();
        });
    }
    ~PacedRun() {
        {
            std::lock_guard lk(mu);
            ending = true;
        }
        cv.notify_all();
    }

    // Waits until the worker is held after its n-th hold point.
    [[nodiscard]] bool WaitHeld(int n) {
        std::unique_lock lk(mu);
        return cv.wait_for(lk, std::chrono::seconds(10), [&] { return held >= n; });
    }
    void Release() {
        {
            std::lock_guard lk(mu);
            ++released;
        }
        cv.notify_all();
    }
};

TEST(RunControl, ManualRunStopsAtFirstPointUntilNextStep) {
    PacedRun run(3);
    ASSERT_TRUE(run.shell.WaitForManualPoint(1)) << "waited for the run to stop at point 1";
    EXPECT_EQ(run.passed, 0);
    run.shell.OnNextStep();
    ASSERT_TRUE(run.shell.WaitForManualPoint(2)) << "waited for the run to stop at point 2";
    EXPECT_EQ(run.passed, 1);
    run.shell.OnNextStep();
    ASSERT_TRUE(run.shell.WaitForManualPoint(3)) << "waited for the run to stop at point 3";
    EXPECT_EQ(run.passed, 2);
    run.shell.OnNextStep();
    ASSERT_TRUE(run.shell.WaitForRunEnd()) << "waited for the run to end";
    EXPECT_EQ(run.passed, 3);
}

TEST(RunControl, NextPressedWhileBusyIsRememberedOnce) {
    PacedRun run(3, {1});
    ASSERT_TRUE(run.shell.WaitForManualPoint(1)) << "waited for the run to stop at point 1";
    run.shell.OnNextStep();
    ASSERT_TRUE(run.WaitHeld(1)) << "waited for the worker to pass point 1";
    // The worker is busy between points 1 and 2; two presses count as one.
    run.shell.OnNextStep();
    run.shell.OnNextStep();
    run.Release();
    ASSERT_TRUE(run.shell.WaitForManualPoint(3)) << "waited for the run to stop at point 3";
    EXPECT_EQ(run.passed, 2) << "point 2 passes without waiting, point 3 waits for a press";
    run.shell.OnNextStep();
    ASSERT_TRUE(run.shell.WaitForRunEnd()) << "waited for the run to end";
}

TEST(RunControl, SwitchingToAutomaticReleasesAndBackToManualWaitsAgain) {
    PacedRun run(3, {1});  // held after point 1: the switch back comes before point 2
    ASSERT_TRUE(run.shell.WaitForManualPoint(1)) << "waited for the run to stop at point 1";
    run.shell.OnToggleMode();  // automatic: releases the waiting worker
    run.shell.OnToggleMode();  // manual again
    ASSERT_TRUE(run.WaitHeld(1)) << "waited for the worker to pass point 1";
    run.Release();
    ASSERT_TRUE(run.shell.WaitForManualPoint(2)) << "waited for the run to stop at point 2";
    EXPECT_EQ(run.passed, 1) << "point 2 must wait for 下一步";
    run.shell.OnNextStep();
    ASSERT_TRUE(run.shell.WaitForManualPoint(3)) << "waited for the run to stop at point 3";
    run.shell.OnNextStep();
    ASSERT_TRUE(run.shell.WaitForRunEnd()) << "waited for the run to end";
}

TEST(RunControl, AutoAndBackWhileBusyLetsTheNextPointPass) {
    PacedRun run(3, {1});
    ASSERT_TRUE(run.shell.WaitForManualPoint(1)) << "waited for the run to stop at point 1";
    run.shell.OnNextStep();
    ASSERT_TRUE(run.WaitHeld(1)) << "waited for the worker to pass point 1";
    run.shell.OnToggleMode();  // opens the gate while the worker is busy
    run.shell.OnToggleMode();
    run.Release();
    ASSERT_TRUE(run.shell.WaitForManualPoint(3)) << "waited for the run to stop at point 3";
    EXPECT_EQ(run.passed, 2) << "point 2 passes, point 3 waits";
    run.shell.OnNextStep();
    ASSERT_TRUE(run.shell.WaitForRunEnd()) << "waited for the run to end";
}

TEST(RunControl, ControlStatesThroughARun) {
    FakePlatform fake;
    TestShell shell(fake);
    shell.RunMainDialog();
    // After set-up: manual, mode button "转为自动" and disabled, slider hidden.
    EXPECT_EQ(fake.Control(1009).text, "转为自动");
    EXPECT_FALSE(fake.Control(1009).enabled);
    EXPECT_FALSE(fake.Control(1018).enabled);
    EXPECT_FALSE(fake.Control(1010).shown);
    EXPECT_FALSE(fake.Control(1012).shown);

    shell.BeginRun();
    EXPECT_FALSE(fake.Control(1001).enabled);
    EXPECT_FALSE(fake.Control(1002).enabled);
    EXPECT_TRUE(fake.Control(1009).enabled);
    EXPECT_TRUE(fake.Control(1018).enabled);

    shell.OnToggleMode();
    EXPECT_EQ(fake.Control(1009).text, "转为手动");
    EXPECT_FALSE(fake.Control(1018).enabled);
    EXPECT_TRUE(fake.Control(1010).shown);
    EXPECT_TRUE(fake.Control(1012).shown);

    fake.SetSliderPos(1010, 0);
    shell.SelectListingLine(3);
    shell.EndRun();
    EXPECT_TRUE(fake.Control(1001).enabled);
    EXPECT_TRUE(fake.Control(1002).enabled);
    EXPECT_FALSE(fake.Control(1009).enabled);
    EXPECT_FALSE(fake.Control(1018).enabled);
    EXPECT_EQ(fake.Control(1010).sliderPos, 1000);
    EXPECT_EQ(fake.Control(1017).selection, -1);
    EXPECT_EQ(shell.Run().RunMode.load(), 1) << "the mode outlives the run";
}

TEST(RunControl, MinimizeSwitchesAnAutomaticRunToManualOnly) {
    FakePlatform fake;
    TestShell shell(fake);
    shell.RunMainDialog();
    shell.OnMinimize();
    EXPECT_EQ(shell.Run().RunMode.load(), 0);
    EXPECT_EQ(fake.Control(1009).text, "转为自动");
    shell.OnToggleMode();
    shell.OnMinimize();
    EXPECT_EQ(shell.Run().RunMode.load(), 0);
    EXPECT_EQ(fake.Control(1009).text, "转为自动");
    EXPECT_TRUE(fake.Control(1018).enabled);
}

TEST(RunControl, ClosingReleasesAWaitingRunAtOnce) {
    PacedRun run(1000);
    ASSERT_TRUE(run.shell.WaitForManualPoint(1)) << "waited for the run to stop at point 1";
    run.fake.CloseMainDialog();
    // A manual wait has no end of its own: the run ends only if closing released it, and
    // then it stops there, passing none of its points.
    ASSERT_TRUE(run.shell.WaitForRunEnd()) << "waited for the closed run to end";
    EXPECT_EQ(run.passed, 0);
    EXPECT_TRUE(run.fake.Closed());
}

TEST(RunControl, AutomaticPauseFollowsTheSliderAndFrameDelayIsATenth) {
    FakePlatform fake;
    TestShell shell(fake);
    shell.RunMainDialog();
    shell.OnToggleMode();
    fake.SetSliderPos(1010, 1000);
    auto t0 = std::chrono::steady_clock::now();
    shell.WaitStep();
    const auto pause = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(pause, std::chrono::milliseconds(1000));
    t0 = std::chrono::steady_clock::now();
    shell.FrameDelay();
    const auto frame = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(frame, std::chrono::milliseconds(100));
    // A frame that slept the whole slider value would take at least 1000 ms on any machine.
    EXPECT_LT(frame, std::chrono::milliseconds(1000));
}

}  // namespace
}  // namespace demo::testing
