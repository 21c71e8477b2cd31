#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/test_shell.h"

namespace demo::testing {
namespace {

// A worker that passes `points` pacing points, counting those it has passed.
struct PacedRun {
    FakePlatform fake;
    TestShell shell{fake};
    std::atomic<int> passed{0};

    explicit PacedRun(int points, int busyMsBetween = 0) {
        shell.RunMainDialog();
        shell.BeginRun();
        shell.StartRun([this, points, busyMsBetween] {
            for (int k = 0; k < points; ++k) {
                shell.WaitStep();
                passed++;
                if (busyMsBetween)
                    std::this_thread::sleep_for(std::chrono::milliseconds(busyMsBetween));
            }
            shell.EndRun();
        });
    }
};

TEST(RunControl, ManualRunStopsAtFirstPointUntilNextStep) {
    PacedRun run(3);
    ASSERT_TRUE(run.shell.WaitForManualPoint(1));
    EXPECT_EQ(run.passed, 0);
    run.shell.OnNextStep();
    ASSERT_TRUE(run.shell.WaitForManualPoint(2));
    EXPECT_EQ(run.passed, 1);
    run.shell.OnNextStep();
    ASSERT_TRUE(run.shell.WaitForManualPoint(3));
    EXPECT_EQ(run.passed, 2);
    run.shell.OnNextStep();
    ASSERT_TRUE(run.shell.WaitForRunEnd());
    EXPECT_EQ(run.passed, 3);
}

TEST(RunControl, NextPressedWhileBusyIsRememberedOnce) {
    PacedRun run(3, 150);
    ASSERT_TRUE(run.shell.WaitForManualPoint(1));
    run.shell.OnNextStep();
    // The worker is now busy for 150 ms; two presses count as one.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    run.shell.OnNextStep();
    run.shell.OnNextStep();
    ASSERT_TRUE(run.shell.WaitForManualPoint(3));  // point 2 passed without waiting
    EXPECT_EQ(run.passed, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(run.passed, 2) << "point 3 must wait for another press";
    run.shell.OnNextStep();
    ASSERT_TRUE(run.shell.WaitForRunEnd());
}

TEST(RunControl, SwitchingToAutomaticReleasesAndBackToManualWaitsAgain) {
    PacedRun run(3, 150);  // busy 150 ms after each point: time to switch back
    ASSERT_TRUE(run.shell.WaitForManualPoint(1));
    run.shell.OnToggleMode();  // automatic: releases the waiting worker
    run.shell.OnToggleMode();  // manual again, before it reaches point 2
    ASSERT_TRUE(run.shell.WaitForManualPoint(2));
    EXPECT_EQ(run.passed, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(run.passed, 1) << "point 2 must wait for 下一步";
    run.shell.OnNextStep();
    ASSERT_TRUE(run.shell.WaitForManualPoint(3));
    run.shell.OnNextStep();
    ASSERT_TRUE(run.shell.WaitForRunEnd());
}

TEST(RunControl, AutoAndBackWhileBusyLetsTheNextPointPass) {
    PacedRun run(3, 150);
    ASSERT_TRUE(run.shell.WaitForManualPoint(1));
    run.shell.OnNextStep();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    run.shell.OnToggleMode();  // opens the gate while the worker is busy
    run.shell.OnToggleMode();
    ASSERT_TRUE(run.shell.WaitForManualPoint(3));  // point 2 passed, point 3 waits
    EXPECT_EQ(run.passed, 2);
    run.shell.OnNextStep();
    ASSERT_TRUE(run.shell.WaitForRunEnd());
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
    ASSERT_TRUE(run.shell.WaitForManualPoint(1));
    const auto start = std::chrono::steady_clock::now();
    run.fake.CloseMainDialog();
    ASSERT_TRUE(run.shell.WaitForRunEnd(2000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_TRUE(run.fake.Closed());
}

TEST(RunControl, AutomaticPauseFollowsTheSliderAndFrameDelayIsATenth) {
    FakePlatform fake;
    TestShell shell(fake);
    shell.RunMainDialog();
    shell.OnToggleMode();
    fake.SetSliderPos(1010, 300);
    auto t0 = std::chrono::steady_clock::now();
    shell.WaitStep();
    const auto pause = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(pause, std::chrono::milliseconds(300));
    t0 = std::chrono::steady_clock::now();
    shell.FrameDelay();
    const auto frame = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(frame, std::chrono::milliseconds(30));
    EXPECT_LT(frame, std::chrono::milliseconds(250));
}

}  // namespace
}  // namespace demo::testing
