// Going back in Rindle on Qt: the canvas and the widgets after a step back are those of the
// point before, the step keys work wherever the focus can be in Rindle's main dialog, and the
// picture saved from the context menu is the drawing area of the canvas.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <set>

#include "rindle/rindle_dlg.h"
#include "tests/gui/gui_support.h"

namespace demo::gui {
namespace {

using namespace rindle;

const std::string kSample = std::string(DEMO_SOURCE_DIR) + "/samples/rindle-ten-mixed.txt";

// Rindle with the sample read and a run of `radioId` started in manual mode.
struct Stepped {
    RunFolder folder;
    Program<CRindleDlg> prog;
    CRindleDlg& Dlg() { return *prog.dlg; }
    [[nodiscard]] bool Start(int radioId) {
        Dlg().manualFrameMs = 1;
        auto file = ExpectFileDialog(prog.Window(), kSample);
        prog.Click(IDC_READ_FILE);
        if (!file.Wait()) return false;
        auto chooser = ExpectChooser(prog.Window(), "请选择要演示的排序方式", radioId);
        prog.Click(IDC_CHOOSE_SORT);
        return chooser.Wait();
    }
};

// Binary insertion in the middle of its search (the pointers ↑low, ↑m, ↑high), and the
// improved 2-way insertion late in its run (the auxiliary row full).
TEST(RindleStepBackGui, BackShowsThePointBeforeAndTheRunEndsAsStepped) {
    const struct {
        int radio;
        long k;
    } cases[] = {{IDC_BINARY, 20}, {IDC_IMPROVED, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE("radio " + std::to_string(c.radio) + ", back from point " +
                     std::to_string(c.k));
        QtScreen want, end;
        {
            Stepped direct;
            ASSERT_TRUE(direct.Start(c.radio));
            ASSERT_TRUE(StepOn(direct.Dlg(), 1, c.k - 1));
            Drain();
            want = ScreenOf(direct.prog.platform);
            ASSERT_TRUE(StepToEnd(direct.Dlg(), c.k - 1));
            end = ScreenOf(direct.prog.platform);
        }
        Stepped back;
        ASSERT_TRUE(back.Start(c.radio));
        ASSERT_TRUE(StepOn(back.Dlg(), 1, c.k));
        Drain();
        EXPECT_NE(Differences(ScreenOf(back.prog.platform), want), "")
            << "point k shows something point k - 1 does not";
        back.Dlg().StepBack();
        ASSERT_TRUE(PumpUntil("the run to stand at the point before",
                              [&] { return StandingAt(back.Dlg(), c.k - 1); }));
        Drain();
        EXPECT_EQ(Differences(ScreenOf(back.prog.platform), want), "");
        ASSERT_TRUE(StepToEnd(back.Dlg(), c.k - 1));
        EXPECT_EQ(Differences(ScreenOf(back.prog.platform), end), "");
    }
}

// Page Down and Right take a step, Page Up and Left go back, with the focus on each control
// of the main dialog that can take it; on the slider the arrows move the slider. No key
// starts a run, presses the focused button or ends the program.
TEST(RindleStepKeysGui, PresenterKeysStepWhereverTheFocusIs) {
    Stepped s;
    ASSERT_TRUE(s.Start(IDC_STRAIGHT));
    ASSERT_TRUE(StepOn(s.Dlg(), 1, 1));
    QtMainWindow* w = s.prog.platform.MainWindow();
    // The offscreen platform gives the activation back to no window when a dialog closes.
    w->activateWindow();
    ASSERT_TRUE(PumpUntil("the main window active", [&] { return w->isActiveWindow(); }));
    const std::vector<QWidget*> focusable = {w, s.prog.Find(IDC_LISTING), s.prog.Find(IDC_MODE),
                                             s.prog.Find(IDC_NEXT), s.prog.Find(IDC_EXIT)};
    // Nothing else in the window can take the focus during a manual run.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->window() != w || !c->isVisibleTo(w) || !c->isEnabled() ||
            c->focusPolicy() == Qt::NoFocus || c->focusProxy())
            continue;
        bool inside = false;
        for (QWidget* f : focusable) inside = inside || f == c || (f != w && f->isAncestorOf(c));
        EXPECT_TRUE(inside) << "not tried: " << c->metaObject()->className() << " "
                            << c->objectName().toStdString();
    }

    long at = 1;
    for (QWidget* f : focusable) {
        SCOPED_TRACE(Describe(f));
        ASSERT_TRUE(StepKeysOn(s.Dlg(), f, at));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(s.prog.Find<QPushButton>(IDC_MODE)->text(), QString::fromUtf8("转为自动"))
            << "a key pressed the mode button";
    }

    // Automatic at the slowest pace, the slider focused: its arrows are its own; Page Up goes
    // back and turns the run manual.
    ASSERT_TRUE(SliderKeysThenBack(s.prog, IDC_SLIDER, IDC_MODE, at));
    EXPECT_TRUE(s.prog.Find(IDC_SLIDER)->isHidden());
    ASSERT_TRUE(StepToEnd(s.Dlg(), at));

    // After the run, with the focus on each button that starts something: no key presses it.
    for (int id : {IDC_READ_FILE, IDC_CHOOSE_SORT, IDC_EXIT}) {
        QWidget* b = s.prog.Find(id);
        SCOPED_TRACE(Describe(b));
        b->setFocus();
        ASSERT_TRUE(PumpUntil("the focus on the button", [&] { return b->hasFocus(); }));
        for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_Left})
            QTest::keyClick(b, key);
        Drain();
        EXPECT_EQ(OpenModal(), nullptr) << Describe(OpenModal());
        EXPECT_FALSE(s.Dlg().RunExists());
        EXPECT_TRUE(w->isVisible());
    }
}

// Chooses the context menu's entry `text` when the menu opens; false if it did not open.
[[nodiscard]] bool ChooseFromContextMenu(QtMainWindow* w, const QString& text) {
    bool chosen = false;
    auto* timer = new QTimer(w);
    QObject::connect(timer, &QTimer::timeout, [timer, text, &chosen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        for (QAction* a : menu->actions())
            if (a->text().section('\t', 0, 0) == text) {
                chosen = true;
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
    });
    timer->start(10);
    QTest::keyClick(w, Qt::Key_F10, Qt::ShiftModifier);
    if (!chosen) {
        timer->stop();
        timer->deleteLater();
    }
    return chosen;
}

// The picture saved from the menu in the middle of a run is the drawing area of the canvas,
// pixel for pixel, and the run stays at its point.
TEST(RindleSavePictureGui, ThePngIsTheCanvasDrawingArea) {
    Stepped s;
    ASSERT_TRUE(s.Start(IDC_TWO_WAY));
    ASSERT_TRUE(StepOn(s.Dlg(), 1, 30));
    Drain();
    const Rect area = s.Dlg().PictureArea();
    // The drawing area exactly, without the panel's frame lines beside and below it.
    EXPECT_EQ(area.r, s.Dlg().Geo().AreaWidth);
    EXPECT_EQ(area.b, s.Dlg().Geo().AreaHeight);
    const QImage want = ShownPicture(s.prog.platform, area);
    const std::string path = (s.folder.Path() / "rindle.png").string();
    auto save = ExpectFileDialog(s.prog.Window(), path, "保存图片");
    ASSERT_TRUE(
        ChooseFromContextMenu(s.prog.platform.MainWindow(), QString::fromUtf8("保存图片(&S)...")))
        << "the context menu had no entry 保存图片";
    ASSERT_TRUE(save.Wait());
    const QImage saved(QString::fromStdString(path));
    ASSERT_FALSE(saved.isNull()) << "no PNG at " << path;
    EXPECT_EQ(saved.size(), want.size());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), want);
    // It is the run's picture: records in their initial and their sorted colour.
    std::set<QRgb> colours;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x) colours.insert(saved.pixel(x, y) & 0xffffff);
    EXPECT_TRUE(colours.count(qRgb(0, 128, 255) & 0xffffff)) << "no azure record";
    EXPECT_TRUE(colours.count(qRgb(255, 0, 0) & 0xffffff)) << "no red record";
    EXPECT_TRUE(StandingAt(s.Dlg(), 30));
    ASSERT_TRUE(StepToEnd(s.Dlg(), 30));
}

}  // namespace
}  // namespace demo::gui
