// The second run: the sorted small files merged through a loser tree. ls[1..k-1] hold the
// losers of the matches at the internal nodes, ls[0] the winner; b[0..k-1] are the current
// records of the files, b[k] the extra leaf with the smallest key that builds the tree.
#include "corvane/corvane_dlg.h"
#include "shell/format.h"
#include "shell/steps.h"

namespace corvane {

using demo::Format;

namespace {

// Takes the next record of file i into its leaf, or marks the file exhausted: the three
// steps that fill a leaf, at the listing lines `take`, `drop` and `empty`.
void FillLeaf(CCorvaneDlg& d, std::vector<Record>& b, int i, int take, int drop, int empty) {
    demo::Steps s(d);
    const size_t at = static_cast<size_t>(i);
    s.Line(take);
    Record rec;
    std::deque<Record>& file = d.files[at];
    const bool taken = d.TakeFirstRow(file, i, rec);
    if (taken) {
        s.Move(b[at], rec);  // a record read from the file into its leaf
        d.DrawLeaf(i, kLeafFill);
    }
    s.Wait();
    s.Line(drop);
    d.DropFirstRow(file, i, taken);
    s.Wait();
    if (!taken) {
        s.Line(empty);
        b[at].key = MAXKEY;
        d.DrawLeaf(i, kLeafFill);
        s.Wait();
    }
}

// The lists of files 0 to shown - 1 hidden again: a run that stops early leaves no list of
// a merge that did not happen.
void HideFileLists(CCorvaneDlg& d, int shown) {
    for (int i = 0; i < shown; ++i) d.ShowControl(kListIds[i], false);
}

}  // namespace

void MakeOneBigFile(CCorvaneDlg& d, int k) {
    demo::Steps s(d);
    if (k < 1) {
        d.MessageBox("还没有有序小文件，没有可以归并的文件：请先构造有序小文件。");
        return;
    }
    d.b.assign(static_cast<size_t>(k) + 1, Record{});
    d.ls.assign(static_cast<size_t>(k), 0);
    if (!d.LayoutTree(k)) {
        d.MessageBox("文件太多，无法演示败者树算法。");
        return;
    }
    for (int& v : d.ls) v = EMPTY_KEY;
    for (Record& r : d.b) r.key = EMPTY_KEY;
    d.DrawTree();
    for (int i = 0; i < k; ++i) d.PlaceFileList(i);
    s.Line(8);
    s.Wait();

    for (int i = 0; i < k; ++i) {
        s.Line(11);
        const std::string name = Format("%d", i);
        const RecordsRead read = d.ReadRunFile(name, static_cast<size_t>(d.N), kMaxSmallFileBytes);
        if (const std::string refusal = SmallFileMessage(name, read); !refusal.empty()) {
            d.MessageBox(refusal);
            HideFileLists(d, i);
            return;
        }
        d.ShowControl(kListIds[i], true);
        d.files[static_cast<size_t>(i)].assign(read.records.begin(), read.records.end());
        for (size_t p = 0; p < read.records.size(); ++p)
            d.InsertRecordRow(i, static_cast<int>(p), read.records[p]);
        s.Wait();
        s.Line(8);
        s.Wait();
    }

    s.Line(13);
    COutputFileDlg ask(d);
    if (d.Halted()) return;
    const std::string name = ask.DoModal() ? ask.m_strName : "";
    s.Line(14);
    if (name.empty()) {
        d.MessageBox("没有输入排序后的大文件名，不能构造有序大文件。");
        HideFileLists(d, k);
        return;
    }
    RunFile out(name);
    if (!out.Ok()) {
        d.MessageBox(Format("无法创建排序后的大文件“%s”，不能构造有序大文件。", name.c_str()));
        HideFileLists(d, k);
        return;
    }
    d.SetControlText(IDC_BIG_TITLE, "排序大文件");
    d.ShowControl(IDC_BIG_TITLE, true);
    d.ShowControl(IDC_BIG_LIST, true);
    s.Wait();
    s.Line(15);
    s.Wait();
    K_Merge(d, d.ls, d.b, k, out);
    s.Line(16);
    s.Wait();
    s.Line(17);
    HideFileLists(d, k);
    d.Halted();  // a program that is closing keeps no file it had not finished
    if (!out.Commit())
        d.MessageBox(Format("无法写完排序后的大文件“%s”，它没有保存。", name.c_str()));
    d.ShowControl(IDC_BIG_TITLE, false);
    d.ShowControl(IDC_BIG_LIST, false);
    s.Wait();
}

void K_Merge(CCorvaneDlg& d, std::vector<int>& ls, std::vector<Record>& b, int k, RunFile& out) {
    demo::Steps s(d);
    const demo::ListingScope listing(d, "/K_Merge");
    s.Wait();
    s.Line(4);
    s.Wait();
    for (int i = 0; i < k; ++i) {
        FillLeaf(d, b, i, 6, 7, 8);
        s.Line(4);
        s.Wait();
    }
    s.Line(10);
    s.Wait();
    CreateLoserTree(d, ls, b, k);
    s.Line(11);
    s.Wait();
    while (s.NotEqual(b[static_cast<size_t>(ls[0])].key, MAXKEY)) {
        const int q = ls[0];
        s.Line(13);
        const int y1 = (static_cast<int>(d.output.size()) + 2) * d.FontH + 20;
        const demo::Point leaf = d.NodePos[static_cast<size_t>(k + q)];
        const Record winner = b[static_cast<size_t>(q)];
        // Down (or up) from the leaf to the height of the output's next row, then left to it.
        d.MoveRecordOverTree(leaf.x, leaf.y, leaf.x, y1, winner.key, winner.otherinfo);
        d.MoveRecordOverTree(leaf.x, y1, R + 110, y1, winner.key, winner.otherinfo);
        d.WriteRecord(out, winner, kBigList, d.output);
        s.Wait();
        FillLeaf(d, b, q, 14, 15, 16);
        s.Line(17);
        s.Wait();
        Adjust(d, ls, b, k, q);
        s.Line(11);
        s.Wait();
    }
}

void CreateLoserTree(CCorvaneDlg& d, std::vector<int>& ls, std::vector<Record>& b, int k) {
    demo::Steps s(d);
    const demo::ListingScope listing(d, "/CreateLoserTree");
    s.Wait();
    s.Line(4);
    b[static_cast<size_t>(k)].key = MINKEY;
    d.DrawLeaf(k, kLeafFill);
    s.Wait();
    s.Line(5);
    s.Wait();
    s.Line(6);
    // Every match starts against the smallest key: the first leaf to arrive is parked as the
    // loser and the extra leaf goes on up. ls[0] stays blank until the first Adjust ends.
    for (int i = 1; i < k; ++i) ls[static_cast<size_t>(i)] = k;
    d.DrawTree();
    s.Wait();
    s.Line(7);
    s.Wait();
    for (int i = k - 1; i >= 0; --i) {
        s.Line(8);
        d.StepMessage(Format("i=%d", i));
        Adjust(d, ls, b, k, i);
        s.Line(7);
        s.Wait();
    }
}

void Adjust(CCorvaneDlg& d, std::vector<int>& ls, std::vector<Record>& b, int k, int s) {
    demo::Steps st(d);
    const auto key = [&b](int leaf) { return b[static_cast<size_t>(leaf)].key; };
    const demo::ListingScope listing(d, "/Adjust");
    st.Wait();
    st.Line(3);
    int t = (s + k) / 2;  // the parent of leaf s, node k + s
    d.DrawNode(t, kHighlight);
    d.StepMessage(Format("t=%d s=%d", t, s));
    for (;;) {
        st.Line(4);
        st.Wait();
        if (t <= 0) break;
        int& loser = ls[static_cast<size_t>(t)];
        st.Line(6);
        d.DrawLeaf(loser, kHighlight);
        d.DrawLeaf(s, kHighlight);
        st.Wait();
        // On equal keys the climbing leaf stays the winner.
        if (st.Greater(key(s), key(loser))) {
            st.Line(7);
            d.DrawLeaf(loser, kLeafFill);
            d.DrawLeaf(s, kLeafFill);
            std::swap(s, loser);
            d.StepMessage(Format("s=%d", s));
        }
        st.Line(8);
        d.DrawNode(t, kNodeFill);
        d.DrawLeaf(loser, kLeafFill);
        d.DrawLeaf(s, kLeafFill);
        t = t / 2;
        d.DrawNode(t, kHighlight);
        st.Wait();
    }
    st.Line(10);
    ls[0] = s;
    d.DrawNode(0, kHighlight);
    st.Wait();
    d.DrawNode(0, kNodeFill);
}

}  // namespace corvane
