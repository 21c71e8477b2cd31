// Binary insertion: the slot is found by halving [low, high], then the records above it
// shift one place right. The probe goes right on equal keys, so the sort is stable.
#include "rindle/steps.h"

namespace rindle {

using demo::Format;

// Each pass of the outer loop finds r[1..i-1] sorted and leaves r[1..i] sorted. A record smaller
// than its left neighbour travels through r[0]; any other stays where it is.
void BinaryInsertionRun(CRindleDlg& dlg) {
    Steps s(dlg);
    const int n = s.L.length;
    int m = 0;  // keeps its value from one pass to the next, as "↑m" is erased there
    s.Wait();
    // One record is sorted by itself, so the passes start at 2.
    s.Draw(1, demo::kSorted);
    s.Cell(1, 3, "已排序");
    s.Row(1, demo::kSorted);
    s.Line(3);
    s.Wait();

    for (int i = 2; i <= n; ++i) {
        s.Draw(i, demo::kCompare);
        s.Row(i, demo::kCompare);
        s.Draw(i - 1, demo::kCompare);
        s.Row(i - 1, demo::kCompare);
        s.Line(4);
        s.Status(Format("折半插入排序 i=%d", i));
        s.Wait();
        s.Draw(i - 1, demo::kSorted);
        s.Row(i - 1, demo::kSorted);

        // Strictly less: a key equal to its neighbour's skips the search and stays to the right of
        // it.
        if (s.Less(s.R(i).key, s.R(i - 1).key)) {
            s.Line(6);
            // Saved before the shift, whose first step overwrites r[i].
            s.Move(s.R(0), s.R(i));
            s.Path(s.Pos(i), demo::kInitial, s.R(0).key, {{s.R(i).x, s.R(i).y - 40}, s.Pos(0)});
            s.Draw(0, demo::kSentinel);
            s.Cells(0);
            s.Cell(0, 3, "哨兵");
            s.Row(0, demo::kSentinel);
            s.Row(i, demo::kBlack);
            s.Wait();

            s.Line(7);
            int low = 1;
            dlg.DrawPointer(low, 1, demo::kBlack);
            int high = i - 1;
            dlg.DrawPointer(high, 3, demo::kBlack);
            s.Wait();

            s.Line(8);
            s.Wait();
            // Keys below low are not greater than r[0]'s, and sorted keys above high are greater.
            // The loop ends with low == high + 1, the slot.
            while (low <= high) {
                dlg.DrawPointer(m, 2, demo::kBack);
                s.Line(10);
                // For keys 10 20 30 40 and then 25, m = 2 moves low to 3, m = 3 moves high to 2,
                // and the slot is 3.
                m = (low + high) / 2;
                s.Status(Format("折半插入排序 i=%d m=%d", i, m));
                dlg.DrawPointer(m, 2, demo::kBlack);
                s.Wait();

                s.Draw(m, demo::kCompare);
                s.Draw(0, demo::kCompare);
                s.Row(m, demo::kCompare);
                s.Row(0, demo::kCompare);
                s.Line(11);
                s.Wait();

                s.Draw(0, demo::kSentinel);
                s.Draw(m, demo::kSorted);
                s.Row(0, demo::kSentinel);
                s.Row(m, demo::kSorted);
                if (s.Less(s.R(0).key, s.R(m).key)) {
                    s.Line(12);
                    // Erased before high changes, because DrawPointer works out the label's place
                    // from the index.
                    dlg.DrawPointer(high, 3, demo::kBack);
                    // Becomes 0 when the record is smaller than all the sorted ones; DrawPointer
                    // has a place for that case.
                    high = m - 1;
                    dlg.DrawPointer(high, 3, demo::kBlack);
                } else {
                    s.Line(14);
                    dlg.DrawPointer(low, 1, demo::kBack);
                    low = m + 1;
                    dlg.DrawPointer(low, 1, demo::kBlack);
                }
                s.Wait();
            }

            s.Line(16);
            s.Status(Format("折半插入排序 i=%d high=%d", i, high));
            s.Wait();
            // Runs from the right, so each record is copied before its own place is overwritten.
            // In the example above, r[4] moves first, then r[3].
            for (int j = i - 1; j >= high + 1; --j) {
                s.Line(17);
                s.Status(Format("折半插入排序 i=%d j=%d", i, j));
                s.Move(s.R(j + 1), s.R(j));
                s.Row(j, demo::kBlack);
                s.Row(j + 1, demo::kSorted);
                s.Cells(j + 1);
                s.Cell(j, 3, "");
                s.Cell(j + 1, 3, "已排序");
                // The key is read from r[j + 1], which already holds the shifted record.
                s.Slide(s.Pos(j), s.Pos(j + 1), demo::kSorted, s.R(j + 1).key);
                s.Wait();
            }

            s.Line(18);
            const int slot = high + 1;
            s.Move(s.R(slot), s.R(0));
            // The first point is the start itself, a leg of no length, which leaves the long
            // crossing as the second leg, as on the way to the sentinel.
            s.Path(s.Pos(0), demo::kSentinel, s.R(0).key,
                   {s.Pos(0), {s.R(slot).x, s.R(slot).y - 40}, s.Pos(slot)});
            s.Draw(slot, demo::kSorted);
            s.Row(0, demo::kBlack);
            s.Row(slot, demo::kSorted);
            s.CellNum(slot, 1, s.R(0).key);
            s.CellNum(slot, 2, s.R(0).otherinfo);
            s.Cell(slot, 3, "已排序");
            s.Wait();

            // The three variables still hold the indexes last drawn, which erasing needs.
            dlg.DrawPointer(low, 1, demo::kBack);
            dlg.DrawPointer(m, 2, demo::kBack);
            dlg.DrawPointer(high, 3, demo::kBack);
        } else {
            s.Cell(i, 3, "已排序");
            s.Row(i, demo::kSorted);
            s.Draw(i, demo::kSorted);
            s.Wait();
        }
    }
    dlg.EndRun();
}

}  // namespace rindle
