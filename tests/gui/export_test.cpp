// 导出动画 on Qt: the frames of the GIF, decoded with giflib, are the window's pictures at each
// point stepped to, the run stands where it stood afterwards, and a cancel writes nothing.
#include <gtest/gtest.h>

#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <filesystem>

#include "pellam/pellam_dlg.h"
#include "shell/file_read.h"
#include "shell/gif_export.h"
#include "tests/gui/export_support.h"
#include "tests/gui/gui_support.h"

namespace demo::gui {
namespace {

using namespace pellam;

struct PellamExport {
    RunFolder folder;
    Program<CPellamDlg> prog;
    CPellamDlg& Dlg() { return *prog.dlg; }
    std::vector<Pixels> atPoint;  // the window's picture at each point stepped to

    [[nodiscard]] bool Start() {
        Dlg().manualFrameMs = 0;
        Expectation file = ExpectFileDialog(
            prog.Window(), std::string(DEMO_SOURCE_DIR) + "/samples/pellam-eight-records.txt");
        prog.Click(IDC_READ_FILE);
        if (!file.Wait()) return false;
        Expectation chooser = ExpectChooser(prog.Window(), "请选择", IDC_BIG_TOP);
        prog.Click(IDC_DEMO);
        return chooser.Wait();
    }
    Pixels Shown() {
        Drain();
        return PixelsOf(ShownPicture(prog.platform, Dlg().PictureArea()));
    }
    // Steps from point 1 to `to`, keeping the window's picture at each.
    [[nodiscard]] bool StepTo(long to) {
        for (long n = 1; n <= to; ++n) {
            if (n > 1) Dlg().OnNextStep();
            if (!PumpUntil("the run to stand at point " + std::to_string(n),
                           [&] { return StandingAt(Dlg(), n); }))
                return false;
            atPoint.push_back(Shown());
        }
        return true;
    }
};

TEST(ExportGui, FramesAreTheWindowsPicturesAtEachPointAndTheRunStaysThere) {
    PellamExport e;
    ASSERT_TRUE(e.Start());
    const long k = 12;
    ASSERT_TRUE(e.StepTo(k));
    const QtScreen before = ScreenOf(e.prog.platform);
    const RunCounts counts = e.Dlg().Counts();
    const std::string path = (e.folder.Path() / "堆.gif").string();
    const std::optional<DecodedGif> gif = ExportThroughMenu(e.prog.Window(), e.Dlg(), path);
    ASSERT_TRUE(gif);
    EXPECT_TRUE(gif->loops);
    EXPECT_LE(gif->palette.size(), 256u);
    // A point's picture is shown for the slider's pause (at least 0.5 s), a frame of a move
    // 2/100 s (manual mode, no pause between frames here), the last 3 s.
    EXPECT_EQ(gif->delaysCs.back(), 300);
    EXPECT_GT(gif->frames.size(), PointFrames(*gif, 50).size()) << "the moves' frames are in it";
    ExpectPointsAsStepped(*gif, e.atPoint);

    ASSERT_TRUE(PumpUntil("the run to stand at point 12", [&] { return StandingAt(e.Dlg(), k); }));
    Drain();
    EXPECT_EQ(Differences(ScreenOf(e.prog.platform), before), "");
    EXPECT_EQ(e.Dlg().Counts(), counts);
    EXPECT_TRUE(e.Dlg().Manual());
    EXPECT_TRUE(e.Shown() == e.atPoint.back()) << "the window shows the point as before";
    ASSERT_TRUE(StepToEnd(e.Dlg(), k));
}

// After the run's end: the whole run, its last picture the end's; the window as it was. The
// menu's key does the same as the entry.
TEST(ExportGui, AnEndedRunIsExportedWholeByTheKey) {
    PellamExport e;
    ASSERT_TRUE(e.Start());
    e.prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
    e.prog.Click(IDC_MODE);
    ASSERT_TRUE(PumpUntil("the run to end", [&] { return e.Dlg().RunFinished(); }));
    const long points = e.Dlg().Run().PassPoints();
    Drain();
    // The user's pace after the end; the run's own end set 1000, and its replay must not.
    e.prog.Find<QSlider>(IDC_SLIDER)->setValue(2000);
    const QtScreen before = ScreenOf(e.prog.platform);
    const Pixels end = e.Shown();
    ASSERT_TRUE(e.Dlg().CanExport());
    const std::string path = (e.folder.Path() / "whole.gif").string();
    auto save = ExpectFileDialog(e.prog.Window(), path, "导出动画");
    e.prog.Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e.prog.Window()));
    QTest::keyClick(e.prog.Window(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(save.Wait());
    ASSERT_TRUE(PumpUntil("the GIF to be written", [&] { return std::filesystem::exists(path); }));
    ASSERT_TRUE(PumpUntil("the export's pass to end", [&] { return e.Dlg().RunFinished(); }));
    const std::optional<DecodedGif> gif = DecodeGif(ReadFileBounded(path, 64 << 20).bytes);
    ASSERT_TRUE(gif);
    // At the slider's 2000 a point is shown 2 s; the last picture 3 s.
    long ms = 0;
    for (int d : gif->delaysCs) ms += 10L * d;
    EXPECT_GE(ms, 2000 * (points - 1) + 3000);
    EXPECT_TRUE(gif->frames.back() == InPalette(end, gif->palette));
    Drain();
    EXPECT_EQ(Differences(ScreenOf(e.prog.platform), before), "");
    EXPECT_EQ(e.prog.Find<QSlider>(IDC_SLIDER)->value(), 2000) << "the slider is the user's";
}

// Cancelled in the progress box: no file, nothing beside it, the run where it was.
TEST(ExportGui, CancelLeavesNoFile) {
    PellamExport e;
    ASSERT_TRUE(e.Start());
    ASSERT_TRUE(e.StepTo(3));
    const QtScreen before = ScreenOf(e.prog.platform);
    // The progress box shows only after a second; cancelled at once, it is cancelled all
    // the same.
    const std::string path = (e.folder.Path() / "cancelled.gif").string();
    auto save = ExpectFileDialog(e.prog.Window(), path, "导出动画");
    bool cancelled = false;
    QTimer poke;
    QObject::connect(&poke, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* box = qobject_cast<QProgressDialog*>(w))
                for (QPushButton* b : box->findChildren<QPushButton*>())
                    if (b->text() == "取消") {
                        b->click();
                        cancelled = true;
                    }
    });
    poke.start(0);
    e.Dlg().OnMenuEntry(DemoShell::kMenuExport);
    poke.stop();
    ASSERT_TRUE(save.Wait());
    EXPECT_TRUE(cancelled) << "no progress box was there to cancel";
    EXPECT_FALSE(std::filesystem::exists(path));
    for (const auto& f : std::filesystem::directory_iterator(e.folder.Path()))
        EXPECT_EQ(f.path().filename(), "text") << "left behind: " << f.path();
    ASSERT_TRUE(PumpUntil("the run to stand at point 3", [&] { return StandingAt(e.Dlg(), 3); }));
    Drain();
    EXPECT_EQ(Differences(ScreenOf(e.prog.platform), before), "");
}

}  // namespace
}  // namespace demo::gui
