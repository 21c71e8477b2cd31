// The demo shell: what the four programs share. A program's main dialog derives from
// DemoShell, gives it a ShellConfig with its own values, and adds its controls, handlers and
// animations. Every operation here may be called from the GUI thread or the run's worker.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/platform.h"
#include "shell/records.h"
#include "shell/run_control.h"

namespace demo {

// Colour indices of the state-colour table.
enum StateColour { kBlack = 0, kInitial = 1, kSorted = 2, kSentinel = 3, kCompare = 4, kBack = 5 };

// Where one program's shell differs from another's.
struct ShellConfig {
    std::string programName;  // message-box caption, About texts
    std::string bannerTitle;  // drawn below the button row
    std::string credit;       // follows the banner title after five blanks
    std::string aboutEntry;   // window-menu entry; empty for none
    DialogTemplate aboutBox;
    DialogTemplate mainDialog;
    SysColour colour5 = SysColour::ButtonFace;
    bool whiteDialog = false;
    bool hasLegend = true;
    std::array<std::string, 5> legendLabels;
    bool legendEveryPaint = true;  // otherwise drawn once at set-up
    std::vector<int> pathFrames{1, 10, 1};
    int listingBufferSize = 88;
    double areaFactor = 0.75;
    int listingExtent = 800;

    // Control ids.
    int slider = 0, sliderLabel = 0, modeButton = 0, nextButton = 0, listingBox = 0, listView = 0;
    std::vector<int> runButtons;  // disabled from BeginRun to EndRun
    int exitButton = 1;           // closes the dialog through its OK operation

    // EndRun's differences between programs.
    bool endRunDisablesModeButton = true;
    bool endRunResetsSlider = true;
    bool endRunDisablesNextOnlyInManual = false;
    bool beginRunWaits = false;
};

struct Geometry {
    int ClientWidth = 0, ClientHeight = 0, AreaWidth = 0, AreaHeight = 0, ScreenWidth = 0,
        ScreenHeight = 0;
};
Geometry ComputeGeometry(Size client, Size screen, double areaFactor);

// How ReadDataFile checks and places records, per program.
struct DataFileRules {
    int captionId = 0;
    std::string captionFormat;  // "%d" of the count
    int runButton = 0;
    // A message refusing n records for the drawing area, or nothing.
    std::function<std::optional<std::string>(int n)> areaCheck;
    // Sets x, y of record i as it is read.
    std::function<void(int i, Record& rec)> place;
};

// The main dialog of a record-sorting program (Rindle, Pellam): the delay slider and its
// caption, a list caption, the record list, a title label over the listing, the listing,
// and a row of five buttons: read a file, start a run, the mode button, "下一步", exit.
struct RecordColumn {
    std::string caption;  // also the program's name
    int slider = 0, sliderLabel = 0;
    int listCaption = 0;
    std::string listCaptionText;
    int listView = 0;
    bool listScrolls = true;
    int listingTitle = 0;
    std::string listingTitleText;
    int listingBox = 0;
    std::array<int, 5> buttons{};
    std::array<std::string, 5> buttonTexts;
};
// Dialog 102 of such a program; everything but the buttons' size is placed in pixels at
// set-up.
DialogTemplate RecordDialogTemplate(const RecordColumn& c);
// What such programs share: their control ids, their name in the window texts, the legend
// (with the program's own third label), the listing buffer and dialog 102. The program adds
// what is its own.
ShellConfig RecordProgramConfig(const RecordColumn& c, const std::string& thirdLegendLabel);
// Dialog 100: the program icon, its name and version, a second line, and OK.
DialogTemplate AboutBoxTemplate(const std::string& program, const std::string& secondLine);

class DemoShell;

// The report-style list view with a text colour per row.
class CColorListCtrl {
  public:
    CColorListCtrl(DemoShell& shell, int id) : shell_(shell), id_(id) {}
    void SetRowColor(int row, int colour);
    void SetItemText(int row, int col, const std::string& text);
    int id() const { return id_; }

  private:
    DemoShell& shell_;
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
    const std::string& ListingDir() const { return listingDir_; }
    Rgb Colour(int index) const { return StateColors[static_cast<size_t>(index)]; }
    std::array<Rgb, 6> StateColors{};

    // Stops a run that is still going and waits for its worker. A program's dialog calls it
    // in its destructor, before the parts of it the worker uses are gone.
    void Shutdown();

    // Runs the main dialog to its end (real platforms); tests drive the handlers instead.
    void RunMainDialog();
    // The dialog's background: white, or the system's button face.
    Rgb Background();

    // --- DialogHost -----------------------------------------------------------------------
    void OnInitDialog() override;
    void OnCommand(int id) override;
    void OnPaint(bool minimized, const Rect& area) override;
    void OnMinimize() override;
    void OnAboutEntry() override;
    void OnClosing() override;
    bool RunFinished() const override { return runEnded_.load(); }
    // For tests: waits until the run stops at its manual pacing point number n (from 1), or
    // has ended; false on time-out.
    bool WaitForManualPoint(long n);
    // For tests: waits until the run has ended.
    bool WaitForRunEnd(int timeoutMs = 20000);
    std::string AboutEntryText() const override { return config_.aboutEntry; }

    // Reads the display's resolution into ScreenWidth and ScreenHeight.
    void GetScreenMetrics();

    // --- run control ------------------------------------------------------------------------
    void WaitStep(std::uint8_t mode);
    void WaitStep() { WaitStep(run_.RunMode.load()); }
    void FrameDelay();
    void SetRunMode(std::uint8_t automatic);
    void BeginRun();
    void EndRun();
    void OnNextStep();
    void OnToggleMode();
    // Starts the run's worker; the previous one has ended (its buttons were disabled).
    void StartWorker(std::function<void()> body);
    bool Closing() const { return closing_.load(); }
    // Pause in manual mode per frame, 100 ms; tests may shorten it.
    int manualFrameMs = 100;

    // --- listing ----------------------------------------------------------------------------
    void LoadListing(const std::string& name, bool reset = true);
    void SelectListingLine(int n);

    // --- drawing ----------------------------------------------------------------------------
    void DrawLabel(int x, int y, const std::string& text, int colour);
    void DrawRecordCircle(int x, int y, int brush, int key, bool showKey, int pen);
    void AnimateRecordMove(int x0, int y0, int x1, int y1, int brush, int key, int steps,
                           bool fromWaypoint);
    void AnimateRecordPath(int x0, int y0, int brush, int key, const std::vector<Point>& via);
    void ClearDrawingArea();
    void DrawLegend();
    // Fills a rectangle with the background colour; `what` names it in the trace.
    void EraseRect(int l, int t, int r, int b, const char* what);
    void DrawLine(int x0, int y0, int x1, int y1, int pen);

    // --- controls ---------------------------------------------------------------------------
    void SetControlText(int id, const std::string& text);
    void EnableControl(int id, bool on);
    void ShowControl(int id, bool on);
    void SetSliderPos(int id, int pos);
    void MessageBox(const std::string& text);
    CColorListCtrl& List() { return list_; }
    void ClearRecordList();
    // Sets up the record list view: columns "" key otherinfo 排序情况, rows [ 0]..[20].
    void SetUpRecordList(bool scrollBars);

    // Places the controls of RecordDialogTemplate: down the right-hand column the delay
    // slider, its caption, the list caption, the record list (24 font heights), a title
    // label and the listing; below the drawing area five buttons centred at 1/10, 3/10, ...
    // of its width, all spaced by the first one's width. Returns the list's height.
    int LayOutRecordColumn(const RecordColumn& c);

    // --- data file ----------------------------------------------------------------------------
    // Asks for a data file, checks it and, if accepted, fills `loaded` and the list view.
    // A refused or cancelled file changes nothing. Returns true when accepted.
    bool ReadDataFile(SeqList& loaded, const DataFileRules& rules);

    // Emits a named event unless this thread is already inside a named operation.
    void Trace(TraceEvent ev);

  protected:
    // The program's own steps of set-up: place its controls (step 9 of the skeleton).
    virtual void LayOutControls() = 0;
    // Button clicks other than the shell's own.
    virtual void OnProgramCommand(int id) = 0;
    // Runs after the shell's set-up has ended (colours, legend and run mode are ready).
    virtual void AfterInit() {}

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
    std::string listingDir_;
    CColorListCtrl list_;
    std::thread worker_;
    std::atomic<bool> runEnded_{true};  // no worker is running
    std::atomic<bool> closing_{false};
};

}  // namespace demo
