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

constexpr Rgb kRed = MakeRgb(255, 0, 0);
constexpr Rgb kAzure = MakeRgb(0, 128, 255);

const char* kTen = "10\n49 1\n38 2\n65 3\n97 4\n76 5\n13 6\n27 7\n49 8\n55 9\n4 10\n";

class RindleGui : public ::testing::Test {
  protected:
    RunFolder folder;
    Program<CRindleDlg> prog;

    CRindleDlg& Dlg() { return *prog.dlg; }
    QTableWidget* Table() { return prog.Find<QTableWidget>(IDC_LIST); }
    std::string Text(int id) {
        if (auto* b = prog.Find<QAbstractButton>(id)) return b->text().toStdString();
        return prog.Find<QLabel>(id)->text().toStdString();
    }

    void ReadFile(const std::string& path) {
        AnswerFileDialog(path);
        prog.Click(IDC_READ_FILE);
    }
    void StartSort(int radioId) {
        AnswerChooser(radioId);
        prog.Click(IDC_CHOOSE_SORT);
    }
    // Switches a run that waits in manual mode to automatic with no delay.
    void GoAutomaticFast() {
        prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
        if (Dlg().Run().RunMode.load() == 0) prog.Click(IDC_MODE);
    }
    bool WaitRunEnd(int ms = 30000) {
        return Pump([&] { return Dlg().RunFinished(); }, ms);
    }

    // Every row 1..n reads "已排序" in red; the keys are ascending.
    void ExpectSortedRows(const std::vector<int>& keys) {
        for (size_t i = 1; i <= keys.size(); ++i) {
            const int row = static_cast<int>(i);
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
    ReadFile(folder.Write("ten.txt", kTen));
    EXPECT_EQ(Text(IDC_LIST_CAPTION), "L.r   L.length=10");
    EXPECT_EQ(Table()->item(4, 1)->text().toStdString(), "97");
    const std::vector<int> sorted{4, 13, 27, 38, 49, 49, 55, 65, 76, 97};
    const int radios[] = {IDC_STRAIGHT, IDC_BINARY, IDC_TWO_WAY, IDC_IMPROVED};
    for (int sort = 0; sort < 4; ++sort) {
        SCOPED_TRACE(sort);
        prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
        StartSort(radios[sort]);
        EXPECT_EQ(Dlg().SortChoice, sort);
        EXPECT_FALSE(prog.Find(IDC_READ_FILE)->isEnabled());
        GoAutomaticFast();
        ASSERT_TRUE(WaitRunEnd());
        Pump([] { return false; }, 20);
        ExpectSortedRows(sorted);
        EXPECT_TRUE(prog.Find(IDC_CHOOSE_SORT)->isEnabled());
        EXPECT_FALSE(prog.Find(IDC_MODE)->isEnabled());
        EXPECT_EQ(prog.Find<QSlider>(IDC_SLIDER)->value(), 1000);
        EXPECT_EQ(prog.Find<QListWidget>(IDC_LISTING)->currentRow(), -1);
        // Red circles at every slot, the keys in order.
        for (int i = 1; i <= 10; ++i) {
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
    ReadFile(folder.Write("three.txt", "3\n3 1\n1 2\n2 3\n"));
    Dlg().manualFrameMs = 1;
    StartSort(IDC_STRAIGHT);
    EXPECT_TRUE(prog.Find(IDC_NEXT)->isEnabled());
    EXPECT_EQ(Text(IDC_MODE), "转为自动");
    ASSERT_TRUE(Pump([&] { return Dlg().Run().PacingPoints() == 1; }));
    Pump([] { return false; }, 50);
    // Nothing has changed before the first step: r[1] is still azure.
    const Point p1 = Dlg().LayoutA(1);
    EXPECT_EQ(prog.platform.CanvasPixel(p1.x, p1.y + 14), kAzure);
    prog.Click(IDC_NEXT);
    ASSERT_TRUE(Pump([&] { return Dlg().Run().PacingPoints() == 2; }));
    Pump([] { return false; }, 50);
    EXPECT_EQ(prog.platform.CanvasPixel(p1.x, p1.y + 14), kRed);
    EXPECT_EQ(Table()->item(1, 3)->text().toStdString(), "已排序");
    EXPECT_EQ(prog.Find<QListWidget>(IDC_LISTING)->currentRow(), 3);
    prog.Click(IDC_NEXT);
    ASSERT_TRUE(Pump([&] { return Dlg().Run().PacingPoints() == 3; }));
    EXPECT_EQ(Text(IDC_STATUS), "直接插入排序 i=2");
    EXPECT_EQ(prog.Find<QListWidget>(IDC_LISTING)->currentRow(), 4);
    for (int k = 0; k < 14 && !Dlg().RunFinished(); ++k) {
        const long seen = Dlg().Run().PacingPoints();
        prog.Click(IDC_NEXT);
        Pump([&] { return Dlg().RunFinished() || Dlg().Run().PacingPoints() > seen; });
    }
    ASSERT_TRUE(WaitRunEnd(5000));
    EXPECT_EQ(Dlg().Run().PacingPoints(), 16);
    ExpectSortedRows({1, 2, 3});
}

TEST_F(RindleGui, MinimizingAnAutomaticRunSwitchesItToManual) {
    ReadFile(folder.Write("ten.txt", kTen));
    StartSort(IDC_STRAIGHT);
    prog.Find<QSlider>(IDC_SLIDER)->setValue(20);
    prog.Click(IDC_MODE);
    ASSERT_TRUE(Pump([&] { return Dlg().Run().PacingPoints() > 3; }));
    prog.platform.MainWindow()->showMinimized();
    ASSERT_TRUE(Pump([&] { return Dlg().Run().RunMode.load() == 0; }, 3000));
    EXPECT_EQ(Text(IDC_MODE), "转为自动");
    EXPECT_TRUE(prog.Find(IDC_NEXT)->isEnabled());
    EXPECT_TRUE(prog.Find(IDC_SLIDER)->isHidden());
    // The run now stops at its next pacing point.
    Pump([] { return false; }, 400);
    const long stopped = Dlg().Run().PacingPoints();
    Pump([] { return false; }, 300);
    EXPECT_EQ(Dlg().Run().PacingPoints(), stopped);
    EXPECT_FALSE(Dlg().RunFinished());
    prog.platform.MainWindow()->showMaximized();
    GoAutomaticFast();
    ASSERT_TRUE(WaitRunEnd());
}

TEST_F(RindleGui, ClosingInTheMiddleOfARunEndsCleanly) {
    ReadFile(folder.Write("ten.txt", kTen));
    StartSort(IDC_BINARY);
    prog.Find<QSlider>(IDC_SLIDER)->setValue(3000);  // a long pause: the worker is asleep
    prog.Click(IDC_MODE);
    ASSERT_TRUE(Pump([&] { return Dlg().Run().PacingPoints() >= 1; }));
    Pump([] { return false; }, 50);
    const auto start = std::chrono::steady_clock::now();
    prog.Click(IDC_EXIT);
    ASSERT_TRUE(Pump([&] { return !prog.platform.MainWindow()->isVisible(); }, 10000))
        << "waited for the window to close";
    EXPECT_TRUE(Dlg().RunFinished());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_FALSE(prog.platform.MainWindow()->isVisible());
}

TEST_F(RindleGui, ClosingDuringAMoveInManualModeEndsCleanly) {
    ReadFile(folder.Write("desc.txt", "4\n9 1\n7 2\n5 3\n3 4\n"));
    StartSort(IDC_STRAIGHT);
    for (int k = 0; k < 4; ++k) {  // into the first lift: frames pause 100 ms each
        const long seen = Dlg().Run().PacingPoints();
        prog.Click(IDC_NEXT);
        Pump([&] { return Dlg().Run().PacingPoints() > seen; });
    }
    prog.Click(IDC_NEXT);
    Pump([] { return false; }, 120);
    const auto start = std::chrono::steady_clock::now();
    prog.platform.MainWindow()->close();
    ASSERT_TRUE(Pump([&] { return !prog.platform.MainWindow()->isVisible(); }, 10000))
        << "waited for the window to close";
    EXPECT_TRUE(Dlg().RunFinished());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(RindleGui, RefusedFileShowsAMessageAndChangesNothing) {
    ReadFile(folder.Write("five.txt", "5\n49 1\n38 2\n65 3\n97 4\n76 5\n"));
    std::string text, caption, button;
    AnswerMessageBox(&text, &caption, &button);
    std::string many = "20\n";
    for (int i = 0; i < 20; ++i) many += "1 1\n";
    ReadFile(folder.Write("twenty.txt", many));
    EXPECT_EQ(text, "待排序记录过多，无法在绘图区中显示!(允许最大记录数为：19)");
    EXPECT_EQ(caption, "Rindle");
    EXPECT_EQ(button, "确定");
    EXPECT_EQ(Text(IDC_LIST_CAPTION), "L.r   L.length=5");
    EXPECT_EQ(Table()->item(1, 1)->text().toStdString(), "49");
    EXPECT_EQ(Dlg().L.length, 5);
}

TEST_F(RindleGui, AboutBoxAndChooserCaptions) {
    std::string caption;
    const auto shot = [](QWidget* w, const char* name) {
        if (const char* dir = std::getenv("DEMO_SCREENSHOTS"))
            w->grab().save(QString::fromUtf8(dir) + "/" + name);
    };
    AnswerNextModal([&](QWidget* w) {
        caption = w->windowTitle().toStdString();
        shot(w, "rindle-about.png");
        auto* ok = w->findChild<QAbstractButton*>(QStringLiteral("1"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text().toStdString(), "确定");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    Dlg().OnAboutEntry();
    EXPECT_EQ(caption, "关于 Rindle");
    EXPECT_EQ(Dlg().AboutEntryText(), "关于 Rindle(&A)...");

    ReadFile(folder.Write("one.txt", "1\n5 5\n"));
    AnswerNextModal([&](QWidget* w) {
        caption = w->windowTitle().toStdString();
        shot(w, "rindle-chooser.png");
        auto* first = w->findChild<QAbstractButton*>(QString::number(IDC_STRAIGHT));
        EXPECT_TRUE(first && first->isChecked()) << "the chooser opens on straight insertion";
        QTest::keyClick(w, Qt::Key_Escape);
    });
    prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
    prog.Click(IDC_CHOOSE_SORT);
    EXPECT_EQ(caption, "请选择要演示的排序方式");
    EXPECT_EQ(Dlg().SortChoice, 0);
    GoAutomaticFast();
    ASSERT_TRUE(WaitRunEnd());
}

}  // namespace
}  // namespace demo::gui
