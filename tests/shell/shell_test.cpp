// The generic shell on the recording implementation: runs it owns, closing that stops a run,
// list views by id, dialog fields, timed boxes, ending at set-up and the colour table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

#include "shell/fake/fake_platform.h"
#include "tests/support/eventually.h"
#include "tests/support/generic_shell.h"
#include "tests/support/run_folder.h"
#include "tests/support/test_shell.h"

namespace demo::testing {
namespace {

// A file that cannot be opened gives 0, the same as an empty one, so a run that never wrote needs
// no special case. A last line without a newline is counted.
int LinesIn(const std::string& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

// The order of the members matters: the shell is destroyed first, while the platform it refers to
// and the folder its runs write into still exist. The output path is set before the dialog runs.
struct Generic {
    TempFolder dir{"demo-shell"};
    FakePlatform fake;
    GenericShell shell{fake};
    Generic() {
        shell.file = (dir.Path() / "out.txt").string();
        shell.RunMainDialog();
    }
};

TEST(ShellRuns, SecondPressBeforeTheWorkerBeginsStartsNothing) {
    Generic g;
    // Two clicks queued back to back: the second arrives before the worker's BeginRun has
    // disabled the button.
    g.shell.OnCommand(kGenRun);
    g.shell.OnCommand(kGenRun);
    ASSERT_TRUE(g.shell.WaitForManualPoint(1)) << "waited for the run's first pacing point";
    g.shell.OnCommand(kGenRun);  // and once more while it waits
    EXPECT_FALSE(g.shell.StartRun([] {})) << "a start is refused while a run exists";
    // Automatic mode frees the waiting worker and slider position 0 takes away the pauses, so the
    // run reaches its end without further presses.
    g.shell.OnToggleMode();
    g.fake.SetSliderPos(kGenSlider, 0);
    ASSERT_TRUE(g.shell.WaitForRunEnd()) << "waited for the run's end";
    EXPECT_EQ(g.shell.runsStarted, 1);
    // One run writes five lines; ten would mean that a second press had started another run.
    EXPECT_EQ(LinesIn(g.shell.file), 5);
    EXPECT_TRUE(g.fake.Control(kGenGated).enabled) << "the change after EndRun was made";

    // Once the run has ended, the button starts the next one.
    g.shell.OnCommand(kGenRun);
    // No toggle is needed this time, because the shell is still in automatic mode from the first
    // run.
    ASSERT_TRUE(g.shell.WaitForRunEnd()) << "waited for the second run's end";
    EXPECT_EQ(g.shell.runsStarted, 2);
    EXPECT_EQ(LinesIn(g.shell.file), 10);
}

TEST(ShellRuns, ClosingStopsTheRunAtItsPacingPointAndNothingMoreIsWritten) {
    Generic g;
    g.shell.OnCommand(kGenRun);
    ASSERT_TRUE(g.shell.WaitForManualPoint(1)) << "waited for point 1";
    g.shell.OnNextStep();
    ASSERT_TRUE(g.shell.WaitForManualPoint(2)) << "waited for point 2";
    g.shell.OnNextStep();
    // A line is written after a pacing point is passed. Waiting at point 3 means that points 1 and
    // 2 are behind the worker, hence the two lines expected after the close.
    ASSERT_TRUE(g.shell.WaitForManualPoint(3)) << "waited for point 3";
    g.fake.CloseMainDialog();
    ASSERT_TRUE(g.shell.WaitForRunEnd(5000)) << "the run must end once the program closes";
    EXPECT_EQ(LinesIn(g.shell.file), 2) << "no line after the close";
    EXPECT_EQ(g.shell.linesWritten, 2);
    // This control is enabled after EndRun in a complete run, as the first test checks, so here it
    // must still be disabled.
    EXPECT_FALSE(g.fake.Control(kGenGated).enabled) << "the run did not go on to its end";
}

TEST(ShellRuns, ClosingDuringAnAutomaticPauseEndsTheRunAtOnce) {
    Generic g;
    // Switched before the run starts, so that its first point is already a timed pause and not a
    // wait for a press.
    g.shell.OnToggleMode();
    g.fake.SetSliderPos(kGenSlider, 5000);  // the whole run would take 25 s
    g.shell.OnCommand(kGenRun);
    // The worker starts on its own thread. Closing before it has reached a point would not test
    // the interrupted pause.
    ASSERT_TRUE(Eventually([&] { return g.shell.Run().PacingPoints() >= 1; }))
        << "waited for the run's first pause";
    g.fake.CloseMainDialog();
    ASSERT_TRUE(g.shell.WaitForRunEnd(5000)) << "closing must cut the 5 s pause short";
    // The first line would follow the first pause, which never runs to its end.
    EXPECT_EQ(g.shell.linesWritten, 0);
}

TEST(ShellRuns, AfterClosingNothingIsShownAndNoRunStarts) {
    FakePlatform fake;
    GenericShell shell(fake);
    shell.RunMainDialog();
    // Atomic because a run, if one were started, would set it from the worker thread.
    std::atomic<bool> after{false};
    fake.CloseMainDialog();
    shell.MessageBox("on the GUI thread, after closing: nothing");
    EXPECT_TRUE(fake.MessageBoxes().empty());
    EXPECT_FALSE(shell.StartRun([&] { after = true; })) << "no run starts once closing began";
    EXPECT_FALSE(after);
}

TEST(ShellSetUp, SetUpCanEndTheProgramWithAnExitCode) {
    FakePlatform fake;
    GenericShell shell(fake);
    shell.endAtSetUp = 0;
    shell.RunMainDialog();
    EXPECT_TRUE(fake.Closed());
    EXPECT_EQ(fake.ExitCode(), 0);
    EXPECT_EQ(fake.MessageBoxes(), std::vector<std::string>{"主串或模式串为空！"});

    // A second program with code 3 shows that the code is passed on; 0 alone could also be a
    // default value.
    FakePlatform other;
    GenericShell three(other);
    three.endAtSetUp = 3;
    three.RunMainDialog();
    EXPECT_EQ(other.ExitCode(), 3);
}

TEST(ShellColours, TableOfAnyLengthWithItsEraseColourAndBounds) {
    Generic g;
    // Three colours, so index 3 is the first one past the end. Index 2 is the erase colour, and
    // the brush of EraseRect is compared with it below.
    ASSERT_EQ(g.shell.Colours().size(), 3u);
    EXPECT_EQ(g.shell.Colour(1), MakeRgb(255, 0, 0));
    EXPECT_EQ(g.shell.Colour(2), g.fake.SystemColour(SysColour::ButtonFace));
    EXPECT_THROW(g.shell.Colour(3), std::out_of_range);
    EXPECT_THROW(g.shell.Colour(-1), std::out_of_range);
    // Clears what set-up drew, so that the one rectangle found is the one erased here.
    g.fake.ClearEvents();
    g.shell.EraseRect(0, 0, 10, 10, "test");
    const auto rects = OfKind(g.fake.Events(), "rectangle");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].GetInt("brush"), static_cast<long long>(g.shell.Colour(2)));
}

TEST(ShellControls, UnknownControlIdsAreRefused) {
    Generic g;
    // An id that no control has throws, both on the platform directly and through the shell, so a
    // mistyped id does not pass unnoticed.
    EXPECT_THROW(g.fake.Enable(4711, true), std::out_of_range);
    EXPECT_THROW(g.shell.SetControlText(4711, "x"), std::out_of_range);
    EXPECT_NO_THROW(g.shell.SetControlText(kGenRun, "x"));
}

TEST(ShellText, StyleReachesThePlatform) {
    Generic g;
    g.fake.ClearEvents();
    // The last value of the style is a colour index for the background, here 2; the second call
    // gives none. The number after the text is the index of the text colour, so 1 has to arrive as
    // red.
    g.shell.DrawText(110, 50, "a", 0, {{"", 16}, TextAlign::Left, 2});
    g.shell.DrawText(300, 40, "i=3", 1, {{"", 16}, TextAlign::Right, std::nullopt});
    const auto texts = OfKind(g.fake.Events(), "textout");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].GetStr("font"), "");
    EXPECT_EQ(texts[0].GetStr("align"), "left");
    EXPECT_EQ(texts[0].GetInt("background"), static_cast<long long>(g.shell.Colour(2)));
    EXPECT_EQ(texts[1].GetStr("align"), "right");
    EXPECT_EQ(texts[1].GetInt("colour"), static_cast<long long>(MakeRgb(255, 0, 0)));
    // The value is held in a variant whose first alternative stands for no colour.
    EXPECT_EQ(texts[1].Get("background")->index(), 0u) << "transparent";
    const auto named = OfKind(g.fake.NamedEvents(), "drawtext");
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[1].GetStr("text"), "i=3");
}

TEST(ShellLists, RowsInsertedDeletedCountedAndColoursKeptByIndex) {
    Generic g;
    CColorListCtrl list = g.shell.ListView(kGenList);
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
    for (int k = 0; k < 4; ++k) {
        list.InsertItem(k, std::to_string(10 * k));
        list.SetItemText(k, 1, "v" + std::to_string(k));
    }
    // Inserting at 0 moves the other rows down with all their columns: "0" goes from row 0 to row
    // 1, and "v3" from row 3 to row 4.
    list.InsertItem(0, "first");
    ASSERT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(list.GetItemText(0, 0), "first");
    EXPECT_EQ(list.GetItemText(1, 0), "0");
    EXPECT_EQ(list.GetItemText(4, 1), "v3");

    // The colour is set on the row that is then deleted. The row moving up into index 0 shows it,
    // so code that deletes rows cannot expect colours to travel with the text.
    list.SetRowColor(0, 1);
    list.DeleteItem(0);
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemText(0, 0), "0") << "the rows moved up";
    EXPECT_EQ(g.fake.RowColour(kGenList, 0), MakeRgb(255, 0, 0))
        << "the colour stays with the index";
    const auto named = g.fake.NamedEvents();
    // Four inserts from the loop and the one at row 0.
    EXPECT_EQ(OfKind(named, "rowinsert").size(), 5u);
    EXPECT_EQ(OfKind(named, "rowdelete").size(), 1u);
    EXPECT_EQ(OfKind(named, "rowsclear").size(), 1u);
}

// A dialog with one edit field that takes a whole number from 1 to 10, and the button that
// confirms it.
DialogTemplate SizeDialog() {
    DialogTemplate t;
    t.id = 129;
    t.caption = "构造有序小文件";
    t.controls = {{1031, ControlKind::Edit, "", 0, 0, 40, 12, false, {true, {{1, 10}}}},
                  {1000, ControlKind::DefaultButton, "确定", 0, 20, 40, 14}};
    return t;
}

TEST(ShellDialogs, FieldOutsideItsRangeGetsTheMessageAndTheDialogStays) {
    Generic g;
    DialogData bad, wrong, good;
    bad.edits = {{1031, "11"}};
    wrong.edits = {{1031, "3x"}};
    good.edits = {{1031, " 8 "}};
    // The scripted answers are used in this order, one per try. 11 is out of range and 3x is no
    // number, yet both bring the same message; " 8 " is accepted with its blanks.
    g.fake.ScriptDialog(bad);
    g.fake.ScriptDialog(wrong);
    g.fake.ScriptDialog(good);
    DialogData data;
    ASSERT_TRUE(g.fake.RunDialog(SizeDialog(), data));
    EXPECT_EQ(FieldInt(data, 1031), 8);
    EXPECT_EQ(g.fake.MessageBoxes(),
              (std::vector<std::string>{"请输入一个介于 1 和 10 之间的整数。",
                                        "请输入一个介于 1 和 10 之间的整数。"}));
    EXPECT_EQ(g.fake.DialogsShown(), std::vector<int>{129}) << "one dialog, three tries";
}

TEST(ShellDialogs, CheckFieldsTable) {
    DialogTemplate t;
    // Field 1 must be an integer but has no range, field 2 has no rule at all and may hold any
    // text.
    t.controls = {{1, ControlKind::Edit, "", 0, 0, 0, 0, false, {true, std::nullopt}},
                  {2, ControlKind::Edit, "", 0, 0, 0, 0, false, {}}};
    struct Case {
        const char* pos;
        bool ok;
    } cases[] = {{"1", true},    {"-3", true},          {"+7", true},
                 {" 12 ", true}, {"", false},           {"1.5", false},
                 {"abc", false}, {"2147483648", false}, {"-2147483648", true}};
    for (const Case& c : cases) {
        DialogData d;
        d.edits = {{1, c.pos}, {2, "任何文字"}};
        // CheckFields returns the fault it found, so an empty result means that the fields are
        // accepted. An empty string is refused where an integer is required, blanks around a
        // number are not.
        EXPECT_EQ(!CheckFields(t, d).has_value(), c.ok) << "'" << c.pos << "'";
    }
    DialogData d;
    d.edits = {{1, "x"}};
    ASSERT_TRUE(CheckFields(t, d));
    EXPECT_EQ(CheckFields(t, d)->message, "请输入一个整数。");
    EXPECT_EQ(CheckFields(t, d)->id, 1);
}

// The centred text is empty in the template; the tests supply it through the dialog data under the
// same id, 1032.
DialogTemplate TimedBox() {
    DialogTemplate t;
    t.id = 100;
    t.caption = "利用败者树实现外部排序";
    t.controls = {{1032, ControlKind::StaticCentred, "", 0, 0, 100, 8},
                  {1, ControlKind::DefaultButton, "确定", 0, 20, 40, 14, false, {}, true}};
    return t;
}

TEST(ShellTimedBox, ShownForItsTimeThenGone) {
    Generic g;
    DialogData texts;
    texts.edits = {{1032, "生成了7个有序小文件。"}};
    // Called on the test's own thread with a time of 0, so the box has been opened and closed when
    // the call returns. BoxesOpened still lists it afterwards, OpenBoxes holds just those on
    // screen.
    g.shell.ShowTimedBox(TimedBox(), texts, 0);
    const auto opened = g.fake.BoxesOpened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].dialog, 100);
    EXPECT_EQ(opened[0].data.edits, texts.edits);
    EXPECT_TRUE(g.fake.OpenBoxes().empty()) << "closed after its time";
    const auto named = OfKind(g.fake.NamedEvents(), "timedbox");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].GetStr("1032"), "生成了7个有序小文件。");
}

TEST(ShellTimedBox, ClosingTheProgramEndsTheRunThatShowsOne) {
    Generic g;
    std::atomic<bool> after{false};
    ASSERT_TRUE(g.shell.StartRun([&] {
        DialogData texts;
        texts.edits = {{1032, "long"}};
        g.shell.ShowTimedBox(TimedBox(), texts, 60000);
        // Would be reached if ShowTimedBox returned to the run. The flag must stay false, so
        // closing has to end the run from inside that call.
        after = true;
    }));
    // Waits for the box to be on screen, so that the close meets a worker that is inside the 60 s
    // display.
    ASSERT_TRUE(Eventually([&] { return !g.fake.BoxesOpened().empty(); }))
        << "waited for the timed box to open";
    g.fake.CloseMainDialog();
    ASSERT_TRUE(g.shell.WaitForRunEnd(5000)) << "the minute-long box must not hold the close";
    EXPECT_FALSE(after);
    EXPECT_TRUE(g.fake.OpenBoxes().empty());
}

TEST(ShellListing, AListingThatIsNoRegularFileShowsOneLineAndNeverBlocks) {
    RunFolder dir;
    // Whatever has these names is removed first, because neither a directory nor a FIFO can be
    // created over an existing file. One name becomes a directory and the other a FIFO without a
    // writer, where a plain open for reading would wait.
    std::filesystem::remove(dir.Path() / "text" / "zheban");
    std::filesystem::create_directories(dir.Path() / "text" / "zheban");
    std::filesystem::remove(dir.Path() / "text" / "HeapAdjust");
    ASSERT_EQ(::mkfifo((dir.Path() / "text" / "HeapAdjust").c_str(), 0600), 0);
    FakePlatform fake;
    TestShell shell(fake);
    shell.RunMainDialog();
    for (const std::string name : {"/HeapAdjust", "/zheban", "/missing"}) {
        shell.LoadListing(name);
        const FakeControl box = fake.Control(1017);
        // A single entry after each load also shows that the line of the previous name was
        // replaced.
        ASSERT_EQ(box.entries.size(), 1u) << name;
        EXPECT_EQ(box.entries[0],
                  "（找不到算法文件：" + (dir.Path() / "text").string() + name + "）");
    }
}

}  // namespace
}  // namespace demo::testing
