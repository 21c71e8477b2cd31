// Straight insertion with r[0] as the sentinel.
#include "rindle/steps.h"

namespace rindle {

using demo::Format;

// Before each pass r[1..i-1] is in order. A record smaller than its left neighbour is saved in
// r[0], the larger ones shift one place right, and the saved one fills the gap. The list must hold
// at least r[1], which is drawn without a test of n.
void StraightInsertionRun(CRindleDlg& dlg) {
    Steps s(dlg);
    const int n = s.L.length;
    s.Wait();
    s.Draw(1, demo::kSorted);
    s.Cell(1, 3, "已排序");
    s.Row(1, demo::kSorted);
    s.Line(3);
    if (n >= 2) {
        s.Draw(2, demo::kCompare);
        s.Row(2, demo::kCompare);
    }
    s.Wait();
    s.Status(Format("直接插入排序 i=%d", 2));

    for (int i = 2; i <= n; ++i) {
        s.Line(4);
        s.Draw(i - 1, demo::kCompare);
        s.Row(i - 1, demo::kCompare);
        s.Wait();
        s.Draw(i - 1, demo::kSorted);
        s.Row(i - 1, demo::kSorted);

        // Strictly less, here and in the loop below: a record equal to its left neighbour is not
        // moved past it, so equal keys keep their order.
        if (s.Less(s.R(i).key, s.R(i - 1).key)) {
            s.Line(6);
            // The copy has to come before the shifts, whose first step overwrites r[i].
            s.Move(s.R(0), s.R(i));
            s.Path(s.Pos(i), demo::kInitial, s.R(0).key, {{s.R(i).x, s.R(i).y - 40}, s.Pos(0)});
            s.Draw(0, demo::kSentinel);
            s.Cells(0);
            s.Row(0, demo::kSentinel);
            s.Row(i, demo::kBlack);
            s.Wait();

            s.Line(7);
            s.Draw(i - 1, demo::kCompare);
            s.Row(i - 1, demo::kCompare);
            s.Draw(0, demo::kCompare);
            s.Row(0, demo::kCompare);
            s.Status(Format("直接插入排序 i=%d j=%d", i, i - 1));
            s.Wait();

            // The first test repeats the comparison that led here, so at least one record shifts.
            // With keys 5, 3 and i = 2, r[0] takes 3, 5 moves to r[2], j falls to 0, 3 < 3 fails
            // and 3 goes into r[1].
            int j = i - 1;
            // Stops on the sentinel at j = 0 at the latest: its key is the one inserted. The
            // test that fails is a comparison of the listing too.
            while (s.Less(s.R(0).key, s.R(j).key)) {
                s.Line(8);
                s.Draw(0, demo::kSentinel);
                s.Row(0, demo::kSentinel);
                s.Row(j, demo::kBlack);
                s.Cell(j, 3, "");
                s.Move(s.R(j + 1), s.R(j));
                s.Slide(s.Pos(j), s.Pos(j + 1), demo::kSorted, s.R(j + 1).key);
                s.Cells(j + 1);
                s.Cell(j + 1, 3, "已排序");
                s.Row(j + 1, demo::kSorted);
                s.Wait();

                s.Line(7);
                // With j at 1 this is r[0] itself, which the next test compares with its own key.
                s.Draw(j - 1, demo::kCompare);
                s.Row(j - 1, demo::kCompare);
                s.Draw(0, demo::kCompare);
                s.Row(0, demo::kCompare);
                s.Status(Format("直接插入排序 i=%d j=%d", i, j - 1));
                s.Wait();
                --j;
            }
            // At j = 0 the scan ended on the sentinel, which is no part of the sorted range and
            // must not take its colour.
            if (j > 0) {
                s.Draw(j, demo::kSorted);
                s.Row(j, demo::kSorted);
            }

            s.Line(9);
            s.Status(Format("直接插入排序 i=%d j=%d", i, j));
            s.Move(s.R(j + 1), s.R(0));
            s.Cells(j + 1);
            s.Cell(j + 1, 3, "已排序");
            s.Row(j + 1, demo::kSorted);
            s.Path(s.Pos(0), demo::kSentinel, s.R(0).key,
                   {s.Pos(0), {s.R(j + 1).x, s.R(j + 1).y - 40}, s.Pos(j + 1)});
            s.Draw(j + 1, demo::kSorted);
            s.Row(0, demo::kBlack);
            s.Wait();
        } else {
            s.Cell(i, 3, "已排序");
            s.Row(i, demo::kSorted);
            s.Draw(i, demo::kSorted);
        }

        s.Line(3);
        if (i + 1 <= n) {
            s.Draw(i + 1, demo::kCompare);
            s.Row(i + 1, demo::kCompare);
        }
        // After the last pass this shows n + 1, the value that ends the loop.
        s.Status(Format("直接插入排序 i=%d", i + 1));
        s.Wait();
    }
    dlg.EndRun();
}

}  // namespace rindle
