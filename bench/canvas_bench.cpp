// What a run's worker pays per step on Qt: one frame of a move on the canvas, and one
// control change, which is a blocking round trip to the GUI thread.
#include <QWidget>
#include <algorithm>
#include <chrono>

#include "bench/bench_support.h"

namespace {

using rindle::CRindleDlg;

// One frame: erase the circle, redraw the start it still overlaps, draw the circle and its key
// at the new place, then the GUI thread's paint that shows it. Back and forth between two
// neighbouring slots.
void BM_QtMoveFrame(benchmark::State& state) {
    auto* r = bench::Rindle(state);
    if (!r) return;
    CRindleDlg& dlg = *r->dlg;
    if (!bench::AutomaticNoDelay(dlg, rindle::IDC_SLIDER)) {
        state.SkipWithError("slider not at 0");
        return;
    }
    bench::FramePainter painter(r->platform);
    const int y = 2 * dlg.Geo().AreaHeight / 3;
    const int x0 = dlg.Geo().AreaWidth / 2, x1 = x0 + 40;
    bool forth = true;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (forth) {
            dlg.AnimateRecordMove(x0, y, x1, y, demo::kSorted, 49, 1, false);
        } else {
            dlg.AnimateRecordMove(x1, y, x0, y, demo::kSorted, 49, 1, false);
        }
        painter.Paint();
        forth = !forth;
    }
    bench::Goal(
        "Rindle: a move frame with its paint",
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
            static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations())),
        333, "us");
    // Every frame is shown by a paint, or it was not measured whole.
    if (painter.Paints() < state.iterations()) state.SkipWithError("fewer paints than frames");
    // Above 1 where the GUI thread painted part of a frame on its own while it was drawn.
    state.counters["paints_per_frame"] =
        static_cast<double>(painter.Paints()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QtMoveFrame)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A row colour set from the worker, the row repainted before the call returns.
void BM_QtSetRowColorRoundTrip(benchmark::State& state) {
    auto* r = bench::Rindle(state);
    if (!r) return;
    CRindleDlg& dlg = *r->dlg;
    bool visible = false;
    bench::OnGui([&] {
        QWidget* table =
            r->platform.MainWindow()->findChild<QWidget*>(QString::number(rindle::IDC_LIST));
        visible = table && table->isVisible();
    });
    if (!visible) {
        // An invisible table is not repainted: the number would mean nothing.
        state.SkipWithError("the record list is not visible");
        return;
    }
    int k = 0;
    for (auto _ : state) {
        dlg.List().SetRowColor(k % 21, k % 2 == 0 ? demo::kCompare : demo::kSorted);
        ++k;
    }
}
BENCHMARK(BM_QtSetRowColorRoundTrip)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The floor under every control change: a blocking call to the GUI thread that does nothing.
void BM_QtEmptyRoundTrip(benchmark::State& state) {
    auto* r = bench::Rindle(state);
    if (!r) return;
    QWidget* window = r->platform.MainWindow();
    for (auto _ : state) {
        QMetaObject::invokeMethod(
            window, [] {}, Qt::BlockingQueuedConnection);
    }
}
BENCHMARK(BM_QtEmptyRoundTrip)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
