// The small vocabulary the insertion-sort animations are written in.
#pragma once

#include <string>
#include <vector>

#include "rindle/rindle_dlg.h"
#include "shell/format.h"

namespace rindle {

struct Steps {
    CRindleDlg& d;
    demo::SeqList& L;

    explicit Steps(CRindleDlg& dlg) : d(dlg), L(dlg.WorkCopy) {}

    demo::Record& R(int k) { return L.r[static_cast<size_t>(k)]; }
    demo::Point Pos(int k) { return {R(k).x, R(k).y}; }
    // r[k] in fill colour c with its key, black outline.
    void Draw(int k, int c) { d.DrawRecordCircle(R(k).x, R(k).y, c, R(k).key, true, demo::kBlack); }
    void DrawAt(demo::Point p, int c, int key) {
        d.DrawRecordCircle(p.x, p.y, c, key, true, demo::kBlack);
    }
    void Row(int k, int c) { d.List().SetRowColor(k, c); }
    void Cell(int k, int col, const std::string& t) { d.List().SetItemText(k, col, t); }
    void CellNum(int k, int col, int v) { d.List().SetItemText(k, col, demo::Format("%d", v)); }
    // Columns 1 and 2 from r[k].
    void Cells(int k) {
        CellNum(k, 1, R(k).key);
        CellNum(k, 2, R(k).otherinfo);
    }
    void Line(int n) { d.SelectListingLine(n); }
    void Status(const std::string& s) { d.SetStatus(s); }
    void Wait() { d.WaitStep(); }
    void Path(demo::Point from, int c, int key, const std::vector<demo::Point>& via) {
        d.AnimateRecordPath(from.x, from.y, c, key, via);
    }
    // A plain move of 10 frames that leaves a hollow circle at its start.
    void Move(demo::Point from, demo::Point to, int c, int key) {
        d.AnimateRecordMove(from.x, from.y, to.x, to.y, c, key, 10, false);
    }
    // Copies key and otherinfo only: positions stay with the slots.
    static void CopyData(demo::Record& to, const demo::Record& from) {
        to.key = from.key;
        to.otherinfo = from.otherinfo;
    }
};

}  // namespace rindle
