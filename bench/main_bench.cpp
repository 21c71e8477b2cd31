// The benchmarks' entry point. Worker-to-GUI round trips need a GUI thread that runs its
// event loop, so the main thread runs the application and the benchmarks run on a thread of
// their own, standing where a run's worker stands.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <time.h>
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "shell/fake/fake_platform.h"
#include "shell/qt/qt_app.h"

namespace bench {

// Runs fn on the GUI thread and returns when it is done. A caller already on that thread runs it
// directly, because a blocking queued call to one's own thread would wait for itself for ever.
// This is also what lets calls be nested, and lets the closers run from main after the event loop
// has ended.
void OnGui(const std::function<void()>& fn) {
    if (QThread::currentThread() == qApp->thread()) {
        fn();
        return;
    }
    // The lambda may hold fn by reference because the caller is blocked here until it has run.
    QMetaObject::invokeMethod(
        qApp, [&fn] { fn(); }, Qt::BlockingQueuedConnection);
}

// Arms a 1 ms timer and returns; the dialog's own event loop then fires it, even while the call
// that opened the dialog is still blocked. Call it on the GUI thread, where qApp lives and modal
// widgets can be looked at. Arm one answer at a time: two waiting timers would look at the same
// active modal widget, with nothing to tell them which dialog each was meant for.
void AnswerNextModal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer(qApp);
    QElapsedTimer started;
    started.start();
    QObject::connect(timer, &QTimer::timeout, [timer, answer, started] {
        QWidget* modal = QApplication::activeModalWidget();
        // A main window that is itself modal is passed over, so that the wait goes on until a
        // dialog stands above it.
        if (modal && modal->isVisible() && !dynamic_cast<demo::QtMainWindow*>(modal)) {
            // Stopped before the answer, which may run events of its own: another timeout would
            // answer the dialog twice. The deletion is deferred because this lambda belongs to the
            // timer's connection and is still running.
            timer->stop();
            timer->deleteLater();
            answer(modal);
        } else if (started.elapsed() > 10000) {
            // After ten seconds without a dialog the timer gives up, so that it does not stay
            // behind and answer a later one. The caller is not told, except on stderr.
            std::fputs("no modal dialog to answer\n", stderr);
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(1);
}

namespace {

// Closes a dialog that was not the one expected, so that its caller does not wait forever.
void Dismiss(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w)) QMetaObject::invokeMethod(d, "reject");
}

}  // namespace

void AnswerFileDialog(const std::string& path) {
    AnswerNextModal([path](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        if (!dlg) {
            std::fputs("expected the file dialog\n", stderr);
            Dismiss(w);
            return;
        }
        // The path is put in before the dialog is accepted, which takes whatever is selected at
        // that moment. The slot is called by name because QFileDialog keeps accept protected.
        dlg->selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(dlg, "accept");
    });
}

// Widgets are found by object name, which holds their numeric id as text. The button named "1"
// closes the dialog with the choice made, so the radio button has to be checked first.
void AnswerChooser(int radioId) {
    AnswerNextModal([radioId](QWidget* w) {
        auto* radio = w->findChild<QAbstractButton*>(QString::number(radioId));
        auto* ok = w->findChild<QAbstractButton*>(QStringLiteral("1"));
        if (!radio || !ok) {
            std::fputs("expected a chooser\n", stderr);
            Dismiss(w);
            return;
        }
        radio->setChecked(true);
        ok->click();
    });
}

// Puts each text in the edit whose id it is paired with, then clicks the button named "1". A
// dialogId of 0 takes a dialog of any number; another value must match the dialog's object name.
void AnswerEdits(int dialogId, std::vector<std::pair<int, std::string>> texts) {
    AnswerNextModal([dialogId, texts](QWidget* w) {
        auto* ok = w->findChild<QAbstractButton*>(QStringLiteral("1"));
        std::vector<QLineEdit*> edits;
        for (const auto& [id, text] : texts)
            edits.push_back(w->findChild<QLineEdit*>(QString::number(id)));
        // Everything is looked up before anything is typed, so a dialog that lacks one edit is
        // dismissed untouched rather than accepted half filled.
        if ((dialogId != 0 && w->objectName() != QString::number(dialogId)) || !ok ||
            std::find(edits.begin(), edits.end(), nullptr) != edits.end()) {
            std::fprintf(stderr, "expected dialog %d with its edits\n", dialogId);
            Dismiss(w);
            return;
        }
        for (size_t i = 0; i < texts.size(); ++i)
            edits[i]->setText(QString::fromStdString(texts[i].second));
        ok->click();
    });
}

FramePainter::FramePainter(demo::QtPlatform& platform)
    : platform_(platform), window_(platform.MainWindow()) {
    // A filter sees only events of objects of its own thread.
    moveToThread(window_->thread());
    // Installed on the GUI thread, and after the move, so that the window and its filter are of
    // one thread when the first event arrives.
    OnGui([this] { window_->installEventFilter(this); });
}

// The call blocks until the filter is off, so the GUI thread cannot be inside eventFilter, or
// enter it later, while this object is being destroyed.
FramePainter::~FramePainter() {
    OnGui([this] { window_->removeEventFilter(this); });
}

// Counts the paint events sent to the window itself; those of its child widgets go to other
// objects and do not pass here. Returning false lets the event go on to the window, which still
// has to paint.
bool FramePainter::eventFilter(QObject*, QEvent* e) {
    if (e->type() == QEvent::Paint) ++paints_;
    return false;
}

void FramePainter::Paint() {
    // A frame's drawing after its delay (Pellam's edges at a route's end) is whole here too.
    platform_.ShowDrawn();
    OnGui([this] {
        // The drawing's update requests were posted before this call: they have run, and the
        // paint they asked for runs now, with its flush to the screen (unless the GUI thread
        // has already painted it meanwhile).
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(window_, QEvent::UpdateRequest);
        // On X11 the frame is timed until the server has its pixels.
        SyncWithXServer();
    });
}

// One set of totals for the whole process: the application's notify adds to it on the GUI thread,
// and RunsOnQt resets and reads it around a run.
GuiSplit& Gui() {
    static GuiSplit split;
    return split;
}

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Waits until the X server has worked through the requests sent so far. Without an X11 connection,
// as on the offscreen platform, it does nothing and returns false.
bool SyncWithXServer() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return false;
    // Any request with a reply: the server answers it only after all that came before.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return true;
}

namespace {

// The readings collected under one goal's name. Limit and unit come from the first report; later
// ones add just their value.
struct GoalReadings {
    double limit = 0;
    std::string unit;
    std::vector<double> values;
};
std::mutex g_goalsMu;
std::vector<std::pair<std::string, GoalReadings>> g_goals;  // in the order first reported

}  // namespace

// Keeps a reading for PrintGoals. Readings are grouped by the exact text of what, so three
// repetitions of a benchmark that report under one name give one goal with three values, while a
// changed word would start a new line in the table.
void Goal(const std::string& what, double value, double limit, const std::string& unit) {
    std::lock_guard lk(g_goalsMu);
    auto it = std::find_if(g_goals.begin(), g_goals.end(),
                           [&](const auto& g) { return g.first == what; });
    if (it == g_goals.end()) {
        g_goals.push_back({what, GoalReadings{limit, unit, {}}});
        it = g_goals.end() - 1;
    }
    it->second.values.push_back(value);
}

void PrintGoals() {
    std::lock_guard lk(g_goalsMu);
    if (g_goals.empty()) return;
    std::printf("\nGoals (the median of each benchmark's readings against its limit)%s:\n",
                OnX11() ? ", on the X server" : ", OFFSCREEN (the pixels go nowhere)");
    std::printf("%-64s %12s %12s %8s  %s\n", "goal", "measured", "limit", "ratio", "met");
    for (auto& [what, g] : g_goals) {
        std::vector<double> v = g.values;
        std::sort(v.begin(), v.end());
        // The mean of the two middle readings, which are the same one when the count is odd: with
        // 3 readings both indexes are 1, with 4 they are 1 and 2. There is at least one value,
        // since Goal adds one as it makes the entry.
        const double median = (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
        // A limit of 0 (none allowed) has no ratio.
        char ratio[32] = "-";
        if (g.limit > 0) std::snprintf(ratio, sizeof ratio, "%.2f", median / g.limit);
        // A median equal to its limit meets the goal, so a limit of 0 is met by a median of 0.
        std::printf("%-64s %9.3f %-2s %9.3f %-2s %8s  %s\n", what.c_str(), median, g.unit.c_str(),
                    g.limit, g.unit.c_str(), ratio, median <= g.limit ? "yes" : "NO");
    }
}

namespace {

std::mutex g_closeMu;
std::vector<std::function<void()>> g_close;
// Stands for the calling thread's own CPU time until main puts the GUI thread's clock here, before
// the benchmarks start. From then on another thread can read the GUI thread's time through it.
clockid_t g_guiClock = CLOCK_THREAD_CPUTIME_ID;

using Clock = std::chrono::steady_clock;

}  // namespace

// Unlike AnswerNextModal, this keeps looking every everyMs milliseconds for as long as the object
// lives, and answers one message box after another. Dialogs of other kinds are left alone.
MessageBoxAnswerer::MessageBoxAnswerer(std::function<void(QMessageBox*)> answer, int everyMs) {
    OnGui([&] {
        // Made on the GUI thread, so that its timeouts run there, inside a message box's own event
        // loop too. It has no parent: the destructor deletes it, on the same thread.
        timer_ = new QTimer;
        QObject::connect(timer_, &QTimer::timeout, [answer = std::move(answer)] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible()) answer(box);
        });
        timer_->start(everyMs);
    });
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    OnGui([this] { delete timer_; });
}

void KeepUntilExit(std::function<void()> close) {
    std::lock_guard lk(g_closeMu);
    g_close.push_back(std::move(close));
}

// Runs the kept closers, the last one kept first, so that what was opened later is closed before
// what it may rest on. A second call finds an empty list and does nothing.
void CloseAll() {
    std::vector<std::function<void()>> close;
    {
        std::lock_guard lk(g_closeMu);
        // The list is taken out under the lock and run without it, so a closer that itself calls
        // KeepUntilExit does not deadlock.
        close.swap(g_close);
    }
    for (auto it = close.rbegin(); it != close.rend(); ++it) (*it)();
}

// The folder is made at the first call and stays the same for the process. The process id in its
// name keeps two benchmark runs at the same time out of each other's files; main removes it with
// all it holds.
const std::string& ScratchDir() {
    static const std::string dir = [] {
        const auto d = std::filesystem::temp_directory_path() /
                       ("demo_bench_" + std::to_string(QCoreApplication::applicationPid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

// Writes the number of records on the first line, then one "key info" pair a line. The stream is
// closed as the function returns, so the file is complete before its path is used. A file of the
// same name is written over.
std::string WriteDataFile(const std::string& name,
                          const std::vector<std::pair<int, int>>& records) {
    const std::string path = ScratchDir() + "/" + name;
    std::ofstream out(path);
    out << records.size() << "\n";
    for (const auto& [key, info] : records) out << key << " " << info << "\n";
    return path;
}

const std::string& DescendingFile() {
    static const std::string path = [] {
        std::vector<std::pair<int, int>> records;
        // The keys fall from 95 (i = 1) by fives to 5 (i = 19), so the list starts in exactly the
        // reverse of ascending order.
        for (int i = 1; i <= 19; ++i) records.emplace_back((20 - i) * 5, i);
        return WriteDataFile("descending-19.txt", records);
    }();
    return path;
}

// The program is opened at the first call and shared by the later ones. A null result means the
// benchmark is already marked as skipped, and the caller just returns.
SharedProgram<rindle::CRindleDlg>* Rindle(benchmark::State& state) {
    static SharedProgram<rindle::CRindleDlg>* shared =
        OpenShared<rindle::CRindleDlg>(DescendingFile());
    if (shared->dlg->L.length != 19) {
        state.SkipWithError("Rindle refused the data file (is the screen 1024 wide?)");
        return nullptr;
    }
    return shared;
}

// Records 1 to length are compared in neighbouring pairs; index 0 is not looked at. Equal keys
// pass. An empty list counts as not sorted, so that a run which lost its data is not taken for a
// success.
bool SortedAscending(const demo::SeqList& l) {
    for (int i = 2; i <= l.length; ++i)
        if (l.r[static_cast<size_t>(i - 1)].key > l.r[static_cast<size_t>(i)].key) return false;
    return l.length > 0;
}

double ResidentMb(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(in, line)) {
        // The number follows the six characters of "VmRSS:" and is in kB: 51200 gives 50 MB. If
        // the file cannot be read or has no such line, the result is -1.
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return -1;
}

// The reading has no meaning alone; two of them, subtracted, give the CPU time the GUI thread used
// in between.
double GuiThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(g_guiClock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Puts the shell in automatic mode, toggling only if it is in manual (0), with the slider at 0.
// The slider is read back, so false tells that it did not take the value.
bool AutomaticNoDelay(demo::DemoShell& shell, int sliderId) {
    if (shell.Run().RunMode.load() == 0) shell.OnToggleMode();
    shell.SetSliderPos(sliderId, 0);
    return shell.P().SliderPos(sliderId) == 0;
}

// Starts a run in manual mode and returns with it held at its first pacing point, so that the
// caller can choose the moment it goes on. False means that it did not get there, or had already
// finished.
bool StopAtFirstPacingPoint(demo::DemoShell& shell, int sliderId,
                            const std::function<void()>& start) {
    if (shell.Run().RunMode.load() != 0) shell.OnToggleMode();
    shell.SetSliderPos(sliderId, 0);
    // Switching to automatic with no run waiting (as the frame benchmarks do) leaves the gate
    // open; closed, it holds this run at its first pacing point.
    shell.Run().StepGate = 1;
    // Read before the start, because the new run moves the count: if 40 points have gone by, this
    // run's first one is number 41.
    const long first = shell.Run().PacingPoints() + 1;
    start();
    return shell.WaitForManualPoint(first) && !shell.RunFinished();
}

// Times a run from its release at the first pacing point to its end; what start does, dialogs
// included, comes before the clock. The two out pointers may be null. On false the benchmark is
// already marked as skipped.
bool TimeRun(benchmark::State& state, demo::DemoShell& shell, int sliderId,
             const std::function<void()>& start, double* guiCpuS, double* runS) {
    if (!StopAtFirstPacingPoint(shell, sliderId, start)) {
        state.SkipWithError("the run did not stop at its first pacing point");
        return false;
    }
    const double gui0 = GuiThreadCpuSeconds();
    const auto t0 = Clock::now();
    // The switch to automatic is what lets the held run go, so both clocks are read just before
    // it.
    shell.OnToggleMode();
    // Spinning rather than sleeping: the end of the run is timed to the microsecond.
    const auto deadline = t0 + std::chrono::seconds(120);
    bool ended = true;
    while (!shell.RunFinished()) {
        if (Clock::now() > deadline) {
            ended = false;
            break;
        }
        std::this_thread::yield();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(seconds);
    if (runS) *runS = seconds;
    if (guiCpuS) *guiCpuS = GuiThreadCpuSeconds() - gui0;
    // The loop above ends at the run's finished mark or at the 120 s deadline; this wait then
    // makes sure that the run has ended before the caller looks at its result or starts another.
    if (!ended || !shell.WaitForRunEnd()) {
        state.SkipWithError("the run did not end");
        return false;
    }
    return true;
}

// Times one step back from the run's last point. The run is made twice: once through to count its
// points, then by single steps to the last one, where the iterations go back and forth between the
// last two.
bool TimeStepBacks(benchmark::State& state, demo::DemoShell& shell, int sliderId,
                   const std::function<void()>& start) {
    // Once through, to count the run's points.
    if (!StopAtFirstPacingPoint(shell, sliderId, start)) {
        state.SkipWithError("the run did not stop at its first pacing point");
        return false;
    }
    shell.OnToggleMode();
    if (!shell.WaitForRunEnd(120000)) {
        state.SkipWithError("the counting run did not end");
        return false;
    }
    const long last = shell.Run().PassPoints();
    if (last < 2) {
        state.SkipWithError("the run has no point to go back to");
        return false;
    }
    // Set to 0 for the stepping and put back on both ways out below, since the shell is shared
    // with other benchmarks.
    const int frameMs = shell.manualFrameMs;
    shell.manualFrameMs = 0;
    bool ok = StopAtFirstPacingPoint(shell, sliderId, start);
    // The run already stands at point 1, so last - 1 steps bring it to the end: of 5 points, n
    // goes from 1 to 4 and the last wait is for point 5.
    for (long n = 1; ok && n < last; ++n) {
        shell.OnNextStep();
        ok = shell.WaitForRunPoint(n + 1);
    }
    if (!ok) {
        shell.manualFrameMs = frameMs;
        state.SkipWithError("the run did not reach its last point");
        return false;
    }
    for (auto _ : state) {
        const auto t0 = Clock::now();
        OnGui([&] { shell.StepBack(); });
        // Waited for on this thread, outside OnGui, so that the GUI thread stays free to serve the
        // run while it goes back.
        ok = shell.WaitForRunPoint(last - 1);
        // The picture the release asks for, painted.
        OnGui([] { QCoreApplication::processEvents(); });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (!ok) break;
        // Outside the timed part: the run is brought forward again, so that the next iteration
        // steps back from the same point.
        shell.OnNextStep();
        if (!shell.WaitForRunPoint(last)) {
            ok = false;
            break;
        }
    }
    state.counters["points"] = static_cast<double>(last);
    shell.manualFrameMs = frameMs;
    // Back to automatic, so that the run held at its point goes on to its end and leaves the shell
    // free for the next benchmark.
    shell.OnToggleMode();
    if (!ok || !shell.WaitForRunEnd(120000)) {
        state.SkipWithError("the run did not go back and on as planned");
        return false;
    }
    return true;
}

// Times whole runs on the fake platform and checks each with ok, so that a fast but wrong run is
// not reported as a time. The counts are reset before each run: the counters show one run's
// frames, not a sum.
void RunsOnFake(benchmark::State& state, demo::DemoShell& shell, CountingFakePlatform& fake,
                int sliderId, const std::function<void()>& start, const std::function<bool()>& ok,
                const char* failure) {
    long frames = 0, moveFrames = 0;
    for (auto _ : state) {
        fake.ClearEvents();
        fake.ResetCounts();
        if (!TimeRun(state, shell, sliderId, start)) break;
        if (!ok()) {
            state.SkipWithError(failure);
            break;
        }
        frames = fake.frameDelays.load();
        moveFrames = fake.moveFrames.load();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["move_frames"] = static_cast<double>(moveFrames);
}

// Times whole runs on the real window and splits each one twice: by what the worker waited for or
// did (w_ counters) and by what the GUI thread handled (g_ counters). Both cover the start with
// its dialogs, which the iteration time of TimeRun leaves out. The counters are those of the last
// run that passed ok.
void RunsOnQt(benchmark::State& state, demo::DemoShell& shell, CountingQtPlatform& platform,
              int sliderId, const std::function<void()>& start, const std::function<bool()>& ok,
              const char* failure) {
    long frames = 0, moveFrames = 0;
    double guiCpu = 0;
    const auto ms = [](long long ns) { return static_cast<double>(ns) * 1e-6; };
    for (auto _ : state) {
        platform.ResetCounts();
        Gui().Reset();
        const auto t0 = Clock::now();
        // TimeRun calls start on this thread, so it is wrapped to run on the GUI thread, where
        // dialogs have to be opened.
        if (!TimeRun(
                state, shell, sliderId, [&] { OnGui(start); }, &guiCpu))
            break;
        const double totalMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!ok()) {
            state.SkipWithError(failure);
            break;
        }
        frames = platform.frameDelays.load();
        moveFrames = platform.moveFrames.load();
        // The worker's side, from the start of the run (its dialogs included) to its end.
        const RunSplit& w = platform.split;
        const double parts = ms(w.drawNs.load()) + ms(w.controlNs.load()) + ms(w.dialogNs.load()) +
                             ms(w.pictureNs.load());
        state.counters["w_draw_ms"] = ms(w.drawNs.load());
        state.counters["w_control_ms"] = ms(w.controlNs.load());
        state.counters["w_controls"] = static_cast<double>(w.controlCalls.load());
        state.counters["w_dialog_ms"] = ms(w.dialogNs.load());
        state.counters["w_picture_ms"] = ms(w.pictureNs.load());
        // What the four measured parts leave of the whole: of 900 ms with 620 ms in parts, 280 ms.
        state.counters["w_rest_ms"] = totalMs - parts;
        // The GUI thread's side over the same time.
        const GuiSplit& g = Gui();
        state.counters["g_paint_ms"] = ms(g.paintNs.load());
        state.counters["g_paints"] = static_cast<double>(g.paints.load());
        state.counters["g_canvas_Mpx"] = static_cast<double>(g.canvasPx.load()) * 1e-6;
        // The canvas and control times count paints at any depth, so they can lie inside
        // g_paint_ms or g_calls_ms and are not to be added to them.
        state.counters["g_canvas_paint_ms"] = ms(g.canvasPaintNs.load());
        state.counters["g_controls_Mpx"] = static_cast<double>(g.controlsPx.load()) * 1e-6;
        state.counters["g_controls_paint_ms"] = ms(g.controlsPaintNs.load());
        // Printed when the variable is set, whatever its value. The lock is needed because the GUI
        // thread may still be adding to the map.
        if (std::getenv("DEMO_BENCH_PAINTS")) {
            // The controls whose paints took longest over the run, to stderr.
            std::lock_guard lk(Gui().byControlMu);
            std::vector<std::pair<long long, std::string>> top;
            for (const auto& [key, v] : Gui().byControl)
                top.push_back({std::get<0>(v), key + ": " + std::to_string(std::get<2>(v)) +
                                                   " paints, " +
                                                   std::to_string(std::get<1>(v) / 1000) + " kpx"});
            // Sorting through reverse iterators puts the longest time first; at most eight lines
            // are printed.
            std::sort(top.rbegin(), top.rend());
            for (size_t i = 0; i < top.size() && i < 8; ++i)
                std::fprintf(stderr, "  %8.1f ms  %s\n", ms(top[i].first), top[i].second.c_str());
        }
        state.counters["g_calls_ms"] = ms(g.callNs.load());
        state.counters["g_timer_ms"] = ms(g.timerNs.load());
        state.counters["g_other_ms"] = ms(g.otherNs.load());
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["move_frames"] = static_cast<double>(moveFrames);
    state.counters["gui_cpu_ms"] = guiCpu * 1000;
    state.counters["rss_MB"] = ResidentMb();
}

// Reports the largest of the worker's five parts as the goal's reading, so it has to be called
// after RunsOnQt has set the counters. Parts of 120, 310, 0, 45 and 90 ms give 310. If none was
// set, as after a skipped run, no reading is added.
void LargestPartGoal(benchmark::State& state, const std::string& what, double limitMs) {
    double largest = -1;
    for (const char* part :
         {"w_draw_ms", "w_control_ms", "w_dialog_ms", "w_picture_ms", "w_rest_ms"})
        if (auto it = state.counters.find(part); it != state.counters.end())
            largest = std::max(largest, static_cast<double>(it->second));
    if (largest >= 0) Goal(what, largest, limitMs, "ms");
}

}  // namespace bench

namespace {

// Times what the GUI thread handles, by the kind of its outermost event.
class TimingApplication : public QApplication {
  public:
    using QApplication::QApplication;
    // An outermost event is charged with all that happens inside it. A queued call of 30 ms that
    // paints the canvas for 12 ms adds 30 to callNs and 12 to canvasPaintNs, while paintNs stays
    // as it is, so the totals by kind do not count the same time twice.
    bool notify(QObject* receiver, QEvent* e) override {
        if (e->type() == QEvent::Paint && QThread::currentThread() == thread()) {
            // Each paint, however deep, by what it paints: the window itself (its canvas) or
            // one of its controls.
            long long px = 0;
            // The rectangles of a region do not overlap, so their areas can be added: 100 x 20 and
            // 50 x 10 make 2500 pixels.
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                px += static_cast<long long>(r.width()) * r.height();
            const auto* w = qobject_cast<QWidget*>(receiver);
            // True for a top-level widget of any kind, so a dialog's own surface counts as canvas
            // too.
            const bool canvas = w && w->isWindow();
            long long ns = 0;
            const bool r = TimedNotify(receiver, e, ns);
            bench::GuiSplit& g = bench::Gui();
            (canvas ? g.canvasPx : g.controlsPx) += px;
            if (!canvas && w) {
                // Which controls: named by their class and id, up to the first named parent.
                const QWidget* named = w;
                // Many inner widgets have no name of their own, so the nearest named parent tells
                // where they belong. The climb ends at the window, named or not.
                while (named && named->objectName().isEmpty() && !named->isWindow())
                    named = named->parentWidget();
                const std::string key = std::string(w->metaObject()->className()) + " in " +
                                        (named ? named->metaObject()->className() : "?") + " " +
                                        (named ? named->objectName().toStdString() : "");
                // The benchmark thread reads this map in RunsOnQt, while the entries are added
                // here.
                std::lock_guard lk(g.byControlMu);
                auto& [cns, cpx, cn] = g.byControl[key];
                cns += ns;
                cpx += px;
                ++cn;
            }
            (canvas ? g.canvasPaintNs : g.controlsPaintNs) += ns;
            if (depth_ == 0) {
                g.paintNs += ns;
                ++g.paints;
            }
            return r;
        }
        if (depth_ > 0 || QThread::currentThread() != thread()) {
            ++depth_;
            const bool r = QApplication::notify(receiver, e);
            --depth_;
            return r;
        }
        const QEvent::Type type = e->type();
        long long ns = 0;
        const bool r = TimedNotify(receiver, e, ns);
        bench::GuiSplit& g = bench::Gui();
        if (type == QEvent::Paint || type == QEvent::UpdateRequest || type == QEvent::UpdateLater) {
            g.paintNs += ns;
            ++g.paints;
        } else if (type == QEvent::MetaCall) {
            g.callNs += ns;
            ++g.calls;
        } else if (type == QEvent::Timer) {
            g.timerNs += ns;
        } else {
            g.otherNs += ns;
        }
        return r;
    }

  private:
    // The event handled one level deeper, and how long it took.
    bool TimedNotify(QObject* receiver, QEvent* e, long long& ns) {
        ++depth_;
        const auto t0 = std::chrono::steady_clock::now();
        const bool r = QApplication::notify(receiver, e);
        ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                  t0)
                 .count();
        --depth_;
        return r;
    }

    int depth_ = 0;  // the GUI thread's only
};

}  // namespace

int main(int argc, char** argv) {
    // Takes the benchmark library's own flags out of argv first; what remains and is not known
    // ends the program before a window system is touched.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // A 1024 x 768 screen, as the programs are laid out for, unless another one is asked for.
    const QString screenConfig = QDir::temp().filePath(
        QStringLiteral("demo_bench_screen_%1.json").arg(QCoreApplication::applicationPid()));
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    // Another platform asked for, such as xcb, is left as it is and uses its own screen.
    if (!qpa || std::string(qpa) == "offscreen") {
        QFile f(screenConfig);
        if (f.open(QIODevice::WriteOnly))
            f.write(R"({"windowFrameMargins": false, "screens": [{"name": "s", "x": 0, "y": 0,
                "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        // Has to be set before the application is constructed, which is when Qt loads its platform
        // plugin. The file is closed at the end of this block, so the plugin finds it complete.
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screenConfig).toUtf8());
    }
    if (!std::filesystem::is_directory("text"))
        std::fputs("no text/ folder here: the listings will be missing from the runs\n", stderr);

    TimingApplication app(argc, argv);
    std::printf("Platform: %s%s\n", qPrintable(QGuiApplication::platformName()),
                bench::OnX11() ? " (frames are timed until the X server has their pixels)"
                               : " (offscreen: frames are flushed nowhere)");
    // The runner ends the event loop: a benchmark that closes the only open window (the start
    // benchmark, run alone) would otherwise end it under the runner, which then waits for
    // the GUI thread for ever.
    QApplication::setQuitOnLastWindowClosed(false);
    demo::PrepareApplication();
    // Taken here because main is the GUI thread, and before the runner starts, so that the
    // benchmarks do not read their own thread's clock.
    pthread_getcpuclockid(pthread_self(), &bench::g_guiClock);

    std::thread runner([] {
        benchmark::RunSpecifiedBenchmarks();
        // Queued, so that the quit is handled inside the event loop on the GUI thread. Benchmarks
        // that finish before app.exec() is reached still end it, because the call waits in the
        // queue.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    runner.join();
    bench::PrintGoals();
    // After the join, when no benchmark uses the programs any more, but while the application
    // still exists, which their windows need in order to close.
    bench::CloseAll();
    benchmark::Shutdown();
    QFile::remove(screenConfig);
    // Last, since the programs closed above may have had files open in this folder or have it as
    // their current one.
    std::filesystem::remove_all(bench::ScratchDir());
    return 0;
}
