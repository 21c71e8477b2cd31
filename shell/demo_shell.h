// The demo shell: what the four programs share. A program's main dialog derives from
// DemoShell (or from a layer over it), gives it a ShellConfig with its own values, and adds
// its controls, handlers, its BeginRun and EndRun, and its animations. Every operation here
// may be called from the GUI thread or the run's worker.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "shell/install_paths.h"
#include "shell/platform.h"
#include "shell/run_control.h"

namespace demo {

// Thrown on the run's worker by the shell's operations once the program is closing: the
// run unwinds from wherever it stands and its algorithm does nothing more. The shell
// catches it where the worker started; program code lets it pass.
struct RunStopped {};

// An entry of a program's colour table: a fixed colour or one the system gives at set-up.
struct ColourEntry {
    Rgb rgb = 0;
    std::optional<SysColour> system;
};
inline ColourEntry Fixed(Rgb rgb) {
    return {rgb, std::nullopt};
}
inline ColourEntry FromSystem(SysColour c) {
    return {0, c};
}

// A program's values: names, texts, resources, colours, geometry factors and control ids.
struct ShellConfig {
    std::string programName;  // message-box caption
    std::string banner;       // drawn below the button row at every paint
    std::string aboutEntry;   // window-menu entry; empty for none
    DialogTemplate aboutBox;
    DialogTemplate mainDialog;
    std::optional<Rgb> background;  // the dialog's; the system's button face if none
    std::vector<ColourEntry> colours;
    int eraseColour = 0;   // the entry that erases: drawing in it on the background vanishes
    int labelHeight = 20;  // DrawLabel's cell height
    int listingBufferSize = 88;
    int listingExtent = 800;
    double areaFactor = 0.75;

    // Control ids.
    int slider = 0, sliderLabel = 0, modeButton = 0, nextButton = 0, listingBox = 0;
    int exitButton = 1;  // closes the dialog through its OK operation
    // Buttons that start a run: refused while a run exists, whatever they show.
    std::vector<int> runButtons;
    // How the teacher's strip names a run's counts, each with %ld where its number goes; an
    // empty one is not shown.
    std::string comparisonsText = "比较 %ld 次";
    std::string movesText = "移动 %ld 次";
};

// What a run has counted so far: the comparisons of keys (or characters) and the record
// moves its listing makes.
struct RunCounts {
    long comparisons = 0;
    long moves = 0;
    bool operator==(const RunCounts&) const = default;
};

struct Geometry {
    int ClientWidth = 0, ClientHeight = 0, AreaWidth = 0, AreaHeight = 0, ScreenWidth = 0,
        ScreenHeight = 0;
};
Geometry ComputeGeometry(Size client, Size screen, double areaFactor);

// A look for DrawText: face (empty: the default font), cell height, alignment of x, and an
// optional background colour index that makes the text opaque.
struct TextStyle {
    TextFont font;
    TextAlign align = TextAlign::Left;
    std::optional<int> background;
};

class DemoShell;
struct RunExport;

// A report-style list view with a text colour per row, addressed by its id. Row colours
// belong to row indices and stay when rows are deleted.
class CColorListCtrl {
  public:
    CColorListCtrl(DemoShell& shell, int id) : shell_(&shell), id_(id) {}
    void SetRowColor(int row, int colour);
    void SetItemText(int row, int col, const std::string& text);
    std::string GetItemText(int row, int col);
    // Inserts a row at `row` with `text` in column 0.
    void InsertItem(int row, const std::string& text);
    void DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount();
    int id() const { return id_; }

  private:
    DemoShell* shell_;
    int id_;
};

class DemoShell : public DialogHost {
  public:
    DemoShell(Platform& platform, ShellConfig config);
    ~DemoShell() override;
    DemoShell(const DemoShell&) = delete;
    DemoShell& operator=(const DemoShell&) = delete;

    Platform& P() { return platform_; }
    const ShellConfig& Config() const { return config_; }
    const Geometry& Geo() const { return geo_; }
    RunControl& Run() { return run_; }
    const std::string& ListingDir() const { return listings_.dir; }
    // Colour k of the program's table; an index outside it is refused (std::out_of_range).
    Rgb Colour(int index) const;
    const std::vector<Rgb>& Colours() const { return colours_; }

    // Stops a run that is still going and waits for its worker. A program's dialog calls it
    // in its destructor, before the parts of it the worker uses are gone.
    void Shutdown();

    // Runs the main dialog to its end (real platforms); tests drive the handlers instead.
    void RunMainDialog();
    Rgb Background();
    // Ends the program with `code`; during set-up the dialog is then never used.
    void EndProgram(int code);

    // --- DialogHost -----------------------------------------------------------------------
    void OnInitDialog() override;
    void OnCommand(int id) override;
    void OnPaint(bool minimized, const Rect& area) override;
    // The banner, which PaintOver draws.
    std::vector<std::pair<TextFont, std::string>> StartTexts() const override;
    void OnMinimize() override {}
    void OnAboutEntry() override;
    void OnClosing() override;
    bool RunFinished() const override { return runEnded_.load(); }
    std::string AboutEntryText() const override { return config_.aboutEntry; }
    std::string ProgramName() const override { return config_.programName; }
    // 下一步, 上一步 and 保存图片 on the context menu, with their keys.
    std::vector<MenuEntry> MenuEntries() override;
    void OnMenuEntry(int command) override;
    // Forward presses 下一步 where it is enabled; back steps back. Neither ever starts a run
    // or ends the program.
    void OnStepKey(bool forward) override;
    // Home, End and Ctrl+G, with the step control on.
    void OnJumpKey(JumpKey key) override;
    // A double click on a listing line, or F9 on its current line: the line's mark toggles.
    void OnListingMark(int line) override;
    // With the step control on, the strip below the client area, in the banner's face.
    std::optional<TextFont> StatusLineFont() const override;
    enum MenuCommand {
        kMenuNextStep = 1,
        kMenuStepBack,
        kMenuSavePicture,
        kMenuJump,
        kMenuClearMarks,
        kMenuExport
    };
    // A program's own entries, after the shell's: entry c of ProgramMenuEntries is the menu's
    // command kMenuProgram + c, and comes back to OnProgramMenuEntry as c.
    static constexpr int kMenuProgram = 100;
    virtual std::vector<MenuEntry> ProgramMenuEntries() { return {}; }
    virtual void OnProgramMenuEntry(int /*entry*/) {}

    // For tests: waits until the run stops at its manual pacing point number n (from 1), or
    // has ended; false on time-out.
    bool WaitForManualPoint(long n);
    // For tests: waits until the run has ended; false on time-out.
    bool WaitForRunEnd(int timeoutMs = 20000);
    // For tests: waits until the run waits at manual point n of its present pass (after a
    // step back, points count from the run's start again), or has ended; false on time-out.
    bool WaitForRunPoint(long n);

    // Reads the display's resolution into ScreenWidth and ScreenHeight.
    void GetScreenMetrics();

    // --- runs -------------------------------------------------------------------------------
    // Starts `body` as the run's worker (GUI thread). Refused, doing nothing, while a run
    // exists or the program is closing. The GUI thread never waits for a running worker.
    bool StartRun(std::function<void()> body);
    bool RunExists() const { return !runEnded_.load(); }
    bool Closing() const { return closing_.load(); }

    // Each program's own: called where its steps say (before or in the worker).
    virtual void BeginRun() = 0;
    virtual void EndRun() = 0;
    // What BeginRun and EndRun are made of.
    void EnableRunButtons(bool on);
    void EnableModeButton(bool on) { EnableControl(config_.modeButton, on); }
    void EnableNextButton(bool on) { EnableControl(config_.nextButton, on); }
    bool Manual() const { return run_.RunMode.load() == 0; }
    void ClearListingSelection() { SelectListingLine(-1); }
    void ResetSlider() { SetSliderPos(config_.slider, 1000); }

    // --- going back ---------------------------------------------------------------------------
    // The point a step back goes to now: the one before the point the run stands at, or the
    // point a step being shown began from; 0 when there is none.
    long StepBackTarget() const;
    bool CanStepBack() const { return StepBackTarget() >= 1; }
    // GUI thread. The run starts again from its beginning (a replay): it passes the points
    // before the target without pauses, frames or boxes while the window goes on showing the
    // old picture, and waits at the target in manual mode, showing it. An automatic run turns
    // manual first, as 转为手动 does. Never waits for the worker.
    void StepBack();
    bool Replaying() const { return replayTo_.load() > 0 || counting_.load(); }
    // Dialogs a run asks on its worker: the user answers once; a replay gets the same answers.
    std::optional<std::string> AskFile(
        std::string_view title, const std::vector<std::pair<std::string, std::string>>& filters);
    bool AskDialog(const DialogTemplate& tpl, DialogData& data);

    // --- the teacher's control of a run -----------------------------------------------------
    // Where a run stands among its steps, jumping to any of them and marks on listing lines.
    // Off by default: then a run counts no total, the menu has no entries for it, marks are
    // neither drawn nor obeyed, and every run goes exactly as it always did. SetStepControl
    // sets it for this shell, SetStepControlDefault for every shell made after the call.
    void SetStepControl(bool on) { stepControl_ = on; }
    bool StepControl() const { return stepControl_.load(); }
    static void SetStepControlDefault(bool on);
    // The step the window shows: the pacing point of the present pass the run stands at or
    // last passed (0 before the first); while a replay is on its way, the step it came from.
    long Step() const { return shown_.load(); }
    // The run's last step M, counted when the run starts by going through it silently (as a
    // replay does, with the answers already given). 0 while unknown: when that silent pass
    // reaches a dialog nobody has answered yet, until the answer is given and the next pacing
    // point counts the run again.
    long Total() const { return total_.load(); }
    // The steps a jump may go to: 1..Total(), or 1..the furthest step shown while the total
    // is unknown; 0 when there is no run to jump in.
    long JumpLimit() const;
    // GUI thread: the run goes to step k by replay, forwards or backwards: the picture is held
    // until k, nothing between is painted, marks are not obeyed, and the run waits there in
    // manual mode (an automatic run turns manual first, as 转为手动 does). False, doing
    // nothing, for a k outside 1..JumpLimit().
    bool JumpTo(long k);
    // GUI thread: the small dialog for a step number, then the jump.
    void AskJump();
    // Marks belong to a listing file (its name, "/HeapAdjust") and stay for the session,
    // across runs. In automatic mode, a run that selects a marked line turns manual at the
    // pacing point that follows, as 转为手动 does, and waits there.
    void ToggleMark(const std::string& listing, int line);
    bool Marked(const std::string& listing, int line) const;
    std::vector<int> Marks(const std::string& listing) const;
    void ClearMarks();
    // What the strip shows: the step, the total (共 ? 步 while unknown) and the counts, as
    // the config names them; empty before the run's first step.
    std::string StatusText() const;
    // The dialog AskJump shows for a total (or limit) of `limit` steps.
    static DialogTemplate JumpDialog(long limit);
    enum : int { kJumpEdit = 1200 };

    // --- the picture ----------------------------------------------------------------------------
    // The drawing area, as SavePicture saves it.
    Rect PictureArea() const;
    // GUI thread: saves the drawing area as it stands now as a PNG, through a save dialog.
    void SavePicture();
    // Whether 导出动画 has a run to export: one that stands at a pacing point, or one that has
    // ended and can still be gone through again (nothing of the program's was done since).
    bool CanExport() const;
    // GUI thread: the run from its start to the point it stands at (all of it once it has
    // ended) as an animated GIF, through a save dialog; the run is gone through again unseen,
    // and afterwards stands where it stood, in its mode. Cancelled, it writes nothing.
    void ExportAnimation();

    // --- pacing -----------------------------------------------------------------------------
    void WaitStep(std::uint8_t mode);
    void WaitStep() { WaitStep(run_.RunMode.load()); }
    void FrameDelay();
    // A pause that ends at once when the program closes.
    void Sleep(int ms);
    int SliderPos() { return platform_.SliderPos(config_.slider); }
    void SetRunMode(std::uint8_t automatic);
    void OnNextStep();
    void OnToggleMode();
    // Pause in manual mode per frame, 100 ms; tests may shorten it.
    int manualFrameMs = 100;

    // --- listing ----------------------------------------------------------------------------
    void LoadListing(const std::string& name, bool reset = true);
    void SelectListingLine(int n);
    // The listing the run shows now (its file name, "/zhijie"; empty before any) and its
    // selected line (-1 for none).
    std::string CurrentListing() const;
    int CurrentLine() const { return line_.load(); }

    // --- what a run counts (the step vocabulary counts; shell/steps.h) ----------------------
    void CountComparison() { comparisons_.fetch_add(1); }
    void CountMove() { moves_.fetch_add(1); }
    RunCounts Counts() const { return {comparisons_.load(), moves_.load()}; }

    // --- drawing ----------------------------------------------------------------------------
    // The canvas covers the whole client area: what is drawn beyond the drawing area lies
    // under the right-hand controls and shows only between them.
    void DrawText(int x, int y, const std::string& text, int colour, const TextStyle& style);
    // Texts of one colour and style at their places, drawn in one go (a row of characters in
    // a frame of an animation). Like DrawCircle it names nothing in the trace: its caller does.
    void DrawTexts(const std::vector<std::pair<Point, std::string>>& texts, int colour,
                   const TextStyle& style);
    // Centred on x, top at y, in LabelFont(), transparent.
    void DrawLabel(int x, int y, const std::string& text, int colour);
    // How wide `text` is drawn in `font`, in pixels.
    int TextWidth(const std::string& text, const TextFont& font) {
        return platform_.TextWidth(text, font);
    }
    // "Times New Roman" of the program's label height.
    TextFont LabelFont() const { return {"Times New Roman", config_.labelHeight}; }
    void DrawCircle(int x, int y, int radius, int brush, int pen);
    void DrawRectangle(int l, int t, int r, int b, int pen, std::optional<int> brush);
    void FillPolygon(const std::vector<Point>& pts, int colour);
    // Fills a rectangle with the erase colour; `what` names it in the trace.
    void EraseRect(int l, int t, int r, int b, const char* what);
    void DrawLine(int x0, int y0, int x1, int y1, int pen);

    // --- controls ---------------------------------------------------------------------------
    void SetControlText(int id, const std::string& text);
    void EnableControl(int id, bool on);
    void ShowControl(int id, bool on);
    void MoveControl(int id, int x, int y, int w, int h);
    void SetSliderPos(int id, int pos);
    // The program's message box; returns when it is closed.
    void MessageBox(const std::string& text);
    // A box that closes itself after `ms` (and when the program closes); returns then.
    void ShowTimedBox(const DialogTemplate& tpl, const DialogData& texts, int ms);
    CColorListCtrl ListView(int id) { return CColorListCtrl(*this, id); }

    // Emits a named event unless this thread is already inside a named operation.
    void Trace(TraceEvent ev);

    // True when an operation must do nothing because the program is closing; on the run's
    // worker it does not return but unwinds the run (RunStopped).
    bool Halted();

  protected:
    // The program's own steps of set-up: place its controls.
    virtual void LayOutControls() = 0;
    // Button clicks other than the shell's own.
    virtual void OnProgramCommand(int id) = 0;
    // Runs after the shell's set-up has ended (colours and run mode are ready).
    virtual void AfterInit() {}
    // What a paint draws over the canvas where `area` reaches it: the banner.
    virtual void PaintOver(const Rect& area);
    // The run's own state back to where the run begins: called on the worker before every
    // pass of the run, the first and each replay after a step back (`replay`), so that every
    // pass starts from the same data. What a run changes is reset here and nowhere else.
    virtual void ResetRunState(bool /*replay*/) {}

    // Marks a named operation on this thread; nested operations are not traced.
    struct Scope {
        Scope();
        ~Scope();
    };

  private:
    Platform& platform_;
    ShellConfig config_;
    Geometry geo_;
    RunControl run_;
    ListingFolder listings_;
    std::vector<Rgb> colours_;
    // Where the run stands in its listing, and what it has counted.
    mutable std::mutex listingMutex_;
    std::string listing_;
    std::atomic<int> line_{-1};
    std::atomic<long> comparisons_{0}, moves_{0};
    // The teacher's control: on or off, the marks by listing, and where the run stands.
    std::atomic<bool> stepControl_;
    mutable std::mutex marksMutex_;
    std::map<std::string, std::set<int>> marks_;
    std::atomic<long> shown_{0};         // the step the window shows
    std::atomic<long> reached_{0};       // the furthest step shown in this run
    std::atomic<long> total_{0};         // the run's last step; 0 while unknown
    std::atomic<bool> counting_{false};  // the present pass counts the total, unseen
    // A replay's target is waited at in the mode the run has, not turned manual: the return
    // to where the run stood after a count.
    std::atomic<bool> replayKeepsMode_{false};
    bool countNext_ = false;   // the worker's: the next pass counts the total again
    bool countCut_ = false;    // the worker's: the count met a dialog nobody has answered
    bool recountDue_ = false;  // the worker's: an answer was given, the total is counted again
    bool breakDue_ = false;    // the worker's: a marked line was selected in automatic mode
    // The marks of `listing` drawn beside its lines in the listing box.
    void ShowMarks(const std::string& listing);
    // The strip shows where the run stands now (step control on only).
    void ShowStatus();
    // Runs the present run's body, and again from its start after each step back (worker).
    void RunPasses(const std::function<void()>& body, bool replay = false);
    // The start of a replay: the screen as the run began, the controls of the present mode, no
    // answer used yet; the step gate closed unless `closeGate` is false.
    void BeginReplay(bool closeGate = true);
    // The start of a pass nobody sees: the picture held, the recording keeps nothing.
    void BeginUnseen();
    // The worker at `point`: the total is counted again, then the run goes back there.
    void CountAgain(long point);
    // The worker is about to ask the user a dialog no pass has asked yet.
    void NewAnswer();
    // On the run's worker, while its present pass is a replay or a count: no pause, no box,
    // no frame.
    bool Quiet() const;
    bool AnyMarks() const;
    // A replay has reached its target: the window shows the picture again.
    void EndHold();
    // 下一步 is there to be pressed: the button is enabled and shown.
    bool NextStepUsable();

    // A save dialog's first name: the program's name with the date and time, and `suffix`.
    std::string SuggestedPath(const char* suffix) const;
    // The run's worker: goes through `body_` (from its start again, unseen, with `replay`).
    void LaunchWorker(bool replay);
    // On the worker, while the present pass exports: an animation frame shown `ms` (-1: what
    // FrameDelay waits), a pacing point (the last one ends the export), the export's end.
    void ExportFrame(int ms);
    void ExportPoint(bool last);
    void EndExport();

    std::thread worker_;
    std::atomic<bool> runEnded_{true};  // no run exists
    std::function<void()> body_;        // the present run's, or the last one's
    // The last run has ended and can be gone through again: nothing of the program's was done
    // since (a button, an entry of its own), so that its state is the end of that run.
    std::atomic<bool> kept_{false};
    std::atomic<long> endPoints_{0};  // its pacing points
    std::mutex exportMutex_;
    std::shared_ptr<RunExport> pendingExport_;  // for the next pass (guarded by exportMutex_)
    std::shared_ptr<RunExport> export_;         // the worker's: the present pass exports
    std::atomic<bool> closing_{false};
    std::string startDir_;

    // The present run, for going back in it.
    std::unique_ptr<ScreenSnapshot> runStart_;  // the screen when the run began
    std::string startListing_;                  // and the listing and line it showed
    int startLine_ = -1;
    struct Answer {
        bool ok = false;
        DialogData data;
        std::optional<std::string> file;
    };
    std::vector<Answer> answers_;  // the worker's only
    size_t answersUsed_ = 0;
    bool held_ = false;              // the worker's only
    bool unseen_ = false;            // the worker's only
    std::atomic<long> replayTo_{0};  // > 0: the present pass is a replay up to this point
    // Where the worker stands in the present pass: 2n + 1 while it waits at point n, 2n
    // between point n and the next.
    std::atomic<long> at_{0};
};

}  // namespace demo
