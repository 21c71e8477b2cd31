// 2-way insertion through a circular auxiliary array d of n records. The plain variant
// compares with d[0] throughout; the improved one takes the middle of [first, final].
#include <vector>

#include "rindle/steps.h"

namespace rindle {

using demo::Format;

namespace {

// One set of status formats per variant. The calls fix the argument order: search takes j before
// i, while range, mid and compare take i first.
struct Texts {
    const char* start;
    const char* range;    // improved only
    const char* mid;      // improved only
    const char* compare;  // plain only
    const char* search;
    const char* copyBack;
};

// The null compare text is never formatted here, because its one use is under !flag.
const Texts kImproved{"改进的2_路插入排序算法 mid=%d",           "改进的2_路插入排序算法 i=%d j=%d",
                      "改进的2_路插入排序算法 i=%d j=%d mid=%d", nullptr,
                      "改进的2_路插入排序算法 j=%d i=%d",        "改进的2_路插入排序算法 i=%d"};
const Texts kPlain{"2_路插入排序算法 mid=%d",
                   nullptr,
                   nullptr,
                   "2_路插入排序算法 i=%d mid=%d",
                   "2_路插入排序算法 j=%d i=%d",
                   "2_路插入排序算法 i=%d"};

}  // namespace

// Treats d as a ring. Before each pass the i - 1 records taken so far run in order from d[first]
// to d[final], past the end of the array if need be. The next record is compared with d[mid] and
// inserted by a scan from one end of that range; the plain variant leaves mid at 0. n must be at
// least 1, for d[0] and for the remainders by n.
void TwoWayInsertionRun(CRindleDlg& dlg, bool flag) {
    Steps s(dlg);
    const Texts& t = flag ? kImproved : kPlain;
    const int n = s.L.length;
    int mid = 0;
    s.Status(Format(t.start, 0));
    s.Wait();
    s.Line(2);
    s.Wait();

    std::vector<demo::Record> d(static_cast<size_t>(n));
    const auto D = [&](int k) -> demo::Record& { return d[static_cast<size_t>(k)]; };
    const auto PosD = [&](int k) { return demo::Point{D(k).x, D(k).y}; };
    const auto DrawD = [&](int k, int c) { s.DrawAt(PosD(k), c, D(k).key); };
    const auto Above = [](demo::Point p) { return demo::Point{p.x, p.y - 40}; };
    const auto Below = [](demo::Point p) { return demo::Point{p.x, p.y + 40}; };

    s.Line(3);
    for (int k = 0; k < n; ++k) {
        // Each slot gets its screen position before any record arrives, since PosD reads it back
        // from the slot for every later circle.
        const demo::Point p = dlg.AuxSlot(k);
        D(k).x = p.x;
        D(k).y = p.y;
        dlg.DrawRecordCircle(p.x, p.y, demo::kBack, 0, false, demo::kBlack);
        dlg.DrawLabel(p.x, p.y + 25, Format("d[%d]", k), demo::kBlack);
    }
    s.Wait();

    s.Line(4);
    s.Move(D(0), s.R(1));
    s.Slide(s.Pos(1), PosD(0), demo::kInitial, D(0).key);
    DrawD(0, demo::kSorted);
    s.Wait();

    s.Line(5);
    int first = 0, final = 0;
    dlg.DrawPointer(first, 4, demo::kBlack);
    dlg.DrawPointer(final, 6, demo::kBlack);
    s.Wait();
    s.Line(6);
    s.Wait();

    for (int i = 2; i <= n; ++i) {
        if (flag) {
            // When the range wraps, final counts as final + n so that the middle falls inside it.
            // With n = 8, first = 6 and final = 1, (6 + 1 + 8) / 2 gives 7, the second of the
            // slots 6, 7, 0, 1.
            const int j = first > final ? n : 0;
            s.Status(Format(t.range, i, j));
            s.Line(first > final ? 11 : 13);
            s.Wait();
            // The old pointer is painted over while mid still names its slot; first and final are
            // handled in the same order below.
            dlg.DrawPointer(mid, 5, demo::kBack);
            mid = ((first + final + j) / 2) % n;
            s.Status(Format(t.mid, i, j, mid));
            s.Line(14);
            dlg.DrawPointer(mid, 5, demo::kBlack);
            s.Wait();
        }
        s.Draw(i, demo::kCompare);
        DrawD(mid, demo::kCompare);
        if (!flag) s.Status(Format(t.compare, i, mid));
        s.Line(16);
        s.Wait();
        s.Draw(i, demo::kInitial);
        DrawD(mid, demo::kSorted);

        // An equal key takes the other branch. Either way d[mid] bounds the scan: here it is
        // greater than the key, there it is not, so neither loop can run round the ring.
        if (s.Less(s.R(i).key, D(mid).key)) {
            // First side: the elements from d[first] up to the slot move one place left.
            int j = first;
            s.Line(18);
            s.Status(Format(t.search, j, i));
            s.Wait();
            dlg.DrawPointer(first, 4, demo::kBack);
            // Adding n keeps the remainder from going negative: with n = 4, first goes from 0 to
            // 3. This opens the free slot that the shifts move into.
            first = (first + n - 1) % n;
            s.Line(19);
            dlg.DrawPointer(first, 4, demo::kBlack);
            s.Wait();
            s.Draw(i, demo::kCompare);
            DrawD(j, demo::kCompare);
            s.Line(20);
            // An equal key ends the scan, so the new record lands before the one it equals.
            while (s.Greater(s.R(i).key, D(j).key)) {
                s.Wait();
                s.Draw(i, demo::kInitial);
                DrawD(j, demo::kSorted);
                s.Move(D((j + n - 1) % n), D(j));
                s.Line(22);
                // The left neighbour of d[0] is d[n - 1] at the far end of the row, so the circle
                // goes over the top instead of sliding.
                if (j == 0) {
                    s.Path(PosD(0), demo::kSorted, D(0).key,
                           {Above(PosD(0)), Above(PosD(n - 1)), PosD(n - 1)});
                } else {
                    s.Slide(PosD(j), PosD(j - 1), demo::kSorted, D(j).key);
                }
                s.Wait();
                j = (j + 1) % n;
                s.Line(23);
                s.Status(Format(t.search, j, i));
                s.Wait();
                s.Draw(i, demo::kCompare);
                DrawD(j, demo::kCompare);
                s.Line(20);
            }
            s.Draw(i, demo::kCompare);
            DrawD(j, demo::kCompare);
            s.Wait();
            s.Draw(i, demo::kInitial);
            DrawD(j, demo::kSorted);
            // The slot before j is free: the newly opened one, or the one the last shift copied
            // out. With n = 4 and keys 5, 3, 8, 4 the plain variant holds 5, 8 in d[0], d[1] and 3
            // in d[3] when 4 arrives; 3 moves to d[2], j becomes 0 and 4 goes to d[3].
            const int slot = (j + n - 1) % n;
            s.Move(D(slot), s.R(i));
            s.Line(25);
            s.Path(s.Pos(i), demo::kInitial, s.R(i).key,
                   {Below(s.Pos(i)), Above(PosD(slot)), PosD(slot)});
            DrawD(slot, demo::kSorted);
        } else {
            // Final side: the elements from d[final] down to the slot move one place right.
            dlg.DrawPointer(final, 6, demo::kBack);
            int j = final;
            // No remainder is needed: final starts at 0 and grows at most once for each of the n -
            // 1 later records, so it stays below n.
            final = final + 1;
            s.Status(Format(t.search, j, i));
            s.Line(29);
            dlg.DrawPointer(final, 6, demo::kBlack);
            s.Wait();
            s.Line(30);
            s.Draw(i, demo::kCompare);
            DrawD(j, demo::kCompare);
            s.Status(Format(t.search, j, i));
            // Here an equal key ends the scan with the new record placed after it.
            while (s.Less(s.R(i).key, D(j).key)) {
                s.Wait();
                s.Draw(i, demo::kInitial);
                DrawD(j, demo::kSorted);
                s.Move(D((j + 1) % n), D(j));
                s.Line(32);
                // Only the improved variant gets here, when the scan has gone down past d[0]; the
                // plain one stops at d[0] at the latest.
                if (j == n - 1) {
                    s.Path(PosD(n - 1), demo::kSorted, D(n - 1).key,
                           {Above(PosD(n - 1)), Above(PosD(0)), PosD(0)});
                } else {
                    s.Slide(PosD(j), PosD(j + 1), demo::kSorted, D(j).key);
                }
                s.Wait();
                j = (j + n - 1) % n;
                s.Status(Format(t.search, j, i));
                s.Line(33);
                s.Wait();
                s.Line(30);
                s.Draw(i, demo::kCompare);
                DrawD(j, demo::kCompare);
            }
            s.Draw(i, demo::kCompare);
            DrawD(j, demo::kCompare);
            s.Wait();
            s.Draw(i, demo::kInitial);
            DrawD(j, demo::kSorted);
            const int slot = (j + 1) % n;
            s.Move(D(slot), s.R(i));
            s.Line(35);
            s.Path(s.Pos(i), demo::kInitial, s.R(i).key,
                   {Below(s.Pos(i)), Above(PosD(slot)), PosD(slot)});
            DrawD(slot, demo::kSorted);
            s.Wait();
        }
    }

    s.Line(38);
    s.Wait();
    for (int i = 1; i <= n; ++i) {
        s.Status(Format(t.copyBack, i));
        // Turns the rank i, counted from 1, into a ring index. After the keys 5, 3, 8, 4 first is
        // 2, so the ranks read d[2], d[3], d[0], d[1]: 3, 4, 5, 8.
        const int k = (first + i - 1) % n;
        s.Move(s.R(i), D(k));
        s.Line(39);
        s.Path(PosD(k), demo::kSorted, D(k).key, {Above(PosD(k)), Below(s.Pos(i)), s.Pos(i)});
        s.Row(i, demo::kSorted);
        s.Cells(i);
        s.Cell(i, 3, "已排序");
        s.Wait();
    }

    dlg.DrawPointer(first, 4, demo::kBack);
    dlg.DrawPointer(mid, 5, demo::kBack);
    dlg.DrawPointer(final, 6, demo::kBack);
    d.clear();
    s.Line(40);
    dlg.EraseAuxRow();
    dlg.EndRun();
}

}  // namespace rindle
