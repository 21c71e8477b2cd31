// Pellam: heap sort on up to 20 records, the heap drawn as a complete binary tree with a
// temporary cell beside it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sorting/record_shell.h"

namespace pellam {

// Control ids of dialog 102.
enum : int {
    IDC_READ_FILE = 1002,      // "读取数据文件"
    IDC_SLIDER_LABEL = 1004,   // "延时控制(快←→慢)"
    IDC_SLIDER = 1005,         // delay slider
    IDC_DEMO = 1006,           // "演示Pellam"
    IDC_NEXT = 1007,           // "下一步"
    IDC_MODE = 1008,           // "转为手动" / "转为自动"
    IDC_LIST = 1009,           // record list view
    IDC_EXIT = 1010,           // "退  出"
    IDC_LIST_CAPTION = 1014,   // "H.r   H.length=%d"
    IDC_LISTING = 1015,        // the algorithm listing
    IDC_LISTING_TITLE = 1016,  // "算法", never changed
};

// Radio buttons of the heap-kind chooser, dialog 131.
enum : int { IDC_SMALL_TOP = 1017, IDC_BIG_TOP = 1018 };

// Heap kinds: the value of the chooser's radio group.
enum : int { kSmallTop = 0, kBigTop = 1 };

// Colour 3 of the state colours: the temporary cell and what is carried through it.
constexpr int kTemp = demo::kSentinel;

demo::DialogTemplate MainDialogTemplate();
demo::RecordProgram PellamProgram();

// The About box, dialog 100; the shell runs it from the window menu.
class CAboutDlg {
  public:
    static demo::DialogTemplate Template();
};

// The heap-kind chooser, dialog 131. Opens on "小顶堆" every time.
class CHeapKindDlg {
  public:
    explicit CHeapKindDlg(demo::Platform& platform) : platform_(platform) {}
    static demo::DialogTemplate Template();
    // True when confirmed with OK; m_nKind then holds the choice.
    bool DoModal();
    int m_nKind = kSmallTop;

  private:
    demo::Platform& platform_;
};

// Level of node i (from 1) in a complete binary tree whose root is node 1.
int NodeLevel(int i);
// Why a tree of n records does not fit a drawing area of this size, or nothing.
std::optional<std::string> TreeSizeRefusal(int n, const demo::Geometry& g);
// Centre of node i in a tree of `depth` levels.
demo::Point NodeCentre(int i, int depth, const demo::Geometry& g);

class CPellamDlg : public demo::RecordShell {
  public:
    explicit CPellamDlg(demo::Platform& platform);
    // The worker uses the lists below: it is stopped before they go.
    ~CPellamDlg() override { Shutdown(); }

    void OnReadDataFile();
    void OnDemoHeapSort();

    // --- the tree view -----------------------------------------------------------------------
    // The temporary cell r[0] and half the height of a level's band, for the tree of H.
    demo::Point TempCell() const;
    int HalfBand() const;
    // The tree of H as a run begins: the empty temporary cell, the nodes and their edges.
    void ShowInitialTree();
    void DrawTreeEdge(int penIndex, int i, int p);
    void RedrawTreeEdges();
    void MoveNodeToTemp(int i, int brushIndex);
    void MoveTempToNode(int i, int brushIndex);
    void MoveNodeToParent(int j, int brushIndex);
    void MoveNodeToRoot(int i, int brushIndex);

    demo::SeqList H;         // as loaded, each node placed in the tree
    demo::SeqList WorkCopy;  // what the run sorts
    int treeDepth = 0;
    int edgeCount = 0;
    int heapKind = kSmallTop;

  protected:
    void LayOutControls() override;
    void OnProgramCommand(int id) override;
    // The legend is drawn once, here: the canvas keeps it from then on.
    void AfterInit() override;
    // The run's records from the loaded heap, every node's edge in the tree.
    void ResetRunState(bool replay) override;
    // H, and how records fit the drawing area: as a tree, each node placed in it.
    demo::SeqList* LoadedRecords() override { return &H; }
    demo::DataFileRules RecordRules() override;

  private:
    demo::Point Centre(int i) const;
    // One route of a record's circle: a straight move of 10 frames, or a path through `via`.
    void Route(const char* op, int node, demo::Point from, const std::vector<demo::Point>& via,
               int brushIndex, int key);
};

// Listing names, indexed: heap adjustment uses heapKind, heap sort heapKind + 2.
extern const char* const kListings[4];

// The run's worker body: one pacing point, the heap sort, EndRun.
void HeapSortRun(CPellamDlg& dlg);
// Heap sort of dlg.WorkCopy with a heap of the given kind.
void HeapSort(CPellamDlg& dlg, int kind);
// Sifts the record of node s down so that nodes s..m of dlg.WorkCopy form a heap.
void HeapAdjust(CPellamDlg& dlg, int s, int m, int kind);

}  // namespace pellam
