// The teacher's control of a run on the recording implementation: the step and the total
// counted when the run starts, jumping to any step, marks on listing lines, the menu entries
// and keys; and, with the control off or with no mark set, the run going exactly as before.
#include "tests/support/step_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "shell/fake/fake_platform.h"
#include "tests/support/eventually.h"
#include "tests/support/fake_screen.h"
#include "tests/support/run_folder.h"
#include "tests/support/step_shell.h"

namespace demo::testing {
namespace {

struct Teach {
    RunFolder folder;
    FakePlatform fake;
    StepShell shell{fake};
    explicit Teach(bool control, int askAt = 2) {
        shell.manualFrameMs = 0;
        shell.askAt = askAt;
        shell.SetStepControl(control);
        shell.RunMainDialog();
    }
    void Start() {
        DialogData answer;
        answer.edits = {{kStepEdit, "甲"}};
        fake.ScriptDialog(answer);
        shell.OnCommand(kGenRun);
    }
    void Automatic() {
        if (shell.Manual()) shell.OnToggleMode();
        fake.SetSliderPos(kGenSlider, 0);
    }
    ::testing::AssertionResult StepTo(long from, long to) {
        return testing::StepTo(shell, from, to);
    }
    ::testing::AssertionResult Finish(long from) { return FinishRun(shell, from); }
    RunCounts Counts() const { return shell.Counts(); }
};

std::vector<std::string> Plain(const std::vector<TraceEvent>& events) {
    return WithoutStepFields(events);
}

// Waiting at every point in turn, a run with the control shows and records what a run without
// it does, and its total is the run's number of points: with and without a dialog the worker
// asks, for a run of one step and of six.
TEST(StepControl, TheRunGoesAsWithoutItAndTheTotalIsItsPoints) {
    struct Case {
        int steps, askAt;
    };
    for (const Case c : {Case{6, 0}, Case{1, 0}, Case{6, 2}, Case{6, 6}, Case{1, 1}}) {
        SCOPED_TRACE("steps " + std::to_string(c.steps) + ", dialog at " + std::to_string(c.askAt));
        Teach off(false, c.askAt), on(true, c.askAt);
        off.shell.steps = on.shell.steps = c.steps;
        off.fake.ClearEvents();
        on.fake.ClearEvents();
        off.Start();
        on.Start();
        for (long k = 1; k <= c.steps; ++k) {
            SCOPED_TRACE("point " + std::to_string(k));
            ASSERT_TRUE(off.shell.WaitForRunPoint(k));
            ASSERT_TRUE(on.shell.WaitForRunPoint(k));
            EXPECT_EQ(Differences(ScreenOf(on.fake), ScreenOf(off.fake)), "");
            EXPECT_EQ(on.shell.Step(), k);
            // Before the dialog is answered nobody knows how the run goes on.
            if (c.askAt == 0 || k >= c.askAt) {
                EXPECT_TRUE(Eventually([&] { return on.shell.Total() == c.steps; }))
                    << "waited for the total " << c.steps << ", have " << on.shell.Total();
            } else {
                EXPECT_EQ(on.shell.Total(), 0);
            }
            EXPECT_FALSE(on.fake.Held());
            off.shell.OnNextStep();
            on.shell.OnNextStep();
        }
        ASSERT_TRUE(off.shell.WaitForRunEnd());
        ASSERT_TRUE(on.shell.WaitForRunEnd());
        EXPECT_EQ(Differences(ScreenOf(on.fake), ScreenOf(off.fake)), "");
        EXPECT_EQ(Plain(on.fake.Events()), Plain(off.fake.Events()));
        EXPECT_EQ(on.fake.MessageBoxes(), off.fake.MessageBoxes());
        EXPECT_EQ(on.fake.DialogsShown(), off.fake.DialogsShown()) << "asked once";
        EXPECT_EQ(on.shell.Total(), c.steps);
        EXPECT_EQ(off.shell.Total(), 0) << "without the control nothing is counted";
        EXPECT_EQ(off.fake.Holds(), 0);
    }
}

// A file dialog the worker asks late in the run: the total is unknown until it is answered
// (or cancelled), and counted then; the screen at each point is a direct run's, the dialog is
// asked once, and jumps past it afterwards reuse the answer.
TEST(StepControl, AFileDialogLeavesTheTotalUnknownUntilItIsAnswered) {
    for (const std::optional<std::string>& answer :
         {std::optional<std::string>("/tmp/数据.txt"), std::optional<std::string>()}) {
        SCOPED_TRACE(answer ? "answered" : "cancelled");
        Teach off(false, 0), on(true, 0);
        for (Teach* t : {&off, &on}) {
            t->shell.fileAt = 4;
            t->fake.ScriptFile(answer);
            t->Start();
        }
        for (long k = 1; k <= 6; ++k) {
            SCOPED_TRACE("point " + std::to_string(k));
            ASSERT_TRUE(off.shell.WaitForRunPoint(k));
            ASSERT_TRUE(on.shell.WaitForRunPoint(k));
            EXPECT_EQ(Differences(ScreenOf(on.fake), ScreenOf(off.fake)), "");
            if (k < 4) {
                EXPECT_EQ(on.shell.Total(), 0);
                EXPECT_EQ(on.shell.JumpLimit(), k) << "the steps shown so far";
            } else {
                EXPECT_EQ(on.shell.Total(), 6);
            }
            if (k < 6) {
                off.shell.OnNextStep();
                on.shell.OnNextStep();
            }
        }
        ASSERT_TRUE(on.shell.JumpTo(2));
        ASSERT_TRUE(on.shell.WaitForRunPoint(2));
        ASSERT_TRUE(on.shell.JumpTo(6));
        ASSERT_TRUE(on.shell.WaitForRunPoint(6));
        EXPECT_EQ(Differences(ScreenOf(on.fake), ScreenOf(off.fake)), "");
        ASSERT_TRUE(off.Finish(6));
        ASSERT_TRUE(on.Finish(6));
        EXPECT_EQ(Differences(ScreenOf(on.fake), ScreenOf(off.fake)), "");
    }
}

// Each wait's event carries the step, the total and the counts when the control is on; the
// total is 0 there until the dialog is answered.
TEST(StepControl, WaitEventsCarryTheStepAndTheTotal) {
    Teach on(true);
    on.Automatic();
    on.fake.ClearEvents();
    on.Start();
    ASSERT_TRUE(on.shell.WaitForRunEnd());
    std::vector<std::pair<long long, long long>> seen;
    for (const TraceEvent& e : on.fake.NamedEvents())
        if (e.ev == "wait") seen.emplace_back(e.GetInt("step"), e.GetInt("total", -1));
    EXPECT_EQ(seen, (std::vector<std::pair<long long, long long>>{
                        {1, 0}, {2, 0}, {3, 6}, {4, 6}, {5, 6}, {6, 6}}));
}

// The strip's text, given to the platform only with the control on: empty as a run starts,
// then at every point the step, the total and the counts its wait carries; at the end the
// counts of the whole run, which stay. The total is unknown (共 ? 步) before the dialog of
// step 2 is answered; the point that asks shows it, since the total is counted again before
// that point is shown (its wait was traced before).
TEST(StepControl, TheStripSaysTheStepTheTotalAndTheCountsOfEveryPoint) {
    const auto text = [](long long step, long long total, long long c, long long m) {
        return "第 " + std::to_string(step) + " 步 / 共 " +
               (total > 0 ? std::to_string(total) : std::string("?")) + " 步　　比较 " +
               std::to_string(c) + " 次 · 移动 " + std::to_string(m) + " 次";
    };
    Teach on(true);
    on.Automatic();
    on.fake.ClearEvents();
    on.Start();
    ASSERT_TRUE(on.shell.WaitForRunEnd());
    std::vector<std::string> want{""}, got;
    for (const TraceEvent& e : on.fake.NamedEvents()) {
        if (e.ev == "wait")
            want.push_back(text(e.GetInt("step"), e.GetInt("step") >= 2 ? 6 : 0,
                                e.GetInt("comparisons"), e.GetInt("moves")));
        if (e.ev == "status") got.push_back(e.GetStr("text"));
    }
    const RunCounts end = on.Counts();
    want.push_back(text(6, 6, end.comparisons, end.moves));
    EXPECT_EQ(got, want);
    EXPECT_EQ(on.fake.StatusText(), want.back());
    EXPECT_EQ(on.shell.StatusText(), want.back());

    Teach off(false);
    off.Automatic();
    off.fake.ClearEvents();
    off.Start();
    ASSERT_TRUE(off.shell.WaitForRunEnd());
    for (const TraceEvent& e : off.fake.Events()) EXPECT_NE(e.ev, "status") << e.Json();
    EXPECT_EQ(off.shell.StatusText(), "") << "no step is shown without the control";
}

// After a jump and a step back the strip says the point stood at, with its counts.
TEST(StepControl, TheStripFollowsJumpsAndStepsBack) {
    Teach on(true);
    on.Start();
    ASSERT_TRUE(on.StepTo(1, 4));
    std::map<long, std::string> seen;
    for (long k = 1; k <= 6; ++k) {
        ASSERT_TRUE(on.shell.JumpTo(k));
        ASSERT_TRUE(on.shell.WaitForRunPoint(k));
        seen[k] = on.fake.StatusText();
        EXPECT_NE(seen[k].find("第 " + std::to_string(k) + " 步 / 共 6 步"), std::string::npos)
            << seen[k];
    }
    ASSERT_TRUE(on.shell.JumpTo(5));
    ASSERT_TRUE(on.shell.WaitForRunPoint(5));
    on.shell.StepBack();
    ASSERT_TRUE(on.shell.WaitForRunPoint(4));
    EXPECT_EQ(on.fake.StatusText(), seen[4]);
    ASSERT_TRUE(on.Finish(4));
}

// Jumping to k, from anywhere and in any order, shows exactly what stepping to k shows, the
// run stands at k in manual mode, and the rest of the run goes as it would have.
TEST(StepControl, JumpToKShowsWhatSteppingToKShows) {
    std::map<long, Screen> want;
    std::map<long, std::string> gated;
    {
        Teach direct(true);
        direct.Start();
        for (long k = 1; k <= 6; ++k) {
            ASSERT_TRUE(direct.StepTo(k == 1 ? 1 : k - 1, k));
            want[k] = ScreenOf(direct.fake);
        }
        ASSERT_TRUE(direct.Finish(6));
        want[7] = ScreenOf(direct.fake);
    }
    Teach jump(true);
    jump.Start();
    ASSERT_TRUE(jump.StepTo(1, 2));  // past the dialog: the total is known
    ASSERT_TRUE(Eventually([&] { return jump.shell.Total() == 6; })) << "waited for the total";
    for (long k : {6L, 1L, 4L, 4L, 2L, 5L, 3L, 6L, 1L, 3L}) {
        SCOPED_TRACE("jump to " + std::to_string(k));
        ASSERT_TRUE(jump.shell.JumpTo(k));
        ASSERT_TRUE(jump.shell.WaitForRunPoint(k)) << "waited for point " << k;
        EXPECT_EQ(Differences(ScreenOf(jump.fake), want[k]), "");
        EXPECT_EQ(jump.shell.Step(), k);
        EXPECT_TRUE(jump.shell.Manual());
        EXPECT_FALSE(jump.fake.Held());
    }
    ASSERT_TRUE(jump.Finish(3));
    EXPECT_EQ(Differences(ScreenOf(jump.fake), want[7]), "");
    EXPECT_EQ(jump.fake.DialogsShown().size(), 1u) << "the dialog was asked once";
    EXPECT_EQ(jump.fake.MessageBoxes(), std::vector<std::string>{}) << "step 3's box is passed by "
                                                                       "the jumps, never shown";
}

// A jump outside 1..M is refused and changes nothing; an automatic run turns manual before it
// goes; while the total is unknown the steps shown so far are the limit.
TEST(StepControl, JumpRefusesStepsOutsideTheRunAndTurnsAnAutomaticRunManual) {
    Teach t(true);
    t.Start();
    ASSERT_TRUE(t.shell.WaitForRunPoint(1));
    EXPECT_EQ(t.shell.JumpLimit(), 1) << "the total waits for the dialog";
    EXPECT_FALSE(t.shell.JumpTo(2));
    ASSERT_TRUE(t.StepTo(1, 3));
    ASSERT_TRUE(Eventually([&] { return t.shell.JumpLimit() == 6; })) << "waited for the total";
    const Screen before = ScreenOf(t.fake);
    for (long k : {0L, -1L, 7L, 1000L}) EXPECT_FALSE(t.shell.JumpTo(k)) << k;
    EXPECT_TRUE(t.shell.WaitForRunPoint(3));
    EXPECT_EQ(Differences(ScreenOf(t.fake), before), "");

    t.fake.SetSliderPos(kGenSlider, 200);
    t.shell.OnToggleMode();  // automatic
    ASSERT_TRUE(Eventually([&] { return t.shell.Step() == 4; })) << "waited for step 4";
    ASSERT_TRUE(t.shell.JumpTo(2));
    EXPECT_TRUE(t.shell.Manual());
    EXPECT_EQ(t.fake.Control(kGenMode).text, "转为自动");
    ASSERT_TRUE(t.shell.WaitForRunPoint(2));
    ASSERT_TRUE(t.Finish(2));
    EXPECT_EQ(t.shell.JumpLimit(), 0) << "no run, no jump";
    EXPECT_FALSE(t.shell.JumpTo(1));
}

// In automatic mode a run that selects a marked line turns manual at the point that follows,
// as 转为手动 does, and 转为自动 goes on to the next; a jump goes past marks.
TEST(StepControl, MarksTurnAnAutomaticRunManualAtEachMarkedLine) {
    Teach t(true, 0);
    t.shell.ToggleMark("/zhijie", 0);  // selected at the even steps
    EXPECT_TRUE(t.shell.Marked("/zhijie", 0));
    t.Automatic();
    t.Start();
    for (long stop : {2L, 4L}) {
        SCOPED_TRACE("stop " + std::to_string(stop));
        ASSERT_TRUE(t.shell.WaitForRunPoint(stop)) << "waited for a stop at " << stop;
        EXPECT_TRUE(t.shell.Manual());
        EXPECT_EQ(t.fake.Control(kGenMode).text, "转为自动");
        EXPECT_TRUE(t.fake.Control(kGenNext).enabled);
        EXPECT_FALSE(t.fake.Control(kGenSlider).shown);
        t.shell.OnToggleMode();
    }
    // From 4 a jump to 5 stands there; the run goes on from it to the mark at 6.
    ASSERT_TRUE(t.shell.WaitForRunPoint(6));
    ASSERT_TRUE(t.shell.JumpTo(1));
    ASSERT_TRUE(t.shell.WaitForRunPoint(1));
    ASSERT_TRUE(t.shell.JumpTo(5));
    ASSERT_TRUE(t.shell.WaitForRunPoint(5)) << "the jump passed the marks at 2 and 4";
    t.shell.OnToggleMode();
    ASSERT_TRUE(t.shell.WaitForRunPoint(6));
    EXPECT_TRUE(t.shell.Manual());
    t.shell.OnToggleMode();
    ASSERT_TRUE(t.shell.WaitForRunEnd());

    // The marks stay for the next run; with none left the run goes to its end on its own.
    t.shell.ClearMarks();
    EXPECT_FALSE(t.shell.Marked("/zhijie", 0));
    t.Automatic();
    t.Start();
    EXPECT_TRUE(t.shell.WaitForRunEnd());
}

// With no mark set, an automatic run goes exactly as one without the control: the same
// events, the same mode from start to end.
TEST(StepControl, NoMarkLeavesTheAutomaticRunAsItWas) {
    Teach off(false), on(true);
    on.shell.ToggleMark("/other", 0);  // another listing's mark is not this run's
    for (Teach* t : {&off, &on}) {
        t->Automatic();
        t->fake.ClearEvents();
        t->Start();
        ASSERT_TRUE(t->shell.WaitForRunEnd());
        EXPECT_FALSE(t->shell.Manual());
    }
    EXPECT_EQ(Plain(on.fake.Events()), Plain(off.fake.Events()));
}

// Marks are drawn beside the listing's lines, belong to the listing file and stay when another
// listing is shown; a double click (or F9) toggles one, the menu entry clears them all.
TEST(StepControl, MarksAreDrawnPerListingAndToggledByTheListing) {
    Teach t(true);
    t.shell.LoadListing("/zhijie");
    t.shell.OnListingMark(3);
    t.shell.OnListingMark(1);
    EXPECT_EQ(t.fake.Control(kGenListing).marks, (std::vector<int>{1, 3}));
    t.shell.LoadListing("/zheban");
    EXPECT_EQ(t.fake.Control(kGenListing).marks, std::vector<int>{});
    t.shell.OnListingMark(2);
    t.shell.LoadListing("/zhijie");
    EXPECT_EQ(t.fake.Control(kGenListing).marks, (std::vector<int>{1, 3}));
    t.shell.OnListingMark(3);
    EXPECT_EQ(t.fake.Control(kGenListing).marks, std::vector<int>{1});
    EXPECT_EQ(t.shell.Marks("/zheban"), std::vector<int>{2});
    t.shell.OnListingMark(-1);  // no line
    EXPECT_EQ(t.shell.Marks("/zhijie"), std::vector<int>{1});

    const auto entry = [&](int command) {
        for (const MenuEntry& e : t.shell.MenuEntries())
            if (e.command == command) return e;
        ADD_FAILURE() << "no menu entry " << command;
        return MenuEntry{};
    };
    EXPECT_TRUE(entry(DemoShell::kMenuClearMarks).enabled);
    t.shell.OnMenuEntry(DemoShell::kMenuClearMarks);
    EXPECT_EQ(t.fake.Control(kGenListing).marks, std::vector<int>{});
    EXPECT_EQ(t.shell.Marks("/zheban"), std::vector<int>{});
    EXPECT_FALSE(entry(DemoShell::kMenuClearMarks).enabled);

    // A mark set while a run stands in its listing is drawn at once and kept by a step back.
    t.Start();
    ASSERT_TRUE(t.StepTo(1, 3));
    t.shell.OnListingMark(0);
    EXPECT_EQ(t.fake.Control(kGenListing).marks, std::vector<int>{0});
    t.shell.StepBack();
    ASSERT_TRUE(t.shell.WaitForRunPoint(2));
    EXPECT_EQ(t.fake.Control(kGenListing).marks, std::vector<int>{0});
    ASSERT_TRUE(t.Finish(2));
}

// The menu's jump entry asks for a step: anything but a whole number 1..M gets the message
// and the dialog stays; Home and End go to the first and the last step.
TEST(StepControl, TheJumpDialogAndTheKeys) {
    Teach t(true);
    t.Start();
    ASSERT_TRUE(t.StepTo(1, 2));
    ASSERT_TRUE(Eventually([&] { return t.shell.Total() == 6; })) << "waited for the total";
    std::vector<int> commands;
    for (const MenuEntry& e : t.shell.MenuEntries()) commands.push_back(e.command);
    EXPECT_EQ(commands, (std::vector<int>{DemoShell::kMenuNextStep, DemoShell::kMenuStepBack,
                                          DemoShell::kMenuJump, DemoShell::kMenuClearMarks,
                                          DemoShell::kMenuSavePicture, DemoShell::kMenuExport}));
    const size_t boxes = t.fake.MessageBoxes().size();
    for (const char* wrong : {"0", "7", "abc", "", "2.5"})
        t.fake.ScriptDialog(DialogData{0, {{DemoShell::kJumpEdit, wrong}}});
    t.fake.ScriptDialog(DialogData{0, {{DemoShell::kJumpEdit, " 5 "}}});
    t.shell.OnMenuEntry(DemoShell::kMenuJump);
    ASSERT_TRUE(t.shell.WaitForRunPoint(5));
    const std::vector<std::string> messages = t.fake.MessageBoxes();
    ASSERT_EQ(messages.size(), boxes + 5);
    for (size_t i = boxes; i < messages.size(); ++i)
        EXPECT_EQ(messages[i], "请输入一个介于 1 和 6 之间的整数。");

    t.fake.ScriptDialog(std::nullopt);  // Esc: nothing happens
    t.shell.OnJumpKey(JumpKey::AskStep);
    EXPECT_TRUE(t.shell.WaitForRunPoint(5));
    t.shell.OnJumpKey(JumpKey::First);
    ASSERT_TRUE(t.shell.WaitForRunPoint(1));
    t.shell.OnJumpKey(JumpKey::Last);
    ASSERT_TRUE(t.shell.WaitForRunPoint(6));
    ASSERT_TRUE(t.Finish(6));
}

// Without the control the keys, the listing's toggle and the menu do nothing new.
TEST(StepControl, OffItAddsNothing) {
    Teach t(false);
    t.shell.LoadListing("/zhijie");
    t.shell.OnListingMark(1);
    EXPECT_EQ(t.shell.Marks("/zhijie"), std::vector<int>{});
    EXPECT_EQ(t.fake.Control(kGenListing).marks, std::vector<int>{});
    std::vector<int> commands;
    for (const MenuEntry& e : t.shell.MenuEntries()) commands.push_back(e.command);
    EXPECT_EQ(commands, (std::vector<int>{DemoShell::kMenuNextStep, DemoShell::kMenuStepBack,
                                          DemoShell::kMenuSavePicture, DemoShell::kMenuExport}));
    t.Start();
    ASSERT_TRUE(t.StepTo(1, 3));
    t.shell.OnJumpKey(JumpKey::First);
    EXPECT_FALSE(t.shell.JumpTo(1));
    EXPECT_TRUE(t.shell.WaitForRunPoint(3));
    EXPECT_EQ(t.fake.Holds(), 0);
    ASSERT_TRUE(t.Finish(3));
}

}  // namespace
}  // namespace demo::testing
