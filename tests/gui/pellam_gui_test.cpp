/*
 * Drives the Pellam window through its own controls: a data file is read, a heap sort is started
 * from the chooser, and the table and canvas are then compared with known results. The calls have
 * an order, since the demo button stays disabled until a file has been read and the mode can be
 * switched only once a run exists. The sort goes on in a worker while the test pumps the event
 * loop, so the test waits for a state of the run before it looks at the outcome.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTableWidget>
#include <chrono>

#include "pellam/pellam_dlg.h"
#include "tests/gui/gui_support.h"

namespace demo::gui {
namespace {

using namespace pellam;

// The first line is the number of records, then one key and its info per line. Key 49 occurs
// twice, with info 1 and 8, so the info column tells the two apart after sorting.
const char* kEight = "8\n49 1\n38 2\n65 3\n97 4\n76 5\n13 6\n27 7\n49 8\n";

class PellamGui : public ::testing::Test {
  protected:
    // Declared before the program, so it is destroyed after it and the data files outlast the
    // window that reads them.
    RunFolder folder;
    Program<CPellamDlg> prog;

    CPellamDlg& Dlg() { return *prog.dlg; }
    QTableWidget* Table() { return prog.Find<QTableWidget>(IDC_LIST); }
    // Reads a data file through "读取数据文件" and its file dialog.
    [[nodiscard]] bool ReadFile(const std::string& path) {
        // The expectation has to be in place before the click, because the click is what opens the
        // dialog.
        Expectation file = ExpectFileDialog(prog.Window(), path);
        prog.Click(IDC_READ_FILE);
        return file.Wait();
    }
    // Starts a run through "演示Pellam" and its chooser.
    [[nodiscard]] bool StartKind(int radioId) {
        Expectation chooser = ExpectChooser(prog.Window(), "请选择", radioId);
        prog.Click(IDC_DEMO);
        return chooser.Wait();
    }
    // A run of this kind in automatic mode with no delay.
    [[nodiscard]] bool RunKind(int radioId) {
        prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
        if (!StartKind(radioId)) return false;
        // The button toggles, so it is clicked only while the run is manual (RunMode 0); a click
        // on an automatic run would stop it.
        if (Dlg().Run().RunMode.load() == 0) prog.Click(IDC_MODE);
        return true;
    }
    [[nodiscard]] bool WaitRunEnd() {
        return PumpUntil("the run to end", [&] { return Dlg().RunFinished(); });
    }
};

TEST_F(PellamGui, WhiteDialogWithItsControlsLaidOut) {
    auto* w = prog.platform.MainWindow();
    EXPECT_EQ(w->windowTitle().toStdString(), "Pellam");
    EXPECT_EQ(prog.Find(IDC_SLIDER)->geometry(), QRect(768, 0, 256, 35));
    EXPECT_EQ(prog.Find(IDC_LIST)->geometry(), QRect(768, 75, 256, 24 * 16));
    EXPECT_FALSE(prog.Find(IDC_DEMO)->isEnabled());
    // The list has no scroll bars, so all 21 rows must fit.
    EXPECT_TRUE(
        Table()->viewport()->rect().contains(Table()->visualItemRect(Table()->item(20, 0))));
    EXPECT_EQ(prog.platform.CanvasPixel(400, 400), MakeRgb(255, 255, 255));
    // The legend was drawn once at set-up: the third swatch is the temporary cell's green.
    EXPECT_EQ(prog.platform.CanvasPixel(768 / 25 + 10, 620 / 33 + 60 + 10), MakeRgb(0, 255, 0));
    for (auto* b : w->findChildren<QAbstractButton*>())
        EXPECT_EQ(b->accessibleName(), b->text()) << b->objectName().toStdString();
}

TEST_F(PellamGui, BothHeapKindsRunToTheEnd) {
    ASSERT_TRUE(ReadFile(folder.Write("eight.txt", kEight)));
    EXPECT_EQ(prog.Find<QLabel>(IDC_LIST_CAPTION)->text().toStdString(), "H.r   H.length=8");
    struct Kind {
        // Big top gives ascending keys, small top descending ones. Heap sort is not stable, so the
        // order of the two 49s (info 1, then 8) belongs to this input and is no general rule.
        int radio;
        std::vector<int> keys, info;
    } kinds[] = {
        {IDC_BIG_TOP, {13, 27, 38, 49, 49, 65, 76, 97}, {6, 7, 2, 1, 8, 3, 5, 4}},
        {IDC_SMALL_TOP, {97, 76, 65, 49, 49, 38, 27, 13}, {4, 5, 3, 1, 8, 2, 7, 6}},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.radio);
        // The file is read once for both kinds, so the second run has to start without a fresh
        // read.
        ASSERT_TRUE(RunKind(k.radio));
        ASSERT_TRUE(WaitRunEnd());
        Drain();
        for (int i = 1; i <= 8; ++i) {
            // Table rows and records count from 1, the expected vectors from 0: row 1 of the
            // big-top run is compared with keys[0], 13.
            EXPECT_EQ(Table()->item(i, 1)->text().toInt(), k.keys[static_cast<size_t>(i - 1)]) << i;
            EXPECT_EQ(Table()->item(i, 2)->text().toInt(), k.info[static_cast<size_t>(i - 1)]) << i;
            EXPECT_EQ(Table()->item(i, 3)->text().toStdString(), "已排序") << i;
            EXPECT_EQ(Table()->item(i, 1)->foreground().color(), QColor(255, 0, 0)) << i;
            const Record& r = Dlg().WorkCopy.r[static_cast<size_t>(i)];
            EXPECT_EQ(prog.platform.CanvasPixel(r.x, r.y + 14), MakeRgb(255, 0, 0)) << i;
        }
        EXPECT_TRUE(prog.Find(IDC_DEMO)->isEnabled());
        EXPECT_EQ(prog.Find<QListWidget>(IDC_LISTING)->currentRow(), -1);
    }
    if (std::getenv("DEMO_SCREENSHOTS"))
        prog.platform.MainWindow()->grab().save(QString::fromUtf8(std::getenv("DEMO_SCREENSHOTS")) +
                                                "/pellam-end.png");
}

TEST_F(PellamGui, ClosingInTheMiddleOfARunEndsCleanly) {
    ASSERT_TRUE(ReadFile(folder.Write("eight.txt", kEight)));
    ASSERT_TRUE(StartKind(IDC_SMALL_TOP));
    ASSERT_TRUE(PumpUntil("the run to wait for 下一步", [&] { return AtManualPoint(Dlg(), 1); }));
    // Automatic at the slowest pace: the worker sleeps 5 s at pacing point 2 (nothing moves
    // before it).
    prog.Find<QSlider>(IDC_SLIDER)->setValue(5000);
    prog.Click(IDC_MODE);
    // Only from the second point on is the worker inside the 5 s pause; closing earlier would not
    // test that a pause is cut short.
    ASSERT_TRUE(PumpUntil("the run to reach its second pacing point",
                          [&] { return Dlg().Run().PacingPoints() >= 2; }));
    const auto start = std::chrono::steady_clock::now();
    prog.Click(IDC_EXIT);
    ASSERT_TRUE(
        PumpUntil("the window to close", [&] { return !prog.platform.MainWindow()->isVisible(); }));
    EXPECT_TRUE(Dlg().RunFinished());
    // The pause was cut short: sleeping it out would take 5 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_FALSE(prog.platform.MainWindow()->isVisible());
}

}  // namespace
}  // namespace demo::gui
