// The first run: records travel from the big file's list into the sequential list m, m is
// sorted by straight insertion, and written to the next sorted small file.
#include "corvane/corvane_dlg.h"
#include "shell/format.h"
#include "shell/steps.h"

namespace corvane {

using demo::Format;

namespace {

// The shell's vocabulary, with the three lists the run shows.
struct Steps : demo::Steps {
    explicit Steps(CCorvaneDlg& dlg) : demo::Steps(dlg), d(dlg) {}
    CCorvaneDlg& d;
    demo::CColorListCtrl& Big() { return d.Lists[kBigList]; }
    demo::CColorListCtrl& M() { return d.Lists[0]; }
    demo::CColorListCtrl& Small() { return d.Lists[1]; }
};

void WriteRow(CCorvaneDlg& d, SeqList& m, int j) {
    const Record& r = m.r[static_cast<size_t>(j)];
    d.Lists[0].SetItemText(j, 0, Format("%d", r.key));
    d.Lists[0].SetItemText(j, 1, Format("%d", r.otherinfo));
}

}  // namespace

// Its key comparisons count; its assignments in memory do not: an external sort counts as
// moves the records read from files and written to them.
void StraightInsertSort(CCorvaneDlg& d, SeqList& m) {
    demo::Steps s(d);
    auto& r = m.r;
    const auto assign = [&](size_t to, size_t from) {
        r[to] = r[from];
        WriteRow(d, m, static_cast<int>(to));
    };
    for (size_t i = 2; i <= static_cast<size_t>(m.length); ++i) {
        if (s.Less(r[i].key, r[i - 1].key)) {
            assign(0, i);
            size_t j = i - 1;
            for (; s.Less(r[0].key, r[j].key); --j) assign(j + 1, j);
            assign(j + 1, 0);
        }
    }
}

bool MakeSmallFile(CCorvaneDlg& d, int N, int& k) {
    Steps s(d);
    SeqList& m = d.m;
    // Every record sets off just right of list 1001, near its first row.
    const int startX = R + 110, startY = 2 * d.FontH + 20;

    s.Line(6);
    if (!d.LoadBigFile()) {
        // A file cancelled or refused leaves the screen as the run found it.
        d.ShowControl(IDC_BIG_LIST, false);
        d.ShowControl(IDC_BIG_TITLE, false);
        return false;
    }
    s.Line(7);
    s.Wait();
    int i = 0;
    s.Line(9);
    s.Wait();
    bool failed = false;  // a small file could not be written: the run ends after its message
    while (!d.bigFile.empty()) {
        d.SetControlText(IDC_M_TITLE, "顺序表m");
        d.ShowControl(IDC_M_TITLE, true);
        d.ShowControl(IDC_M_LIST, true);
        bool taken = false;
        do {
            s.Line(13);
            Record rec;
            taken = d.TakeFirstRow(d.bigFile, kBigList, rec);
            s.Wait();
            s.Line(14);
            s.Wait();
            if (taken) {
                s.Line(15);
                if (i == 0) s.M().InsertItem(0, "");
                ++i;
                s.Move(m.r[static_cast<size_t>(i)], rec);  // read from the big file into m
                // Level with the row the record will occupy, row i of list 1102 (row 0 is
                // r[0]'s), at the left edge of the list.
                d.MoveRecord(startX, startY, d.Geo().AreaWidth - R, (i + 2) * d.FontH + 90, rec.key,
                             rec.otherinfo);
                d.DropFirstRow(d.bigFile, kBigList, true);
                d.InsertRecordRow(0, i, rec);
                s.M().SetRowColor(i, kTakenRow);
                s.Wait();
                s.M().SetRowColor(i, kBlack);
            }
            s.Line(16);
            s.Wait();
        } while (taken && i < N);

        s.Line(17);
        m.length = i;
        d.StepMessage(Format("m.length=%d", i));
        s.Line(18);
        s.Wait();
        StraightInsertSort(d, m);
        s.Line(19);
        s.Wait();
        if (i > 0) {
            const std::string name = Format("%d", k);
            s.Line(21);
            d.StepMessage(Format("filename=%s", name.c_str()));
            s.Line(22);
            d.SetControlText(IDC_SMALL_TITLE, Format("有序小文件%s", name.c_str()));
            d.ShowControl(IDC_SMALL_TITLE, true);
            d.ShowControl(IDC_SMALL_LIST, true);
            RunFile file(name);
            if (!file.Ok()) {
                d.MessageBox(
                    Format("无法创建有序小文件“%s”，后面的记录没有写入小文件。", name.c_str()));
                failed = true;
                break;
            }
            s.Wait();
            s.Line(23);
            s.Wait();
            for (int j = 1; j <= m.length; ++j) {
                s.Line(24);
                d.WriteRecord(file, m.r[static_cast<size_t>(j)], 1, d.smallFile);
            }
            s.Wait();
            s.Line(25);
            d.Halted();  // a program that is closing keeps no file it had not finished
            if (!file.Commit()) {
                d.MessageBox(
                    Format("无法写完有序小文件“%s”，后面的记录没有写入小文件。", name.c_str()));
                failed = true;
                break;
            }
            s.Small().DeleteAllItems();
            d.smallFile.clear();
            d.ShowControl(IDC_SMALL_LIST, false);
            d.ShowControl(IDC_SMALL_TITLE, false);
            s.Wait();
            s.Line(26);
            ++k;
            s.Wait();
            s.Line(27);
            i = 0;
            s.M().DeleteAllItems();
            s.Wait();
        }
        s.Line(9);
        s.Wait();
    }

    s.Line(30);
    s.Big().DeleteAllItems();
    d.bigFile.clear();
    s.Big().SetRowColor(0, kBlack);
    if (failed) {
        s.M().DeleteAllItems();
        s.Small().DeleteAllItems();
        d.smallFile.clear();
        d.ShowControl(IDC_SMALL_LIST, false);
        d.ShowControl(IDC_SMALL_TITLE, false);
    }
    d.ShowControl(IDC_BIG_LIST, false);
    d.ShowControl(IDC_BIG_TITLE, false);
    d.ShowControl(IDC_M_LIST, false);
    // The merge sets up columns of its own in these two lists.
    d.SetColumns(IDC_M_LIST, {{"key", 45}});
    d.SetColumns(IDC_SMALL_LIST, {{"key", 45}});
    d.SetColumns(IDC_M_LIST, {});
    d.SetColumns(IDC_SMALL_LIST, {});
    d.ShowControl(IDC_M_TITLE, false);
    d.StepMessage(Format("生成了%d个有序小文件。", k));
    return true;
}

}  // namespace corvane
