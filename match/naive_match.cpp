// The naive matching animation: at a mismatch the pattern moves one cell to the right and
// the comparison starts again at its first character.
#include "match/match_dlg.h"
#include "shell/format.h"

namespace match {

int IndexRun(CMatchDlg& dlg, const SString& S, const SString& T, int pos) {
    dlg.WaitStep();
    dlg.SelectListingLine(4);
    dlg.WaitStep();
    if (pos < 1 || pos > Len(S)) {
        dlg.SelectListingLine(18);
        dlg.MessageBox("pos的范围不合适，返回0。");
        return 0;
    }
    dlg.SelectListingLine(6);
    int i = pos, j = 1;
    IJLabels labels(dlg, 150);
    labels.On(i, j);
    dlg.SlidePattern(CellX(1), 150, 1, i);
    int k = i;  // where the drawn pattern stands
    dlg.WaitStep();
    for (;;) {
        dlg.SelectListingLine(7);
        dlg.WaitStep();
        if (i > Len(S) || j > Len(T)) break;
        dlg.SelectListingLine(8);
        dlg.WaitStep();
        if (S[static_cast<size_t>(i)] == T[static_cast<size_t>(j)]) {
            dlg.SelectListingLine(9);
            labels.Off();
            ++i;
            ++j;
            labels.On(i, j);
            dlg.WaitStep();
        } else {
            dlg.SelectListingLine(11);
            labels.Off();
            i = i - j + 2;
            j = 1;
            labels.On(i, j);
            dlg.SlidePattern(CellX(1), 150, k, i);
            k = i;
            dlg.WaitStep();
        }
    }
    return EndMatchRun(dlg, labels, {12, 13, 15}, i, j, k, Len(T));
}

int EndMatchRun(CMatchDlg& dlg, IJLabels& labels, const MatchEndLines& lines, int i, int j, int k,
                int patternLength) {
    dlg.SelectListingLine(lines.last);
    dlg.WaitStep();
    int result = 0;
    if (j > patternLength) {
        dlg.SelectListingLine(lines.found);
        result = i - patternLength;
        dlg.MessageBox(
            demo::Format("返回i-T[0]=%d。模式串在主串的第%d个字符处与主串匹配。", result, result));
    } else {
        dlg.SelectListingLine(lines.notFound);
        dlg.MessageBox("主串S中不存在子串T，返回0，匹配失败。");
    }
    labels.Off();
    dlg.DrawStringAt(CellX(k), 150, dlg.PatternText, kFace);
    dlg.DrawStringAt(CellX(1), 150, dlg.PatternText, kBlack);
    return result;
}

}  // namespace match
