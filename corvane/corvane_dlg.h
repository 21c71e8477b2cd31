// Corvane: external sort. The first run cuts an unsorted big file into sorted small files of
// at most N records each, sorting every one in the sequential list m; the second merges the
// small files through a loser tree, drawn and animated, into one sorted file.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "corvane/run_files.h"
#include "shell/demo_shell.h"

namespace corvane {

// Control ids of dialog 102.
enum : int {
    IDC_EXIT = 1,              // "退  出" (IDOK)
    IDC_MAKE_SMALL = 1000,     // "构造有序小文件"
    IDC_BIG_LIST = 1001,       // the big file, later the sorted output
    IDC_MODE = 1005,           // "转为手动" / "转为自动"
    IDC_NEXT = 1006,           // "下一步"
    IDC_MAKE_BIG = 1016,       // "构造有序大文件"
    IDC_SLIDER = 1017,         // delay slider
    IDC_BIG_TITLE = 1021,      // "无序大文件" / "排序大文件"
    IDC_M_TITLE = 1022,        // "顺序表m"
    IDC_LISTING_TITLE = 1023,  // "算法"
    IDC_SMALL_TITLE = 1024,    // "有序小文件" and the file's name
    IDC_SLIDER_LABEL = 1025,   // "延时控制(快←→慢)"
    IDC_LISTING = 1029,        // the algorithm listing
    IDC_M_LIST = 1102,         // the sequential list m; small file 0 in the merge
    IDC_SMALL_LIST = 1100,     // the small file being written; small file 1 in the merge
};

// Edit 1031 of dialogs 129 and 130, text 1032 of dialog 100.
enum : int { IDC_INPUT = 1031, IDC_MESSAGE = 1032 };

// Colour indices of Corvane's table.
enum : int {
    kBlack = 0,       // text, outlines, rows at rest
    kNodeFill = 1,    // an internal node of ls
    kLeafFill = 2,    // a leaf box of b
    kTakenRow = 3,    // the row being taken or just added
    kMovingFill = 4,  // a moving record
    kHighlight = 5,   // the node being adjusted, the two leaves compared
    kFace = 6,        // the dialog face: erasing
};

// Node radius, half a leaf box, a moving record's radius and the text height of all drawing.
constexpr int R = 25;
// The most records the list m holds (r[1..8], r[0] being the sentinel).
constexpr int kMaxN = 8;
// One list per small file in the merge.
constexpr int kMaxFiles = 10;
constexpr int kListCount = 11;
constexpr int kBigList = 10;  // the index of list 1001 in Lists

// The list view ids by their index in Lists: small files 0 to 9, then list 1001.
extern const int kListIds[kListCount];

struct SeqList {
    std::array<Record, kMaxN + 1> r{};
    int length = 0;
};

// The loser tree's positions for k files in a drawing area of this size: nodes 0 to 2^H - 1
// and the extra leaf 2k. `fits` is false when the leaves would stand closer than 60 pixels
// or k is above 10; no position is computed then.
struct TreeLayout {
    bool fits = false;
    int H = 0, dx = 0, dy = 0;
    std::array<demo::Point, 32> pos{};
};
TreeLayout ComputeTreeLayout(int k, int areaWidth, int areaHeight, int fontH);

demo::DialogTemplate MainDialogTemplate();
std::vector<demo::ColourEntry> StateColors();

// Dialog 100: the About box, and with its OK button hidden the timed step message.
class CAboutDlg {
  public:
    static demo::DialogTemplate Template();
    static demo::DialogTemplate TimedTemplate();
};

// Dialog 129: the most records a sorted small file holds. Opens on 3 every time.
class CRunSizeDlg {
  public:
    explicit CRunSizeDlg(demo::Platform& platform) : platform_(platform) {}
    static demo::DialogTemplate Template();
    // True when confirmed with an integer from 1 to 10, which is then in N.
    bool DoModal();
    int N = 3;

  private:
    demo::Platform& platform_;
};

class CCorvaneDlg;

// Dialog 130: the name of the sorted big file. Opens empty.
// Asked during the merge: a step back that goes through the run again reuses the answer.
// A listing's name is refused and asked again; a file of the user's is replaced only when
// dialog 131 is confirmed, and its 取消 asks for another name.
class COutputFileDlg {
  public:
    explicit COutputFileDlg(CCorvaneDlg& dlg) : dlg_(dlg) {}
    static demo::DialogTemplate Template();
    // Dialog 131: whether the existing file `name` is replaced (确定) or not (取消).
    static demo::DialogTemplate ReplaceTemplate(const std::string& name);
    // True with a name to write (empty when none was typed); false when cancelled.
    bool DoModal();
    std::string m_strName;

  private:
    CCorvaneDlg& dlg_;
};

class CCorvaneDlg : public demo::DemoShell {
  public:
    explicit CCorvaneDlg(demo::Platform& platform);
    // The worker uses the lists and tables below: it is stopped before they go.
    ~CCorvaneDlg() override { Shutdown(); }

    // --- handlers -----------------------------------------------------------------------------
    void OnMakeSmallFile();
    void OnMakeOneBigFile();

    // In manual mode "下一步" on; the mode button on; both run buttons off; one pacing point.
    void BeginRun() override;
    // In manual mode "下一步" off; the mode button off; no listing line; the slider at 1000.
    // The run buttons are the workers' to set.
    void EndRun() override;
    // Minimizing leaves the run mode alone: the canvas keeps the picture.
    void OnMinimize() override {}

    // --- the window menu's entry ----------------------------------------------------------------
    enum ProgramEntry { kMenuRandomBigFile = 1 };
    // 生成随机大文件, not while a run exists.
    std::vector<demo::MenuEntry> ProgramMenuEntries() override;
    void OnProgramMenuEntry(int entry) override;
    // Asks how many records and writes that many random ones as a new big file in the
    // folder Corvane works in, where the big-file dialog opens; says the file's name.
    void OnRandomBigFile();
    // Random keys come from here, seeded from the system; tests seed it.
    void SeedRandom(std::uint32_t seed) { random_.seed(seed); }

    // --- operations both runs share ----------------------------------------------------------
    // Asks for the big file and shows its records in list 1001; false when none was loaded
    // (the choice cancelled, or the file refused or unreadable).
    bool LoadBigFile();
    // A file of records as the present run first read it. A step back goes through the run
    // again from its start and must find every file as it was then, also one the run has
    // replaced since: a big file or an output named like a small file.
    RecordsRead ReadRunFile(const std::string& path, size_t maxRecords, size_t maxBytes);
    // Inserts rec as row `row` of Lists[list]: its key, then its otherinfo.
    void InsertRecordRow(int list, int row, const Record& rec);
    // The first of `records`, which Lists[list] shows, into rec, its row marked red; false
    // when there is none.
    bool TakeFirstRow(std::deque<Record>& records, int list, Record& rec);
    // Row 0 of Lists[list] back to black; when a record was taken, it leaves `records` and
    // its row goes.
    void DropFirstRow(std::deque<Record>& records, int list, bool taken);
    // Appends rec to `shown` and as the last row of Lists[list], which shows them, then to
    // the file (a counted move).
    void WriteRecord(RunFile& file, const Record& rec, int list, std::vector<Record>& shown);
    void DrawMovingRecord(int x, int y, int key, int otherinfo, int fill, int outline);
    // The trace event of a record's move: the operation, its ends and what it carries.
    static demo::TraceEvent MoveEvent(const char* op, int x0, int y0, int x1, int y1, int key,
                                      int otherinfo);
    // Ten frames from the start towards the end; nothing stays drawn.
    void MoveRecord(int x0, int y0, int x1, int y1, int key, int otherinfo);
    // The drawing region right of list 1001, in the face colour.
    void EraseDrawingArea();
    // A message that closes itself after the slider's delay in automatic mode, and waits for
    // OK in manual mode.
    void StepMessage(const std::string& text);
    // Columns of a list view, all centred; no rows.
    void SetColumns(int list, const std::vector<demo::ListColumn>& columns);

    // --- the loser-tree view -----------------------------------------------------------------
    // Fills NodePos for k files; false when the tree does not fit.
    bool LayoutTree(int k);
    // Where the list of small file i stands: under leaf i.
    demo::Rect FileListRect(int i) const;
    void PlaceFileList(int i);
    void DrawTree();
    void DrawNode(int i, int fill);
    void DrawLeaf(int i, int fill);
    void DrawEdges(int i);
    // The lines DrawEdges(i) draws, as x0, y0, x1, y1.
    std::vector<std::array<int, 4>> EdgeLines(int i) const;
    void DrawLine(int x0, int y0, int x1, int y1);
    // As MoveRecord, the whole tree drawn again after every erase.
    void MoveRecordOverTree(int x0, int y0, int x1, int y1, int key, int otherinfo);
    // One frame of it at (x, y): drawn, a frame's pause, erased, the tree drawn again.
    void MoveFrameOverTree(int x, int y, int key, int otherinfo);
    // The value leaf i shows: "MAX", "MIN", "key,otherinfo", or nothing.
    std::string LeafText(int i) const;

    // --- program-wide state ------------------------------------------------------------------
    int N = 3;
    int k = 0;
    int FontH = 16;
    std::array<demo::CColorListCtrl, kListCount> Lists;
    std::array<demo::Point, 32> NodePos{};
    int treeK = 0;  // the k NodePos was laid out for
    SeqList m;
    // The merge's tables: ls[0..k-1] and b[0..k].
    std::vector<int> ls;
    std::vector<Record> b;
    // What the output names typed in this run were found to be: a pass that replays them
    // after a step back asks the same questions, also when the run has written the file since.
    std::map<std::string, OutputTarget> outputNames;
    // The records the runs work on, which the lists only show: the big file's not yet taken
    // (list 1001), the small file being written (list 1100); in the merge the records of
    // each small file not yet in its leaf (list i), and the output so far (list 1001).
    std::deque<Record> bigFile;
    std::vector<Record> smallFile;
    std::array<std::deque<Record>, kMaxFiles> files;
    std::vector<Record> output;

  protected:
    void LayOutControls() override;
    void OnProgramCommand(int id) override;
    // The drawing region erased; only "构造有序小文件" and "退  出" usable.
    void AfterInit() override;
    // What the present run changes, back to where it begins: the first run makes k and m
    // from nothing, the merge builds the tree afresh from the k the first run left. The
    // files read are forgotten for a new run only: a replay reads them as the run first did.
    void ResetRunState(bool replay) override;

  private:
    enum class OwnRun { None, SmallFiles, Merge };
    // Starts one of the two runs; refused, as StartRun is, while a run exists.
    void StartOwnRun(OwnRun run);
    // DrawTree's drawing, without its trace event: what every frame of a move repeats.
    void PaintTree();
    demo::Point Node(int n) const { return NodePos[static_cast<size_t>(n)]; }
    std::map<std::string, RecordsRead> runReads_;  // the present run's, by path
    OwnRun present_ = OwnRun::None;  // set on the GUI thread before the run's worker starts
    std::mt19937 random_{std::random_device{}()};
};

// The workers of the two runs.
void MakeSmallFileThread(CCorvaneDlg& dlg);
void MakeOneBigFileThread(CCorvaneDlg& dlg);

// The first run: the big file cut into sorted small files "0", "1", ...; k counts them.
// False when no big file was loaded: the run ended there and changed nothing.
bool MakeSmallFile(CCorvaneDlg& dlg, int N, int& k);
// Sorts m.r[1..length] by key, stable, keeping list 1102 equal to m.
void StraightInsertSort(CCorvaneDlg& dlg, SeqList& m);

// The second run: the k small files merged into the file named in dialog 130.
void MakeOneBigFile(CCorvaneDlg& dlg, int k);
void K_Merge(CCorvaneDlg& dlg, std::vector<int>& ls, std::vector<Record>& b, int k, RunFile& out);
void CreateLoserTree(CCorvaneDlg& dlg, std::vector<int>& ls, std::vector<Record>& b, int k);
// Replays leaf s up to the root and stores the new winner in ls[0].
void Adjust(CCorvaneDlg& dlg, std::vector<int>& ls, std::vector<Record>& b, int k, int s);

}  // namespace corvane
