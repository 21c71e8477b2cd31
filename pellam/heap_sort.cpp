// Heap sort of the WorkCopy, step by step: r[0] is the temporary cell that holds the record
// being sifted and the root being swapped out. A big-top heap leaves the keys ascending, a
// small-top heap descending.
#include <string>

#include "pellam/pellam_dlg.h"
#include "shell/format.h"
#include "shell/steps.h"

namespace pellam {

namespace {

// Pellam's helpers over the shell's step vocabulary, all on the WorkCopy: the circles and
// rows of the records, and the listing's comparisons and record moves for the heap's kind.
struct Steps : demo::Steps {
    CPellamDlg& d;
    demo::SeqList& L;
    int kind;

    Steps(CPellamDlg& dlg, int k) : demo::Steps(dlg), d(dlg), L(dlg.WorkCopy), kind(k) {}

    demo::Record& R(int k) { return L.r[static_cast<size_t>(k)]; }
    void Circle(int k, int brush) {
        d.DrawRecordCircle(R(k).x, R(k).y, brush, R(k).key, true, demo::kBlack);
    }
    void Row(int k, int colour) { d.List().SetRowColor(k, colour); }
    void Mark(int k, const std::string& text) { d.List().SetItemText(k, 3, text); }
    void Cells(int k) {
        d.List().SetItemText(k, 1, demo::Format("%d", R(k).key));
        d.List().SetItemText(k, 2, demo::Format("%d", R(k).otherinfo));
    }
    // r[to] = r[from], a record move of the listing.
    void Copy(int to, int from) { Move(R(to), R(from)); }
    // The children's comparison: ties keep the left child.
    bool TakeRight(int j) {
        return kind == kSmallTop ? Greater(R(j).key, R(j + 1).key) : Less(R(j).key, R(j + 1).key);
    }
    // rc (in r[0]) against the child chosen: ties stop the sifting.
    bool SiftStops(int j) {
        return kind == kSmallTop ? LessOrEqual(R(0).key, R(j).key)
                                 : GreaterOrEqual(R(0).key, R(j).key);
    }
    // The test of the sifting loop: node s's left child, if it is in the heap, is compared.
    void LoopTest(int s, int m) {
        Line(5);
        if (2 * s <= m) {
            Circle(2 * s, demo::kCompare);
            Row(2 * s, demo::kCompare);
        }
        Wait();
    }
};

}  // namespace

void HeapSortRun(CPellamDlg& dlg) {
    demo::Steps(dlg).Wait();
    HeapSort(dlg, dlg.heapKind);
    dlg.EndRun();
}

void HeapSort(CPellamDlg& dlg, int kind) {
    Steps s(dlg, kind);
    const int n = s.L.length;

    // Build the heap from the last parent up.
    for (int i = n / 2; i >= 1; --i) {
        s.Line(3);
        s.Circle(i, kTemp);
        s.Row(i, kTemp);
        s.Mark(i, "i");
        s.Wait();

        s.Line(4);
        s.Wait();
        HeapAdjust(dlg, i, n, kind);

        s.Line(3);
        s.Mark(i, "");
        s.Wait();
    }

    // Swap the root out to the end of the heap, through the temporary cell, and sift again.
    for (int i = n; i >= 2; --i) {
        s.Line(5);
        s.Mark(i, "i");
        s.Wait();

        s.Line(7);
        s.Copy(0, 1);
        dlg.MoveNodeToTemp(1, kTemp);
        s.Cells(0);
        s.Row(0, kTemp);
        s.Wait();

        s.Line(8);
        s.Copy(1, i);
        dlg.MoveNodeToRoot(i, kTemp);
        s.Cells(1);
        s.Row(1, kTemp);
        s.Wait();

        s.Line(9);
        s.Copy(i, 0);
        dlg.MoveTempToNode(i, kTemp);
        s.Cells(i);
        s.Circle(i, demo::kSorted);
        s.Row(i, demo::kSorted);
        s.Mark(i, "已排序");
        s.Wait();

        // Node i leaves the heap: its edge goes, and later moves repair only nodes 2..i-1.
        dlg.edgeCount = i - 1;
        dlg.DrawTreeEdge(demo::kBack, i, i / 2);

        s.Line(10);
        s.Wait();
        HeapAdjust(dlg, 1, i - 1, kind);
        s.Line(5);
    }

    if (n >= 1) {
        s.Circle(1, demo::kSorted);
        s.Row(1, demo::kSorted);
        s.Mark(1, "已排序");
    }
}

void HeapAdjust(CPellamDlg& dlg, int s, int m, int kind) {
    // Its own listing while it runs; HeapSort's again once it returns.
    const demo::ListingScope listing(dlg, kListings[kind]);
    Steps t(dlg, kind);
    t.Wait();

    t.Line(4);
    t.Copy(0, s);  // rc
    dlg.MoveNodeToTemp(s, kTemp);
    t.Cells(0);
    t.Row(0, kTemp);
    t.Wait();

    t.LoopTest(s, m);

    for (int j = 2 * s; j <= m; j *= 2) {
        t.Line(7);
        t.Circle(j, demo::kCompare);
        t.Row(j, demo::kCompare);
        t.Mark(j, "j");
        if (j < m) {
            t.Circle(j + 1, demo::kCompare);
            t.Row(j + 1, demo::kCompare);
        }
        t.Wait();

        if (j < m && t.TakeRight(j)) {
            t.Line(8);
            t.Mark(j, "");
            ++j;
            t.Mark(j, "j");
            t.Circle(j, demo::kCompare);
            t.Row(j, demo::kCompare);
            t.Circle(j - 1, demo::kInitial);
            t.Row(j - 1, demo::kBlack);
            t.Wait();
        } else if (j < m) {
            t.Circle(j + 1, demo::kInitial);
            t.Row(j + 1, demo::kBlack);
        }

        t.Line(9);
        t.Wait();

        if (t.SiftStops(j)) {
            t.Line(10);
            t.Circle(j, demo::kInitial);
            t.Row(j, demo::kBlack);
            t.Wait();
            break;
        }

        t.Line(11);
        t.Copy(s, j);
        dlg.MoveNodeToParent(j, demo::kCompare);
        t.Cells(s);
        t.Circle(j / 2, demo::kInitial);
        t.Row(j / 2, demo::kBlack);
        t.Wait();

        t.Line(12);
        s = j;
        t.Mark(j, "");
        t.Wait();
        t.LoopTest(s, m);
    }

    t.Line(14);
    t.Copy(s, 0);  // rc into its place
    t.Cells(s);
    dlg.MoveTempToNode(s, kTemp);
    t.Circle(s, demo::kInitial);
    t.Row(s, demo::kBlack);
    t.Wait();
}

}  // namespace pellam
