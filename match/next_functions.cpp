// The next and nextval animations: T is matched against itself, the main-string row showing
// T's prefix found so far, the pattern sliding under it and each value as it is found.
#include "match/match_dlg.h"
#include "shell/steps.h"

namespace match {

namespace {

// Computes next and nextval by matching T against itself, drawing each step as it goes. In both
// runs i is the entry last filled and j the candidate position in T; a match or j = 0 advances
// both and fills entry i, while a mismatch moves j back through the entries already filled. The
// row drawn above the pattern is rebuilt in WorkRow from T, and k remembers where the pattern
// stands so that the next slide starts there. EraseNextDrawing ends either run.
constexpr int kRowY = 370;      // the main-string row
constexpr int kPatternY = 470;  // the pattern row; labels and values are placed from it
// What the main-string row shows where T's prefix is not yet known.
const Character kUnknown = "X";

}  // namespace

void CMatchDlg::PrepareNextDrawing(bool forNext) {
    DrawTextAt(30, kRowY, "主串：", kBlack, 0);
    DrawTextAt(30, kPatternY, "模式串：", kBlack, 0);
    WorkRow.length = T.length;
    for (int m = 1; m <= Len(T); ++m) {
        WorkRow[static_cast<size_t>(m)] = kUnknown;
        DrawCharAt(CellX(m), kRowY, kUnknown, kBlack);
        DrawCharAt(CellX(m), kPatternY, T[static_cast<size_t>(m)], kBlack);
    }
    DrawTextAt(30, 420, forNext ? "next[i]" : "nextval[i]", kBlack, 0);
}

namespace {

std::string RowText(const SString& row) {
    std::string s;
    for (int m = 1; m <= Len(row); ++m) s += row[static_cast<size_t>(m)];
    return s;
}

}  // namespace

// Position n stays "X" because next[n] depends only on the characters before it. When halted,
// WorkRow is left as it was.
void CMatchDlg::DrawPrefixRow(int n, int colourAtN, int colourElse) {
    if (Halted()) return;
    WorkRow.length = T.length;
    for (int m = 1; m <= Len(T); ++m)
        WorkRow[static_cast<size_t>(m)] = m < n ? T[static_cast<size_t>(m)] : kUnknown;
    Trace(demo::TraceEvent("prefixrow")
              .Int("n", n)
              .Int("colour", colourAtN)
              .Int("rest", colourElse)
              .Str("text", RowText(WorkRow)));
    Scope scope;
    for (int m = 1; m <= Len(T); ++m)
        DrawCharAt(CellX(m), kRowY, WorkRow[static_cast<size_t>(m)],
                   m == n ? colourAtN : colourElse);
}

// Unlike DrawPrefixRow, this reveals T's character at n, which the nextval run needs for comparing
// T[i] with T[j].
void CMatchDlg::DrawPrefixRowCell(int n, int backAtN, int textAtN, int colourElse) {
    if (Halted()) return;
    WorkRow.length = T.length;
    for (int m = 1; m <= Len(T); ++m)
        WorkRow[static_cast<size_t>(m)] = m <= n ? T[static_cast<size_t>(m)] : kUnknown;
    Trace(demo::TraceEvent("prefixcell")
              .Int("n", n)
              .Int("background", backAtN)
              .Int("colour", textAtN)
              .Int("rest", colourElse)
              .Str("text", RowText(WorkRow)));
    Scope scope;
    for (int m = 1; m <= Len(T); ++m) {
        const Character& c = WorkRow[static_cast<size_t>(m)];
        if (m == n) {
            DrawCharCell(CellX(m), kRowY, c, textAtN, backAtN);
        } else {
            DrawCharAt(CellX(m), kRowY, c, colourElse);
        }
    }
}

namespace {

// The end of both runs: the lower drawing erased, the values written into the list again.
void EraseNextDrawing(CMatchDlg& dlg, IJLabels& labels, int k, bool forNext,
                      const std::array<int, MAXSTRLEN + 1>& values, const SString& T) {
    labels.Off();
    // The loops end with i = Len(T), so drawing the row for the pattern's full length paints over
    // the same characters that were drawn last.
    const int n = static_cast<int>(Characters(dlg.PatternText).size());
    if (forNext) {
        dlg.DrawPrefixRow(n, kFace, kFace);
    } else {
        dlg.DrawPrefixRowCell(n, kFace, kFace, kFace);
    }
    dlg.DrawStringAt(CellX(k), kPatternY, dlg.PatternText, kFace);
    dlg.DrawTextAt(30, kRowY, "主串：", kFace, 0);
    dlg.DrawTextAt(30, kPatternY, "模式串：", kFace, 0);
    dlg.DrawTextAt(30, 420, forNext ? "next[i]" : "nextval[i]", kFace, 0);
    // Drawing in kFace removes the figures above the pattern, while the same call writes each
    // value into the list again.
    for (int m = 1; m <= Len(T); ++m)
        dlg.ShowNextEntry(CellX(1), kPatternY, m, values[static_cast<size_t>(m)], forNext, kFace);
}

}  // namespace

void GetNextRun(CMatchDlg& dlg, const SString& T, std::array<int, MAXSTRLEN + 1>& next) {
    demo::Steps s(dlg);
    IJLabels labels(dlg, kPatternY);
    s.Wait();
    s.Line(2);
    int i = 1, j = 0;
    dlg.DrawPrefixRow(1, kRed, kBlack);
    labels.On(i, j);
    s.Wait();

    s.Line(3);
    dlg.SlidePattern(CellX(1), kPatternY, 1, 2);
    int k = 2;  // where the drawn pattern stands
    // The 0 ends every fallback: from j = 1 the next j is 0, which the loop accepts without a
    // comparison.
    next[1] = 0;
    dlg.ShowNextEntry(CellX(1), kPatternY, 1, next[1], true, kBlack);
    s.Wait();
    for (;;) {
        s.Line(4);
        s.Wait();
        if (i >= Len(T)) break;
        s.Line(5);
        s.Wait();
        // j == 0 is tested first, so cell 0 is not compared. For "aaaab" the run gives 0 1 2 3 4.
        if (j == 0 || s.Equal(T[static_cast<size_t>(i)], T[static_cast<size_t>(j)])) {
            s.Line(7);
            labels.Off();
            // Erased before i moves on, while the row still has the characters on screen;
            // afterwards cell i changes from "X" to a letter.
            dlg.DrawPrefixRow(i, kFace, kFace);
            ++i;
            ++j;
            labels.On(i, j);
            dlg.DrawPrefixRow(i, kRed, kBlack);
            dlg.SlidePattern(CellX(1), kPatternY, k, 1);
            s.Wait();

            s.Line(8);
            next[static_cast<size_t>(i)] = j;
            // Starting at cell i - j + 1 puts T[j] under position i: i = 5, j = 4 gives cell 2.
            dlg.SlidePattern(CellX(1), kPatternY, 1, i - j + 1);
            k = i - j + 1;
            dlg.ShowNextEntry(CellX(1), kPatternY, i, j, true, kBlack);
            s.Wait();
        } else {
            s.Line(11);
            labels.JOff();
            // j is less than i, so this entry is already filled, and it is smaller than j, so the
            // fallback ends. The drawn pattern stays at k until the next value is found.
            j = next[static_cast<size_t>(j)];
            labels.JOn(j);
            s.Wait();
        }
    }
    EraseNextDrawing(dlg, labels, k, true, next, T);
}

void GetNextvalRun(CMatchDlg& dlg, const SString& T, std::array<int, MAXSTRLEN + 1>& nextval) {
    demo::Steps s(dlg);
    IJLabels labels(dlg, kPatternY);
    s.Wait();
    s.Line(2);
    int i = 1, j = 0;
    // With n = 1 the row is all "X"; it is painted out before cell 1 is drawn as T[1].
    dlg.DrawPrefixRow(1, kFace, kFace);
    dlg.DrawPrefixRowCell(1, kBlack, kFace, kBlack);
    labels.On(i, j);
    s.Wait();

    s.Line(3);
    nextval[1] = 0;
    dlg.SlidePattern(CellX(1), kPatternY, 1, 2);
    int k = 2;
    dlg.ShowNextEntry(CellX(1), kPatternY, 1, nextval[1], false, kBlack);
    s.Wait();
    for (;;) {
        s.Line(4);
        s.Wait();
        if (i >= Len(T)) break;
        s.Line(5);
        s.Wait();
        if (j == 0 || s.Equal(T[static_cast<size_t>(i)], T[static_cast<size_t>(j)])) {
            s.Line(7);
            labels.Off();
            dlg.DrawPrefixRowCell(i, kFace, kFace, kFace);
            ++i;
            ++j;
            labels.On(i, j);
            dlg.DrawPrefixRowCell(i, kBlack, kFace, kBlack);
            dlg.SlidePattern(CellX(1), kPatternY, k, 1);
            s.Wait();
            s.Line(8);
            s.Wait();
            // If T[i] equals T[j], a character that failed against T[i] would fail against T[j]
            // too, so the entry takes nextval[j] instead. "aaaab" gives 0 0 0 0 4.
            if (s.NotEqual(T[static_cast<size_t>(i)], T[static_cast<size_t>(j)])) {
                s.Line(9);
                nextval[static_cast<size_t>(i)] = j;
                dlg.SlidePattern(CellX(1), kPatternY, 1, i - j + 1);
                k = i - j + 1;
            } else {
                s.Line(11);
                const int v = nextval[static_cast<size_t>(j)];
                nextval[static_cast<size_t>(i)] = v;
                // The slide uses v, but j keeps its value because the next round extends the
                // matched prefix. In "aaaab", i = 4 gets 0 while j = 3 goes on to give nextval[5]
                // = 4. With v = 0 the pattern starts just after position i.
                dlg.SlidePattern(CellX(1), kPatternY, 1, i - v + 1);
                k = i - v + 1;
            }
            dlg.ShowNextEntry(CellX(1), kPatternY, i, nextval[static_cast<size_t>(i)], false,
                              kBlack);
            s.Wait();
        } else {
            s.Line(14);
            labels.JOff();
            // Positions skipped here hold the same character as T[j], which has just failed
            // against T[i].
            j = nextval[static_cast<size_t>(j)];
            labels.JOn(j);
            s.Wait();
        }
    }
    EraseNextDrawing(dlg, labels, k, false, nextval, T);
}

}  // namespace match
