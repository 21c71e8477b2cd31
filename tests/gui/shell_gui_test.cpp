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

int LinesIn(const std::string& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

class ShellGui : public ::testing::Test {
  protected:
    RunFolder folder;
    Program<GenericShell> prog;
    std::string file;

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
    ASSERT_TRUE(Pump([&] { return Shell().Run().PacingPoints() >= 1; }, 10000))
        << "waited for the run's first pacing point";
    ASSERT_TRUE(Pump([&] { return !run->isEnabled(); }, 10000))
        << "waited for the worker's BeginRun";
    prog.Find<QSlider>(kGenSlider)->setValue(0);
    prog.Click(kGenMode);
    ASSERT_TRUE(Pump([&] { return !Shell().RunExists(); }, 10000)) << "waited for the run's end";
    EXPECT_EQ(Shell().runsStarted, 1);
    EXPECT_EQ(LinesIn(file), 5);
    ASSERT_TRUE(Pump([&] { return prog.Find<QPushButton>(kGenGated)->isEnabled(); }, 10000))
        << "the change after EndRun";

    // The next press starts the next run, without waiting for anything.
    run->click();
    ASSERT_TRUE(Pump([&] { return Shell().runsStarted == 2 && !Shell().RunExists(); }, 10000))
        << "waited for the second run";
    EXPECT_EQ(LinesIn(file), 10);
}

TEST_F(ShellGui, ClosingInManualModeStopsTheRunAndWritesNothingMore) {
    prog.Click(kGenRun);
    for (long point = 1; point <= 3; ++point) {
        ASSERT_TRUE(Pump([&] { return Shell().Run().WaitingAt(point); }, 10000))
            << "waited for point " << point;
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
    ASSERT_TRUE(Pump([&] { return Shell().Run().PacingPoints() >= 1; }, 10000))
        << "waited for the first pause";
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(CloseWindow()) << "waited for the window to close";
    const qint64 ms = t.elapsed();
    EXPECT_TRUE(Shell().RunFinished());
    EXPECT_EQ(Shell().linesWritten, 0);
    // Far below the 5 s pause the run stood in; the real figure is in the closing note.
    EXPECT_LT(ms, 4000) << "the close waited for the pause";
}

TEST_F(ShellGui, ClosingWhileTheRunShowsAMessageEndsTheRun) {
    std::atomic<bool> after{false};
    bool boxSeen = false;
    // The box runs its own loop: the program is closed from inside it, as a user would.
    AnswerNextModal([&](QWidget* box) {
        boxSeen = true;
        EXPECT_EQ(box->windowTitle().toStdString(), "Generic");
        prog.platform.MainWindow()->reject();
    });
    ASSERT_TRUE(Shell().StartRun([&] {
        Shell().MessageBox("比较结束");
        after = true;
    }));
    ASSERT_TRUE(Pump([&] { return !prog.platform.MainWindow()->isVisible(); }, 10000))
        << "waited for the window to close";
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
    list.SetRowColor(0, 1);
    EXPECT_EQ(table->item(0, 0)->foreground().color(), QColor(255, 0, 0));
    list.DeleteItem(0);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), "1");
    EXPECT_EQ(table->item(0, 0)->foreground().color(), QColor(255, 0, 0))
        << "the row that moved up shows the colour of its new index";
    EXPECT_NE(table->item(1, 0)->foreground().color(), QColor(255, 0, 0));
}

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
    // The dialog's OK is the button with id 1 in the programs; here the template's 1000 is
    // wired as OK too.
    DialogTemplate tpl = SizeDialog();
    tpl.controls[1].id = 1;
    std::string message, caption;
    bool stillOpen = false;
    AnswerNextModal([&](QWidget* w) {
        ASSERT_EQ(w->objectName().toStdString(), "129");
        EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
        w->findChild<QLineEdit*>(QStringLiteral("1031"))->setText("11");
        AnswerMessageBox(&message, &caption);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
        stillOpen = w->isVisible();
        w->findChild<QLineEdit*>(QStringLiteral("1031"))->setText("3");
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    });
    DialogData data;
    ASSERT_TRUE(prog.platform.RunDialog(tpl, data));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(message, "请输入一个介于 1 和 10 之间的整数。");
    EXPECT_EQ(caption, "Generic");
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
    ok.hidden = true;
    box.controls = {{1032, ControlKind::StaticCentred, "", 5, 10, 120, 8}, ok};
    DialogData texts;
    texts.edits = {{1032, "生成了7个有序小文件。"}};

    QLabel* shown = nullptr;
    std::string text;
    ASSERT_TRUE(Shell().StartRun([&] { Shell().ShowTimedBox(box, texts, 200); }));
    ASSERT_TRUE(Pump(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "100" && w->isVisible())
                    if ((shown = w->findChild<QLabel*>(QStringLiteral("1032"))))
                        text = shown->text().toStdString();
            return shown != nullptr;
        },
        10000))
        << "waited for the timed box";
    EXPECT_EQ(text, "生成了7个有序小文件。");
    ASSERT_TRUE(Pump([&] { return !Shell().RunExists(); }, 10000)) << "waited for the box's end";
    const auto visibleBoxes = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "100" && w->isVisible()) ++n;
        return n;
    };
    ASSERT_TRUE(Pump([&] { return visibleBoxes() == 0; }, 10000)) << "the box closed itself";

    ASSERT_TRUE(Shell().StartRun([&] { Shell().ShowTimedBox(box, texts, 60000); }));
    ASSERT_TRUE(Pump([&] { return visibleBoxes() == 1; }, 10000)) << "waited for the long box";
    ASSERT_TRUE(CloseWindow()) << "waited for the window to close";
    EXPECT_TRUE(Shell().RunFinished());
    EXPECT_EQ(visibleBoxes(), 0) << "closing the program closes its box";
}

TEST(ShellGuiSetUp, SetUpEndsTheProgramWithItsExitCode) {
    RunFolder folder;
    QtPlatform platform;
    GenericShell shell(platform);
    shell.endAtSetUp = 0;
    std::string message;
    AnswerMessageBox(&message);
    shell.RunMainDialog();  // returns without a modal loop
    EXPECT_EQ(message, "主串或模式串为空！");
    EXPECT_EQ(platform.ExitCode(), 0);
    EXPECT_FALSE(platform.MainWindow()->isVisible());

    QtPlatform other;
    GenericShell three(other);
    three.endAtSetUp = 3;
    AnswerMessageBox(&message);
    three.RunMainDialog();
    EXPECT_EQ(other.ExitCode(), 3);
}

}  // namespace
}  // namespace demo::gui
