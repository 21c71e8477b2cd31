// The generic shell on Qt: runs it owns, closing that stops a run, list views, dialog fields,
// timed boxes and ending at set-up, with real widgets offscreen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <fstream>

#include "tests/gui/gui_support.h"
#include "tests/support/generic_shell.h"

namespace demo::gui {
namespace {

using namespace demo::testing;

// Counts the lines that std::getline can read, so a last line without a newline still counts. A
// file that cannot be opened gives 0, the same as an empty one.
int LinesIn(const std::string& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

// The members' order matters: the folder is made before the program and destroyed after it, so the
// output file's place outlasts the shell that was given its path.
class ShellGui : public ::testing::Test {
  protected:
    RunFolder folder;
    Program<GenericShell> prog;
    std::string file;

    // Each test begins with an empty output file, so the line counts below are totals for that
    // test over its runs.
    void SetUp() override {
        file = folder.Write("out.txt", "");
        prog.dlg->file = file;
    }
    GenericShell& Shell() { return *prog.dlg; }
    // Closes the main window as its close box would; true once it has gone.
    bool CloseWindow() { return prog.Close(); }
};

TEST_F(ShellGui, TwoClicksBackToBackStartOneRunAndNothingBlocks) {
    auto* run = prog.Find<QPushButton>(kGenRun);
    ASSERT_NE(run, nullptr);
    run->click();
    run->click();  // before the worker's BeginRun has disabled the button
    ASSERT_TRUE(PumpUntil("the run's first pacing point",
                          [&] { return Shell().Run().PacingPoints() >= 1; }));
    ASSERT_TRUE(PumpUntil("the worker's BeginRun", [&] { return !run->isEnabled(); }));
    // The run still stands in manual mode here. The pause is set to 0 before the mode is switched,
    // so the remaining points pass without waiting.
    prog.Find<QSlider>(kGenSlider)->setValue(0);
    prog.Click(kGenMode);
    ASSERT_TRUE(PumpUntil("the run's end", [&] { return !Shell().RunExists(); }));
    EXPECT_EQ(Shell().runsStarted, 1);
    EXPECT_EQ(LinesIn(file), 5);
    // RunExists() turns false before the widgets have followed, so their change is waited for
    // separately. QPushButton::click() does nothing on a disabled button, and a press made too
    // early would be lost.
    ASSERT_TRUE(PumpUntil("the change after EndRun",
                          [&] { return prog.Find<QPushButton>(kGenGated)->isEnabled(); }));

    // The next press starts the next run, without waiting for anything.
    run->click();
    // Both conditions are needed: just after the click no run may exist yet, and the count of 2
    // tells a finished second run from one that has not begun.
    ASSERT_TRUE(PumpUntil("the second run",
                          [&] { return Shell().runsStarted == 2 && !Shell().RunExists(); }));
    // The second run adds its 5 lines to the 5 of the first. It needs no further clicks, as the
    // automatic mode and the zero pause are still set.
    EXPECT_EQ(LinesIn(file), 10);
}

TEST_F(ShellGui, ClosingInManualModeStopsTheRunAndWritesNothingMore) {
    prog.Click(kGenRun);
    for (long point = 1; point <= 3; ++point) {
        ASSERT_TRUE(PumpUntil("the worker at point " + std::to_string(point),
                              [&] { return AtManualPoint(Shell(), point); }));
        // Next is pressed at points 1 and 2 only. Each press lets one line be written, so the
        // worker stands at point 3 with 2 lines in the file when the window is closed.
        if (point < 3) prog.Click(kGenNext);
    }
    ASSERT_TRUE(CloseWindow()) << "waited for the window to close";
    EXPECT_TRUE(Shell().RunFinished()) << "the window closes only once the run has ended";
    EXPECT_FALSE(prog.platform.MainWindow()->isVisible());
    EXPECT_EQ(LinesIn(file), 2);
    EXPECT_EQ(Shell().linesWritten, 2);
}

TEST_F(ShellGui, ClosingDuringALongAutomaticPauseDoesNotWaitForIt) {
    prog.Find<QSlider>(kGenSlider)->setValue(5000);  // the run would take 25 s
    prog.Click(kGenMode);
    prog.Click(kGenRun);
    ASSERT_TRUE(PumpUntil("the first pause", [&] { return Shell().Run().PacingPoints() >= 1; }));
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(CloseWindow()) << "waited for the window to close";
    const qint64 ms = t.elapsed();
    EXPECT_TRUE(Shell().RunFinished());
    // The pause comes before the first line is written, so a run stopped in its first pause has
    // written nothing.
    EXPECT_EQ(Shell().linesWritten, 0);
    // Far below the 5 s pause the run stood in; the real figure is in the closing note.
    EXPECT_LT(ms, 4000) << "the close waited for the pause";
}

TEST_F(ShellGui, ClosingWhileTheRunShowsAMessageEndsTheRun) {
    // Atomic because the run's body sets it on the worker while the test reads it on the GUI
    // thread.
    std::atomic<bool> after{false};
    bool boxSeen = false;
    // The box runs its own loop: the program is closed from inside it, as a user would.
    QWidget* main = prog.Window();
    // Set up before the run starts, so that the box is met whenever it opens. The empty result
    // check leaves open how the box ends, since here the closing program takes it down.
    Expectation box(
        "the run's message box",
        [main](QWidget* w) {
            return qobject_cast<QMessageBox*>(w) && w->parentWidget() == main &&
                   w->windowTitle() == "Generic";
        },
        [&](QWidget*) {
            boxSeen = true;
            // The window's own close, as Esc's; a window manager's close box, which comes
            // another way, is in close_box_test.cpp.
            main->close();
        },
        {}, std::source_location::current());
    ASSERT_TRUE(Shell().StartRun([&] {
        Shell().MessageBox("比较结束");
        after = true;
    }));
    ASSERT_TRUE(box.Wait());
    // The box can be gone before the window is, because closing also has to end the run; hence a
    // second wait.
    ASSERT_TRUE(PumpUntil("the window to close", [&] { return !main->isVisible(); }));
    EXPECT_TRUE(boxSeen);
    EXPECT_TRUE(Shell().RunFinished());
    EXPECT_FALSE(after) << "the run went on after its box was closed by the close";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ShellGui, ListRowsAndColoursByIndex) {
    CColorListCtrl list = Shell().ListView(kGenList);
    auto* table = prog.Find<QTableWidget>(kGenList);
    ASSERT_NE(table, nullptr);
    list.DeleteAllItems();
    for (int k = 0; k < 3; ++k) list.InsertItem(k, std::to_string(k));
    // Row 0 turns red while the list holds "0", "1", "2". Deleting that row leaves "1", "2", and
    // the colour stays with index 0: "1" becomes red and "2" does not.
    list.SetRowColor(0, 1);
    EXPECT_EQ(table->item(0, 0)->foreground().color(), QColor(255, 0, 0));
    list.DeleteItem(0);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), "1");
    EXPECT_EQ(table->item(0, 0)->foreground().color(), QColor(255, 0, 0))
        << "the row that moved up shows the colour of its new index";
    EXPECT_NE(table->item(1, 0)->foreground().color(), QColor(255, 0, 0));
}

// A dialog with one integer field, 1031, accepting 1 to 10, and one button. The button must stay
// second in the list, because the test reaches it as controls[1] to change its id.
DialogTemplate SizeDialog() {
    DialogTemplate t;
    t.id = 129;
    t.caption = "构造有序小文件";
    t.fontFace = "System";
    t.fontPoints = 10;
    t.w = 180;
    t.h = 70;
    t.closeButton = false;
    ControlTemplate edit{1031, ControlKind::Edit, "", 60, 20, 60, 12};
    edit.field = {true, {{1, 10}}};
    t.controls = {edit, {1000, ControlKind::DefaultButton, "确定", 65, 45, 50, 14}};
    return t;
}

TEST_F(ShellGui, FieldOutsideItsRangeIsRefusedAndTheDialogStaysOpen) {
    DialogTemplate tpl = SizeDialog();
    tpl.controls[1].id = 1;  // its OK
    std::string message;
    bool stillOpen = false, noCloseBox = false;
    // Prepared before RunDialog, which returns only when the dialog has closed. The steps in the
    // lambda run while the dialog is open.
    auto dialog = ExpectDialog(
        prog.Window(), "构造有序小文件",
        [&](QDialog& dlg) {
            noCloseBox = !(dlg.windowFlags() & Qt::WindowCloseButtonHint);
            auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("1031"));
            ASSERT_NE(edit, nullptr);
            edit->setText("11");
            // The refusal is expected before the button is pressed, since the press itself brings
            // up the box, owned by this dialog and not by the main window.
            auto refusal = ExpectMessageBox(&dlg, "Generic");
            PressButton(dlg, 1);
            EXPECT_TRUE(refusal.Wait());
            message = refusal.Seen().text;
            // Noted here, between the refused 11 and the accepted 3, because after RunDialog has
            // returned the dialog is closed in either case.
            stillOpen = dlg.isVisible();
            edit->setText("3");
            PressButton(dlg, 1);
        },
        QDialog::Accepted);
    DialogData data;
    ASSERT_TRUE(prog.platform.RunDialog(tpl, data));
    ASSERT_TRUE(dialog.Wait());
    EXPECT_TRUE(noCloseBox);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(message, "请输入一个介于 1 和 10 之间的整数。");
    EXPECT_EQ(FieldInt(data, 1031), 3);
}

TEST_F(ShellGui, TimedBoxClosesItselfAndClosingTheProgramClosesOne) {
    DialogTemplate box;
    box.id = 100;
    box.caption = "利用败者树实现外部排序";
    box.fontFace = "宋体";
    box.w = 130;
    box.h = 55;
    ControlTemplate ok{1, ControlKind::DefaultButton, "确定", 40, 35, 50, 14};
    // With its only button hidden, the box offers nothing to press, so its end in the first part
    // comes from the 200 ms running out.
    ok.hidden = true;
    box.controls = {{1032, ControlKind::StaticCentred, "", 5, 10, 120, 8}, ok};
    DialogData texts;
    texts.edits = {{1032, "生成了7个有序小文件。"}};

    QLabel* shown = nullptr;
    std::string text;
    ASSERT_TRUE(Shell().StartRun([&] { Shell().ShowTimedBox(box, texts, 200); }));
    ASSERT_TRUE(PumpUntil("the timed box", [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "100" && w->isVisible())
                if ((shown = w->findChild<QLabel*>(QStringLiteral("1032"))))
                    text = shown->text().toStdString();
        return shown != nullptr;
    }));
    EXPECT_EQ(text, "生成了7个有序小文件。");
    ASSERT_TRUE(PumpUntil("the box's end", [&] { return !Shell().RunExists(); }));
    // Searches the top-level widgets afresh on each call instead of keeping a pointer to a box
    // that may have been deleted.
    const auto visibleBoxes = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "100" && w->isVisible()) ++n;
        return n;
    };
    ASSERT_TRUE(PumpUntil("the box closed itself", [&] { return visibleBoxes() == 0; }));

    // A minute is far longer than the test waits, so the box can only disappear because the
    // program was closed.
    ASSERT_TRUE(Shell().StartRun([&] { Shell().ShowTimedBox(box, texts, 60000); }));
    ASSERT_TRUE(PumpUntil("the long box", [&] { return visibleBoxes() == 1; }));
    ASSERT_TRUE(CloseWindow()) << "waited for the window to close";
    EXPECT_TRUE(Shell().RunFinished());
    EXPECT_EQ(visibleBoxes(), 0) << "closing the program closes its box";
}

TEST(ShellGuiSetUp, SetUpEndsTheProgramWithItsExitCode) {
    RunFolder folder;
    ModalGuard guard;
    // Each code gets its own platform and shell, so the second pass cannot see the first one's
    // exit code; 3 shows that the value is passed through.
    for (int code : {0, 3}) {
        QtPlatform platform;
        GenericShell shell(platform);
        shell.endAtSetUp = code;
        // Shown during set-up, before the test can know the window it stands over.
        std::string text;
        // Must exist before RunMainDialog, which shows the box during set-up and goes on only when
        // it has been accepted.
        Expectation box(
            "the set-up's message box",
            [](QWidget* w) {
                return qobject_cast<QMessageBox*>(w) && w->windowTitle() == "Generic";
            },
            [&](QWidget* w) {
                text = static_cast<QMessageBox*>(w)->text().toStdString();
                static_cast<QMessageBox*>(w)->accept();
            },
            {}, std::source_location::current());
        shell.RunMainDialog();  // returns without a modal loop of the main dialog
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(text, "主串或模式串为空！");
        EXPECT_EQ(platform.ExitCode(), code);
        EXPECT_FALSE(platform.MainWindow()->isVisible());
    }
}

}  // namespace
}  // namespace demo::gui
