/*
 * Runs the four sorts of the Rindle window the way a user does: read a file, pick a sort in the
 * chooser, then step by hand or let it go on by itself. The tests follow a run through its count
 * of pacing points, which tells them when the worker has stopped and the table, listing and canvas
 * can be compared. Switching to manual on minimizing, closing in the middle of a pause or a move,
 * and a refused file are covered as well. A file has to be read before a sort can be chosen, and
 * the mode button works only during a run.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <chrono>

#include "rindle/rindle_dlg.h"
#include "tests/gui/gui_support.h"

namespace demo::gui {
namespace {

using namespace rindle;

// Red marks a record that is in its sorted place, azure one not yet reached by the sort.
constexpr Rgb kRed = MakeRgb(255, 0, 0);
constexpr Rgb kAzure = MakeRgb(0, 128, 255);

const char* kChooserCaption = "请选择要演示的排序方式";
// Key 49 occurs twice, and the smallest key, 4, stands last, so the final insertion has to carry
// it past all the others.
const char* kTen = "10\n49 1\n38 2\n65 3\n97 4\n76 5\n13 6\n27 7\n49 8\n55 9\n4 10\n";

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and a
// newly opened window, and no run or data carries over.
class RindleGui : public ::testing::Test {
  protected:
    // Members are destroyed in reverse order, so the program goes first and the files it was given
    // are still there while it shuts down.
    RunFolder folder;
    Program<CRindleDlg> prog;

    CRindleDlg& Dlg() { return *prog.dlg; }
    QTableWidget* Table() { return prog.Find<QTableWidget>(IDC_LIST); }
    // Tries the id as a button and falls back to a label. The id must belong to one of the two,
    // since the label is used without a null check.
    std::string Text(int id) {
        if (auto* b = prog.Find<QAbstractButton>(id)) return b->text().toStdString();
        return prog.Find<QLabel>(id)->text().toStdString();
    }

    // Reads a data file through "读取数据文件" and its file dialog.
    [[nodiscard]] bool ReadFile(const std::string& path) {
        Expectation file = ExpectFileDialog(prog.Window(), path);
        prog.Click(IDC_READ_FILE);
        return file.Wait();
    }
    // Starts a run through "选择排序算法" and its chooser.
    [[nodiscard]] bool StartSort(int radioId) {
        Expectation chooser = ExpectChooser(prog.Window(), kChooserCaption, radioId);
        prog.Click(IDC_CHOOSE_SORT);
        return chooser.Wait();
    }
    // Switches a run that waits in manual mode to automatic with no delay.
    void GoAutomaticFast() {
        prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
        if (Dlg().Run().RunMode.load() == 0) prog.Click(IDC_MODE);
    }
    [[nodiscard]] bool WaitRunEnd() {
        return PumpUntil("the run to end", [&] { return Dlg().RunFinished(); });
    }
    // Satisfied by a run that waits at point n or later: the minimizing test passes 1 after more
    // than three points. Tests that need the exact point check PacingPoints() afterwards.
    [[nodiscard]] bool WaitManualPoint(long n) {
        return PumpUntil("the run to wait for 下一步 at pacing point " + std::to_string(n),
                         [&] { return AtManualPoint(Dlg(), n); });
    }

    // Every row 1..n reads "已排序" in red; the keys are ascending.
    void ExpectSortedRows(const std::vector<int>& keys) {
        for (size_t i = 1; i <= keys.size(); ++i) {
            const int row = static_cast<int>(i);
            // Rows start at 1 because row 0 holds no record, while the vector starts at 0, hence
            // keys[i - 1].
            EXPECT_EQ(Table()->item(row, 1)->text().toInt(), keys[i - 1]) << row;
            EXPECT_EQ(Table()->item(row, 3)->text().toStdString(), "已排序") << row;
            EXPECT_EQ(Table()->item(row, 1)->foreground().color(), QColor(255, 0, 0)) << row;
        }
    }
};

TEST_F(RindleGui, OpensMaximizedWithItsControlsLaidOut) {
    auto* w = prog.platform.MainWindow();
    EXPECT_EQ(w->windowTitle().toStdString(), "Rindle");
    EXPECT_EQ(w->width(), 1024);
    EXPECT_EQ(Dlg().Geo().AreaWidth, 768);
    EXPECT_EQ(Dlg().Geo().AreaHeight, w->height() - 80);
    EXPECT_EQ(prog.Find(IDC_SLIDER)->geometry(), QRect(768, 0, 256, 35));
    EXPECT_EQ(prog.Find(IDC_LIST)->geometry(), QRect(768, 75, 256, 24 * 16));
    // The list ends at 75 + 384 = 459 and the listing starts at 479, which leaves 20 pixels
    // between them.
    EXPECT_EQ(prog.Find(IDC_LISTING)->y(), 24 * 16 + 95);
    EXPECT_FALSE(prog.Find(IDC_CHOOSE_SORT)->isEnabled());
    EXPECT_FALSE(prog.Find(IDC_MODE)->isEnabled());
    EXPECT_FALSE(prog.Find(IDC_NEXT)->isEnabled());
    EXPECT_TRUE(prog.Find(IDC_SLIDER)->isHidden());
    EXPECT_EQ(Text(IDC_MODE), "转为自动");
    // Buttons centred at 1/10, 3/10, ... of the drawing area's width.
    const int u = (768 / 2) / 5;
    const int bw = prog.Find(IDC_READ_FILE)->width();
    EXPECT_EQ(prog.Find(IDC_READ_FILE)->x(), u - bw / 2);
    EXPECT_EQ(prog.Find(IDC_EXIT)->x(), 9 * u - bw / 2);
    EXPECT_EQ(prog.Find(IDC_EXIT)->y(), Dlg().Geo().AreaHeight + 5);
    // Every control can be found by its visible text.
    for (auto* b : w->findChildren<QAbstractButton*>())
        EXPECT_EQ(b->accessibleName(), b->text()) << b->objectName().toStdString();
    for (auto* l : w->findChildren<QLabel*>())
        EXPECT_EQ(l->accessibleName(), l->text()) << l->objectName().toStdString();
    // The legend is on the canvas after the first paint.
    w->repaint();
    EXPECT_EQ(prog.platform.CanvasPixel(768 / 25 + 10, 620 / 33 + 10), kAzure);
}

TEST_F(RindleGui, EachSortRunsToTheEndInAutomaticMode) {
    ASSERT_TRUE(ReadFile(folder.Write("ten.txt", kTen)));
    EXPECT_EQ(Text(IDC_LIST_CAPTION), "L.r   L.length=10");
    EXPECT_EQ(Table()->item(4, 1)->text().toStdString(), "97");
    const std::vector<int> sorted{4, 13, 27, 38, 49, 49, 55, 65, 76, 97};
    // The order matters: the index of a radio button here is the SortChoice expected for it, 0 to
    // 3.
    const int radios[] = {IDC_STRAIGHT, IDC_BINARY, IDC_TWO_WAY, IDC_IMPROVED};
    for (int sort = 0; sort < 4; ++sort) {
        SCOPED_TRACE(sort);
        // Set again in each round, because the end of a run puts the slider back to 1000, as
        // checked below.
        prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
        ASSERT_TRUE(StartSort(radios[sort]));
        EXPECT_EQ(Dlg().SortChoice, sort);
        EXPECT_FALSE(prog.Find(IDC_READ_FILE)->isEnabled());
        GoAutomaticFast();
        ASSERT_TRUE(WaitRunEnd());
        Drain();
        ExpectSortedRows(sorted);
        EXPECT_TRUE(prog.Find(IDC_CHOOSE_SORT)->isEnabled());
        EXPECT_FALSE(prog.Find(IDC_MODE)->isEnabled());
        EXPECT_EQ(prog.Find<QSlider>(IDC_SLIDER)->value(), 1000);
        EXPECT_EQ(prog.Find<QListWidget>(IDC_LISTING)->currentRow(), -1);
        // Red circles at every slot, the keys in order.
        for (int i = 1; i <= 10; ++i) {
            // The first two sorts end in layout A, the two-way and improved ones in layout B, so
            // the circles have to be looked for in different places.
            const Point p = sort < 2 ? Dlg().LayoutA(i) : Dlg().LayoutB(i);
            EXPECT_EQ(prog.platform.CanvasPixel(p.x, p.y + 14), kRed) << i;
            EXPECT_EQ(Dlg().WorkCopy.r[static_cast<size_t>(i)].key,
                      sorted[static_cast<size_t>(i - 1)]);
        }
    }
    if (std::getenv("DEMO_SCREENSHOTS"))
        prog.platform.MainWindow()->grab().save(QString::fromUtf8(std::getenv("DEMO_SCREENSHOTS")) +
                                                "/rindle-end.png");
}

TEST_F(RindleGui, ManualRunStepsWithNextStep) {
    ASSERT_TRUE(ReadFile(folder.Write("three.txt", "3\n3 1\n1 2\n2 3\n")));
    // Short frames keep the moves quick, while each step still goes through its animation.
    Dlg().manualFrameMs = 1;
    ASSERT_TRUE(StartSort(IDC_STRAIGHT));
    EXPECT_TRUE(prog.Find(IDC_NEXT)->isEnabled());
    EXPECT_EQ(Text(IDC_MODE), "转为自动");
    ASSERT_TRUE(WaitManualPoint(1));
    EXPECT_EQ(Dlg().Run().PacingPoints(), 1);
    // Nothing has changed before the first step: r[1] is still azure.
    const Point p1 = Dlg().LayoutA(1);
    EXPECT_EQ(prog.platform.CanvasPixel(p1.x, p1.y + 14), kAzure);
    prog.Click(IDC_NEXT);
    ASSERT_TRUE(WaitManualPoint(2));
    EXPECT_EQ(Dlg().Run().PacingPoints(), 2);
    // The first step only marks r[1] as sorted: a single record is already a sorted sequence, so
    // insertion starts with i=2, which the status shows at the next point.
    EXPECT_EQ(prog.platform.CanvasPixel(p1.x, p1.y + 14), kRed);
    EXPECT_EQ(Table()->item(1, 3)->text().toStdString(), "已排序");
    EXPECT_EQ(prog.Find<QListWidget>(IDC_LISTING)->currentRow(), 3);
    prog.Click(IDC_NEXT);
    ASSERT_TRUE(WaitManualPoint(3));
    EXPECT_EQ(Text(IDC_STATUS), "直接插入排序 i=2");
    EXPECT_EQ(prog.Find<QListWidget>(IDC_LISTING)->currentRow(), 4);
    // Starts at point 3. Thirteen clicks lead to point 16, the last one, and the fourteenth lets
    // the run end, so the bound of 14 is just enough and a run that never ends cannot hang the
    // test.
    for (int k = 0; k < 14 && !Dlg().RunFinished(); ++k) {
        // Read before the click, since the worker may reach the next point as soon as it is
        // released.
        const long seen = Dlg().Run().PacingPoints();
        prog.Click(IDC_NEXT);
        ASSERT_TRUE(PumpUntil("the run to pass pacing point " + std::to_string(seen), [&] {
            return Dlg().RunFinished() || AtManualPoint(Dlg(), seen + 1);
        }));
    }
    ASSERT_TRUE(WaitRunEnd());
    EXPECT_EQ(Dlg().Run().PacingPoints(), 16);
    ExpectSortedRows({1, 2, 3});
}

TEST_F(RindleGui, MinimizingAnAutomaticRunSwitchesItToManual) {
    ASSERT_TRUE(ReadFile(folder.Write("ten.txt", kTen)));
    ASSERT_TRUE(StartSort(IDC_STRAIGHT));
    // At 20 ms a point the run is quick to pass three points, yet slow enough to be still going
    // when the window is minimized.
    prog.Find<QSlider>(IDC_SLIDER)->setValue(20);
    prog.Click(IDC_MODE);
    ASSERT_TRUE(PumpUntil("the automatic run to pass 3 pacing points",
                          [&] { return Dlg().Run().PacingPoints() > 3; }));
    prog.platform.MainWindow()->showMinimized();
    ASSERT_TRUE(PumpUntil("the minimized run to switch to manual",
                          [&] { return Dlg().Run().RunMode.load() == 0; }));
    EXPECT_EQ(Text(IDC_MODE), "转为自动");
    EXPECT_TRUE(prog.Find(IDC_NEXT)->isEnabled());
    EXPECT_TRUE(prog.Find(IDC_SLIDER)->isHidden());
    // The run now stops at its next pacing point and stays there.
    ASSERT_TRUE(WaitManualPoint(1));
    const long stopped = Dlg().Run().PacingPoints();
    // 300 ms is the length of 15 pauses at the slider's 20 ms, so a run that was still automatic
    // would have moved on by now.
    PumpFor(300);
    EXPECT_EQ(Dlg().Run().PacingPoints(), stopped);
    EXPECT_FALSE(Dlg().RunFinished());
    prog.platform.MainWindow()->showMaximized();
    GoAutomaticFast();
    ASSERT_TRUE(WaitRunEnd());
}

TEST_F(RindleGui, ClosingInTheMiddleOfARunEndsCleanly) {
    ASSERT_TRUE(ReadFile(folder.Write("ten.txt", kTen)));
    ASSERT_TRUE(StartSort(IDC_BINARY));
    // The slider and mode are changed only once the worker waits at its first point, so the next
    // pause is sure to be the long one.
    ASSERT_TRUE(WaitManualPoint(1));
    // Automatic at the slowest pace: the worker sleeps 5 s at pacing point 2 (nothing moves
    // before it).
    prog.Find<QSlider>(IDC_SLIDER)->setValue(5000);
    prog.Click(IDC_MODE);
    ASSERT_TRUE(PumpUntil("the run to reach its second pacing point",
                          [&] { return Dlg().Run().PacingPoints() >= 2; }));
    const auto start = std::chrono::steady_clock::now();
    prog.Click(IDC_EXIT);
    ASSERT_TRUE(
        PumpUntil("the window to close", [&] { return !prog.platform.MainWindow()->isVisible(); }));
    EXPECT_TRUE(Dlg().RunFinished());
    // The pause was cut short: sleeping it out would take 5 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    // Checked again after the waits: the window must have stayed closed.
    EXPECT_FALSE(prog.platform.MainWindow()->isVisible());
}

TEST_F(RindleGui, ClosingDuringAMoveInManualModeEndsCleanly) {
    // Descending keys, so each record after the first has to move to the front, and a moving step
    // comes early.
    ASSERT_TRUE(ReadFile(folder.Write("desc.txt", "4\n9 1\n7 2\n5 3\n3 4\n")));
    ASSERT_TRUE(StartSort(IDC_STRAIGHT));
    // Frames of 5 s; 下一步 until a step begins to move a record.
    Dlg().manualFrameMs = 5000;
    bool moving = false;
    for (long point = 1; point <= 10 && !moving; ++point) {
        ASSERT_TRUE(WaitManualPoint(point));
        // The count is taken before the click, so that a move starting at once is still seen as
        // new.
        const long moves = prog.platform.Moves();
        prog.Click(IDC_NEXT);
        // A step can end in two ways: it starts a move, which then hangs in its first 5 s frame,
        // or it moves nothing and reaches the next point. Waiting for the move alone would time
        // out on steps of the second kind.
        ASSERT_TRUE(PumpUntil(
            "a record to move, or pacing point " + std::to_string(point + 1),
            [&] { return prog.platform.Moves() > moves || AtManualPoint(Dlg(), point + 1); }));
        moving = prog.platform.Moves() > moves;
    }
    ASSERT_TRUE(moving) << "no step of the first ten moved a record";
    const auto start = std::chrono::steady_clock::now();
    prog.platform.MainWindow()->close();
    ASSERT_TRUE(
        PumpUntil("the window to close", [&] { return !prog.platform.MainWindow()->isVisible(); }));
    EXPECT_TRUE(Dlg().RunFinished());
    // The frame's pause was cut short: sleeping it out would take 5 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
}

TEST_F(RindleGui, RefusedFileShowsAMessageAndChangesNothing) {
    ASSERT_TRUE(ReadFile(folder.Write("five.txt", "5\n49 1\n38 2\n65 3\n97 4\n76 5\n")));
    std::string many = "20\n";
    for (int i = 0; i < 20; ++i) many += "1 1\n";
    // Set up before the file is read, because the box appears as a result of that reading. Twenty
    // records are one more than the 19 that fit.
    MessageBoxExpectation box = ExpectMessageBox(
        prog.Window(), "Rindle", "待排序记录过多，无法在绘图区中显示!(允许最大记录数为：19)");
    ASSERT_TRUE(ReadFile(folder.Write("twenty.txt", many)));
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(box.Seen().button, "确定");
    EXPECT_EQ(Text(IDC_LIST_CAPTION), "L.r   L.length=5");
    // The refused records all have key 1, so a 49 in the first row shows that the old data is
    // still in the table.
    EXPECT_EQ(Table()->item(1, 1)->text().toStdString(), "49");
    EXPECT_EQ(Dlg().L.length, 5);
}

TEST_F(RindleGui, AboutBoxAndChooserCaptions) {
    // Saves a picture of the dialog only when DEMO_SCREENSHOTS names a folder; otherwise it does
    // nothing and the checks are the same.
    const auto shot = [](QWidget* w, const char* name) {
        if (const char* dir = std::getenv("DEMO_SCREENSHOTS"))
            w->grab().save(QString::fromUtf8(dir) + "/" + name);
    };
    Expectation about = ExpectDialog(
        prog.Window(), "关于 Rindle",
        [&](QDialog& dlg) {
            shot(&dlg, "rindle-about.png");
            auto* ok = dlg.findChild<QAbstractButton*>(QStringLiteral("1"));
            EXPECT_TRUE(ok && ok->text().toStdString() == "确定") << "the About box's OK button";
            PressButton(dlg, 1);
        },
        QDialog::Accepted);
    Dlg().OnAboutEntry();
    EXPECT_TRUE(about.Wait());
    EXPECT_EQ(Dlg().AboutEntryText(), "关于 Rindle(&A)...");

    ASSERT_TRUE(ReadFile(folder.Write("one.txt", "1\n5 5\n")));
    Expectation chooser = ExpectDialog(
        prog.Window(), kChooserCaption,
        [&](QDialog& dlg) {
            shot(&dlg, "rindle-chooser.png");
            auto* first = dlg.findChild<QAbstractButton*>(QString::number(IDC_STRAIGHT));
            EXPECT_TRUE(first && first->isChecked()) << "the chooser opens on straight insertion";
            // Escape closes a QDialog as rejected. The test then expects choice 0, the straight
            // insertion the chooser opened on, and still waits for a run to finish.
            QTest::keyClick(&dlg, Qt::Key_Escape);
        },
        QDialog::Rejected);
    prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
    prog.Click(IDC_CHOOSE_SORT);
    ASSERT_TRUE(chooser.Wait());
    EXPECT_EQ(Dlg().SortChoice, 0);
    GoAutomaticFast();
    ASSERT_TRUE(WaitRunEnd());
}

}  // namespace
}  // namespace demo::gui
