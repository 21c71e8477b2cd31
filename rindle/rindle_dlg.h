// Rindle: straight, binary and 2-way insertion sort on up to 20 records.
#pragma once

#include <cstdint>

#include "sorting/record_shell.h"

namespace rindle {

// Control ids of dialog 102.
enum : int {
    IDC_LIST = 1000,         // record list view
    IDC_READ_FILE = 1001,    // "读取数据文件"
    IDC_CHOOSE_SORT = 1002,  // "选择排序算法"
    IDC_MODE = 1009,         // "转为手动" / "转为自动"
    IDC_SLIDER = 1010,       // delay slider
    IDC_SLIDER_LABEL = 1012,
    IDC_LIST_CAPTION = 1013,  // "L.r   L.length=%d"
    IDC_STATUS = 1014,        // algorithm name and status texts
    IDC_LISTING = 1017,       // the algorithm listing
    IDC_NEXT = 1018,          // "下一步"
    IDC_EXIT = 1,             // "退   出" (IDOK)
};

// Radio buttons of the chooser, dialog 129.
enum : int { IDC_STRAIGHT = 1005, IDC_BINARY = 1006, IDC_TWO_WAY = 1007, IDC_IMPROVED = 1015 };

demo::DialogTemplate MainDialogTemplate();
demo::RecordProgram RindleProgram();

// The About box, dialog 100; the shell runs it from the window menu.
class CAboutDlg {
  public:
    static demo::DialogTemplate Template();
};

// The algorithm chooser, dialog 129. Opens on "直接插入排序" every time.
class CChooseSortDlg {
  public:
    explicit CChooseSortDlg(demo::Platform& platform) : platform_(platform) {}
    static demo::DialogTemplate Template();
    // True when confirmed with OK; m_nSort then holds the choice (0..3).
    bool DoModal();
    int m_nSort = 0;

  private:
    demo::Platform& platform_;
};

class CRindleDlg : public demo::RecordShell {
  public:
    explicit CRindleDlg(demo::Platform& platform);
    ~CRindleDlg() override { Shutdown(); }

    void OnReadDataFile();
    void OnChooseSort();

    // Pointer labels under the records (kinds 1-3) and the auxiliary row (kinds 4-6).
    void DrawPointer(int index, int kind, int colour);

    // Circle positions of the two layouts.
    demo::Point LayoutA(int i) const;  // i = 0 is the sentinel
    demo::Point LayoutB(int i) const;
    demo::Point AuxSlot(int k) const;  // element k of the 2-way auxiliary array

    void SetStatus(const std::string& text) { SetControlText(IDC_STATUS, text); }
    void EraseAuxRow();

    // The records as every pass of a run starts from them: the loaded ones, each placed at
    // its slot in the layout of the chosen sort.
    demo::SeqList RunStart() const;

    demo::SeqList L;         // as loaded; the layouts are made for L.length records
    demo::SeqList WorkCopy;  // what the run sorts
    int SortChoice = 0;
    bool ImprovedFlag = false;
    int RowsHeight = 0;

  protected:
    void LayOutControls() override;
    void OnProgramCommand(int id) override;
    // The legend is drawn at every paint, then the banner.
    void PaintOver(const demo::Rect& area) override;
    // Every pass of a run sorts the loaded records afresh.
    void ResetRunState(bool replay) override;
    // L, and how records fit the drawing area: one column 40 pixels wide each.
    demo::SeqList* LoadedRecords() override { return &L; }
    demo::DataFileRules RecordRules() override;
};

// The four animations, each the body of a run's worker; each ends with EndRun.
void StraightInsertionRun(CRindleDlg& dlg);
void BinaryInsertionRun(CRindleDlg& dlg);
void TwoWayInsertionRun(CRindleDlg& dlg, bool flag);

}  // namespace rindle
