/*
 * Sets up the heap sort dialog and takes a run from data file to worker. Loading places the nodes
 * of H and sets treeDepth; the run button then asks for the heap kind, draws the starting tree and
 * hands HeapSortRun to the shell. The sort works on WorkCopy, refilled from H by ResetRunState, so
 * H keeps the loaded order and the node places.
 */
#include "pellam/pellam_dlg.h"

#include "shell/format.h"

namespace pellam {

using demo::ControlKind;
using demo::Format;

const char* const kListings[4] = {"/HeapAdjustSmall", "/HeapAdjust", "/HeapSortSmall", "/HeapSort"};

namespace {

demo::RecordColumn Column() {
    return {"Pellam",
            IDC_SLIDER,
            IDC_SLIDER_LABEL,
            IDC_LIST_CAPTION,
            "H.r",
            IDC_LIST,
            false,  // the list has no scroll bars
            IDC_LISTING_TITLE,
            "算法",
            IDC_LISTING,
            {IDC_READ_FILE, IDC_DEMO, IDC_MODE, IDC_NEXT, IDC_EXIT},
            {"读取数据文件", "演示Pellam", "转为手动", "下一步", "退  出"}};
}

}  // namespace

demo::DialogTemplate MainDialogTemplate() {
    return demo::RecordDialogTemplate(Column());
}

demo::DialogTemplate CAboutDlg::Template() {
    return demo::AboutBoxTemplate("Pellam", PellamProgram().aboutSecondLine);
}

demo::DialogTemplate CHeapKindDlg::Template() {
    demo::DialogTemplate t;
    t.id = 131;
    t.caption = "请选择";
    t.fontFace = "System";
    t.fontPoints = 10;
    t.w = 140;
    t.h = 70;
    t.controls = {
        {IDC_SMALL_TOP, ControlKind::Radio, "小顶堆", 22, 16, 44, 12, true},
        {IDC_BIG_TOP, ControlKind::Radio, "大顶堆", 78, 16, 44, 12},
        {1, ControlKind::DefaultButton, "确  定", 45, 44, 50, 14},
    };
    return t;
}

bool CHeapKindDlg::DoModal() {
    demo::DialogData data;
    data.radio = m_nKind;
    if (!platform_.RunDialog(Template(), data)) return false;
    // The group has two buttons; anything else is no choice.
    if (data.radio != kSmallTop && data.radio != kBigTop) return false;
    // Stored only after both checks, so a false return leaves the earlier kind in m_nKind.
    m_nKind = data.radio;
    return true;
}

demo::RecordProgram PellamProgram() {
    demo::RecordProgram p;
    p.column = Column();
    p.legendLabels = demo::RecordLegend("----暂存单元");
    p.colour5 = demo::SysColour::Window;
    p.background = demo::MakeRgb(255, 255, 255);  // Pellam's dialogs are white
    // Four entries, as many as the longest route in the tree view has legs.
    p.pathFrames = {10, 10, 10, 10};
    p.aboutSecondLine = "堆排序算法的逐步演示";
    return p;
}

CPellamDlg::CPellamDlg(demo::Platform& platform) : RecordShell(platform, PellamProgram()) {}

void CPellamDlg::LayOutControls() {
    LayOutRecordColumn();
    // ShowInitialTree needs a loaded heap: TempCell divides by treeDepth, which is 0 until records
    // are accepted.
    EnableControl(IDC_DEMO, false);
}

void CPellamDlg::AfterInit() {
    DrawLegend();
    RecordShell::AfterInit();
}

void CPellamDlg::OnProgramCommand(int id) {
    if (id == IDC_READ_FILE) {
        OnReadDataFile();
    } else if (id == IDC_DEMO) {
        OnDemoHeapSort();
    }
}

void CPellamDlg::OnReadDataFile() {
    ReadDataFile(H, RecordRules());
}

demo::DataFileRules CPellamDlg::RecordRules() {
    // A copy, so the check and the placing below work with the same area size.
    const demo::Geometry g = Geo();
    demo::DataFileRules rules;
    rules.captionId = IDC_LIST_CAPTION;
    rules.captionFormat = "H.r   H.length=%d";
    rules.runButton = IDC_DEMO;
    // 20 records make 5 levels, so the area must be at least 400 pixels high and, for 16 bottom
    // places, 640 wide.
    rules.areaCheck = [g](int n) { return TreeSizeRefusal(n, g); };
    rules.place = [g](int i, int n, demo::Record& rec) {
        // Node 5 of 20 is second on level 3 of 5: x is 3/8 of the width, y half the height.
        const demo::Point c = NodeCentre(i, NodeLevel(n), g);
        rec.x = c.x;
        rec.y = c.y;
    };
    // The tree's depth is the accepted records', never that of refused ones.
    rules.applied = [this](int n) { treeDepth = NodeLevel(n); };
    return rules;
}

void CPellamDlg::OnDemoHeapSort() {
    CHeapKindDlg chooser(P());
    // Closing the chooser without OK keeps the previous kind; the run starts all the same.
    if (chooser.DoModal()) heapKind = chooser.m_nKind;

    BeginRun();
    // A big-top run takes entry 1 + 2 = 3, "/HeapSort".
    LoadListing(kListings[heapKind + 2]);
    ClearDrawingArea();
    SetControlText(IDC_LIST_CAPTION, Format("H.r   H.length=%d", H.length));
    // Must come before ShowInitialTree, which writes the keys into the list.
    ClearRecordList();
    ShowInitialTree();
    StartRun([this] { HeapSortRun(*this); });
}

void CPellamDlg::ResetRunState(bool /*replay*/) {
    // Every pass sorts the loaded heap afresh, with the whole tree hanging together.
    WorkCopy = H;
    const demo::Point t = TempCell();
    WorkCopy.r[0].x = t.x;
    WorkCopy.r[0].y = t.y;
    // RedrawTreeEdges draws the edges of nodes 2 to edgeCount, so 5 records give 4 edges.
    edgeCount = WorkCopy.length;
}

}  // namespace pellam
