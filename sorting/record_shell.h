// The record-sorting layer over the demo shell, shared by Rindle and Pellam: the record list
// and the data file it is read from, record circles and their moves, the state legend, the
// record column of the main dialog and the run rules of these two programs.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "shell/demo_shell.h"
#include "shell/records.h"

namespace demo {

// Colour indices of the state-colour table.
enum StateColour { kBlack = 0, kInitial = 1, kSorted = 2, kSentinel = 3, kCompare = 4, kBack = 5 };

// How a program checks and places the records it is given (from a data file, at random or
// typed), per program.
struct DataFileRules {
    int captionId = 0;
    std::string captionFormat;  // "%d" of the count
    int runButton = 0;
    // A message refusing n records for the drawing area, or nothing.
    std::function<std::optional<std::string>(int n)> areaCheck;
    // Sets x, y of record i of n as it is applied.
    std::function<void(int i, int n, Record& rec)> place;
    // After n records were applied.
    std::function<void(int n)> applied;
};

// The main dialog of a record-sorting program: the delay slider and its caption, a list
// caption, the record list, a title label over the listing, the listing, and a row of five
// buttons: read a file, start a run, the mode button, "下一步", exit.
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

// What such a program is made of besides its column.
struct RecordProgram {
    RecordColumn column;
    std::array<std::string, 5> legendLabels;  // of colours 1 to 5
    SysColour colour5 = SysColour::ButtonFace;
    std::optional<Rgb> background;
    std::vector<int> pathFrames;  // frames of each leg of AnimateRecordPath
    std::string aboutSecondLine;
};

// The legend's labels of colours 1 to 5; only the third differs between the programs.
std::array<std::string, 5> RecordLegend(const std::string& third);
// Dialog 102 of such a program; everything but the buttons' size is placed in pixels at
// set-up.
DialogTemplate RecordDialogTemplate(const RecordColumn& c);
// Dialog 100: the program icon, its name and version, a second line, and OK.
DialogTemplate AboutBoxTemplate(const std::string& program, const std::string& secondLine);
// The shell's values for such a program.
ShellConfig RecordShellConfig(const RecordProgram& p);

class RecordShell : public DemoShell {
  public:
    RecordShell(Platform& platform, RecordProgram program);

    const RecordProgram& Program() const { return program_; }

    // Disables the run buttons, enables the mode button and, in manual mode, "下一步".
    void BeginRun() override;
    // Disables the mode button and "下一步", clears the listing selection, puts the slider
    // back to 1000 and enables the run buttons.
    void EndRun() override;
    // Minimizing an automatic run switches it to manual, so that nothing runs away.
    void OnMinimize() override;

    // --- drawing ----------------------------------------------------------------------------
    void DrawRecordCircle(int x, int y, int brush, int key, bool showKey, int pen);
    void AnimateRecordMove(int x0, int y0, int x1, int y1, int brush, int key, int steps,
                           bool fromWaypoint);
    void AnimateRecordPath(int x0, int y0, int brush, int key, const std::vector<Point>& via);
    // Wipes the drawing area inside its frame, except the legend's corner.
    void ClearDrawingArea();
    // The frame of the drawing area and the legend.
    void DrawLegend();

    // --- the record list ----------------------------------------------------------------------
    CColorListCtrl& List() { return list_; }
    void ClearRecordList();
    // Sets up the record list view: columns "" key otherinfo 排序情况, rows [ 0]..[20].
    void SetUpRecordList(bool scrollBars);
    // Places the controls of RecordDialogTemplate: down the right-hand column the delay
    // slider, its caption, the list caption, the record list (24 font heights), a title
    // label and the listing; below the drawing area five buttons centred at 1/10, 3/10, ...
    // of its width, all spaced by the first one's width. Returns the list's height.
    int LayOutRecordColumn();

    // Asks for a data file, checks it and, if accepted, fills `loaded` and the list view.
    // A refused or cancelled file changes nothing. Returns true when accepted.
    bool ReadDataFile(SeqList& loaded, const DataFileRules& rules);
    // Records that come without a file: refused with the data file's messages where the list
    // or the drawing area cannot take so many, else applied as an accepted file is.
    bool UseRecords(SeqList& loaded, const std::vector<Record>& records,
                    const DataFileRules& rules);
    // The most records the drawing area shows on this screen (the file reader's limit too);
    // 0 when not even one fits.
    static int MostRecords(const DataFileRules& rules);

    // --- the window menu's data entries, for a program that names its records -----------------
    enum DataEntry { kMenuRandomData = 1, kMenuTypedData, kMenuSaveData };
    // 随机数据, 输入数据 and 保存数据; none of them while a run exists.
    std::vector<MenuEntry> ProgramMenuEntries() override;
    void OnProgramMenuEntry(int entry) override;
    // Asks how many records and makes that many with random keys.
    void OnRandomData();
    // Asks for a line of keys; a refused line is shown again as typed.
    void OnTypedData();
    // Writes the loaded records as a data file, through a save dialog.
    void OnSaveData();
    // Random keys come from here, seeded from the system; tests seed it.
    void SeedRandom(std::uint32_t seed) { random_.seed(seed); }

  protected:
    // The records the program keeps as loaded, and its rules for them; without them the menu
    // has no data entries.
    virtual SeqList* LoadedRecords() { return nullptr; }
    virtual DataFileRules RecordRules() { return {}; }
    // Disables "下一步" and the mode button until a run starts.
    void AfterInit() override;
    // The banner and the legend.
    std::vector<std::pair<TextFont, std::string>> StartTexts() const override;
    // The legend and the frame where a paint reaches them.
    void PaintLegend(const Rect& area);

  private:
    // Whether the drawing area shows n records; if not, says why in a message box.
    bool FitsArea(int n, const DataFileRules& rules);
    // What every accepted source of records ends with: `loaded`, the list view, the caption,
    // the cleared drawing area and the run button.
    void ApplyRecords(SeqList& loaded, const std::vector<Record>& records,
                      const DataFileRules& rules);

    RecordProgram program_;
    CColorListCtrl list_;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace demo
