// Match: naive pattern matching, the KMP failure functions next and nextval, and KMP matching
// with either, on a main string and a pattern typed in at start.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "shell/demo_shell.h"

namespace match {

// Control ids of dialog 102.
enum : int {
    IDC_EXIT = 1,              // "退  出" (IDOK)
    IDC_SLIDER = 1001,         // delay slider
    IDC_LISTING = 1002,        // the algorithm listing
    IDC_NAIVE = 1003,          // "普通的模式匹配"
    IDC_KMP = 1004,            // "KMP匹配"
    IDC_KMP_NEXTVAL = 1005,    // "改进的KMP匹配"
    IDC_MODE = 1006,           // "转为自动" / "转为手动"
    IDC_NEXT = 1007,           // "下一步"
    IDC_SLIDER_LABEL = 1009,   // "延时控制（快←→慢）"
    IDC_NEXT_LIST = 1018,      // the "next" list view
    IDC_LISTING_TITLE = 1019,  // "算  法"
    IDC_NEXTVAL_LIST = 1023,   // the "nextval" list view
    IDC_GET_NEXT = 1024,       // "求next函数"
    IDC_GET_NEXTVAL = 1025,    // "求nextval函数"
};

// Edits of dialog 127.
enum : int { IDC_MAIN_TEXT = 1004, IDC_PATTERN_TEXT = 1005, IDC_START_POS = 1020 };

// Colour indices of ColorTable.
enum : int { kBlack = 0, kRed = 1, kFace = 2 };

constexpr int MAXSTRLEN = 24;

// A character as a reader sees it, as UTF-8: a Chinese character, a letter, or a letter with
// the accents that combine with it ("e" + U+0301 is one "é"). Each takes one cell and is
// compared whole.
using Character = std::string;
// The characters of UTF-8 text; a byte that does not decode stands as U+FFFD.
std::vector<Character> Characters(const std::string& utf8);

// The course's fixed-length string: cells 1..length hold the characters. A character is more
// than one code point at times, so the length stands beside the cells rather than in cell 0.
struct SString {
    int length = 0;
    std::array<Character, MAXSTRLEN + 1> cells{};
    Character& operator[](size_t k) { return cells[k]; }
    const Character& operator[](size_t k) const { return cells[k]; }
};
inline int Len(const SString& s) {
    return s.length;
}

// `text` as an SString (at most MAXSTRLEN characters are taken).
SString MakeSString(const std::string& text);

// Cell position p on a row: the x of its first character.
constexpr int CellX(int p) {
    return 110 + (p - 1) * 40;
}

// The longest main string and pattern whose runs draw all a student follows inside a drawing
// area `areaWidth` wide (at most MAXSTRLEN).
int MainStringLimit(int areaWidth);
int PatternLimit(int areaWidth);

demo::DialogTemplate MainDialogTemplate();
demo::ShellConfig MatchConfig();

class CMatchDlg;

// Dialog 127: the main string, the pattern and the start position.
class CMatchInputDlg {
  public:
    explicit CMatchInputDlg(CMatchDlg& owner) : owner_(owner) {}
    static demo::DialogTemplate Template();
    // True when confirmed with OK. A string longer than MAXSTRLEN characters, or than the
    // drawing area holds on this screen, is refused with a message and the dialog opens again
    // with the texts as typed; with `refuseEmpty` so is an empty one (at the start an empty
    // string ends the program instead, which its caller does).
    bool DoModal(bool refuseEmpty = false);
    std::string m_strMain = "aaabaaaab";
    std::string m_strPattern = "aaaab";
    int m_nPos = 1;

  private:
    CMatchDlg& owner_;
};

class CMatchDlg : public demo::DemoShell {
  public:
    explicit CMatchDlg(demo::Platform& platform);
    // The worker uses the strings and lists below: it is stopped before they go.
    ~CMatchDlg() override { Shutdown(); }

    // --- handlers ----------------------------------------------------------------------------
    void OnNaiveMatch();
    void OnGetNext();
    void OnGetNextval();
    void OnKmpMatch();
    void OnKmpNextvalMatch();

    // Disables the five algorithm buttons, enables the mode button and, in manual mode,
    // "下一步". Called by the worker.
    void BeginRun() override;
    // Clears the listing selection, enables the three computing buttons, each KMP button
    // once its array exists, and the mode button; disables "下一步".
    void EndRun() override;

    // --- the window menu's entry --------------------------------------------------------------
    enum ProgramEntry { kMenuNewStrings = 1 };
    // 重新输入字符串, not while a run exists.
    std::vector<demo::MenuEntry> ProgramMenuEntries() override;
    void OnProgramMenuEntry(int entry) override;
    // Dialog 127 again with the present strings. New strings forget what the old ones
    // computed (next, nextval: the KMP buttons are off until they are computed again) and are
    // shown as at the start; Esc keeps the old ones.
    void OnNewStrings();

    // --- drawing -----------------------------------------------------------------------------
    // align: 0 left, 1 centre, 2 right.
    void DrawTextAt(int x, int y, const std::string& text, int colour, int align);
    void DrawCharAt(int x, int y, const Character& c, int colour);
    void DrawCharCell(int x, int y, const Character& c, int textColour, int backColour);
    // One character per 40-pixel cell from x.
    void DrawStringAt(int x, int y, const std::string& text, int colour);
    void DrawVarLabel(int x, int y, int colour, char name, int value);
    // The label of i above and of j below the column of S's character i.
    void DrawIJ(int x0, int y, int i, int j, int colour);
    // Draws entry k of next or nextval above the pattern row and writes it into its list.
    void ShowNextEntry(int x0, int y, int k, int value, bool nextList, int colour);
    // Moves the drawn pattern from cell position `from` to `to`, a pixel per frame, pausing
    // slider/30 ms per frame in either mode.
    void SlidePattern(int x0, int y, int from, int to);

    // The picture of the next/nextval runs: captions, a row of "X" over the pattern.
    void PrepareNextDrawing(bool forNext);
    // WorkRow as T's prefix before n and "X" from n on, position n in its own colour.
    void DrawPrefixRow(int n, int colourAtN, int colourElse);
    // WorkRow as T's prefix up to n and "X" after it, position n as a filled cell.
    void DrawPrefixRowCell(int n, int backAtN, int textAtN, int colourElse);

    // The first cell position whose cell lies wholly right of the client area.
    int OffClientCell() const;

    CMatchInputDlg InputDlg{*this};
    std::string MainText, PatternText;  // as entered
    SString S{}, T{}, WorkRow{};
    int pos = 1;
    std::array<int, MAXSTRLEN + 1> next{}, nextval{};
    std::atomic<bool> NextDone{false}, NextvalDone{false};
    int FontH = 0;
    int ListH = 0;
    demo::CColorListCtrl NextList{*this, IDC_NEXT_LIST};
    demo::CColorListCtrl NextvalList{*this, IDC_NEXTVAL_LIST};

  protected:
    void LayOutControls() override;
    void OnProgramCommand(int id) override;
    // Dialog 127, then the lists and the start picture.
    void AfterInit() override;
    // The banner, centred under the button row.
    void PaintOver(const demo::Rect& area) override;
    std::vector<std::pair<demo::TextFont, std::string>> StartTexts() const override;
    // next, nextval and WorkRow as they stood when the run began: a pass after a step back
    // has not reached entries an earlier pass had written.
    void ResetRunState(bool replay) override;

  private:
    // The strings the input dialog took, as the program shows them at the start: S and T,
    // the lists sized for T, and the two rows drawn.
    void UseStrings();
    void SetUpLists();
    // Starts the worker: its listing, BeginRun, the animation, EndRun.
    void StartWorker(const char* listing, std::function<void()> animate);

    // What a run changes, as the run began; set on the GUI thread when it is started.
    struct RunStart {
        std::array<int, MAXSTRLEN + 1> next{}, nextval{};
        SString workRow{};
    } runStart_;
};

// The animations, each run on the program-wide strings; the matching ones return their
// result (the position found, or 0).
int IndexRun(CMatchDlg& dlg, const SString& S, const SString& T, int pos);
void GetNextRun(CMatchDlg& dlg, const SString& T, std::array<int, MAXSTRLEN + 1>& next);
void GetNextvalRun(CMatchDlg& dlg, const SString& T, std::array<int, MAXSTRLEN + 1>& nextval);
int IndexKMPRun(CMatchDlg& dlg, const SString& S, const SString& T, int pos,
                const std::array<int, MAXSTRLEN + 1>& F, bool isNext);

// The labels of i and j as last drawn: "labels on" draws them, "labels off" erases them
// with the values they were drawn with.
class IJLabels {
  public:
    IJLabels(CMatchDlg& dlg, int y) : dlg_(dlg), y_(y) {}
    void On(int i, int j);
    void Off();
    // The label of j alone, in the column of i as last drawn.
    void JOff();
    void JOn(int j);

  private:
    CMatchDlg& dlg_;
    int y_;
    int i_ = 0, j_ = 0;
};

// The listing lines of a matching run's end: the last pacing point, then found or not.
struct MatchEndLines {
    int last, found, notFound;
};
// How both matching runs end: the result and its message, then the labels erased and the
// pattern put back from cell k under the start of S. Returns the result.
int EndMatchRun(CMatchDlg& dlg, IJLabels& labels, const MatchEndLines& lines, int i, int j, int k,
                int patternLength);

}  // namespace match
