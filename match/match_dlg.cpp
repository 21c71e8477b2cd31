/*
 * Drives a pattern-matching demonstration: it takes a main string, a pattern and a start position,
 * draws both strings in 40-pixel columns and animates the naive match, next, nextval and KMP over
 * them. Input passes from the modal dialog through UseStrings into the 1-based S and T, which the
 * runs read. The arrays next and nextval filled by one run feed a later KMP run, so NextDone and
 * NextvalDone gate those matches. StartWorker saves the arrays before it starts a run, and labels
 * and the sliding pattern are erased by drawing them again in the face colour.
 */
#include "match/match_dlg.h"

#include <algorithm>

#include "shell/format.h"
#include "shell/utf8.h"

namespace match {

using demo::ControlKind;
using demo::Format;

// ----- characters -------------------------------------------------------------------------

std::vector<Character> Characters(const std::string& utf8) {
    return demo::TextCharacters(utf8);
}

// Characters go in from index 1, as the algorithms count them, and index 0 is left as it was
// initialized. Anything past MAXSTRLEN is dropped here without a word, so CMatchInputDlg::DoModal
// has to refuse longer input first.
SString MakeSString(const std::string& text) {
    SString s;
    const std::vector<Character> chars = Characters(text);
    s.length = static_cast<int>(std::min<size_t>(chars.size(), MAXSTRLEN));
    for (int k = 0; k < s.length; ++k)
        s[static_cast<size_t>(k) + 1] = chars[static_cast<size_t>(k)];
    return s;
}

// Cell p spans CellX(p) to CellX(p) + 40, and what is drawn in a column (a character, the
// label "i=13" over it, "j=5" under it, a value of next) fits in its cell: the cells that lie
// wholly inside the area are the first (areaWidth - CellX(1)) / 40. The main string needs one
// column more than its characters: a run that goes through S ends with i = |S| + 1, and its
// label stands over that column, showing why the loop ended. The pattern needs its own
// columns only: where it slides, the characters that are compared stand under S's (or, in
// next and nextval, under the prefix row of T itself), and what hangs past their end is
// compared with nothing, so a sliding pattern asks for no more room than one at rest.
namespace {
// With 130 pixels to the right of CellX(1) this gives 3, since the fourth cell would be cut off.
// An area narrower than CellX(1) gives 0, not a negative count.
int CellsInArea(int areaWidth) {
    return std::max(0, (areaWidth - CellX(1)) / 40);
}
}  // namespace

// Where 3 cells fit, the main string may have 2 characters while PatternLimit still allows 3. The
// lower clamp turns the -1 of an area without cells into 0.
int MainStringLimit(int areaWidth) {
    return std::clamp(CellsInArea(areaWidth) - 1, 0, MAXSTRLEN);
}

int PatternLimit(int areaWidth) {
    return std::clamp(CellsInArea(areaWidth), 0, MAXSTRLEN);
}

// ----- resources --------------------------------------------------------------------------

demo::DialogTemplate MainDialogTemplate() {
    demo::DialogTemplate t;
    t.id = 102;
    t.caption = "Match";
    t.fontFace = "宋体";
    t.fontPoints = 12;
    t.w = 504;
    t.h = 249;
    // Set-up places every control in pixels; only the buttons keep the size given here.
    t.controls = {
        {IDC_SLIDER, ControlKind::Slider, "", 0, 0, 100, 20},
        {IDC_SLIDER_LABEL, ControlKind::StaticCentred, "延时控制（快←→慢）", 0, 0, 100, 10},
        {IDC_LISTING_TITLE, ControlKind::StaticCentred, "算  法", 0, 0, 100, 10},
        {IDC_LISTING, ControlKind::ListBox, "", 0, 0, 100, 100},
        {IDC_NEXT_LIST, ControlKind::ListView, "", 0, 0, 50, 50},
        {IDC_NEXTVAL_LIST, ControlKind::ListView, "", 0, 0, 50, 50},
        {IDC_NAIVE, ControlKind::Button, "普通的模式匹配", 0, 0, 60, 14},
        {IDC_GET_NEXT, ControlKind::Button, "求next函数", 0, 0, 60, 14},
        {IDC_KMP, ControlKind::Button, "KMP匹配", 0, 0, 60, 14},
        {IDC_GET_NEXTVAL, ControlKind::Button, "求nextval函数", 0, 0, 60, 14},
        {IDC_KMP_NEXTVAL, ControlKind::Button, "改进的KMP匹配", 0, 0, 60, 14},
        {IDC_MODE, ControlKind::Button, "转为自动", 0, 0, 60, 14},
        {IDC_NEXT, ControlKind::Button, "下一步", 0, 0, 60, 14},
        {IDC_EXIT, ControlKind::DefaultButton, "退  出", 0, 0, 60, 14},
    };
    return t;
}

demo::ShellConfig MatchConfig() {
    demo::ShellConfig s;
    s.programName = "Match";
    s.banner = "字符串的模式匹配算法演示     数据结构课程教学演示";
    s.mainDialog = MainDialogTemplate();
    s.colours = {demo::Fixed(demo::MakeRgb(0, 0, 0)), demo::Fixed(demo::MakeRgb(255, 0, 0)),
                 demo::FromSystem(demo::SysColour::ButtonFace)};
    s.eraseColour = kFace;
    s.listingBufferSize = 110;
    s.listingExtent = 800;
    s.areaFactor = 0.6;
    s.slider = IDC_SLIDER;
    s.sliderLabel = IDC_SLIDER_LABEL;
    s.modeButton = IDC_MODE;
    s.nextButton = IDC_NEXT;
    s.listingBox = IDC_LISTING;
    s.exitButton = IDC_EXIT;
    // Only the buttons that start a run; the mode, next and exit buttons have fields of their own.
    s.runButtons = {IDC_NAIVE, IDC_GET_NEXT, IDC_KMP, IDC_GET_NEXTVAL, IDC_KMP_NEXTVAL};
    s.movesText.clear();  // character comparisons only: a match moves no record
    return s;
}

demo::DialogTemplate CMatchInputDlg::Template() {
    demo::DialogTemplate t;
    t.id = 127;
    t.caption = "请输入主串和模式串";
    t.fontFace = "System";
    t.fontPoints = 10;
    t.w = 231;
    t.h = 128;
    t.closeButton = false;  // no system menu: OK or Esc
    // Built apart from the list below because its integer flag has to be set before it is copied
    // in; DoModal reads this field back as a number.
    demo::ControlTemplate position{IDC_START_POS, ControlKind::Edit, "", 70, 68, 140, 14};
    position.field.integer = true;
    t.controls = {
        {0, ControlKind::Static, "主        串", 16, 20, 50, 10},
        {IDC_MAIN_TEXT, ControlKind::Edit, "", 70, 18, 140, 14},
        {0, ControlKind::Static, "模  式  串", 16, 45, 50, 10},
        {IDC_PATTERN_TEXT, ControlKind::Edit, "", 70, 43, 140, 14},
        {0, ControlKind::Static, "起始位置", 16, 70, 50, 10},
        position,
        {IDC_EXIT, ControlKind::DefaultButton, "OK", 90, 100, 50, 14},
    };
    return t;
}

// Shows the dialog until the input is accepted or given up. The members are written only on
// acceptance, so after a false return they still hold the previous strings and position, which the
// next call offers again.
bool CMatchInputDlg::DoModal(bool refuseEmpty) {
    // Declared outside the loop so that refused input is passed to the dialog again, to be
    // corrected and not typed afresh.
    demo::DialogData data;
    data.radio = -1;
    data.edits = {{IDC_MAIN_TEXT, m_strMain},
                  {IDC_PATTERN_TEXT, m_strPattern},
                  {IDC_START_POS, std::to_string(m_nPos)}};
    for (;;) {
        if (!owner_.P().RunDialog(Template(), data)) return false;
        std::string mainText, patternText;
        for (const auto& [id, text] : data.edits) {
            if (id == IDC_MAIN_TEXT) mainText = text;
            if (id == IDC_PATTERN_TEXT) patternText = text;
        }
        const std::optional<int> start = demo::FieldInt(data, IDC_START_POS);
        if (!start) return false;  // the platform accepts integers only
        // The strings have room for MAXSTRLEN characters, and a narrow screen's drawing area
        // for fewer: longer input is typed again.
        const int areaWidth = owner_.Geo().AreaWidth;
        // Lengths are counted in characters, not bytes: four Chinese characters take 12 bytes of
        // UTF-8 but only four columns and four places in the array.
        const size_t mainLength = Characters(mainText).size();
        const size_t patternLength = Characters(patternText).size();
        const int mainLimit = MainStringLimit(areaWidth), patternLimit = PatternLimit(areaWidth);
        const bool mainTooLong = mainLength > static_cast<size_t>(mainLimit);
        if (mainTooLong || patternLength > static_cast<size_t>(patternLimit)) {
            // When both strings are too long the main string is the one named; the pattern's turn
            // comes after the next try.
            const char* name = mainTooLong ? "主串" : "模式串";
            const int limit = mainTooLong ? mainLimit : patternLimit;
            const size_t length = mainTooLong ? mainLength : patternLength;
            // A limit equal to MAXSTRLEN means the arrays set the bound; a smaller one comes from
            // the width of the drawing area, and the message says so.
            owner_.MessageBox(
                limit == MAXSTRLEN
                    ? Format("%s最多只能有%d个字符（输入了%zu个），请重新输入。", name, limit,
                             length)
                    : Format("%s过长，无法在绘图区中显示！此屏幕上最多%d个字符（输入了%zu个），"
                             "请重新输入。",
                             name, limit, length));
            // The program may have begun to close while the message stood. Going round the loop
            // then would open the dialog again in a closing program.
            if (owner_.Closing()) return false;
            continue;
        }
        // At start-up empty strings are let through, and AfterInit ends the program on them; the
        // menu entry passes true, as a program with strings on show must not lose them.
        if (refuseEmpty && (mainText.empty() || patternText.empty())) {
            owner_.MessageBox("主串或模式串为空！请重新输入。");
            if (owner_.Closing()) return false;
            continue;
        }
        m_strMain = mainText;
        m_strPattern = patternText;
        // The position is not checked against the strings here. IndexKMPRun answers one below 1
        // with a message, and a start far to the right is drawn no further than OffClientCell.
        m_nPos = *start;
        return true;
    }
}

// ----- the main dialog --------------------------------------------------------------------

CMatchDlg::CMatchDlg(demo::Platform& platform) : DemoShell(platform, MatchConfig()) {}

// Places what does not depend on the strings. The lists and the listing stay hidden until
// SetUpLists, which needs ListH.
void CMatchDlg::LayOutControls() {
    demo::Platform& p = P();
    const demo::Geometry& g = Geo();
    const int x = g.AreaWidth, w = g.ClientWidth - g.AreaWidth;
    p.MoveControl(IDC_SLIDER, x, 0, w, 40);
    p.SliderSetup(IDC_SLIDER, 0, 5000, 500);
    p.SetSliderPos(IDC_SLIDER, 1000);
    p.MoveControl(IDC_SLIDER_LABEL, x, 40, w, 20);
    ShowControl(IDC_SLIDER, false);
    ShowControl(IDC_SLIDER_LABEL, false);
    // Until the strings are known, the list heights are not.
    for (int id : {IDC_NEXT_LIST, IDC_NEXTVAL_LIST, IDC_LISTING, IDC_LISTING_TITLE})
        ShowControl(id, false);

    // Eight buttons centred on the odd sixteenths of the client width, all spaced by the
    // first one's width.
    const int u = g.ClientWidth / 16;
    const int bw = p.ControlSize(IDC_NAIVE).w;
    const int buttons[] = {IDC_NAIVE,       IDC_GET_NEXT, IDC_KMP,  IDC_GET_NEXTVAL,
                           IDC_KMP_NEXTVAL, IDC_MODE,     IDC_NEXT, IDC_EXIT};
    // With a client width of 1600, u is 100 and the slots centre on 100, 300 and so on up to 1500.
    // If the first button is 90 wide, it starts at 55. A button of another width keeps its size
    // but still starts half of bw left of its slot's centre.
    for (int k = 0; k < 8; ++k) {
        const demo::Size size = p.ControlSize(buttons[k]);
        p.MoveControl(buttons[k], u * (2 * k + 1) - bw / 2, g.AreaHeight + 5, size.w, size.h);
    }
    // Disabled in the resource.
    for (int id : {IDC_KMP, IDC_KMP_NEXTVAL, IDC_MODE, IDC_NEXT}) EnableControl(id, false);
}

// Esc and an OK on empty fields meet in the one emptiness check below. The return after EndProgram
// matters: UseStrings must not lay out or draw anything for strings that are not there.
void CMatchDlg::AfterInit() {
    if (!InputDlg.DoModal()) {
        // Esc leaves both texts empty.
        MainText.clear();
        PatternText.clear();
    } else {
        MainText = InputDlg.m_strMain;
        PatternText = InputDlg.m_strPattern;
        pos = InputDlg.m_nPos;
    }
    if (MainText.empty() || PatternText.empty()) {
        MessageBox("主串或模式串为空！");
        EndProgram(0);
        return;
    }
    UseStrings();
}

// Brings lists, arrays and picture in line with MainText and PatternText, both at start-up and
// after new strings. ListH has to be set before SetUpLists, which takes the listing's height from
// it.
void CMatchDlg::UseStrings() {
    FontH = P().ListFontHeight();
    const int n = static_cast<int>(Characters(PatternText).size());
    // Room for the pattern's rows and two more, with a small allowance per row: 6 characters and a
    // font height of 16 give 8 * 17.04 = 136.32, cut to 136.
    ListH = static_cast<int>((n + 2) * (FontH * 1.065));
    SetUpLists();
    S = MakeSString(MainText);
    T = MakeSString(PatternText);

    DrawTextAt(30, 50, "主串S：", kBlack, 0);
    DrawStringAt(CellX(1), 50, MainText, kBlack);
    DrawTextAt(30, 150, "模式串T：", kBlack, 0);
    DrawStringAt(CellX(1), 150, PatternText, kBlack);
}

// ----- the window menu --------------------------------------------------------------------

std::vector<demo::MenuEntry> CMatchDlg::ProgramMenuEntries() {
    return {{kMenuNewStrings, "重新输入字符串(&T)...", "", !RunExists() && !Closing()}};
}

void CMatchDlg::OnProgramMenuEntry(int entry) {
    // A menu opened before a run began changes nothing under it.
    if (RunExists() || Closing()) return;
    if (entry == kMenuNewStrings) OnNewStrings();
}

// The order matters. The rows are emptied while T is still the old pattern, because its length
// says how many there are; then the results and flags are reset, the old picture is erased, and
// UseStrings rebuilds the rest. Cancelling the dialog leaves everything as it was.
void CMatchDlg::OnNewStrings() {
    if (!InputDlg.DoModal(true) || Closing()) return;
    // The lists' values belong to the old pattern: no row of them is left for the new one.
    for (int row = 0; row < Len(T); ++row) {
        NextList.SetItemText(row, 1, "");
        NextvalList.SetItemText(row, 1, "");
    }
    MainText = InputDlg.m_strMain;
    PatternText = InputDlg.m_strPattern;
    pos = InputDlg.m_nPos;
    next = {};
    nextval = {};
    WorkRow = {};
    // The KMP handlers test these flags themselves, so the emptied arrays cannot be used for a
    // match until they are computed again.
    NextDone = false;
    NextvalDone = false;
    EnableControl(IDC_KMP, false);
    EnableControl(IDC_KMP_NEXTVAL, false);
    // Everything the runs drew, also under the right-hand controls; the banner stays.
    EraseRect(0, 0, Geo().ClientWidth, Geo().ClientHeight - 30, "NewStrings");
    UseStrings();
}

// Stacks the title, the listing and the two lists in the right-hand column. With AreaHeight 500
// and ListH 136 the listing runs from 80 to 364 and the lists fill the rest, so a longer pattern
// shortens the listing.
void CMatchDlg::SetUpLists() {
    demo::Platform& p = P();
    const demo::Geometry& g = Geo();
    const int x = g.AreaWidth, w = g.ClientWidth - g.AreaWidth;
    p.MoveControl(IDC_LISTING_TITLE, x, 60, w, 20);
    ShowControl(IDC_LISTING_TITLE, true);
    p.MoveControl(IDC_LISTING, x, 80, w, g.AreaHeight - 80 - ListH);
    ShowControl(IDC_LISTING, true);
    p.ListBoxSetHorizontalExtent(IDC_LISTING, Config().listingExtent);
    p.MoveControl(IDC_NEXT_LIST, x, g.AreaHeight - ListH, 105, ListH);
    p.MoveControl(IDC_NEXTVAL_LIST, x + 110, g.AreaHeight - ListH, 135, ListH);

    std::vector<std::string> labels;
    const int n = static_cast<int>(Characters(PatternText).size());
    // One row for each pattern character, labelled from 1 and padded to two digits, as in "[ 1]".
    // The value for index k therefore belongs in row k - 1, as ShowNextEntry relies on.
    for (int k = 1; k <= n; ++k) labels.push_back(Format("[%2d]", k));
    p.ListViewSetup(IDC_NEXT_LIST, {{"", 40}, {"next", 50}}, labels, true);
    p.ListViewSetup(IDC_NEXTVAL_LIST, {{"", 40}, {"nextval", 80}}, labels, true);
    ShowControl(IDC_NEXT_LIST, true);
    ShowControl(IDC_NEXTVAL_LIST, true);
}

// Draws only the banner, and only when the area touches the 22 pixels from 30 to 8 above the lower
// edge. The strings and labels are not restored here.
void CMatchDlg::PaintOver(const demo::Rect& area) {
    const demo::Geometry& g = Geo();
    if (area.Intersects({0, g.ClientHeight - 30, g.ClientWidth, g.ClientHeight - 8}))
        DrawTextAt(g.ClientWidth / 2, g.ClientHeight - 30, Config().banner, kBlack, 1);
}

std::vector<std::pair<demo::TextFont, std::string>> CMatchDlg::StartTexts() const {
    return {{demo::TextStyle().font, Config().banner}};  // the default font, as DrawTextAt
}

// The number of a column that starts beyond the window's right edge. With 970 pixels right of
// CellX(1), 970 / 40 is 24 and column 25 starts at 960, still partly in view; column 26 starts at
// 1000, outside. Hence the 2.
int CMatchDlg::OffClientCell() const {
    return (Geo().ClientWidth - CellX(1)) / 40 + 2;
}

// ----- runs -------------------------------------------------------------------------------

void CMatchDlg::OnProgramCommand(int id) {
    switch (id) {
        case IDC_NAIVE:
            OnNaiveMatch();
            break;
        case IDC_GET_NEXT:
            OnGetNext();
            break;
        case IDC_GET_NEXTVAL:
            OnGetNextval();
            break;
        case IDC_KMP:
            OnKmpMatch();
            break;
        case IDC_KMP_NEXTVAL:
            OnKmpNextvalMatch();
            break;
        default:
            break;
    }
}

// Wraps an animation in what every run shares: its listing, the button states before and after,
// and the saved arrays. The lambda keeps only the pointer `listing`, so a caller must pass text
// that outlives the run, as the string literals below do.
void CMatchDlg::StartWorker(const char* listing, std::function<void()> animate) {
    // Saved before the run can write to the arrays, so that ResetRunState has the values the run
    // began with.
    runStart_ = {next, nextval, WorkRow};
    StartRun([this, listing, animate = std::move(animate)] {
        LoadListing(listing);
        BeginRun();
        animate();
        EndRun();
    });
}

void CMatchDlg::OnNaiveMatch() {
    if (RunExists() || Closing()) return;
    StartWorker("/index1", [this] { IndexRun(*this, S, T, pos); });
}

// The drawing is prepared and the old column emptied before StartWorker, so neither step is part
// of the animation it wraps.
void CMatchDlg::OnGetNext() {
    if (RunExists() || Closing()) return;
    PrepareNextDrawing(true);
    for (int row = 0; row < Len(T); ++row) NextList.SetItemText(row, 1, "");
    StartWorker("/getnext", [this] {
        GetNextRun(*this, T, next);
        // Set once the whole array is filled and before EndRun, which enables the KMP button by
        // this flag.
        NextDone = true;
    });
}

void CMatchDlg::OnGetNextval() {
    if (RunExists() || Closing()) return;
    PrepareNextDrawing(false);
    for (int row = 0; row < Len(T); ++row) NextvalList.SetItemText(row, 1, "");
    StartWorker("/getnextval", [this] {
        GetNextvalRun(*this, T, nextval);
        NextvalDone = true;
    });
}

// The flag is tested here as well as in the button's state, because without a computed next the
// pattern would slide by meaningless values.
void CMatchDlg::OnKmpMatch() {
    if (RunExists() || Closing() || !NextDone) return;
    StartWorker("/IndexKMP", [this] { IndexKMPRun(*this, S, T, pos, next, true); });
}

// Shares its listing with OnKmpMatch, as only the array differs; the final false makes IndexKMPRun
// mark rows in the nextval list.
void CMatchDlg::OnKmpNextvalMatch() {
    if (RunExists() || Closing() || !NextvalDone) return;
    StartWorker("/IndexKMP", [this] { IndexKMPRun(*this, S, T, pos, nextval, false); });
}

// Puts back the arrays saved by StartWorker. The argument is ignored, as either case needs the
// same starting values.
void CMatchDlg::ResetRunState(bool /*replay*/) {
    next = runStart_.next;
    nextval = runStart_.nextval;
    WorkRow = runStart_.workRow;
}

// The next button is enabled only in manual mode.
void CMatchDlg::BeginRun() {
    EnableRunButtons(false);
    EnableModeButton(true);
    if (Manual()) EnableNextButton(true);
}

// The buttons are enabled one by one because the two KMP matches stay off until their array has
// been computed, whichever run has just ended.
void CMatchDlg::EndRun() {
    ClearListingSelection();
    for (int id : {IDC_NAIVE, IDC_GET_NEXT, IDC_GET_NEXTVAL}) EnableControl(id, true);
    EnableControl(IDC_KMP, NextDone);
    EnableControl(IDC_KMP_NEXTVAL, NextvalDone);
    EnableModeButton(true);
    EnableNextButton(false);
}

// ----- drawing ----------------------------------------------------------------------------

namespace {

// Turns the alignment numbers used in this class into a style: 1 is centred, 2 is right, and 0 or
// any other value is left.
demo::TextStyle Plain(int align) {
    demo::TextStyle style;  // the default font
    style.align = align == 1   ? demo::TextAlign::Centre
                  : align == 2 ? demo::TextAlign::Right
                               : demo::TextAlign::Left;
    return style;
}

}  // namespace

void CMatchDlg::DrawTextAt(int x, int y, const std::string& text, int colour, int align) {
    DrawText(x, y, text, colour, Plain(align));
}

void CMatchDlg::DrawCharAt(int x, int y, const Character& s, int colour) {
    if (Halted()) return;
    Trace(demo::TraceEvent("char").Int("x", x).Int("y", y).Str("text", s).Int("colour", colour));
    Scope scope;
    DrawText(x, y, s, colour, Plain(0));
}

// Differs from DrawCharAt in giving the text a background colour, so the character stands out from
// its neighbours.
void CMatchDlg::DrawCharCell(int x, int y, const Character& s, int textColour, int backColour) {
    if (Halted()) return;
    Trace(demo::TraceEvent("charcell")
              .Int("x", x)
              .Int("y", y)
              .Str("text", s)
              .Int("colour", textColour)
              .Int("background", backColour));
    Scope scope;
    demo::TextStyle style = Plain(0);
    style.background = backColour;
    DrawText(x, y, s, textColour, style);
}

// Each character gets its own 40-pixel column whatever its width: "abc" at x = 100 is drawn at
// 100, 140 and 180. This keeps the pattern's characters exactly under those of S.
void CMatchDlg::DrawStringAt(int x, int y, const std::string& text, int colour) {
    if (Halted()) return;
    Trace(
        demo::TraceEvent("string").Int("x", x).Int("y", y).Str("text", text).Int("colour", colour));
    // The characters of a slide's frame go to the canvas in one go.
    std::vector<std::pair<demo::Point, std::string>> cells;
    int m = 0;
    for (const Character& c : Characters(text)) cells.push_back({{x + 40 * m++, y}, c});
    DrawTexts(cells, colour, Plain(0));
}

// Also serves to erase: drawing the same value at the same place in kFace covers it. A caller must
// therefore erase with the old value before it draws a new one.
void CMatchDlg::DrawVarLabel(int x, int y, int colour, char name, int value) {
    if (Halted()) return;
    const std::string text = Format("%c=%d", name, value);
    Trace(
        demo::TraceEvent("label").Int("x", x).Int("y", y).Str("text", text).Int("colour", colour));
    Scope scope;
    DrawTextAt(x, y, text, colour, 0);
}

// Both labels stand in column i. For the pattern's line at y = 150, i goes to 30, above the main
// string at 50, and j to 170, below the pattern.
void CMatchDlg::DrawIJ(int x0, int y, int i, int j, int colour) {
    // A column right of the window stands as the first one there: out of sight either way,
    // and the x of any start position fits.
    const int x = x0 + (std::min(i, OffClientCell()) - 1) * 40;
    DrawVarLabel(x, y - 120, colour, 'i', i);
    DrawVarLabel(x, y + 20, colour, 'j', j);
}

// Shows one value twice: over column k of the drawing and in row k - 1 of the list, since k counts
// from 1 and rows from 0.
void CMatchDlg::ShowNextEntry(int x0, int y, int k, int value, bool nextList, int colour) {
    const std::string text = Format("%d", value);
    DrawTextAt(x0 + (k - 1) * 40, y - 50, text, colour, 0);
    (nextList ? NextList : NextvalList).SetItemText(k - 1, 1, text);
}

// Moves the pattern from column `from` to column `to`, one pixel a frame and in either direction.
// The pattern must already stand at `from`, except at a first appearance, because each frame
// begins by erasing it at its old place.
void CMatchDlg::SlidePattern(int x0, int y, int from, int to) {
    if (from == to || Halted()) return;
    const int step = to > from ? 1 : -1;
    const int frames = (to > from ? to - from : from - to) * 40;
    Trace(demo::TraceEvent("slide")
              .Int("from", from)
              .Int("to", to)
              .Int("y", y)
              .Str("text", PatternText)
              .Int("frames", frames));
    Scope scope;
    const int x = x0 + (from - 1) * 40;
    // Going from column 2 to 4 takes 80 frames, and the last one draws at x + 80, which is column
    // 4 exactly. Erasing must come first, or it would wipe parts of the newly drawn pattern.
    for (int f = 0; f < frames; ++f) {
        DrawStringAt(x + f * step, y, PatternText, kFace);
        DrawStringAt(x + (f + 1) * step, y, PatternText, kBlack);
        // The slider is read in every frame, so moving it changes the speed in the middle of a
        // slide. Its starting value of 1000 gives a pause of 33.
        Sleep(SliderPos() / 30);
    }
}

// ----- labels -----------------------------------------------------------------------------

void IJLabels::On(int i, int j) {
    // Remembers what is drawn so that Off can erase exactly that. On erases nothing itself, so a
    // caller changing i or j calls Off first, as IndexKMPRun does.
    i_ = i;
    j_ = j;
    dlg_.DrawIJ(CellX(1), y_, i_, j_, kBlack);
}

void IJLabels::Off() {
    dlg_.DrawIJ(CellX(1), y_, i_, j_, kFace);
}

void IJLabels::JOff() {
    // Erases j alone and leaves i standing, for steps that change only j.
    dlg_.DrawVarLabel(CellX(i_), y_ + 20, kFace, 'j', j_);
}

// Draws the new j in the column remembered from the last On, so that call has to come first.
void IJLabels::JOn(int j) {
    j_ = j;
    dlg_.DrawVarLabel(CellX(i_), y_ + 20, kBlack, 'j', j_);
}

}  // namespace match
