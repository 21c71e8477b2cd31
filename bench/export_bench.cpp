// 导出动画 on Qt: the export of a program's longest sample run, once it has ended, to its
// GIF: the time from the entry to the file written (the run gone through again unseen, every
// frame's picture kept, the GIF encoded and written), and the file's size.
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/bench_support.h"
#include "corvane/corvane_dlg.h"
#include "match/match_dlg.h"
#include "pellam/pellam_dlg.h"
#include "rindle/rindle_dlg.h"
#include "shell/file_read.h"
#include "shell/gif_export.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the run to its end at full speed, then exports it whole once per iteration.
void ExportsOfTheEndedRun(benchmark::State& state, demo::DemoShell& shell, int sliderId,
                          const std::function<void()>& start, const std::string& goal) {
    if (!bench::StopAtFirstPacingPoint(shell, sliderId, start)) {
        state.SkipWithError("the run did not stop at its first pacing point");
        return;
    }
    shell.OnToggleMode();
    if (!shell.WaitForRunEnd(120000)) {
        state.SkipWithError("the run did not end");
        return;
    }
    const long points = shell.Run().PassPoints();
    // The pace a teacher might pick for slides: half a second a point, 50 ms a frame.
    bench::OnGui([&] { shell.SetSliderPos(sliderId, 500); });
    const std::string path =
        (std::filesystem::temp_directory_path() / "demo-export-bench.gif").string();
    double seconds = 0;
    for (auto _ : state) {
        std::filesystem::remove(path);
        const auto t0 = Clock::now();
        bench::OnGui([&] {
            bench::AnswerFileDialog(path);
            shell.ExportAnimation();
        });
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        if (!std::filesystem::exists(path)) {
            state.SkipWithError("no GIF was written");
            return;
        }
    }
    const std::string bytes = demo::ReadFileBounded(path, 256 << 20).bytes;
    const std::optional<demo::DecodedGif> gif = demo::DecodeGif(bytes);
    std::filesystem::remove(path);
    if (!gif) {
        state.SkipWithError("giflib cannot read the GIF");
        return;
    }
    const double mb = static_cast<double>(bytes.size()) / (1 << 20);
    state.counters["points"] = static_cast<double>(points);
    state.counters["frames"] = static_cast<double>(gif->frames.size());
    state.counters["MB"] = mb;
    state.counters["colours"] = static_cast<double>(gif->palette.size());
    if (!goal.empty()) {
        bench::Goal(goal + ": export time", seconds, 10, "s");
        bench::Goal(goal + ": export size", mb, 4, "MB");
    }
}

// Pellam's big-top sort of samples/pellam-max-20-records.txt: 569 points.
void BM_PellamExportBigTopSampleQt(benchmark::State& state) {
    static bench::SharedProgram<pellam::CPellamDlg>* shared = bench::OpenShared<pellam::CPellamDlg>(
        bench::WriteDataFile("export-pellam-20.txt",
                             {{72, 1},  {-5, 2}, {31, 3},  {88, 4},  {14, 5},   {60, 6},  {3, 7},
                              {47, 8},  {95, 9}, {26, 10}, {51, 11}, {-18, 12}, {79, 13}, {40, 14},
                              {66, 15}, {9, 16}, {23, 17}, {84, 18}, {57, 19},  {35, 20}}));
    pellam::CPellamDlg& dlg = *shared->dlg;
    if (dlg.H.length != 20) {
        state.SkipWithError("Pellam refused the sample (is the screen 1024 x 768?)");
        return;
    }
    ExportsOfTheEndedRun(
        state, dlg, pellam::IDC_SLIDER,
        [&] {
            bench::OnGui([&] {
                bench::AnswerChooser(pellam::IDC_BIG_TOP);
                dlg.OnDemoHeapSort();
            });
        },
        "Pellam: the 20-record big-top sort (569 points)");
}
BENCHMARK(BM_PellamExportBigTopSampleQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);

// Rindle's binary insertion of samples/rindle-max-19-records.txt: 353 points.
void BM_RindleExportBinarySampleQt(benchmark::State& state) {
    static bench::SharedProgram<rindle::CRindleDlg>* shared = [] {
        const int keys[] = {52, 17, 88, 3,  61, 40, 95, 26, 74, 9,
                            33, 68, 12, 81, 47, 59, 5,  90, 21};
        std::vector<std::pair<int, int>> records;
        for (int i = 0; i < 19; ++i) records.emplace_back(keys[i], i + 1);
        return bench::OpenShared<rindle::CRindleDlg>(
            bench::WriteDataFile("export-rindle-19.txt", records));
    }();
    rindle::CRindleDlg& dlg = *shared->dlg;
    if (dlg.L.length != 19) {
        state.SkipWithError("Rindle refused the data file (is the screen 1024 wide?)");
        return;
    }
    ExportsOfTheEndedRun(
        state, dlg, rindle::IDC_SLIDER,
        [&] {
            bench::OnGui([&] {
                bench::AnswerChooser(rindle::IDC_BINARY);
                dlg.OnChooseSort();
            });
        },
        "");
}
BENCHMARK(BM_RindleExportBinarySampleQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);

// Match's naive matching of the longest main string a 1024-pixel screen takes, the pattern
// found at its end (S a^10 b, T a^5 b).
void BM_MatchExportLongestNaiveQt(benchmark::State& state) {
    struct Shared {
        bench::CountingQtPlatform platform;
        std::unique_ptr<match::CMatchDlg> dlg;
    };
    static Shared* m = [] {
        auto* m = new Shared;
        bench::OnGui([&] {
            m->dlg = std::make_unique<match::CMatchDlg>(m->platform);
            bench::AnswerEdits(127, {{match::IDC_MAIN_TEXT, std::string(10, 'a') + "b"},
                                     {match::IDC_PATTERN_TEXT, std::string(5, 'a') + "b"},
                                     {match::IDC_START_POS, "1"}});
            m->platform.OpenMainDialog(m->dlg->Config().mainDialog, *m->dlg, m->dlg->Background());
        });
        bench::CloseAtExit(m);
        return m;
    }();
    if (!m->platform.MainWindow()->isVisible()) {
        state.SkipWithError("Match did not open with its strings");
        return;
    }
    // The run's result, a message box, closed as it opens.
    bench::MessageBoxAnswerer closer(
        [](QMessageBox* box) {
            if (box->windowTitle() == "Match") box->reject();
        },
        1);
    ExportsOfTheEndedRun(
        state, *m->dlg, match::IDC_SLIDER,
        [&] { bench::OnGui([&] { m->dlg->OnCommand(match::IDC_NAIVE); }); }, "");
}
BENCHMARK(BM_MatchExportLongestNaiveQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);

// Corvane reads text/ and writes its files in the current folder: a folder of its own here.
void AnswerCorvaneInput(int id, const std::string& text) {
    bench::AnswerEdits(id, {{corvane::IDC_INPUT, text}});
}

// Corvane's merge of the twenty-record sample cut into the most small files the tree holds
// on the screen (seven of N = 3 at 1024 pixels).
void BM_CorvaneExportLongestMergeQt(benchmark::State& state) {
    const std::filesystem::path old = std::filesystem::current_path();
    const auto dir = std::filesystem::path(bench::ScratchDir()) / "corvane-export";
    std::filesystem::create_directories(dir);
    if (std::filesystem::is_directory("text"))
        std::filesystem::copy("text", dir / "text",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::skip_existing);
    std::filesystem::current_path(dir);
    struct Back {
        std::filesystem::path to;
        ~Back() { std::filesystem::current_path(to); }
    } back{old};
    const std::string big = (dir / "twenty.txt").string();
    std::ofstream(big) << "51 1\n49 2\n39 3\n46 4\n38 5\n29 6\n14 7\n61 8\n15 9\n30 10\n"
                          "1 11\n48 12\n52 13\n3 14\n63 15\n27 16\n4 17\n13 18\n89 19\n24 20\n";
    struct Shared {
        bench::CountingQtPlatform platform;
        std::unique_ptr<corvane::CCorvaneDlg> dlg;
    };
    static Shared* c = [] {
        auto* s = new Shared;
        bench::OnGui([&] {
            s->dlg = std::make_unique<corvane::CCorvaneDlg>(s->platform);
            s->platform.OpenMainDialog(s->dlg->Config().mainDialog, *s->dlg, s->dlg->Background());
        });
        bench::CloseAtExit(s);
        return s;
    }();
    corvane::CCorvaneDlg& dlg = *c->dlg;
    int n = 0;
    for (int m = 1; m <= corvane::kMaxN && n == 0; ++m)
        if (corvane::ComputeTreeLayout((20 + m - 1) / m, dlg.Geo().AreaWidth, dlg.Geo().AreaHeight,
                                       dlg.FontH)
                .fits)
            n = m;
    const bool made = n > 0 && bench::StopAtFirstPacingPoint(dlg, corvane::IDC_SLIDER, [&] {
                          bench::OnGui([&] {
                              AnswerCorvaneInput(129, std::to_string(n));
                              dlg.OnMakeSmallFile();
                              bench::AnswerFileDialog(big);
                          });
                      });
    if (made) dlg.OnToggleMode();
    if (!made || !dlg.WaitForRunEnd(120000)) {
        state.SkipWithError("the small files were not made");
        return;
    }
    ExportsOfTheEndedRun(
        state, dlg, corvane::IDC_SLIDER,
        [&] {
            // An output of an earlier merge would be asked about before it is written over.
            std::error_code ec;
            std::filesystem::remove("sorted.txt", ec);
            bench::OnGui([&] {
                dlg.OnMakeOneBigFile();
                AnswerCorvaneInput(130, "sorted.txt");
            });
        },
        "");
    state.counters["k"] = dlg.k;
}
BENCHMARK(BM_CorvaneExportLongestMergeQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace
