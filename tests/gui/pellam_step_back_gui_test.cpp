// Going back in Pellam's heap sorts on Qt: after a back the canvas pixels and the widgets are
// those of the point before stepped to directly, and the rest of the run is the same; the step
// keys with the focus on each control of Pellam's main dialog; the saved picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <set>

#include "pellam/pellam_dlg.h"
#include "tests/gui/gui_support.h"

namespace demo::gui {
namespace {

using namespace pellam;

std::string Sample(const std::string& name) {
    return std::string(DEMO_SOURCE_DIR) + "/samples/" + name;
}

struct PellamRun {
    RunFolder folder;
    Program<CPellamDlg> prog;
    CPellamDlg& Dlg() { return *prog.dlg; }

    // Reads the sample and starts a run of the heap kind `radioId`, in manual mode.
    [[nodiscard]] bool Start(const std::string& sample, int radioId) {
        Dlg().manualFrameMs = 0;
        Expectation file = ExpectFileDialog(prog.Window(), Sample(sample));
        prog.Click(IDC_READ_FILE);
        if (!file.Wait()) return false;
        Expectation chooser = ExpectChooser(prog.Window(), "请选择", radioId);
        prog.Click(IDC_DEMO);
        return chooser.Wait();
    }
};

// Where to go back from in a run: the first point whose step moved a record, and the last.
struct RunShape {
    long firstMove = 0;
    long last = 0;
};

RunShape ShapeOf(const std::string& sample, int radioId) {
    PellamRun r;
    RunShape shape;
    if (!r.Start(sample, radioId)) return shape;
    for (long n = 1; shape.firstMove == 0; ++n) {
        const long moves = r.prog.platform.Moves();
        if (!StepOn(r.Dlg(), n, n + 1)) return shape;
        if (r.prog.platform.Moves() > moves) shape.firstMove = n + 1;
    }
    // The rest at full speed.
    r.prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
    r.prog.Click(IDC_MODE);
    if (PumpUntil("the run to end", [&] { return r.Dlg().RunFinished(); }))
        shape.last = r.Dlg().Run().PassPoints();
    return shape;
}

TEST(PellamStepBackGui, BackShowsThePointBeforeAndTheRunGoesOnAsBefore) {
    struct Case {
        const char* sample;
        int radio;
        bool fromLast;  // else from the first point a record moved at
    };
    for (const Case& c : {Case{"pellam-eight-records.txt", IDC_SMALL_TOP, false},
                          Case{"pellam-eight-records.txt", IDC_BIG_TOP, true}}) {
        const RunShape shape = ShapeOf(c.sample, c.radio);
        ASSERT_GT(shape.firstMove, 2) << c.sample;
        ASSERT_GT(shape.last, shape.firstMove) << c.sample;
        const long k = c.fromLast ? shape.last : shape.firstMove;
        SCOPED_TRACE(std::string(c.sample) + ", back from point " + std::to_string(k) + " of " +
                     std::to_string(shape.last));
        QtScreen want, wantEnd;
        {
            PellamRun direct;
            ASSERT_TRUE(direct.Start(c.sample, c.radio));
            ASSERT_TRUE(StepOn(direct.Dlg(), 1, k - 1));
            Drain();
            want = ScreenOf(direct.prog.platform);
            ASSERT_TRUE(StepToEnd(direct.Dlg(), k - 1));
            wantEnd = ScreenOf(direct.prog.platform);
        }
        PellamRun back;
        ASSERT_TRUE(back.Start(c.sample, c.radio));
        ASSERT_TRUE(StepOn(back.Dlg(), 1, k));
        Drain();
        back.Dlg().StepBack();
        ASSERT_TRUE(PumpUntil("the run to stand at point " + std::to_string(k - 1),
                              [&] { return StandingAt(back.Dlg(), k - 1); }));
        Drain();
        EXPECT_EQ(Differences(ScreenOf(back.prog.platform), want), "");
        ASSERT_TRUE(StepToEnd(back.Dlg(), k - 1));
        EXPECT_EQ(back.Dlg().Run().PassPoints(), shape.last);
        EXPECT_EQ(Differences(ScreenOf(back.prog.platform), wantEnd), "");
    }
}

// Page Down and Right take a step, Page Up and Left go back, with the focus on each control of
// the main dialog that can take it during a run, and on the window itself. No key ends the
// program. On the slider the arrows move the slider and Page Down leaves it alone.
TEST(PellamStepKeysGui, StepKeysWorkWhereverTheFocusIs) {
    PellamRun r;
    ASSERT_TRUE(r.Start("pellam-eight-records.txt", IDC_BIG_TOP));
    ASSERT_TRUE(StepOn(r.Dlg(), 1, 1));
    QtMainWindow* w = r.prog.platform.MainWindow();
    // The file dialog and the chooser were active last.
    w->activateWindow();
    ASSERT_TRUE(PumpUntil("the main window active", [&] { return w->isActiveWindow(); }));
    std::vector<QWidget*> focusable = {w};
    std::set<int> ids;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        bool numeric = false;
        const int id = c->objectName().toInt(&numeric);
        if (!numeric || c->parentWidget() != w) continue;
        if ((c->focusPolicy() & Qt::TabFocus) && c->isEnabled() && c->isVisible()) {
            focusable.push_back(c);
            ids.insert(id);
        }
    }
    // The slider shows only in automatic mode; it comes last.
    EXPECT_EQ(ids, (std::set<int>{IDC_MODE, IDC_NEXT, IDC_EXIT, IDC_LISTING}));

    long at = 1;
    for (QWidget* f : focusable) {
        SCOPED_TRACE(Describe(f) + " " + f->objectName().toStdString());
        ASSERT_TRUE(StepKeysOn(r.Dlg(), f, at));
        EXPECT_TRUE(f->hasFocus()) << "the focus stayed where it was";
        EXPECT_TRUE(w->isVisible());
    }

    // Automatic, the slider focused: its arrows are its own; Page Up goes back, manual.
    auto* slider = r.prog.Find<QSlider>(IDC_SLIDER);
    slider->setValue(5000);
    r.prog.Click(IDC_MODE);
    ASSERT_TRUE(PumpUntil("the slider shown", [&] { return slider->isVisible(); }));
    ASSERT_TRUE(PumpUntil("the automatic pause at the next point",
                          [&] { return r.Dlg().Run().PassPoints() == at + 1; }));
    slider->setFocus();
    ASSERT_TRUE(PumpUntil("the focus on the slider", [&] { return slider->hasFocus(); }));
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(slider->value(), 5000 - slider->singleStep());
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(slider->value(), 5000);
    QTest::keyClick(slider, Qt::Key_PageDown);
    EXPECT_EQ(slider->value(), 5000) << "Page Down is a step key, not the slider's";
    EXPECT_EQ(r.Dlg().Run().PassPoints(), at + 1) << "the keys took no step";
    ASSERT_TRUE(PressStepKey(r.Dlg(), slider, Qt::Key_PageUp, at));
    EXPECT_EQ(slider->value(), 5000);
    EXPECT_TRUE(r.Dlg().Manual());
    EXPECT_EQ(r.prog.Find<QPushButton>(IDC_MODE)->text(), QString::fromUtf8("转为自动"));
    ASSERT_TRUE(StepToEnd(r.Dlg(), at));

    // No run: the keys do nothing at all, whatever has the focus.
    r.prog.Find(IDC_EXIT)->setFocus();
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_Left})
        QTest::keyClick(QApplication::focusWidget(), key);
    Drain();
    EXPECT_FALSE(r.Dlg().RunExists());
    EXPECT_TRUE(w->isVisible());
}

// The picture saved just after a back is the drawing area of the canvas, pixel for pixel.
TEST(PellamSavePictureGui, ThePngIsTheCanvasAfterABack) {
    PellamRun r;
    ASSERT_TRUE(r.Start("pellam-max-20-records.txt", IDC_SMALL_TOP));
    ASSERT_TRUE(StepOn(r.Dlg(), 1, 40));
    r.Dlg().StepBack();
    ASSERT_TRUE(PumpUntil("the run to stand at point 39", [&] { return StandingAt(r.Dlg(), 39); }));
    Drain();
    const std::string path = (r.folder.Path() / "heap.png").string();
    const Rect area = r.Dlg().PictureArea();
    const QImage want = ShownPicture(r.prog.platform, area);
    auto save = ExpectFileDialog(r.prog.Window(), path, "保存图片");
    r.Dlg().OnMenuEntry(DemoShell::kMenuSavePicture);
    ASSERT_TRUE(save.Wait());
    const QImage saved(QString::fromStdString(path));
    ASSERT_FALSE(saved.isNull()) << "no PNG at " << path;
    EXPECT_EQ(saved.size(), QSize(r.Dlg().Geo().AreaWidth, r.Dlg().Geo().AreaHeight));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), want);
    EXPECT_TRUE(StandingAt(r.Dlg(), 39));
    ASSERT_TRUE(StepToEnd(r.Dlg(), 39));
}

}  // namespace
}  // namespace demo::gui
