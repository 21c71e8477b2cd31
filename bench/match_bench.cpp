// Match: one frame of a pattern slide on the Qt canvas with the GUI's paint of it, a whole KMP
// run on the defaults at slider 0 on the recording implementation and on Qt, and going back
// from the last point of the longest runs on Qt.
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <chrono>

#include "bench/bench_support.h"
#include "match/match_dlg.h"
#include "shell/fake/fake_platform.h"

namespace {

using Clock = std::chrono::steady_clock;
using match::CMatchDlg;

// Counts the frames of the slides the shell announces, besides the moves.
class SlideCountingPlatform : public bench::CountingQtPlatform {
  public:
    void Trace(const demo::TraceEvent& ev) override {
        if (ev.ev == "slide") slideFrames += static_cast<long>(ev.GetInt("frames"));
        CountingQtPlatform::Trace(ev);
    }
    std::atomic<long> slideFrames{0};
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
    long paints = 0;
};

struct QtMatch {
    SlideCountingPlatform platform;
    std::unique_ptr<CMatchDlg> dlg;
};

// Match on Qt for the whole session, dialog 127 answered with these strings.
QtMatch* OpenMatch(const std::string& s, const std::string& t) {
    auto* m = new QtMatch;
    bench::OnGui([&] {
        m->dlg = std::make_unique<CMatchDlg>(m->platform);
        bench::AnswerEdits(
            127,
            {{match::IDC_MAIN_TEXT, s}, {match::IDC_PATTERN_TEXT, t}, {match::IDC_START_POS, "1"}});
        m->platform.OpenMainDialog(m->dlg->Config().mainDialog, *m->dlg, m->dlg->Background());
    });
    bench::CloseAtExit(m);
    return m;
}

// Closes the next message box, keeping its text.
void AnswerMessage(std::string* text) {
    bench::AnswerNextModal([text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box) *text = box->text().toStdString();
        QMetaObject::invokeMethod(w, "reject");
    });
}

// One frame of SlidePattern with the longest pattern a 1024-pixel-wide screen takes (12
// characters): erased at x, drawn at x + 1, as the worker draws it; then the GUI thread
// handles the update that asked for and paints. The time is the frame's drawing plus the
// paint, not the hand-over to the GUI thread, which the worker never waits for.
void BM_MatchSlideFrameQt(benchmark::State& state) {
    static QtMatch* m = OpenMatch("abcdefghijk", "abcdefghijkl");
    CMatchDlg& dlg = *m->dlg;
    if (match::Len(dlg.T) != 12 || !m->platform.MainWindow()->isVisible()) {
        state.SkipWithError("Match did not open with a pattern of 12 characters");
        return;
    }
    // A filter must live on the thread of the widget it watches.
    PaintCounter* counter = nullptr;
    bench::OnGui([&] {
        counter = new PaintCounter;
        m->platform.MainWindow()->installEventFilter(counter);
    });
    const int x0 = match::CellX(1);
    int f = 0;
    double drawS = 0, paintS = 0;
    for (auto _ : state) {
        const int x = x0 + (f % 40);
        const auto t0 = Clock::now();
        dlg.DrawStringAt(x, 150, dlg.PatternText, match::kFace);
        dlg.DrawStringAt(x + 1, 150, dlg.PatternText, match::kBlack);
        // The frame's end, as the slide's pause after it.
        m->platform.ShowDrawn();
        const auto t1 = Clock::now();
        double paint = 0;
        bench::OnGui([&] {
            const auto p0 = Clock::now();
            // The queued request names the changed area; the update it makes is painted.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            bench::SyncWithXServer();
            paint = std::chrono::duration<double>(Clock::now() - p0).count();
        });
        const double draw = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(draw + paint);
        drawS += draw;
        paintS += paint;
        ++f;
    }
    long paints = 0;
    bench::OnGui([&] {
        paints = counter->paints;
        delete counter;
    });
    // Back at position 1, as the idle picture has it.
    dlg.DrawStringAt(x0 + (f % 40), 150, dlg.PatternText, match::kFace);
    dlg.DrawStringAt(x0, 150, dlg.PatternText, match::kBlack);
    if (f > 0) {
        state.counters["draw_us"] = drawS * 1e6 / f;
        state.counters["paint_us"] = paintS * 1e6 / f;
        state.counters["paints_per_frame"] = static_cast<double>(paints) / f;
        bench::Goal("Match: a slide frame (12 characters) with its paint",
                    (drawS + paintS) * 1e6 / f, 333, "us");
    }
}
BENCHMARK(BM_MatchSlideFrameQt)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

const std::string kFound = "返回i-T[0]=5。模式串在主串的第5个字符处与主串匹配。";

long SlideFrames(const demo::FakePlatform& fake) {
    long frames = 0;
    for (const demo::TraceEvent& e : fake.NamedEvents())
        if (e.ev == "slide") frames += static_cast<long>(e.GetInt("frames"));
    return frames;
}

// The KMP run with next on the defaults, from its first pacing point to EndRun.
void BM_MatchKmpRunFake(benchmark::State& state) {
    demo::FakePlatform fake;
    CMatchDlg dlg(fake);
    fake.ScriptDialog(demo::DialogData{-1,
                                       {{match::IDC_MAIN_TEXT, "aaabaaaab"},
                                        {match::IDC_PATTERN_TEXT, "aaaab"},
                                        {match::IDC_START_POS, "1"}}});
    dlg.RunMainDialog();
    bench::AutomaticNoDelay(dlg, match::IDC_SLIDER);
    dlg.OnCommand(match::IDC_GET_NEXT);
    if (!dlg.WaitForRunEnd() || !dlg.NextDone) {
        state.SkipWithError("next was not computed");
        return;
    }
    long frames = 0;
    for (auto _ : state) {
        fake.ClearEvents();
        const size_t boxes = fake.MessageBoxes().size();
        if (!bench::TimeRun(state, dlg, match::IDC_SLIDER, [&] { dlg.OnCommand(match::IDC_KMP); }))
            break;
        const auto messages = fake.MessageBoxes();
        if (messages.size() != boxes + 1 || messages.back() != kFound) {
            state.SkipWithError("the run did not find the pattern at 5");
            break;
        }
        frames = SlideFrames(fake);
    }
    state.counters["slide_frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_MatchKmpRunFake)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same on Qt; the result message is closed as soon as it shows (its answering polls
// every millisecond, which the time includes).
void BM_MatchKmpRunQt(benchmark::State& state) {
    static QtMatch* m = OpenMatch("aaabaaaab", "aaaab");
    CMatchDlg& dlg = *m->dlg;
    if (!dlg.NextDone) {
        bench::AutomaticNoDelay(dlg, match::IDC_SLIDER);
        bench::OnGui([&] { dlg.OnCommand(match::IDC_GET_NEXT); });
        if (!dlg.WaitForRunEnd(60000) || !dlg.NextDone) {
            state.SkipWithError("next was not computed");
            return;
        }
    }
    long frames = 0;
    double guiCpu = 0;
    for (auto _ : state) {
        std::string message;
        m->platform.slideFrames = 0;
        const bool ran = bench::TimeRun(
            state, dlg, match::IDC_SLIDER,
            [&] {
                bench::OnGui([&] {
                    AnswerMessage(&message);
                    dlg.OnCommand(match::IDC_KMP);
                });
            },
            &guiCpu);
        if (!ran) break;
        if (message != kFound) {
            state.SkipWithError("the run did not find the pattern at 5");
            break;
        }
        frames = m->platform.slideFrames.load();
    }
    state.counters["slide_frames"] = static_cast<double>(frames);
    state.counters["gui_cpu_ms"] = guiCpu * 1000;
    state.counters["rss_MB"] = bench::ResidentMb();
}
BENCHMARK(BM_MatchKmpRunQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Back from the last point of the naive run, the one of the five with the most points: on
// the defaults (50 points), and on the strings that give it the most (S a^23 b, T a^11 b: 473
// points, slides of one cell at 13 of them). The result is shown by the counting run and by
// the run gone back in, once each: a replay shows none.
void StepBacksOfNaive(benchmark::State& state, QtMatch* m, const std::string& t,
                      const std::string& found) {
    CMatchDlg& dlg = *m->dlg;
    if (dlg.PatternText != t || !m->platform.MainWindow()->isVisible()) {
        state.SkipWithError("Match did not open with the pattern");
        return;
    }
    std::vector<std::string> texts;  // the GUI thread's while the closer lives
    {
        // Every message box of Match closed, a run's result whenever it comes.
        bench::MessageBoxAnswerer closer(
            [&texts](QMessageBox* box) {
                if (box->windowTitle() != "Match") return;
                texts.push_back(box->text().toStdString());
                box->reject();
            },
            1);
        if (!bench::TimeStepBacks(state, dlg, match::IDC_SLIDER,
                                  [&] { bench::OnGui([&] { dlg.OnCommand(match::IDC_NAIVE); }); }))
            return;
    }
    if (texts != std::vector<std::string>{found, found})
        state.SkipWithError("the result was not shown once by each run");
}

void BM_MatchNaiveStepBackFromLastQt(benchmark::State& state) {
    static QtMatch* m = OpenMatch("aaabaaaab", "aaaab");
    StepBacksOfNaive(state, m, "aaaab", kFound);
}
BENCHMARK(BM_MatchNaiveStepBackFromLastQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_MatchLongestNaiveStepBackFromLastQt(benchmark::State& state) {
    // The longest main string a 1024-pixel-wide screen takes, the pattern found at its end.
    const std::string s = std::string(10, 'a') + "b", t = std::string(5, 'a') + "b";
    static QtMatch* m = OpenMatch(s, t);
    StepBacksOfNaive(state, m, t, "返回i-T[0]=6。模式串在主串的第6个字符处与主串匹配。");
}
BENCHMARK(BM_MatchLongestNaiveStepBackFromLastQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
