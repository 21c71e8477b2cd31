// Rindle's drawing helpers over the shell's step vocabulary: the records' circles, their rows
// in the list, the status text and the slides of a circle from slot to slot.
#pragma once

#include <string>
#include <vector>

#include "rindle/rindle_dlg.h"
#include "shell/format.h"
#include "shell/steps.h"

namespace rindle {

struct Steps : demo::Steps {
    CRindleDlg& d;
    demo::SeqList& L;

    explicit Steps(CRindleDlg& dlg) : demo::Steps(dlg), d(dlg), L(dlg.WorkCopy) {}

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
    void Status(const std::string& s) { d.SetStatus(s); }
    void Path(demo::Point from, int c, int key, const std::vector<demo::Point>& via) {
        d.AnimateRecordPath(from.x, from.y, c, key, via);
    }
    // A straight slide of 10 frames that leaves a hollow circle at its start. Only the
    // picture: the record assignment it shows is a Move of its own.
    void Slide(demo::Point from, demo::Point to, int c, int key) {
        d.AnimateRecordMove(from.x, from.y, to.x, to.y, c, key, 10, false);
    }
};

}  // namespace rindle
