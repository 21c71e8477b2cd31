// Pellam: a frame of a move, alone and followed by the repair of the tree's edges, a whole heap
// sort, with the deepest tree the drawing area holds (20 records, five levels); going back from
// the last point of the longest run of the samples.

#include <algorithm>
#include <chrono>

#include "bench/bench_support.h"
#include "pellam/pellam_dlg.h"
#include "shell/fake/fake_platform.h"

namespace {

using pellam::CPellamDlg;

const std::string& TwentyFile() {
    static const std::string path = [] {
        std::vector<std::pair<int, int>> records;
        for (int i = 1; i <= 20; ++i) records.emplace_back((i * 37) % 101, i);
        return bench::WriteDataFile("twenty.txt", records);
    }();
    return path;
}

bench::SharedProgram<CPellamDlg>* Pellam(benchmark::State& state) {
    static bench::SharedProgram<CPellamDlg>* shared = bench::OpenShared<CPellamDlg>(TwentyFile());
    if (shared->dlg->H.length != 20) {
        state.SkipWithError("Pellam refused the data file (is the screen 1024 x 768?)");
        return nullptr;
    }
    return shared;
}

// The tree as a run starts with it, the slider at 0; false (the benchmark skipped) if not.
bool StartingTree(benchmark::State& state, CPellamDlg& dlg) {
    if (!bench::AutomaticNoDelay(dlg, pellam::IDC_SLIDER)) {
        state.SkipWithError("slider not at 0");
        return false;
    }
    dlg.ClearDrawingArea();
    dlg.WorkCopy = dlg.H;
    dlg.edgeCount = dlg.WorkCopy.length;
    dlg.ShowInitialTree();
    return true;
}

// Frames of node 20 moving onto its parent's place and back, each with the GUI thread's
// paint that shows it; `withEdges` redraws all 19 edges after each frame, as the last frame
// of a route between nodes is followed (the others are not).
void MoveFrames(benchmark::State& state, bool withEdges) {
    auto* p = Pellam(state);
    if (!p) return;
    CPellamDlg& dlg = *p->dlg;
    if (!StartingTree(state, dlg)) return;
    const demo::Record& child = dlg.WorkCopy.r[20];
    const demo::Record& parent = dlg.WorkCopy.r[10];
    bench::FramePainter painter(p->platform);
    bool forth = true;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (forth) {
            dlg.AnimateRecordMove(child.x, child.y, parent.x, parent.y, demo::kCompare, child.key,
                                  1, false);
        } else {
            dlg.AnimateRecordMove(parent.x, parent.y, child.x, child.y, demo::kCompare, child.key,
                                  1, false);
        }
        if (withEdges) dlg.RedrawTreeEdges();
        painter.Paint();
        forth = !forth;
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    if (painter.Paints() < state.iterations()) state.SkipWithError("fewer paints than frames");
    // Above 1 where the GUI thread painted part of a frame on its own while it was drawn.
    state.counters["paints_per_frame"] =
        static_cast<double>(painter.Paints()) / static_cast<double>(state.iterations());
    state.counters["edges"] = withEdges ? dlg.edgeCount - 1 : 0;
    if (!withEdges)
        bench::Goal("Pellam: an ordinary frame (20 nodes) with its paint", us, 333, "us");
}

// The ordinary frame of a move over the tree: most frames of a route.
void BM_PellamMoveFrameQt(benchmark::State& state) {
    MoveFrames(state, false);
}
BENCHMARK(BM_PellamMoveFrameQt)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The worst frame: the last of a route, after which the edges are drawn again.
void BM_PellamMoveFrameAndEdgesQt(benchmark::State& state) {
    MoveFrames(state, true);
}
BENCHMARK(BM_PellamMoveFrameAndEdgesQt)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BigTopHeapSortRunFake(benchmark::State& state) {
    bench::CountingFakePlatform fake;
    CPellamDlg dlg(fake);
    dlg.RunMainDialog();
    fake.ScriptFile(TwentyFile());
    dlg.OnReadDataFile();
    if (dlg.H.length != 20) {
        state.SkipWithError("the data file was refused");
        return;
    }
    bench::RunsOnFake(
        state, dlg, fake, pellam::IDC_SLIDER,
        [&] {
            fake.ScriptDialog(demo::DialogData{pellam::kBigTop, {}});
            dlg.OnDemoHeapSort();
        },
        [&] { return dlg.heapKind == pellam::kBigTop && bench::SortedAscending(dlg.WorkCopy); },
        "the big-top heap sort did not end sorted");
}
BENCHMARK(BM_BigTopHeapSortRunFake)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Big-top sorts of what dlg has loaded, one per iteration, on Qt at slider 0.
void BigTopSortsOnQt(benchmark::State& state, CPellamDlg& dlg,
                     bench::CountingQtPlatform& platform) {
    bench::RunsOnQt(
        state, dlg, platform, pellam::IDC_SLIDER,
        [&] {
            bench::AnswerChooser(pellam::IDC_BIG_TOP);
            dlg.OnDemoHeapSort();
        },
        [&] { return dlg.heapKind == pellam::kBigTop && bench::SortedAscending(dlg.WorkCopy); },
        "the big-top heap sort did not end sorted");
}

void BM_BigTopHeapSortRunQt(benchmark::State& state) {
    auto* p = Pellam(state);
    if (!p) return;
    CPellamDlg& dlg = *p->dlg;
    BigTopSortsOnQt(state, dlg, p->platform);
}
BENCHMARK(BM_BigTopHeapSortRunQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The records of samples/pellam-max-20-records.txt, whose big-top sort has the most points
// of all the samples' runs (569).
const std::string& SampleTwentyFile() {
    static const std::string path =
        bench::WriteDataFile("pellam-max-20-records.txt",
                             {{72, 1},  {-5, 2}, {31, 3},  {88, 4},  {14, 5},   {60, 6},  {3, 7},
                              {47, 8},  {95, 9}, {26, 10}, {51, 11}, {-18, 12}, {79, 13}, {40, 14},
                              {66, 15}, {9, 16}, {23, 17}, {84, 18}, {57, 19},  {35, 20}});
    return path;
}

// The longest run of the samples on Qt at slider 0, with where its time goes.
void BM_BigTopHeapSortSampleRunQt(benchmark::State& state) {
    static bench::SharedProgram<CPellamDlg>* shared =
        bench::OpenShared<CPellamDlg>(SampleTwentyFile());
    CPellamDlg& dlg = *shared->dlg;
    if (dlg.H.length != 20) {
        state.SkipWithError("Pellam refused the sample (is the screen 1024 x 768?)");
        return;
    }
    BigTopSortsOnQt(state, dlg, shared->platform);
    // Half of the largest part before the listing was shown once filled: 2.86 s of control
    // round trips, on Xvfb with openbox under load.
    bench::LargestPartGoal(state, "Pellam: slider-0 sample run, largest part (before: 2861 ms)",
                           1430);
}
BENCHMARK(BM_BigTopHeapSortSampleRunQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);

// Back from the last point of the big-top sort of the 20-record sample: the run is gone
// through again from its start up to the point before, then painted.
void BM_BigTopHeapSortStepBackFromLastQt(benchmark::State& state) {
    static bench::SharedProgram<CPellamDlg>* shared =
        bench::OpenShared<CPellamDlg>(SampleTwentyFile());
    CPellamDlg& dlg = *shared->dlg;
    if (dlg.H.length != 20) {
        state.SkipWithError("Pellam refused the sample (is the screen 1024 x 768?)");
        return;
    }
    bench::TimeStepBacks(state, dlg, pellam::IDC_SLIDER, [&] {
        bench::OnGui([&] {
            bench::AnswerChooser(pellam::IDC_BIG_TOP);
            dlg.OnDemoHeapSort();
        });
    });
}
BENCHMARK(BM_BigTopHeapSortStepBackFromLastQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
