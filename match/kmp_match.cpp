// KMP matching with next or nextval: at a mismatch S keeps its position and the pattern
// slides so that its character F[j] stands under S's character i.
#include <algorithm>

#include "match/match_dlg.h"
#include "shell/format.h"
#include "shell/steps.h"

namespace match {

int IndexKMPRun(CMatchDlg& dlg, const SString& S, const SString& T, int pos,
                const std::array<int, MAXSTRLEN + 1>& F, bool isNext) {
    demo::Steps s(dlg);
    demo::CColorListCtrl& list = isNext ? dlg.NextList : dlg.NextvalList;
    s.Wait();
    if (pos < 1) {
        // The first comparison would read S before its first character.
        dlg.MessageBox("pos的范围不合适，返回0。");
        return 0;
    }
    s.Line(3);
    int i = pos, j = 1;
    IJLabels labels(dlg, 150);
    labels.On(i, j);
    // A start far beyond S would slide for hours out of sight: the pattern stops where it
    // has left the window, which looks the same.
    int k = std::min(i, dlg.OffClientCell());
    dlg.SlidePattern(CellX(1), 150, 1, k);
    s.Wait();
    for (;;) {
        s.Line(4);
        s.Wait();
        if (i > Len(S) || j > Len(T)) break;
        s.Line(5);
        s.Wait();
        if (j == 0 || s.Equal(S[static_cast<size_t>(i)], T[static_cast<size_t>(j)])) {
            s.Line(6);
            labels.Off();
            ++i;
            ++j;
            labels.On(i, j);
            s.Wait();
        } else {
            s.Line(8);
            labels.Off();
            const int j0 = j;
            j = F[static_cast<size_t>(j0)];
            list.SetRowColor(j0 - 1, kRed);
            labels.On(i, j);
            dlg.SlidePattern(CellX(1), 150, k, i - j + 1);
            k = i - j + 1;
            s.Wait();
            list.SetRowColor(j0 - 1, kBlack);
        }
    }
    return EndMatchRun(dlg, labels, {9, 10, 12}, i, j, k, Len(T));
}

}  // namespace match
