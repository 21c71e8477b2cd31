// Going back in a run, the step keys and the saved picture on Qt, on a program straight on the
// shell: the canvas pixels and the widgets after a step back are those of the point before,
// nothing in between is painted, the keys work wherever the focus is, the PNG is the drawing area
// as shown.
#include <gtest/gtest.h>

#include <QImage>
#include <optional>

#include "tests/gui/gui_support.h"
#include "tests/support/step_shell.h"

namespace demo::gui {
namespace {

using namespace demo::testing;

// Counts the main window's paints.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* w) : w_(w) { w->installEventFilter(this); }
    ~PaintCounter() override {
        if (w_) w_->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;

  private:
    QPointer<QWidget> w_;
};

struct Stepped {
    RunFolder folder;
    Program<StepShell> prog;
    StepShell& Shell() { return *prog.dlg; }
    // Starts the run; its question is answered by the test (AnswerQuestion).
    void Start() {
        Shell().manualFrameMs = 1;
        prog.Click(kGenRun);
    }
};

// The dialog the run asks at its second step, answered "甲".
Expectation AnswerQuestion(QWidget* owner) {
    return ExpectDialog(
        owner, "问题",
        [](QDialog& d) {
            d.findChild<QLineEdit*>()->setText(QString::fromUtf8("甲"));
            PressButton(d, 1);
        },
        QDialog::Accepted);
}

TEST(StepBackGui, BackShowsThePointBeforeAndPaintsNothingOnTheWay) {
    for (long k : {3L, 6L}) {
        SCOPED_TRACE("back from point " + std::to_string(k));
        QtScreen want;
        {
            Stepped direct;
            direct.Start();
            auto question = AnswerQuestion(direct.prog.Window());
            std::optional<MessageBoxExpectation> box;
            if (k - 1 >= 3) box.emplace(ExpectMessageBox(direct.prog.Window(), "Generic", "第3步"));
            ASSERT_TRUE(StepOn(direct.Shell(), 1, k - 1));
            ASSERT_TRUE(question.Wait());
            if (box) {
                ASSERT_TRUE(box->Wait());
            }
            Drain();
            want = ScreenOf(direct.prog.platform);
        }
        Stepped back;
        back.Start();
        auto question = AnswerQuestion(back.prog.Window());
        auto box = ExpectMessageBox(back.prog.Window(), "Generic", "第3步");
        ASSERT_TRUE(StepOn(back.Shell(), 1, k));
        ASSERT_TRUE(question.Wait());
        ASSERT_TRUE(box.Wait());
        Drain();
        PaintCounter counter(back.prog.Window());
        // Drawing, list changes and boxes of the replay are not shown: no paint until the
        // picture is released at the point before (the release itself paints that point,
        // just before the worker stands there).
        const long releases = back.prog.platform.Releases();
        int paintsBefore = -1;
        back.Shell().StepBack();
        ASSERT_TRUE(PumpUntil("the run to stand at the point before", [&] {
            if (back.prog.platform.Releases() == releases) paintsBefore = counter.paints;
            return StandingAt(back.Shell(), k - 1);
        }));
        EXPECT_LE(paintsBefore, 0) << "a picture of the replay was painted";
        Drain();
        EXPECT_GE(counter.paints, 1) << "the point before was painted when it was reached";
        EXPECT_EQ(Differences(ScreenOf(back.prog.platform), want), "");
        // Taken again, the step to point 3 shows its box again.
        std::optional<MessageBoxExpectation> again;
        if (k == 3) again.emplace(ExpectMessageBox(back.prog.Window(), "Generic", "第3步"));
        ASSERT_TRUE(StepToEnd(back.Shell(), k - 1));
        if (again) {
            ASSERT_TRUE(again->Wait());
        }
    }
}

// Page Down and Right take a step, Page Up and Left go back, with the focus on any control
// that can take it; on the slider the arrows move the slider. No key ends the program.
TEST(StepKeysGui, PresenterKeysStepWhereverTheFocusIs) {
    Stepped s;
    s.Shell().askAt = s.Shell().boxAt = 0;
    s.Shell().steps = 8;
    s.Start();
    ASSERT_TRUE(StepOn(s.Shell(), 1, 1));
    QtMainWindow* w = s.prog.platform.MainWindow();
    std::vector<QWidget*> focusable = {w, s.prog.Find(kGenListing), s.prog.Find(kGenMode),
                                       s.prog.Find(kGenNext), s.prog.Find(1)};
    long at = 1;
    for (QWidget* f : focusable) {
        SCOPED_TRACE(Describe(f));
        ASSERT_TRUE(StepKeysOn(s.Shell(), f, at));
        EXPECT_TRUE(w->isVisible());
    }

    // Automatic, the slider focused: its arrows are its own; Page Up goes back, manual.
    ASSERT_TRUE(SliderKeysThenBack(s.prog, kGenSlider, kGenMode, at));
    ASSERT_TRUE(StepToEnd(s.Shell(), at));

    // No run: the keys do nothing at all.
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_Left})
        QTest::keyClick(w, key);
    Drain();
    EXPECT_FALSE(s.Shell().RunExists());
    EXPECT_TRUE(w->isVisible());
}

// The picture saved is the drawing area of the canvas, pixel for pixel, and the run stays
// where it stood.
TEST(SavePictureGui, ThePngIsTheCanvasAndTheRunStaysAtItsPoint) {
    Stepped s;
    s.Shell().askAt = s.Shell().boxAt = 0;
    s.Start();
    ASSERT_TRUE(StepOn(s.Shell(), 1, 2));
    Drain();
    const std::string path = (s.folder.Path() / "bild.png").string();
    const Rect area = s.Shell().PictureArea();
    const QImage want = ShownPicture(s.prog.platform, area);
    auto save = ExpectFileDialog(s.prog.Window(), path, "保存图片");
    s.Shell().OnMenuEntry(DemoShell::kMenuSavePicture);
    ASSERT_TRUE(save.Wait());
    const QImage saved(QString::fromStdString(path));
    ASSERT_FALSE(saved.isNull()) << "no PNG at " << path;
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), want);
    EXPECT_TRUE(StandingAt(s.Shell(), 2));
    ASSERT_TRUE(StepToEnd(s.Shell(), 2));
}

}  // namespace
}  // namespace demo::gui
