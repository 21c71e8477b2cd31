// What the benchmarks share: the GUI thread (main) and the benchmark thread, the dialogs they
// drive on Qt, answering their modal dialogs, data files, runs held and released, and
// readings of CPU time and memory.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rindle/rindle_dlg.h"
#include "shell/qt/qt_platform.h"

class QMessageBox;
class QTimer;
class QWidget;
namespace demo {
class FakePlatform;
}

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

// The Qt platform, counting the frames of the moves the shell announces.
class CountingQtPlatform : public demo::QtPlatform {
  public:
    void Trace(const demo::TraceEvent& ev) override;
    std::atomic<long> moveFrames{0};
};

// The GUI thread's part of a frame: Paint(), called from the benchmark's thread after drawing,
// runs the update requests that the drawing has posted and the paint of the window they lead
// to, and waits for it. Counts the window's paints, also those the GUI thread ran by itself.
class FramePainter : public QObject {
  public:
    explicit FramePainter(QWidget* window);
    ~FramePainter() override;
    void Paint();
    long Paints() const { return paints_.load(); }
    bool eventFilter(QObject*, QEvent* e) override;

  private:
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
// Frames of the moves the recording implementation has kept.
long MoveFrames(const demo::FakePlatform& fake);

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
bool TimeRun(benchmark::State& state, demo::DemoShell& shell, int sliderId,
             const std::function<void()>& start, double* guiCpuS = nullptr);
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
// (`failure` says what went wrong otherwise); the frames of its moves become a counter.
void RunsOnFake(benchmark::State& state, demo::DemoShell& shell, demo::FakePlatform& fake,
                int sliderId, const std::function<void()>& start, const std::function<bool()>& ok,
                const char* failure);
// The same on Qt, with the GUI thread's CPU time over a run and the resident memory.
void RunsOnQt(benchmark::State& state, demo::DemoShell& shell, CountingQtPlatform& platform,
              int sliderId, const std::function<void()>& start, const std::function<bool()>& ok,
              const char* failure);

}  // namespace bench
