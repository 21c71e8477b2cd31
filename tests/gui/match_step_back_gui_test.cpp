// Going back in Match's runs on Qt, its step keys and its saved picture: after a back the
// canvas and every control are those of a run stepped to the point before, the keys step with
// the focus on any of Match's controls (the slider keeps its arrows), and the PNG is the
// canvas's drawing area.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QSlider>
#include <optional>

#include "match/match_dlg.h"
#include "shell/file_read.h"
#include "tests/gui/export_support.h"
#include "tests/gui/gui_support.h"

namespace demo::gui {
namespace {

using namespace match;

// Match on the defaults of dialog 127, its slides set going at once.
struct MatchOnQt {
    RunFolder folder;
    ModalGuard setUp;  // watches dialog 127, which set-up opens before the program's guard exists
    std::optional<Program<CMatchDlg>> prog;

    MatchOnQt() {
        auto input = Expectation(
            "dialog 127 \"请输入主串和模式串\"",
            [](QWidget* w) { return w->objectName() == "127"; },
            [](QWidget* w) { PressButton(*static_cast<QDialog*>(w), 1); },
            [](QDialog&, int got) -> std::string {
                return got == QDialog::Accepted ? "" : "it closed rejected";
            },
            std::source_location::current());
        prog.emplace();
        EXPECT_TRUE(input.Wait());
        Slider()->setValue(0);
    }
    CMatchDlg& Dlg() { return *prog->dlg; }
    QSlider* Slider() { return prog->Find<QSlider>(IDC_SLIDER); }
    // Computes next (or nextval) to the end, as a KMP run needs, and stays in manual mode.
    [[nodiscard]] bool Compute(int button) {
        prog->Click(button);
        return StepToEnd(Dlg(), 1);
    }
};

struct BackCase {
    const char* name;
    int button;
    long k;  // the point to go back from
    bool last;
};

// Back from point k shows what point k - 1 showed, and the run goes on from there to the same
// end: after next[2] is written (7); with row 3 of next red (from 15 to 14); from the last point
// of the KMP run, whose step taken again shows the result again.
TEST(MatchStepBackGui, BackShowsThePointBeforeAndTheRunEndsTheSame) {
    const BackCase cases[] = {{"next", IDC_GET_NEXT, 7, false},
                              {"kmpRedRow", IDC_KMP, 15, false},
                              {"kmpLast", IDC_KMP, 43, true}};
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen at k - 1 and at the end, stepped there directly or through a back from k.
        const auto go = [&](bool back, QtScreen& at, QtScreen& end) {
            MatchOnQt m;
            if (c.button == IDC_KMP) {
                ASSERT_TRUE(m.Compute(IDC_GET_NEXT));
            }
            m.prog->Click(c.button);
            ASSERT_TRUE(StepOn(m.Dlg(), 1, back ? c.k : c.k - 1));
            if (back) {
                m.Dlg().StepBack();
                ASSERT_TRUE(PumpUntil("the run to stand at point " + std::to_string(c.k - 1),
                                      [&] { return StandingAt(m.Dlg(), c.k - 1); }));
            }
            Drain();
            at = ScreenOf(m.prog->platform);
            std::optional<MessageBoxExpectation> box;
            if (c.button == IDC_KMP)
                box.emplace(
                    ExpectMessageBox(m.prog->Window(), "Match",
                                     "返回i-T[0]=5。模式串在主串的第5个字符处与主串匹配。"));
            if (c.last) {
                m.Dlg().OnNextStep();
                ASSERT_TRUE(PumpUntil("the run to stand at its last point",
                                      [&] { return StandingAt(m.Dlg(), c.k); }));
                m.Dlg().OnNextStep();
                ASSERT_TRUE(PumpUntil("the run to end after its last point",
                                      [&] { return !m.Dlg().RunExists(); }));
            } else {
                ASSERT_TRUE(StepToEnd(m.Dlg(), c.k - 1));
            }
            if (box) {
                ASSERT_TRUE(box->Wait());
            }
            Drain();
            end = ScreenOf(m.prog->platform);
        };
        QtScreen wantAt, wantEnd, at, end;
        go(false, wantAt, wantEnd);
        if (HasFatalFailure()) return;
        go(true, at, end);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Differences(at, wantAt), "");
        EXPECT_EQ(Differences(end, wantEnd), "");
    }
}

// Page Down and Right take a step, Page Up and Left go back, with the focus on the window and
// on each of Match's controls that can take it during a run; on the slider the arrows move
// the slider. No key ends the program or starts a run.
TEST(MatchStepKeysGui, TheKeysStepWhereverTheFocusIs) {
    MatchOnQt m;
    m.prog->Click(IDC_GET_NEXT);
    ASSERT_TRUE(StepOn(m.Dlg(), 1, 1));
    QtMainWindow* w = m.prog->platform.MainWindow();
    long at = 1;
    // Offscreen, no window is active again once dialog 127 has closed; a window manager
    // gives the activation back to the main window, as this does.
    w->activateWindow();
    ASSERT_TRUE(PumpUntil("the main window active", [&] { return w->isActiveWindow(); }));
    std::vector<QWidget*> focusable = {w};
    // The list views take no focus; the run buttons are disabled.
    for (int id : {IDC_LISTING, IDC_MODE, IDC_NEXT, IDC_EXIT})
        focusable.push_back(m.prog->Find(id));
    for (QWidget* f : focusable) {
        SCOPED_TRACE(f == w ? "the window" : f->objectName().toStdString());
        ASSERT_TRUE(StepKeysOn(m.Dlg(), f, at));
        EXPECT_TRUE(w->isVisible());
    }
    // To point 8 of next on the defaults, whose step to 9 has no slide.
    ASSERT_TRUE(StepOn(m.Dlg(), at, 8));
    at = 8;

    // Automatic, the slider focused: its arrows are its own; Page Up goes back, manual.
    ASSERT_TRUE(SliderKeysThenBack(*m.prog, IDC_SLIDER, IDC_MODE, at));
    m.Slider()->setValue(0);
    ASSERT_TRUE(StepToEnd(m.Dlg(), at));
    EXPECT_EQ(m.Dlg().next[5], 4) << "the run went on to its end";

    // No run: the keys do nothing at all.
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_Left})
        QTest::keyClick(w, key);
    Drain();
    EXPECT_FALSE(m.Dlg().RunExists());
    EXPECT_TRUE(w->isVisible());
}

// After a back, the picture saved is the drawing area of the canvas pixel for pixel (the
// characters past it under the right-hand controls are not in it), and the run stays put.
TEST(MatchSavePictureGui, ThePngIsTheCanvasDrawingArea) {
    MatchOnQt m;
    m.prog->Click(IDC_GET_NEXTVAL);
    ASSERT_TRUE(StepOn(m.Dlg(), 1, 8));
    m.Dlg().StepBack();
    ASSERT_TRUE(PumpUntil("the run to stand at point 7", [&] { return StandingAt(m.Dlg(), 7); }));
    Drain();
    const Rect area = m.Dlg().PictureArea();
    // The drawing area exactly, without the panel's frame lines beside and below it.
    EXPECT_EQ(area.r, m.Dlg().Geo().AreaWidth);
    EXPECT_EQ(area.b, m.Dlg().Geo().AreaHeight);
    const QImage want = ShownPicture(m.prog->platform, area);
    const std::string path = (m.folder.Path() / "match.png").string();
    auto save = ExpectFileDialog(m.prog->Window(), path, "保存图片");
    m.Dlg().OnMenuEntry(DemoShell::kMenuSavePicture);
    ASSERT_TRUE(save.Wait());
    const QImage saved(QString::fromStdString(path));
    ASSERT_FALSE(saved.isNull()) << "no PNG at " << path;
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), want);
    EXPECT_TRUE(StandingAt(m.Dlg(), 7));
    ASSERT_TRUE(StepToEnd(m.Dlg(), 7));
}

// 导出动画 of a naive run standing at a point after its slides: every frame of the slides is in
// it at the slider's pace (at 0, the least of 2/100 s), and the pictures of the points are
// the window's.
TEST(MatchExportGui, TheSlidesFramesAreInItAndThePointsAreTheWindowsPictures) {
    MatchOnQt m;
    m.prog->Click(IDC_NAIVE);
    const Rect area = m.Dlg().PictureArea();
    std::vector<Pixels> atPoint;
    const long k = 16;
    for (long n = 1; n <= k; ++n) {
        ASSERT_TRUE(StepOn(m.Dlg(), n == 1 ? 1 : n - 1, n));
        Drain();
        atPoint.push_back(PixelsOf(ShownPicture(m.prog->platform, area)));
    }
    const std::string path = (m.folder.Path() / "naive.gif").string();
    const std::optional<DecodedGif> gif = ExportThroughMenu(m.prog->Window(), m.Dlg(), path);
    ASSERT_TRUE(gif);
    ExpectPointsAsStepped(*gif, atPoint);
    long frames = 0;
    for (int d : gif->delaysCs) frames += d == 2 ? 1 : 0;
    // A slide of one cell is 40 frames, the pattern slid by then; its last frame is the
    // picture of the point it ends before, which is shown for the point's pause.
    EXPECT_GE(frames, 39) << "the frames of the slides";
    ASSERT_TRUE(PumpUntil("the run to stand at its point", [&] { return StandingAt(m.Dlg(), k); }));
}

}  // namespace
}  // namespace demo::gui
