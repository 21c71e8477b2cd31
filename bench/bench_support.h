// What the benchmarks share: the GUI thread (main) and the benchmark thread, the dialogs they
// drive on Qt, answering their modal dialogs, data files, runs held and released, and
// readings of CPU time and memory.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "rindle/rindle_dlg.h"
#include "shell/fake/fake_platform.h"
#include "shell/qt/qt_platform.h"

class QMessageBox;
class QTimer;
class QWidget;

namespace bench {

// Runs fn on the GUI thread and waits for it. From the GUI thread itself, just runs it.
void OnGui(const std::function<void()>& fn);

// When the next modal dialog opens on the GUI thread, hands it to `answer`, which closes it.
// Call on the GUI thread, just before the handler that opens the dialog.
void AnswerNextModal(std::function<void(QWidget*)> answer);
// The file dialog: chooses `path`.
void AnswerFileDialog(const std::string& path);
// A chooser: checks the radio button `radioId` and presses OK.
void AnswerChooser(int radioId);
// Dialog `dialogId` (any dialog for 0): types each text into the edit of its id and presses OK;
// a dialog that is not it, or lacks one of the edits, is closed.
void AnswerEdits(int dialogId, std::vector<std::pair<int, std::string>> texts);

// While it lives, hands every message box that is open on the GUI thread to `answer` there,
// looking every `everyMs`; `answer` closes the boxes it is meant for.
class MessageBoxAnswerer {
  public:
    MessageBoxAnswerer(std::function<void(QMessageBox*)> answer, int everyMs);
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

  private:
    QTimer* timer_ = nullptr;
};

// Where the time of a run goes, as its worker sees it: in drawing on the canvas, in control
// changes and readings (each a blocking round trip to the GUI thread), in modal and timed
// boxes, and in snapshots and held pictures. What is left is the run's own work and its sleeps.
struct RunSplit {
    std::atomic<long long> drawNs{0}, controlNs{0}, dialogNs{0}, pictureNs{0};
    std::atomic<long> drawCalls{0}, controlCalls{0};
    void Reset() {
        drawNs = controlNs = dialogNs = pictureNs = 0;
        drawCalls = controlCalls = 0;
    }
};

// The GUI thread's time, by the kind of the outermost event it was handling: painting (update
// requests and paints, with the flush to the screen), calls sent to it (the worker's round
// trips and the canvas's update requests), timers, the rest.
struct GuiSplit {
    std::atomic<long long> paintNs{0}, callNs{0}, timerNs{0}, otherNs{0};
    std::atomic<long> paints{0}, calls{0};
    // Paint events however deep, of the window itself (its canvas) and of its controls: the
    // area of their regions and their time (part of the above).
    std::atomic<long long> canvasPx{0}, controlsPx{0}, canvasPaintNs{0}, controlsPaintNs{0};
    // The controls' paints by control: time, pixels, count.
    std::mutex byControlMu;
    std::map<std::string, std::tuple<long long, long long, long>> byControl;
    void Reset() {
        paintNs = callNs = timerNs = otherNs = 0;
        canvasPx = controlsPx = canvasPaintNs = controlsPaintNs = 0;
        std::lock_guard lk(byControlMu);
        byControl.clear();
        paints = calls = 0;
    }
};
GuiSplit& Gui();

// How deep this thread is in timed platform calls.
inline int& TimedDepth() {
    thread_local int depth = 0;
    return depth;
}

// A platform that counts the frames a run draws by the frame delays it makes, whatever its
// moves are called: in automatic mode every frame's delay reads the slider once. A pacing
// point's wait reads it too, and is told apart by coming straight after its "wait" event
// with nothing drawn in between (a frame is always drawn before its delay), and so does a
// step message shown as a timed box after its "stepmessage" event. Also splits the
// run's time (RunSplit). Only calls from threads other than the GUI thread and the one that
// called ResetCounts are the run's.
template <typename Base>
class FrameCounting : public Base {
  public:
    void ResetCounts() {
        owner_ = std::this_thread::get_id();
        afterWait_ = false;
        frameDelays = 0;
        moveFrames = 0;
        split.Reset();
    }
    void Trace(const demo::TraceEvent& ev) override {
        Base::Trace(ev);
        if (!OnRunWorker()) return;
        // A step message in automatic mode is a timed box, which reads the slider too.
        afterWait_ = ev.ev == "wait" || ev.ev == "stepmessage";
        if (ev.ev == "move") moveFrames += static_cast<long>(ev.GetInt("frames"));
    }
    int SliderPos(int id) override {
        if (OnRunWorker()) {
            if (afterWait_)
                afterWait_ = false;
            else
                ++frameDelays;
        }
        return Base::SliderPos(id);
    }

    void Ellipse(int l, int t, int r, int b, demo::Rgb pen,
                 std::optional<demo::Rgb> brush) override {
        Timed d(*this, split.drawNs, &split.drawCalls);
        Base::Ellipse(l, t, r, b, pen, brush);
    }
    void Rectangle(int l, int t, int r, int b, demo::Rgb pen,
                   std::optional<demo::Rgb> brush) override {
        Timed d(*this, split.drawNs, &split.drawCalls);
        Base::Rectangle(l, t, r, b, pen, brush);
    }
    void Polygon(const std::vector<demo::Point>& pts, demo::Rgb pen, demo::Rgb brush) override {
        Timed d(*this, split.drawNs, &split.drawCalls);
        Base::Polygon(pts, pen, brush);
    }
    void Line(int x0, int y0, int x1, int y1, demo::Rgb pen) override {
        Timed d(*this, split.drawNs, &split.drawCalls);
        Base::Line(x0, y0, x1, y1, pen);
    }
    void Text(int x, int y, std::string_view text, const demo::TextFont& font,
              demo::TextAlign align, demo::Rgb colour,
              std::optional<demo::Rgb> background) override {
        Timed d(*this, split.drawNs, &split.drawCalls);
        Base::Text(x, y, text, font, align, colour, background);
    }
    void Texts(const std::vector<demo::TextItem>& items) override {
        Timed d(*this, split.drawNs, &split.drawCalls);
        Base::Texts(items);
    }

#define BENCH_TIMED(part, Ret, Name, Params, Args)     \
    Ret Name Params override {                         \
        Timed timed_(*this, split.part, Calls(#part)); \
        return Base::Name Args;                        \
    }
    BENCH_TIMED(controlNs, void, SetText, (int id, std::string_view t), (id, t))
    BENCH_TIMED(controlNs, std::string, GetText, (int id), (id))
    BENCH_TIMED(controlNs, void, Enable, (int id, bool on), (id, on))
    BENCH_TIMED(controlNs, bool, IsEnabled, (int id), (id))
    BENCH_TIMED(controlNs, void, Show, (int id, bool on), (id, on))
    BENCH_TIMED(controlNs, bool, IsShown, (int id), (id))
    BENCH_TIMED(controlNs, void, MoveControl, (int id, int x, int y, int w, int h),
                (id, x, y, w, h))
    BENCH_TIMED(controlNs, demo::Size, ControlSize, (int id), (id))
    BENCH_TIMED(controlNs, void, SetSliderPos, (int id, int pos), (id, pos))
    BENCH_TIMED(controlNs, void, ListBoxReset, (int id), (id))
    BENCH_TIMED(controlNs, void, ListBoxAdd, (int id, std::string_view t), (id, t))
    BENCH_TIMED(controlNs, void, ListBoxSelect, (int id, int index), (id, index))
    BENCH_TIMED(controlNs, void, ListViewInsertRow, (int id, int row), (id, row))
    BENCH_TIMED(controlNs, void, ListViewDeleteRow, (int id, int row), (id, row))
    BENCH_TIMED(controlNs, void, ListViewDeleteAll, (int id), (id))
    BENCH_TIMED(controlNs, int, ListViewRowCount, (int id), (id))
    BENCH_TIMED(controlNs, void, SetCell, (int id, int row, int col, std::string_view t),
                (id, row, col, t))
    BENCH_TIMED(controlNs, std::string, GetCell, (int id, int row, int col), (id, row, col))
    BENCH_TIMED(controlNs, void, SetRowColour, (int id, int row, demo::Rgb c), (id, row, c))
    BENCH_TIMED(dialogNs, void, MessageBox, (std::string_view c, std::string_view t), (c, t))
    BENCH_TIMED(dialogNs, bool, RunDialog, (const demo::DialogTemplate& t, demo::DialogData& d),
                (t, d))
    BENCH_TIMED(dialogNs, int, OpenModeless,
                (const demo::DialogTemplate& t, const demo::DialogData& d), (t, d))
    BENCH_TIMED(dialogNs, void, CloseModeless, (int h), (h))
    BENCH_TIMED(pictureNs, std::unique_ptr<demo::ScreenSnapshot>, TakeSnapshot, (), ())
    BENCH_TIMED(pictureNs, void, RestoreSnapshot, (const demo::ScreenSnapshot& s), (s))
    BENCH_TIMED(pictureNs, void, HoldPicture, (bool hold), (hold))
#undef BENCH_TIMED

    std::atomic<long> frameDelays{0};
    // The frames of the moves the run announced ("move" events), where it names them so.
    std::atomic<long> moveFrames{0};
    RunSplit split;

  private:
    bool OnRunWorker() const {
        if (std::this_thread::get_id() == owner_.load()) return false;
        return !QCoreApplication::instance() ||
               QThread::currentThread() != QCoreApplication::instance()->thread();
    }
    std::atomic<long>* Calls(const char* part) {
        return std::string_view(part) == "controlNs" ? &split.controlCalls : nullptr;
    }
    // Adds the time of a call of the run's worker to a part of the split.
    class Timed {
      public:
        // Only the outermost call counts: a platform's Text may draw through its Texts.
        Timed(const FrameCounting& p, std::atomic<long long>& to, std::atomic<long>* calls)
            : to_(TimedDepth()++ == 0 && p.OnRunWorker() ? &to : nullptr),
              t0_(std::chrono::steady_clock::now()) {
            if (to_ && calls) ++*calls;
        }
        ~Timed() {
            --TimedDepth();
            if (to_)
                *to_ += std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now() - t0_)
                            .count();
        }
        Timed(const Timed&) = delete;
        Timed& operator=(const Timed&) = delete;

      private:
        std::atomic<long long>* to_;
        std::chrono::steady_clock::time_point t0_;
    };

    std::atomic<std::thread::id> owner_{};
    bool afterWait_ = false;  // touched by the run's worker only
};

// The Qt platform and the recording implementation, counting.
class CountingQtPlatform : public FrameCounting<demo::QtPlatform> {};
class CountingFakePlatform : public FrameCounting<demo::FakePlatform> {};

// On the X11 platform, a round trip to the X server (the GUI thread's connection), so that
// everything sent before it, a flushed frame's pixels too, has reached the server. False,
// doing nothing, on any other platform.
bool SyncWithXServer();
// True when the benchmarks run on the X11 platform.
bool OnX11();

// The goals of the table printed at the end of a session: each reading of `what` (the
// benchmarks' repetitions) is kept, and the table shows their median against `limit`, met
// when the median is at most the limit.
void Goal(const std::string& what, double value, double limit, const std::string& unit);
void PrintGoals();

// The GUI thread's part of a frame: Paint(), called from the benchmark's thread after drawing,
// ends the frame as a run's frame ends (ShowDrawn: a frame's delay or a pacing point), runs
// the update requests that the drawing has posted and the paint of the window they lead to,
// and waits for it. Counts the window's paints, also those the GUI thread ran by itself.
class FramePainter : public QObject {
  public:
    explicit FramePainter(demo::QtPlatform& platform);
    ~FramePainter() override;
    void Paint();
    long Paints() const { return paints_.load(); }
    bool eventFilter(QObject*, QEvent* e) override;

  private:
    demo::QtPlatform& platform_;
    QWidget* window_;
    std::atomic<long> paints_{0};
};

// Keeps a program open until the session ends; `close` runs on the GUI thread after the
// event loop has stopped, before the application is destroyed.
void KeepUntilExit(std::function<void()> close);

// Keeps a program opened for the session (anything with `platform` and `dlg`, made with new)
// until the session ends, then closes its window and deletes it.
template <typename Shared>
void CloseAtExit(Shared* s) {
    KeepUntilExit([s] {
        if (s->platform.MainWindow() && s->platform.MainWindow()->isVisible())
            s->platform.MainWindow()->reject();
        s->dlg.reset();
        delete s;
    });
}
void CloseAll();

// A program's main dialog open on Qt for the whole session, a data file read.
template <typename Dialog>
struct SharedProgram {
    CountingQtPlatform platform;
    std::unique_ptr<Dialog> dlg;
};

template <typename Dialog>
SharedProgram<Dialog>* OpenShared(const std::string& dataFile) {
    auto* s = new SharedProgram<Dialog>;
    OnGui([&] {
        s->dlg = std::make_unique<Dialog>(s->platform);
        s->platform.OpenMainDialog(s->dlg->Config().mainDialog, *s->dlg, s->dlg->Background());
        AnswerFileDialog(dataFile);
        s->dlg->OnReadDataFile();
    });
    CloseAtExit(s);
    return s;
}

// Rindle with 19 descending records, made on first use; nullptr (the benchmark skipped) if
// the file was refused. Benchmarks leave it without a run.
SharedProgram<rindle::CRindleDlg>* Rindle(benchmark::State& state);

// A data file of these (key, otherinfo) pairs in the benchmarks' own folder.
std::string WriteDataFile(const std::string& name, const std::vector<std::pair<int, int>>& records);
// 19 descending records: as many as Rindle's drawing area holds at 1024 pixels.
const std::string& DescendingFile();
// The folder holding the benchmarks' own files.
const std::string& ScratchDir();

bool SortedAscending(const demo::SeqList& l);

// VmRSS of a process in MB, from /proc; "self" for this one. -1 when unreadable.
double ResidentMb(const std::string& pid = "self");
// CPU time of the GUI thread so far, in seconds.
double GuiThreadCpuSeconds();

// Automatic mode with the slider at 0: FrameDelay and WaitStep sleep 0. False if the slider
// did not take the position.
bool AutomaticNoDelay(demo::DemoShell& shell, int sliderId);

// One whole run, timed from its first pacing point to its end. The run is started by the
// program's own handler (`start`) in manual mode, held at its first pacing point, then
// released by switching to automatic with the slider at 0, so that no sleep is left in it.
// Sets the iteration time; false (the benchmark skipped) if the run did not go as planned.
// `guiCpuS` gets the GUI thread's CPU time over the run.
// `runS` gets the time the iteration was set to.
bool TimeRun(benchmark::State& state, demo::DemoShell& shell, int sliderId,
             const std::function<void()>& start, double* guiCpuS = nullptr, double* runS = nullptr);
// Starts a run and holds it at its first pacing point, as TimeRun does. False on time-out.
bool StopAtFirstPacingPoint(demo::DemoShell& shell, int sliderId,
                            const std::function<void()>& start);

// Going back from the last pacing point of a run: the run is started by `start` and held at
// its first point as TimeRun does, gone through once to count its points, started again and
// stepped to its last point; each iteration then times a step back (from the press to the
// run waiting at the point before, its picture painted) and steps forward again untimed.
// False (the benchmark skipped) if the run did not go as planned.
bool TimeStepBacks(benchmark::State& state, demo::DemoShell& shell, int sliderId,
                   const std::function<void()>& start);

// Whole runs, one per iteration, each started by `start` and checked by `ok` at its end
// (`failure` says what went wrong otherwise); the frames it drew (its frame delays) and those
// its moves announced become counters.
void RunsOnFake(benchmark::State& state, demo::DemoShell& shell, CountingFakePlatform& fake,
                int sliderId, const std::function<void()>& start, const std::function<bool()>& ok,
                const char* failure);
// The same on Qt, with the GUI thread's CPU time over a run, the resident memory, and where
// the time of the last run went (RunSplit, GuiSplit), in ms.
void RunsOnQt(benchmark::State& state, demo::DemoShell& shell, CountingQtPlatform& platform,
              int sliderId, const std::function<void()>& start, const std::function<bool()>& ok,
              const char* failure);
// After RunsOnQt: the largest part of the worker's split of the last run (w_*_ms) as the goal
// `what`, against `limitMs`.
void LargestPartGoal(benchmark::State& state, const std::string& what, double limitMs);

}  // namespace bench
