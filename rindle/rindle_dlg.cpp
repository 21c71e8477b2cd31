/*
 * Sets up the insertion sort dialog, works out where circles and labels stand, and starts the
 * chosen animation. A data file fills L, whose length divides the drawing area into columns.
 * OnChooseSort asks for the method, draws the opening picture from RunStart and starts the
 * matching worker. ResetRunState calls RunStart again to fill WorkCopy, so the sort begins with
 * the records and places of that picture while L stays as loaded.
 */
#include "rindle/rindle_dlg.h"

#include "shell/format.h"

namespace rindle {

using demo::ControlKind;
using demo::Format;

namespace {

demo::RecordColumn Column() {
    return {"Rindle",
            IDC_SLIDER,
            IDC_SLIDER_LABEL,
            IDC_LIST_CAPTION,
            "L.r",
            IDC_LIST,
            true,
            IDC_STATUS,
            "算法",
            IDC_LISTING,
            {IDC_READ_FILE, IDC_CHOOSE_SORT, IDC_MODE, IDC_NEXT, IDC_EXIT},
            {"读取数据文件", "选择排序算法", "转为手动", "下一步", "退   出"}};
}

}  // namespace

demo::DialogTemplate MainDialogTemplate() {
    return demo::RecordDialogTemplate(Column());
}

demo::DialogTemplate CChooseSortDlg::Template() {
    demo::DialogTemplate t;
    t.id = 129;
    t.caption = "请选择要演示的排序方式";
    t.fontFace = "System";
    t.fontPoints = 10;
    t.w = 200;
    t.h = 86;
    // The order of the radio buttons matters: OnChooseSort takes 0 as straight, 1 as binary, 2 as
    // 2-way and 3 as improved 2-way insertion.
    t.controls = {
        {IDC_STRAIGHT, ControlKind::Radio, "直接插入排序", 20, 18, 60, 12, true},
        {IDC_BINARY, ControlKind::Radio, "折半插入排序", 20, 39, 60, 12},
        {IDC_TWO_WAY, ControlKind::Radio, "2_路插入排序", 101, 18, 60, 12},
        {IDC_IMPROVED, ControlKind::Radio, "改进的2_路插入排序", 101, 39, 84, 12},
        {1, ControlKind::DefaultButton, "确  定", 75, 61, 50, 14},
    };
    return t;
}

demo::DialogTemplate CAboutDlg::Template() {
    return demo::AboutBoxTemplate("Rindle", RindleProgram().aboutSecondLine);
}

bool CChooseSortDlg::DoModal() {
    demo::DialogData data;
    data.radio = m_nSort;
    if (!platform_.RunDialog(Template(), data)) return false;
    // The value later indexes the four listing names in OnChooseSort, so it must stay within 0..3.
    if (data.radio < 0 || data.radio > 3) return false;  // four buttons; anything else is no choice
    m_nSort = data.radio;
    return true;
}

demo::RecordProgram RindleProgram() {
    demo::RecordProgram p;
    p.column = Column();
    p.legendLabels = demo::RecordLegend("----哨兵       ");
    p.colour5 = demo::SysColour::ButtonFace;
    p.pathFrames = {1, 10, 1};
    p.aboutSecondLine = "插入排序算法的逐步演示";
    return p;
}

CRindleDlg::CRindleDlg(demo::Platform& platform) : RecordShell(platform, RindleProgram()) {}

void CRindleDlg::LayOutControls() {
    RowsHeight = LayOutRecordColumn();
    // The layouts divide by L.length, so a run needs loaded records.
    EnableControl(IDC_CHOOSE_SORT, false);
}

void CRindleDlg::PaintOver(const demo::Rect& area) {
    PaintLegend(area);
    RecordShell::PaintOver(area);
}

void CRindleDlg::OnProgramCommand(int id) {
    if (id == IDC_READ_FILE) {
        OnReadDataFile();
    } else if (id == IDC_CHOOSE_SORT) {
        OnChooseSort();
    }
}

void CRindleDlg::OnReadDataFile() {
    ReadDataFile(L, RecordRules());
}

demo::DataFileRules CRindleDlg::RecordRules() {
    demo::DataFileRules rules;
    rules.captionId = IDC_LIST_CAPTION;
    rules.captionFormat = "L.r   L.length=%d";
    rules.runButton = IDC_CHOOSE_SORT;
    // An area 800 pixels wide takes 20 records. The limit is worked out when the rules are made,
    // and the check keeps its own copy.
    const int limit = Geo().AreaWidth / 40;  // each record takes a column 40 pixels wide
    rules.areaCheck = [limit](int n) -> std::optional<std::string> {
        if (n > limit)
            return Format("待排序记录过多，无法在绘图区中显示!(允许最大记录数为：%d)", limit);
        return std::nullopt;
    };
    return rules;
}

// Record i stands in the middle of the i-th of n equal columns: with 4 records in 800 pixels, at x
// = 100, 300, 500 and 700. The sentinel has its own place higher up and is returned before the
// division by n.
demo::Point CRindleDlg::LayoutA(int i) const {
    const demo::Geometry& g = Geo();
    if (i == 0) return {g.AreaWidth / 2, g.AreaHeight / 3};
    const int n = L.length;
    return {(2 * i - 1) * g.AreaWidth / (2 * n), 2 * g.AreaHeight / 3};
}

// Same columns as LayoutA but higher up, which leaves room for the auxiliary row: in an area 660
// pixels high the records are at y = 240 and the row at 480.
demo::Point CRindleDlg::LayoutB(int i) const {
    const demo::Geometry& g = Geo();
    const int n = L.length;
    return {(2 * i - 1) * g.AreaWidth / (2 * n), g.AreaHeight * 12 / 33};
}

// k counts from 0, hence 2k + 1 where the records have 2i - 1: element k stands straight below
// record k + 1.
demo::Point CRindleDlg::AuxSlot(int k) const {
    const demo::Geometry& g = Geo();
    const int n = L.length;
    return {(2 * k + 1) * g.AreaWidth / (2 * n), g.AreaHeight * 24 / 33};
}

// Drawing in the background colour erases a label, which works only with the same index and kind
// it was drawn with. The kinds of one group sit 30 pixels apart in height, so pointers that meet
// at one index stay readable.
void CRindleDlg::DrawPointer(int index, int kind, int colour) {
    const demo::Geometry& g = Geo();
    const int n = L.length;
    const int aw = g.AreaWidth, ah = g.AreaHeight;
    const int xr = (2 * index - 1) * aw / (2 * n);  // under r[index]
    const int xd = (2 * index + 1) * aw / (2 * n);  // under d[index]
    switch (kind) {
        case 1:
            DrawLabel(xr, ah * 22 / 30 + 30, "↑low", colour);
            break;
        case 2:
            DrawLabel(xr, ah * 22 / 30 + 60, "↑m", colour);
            break;
        case 3:
            // Binary search brings high to 0 when the record belongs in front of all the sorted
            // ones. The column formula would then give a negative x.
            if (index == 0) {
                DrawLabel(aw / 2, ah / 3 + 30, "↑high", colour);  // under the sentinel
            } else {
                DrawLabel(xr, ah * 22 / 30 + 90, "↑high", colour);
            }
            break;
        case 4:
            DrawLabel(xd, ah * 24 / 33 + 60, "↑first", colour);
            break;
        case 5:
            DrawLabel(xd, ah * 24 / 33 + 90, "↑mid", colour);
            break;
        case 6:
            DrawLabel(xd, ah * 24 / 33 + 120, "↑final", colour);
            break;
        default:
            break;
    }
}

void CRindleDlg::EraseAuxRow() {
    const demo::Geometry& g = Geo();
    // The band runs from 20 pixels above the row's centre line to 50 below it, ending before the
    // pointer heights, which begin at 60.
    EraseRect(3, g.AreaHeight * 24 / 33 - 20, g.AreaWidth - 3, g.AreaHeight * 24 / 33 + 50,
              "EraseAuxRow");
}

void CRindleDlg::OnChooseSort() {
    CChooseSortDlg chooser(P());
    // Closing the chooser without a choice keeps the previous SortChoice, and the run starts with
    // that.
    if (chooser.DoModal()) SortChoice = chooser.m_nSort;

    BeginRun();
    // Both 2-way variants share one listing; the flag passed to TwoWayInsertionRun tells them
    // apart.
    static const char* const kListings[] = {"/zhijie", "/zheban", "/2lu", "/2lu"};
    LoadListing(kListings[SortChoice]);
    // The picture the run begins with; the run's own records are set by ResetRunState.
    const demo::SeqList start = RunStart();
    ClearDrawingArea();
    const demo::Geometry& g = Geo();
    const int n = start.length;
    SetControlText(IDC_LIST_CAPTION, Format("L.r   L.length=%d", n));
    // Emptied before the loop below fills in the loaded keys.
    ClearRecordList();
    for (int i = 1; i <= L.length; ++i) {
        List().SetItemText(i, 1, Format("%d", L.r[static_cast<size_t>(i)].key));
        List().SetItemText(i, 2, Format("%d", L.r[static_cast<size_t>(i)].otherinfo));
    }

    const int titleY = g.AreaHeight * 7 / 60;
    if (SortChoice == 0 || SortChoice == 1) {
        const char* title = SortChoice == 0 ? "直接插入排序算法" : "折半插入排序算法";
        DrawLabel(g.AreaWidth / 2, titleY, title, demo::kBlack);
        SetStatus(title);
        DrawLabel(g.AreaWidth / 2, g.AreaHeight * 7 / 30, "[0]哨兵", demo::kBlack);
        for (int i = 0; i <= n; ++i) {
            const demo::Record& r = start.r[static_cast<size_t>(i)];
            if (i == 0) {
                // The sentinel starts as an empty circle, with no key shown.
                DrawRecordCircle(r.x, r.y, demo::kBack, 0, false, demo::kBlack);
            } else {
                DrawRecordCircle(r.x, r.y, demo::kInitial, r.key, true, demo::kBlack);
                DrawLabel(r.x, g.AreaHeight * 22 / 30, Format("[%d]", i), demo::kBlack);
            }
        }
        // The choice is copied into the worker's function, so a later change of SortChoice does
        // not switch the animation.
        StartRun([this, straight = SortChoice == 0] {
            if (straight) {
                StraightInsertionRun(*this);
            } else {
                BinaryInsertionRun(*this);
            }
        });
        // Without this return the 2-way part below would draw over the picture and start a second
        // run.
        return;
    }

    ImprovedFlag = SortChoice == 3;
    if (ImprovedFlag) {
        DrawLabel(g.AreaWidth / 2, titleY, "改进的2_路插入排序算法", demo::kBlack);
        SetStatus("改进的2_路插入排序算法(flag==true)");
    } else {
        DrawLabel(g.AreaWidth / 2, titleY, "2_路插入排序算法", demo::kBlack);
        SetStatus("2_路插入排序算法(flag==false)");
    }
    for (int i = 1; i <= n; ++i) {
        const demo::Record& r = start.r[static_cast<size_t>(i)];
        DrawRecordCircle(r.x, r.y, demo::kInitial, r.key, true, demo::kBlack);
        DrawLabel(r.x, r.y - 50, Format("r[%d]", i), demo::kBlack);
    }
    StartRun([this, flag = ImprovedFlag] { TwoWayInsertionRun(*this, flag); });
}

demo::SeqList CRindleDlg::RunStart() const {
    // Works on a copy: only the copy gets the new places, and L can serve a later run with the
    // other layout.
    demo::SeqList start = L;
    // Straight and binary insertion place the sentinel too; 2-way insertion has none.
    const bool twoWay = SortChoice >= 2;
    // With a 2-way sort r[0] keeps the coordinates it has in L, as nothing is drawn for it.
    for (int i = twoWay ? 1 : 0; i <= start.length; ++i) {
        demo::Record& r = start.r[static_cast<size_t>(i)];
        const demo::Point pos = twoWay ? LayoutB(i) : LayoutA(i);
        r.x = pos.x;
        r.y = pos.y;
    }
    return start;
}

void CRindleDlg::ResetRunState(bool /*replay*/) {
    // Depends on SortChoice and L.length as they are now, so both must be settled before a pass
    // begins.
    WorkCopy = RunStart();
}

}  // namespace rindle
