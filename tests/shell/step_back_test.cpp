// Going back in a run on the recording implementation: what a step back shows is what the
// run showed at the point before, the run goes on from there as it would have, boxes and
// dialogs are not shown again; the keys, the menu entries and the saved picture.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "shell/fake/fake_platform.h"
#include "shell/file_read.h"
#include "tests/support/eventually.h"
#include "tests/support/fake_screen.h"
#include "tests/support/run_folder.h"
#include "tests/support/step_shell.h"

namespace demo::testing {
namespace {

struct Stepper {
    RunFolder folder;
    FakePlatform fake;
    StepShell shell{fake};
    Stepper() {
        shell.manualFrameMs = 0;
        shell.RunMainDialog();
        DialogData answer;
        answer.edits = {{kStepEdit, "甲"}};
        fake.ScriptDialog(answer);
        shell.OnCommand(kGenRun);
    }
    ::testing::AssertionResult StepTo(long from, long to) {
        return testing::StepTo(shell, from, to);
    }
    ::testing::AssertionResult Finish(long from) { return FinishRun(shell, from); }
};

// Back from k shows exactly what k - 1 showed, and the rest of the run is the same: on a table
// of points before, at and after the dialog and the box, and from the last point.
TEST(StepBack, BackFromKIsKMinusOneAndTheRunGoesOnAsBefore) {
    for (long k : {2L, 3L, 4L, 6L}) {
        SCOPED_TRACE("back from point " + std::to_string(k));
        Stepper direct;
        ASSERT_TRUE(direct.StepTo(1, k - 1));
        const Screen want = ScreenOf(direct.fake);

        Stepper back;
        ASSERT_TRUE(back.StepTo(1, k));
        ASSERT_TRUE(back.shell.CanStepBack());
        back.shell.StepBack();
        ASSERT_TRUE(back.shell.WaitForRunPoint(k - 1)) << "waited for point " << k - 1;
        EXPECT_EQ(Differences(ScreenOf(back.fake), want), "");
        EXPECT_FALSE(back.fake.Held()) << "the picture is shown again at the point";
        EXPECT_EQ(back.fake.Holds(), 1);
        EXPECT_EQ(back.shell.passes.load(), 2);

        ASSERT_TRUE(direct.Finish(k - 1));
        ASSERT_TRUE(back.Finish(k - 1));
        EXPECT_EQ(Differences(ScreenOf(back.fake), ScreenOf(direct.fake)), "");
        // The replay showed no box; the step from k - 1 to k, taken again, shows its own
        // again. The dialog was answered once, whatever was gone through again.
        std::vector<std::string> boxes = direct.fake.MessageBoxes();
        if (back.shell.boxAt == k) boxes.push_back(boxes.back());
        EXPECT_EQ(back.fake.MessageBoxes(), boxes);
        EXPECT_EQ(back.fake.DialogsShown(), std::vector<int>{130});
        EXPECT_TRUE(back.fake.IsEnabled(kGenRun)) << "the run ended as runs end";
    }
}

TEST(StepBack, SeveralBacksInARowGoDownToPointOneAndNoFurther) {
    Stepper s;
    ASSERT_TRUE(s.StepTo(1, 5));
    // The second and third press come while the first replay may still be on its way.
    s.shell.StepBack();
    s.shell.StepBack();
    s.shell.StepBack();
    ASSERT_TRUE(s.shell.WaitForRunPoint(2)) << "waited for point 2";
    s.shell.StepBack();
    ASSERT_TRUE(s.shell.WaitForRunPoint(1)) << "waited for point 1";
    EXPECT_EQ(s.shell.StepBackTarget(), 0);
    EXPECT_FALSE(s.shell.CanStepBack());
    const int holds = s.fake.Holds();
    s.shell.StepBack();
    s.shell.OnStepKey(false);
    EXPECT_TRUE(s.shell.Run().StandingAt(1));
    EXPECT_EQ(s.fake.Holds(), holds) << "nothing is gone through again at point 1";
    ASSERT_TRUE(s.Finish(1));
}

// An automatic run turns manual, as 转为手动 does, and stands at the point before.
TEST(StepBack, BackInAnAutomaticRunTurnsItManual) {
    Stepper s;
    ASSERT_TRUE(s.StepTo(1, 2));
    s.fake.SetSliderPos(kGenSlider, 5000);  // a long pause at every point
    s.shell.OnToggleMode();
    ASSERT_FALSE(s.shell.Manual());
    // It stands at point 3 for five seconds.
    for (int i = 0; i < 2000 && s.shell.StepBackTarget() != 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(s.shell.StepBackTarget(), 2) << "waited for the automatic pause at point 3";
    s.shell.StepBack();
    ASSERT_TRUE(s.shell.WaitForRunPoint(2)) << "waited for point 2";
    EXPECT_TRUE(s.shell.Manual());
    EXPECT_EQ(s.fake.GetText(kGenMode), "转为自动");
    EXPECT_TRUE(s.fake.IsEnabled(kGenNext));
    EXPECT_FALSE(s.fake.IsShown(kGenSlider));
    EXPECT_EQ(s.fake.SliderPos(kGenSlider), 5000) << "the user's slider stays as it was";
    ASSERT_TRUE(s.Finish(2));
}

// A run started in automatic mode began with the controls of that mode (转为手动, 下一步
// disabled, the slider shown): after a back it stands in manual mode and shows manual's.
TEST(StepBack, BackInARunStartedAutomaticShowsTheManualControls) {
    RunFolder folder;
    FakePlatform fake;
    StepShell shell{fake};
    shell.manualFrameMs = 0;
    shell.steps = 1000;  // long enough to be caught on its way
    shell.RunMainDialog();
    DialogData answer;
    answer.edits = {{kStepEdit, "甲"}};
    fake.ScriptDialog(answer);
    fake.SetSliderPos(kGenSlider, 20);
    shell.OnToggleMode();
    shell.OnCommand(kGenRun);
    ASSERT_TRUE(Eventually([&] { return shell.StepBackTarget() >= 2; }))
        << "waited for the automatic run to pass point 2";
    shell.StepBack();
    ASSERT_TRUE(Eventually([&] { return !shell.Replaying() && shell.Run().WaitingAt(1); }))
        << "waited for the replay to stand at its point";
    EXPECT_TRUE(shell.Manual());
    EXPECT_EQ(fake.GetText(kGenMode), "转为自动");
    EXPECT_TRUE(fake.IsEnabled(kGenNext));
    EXPECT_FALSE(fake.IsShown(kGenSlider));
    EXPECT_FALSE(fake.IsShown(kGenSliderLabel));
}

TEST(StepBack, ClosingWhileStandingAfterABackEndsTheRun) {
    Stepper s;
    ASSERT_TRUE(s.StepTo(1, 4));
    s.shell.StepBack();
    s.fake.CloseMainDialog();
    EXPECT_TRUE(s.shell.WaitForRunEnd()) << "waited for the run to end after closing";
    EXPECT_FALSE(s.fake.Held());
}

// The keys: forward is 下一步 where it is enabled and nothing else; back steps back. Neither
// starts a run or ends the program.
TEST(StepKeys, ForwardStepsBackGoesBackNeitherStartsOrEnds) {
    Stepper s;
    ASSERT_TRUE(s.shell.WaitForRunPoint(1));
    s.shell.OnStepKey(true);
    ASSERT_TRUE(s.shell.WaitForRunPoint(2)) << "Page Down took a step";
    s.shell.OnStepKey(false);
    ASSERT_TRUE(s.shell.WaitForRunPoint(1)) << "Page Up went back";
    ASSERT_TRUE(s.Finish(1));

    const int passes = s.shell.passes.load();
    s.shell.OnStepKey(true);
    s.shell.OnStepKey(false);
    EXPECT_FALSE(s.shell.RunExists()) << "no key starts a run";
    EXPECT_EQ(s.shell.passes.load(), passes);
    EXPECT_FALSE(s.fake.Closed()) << "no key ends the program";
}

TEST(StepMenu, EntriesAreEnabledWhereTheyCanBeUsed) {
    Stepper s;
    ASSERT_TRUE(s.shell.WaitForRunPoint(1));
    auto enabled = [&] {
        std::map<int, bool> on;
        for (const MenuEntry& e : s.shell.MenuEntries()) on[e.command] = e.enabled;
        return on;
    };
    const std::vector<MenuEntry> entries = s.shell.MenuEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].text, "下一步(&N)");
    EXPECT_EQ(entries[1].text, "上一步(&B)");
    EXPECT_EQ(entries[1].keys, "Page Up, ←");
    EXPECT_EQ(entries[2].text, "保存图片(&S)...");
    EXPECT_EQ(entries[3].text, "导出动画(&E)...");
    EXPECT_EQ(enabled(), (std::map<int, bool>{{DemoShell::kMenuNextStep, true},
                                              {DemoShell::kMenuStepBack, false},
                                              {DemoShell::kMenuSavePicture, true},
                                              {DemoShell::kMenuExport, true}}));
    s.shell.OnMenuEntry(DemoShell::kMenuNextStep);
    ASSERT_TRUE(s.shell.WaitForRunPoint(2));
    EXPECT_TRUE(enabled()[DemoShell::kMenuStepBack]);
    s.shell.OnMenuEntry(DemoShell::kMenuStepBack);
    ASSERT_TRUE(s.shell.WaitForRunPoint(1));
    ASSERT_TRUE(s.Finish(1));
    // The run that has ended can still be exported.
    EXPECT_EQ(enabled(), (std::map<int, bool>{{DemoShell::kMenuNextStep, false},
                                              {DemoShell::kMenuStepBack, false},
                                              {DemoShell::kMenuSavePicture, true},
                                              {DemoShell::kMenuExport, true}}));
}

// The picture of the moment, to the name the user gives; the suggested name is the program's
// and the time, in the folder the program started in. A run is not disturbed.
TEST(SavePicture, SavesThePictureAsItStandsAndKeepsTheRunWhereItIs) {
    Stepper s;
    ASSERT_TRUE(s.StepTo(1, 3));
    const std::string want = s.fake.PicturePng(s.shell.PictureArea());
    const std::filesystem::path out = s.folder.Path() / "bild.png";
    s.fake.ScriptFile(out.string());
    s.shell.OnMenuEntry(DemoShell::kMenuSavePicture);
    EXPECT_EQ(ReadFileBounded(out.string(), 1 << 20).bytes, want);
    ASSERT_EQ(s.fake.SaveDialogs().size(), 1u);
    const std::string suggested = s.fake.SaveDialogs()[0];
    // "<start folder>/Generic 2026-12-20 14-35-12.png"
    const std::string prefix = s.folder.Path().string() + "/Generic ";
    ASSERT_EQ(suggested.rfind(prefix, 0), 0u) << suggested;
    const std::string stamp = suggested.substr(prefix.size());
    ASSERT_EQ(stamp.size(), std::string("2026-12-20 14-35-12.png").size()) << suggested;
    for (size_t i = 0; i < stamp.size(); ++i) {
        const char want = std::string("dddd-dd-dd dd-dd-dd.png")[i];
        EXPECT_TRUE(want == 'd' ? std::isdigit(static_cast<unsigned char>(stamp[i])) != 0
                                : stamp[i] == want)
            << suggested;
    }
    EXPECT_TRUE(s.shell.Run().StandingAt(3)) << "the run stays at its point";

    // Cancelled: nothing written. A name that cannot be written: a message, nothing written.
    s.fake.ScriptFile(std::nullopt);
    s.shell.SavePicture();
    const std::filesystem::path folder = s.folder.Path() / "a-folder";
    std::filesystem::create_directory(folder);
    s.fake.ScriptFile(folder.string());
    s.shell.SavePicture();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    ASSERT_FALSE(s.fake.MessageBoxes().empty());
    EXPECT_EQ(s.fake.MessageBoxes().back(), "无法保存图片“" + folder.string() + "”。");
    ASSERT_TRUE(s.Finish(3));
}

}  // namespace
}  // namespace demo::testing
