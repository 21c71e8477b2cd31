// Whole runs at full speed, and a run that waits for "下一步". A run is held at its first
// pacing point, then released by switching to automatic with the slider at 0, so that no
// sleep is left in it and the time is the run's own, from its first step to EndRun.
#include <time.h>

#include <chrono>
#include <thread>

#include "bench/bench_support.h"
#include "shell/fake/fake_platform.h"

namespace {

using Clock = std::chrono::steady_clock;
using rindle::CRindleDlg;

void BM_StraightInsertionRunFake(benchmark::State& state) {
    bench::CountingFakePlatform fake;
    CRindleDlg dlg(fake);
    dlg.RunMainDialog();
    fake.ScriptFile(bench::DescendingFile());
    dlg.OnReadDataFile();
    if (dlg.L.length != 19) {
        state.SkipWithError("the data file was refused");
        return;
    }
    bench::RunsOnFake(
        state, dlg, fake, rindle::IDC_SLIDER,
        [&] {
            fake.ScriptDialog(demo::DialogData{0, {}});
            dlg.OnChooseSort();
        },
        [&] { return bench::SortedAscending(dlg.WorkCopy); }, "the records did not end sorted");
}
BENCHMARK(BM_StraightInsertionRunFake)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StraightInsertionRunQt(benchmark::State& state) {
    auto* r = bench::Rindle(state);
    if (!r) return;
    CRindleDlg& dlg = *r->dlg;
    bench::RunsOnQt(
        state, dlg, r->platform, rindle::IDC_SLIDER,
        [&] {
            bench::AnswerChooser(rindle::IDC_STRAIGHT);
            dlg.OnChooseSort();
        },
        [&] { return bench::SortedAscending(dlg.WorkCopy); }, "the records did not end sorted");
}
BENCHMARK(BM_StraightInsertionRunQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Back from the last point of the straight insertion of 19 descending records.
void BM_StraightInsertionStepBackFromLastQt(benchmark::State& state) {
    auto* r = bench::Rindle(state);
    if (!r) return;
    CRindleDlg& dlg = *r->dlg;
    bench::TimeStepBacks(state, dlg, rindle::IDC_SLIDER, [&] {
        bench::OnGui([&] {
            bench::AnswerChooser(rindle::IDC_STRAIGHT);
            dlg.OnChooseSort();
        });
    });
}
BENCHMARK(BM_StraightInsertionStepBackFromLastQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The records of samples/rindle-max-19-records.txt: its binary insertion is the longest run
// of Rindle's samples (353 points).
bench::SharedProgram<CRindleDlg>* MaxSample(benchmark::State& state) {
    static bench::SharedProgram<CRindleDlg>* shared = [] {
        const int keys[] = {52, 17, 88, 3,  61, 40, 95, 26, 74, 9,
                            33, 68, 12, 81, 47, 59, 5,  90, 21};
        std::vector<std::pair<int, int>> records;
        for (int i = 0; i < 19; ++i) records.emplace_back(keys[i], i + 1);
        return bench::OpenShared<CRindleDlg>(bench::WriteDataFile("max-19-records.txt", records));
    }();
    if (shared->dlg->L.length != 19) {
        state.SkipWithError("Rindle refused the data file (is the screen 1024 wide?)");
        return nullptr;
    }
    return shared;
}

// Back from the last point of the binary insertion of that sample.
void BM_BinaryInsertionMaxSampleStepBackFromLastQt(benchmark::State& state) {
    auto* r = MaxSample(state);
    if (!r) return;
    CRindleDlg& dlg = *r->dlg;
    bench::TimeStepBacks(state, dlg, rindle::IDC_SLIDER, [&] {
        bench::OnGui([&] {
            bench::AnswerChooser(rindle::IDC_BINARY);
            dlg.OnChooseSort();
        });
    });
}
BENCHMARK(BM_BinaryInsertionMaxSampleStepBackFromLastQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The whole process (GUI thread, waiting worker, this thread asleep) while a run waits for
// "下一步": CPU milliseconds per second of wall time.
void BM_IdleInManualWaitQt(benchmark::State& state) {
    auto* r = bench::Rindle(state);
    if (!r) return;
    CRindleDlg& dlg = *r->dlg;
    double cpuMsPerS = 0;
    for (auto _ : state) {
        const bool held = bench::StopAtFirstPacingPoint(dlg, rindle::IDC_SLIDER, [&] {
            bench::OnGui([&] {
                bench::AnswerChooser(rindle::IDC_STRAIGHT);
                dlg.OnChooseSort();
            });
        });
        if (!held) {
            state.SkipWithError("the run did not stop at its first pacing point");
            break;
        }
        // Let the GUI thread finish painting what the start of the run drew.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const double cpu0 = ProcessCpuSeconds();
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const double cpu = ProcessCpuSeconds() - cpu0;
        state.SetIterationTime(wall);
        cpuMsPerS = cpu * 1000 / wall;
        if (dlg.RunFinished()) {
            state.SkipWithError("the run did not wait");
            break;
        }
        dlg.OnToggleMode();  // released: automatic, slider at 0
        if (!dlg.WaitForRunEnd(120000)) {
            state.SkipWithError("the released run did not end");
            break;
        }
    }
    state.counters["cpu_ms_per_s"] = cpuMsPerS;
}
BENCHMARK(BM_IdleInManualWaitQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
