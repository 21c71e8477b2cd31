// 导出动画 on the recording implementation: the GIF's frames are the pictures stepping shows,
// the run stands where it stood afterwards, and a cancel or a failed write leaves no file. And
// the encoder itself: what it writes giflib reads back as it was given.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/fake/fake_platform.h"
#include "shell/file_read.h"
#include "shell/file_write.h"
#include "shell/gif_export.h"
#include "tests/support/eventually.h"
#include "tests/support/fake_screen.h"
#include "tests/support/run_folder.h"
#include "tests/support/step_shell.h"

namespace demo::testing {
namespace {

struct Exporter {
    RunFolder folder;
    FakePlatform fake;
    StepShell shell{fake};
    // The picture at each point the run stood at so far, from 1.
    std::vector<Pixels> atPoint;
    explicit Exporter(bool stepControl = false) {
        shell.SetStepControl(stepControl);
        shell.manualFrameMs = 0;
        shell.RunMainDialog();
        DialogData answer;
        answer.edits = {{kStepEdit, "甲"}};
        fake.ScriptDialog(answer);
        shell.OnCommand(kGenRun);
    }
    Pixels Picture() {
        Pixels p;
        fake.FramePixels(shell.PictureArea(), p);
        return p;
    }
    // Steps to point `to` (or the run's end with 0), keeping the picture at every point.
    ::testing::AssertionResult StepTo(long to) {
        for (long n = 1;; ++n) {
            if (!shell.WaitForRunPoint(n))
                return ::testing::AssertionFailure() << "the run did not reach point " << n;
            if (!shell.RunExists()) return ::testing::AssertionSuccess();
            atPoint.push_back(Picture());
            if (n == to) return ::testing::AssertionSuccess();
            shell.OnNextStep();
        }
    }
    std::string Path(const char* name) { return (folder.Path() / name).string(); }
    std::optional<DecodedGif> Export(const std::string& path) {
        fake.ScriptFile(path);
        shell.OnMenuEntry(DemoShell::kMenuExport);
        if (!std::filesystem::exists(path)) return std::nullopt;
        return DecodeGif(ReadFileBounded(path, 64 << 20).bytes);
    }
    // The folder's files other than the listings: what an export left.
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
            if (e.path().filename() != "text") names.push_back(e.path().filename().string());
        return names;
    }
};

// The frames a pacing point shows are those held for its pause (1 s at the slider's 1000);
// the animation's frames in manual mode take 2/100 s here (manualFrameMs 0).
std::vector<Pixels> PointFrames(const DecodedGif& gif) {
    std::vector<Pixels> points;
    for (size_t i = 0; i < gif.frames.size(); ++i)
        if (gif.delaysCs[i] >= 100) points.push_back(gif.frames[i]);
    return points;
}

// Standing at point k, or after the end (0): the GIF holds every point from the first to
// there as stepping showed it, the last one 3 s, and loops; the run is as it was. With the
// teacher's control on too, whose run counts its steps first.
TEST(ExportAnimation, FramesAreThePicturesOfEachPointAndTheRunStaysWhereItWas) {
    for (const auto& [k, stepControl] : std::vector<std::pair<long, bool>>{
             {1, false}, {3, false}, {6, false}, {0, false}, {3, true}, {0, true}}) {
        SCOPED_TRACE("standing at point " + std::to_string(k) +
                     (stepControl ? ", the step control on" : ""));
        Exporter e(stepControl);
        ASSERT_TRUE(e.StepTo(k));
        const Screen before = ScreenOf(e.fake);
        const RunCounts counts = e.shell.Counts();
        const long step = e.shell.Step();
        const long total = e.shell.Total();
        const Pixels last = e.Picture();
        ASSERT_TRUE(e.shell.CanExport());

        const std::optional<DecodedGif> gif = e.Export(e.Path("run.gif"));
        ASSERT_TRUE(gif) << "no GIF written, or giflib cannot read it";
        EXPECT_TRUE(gif->loops);
        EXPECT_EQ(gif->w, e.shell.PictureArea().r);
        EXPECT_EQ(gif->h, e.shell.PictureArea().b);
        ASSERT_FALSE(gif->frames.empty());
        EXPECT_EQ(gif->delaysCs.back(), 300) << "the last picture is held 3 s";
        for (int d : gif->delaysCs) EXPECT_GE(d, 2);
        // Four frames of the animation before each point (the circles move every frame).
        const size_t points = e.atPoint.size();
        EXPECT_GE(gif->frames.size(), 4 * points);
        // After the last point the run's end draws nothing: no picture of its own.
        const std::vector<Pixels> shown = PointFrames(*gif);
        ASSERT_EQ(shown.size(), points);
        for (size_t i = 0; i < points; ++i)
            EXPECT_TRUE(shown[i] == e.atPoint[i]) << "the picture of point " << i + 1;
        EXPECT_TRUE(gif->frames.back() == last);
        EXPECT_EQ(gif->frames.front().rgb.size(), last.rgb.size());

        EXPECT_EQ(Differences(ScreenOf(e.fake), before), "");
        EXPECT_EQ(e.shell.Step(), step);
        EXPECT_EQ(e.shell.Total(), total);
        EXPECT_EQ(e.shell.Counts(), counts);
        EXPECT_TRUE(e.shell.Manual());
        EXPECT_FALSE(e.fake.Held());
        if (k == 0) {
            ASSERT_TRUE(e.shell.WaitForRunEnd());
            EXPECT_FALSE(e.shell.RunExists());
            EXPECT_TRUE(e.shell.CanExport()) << "the run can be exported again";
        } else {
            ASSERT_TRUE(e.shell.WaitForRunPoint(k));
            EXPECT_TRUE(e.shell.Run().StandingAt(k));
            EXPECT_TRUE(FinishRun(e.shell, k));
        }
        EXPECT_EQ(e.fake.DialogsShown(), std::vector<int>{130}) << "answered once";
    }
}

// An automatic run stays automatic, waiting out its pause at the point it came back to.
TEST(ExportAnimation, AnAutomaticRunStaysAutomatic) {
    Exporter e;
    ASSERT_TRUE(e.StepTo(2));
    e.fake.SetSliderPos(kGenSlider, 5000);
    e.shell.OnToggleMode();
    ASSERT_TRUE(Eventually([&] { return e.shell.Step() == 3; }))
        << "waited for the run to reach point 3";
    const std::optional<DecodedGif> gif = e.Export(e.Path("auto.gif"));
    ASSERT_TRUE(gif);
    EXPECT_EQ(PointFrames(*gif).size(), 3u);
    EXPECT_FALSE(e.shell.Manual());
    EXPECT_EQ(e.fake.Control(kGenMode).text, "转为手动");
    EXPECT_EQ(e.shell.Step(), 3);
    // Its frames took the slider's pace: 5000 / 10 ms each; a point its pause.
    EXPECT_EQ(gif->delaysCs.front(), 50);
}

// Cancelled, or the file not written: no file, nothing beside it; a failure says so. The run
// is where it was either way.
TEST(ExportAnimation, CancelOrAFailedWriteLeavesNoFile) {
    Exporter e;
    ASSERT_TRUE(e.StepTo(4));
    const Screen before = ScreenOf(e.fake);

    e.fake.ScriptProgress(false);
    EXPECT_FALSE(e.Export(e.Path("cancelled.gif")));
    EXPECT_EQ(e.fake.ProgressBoxes(), 1);
    ASSERT_TRUE(e.shell.WaitForRunPoint(4));
    EXPECT_EQ(e.Files(), std::vector<std::string>{});
    EXPECT_TRUE(e.fake.MessageBoxes().empty() ||
                e.fake.MessageBoxes().back().find("导出") == std::string::npos);

    const std::filesystem::path folder = e.folder.Path() / "a-folder";
    std::filesystem::create_directory(folder);
    e.Export(folder.string());
    ASSERT_TRUE(e.shell.WaitForRunPoint(4));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    ASSERT_FALSE(e.fake.MessageBoxes().empty());
    EXPECT_EQ(e.fake.MessageBoxes().back(), "无法导出动画“" + folder.string() + "”。");
    std::filesystem::remove(folder);

    SetSyncFunction([](int) { return -1; });
    EXPECT_FALSE(e.Export(e.Path("unsynced.gif")));
    SetSyncFunction(nullptr);
    ASSERT_TRUE(e.shell.WaitForRunPoint(4));
    EXPECT_EQ(e.fake.MessageBoxes().back(), "无法导出动画“" + e.Path("unsynced.gif") + "”。");
    EXPECT_EQ(e.Files(), std::vector<std::string>{});

    EXPECT_EQ(Differences(ScreenOf(e.fake), before), "");
    EXPECT_TRUE(e.shell.Run().StandingAt(4));
}

// The entry: while the run stands at a point, after it ended, and no longer once the
// program's own controls were used; the save dialog suggests the program's name and the time.
TEST(ExportAnimation, TheEntryIsThereWhileTheRunCanBeGoneThroughAgain) {
    Exporter e;
    auto entry = [&] {
        for (const MenuEntry& m : e.shell.MenuEntries())
            if (m.command == DemoShell::kMenuExport) return m;
        return MenuEntry{};
    };
    EXPECT_EQ(entry().text, "导出动画(&E)...");
    EXPECT_EQ(entry().keys, "Ctrl+E");
    ASSERT_TRUE(e.StepTo(2));
    EXPECT_TRUE(entry().enabled);
    ASSERT_TRUE(FinishRun(e.shell, 2));
    EXPECT_TRUE(entry().enabled) << "after the run's end";
    e.fake.ScriptFile(std::nullopt);
    e.shell.ExportAnimation();
    ASSERT_EQ(e.fake.SaveDialogs().size(), 1u);
    const std::string suggested = e.fake.SaveDialogs()[0];
    EXPECT_EQ(suggested.rfind(e.folder.Path().string() + "/Generic ", 0), 0u) << suggested;
    EXPECT_TRUE(suggested.ends_with(".gif")) << suggested;
    EXPECT_EQ(e.fake.ProgressBoxes(), 0) << "cancelled in the save dialog: nothing gone through";
    e.shell.OnCommand(kGenGated);  // a control of the program's own
    EXPECT_FALSE(entry().enabled);
    EXPECT_FALSE(e.shell.CanExport());

    FakePlatform fresh;
    StepShell idle{fresh};
    idle.RunMainDialog();
    EXPECT_FALSE(idle.CanExport()) << "before any run";
}

// ----- the encoder ------------------------------------------------------------------------

Pixels Filled(int w, int h, Rgb c) {
    return {w, h, std::vector<Rgb>(static_cast<size_t>(w) * h, c)};
}

TEST(GifAnimation, DecodesToThePicturesGivenEachFrameOnlyWhatChanged) {
    const Rgb red = MakeRgb(255, 0, 0), blue = MakeRgb(0, 0, 255), grey = MakeRgb(200, 200, 200);
    Pixels a = Filled(40, 30, grey);
    Pixels b = a;
    for (int y = 5; y < 9; ++y)
        for (int x = 10; x < 13; ++x) b.rgb[y * 40 + x] = red;
    Pixels c = b;
    c.rgb[29 * 40 + 39] = blue;
    GifAnimation gif({red, blue, grey});
    gif.AddFrame(a, 1000);
    gif.AddFrame(b, 20);
    gif.AddFrame(b, 30);  // nothing changed: the frame before is shown longer
    gif.AddFrame(c, 500);
    gif.HoldLast(3000);
    EXPECT_EQ(gif.Frames(), 3u);
    const std::optional<DecodedGif> d = DecodeGif(gif.Encode());
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->loops);
    ASSERT_EQ(d->frames.size(), 3u);
    EXPECT_TRUE(d->frames[0] == a);
    EXPECT_TRUE(d->frames[1] == b);
    EXPECT_TRUE(d->frames[2] == c);
    EXPECT_EQ(d->delaysCs, (std::vector<int>{100, 5, 300}));
    EXPECT_EQ(d->rects[1].l, 10);
    EXPECT_EQ(d->rects[1].t, 5);
    EXPECT_EQ(d->rects[1].r, 13);
    EXPECT_EQ(d->rects[1].b, 9);
    EXPECT_EQ(d->rects[2].r - d->rects[2].l, 1);
    EXPECT_EQ(d->rects[2].b - d->rects[2].t, 1);
}

// More colours than a palette holds: the program's colours stay exact, the others go to the
// nearest entry.
TEST(GifAnimation, MoreThan255ColoursKeepTheProgramsOwnAndTakeTheNearest) {
    const Rgb mark = MakeRgb(1, 2, 3);
    Pixels p = Filled(300, 2, 0);
    for (int x = 0; x < 300; ++x) {
        p.rgb[x] = MakeRgb(x % 256, x / 2 % 256, 7);
        p.rgb[300 + x] = x == 150 ? mark : MakeRgb(x % 256, 0, 0);
    }
    GifAnimation gif({mark});
    gif.AddFrame(p, 100);
    const std::optional<DecodedGif> d = DecodeGif(gif.Encode());
    ASSERT_TRUE(d);
    ASSERT_EQ(d->frames.size(), 1u);
    EXPECT_LE(d->palette.size(), 256u);
    EXPECT_EQ(d->frames[0].rgb[450], mark);
    std::vector<Rgb> used(d->palette.begin(), d->palette.end());
    for (size_t i = 0; i < p.rgb.size(); ++i)
        EXPECT_EQ(d->frames[0].rgb[i], NearestColour(used, p.rgb[i])) << "pixel " << i;
}

TEST(GifAnimation, DelaysAreHundredthsRoundedOnTheWholeAndNeverUnderTwo) {
    struct Case {
        std::vector<long> ms;
        std::vector<int> cs;
    };
    for (const Case& c : std::vector<Case>{{{1000, 20, 3000}, {100, 2, 300}},
                                           {{0, 0, 0}, {2, 2, 2}},
                                           {{15, 15, 15, 15}, {2, 2, 2, 2}},
                                           {{33, 33, 33, 100}, {3, 4, 3, 10}}}) {
        EXPECT_EQ(GifAnimation::DelaysCs(c.ms), c.cs);
    }
}

}  // namespace
}  // namespace demo::testing
