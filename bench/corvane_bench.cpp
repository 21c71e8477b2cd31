// Corvane: one frame of a record moving over the loser tree on the Qt canvas, with the GUI's
// paint of it, for the largest tree the screen holds; and both runs on the twenty-record
// sample, on the recording implementation and on Qt.
//
// The benchmarks' screen is 1024 x 768, where eight files fit. The ten files a 1920 x 1080
// screen holds are measured on one of that size: ./demo bench runs the tree frame again on a
// second Xvfb of 1920 x 1080 with openbox.
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/bench_support.h"
#include "corvane/corvane_dlg.h"
#include "shell/fake/fake_platform.h"

namespace {

using corvane::CCorvaneDlg;

// Corvane reads its listings from text/ and writes its files into the current folder: its
// benchmarks work in a folder of their own, and go back when they end.
class InCorvaneFolder {
  public:
    InCorvaneFolder() : old_(std::filesystem::current_path()) {
        static const std::filesystem::path dir = [] {
            const auto d = std::filesystem::path(bench::ScratchDir()) / "corvane";
            std::filesystem::create_directories(d);
            if (std::filesystem::is_directory("text"))
                std::filesystem::copy("text", d / "text",
                                      std::filesystem::copy_options::recursive |
                                          std::filesystem::copy_options::skip_existing);
            return d;
        }();
        std::filesystem::current_path(dir);
    }
    ~InCorvaneFolder() { std::filesystem::current_path(old_); }

  private:
    std::filesystem::path old_;
};

const std::string& TwentyFile() {
    static const std::string path = [] {
        const std::string p = bench::ScratchDir() + "/corvane-twenty.txt";
        std::ofstream(p) << "51 1\n49 2\n39 3\n46 4\n38 5\n29 6\n14 7\n61 8\n15 9\n30 10\n"
                            "1 11\n48 12\n52 13\n3 14\n63 15\n27 16\n4 17\n13 18\n89 19\n24 20\n";
        return p;
    }();
    return path;
}

// What both runs leave when they went right: seven small files, the last of two records,
// and the output in ascending order.
bool SmallFilesMade(const CCorvaneDlg& dlg) {
    std::ifstream last("6");
    int lines = 0;
    for (std::string line; std::getline(last, line);) ++lines;
    return dlg.k == 7 && lines == 2;
}
bool OutputSorted() {
    std::ifstream in("sorted.txt");
    int n = 0, prev = INT32_MIN, key = 0, info = 0;
    while (in >> key >> info) {
        if (key < prev) return false;
        prev = key;
        ++n;
    }
    return n == 20;
}

// The output of an earlier merge removed: a file of the user's by that name would be asked
// about before it is written over, which is not the run being measured.
void RemoveOutput() {
    std::error_code ec;
    std::filesystem::remove("sorted.txt", ec);
}

struct SharedCorvane {
    bench::CountingQtPlatform platform;
    std::unique_ptr<CCorvaneDlg> dlg;
};

SharedCorvane* Corvane() {
    static SharedCorvane* shared = [] {
        auto* s = new SharedCorvane;
        bench::OnGui([&] {
            s->dlg = std::make_unique<CCorvaneDlg>(s->platform);
            s->platform.OpenMainDialog(s->dlg->Config().mainDialog, *s->dlg, s->dlg->Background());
        });
        bench::CloseAtExit(s);
        return s;
    }();
    return shared;
}

// One frame over the whole tree of the largest k that fits: the record drawn, the frame's
// pause (none, at slider 0), the record erased, every node, leaf, label and edge drawn
// again; then the GUI thread delivers the update that asks for, and paints it.
void BM_CorvaneTreeFrameQt(benchmark::State& state) {
    InCorvaneFolder here;
    SharedCorvane* c = Corvane();
    CCorvaneDlg& dlg = *c->dlg;
    const demo::Geometry& g = dlg.Geo();
    int k = corvane::kMaxFiles;
    while (k > 0 && !corvane::ComputeTreeLayout(k, g.AreaWidth, g.AreaHeight, dlg.FontH).fits) --k;
    if (k == 0 || !dlg.LayoutTree(k) || !bench::AutomaticNoDelay(dlg, corvane::IDC_SLIDER)) {
        state.SkipWithError("no tree fits, or the slider is not at 0");
        return;
    }
    // A tree in the middle of a merge: every node holds a loser, every leaf a record.
    dlg.ls.assign(static_cast<size_t>(k), 0);
    dlg.b.assign(static_cast<size_t>(k) + 1, corvane::Record{corvane::MINKEY, 0});
    for (int i = 0; i < k; ++i) {
        dlg.ls[static_cast<size_t>(i)] = (i * 7 + 3) % k;
        dlg.b[static_cast<size_t>(i)] = {1000 + 37 * i, i};
    }
    dlg.EraseDrawingArea();
    dlg.DrawTree();
    // The tree painted before the frames' paints are counted.
    bench::OnGui([] { QCoreApplication::processEvents(); });
    bench::FramePainter painter(c->platform);
    // Back and forth over the tree, from the first leaf towards the output list.
    const demo::Point leaf = dlg.NodePos[static_cast<size_t>(k)];
    const demo::Point a{leaf.x, leaf.y}, b{(leaf.x + corvane::R + 110) / 2, leaf.y / 2};
    bool forth = true;
    long frames = 0;
    std::chrono::steady_clock::duration drawing{}, painting{};
    for (auto _ : state) {
        const demo::Point p = forth ? a : b;
        const auto t0 = std::chrono::steady_clock::now();
        dlg.MoveFrameOverTree(p.x, p.y, 1037, 1);
        const auto t1 = std::chrono::steady_clock::now();
        painter.Paint();
        painting += std::chrono::steady_clock::now() - t1;
        drawing += t1 - t0;
        forth = !forth;
        ++frames;
    }
    const long paints = painter.Paints();
    const auto us = [frames](std::chrono::steady_clock::duration d) {
        return frames ? std::chrono::duration<double, std::micro>(d).count() /
                            static_cast<double>(frames)
                      : 0.0;
    };
    state.counters["k"] = k;
    state.counters["client_w"] = g.ClientWidth;
    state.counters["draw_us"] = us(drawing);
    state.counters["paint_us"] = us(painting);
    state.counters["paints_per_frame"] =
        frames ? static_cast<double>(paints) / static_cast<double>(frames) : 0;
    // The goal is for k = 10, which a 1920 x 1080 screen holds; a smaller screen's largest
    // tree is measured against it all the same, and named.
    bench::Goal("Corvane: a tree frame at k = " + std::to_string(k) + " with its paint" +
                    (k == 10 ? "" : " (the goal is k = 10)"),
                us(drawing + painting), 1670, "us");
}
BENCHMARK(BM_CorvaneTreeFrameQt)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Types `text` into dialog `id` and confirms it; a dialog that is not it is closed.
void AnswerInput(int id, const std::string& text) {
    bench::AnswerEdits(id, {{corvane::IDC_INPUT, text}});
}

demo::DialogData Typed(const std::string& text) {
    return demo::DialogData{0, {{corvane::IDC_INPUT, text}}};
}

void BM_CorvaneSmallFilesRunFake(benchmark::State& state) {
    InCorvaneFolder here;
    bench::CountingFakePlatform fake;
    CCorvaneDlg dlg(fake);
    dlg.RunMainDialog();
    bench::RunsOnFake(
        state, dlg, fake, corvane::IDC_SLIDER,
        [&] {
            fake.ScriptDialog(Typed("3"));
            fake.ScriptFile(TwentyFile());
            dlg.OnMakeSmallFile();
        },
        [&] { return SmallFilesMade(dlg); }, "the seven small files were not made");
}
BENCHMARK(BM_CorvaneSmallFilesRunFake)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CorvaneMergeRunFake(benchmark::State& state) {
    InCorvaneFolder here;
    bench::CountingFakePlatform fake;
    CCorvaneDlg dlg(fake);
    dlg.RunMainDialog();
    // The small files of one first run, merged again at every iteration.
    bench::AutomaticNoDelay(dlg, corvane::IDC_SLIDER);
    fake.ScriptDialog(Typed("3"));
    fake.ScriptFile(TwentyFile());
    dlg.OnMakeSmallFile();
    if (!dlg.WaitForRunEnd(120000) || !SmallFilesMade(dlg)) {
        state.SkipWithError("the small files were not made");
        return;
    }
    bench::RunsOnFake(
        state, dlg, fake, corvane::IDC_SLIDER,
        [&] {
            RemoveOutput();
            fake.ScriptDialog(Typed("sorted.txt"));
            dlg.OnMakeOneBigFile();
        },
        OutputSorted, "the output is not the twenty records in order");
}
BENCHMARK(BM_CorvaneMergeRunFake)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// On Qt the dialogs are answered as a user would: dialog 129 and the file dialog, dialog 130.
// Their opening and closing is part of the time.
void BM_CorvaneSmallFilesRunQt(benchmark::State& state) {
    InCorvaneFolder here;
    SharedCorvane* c = Corvane();
    CCorvaneDlg& dlg = *c->dlg;
    bench::RunsOnQt(
        state, dlg, c->platform, corvane::IDC_SLIDER,
        [&] {
            AnswerInput(129, "3");
            dlg.OnMakeSmallFile();
            bench::AnswerFileDialog(TwentyFile());  // asked for once the run is released
        },
        [&] { return SmallFilesMade(dlg); }, "the seven small files were not made");
}
BENCHMARK(BM_CorvaneSmallFilesRunQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CorvaneMergeRunQt(benchmark::State& state) {
    InCorvaneFolder here;
    SharedCorvane* c = Corvane();
    CCorvaneDlg& dlg = *c->dlg;
    if (!SmallFilesMade(dlg)) {
        state.SkipWithError("run after BM_CorvaneSmallFilesRunQt, which makes the small files");
        return;
    }
    bench::RunsOnQt(
        state, dlg, c->platform, corvane::IDC_SLIDER,
        [&] {
            RemoveOutput();
            dlg.OnMakeOneBigFile();
            AnswerInput(130, "sorted.txt");  // asked for once the run is released
        },
        OutputSorted, "the output is not the twenty records in order");
    // Half of the largest part before the listing was shown once filled: 8.96 s of control
    // round trips, on Xvfb with openbox under load.
    bench::LargestPartGoal(state, "Corvane: slider-0 merge, largest part (before: 8964 ms)", 4482);
}
BENCHMARK(BM_CorvaneMergeRunQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The longest run of the samples that the screen holds: the merge of the twenty records cut
// into as many small files as fit the tree (seven of N = 3 at 1024 pixels, ten of N = 2 on a
// 1920-pixel screen). Made here if the small files of another N are there.
int LongestMergeN(const CCorvaneDlg& dlg) {
    const demo::Geometry& g = dlg.Geo();
    for (int n = 1; n <= corvane::kMaxN; ++n)
        if (corvane::ComputeTreeLayout((20 + n - 1) / n, g.AreaWidth, g.AreaHeight, dlg.FontH).fits)
            return n;
    return 0;
}

bool MakeSmallFilesOnQt(CCorvaneDlg& dlg, int n) {
    if (dlg.N == n && dlg.k == (20 + n - 1) / n &&
        std::filesystem::exists(std::to_string(dlg.k - 1)))
        return true;
    if (!bench::StopAtFirstPacingPoint(dlg, corvane::IDC_SLIDER, [&] {
            bench::OnGui([&] {
                AnswerInput(129, std::to_string(n));
                dlg.OnMakeSmallFile();
                bench::AnswerFileDialog(TwentyFile());
            });
        }))
        return false;
    dlg.OnToggleMode();
    return dlg.WaitForRunEnd(120000) && dlg.k == (20 + n - 1) / n;
}

// Back from the merge's last point: the run gone through again from its start to the point
// before, its picture held, the point's picture painted.
void BM_CorvaneMergeStepBackFromLastQt(benchmark::State& state) {
    InCorvaneFolder here;
    SharedCorvane* c = Corvane();
    CCorvaneDlg& dlg = *c->dlg;
    const int n = LongestMergeN(dlg);
    if (n == 0 || !MakeSmallFilesOnQt(dlg, n)) {
        state.SkipWithError("the small files were not made");
        return;
    }
    // In manual mode the step messages are message boxes: each answered as it opens, as a
    // user stepping through the run would.
    bench::MessageBoxAnswerer answerer(
        [](QMessageBox* box) {
            if (box->buttons().size() == 1) box->buttons().front()->click();
        },
        5);
    const bool ok = bench::TimeStepBacks(state, dlg, corvane::IDC_SLIDER, [&] {
        bench::OnGui([&] {
            RemoveOutput();
            dlg.OnMakeOneBigFile();
            AnswerInput(130, "sorted.txt");  // asked for in the run, after the files are read
        });
    });
    if (ok && !OutputSorted()) state.SkipWithError("the output is not the twenty records in order");
    state.counters["N"] = n;
    state.counters["k"] = dlg.k;
}
BENCHMARK(BM_CorvaneMergeStepBackFromLastQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

namespace {

// The merge's cost per pacing point as the tree grows: 6, 12 and 21 records cut by N = 3
// into k = 2, 4 and 7 small files, each merged on Qt at slider 0 in turn within one
// iteration, so that the three meet the same load. The run's time over its points.
void BM_CorvaneMergePerPointQt(benchmark::State& state) {
    InCorvaneFolder here;
    SharedCorvane* c = Corvane();
    CCorvaneDlg& dlg = *c->dlg;
    const int ks[] = {2, 4, 7};
    double perPointUs[3] = {0, 0, 0};
    for (auto _ : state) {
        double total = 0;
        for (int i = 0; i < 3; ++i) {
            const int records = 3 * ks[i];
            const std::string file =
                bench::ScratchDir() + "/corvane-" + std::to_string(records) + ".txt";
            {
                std::ofstream out(file);
                for (int r = 1; r <= records; ++r) out << (r * 37) % 101 << " " << r << "\n";
            }
            if (!bench::StopAtFirstPacingPoint(dlg, corvane::IDC_SLIDER, [&] {
                    bench::OnGui([&] {
                        AnswerInput(129, "3");
                        dlg.OnMakeSmallFile();
                        bench::AnswerFileDialog(file);
                    });
                })) {
                state.SkipWithError("the small files' run did not start");
                return;
            }
            dlg.OnToggleMode();
            if (!dlg.WaitForRunEnd(120000) || dlg.k != ks[i]) {
                state.SkipWithError("the small files were not made");
                return;
            }
            double seconds = 0;
            if (!bench::TimeRun(
                    state, dlg, corvane::IDC_SLIDER,
                    [&] {
                        bench::OnGui([&] {
                            RemoveOutput();
                            dlg.OnMakeOneBigFile();
                            AnswerInput(130, "sorted.txt");
                        });
                    },
                    nullptr, &seconds))
                return;
            const double us = seconds * 1e6;
            std::ifstream merged("sorted.txt");
            int lines = 0;
            for (std::string line; std::getline(merged, line);) ++lines;
            if (lines != records) {
                state.SkipWithError("the merge did not write all the records");
                return;
            }
            const long points = dlg.Run().PassPoints();
            perPointUs[i] = us / static_cast<double>(std::max(1L, points));
            total += us;
        }
        state.SetIterationTime(total * 1e-6);
        bench::Goal("Corvane: cost per pacing point, k = 7 over k = 2 (flat)",
                    perPointUs[2] / perPointUs[0], 1.2, "x");
    }
    state.counters["k2_us_per_point"] = perPointUs[0];
    state.counters["k4_us_per_point"] = perPointUs[1];
    state.counters["k7_us_per_point"] = perPointUs[2];
}
BENCHMARK(BM_CorvaneMergePerPointQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace
