// Teacher mode on Qt: the silent count of a run's steps when it starts, and a jump from the
// first step to the last, for each program's longest run of the samples; and a move frame
// with the strip shown against one without it.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bench/bench_support.h"
#include "corvane/corvane_dlg.h"
#include "match/match_dlg.h"
#include "pellam/pellam_dlg.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A program opened as --teacher opens it: its shell has the step control, its window the strip.
template <typename Shared>
Shared* OpenTeacher(const std::function<Shared*()>& open) {
    demo::DemoShell::SetStepControlDefault(true);
    Shared* s = open();
    demo::DemoShell::SetStepControlDefault(false);
    return s;
}

// Spins until `until` holds (a run standing at a point); false after two minutes.
bool SpinUntil(const std::function<bool()>& until) {
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (!until()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// The run released at full speed to its end.
bool Finish(demo::DemoShell& shell) {
    if (shell.Manual()) shell.OnToggleMode();
    return shell.WaitForRunEnd(120000);
}

// One program's longest run: started by `start` (on the GUI thread) and held at its first
// pacing point. Each iteration times, with the control, the start to the first point at which
// the total is known, then a jump to the last step: from the press to the run standing there
// with its picture painted (the iteration's time); and, without the control, the start to the
// same point. The difference of the two starts is the count of the run's steps, everything else
// being the same. The total is known at the first point, unless the run asks a dialog after it
// (Corvane's merge asks for the output's name): then at the point after the answer, stepped to
// in manual mode.
void CountAndJump(benchmark::State& state, const std::string& program, demo::DemoShell& shell,
                  int sliderId, const std::function<void()>& start) {
    // Boxes a run shows in manual mode (a result, a step message) answered as they open.
    bench::MessageBoxAnswerer answerer(
        [](QMessageBox* box) {
            if (box->buttons().size() == 1) box->buttons().front()->click();
        },
        1);
    double countS = 0, plainS = 0, withS = 0;  // the last iteration's
    long total = 0, known = 1;
    const auto toFirstPoint = [&](bool control) {
        shell.SetStepControl(control);
        return bench::StopAtFirstPacingPoint(shell, sliderId, [&] { bench::OnGui(start); });
    };
    const auto stepTo = [&](long k) {
        shell.OnNextStep();
        return SpinUntil([&] { return shell.Run().StandingAt(k); });
    };
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (!toFirstPoint(true)) {
            state.SkipWithError("the run did not stop at its first pacing point");
            return;
        }
        for (known = 1; shell.Total() == 0 && shell.RunExists(); ++known)
            if (!stepTo(known + 1)) {
                state.SkipWithError("the run did not go on to the point its total is known at");
                return;
            }
        withS = Since(t0);
        total = shell.Total();
        if (total < 2) {
            state.SkipWithError("no total was counted");
            return;
        }
        t0 = Clock::now();
        bool jumped = false;
        bench::OnGui([&] { jumped = shell.JumpTo(total); });
        if (!jumped || !SpinUntil([&] { return shell.Run().StandingAt(total); })) {
            state.SkipWithError("the jump to the last step did not stand there");
            return;
        }
        const double jumpS = Since(t0);
        state.SetIterationTime(jumpS);
        if (!Finish(shell)) {
            state.SkipWithError("the run did not end after the jump");
            return;
        }

        t0 = Clock::now();
        if (!toFirstPoint(false)) {
            state.SkipWithError("the run did not stop at its first pacing point");
            return;
        }
        for (long k = 2; k <= known; ++k)
            if (!stepTo(k)) {
                state.SkipWithError("the run without the control did not go on");
                return;
            }
        plainS = Since(t0);
        if (!Finish(shell)) {
            state.SkipWithError("the run did not end");
            return;
        }
        countS = withS - plainS;
        bench::Goal(program + ": the count of M steps as a run starts", countS * 1000, 300, "ms");
        bench::Goal(program + ": a jump from step 1 to step M", jumpS * 1000, 300, "ms");
    }
    shell.SetStepControl(true);
    state.counters["M"] = static_cast<double>(total);
    state.counters["known_at"] = static_cast<double>(known);
    state.counters["count_ms"] = countS * 1000;
    state.counters["to_known_ms"] = plainS * 1000;
    state.counters["to_known_counted_ms"] = withS * 1000;
}

// ----- Rindle: binary insertion of samples/rindle-max-19-records.txt (353 points) ---------

void BM_TeacherRindleCountAndJumpQt(benchmark::State& state) {
    static auto* r = OpenTeacher<bench::SharedProgram<rindle::CRindleDlg>>([] {
        const int keys[] = {52, 17, 88, 3,  61, 40, 95, 26, 74, 9,
                            33, 68, 12, 81, 47, 59, 5,  90, 21};
        std::vector<std::pair<int, int>> records;
        for (int i = 0; i < 19; ++i) records.emplace_back(keys[i], i + 1);
        return bench::OpenShared<rindle::CRindleDlg>(
            bench::WriteDataFile("teacher-max-19-records.txt", records));
    });
    if (r->dlg->L.length != 19) {
        state.SkipWithError("Rindle refused the data file (is the screen 1024 wide?)");
        return;
    }
    CountAndJump(state, "Rindle", *r->dlg, rindle::IDC_SLIDER, [&] {
        bench::AnswerChooser(rindle::IDC_BINARY);
        r->dlg->OnChooseSort();
    });
}
BENCHMARK(BM_TeacherRindleCountAndJumpQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// ----- Pellam: the big-top sort of samples/pellam-max-20-records.txt (569 points) ---------

void BM_TeacherPellamCountAndJumpQt(benchmark::State& state) {
    static auto* p = OpenTeacher<bench::SharedProgram<pellam::CPellamDlg>>([] {
        return bench::OpenShared<pellam::CPellamDlg>(bench::WriteDataFile(
            "teacher-pellam-max-20-records.txt",
            {{72, 1},  {-5, 2}, {31, 3},  {88, 4},  {14, 5},   {60, 6},  {3, 7},
             {47, 8},  {95, 9}, {26, 10}, {51, 11}, {-18, 12}, {79, 13}, {40, 14},
             {66, 15}, {9, 16}, {23, 17}, {84, 18}, {57, 19},  {35, 20}}));
    });
    if (p->dlg->H.length != 20) {
        state.SkipWithError("Pellam refused the sample (is the screen 1024 x 768?)");
        return;
    }
    CountAndJump(state, "Pellam", *p->dlg, pellam::IDC_SLIDER, [&] {
        bench::AnswerChooser(pellam::IDC_BIG_TOP);
        p->dlg->OnDemoHeapSort();
    });
}
BENCHMARK(BM_TeacherPellamCountAndJumpQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// ----- Match: the naive run on the longest strings a 1024-pixel screen takes ---------------

struct TeacherMatch {
    bench::CountingQtPlatform platform;
    std::unique_ptr<match::CMatchDlg> dlg;
};

void BM_TeacherMatchCountAndJumpQt(benchmark::State& state) {
    static auto* m = OpenTeacher<TeacherMatch>([] {
        auto* m = new TeacherMatch;
        const std::string s = std::string(10, 'a') + "b", t = std::string(5, 'a') + "b";
        bench::OnGui([&] {
            m->dlg = std::make_unique<match::CMatchDlg>(m->platform);
            bench::AnswerEdits(127, {{match::IDC_MAIN_TEXT, s},
                                     {match::IDC_PATTERN_TEXT, t},
                                     {match::IDC_START_POS, "1"}});
            m->platform.OpenMainDialog(m->dlg->Config().mainDialog, *m->dlg, m->dlg->Background());
        });
        bench::CloseAtExit(m);
        return m;
    });
    CountAndJump(state, "Match", *m->dlg, match::IDC_SLIDER,
                 [&] { m->dlg->OnCommand(match::IDC_NAIVE); });
}
BENCHMARK(BM_TeacherMatchCountAndJumpQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// ----- Corvane: the merge of the twenty records in seven small files of N = 3 -------------

// Corvane's files and listings in a folder of their own while it lives.
class InTeacherCorvaneFolder {
  public:
    InTeacherCorvaneFolder() : old_(std::filesystem::current_path()) {
        static const std::filesystem::path dir = [] {
            const auto d = std::filesystem::path(bench::ScratchDir()) / "teacher-corvane";
            std::filesystem::create_directories(d);
            if (std::filesystem::is_directory("text"))
                std::filesystem::copy("text", d / "text",
                                      std::filesystem::copy_options::recursive |
                                          std::filesystem::copy_options::skip_existing);
            std::ofstream(d / "twenty.txt")
                << "51 1\n49 2\n39 3\n46 4\n38 5\n29 6\n14 7\n61 8\n15 9\n30 10\n"
                   "1 11\n48 12\n52 13\n3 14\n63 15\n27 16\n4 17\n13 18\n89 19\n24 20\n";
            return d;
        }();
        std::filesystem::current_path(dir);
        file_ = (dir / "twenty.txt").string();
    }
    ~InTeacherCorvaneFolder() { std::filesystem::current_path(old_); }
    const std::string& Twenty() const { return file_; }

  private:
    std::filesystem::path old_;
    std::string file_;
};

// The program's input dialog `id` answered with `text` when it opens; message boxes that open
// before it (step messages) are left to their own answerer.
void AnswerInput(int id, const std::string& text) {
    auto* timer = new QTimer(qApp);
    QElapsedTimer started;
    started.start();
    QObject::connect(timer, &QTimer::timeout, [timer, id, text, started] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible() && w->objectName() == QString::number(id)) {
            timer->stop();
            timer->deleteLater();
            if (auto* e = w->findChild<QLineEdit*>(QString::number(corvane::IDC_INPUT)))
                e->setText(QString::fromStdString(text));
            if (auto* ok = w->findChild<QPushButton*>(QStringLiteral("1"))) ok->click();
        } else if (started.elapsed() > 10000) {
            std::fprintf(stderr, "dialog %d did not open\n", id);
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(1);
}

struct TeacherCorvane {
    bench::CountingQtPlatform platform;
    std::unique_ptr<corvane::CCorvaneDlg> dlg;
};

void BM_TeacherCorvaneMergeCountAndJumpQt(benchmark::State& state) {
    InTeacherCorvaneFolder here;
    static auto* c = OpenTeacher<TeacherCorvane>([] {
        auto* c = new TeacherCorvane;
        bench::OnGui([&] {
            c->dlg = std::make_unique<corvane::CCorvaneDlg>(c->platform);
            c->platform.OpenMainDialog(c->dlg->Config().mainDialog, *c->dlg, c->dlg->Background());
        });
        bench::CloseAtExit(c);
        return c;
    });
    corvane::CCorvaneDlg& dlg = *c->dlg;
    if (dlg.k != 7 || !std::filesystem::exists("6")) {
        // The small files, made once at full speed without the control.
        dlg.SetStepControl(false);
        const bool held = bench::StopAtFirstPacingPoint(dlg, corvane::IDC_SLIDER, [&] {
            bench::OnGui([&] {
                AnswerInput(129, "3");
                dlg.OnMakeSmallFile();
                bench::AnswerFileDialog(here.Twenty());
            });
        });
        if (!held || !Finish(dlg) || dlg.k != 7) {
            state.SkipWithError("the seven small files were not made");
            return;
        }
    }
    CountAndJump(state, "Corvane", dlg, corvane::IDC_SLIDER, [&] {
        std::error_code ec;
        std::filesystem::remove("sorted.txt", ec);
        dlg.OnMakeOneBigFile();
        AnswerInput(130, "sorted.txt");  // asked for in the run, after its first point
    });
}
BENCHMARK(BM_TeacherCorvaneMergeCountAndJumpQt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// ----- a frame with the strip shown --------------------------------------------------------

// Move frames of Rindle, as BM_QtMoveFrame draws them, alternately in a window without the
// strip and in one with it (showing a step and its counts): the mean time of a frame with its
// paint in each, and their ratio.
void BM_TeacherStripMoveFrameRatioQt(benchmark::State& state) {
    auto* plain = bench::Rindle(state);
    if (!plain) return;
    static auto* teacher = OpenTeacher<bench::SharedProgram<rindle::CRindleDlg>>(
        [] { return bench::OpenShared<rindle::CRindleDlg>(bench::DescendingFile()); });
    bench::OnGui(
        [&] { teacher->platform.StatusLine("第 57 步 / 共 190 步　　比较 103 次 · 移动 61 次"); });
    rindle::CRindleDlg* dlgs[2] = {plain->dlg.get(), teacher->dlg.get()};
    demo::QtPlatform* platforms[2] = {&plain->platform, &teacher->platform};
    for (auto* d : dlgs)
        if (!bench::AutomaticNoDelay(*d, rindle::IDC_SLIDER)) {
            state.SkipWithError("slider not at 0");
            return;
        }
    bench::FramePainter painters[2] = {bench::FramePainter(*platforms[0]),
                                       bench::FramePainter(*platforms[1])};
    double seconds[2] = {0, 0};
    long frames[2] = {0, 0};
    constexpr int kBlock = 50;
    for (auto _ : state) {
        for (int w = 0; w < 2; ++w) {
            rindle::CRindleDlg& dlg = *dlgs[w];
            const int y = 2 * dlg.Geo().AreaHeight / 3;
            const int x0 = dlg.Geo().AreaWidth / 2, x1 = x0 + 40;
            const auto t0 = Clock::now();
            for (int f = 0; f < kBlock; ++f) {
                const bool forth = f % 2 == 0;
                dlg.AnimateRecordMove(forth ? x0 : x1, y, forth ? x1 : x0, y, demo::kSorted, 49, 1,
                                      false);
                painters[w].Paint();
            }
            seconds[w] += Since(t0);
            frames[w] += kBlock;
        }
    }
    const double plainUs = seconds[0] / static_cast<double>(std::max(1L, frames[0])) * 1e6;
    const double stripUs = seconds[1] / static_cast<double>(std::max(1L, frames[1])) * 1e6;
    state.counters["plain_us"] = plainUs;
    state.counters["strip_us"] = stripUs;
    state.counters["ratio"] = stripUs / plainUs;
    bench::Goal("Rindle: a move frame with the strip shown, over one without", stripUs / plainUs,
                1.02, "x");
}
BENCHMARK(BM_TeacherStripMoveFrameRatioQt)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
