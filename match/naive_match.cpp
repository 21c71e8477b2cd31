// The naive matching animation: at a mismatch the pattern moves one cell to the right and
// the comparison starts again at its first character.
#include "match/match_dlg.h"
#include "shell/format.h"
#include "shell/steps.h"

namespace match {

// Searches S for T from pos, comparing character by character and showing each step through
// demo::Steps. A pos outside 1..Len(S) returns 0 before a label is drawn. Otherwise the loop moves
// i and j, and EndMatchRun turns their final values into the result and restores the picture.
int IndexRun(CMatchDlg& dlg, const SString& S, const SString& T, int pos) {
    demo::Steps s(dlg);
    s.Wait();
    s.Line(4);
    s.Wait();
    if (pos < 1 || pos > Len(S)) {
        s.Line(18);
        dlg.MessageBox("pos的范围不合适，返回0。");
        return 0;
    }
    s.Line(6);
    int i = pos, j = 1;
    IJLabels labels(dlg, 150);
    labels.On(i, j);
    dlg.SlidePattern(CellX(1), 150, 1, i);
    int k = i;  // where the drawn pattern stands
    s.Wait();
    for (;;) {
        s.Line(7);
        s.Wait();
        if (i > Len(S) || j > Len(T)) break;
        s.Line(8);
        s.Wait();
        if (s.Equal(S[static_cast<size_t>(i)], T[static_cast<size_t>(j)])) {
            s.Line(9);
            labels.Off();
            ++i;
            ++j;
            labels.On(i, j);
            s.Wait();
        } else {
            s.Line(11);
            labels.Off();
            // i - j + 1 is where this attempt began, so + 2 starts one cell further: a mismatch at
            // i = 4, j = 4 continues with i = 2.
            i = i - j + 2;
            j = 1;
            labels.On(i, j);
            dlg.SlidePattern(CellX(1), 150, k, i);
            k = i;
            s.Wait();
        }
    }
    return EndMatchRun(dlg, labels, {12, 13, 15}, i, j, k, Len(T));
}

int EndMatchRun(CMatchDlg& dlg, IJLabels& labels, const MatchEndLines& lines, int i, int j, int k,
                int patternLength) {
    demo::Steps s(dlg);
    s.Line(lines.last);
    s.Wait();
    int result = 0;
    // Only j tells a match, since i may be past S either way. With i = 10 and a pattern of 5 the
    // result is 5.
    if (j > patternLength) {
        s.Line(lines.found);
        result = i - patternLength;
        dlg.MessageBox(
            demo::Format("返回i-T[0]=%d。模式串在主串的第%d个字符处与主串匹配。", result, result));
    } else {
        s.Line(lines.notFound);
        dlg.MessageBox("主串S中不存在子串T，返回0，匹配失败。");
    }
    labels.Off();
    // Erasing comes first: if k is 1, both draws cover the same cells.
    dlg.DrawStringAt(CellX(k), 150, dlg.PatternText, kFace);
    dlg.DrawStringAt(CellX(1), 150, dlg.PatternText, kBlack);
    return result;
}

}  // namespace match
