/*
 * Runs the shared part of a record-sorting demonstration: it builds the dialogs and shell
 * settings, lays out the window, draws and animates record circles, and loads and saves records. A
 * file, random keys and a typed line all end in ApplyRecords, after the count and the drawing area
 * have been checked, so a refused set leaves the loaded list alone. BeginRun and EndRun switch the
 * buttons around a run, and the data menu's actions are held back while one exists. Drawing is
 * skipped once Halted() is true.
 */
#include "sorting/record_shell.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "shell/file_write.h"
#include "shell/format.h"
#include "sorting/record_data.h"

namespace demo {

std::array<std::string, 5> RecordLegend(const std::string& third) {
    // Element k labels colour k + 1, so `third` belongs to kSentinel.
    return {"----初始状态", "----已排序   ", third, "----对比状态", "----移出后   "};
}

DialogTemplate RecordDialogTemplate(const RecordColumn& c) {
    DialogTemplate t;
    t.id = 102;
    t.caption = c.caption;
    t.fontFace = "宋体";
    t.fontPoints = 12;
    t.w = 520;
    t.h = 360;
    t.controls = {
        {c.slider, ControlKind::Slider, "", 0, 0, 100, 18},
        {c.sliderLabel, ControlKind::StaticCentred, "延时控制(快←→慢)", 0, 0, 100, 8},
        {c.listCaption, ControlKind::StaticCentred, c.listCaptionText, 0, 0, 100, 8},
        {c.listView, ControlKind::ListView, "", 0, 0, 100, 100},
        {c.listingTitle, ControlKind::StaticCentred, c.listingTitleText, 0, 0, 100, 8},
        {c.listingBox, ControlKind::ListBox, "", 0, 0, 100, 100},
    };
    for (size_t k = 0; k < c.buttons.size(); ++k)
        t.controls.push_back({c.buttons[k], ControlKind::Button, c.buttonTexts[k], 0, 0, 53, 14});
    return t;
}

DialogTemplate AboutBoxTemplate(const std::string& program, const std::string& secondLine) {
    DialogTemplate t;
    t.id = 100;
    t.caption = "关于 " + program;
    t.fontFace = "宋体";
    t.fontPoints = 9;
    t.w = 235;
    t.h = 55;
    t.controls = {
        {0, ControlKind::Icon, "", 11, 17, 20, 20},
        {0, ControlKind::Static, program + " 1.0 版", 40, 10, 119, 8},
        {0, ControlKind::Static, secondLine, 40, 25, 119, 8},
        {1, ControlKind::DefaultButton, "确定", 178, 7, 50, 14},
    };
    return t;
}

ShellConfig RecordShellConfig(const RecordProgram& p) {
    const RecordColumn& c = p.column;
    ShellConfig s;
    s.programName = c.caption;
    s.banner = c.caption + "算法演示" + "     " + "数据结构课程教学演示";
    s.aboutEntry = "关于 " + c.caption + "(&A)...";
    s.aboutBox = AboutBoxTemplate(c.caption, p.aboutSecondLine);
    s.mainDialog = RecordDialogTemplate(c);
    s.background = p.background;
    // The order must follow StateColour, whose values index this table; the last entry, kBack,
    // comes from the system colour the program names.
    s.colours = {Fixed(MakeRgb(0, 0, 0)),   Fixed(MakeRgb(0, 128, 255)), Fixed(MakeRgb(255, 0, 0)),
                 Fixed(MakeRgb(0, 255, 0)), Fixed(MakeRgb(255, 200, 0)), FromSystem(p.colour5)};
    s.eraseColour = kBack;
    s.listingBufferSize = 88;
    s.slider = c.slider;
    s.sliderLabel = c.sliderLabel;
    s.listingBox = c.listingBox;
    // The place in `buttons` decides a button's role, so a program must give its ids and texts in
    // this order.
    s.runButtons = {c.buttons[0], c.buttons[1]};
    s.modeButton = c.buttons[2];
    s.nextButton = c.buttons[3];
    s.exitButton = c.buttons[4];
    return s;
}

// The base is built from `program` before the move takes its contents. list_ reads program_
// instead, which works because program_ is declared before list_.
RecordShell::RecordShell(Platform& platform, RecordProgram program)
    : DemoShell(platform, RecordShellConfig(program)),
      program_(std::move(program)),
      list_(*this, program_.column.listView) {}

void RecordShell::AfterInit() {
    EnableNextButton(false);
    EnableModeButton(false);
}

std::vector<std::pair<TextFont, std::string>> RecordShell::StartTexts() const {
    auto texts = DemoShell::StartTexts();
    for (const std::string& label : program_.legendLabels) texts.emplace_back(LabelFont(), label);
    return texts;
}

void RecordShell::BeginRun() {
    EnableRunButtons(false);
    EnableModeButton(true);
    if (Manual()) EnableNextButton(true);
}

void RecordShell::EndRun() {
    EnableModeButton(false);
    EnableNextButton(false);
    ClearListingSelection();
    ResetSlider();
    EnableRunButtons(true);
}

void RecordShell::OnMinimize() {
    // The test matters because the call is a toggle: made in manual mode, it would set the run
    // going automatically.
    if (!Manual()) OnToggleMode();
}

void RecordShell::PaintLegend(const Rect& area) {
    const int aw = Geo().AreaWidth, ah = Geo().AreaHeight;
    // With an area of 800 by 600 this corner is 232 wide and 168 high. The other four tests are
    // thin strips along the frame, so a paint that touches neither the corner nor a strip redraws
    // nothing.
    const Rect legend{0, 0, aw / 25 + 200, ah / 33 + 150};
    if (area.Intersects(legend) || area.Intersects({0, 0, aw, 4}) ||
        area.Intersects({0, 0, 4, ah + 1}) || area.Intersects({aw - 4, 0, aw + 1, ah + 1}) ||
        area.Intersects({0, ah - 1, aw + 1, ah + 1}))
        DrawLegend();
}

// ----- drawing ----------------------------------------------------------------------------

void RecordShell::DrawRecordCircle(int x, int y, int brush, int key, bool showKey, int pen) {
    if (Halted()) return;
    TraceEvent ev("circle");
    ev.Int("x", x).Int("y", y).Int("fill", brush).Int("pen", pen);
    // A circle without its key is traced with a null key, so it can't be taken for a record whose
    // key is 0.
    if (showKey) {
        ev.Int("key", key);
    } else {
        ev.Null("key");
    }
    Trace(std::move(ev));
    Scope s;
    DrawCircle(x, y, 20, brush, pen);
    if (showKey) DrawLabel(x, y - 10, Format("%d", key), kBlack);
}

void RecordShell::AnimateRecordMove(int x0, int y0, int x1, int y1, int brush, int key, int steps,
                                    bool fromWaypoint) {
    if (Halted()) return;
    Trace(TraceEvent("move")
              .Int("x0", x0)
              .Int("y0", y0)
              .Int("x1", x1)
              .Int("y1", y1)
              .Int("fill", brush)
              .Int("key", key)
              .Int("frames", steps)
              .Bool("fromWaypoint", fromWaypoint));
    Scope s;
    int cx = x0, cy = y0;
    for (int k = 1; k <= steps; ++k) {
        // The order matters: wipe the circle at its last position, restore the start that the wipe
        // may have cut into, then draw the new position on top. Circles of radius 20 overlap while
        // their centres are less than 40 apart, hence 1600 for the squared distance. The restored
        // start is an outline with the key on the background colour.
        DrawRecordCircle(cx, cy, kBack, 0, false, kBack);
        // While the moving circle still overlaps its start, keep the start drawn.
        if (!fromWaypoint && (x0 - cx) * (x0 - cx) + (y0 - cy) * (y0 - cy) < 1600)
            DrawRecordCircle(x0, y0, kBack, key, true, kBlack);
        // Each position is worked out from the start, not from the last one, so rounding doesn't
        // add up and the last frame lands on the target: 0 to 100 in 3 steps gives 33, 66, 100.
        cx = x0 + (x1 - x0) * k / steps;
        cy = y0 + (y1 - y0) * k / steps;
        DrawRecordCircle(cx, cy, brush, key, true, kBlack);
        FrameDelay();
    }
}

void RecordShell::AnimateRecordPath(int x0, int y0, int brush, int key,
                                    const std::vector<Point>& via) {
    const std::vector<int>& table = program_.pathFrames;
    Point start{x0, y0};
    bool moved = true;
    for (size_t s = 0; s < via.size(); ++s) {
        const Point target = via[s];
        // Legs past the end of the table take its last entry: {40, 20} gives three legs 40, 20 and
        // 20 frames. The table must hold at least one entry if there is a leg to move.
        const int frames = s < table.size() ? table[s] : table.back();
        AnimateRecordMove(start.x, start.y, target.x, target.y, brush, key, frames, s > 0 && moved);
        // If the first target equals the start, the circle has not left yet, so the second leg
        // still counts as leaving the start and keeps it drawn.
        moved = !(target == start);
        start = target;
    }
}

void RecordShell::ClearDrawingArea() {
    if (Halted()) return;
    Trace(TraceEvent("erase").Str("what", "ClearDrawingArea"));
    Scope s;
    // For an area of 800 by 600 the polygon goes round the corner left of x = 200 and above y =
    // 168, and stays inside the frame lines.
    const int aw = Geo().AreaWidth, ah = Geo().AreaHeight;
    // The inside of the frame, less the legend's corner.
    FillPolygon({{4, ah / 33 + 150},
                 {aw / 2 - 200, ah / 33 + 150},
                 {aw / 2 - 200, 4},
                 {aw - 5, 4},
                 {aw - 5, ah - 2},
                 {4, ah - 2}},
                kBack);
}

void RecordShell::DrawLegend() {
    if (Halted()) return;
    Trace(TraceEvent("legend"));
    Scope s;
    const int aw = Geo().AreaWidth, ah = Geo().AreaHeight;
    DrawRectangle(3, 3, aw - 3, ah, kBlack, std::nullopt);
    for (int k = 0; k < 5; ++k) {
        // Boxes are 20 high and 30 apart. Box k is filled with colour k + 1, since colour 0 is the
        // black used for outlines and text, while its label sits at index k.
        const int top = ah / 33 + 30 * k;
        DrawRectangle(aw / 25, top, aw / 25 + 20, top + 20, kBlack, k + 1);
        DrawLabel(aw / 25 + 70, top, program_.legendLabels[static_cast<size_t>(k)], kBlack);
    }
}

// ----- the record list ----------------------------------------------------------------------

void RecordShell::SetUpRecordList(bool scrollBars) {
    std::vector<std::string> labels;
    // One row more than the record limit, so that row i shows r[i] and row 0 stands for the list's
    // slot 0.
    for (int row = 0; row <= kMaxRecords; ++row) labels.push_back(Format("[%2d]", row));
    P().ListViewSetup(list_.id(), {{"", 40}, {"key", 40}, {"otherinfo", 90}, {"排序情况", 80}},
                      labels, scrollBars);
}

int RecordShell::LayOutRecordColumn() {
    const RecordColumn& c = program_.column;
    Platform& p = P();
    const Geometry& g = Geo();
    // A height in pixels, not a number of rows. The slider's 35 and two labels of 20 put the list
    // at 75; a further label of 20 puts the listing at rows + 95, and it takes what is left of the
    // client height.
    const int rows = 24 * p.ListFontHeight();
    const int w = g.ClientWidth - g.AreaWidth;
    const int x = g.AreaWidth;
    p.MoveControl(c.slider, x, 0, w, 35);
    p.SliderSetup(c.slider, 0, 5000, 1000);
    p.SetSliderPos(c.slider, 1000);
    p.MoveControl(c.sliderLabel, x, 35, w, 20);
    p.MoveControl(c.listCaption, x, 55, w, 20);
    p.MoveControl(c.listView, x, 75, w, rows);
    SetUpRecordList(c.listScrolls);
    p.MoveControl(c.listingTitle, x, rows + 75, w, 20);
    p.MoveControl(c.listingBox, x, rows + 95, w, g.ClientHeight - (rows + 95));
    p.ListBoxSetHorizontalExtent(c.listingBox, Config().listingExtent);

    // A tenth of the area's width: for 800 it is 80, and the centres fall at 80, 240, 400, 560 and
    // 720. Half of the first button's width is taken off for each, so a wider button reaches
    // further to the right.
    const int u = (g.AreaWidth / 2) / 5;
    const int first = p.ControlSize(c.buttons[0]).w;
    const int y = g.AreaHeight + 5;
    for (size_t k = 0; k < c.buttons.size(); ++k) {
        const Size size = p.ControlSize(c.buttons[k]);
        p.MoveControl(c.buttons[k], static_cast<int>(2 * k + 1) * u - first / 2, y, size.w, size.h);
    }
    return rows;
}

void RecordShell::ClearRecordList() {
    for (int row = 0; row <= kMaxRecords; ++row) {
        list_.SetRowColor(row, kBlack);
        // Column 0 is left alone because it carries the row labels; the third column holds the
        // sorting state.
        for (int col = 1; col <= 3; ++col) list_.SetItemText(row, col, "");
    }
}

// ----- data file --------------------------------------------------------------------------

bool RecordShell::ReadDataFile(SeqList& loaded, const DataFileRules& rules) {
    const std::optional<std::string> path = P().OpenFileDialog(
        "请选择数据文件", {{"文本文件(*.txt)", "*.txt"}, {"所有文件(*.*)", "*"}});
    if (!path) return false;
    const DataFile file = LoadDataFile(*path, kMaxRecords);
    // Only an accepted count goes on to the cast to int and the area check below.
    if (!CountAccepted(file, kMaxRecords)) {
        MessageBox(DataFileMessage(*path, file, kMaxRecords));
        return false;
    }
    // Whether the drawing area can show them comes before what the records hold.
    if (!FitsArea(static_cast<int>(file.count), rules)) return false;
    if (const std::string refusal = DataFileMessage(*path, file, kMaxRecords); !refusal.empty()) {
        MessageBox(refusal);
        return false;
    }
    ApplyRecords(loaded, file.records, rules);
    return true;
}

bool RecordShell::UseRecords(SeqList& loaded, const std::vector<Record>& records,
                             const DataFileRules& rules) {
    const int n = static_cast<int>(records.size());
    // The count a file with these records would give, and the reader's word on it.
    DataFile counted;
    counted.countRead = true;
    counted.count = n;
    if (!CountAccepted(counted, kMaxRecords)) {
        MessageBox(DataFileMessage("", counted, kMaxRecords));
        return false;
    }
    if (!FitsArea(n, rules)) return false;
    ApplyRecords(loaded, records, rules);
    return true;
}

bool RecordShell::FitsArea(int n, const DataFileRules& rules) {
    // A program that sets no areaCheck accepts every count that passed the list's limit.
    if (!rules.areaCheck) return true;
    const std::optional<std::string> refusal = rules.areaCheck(n);
    if (refusal) MessageBox(*refusal);
    return !refusal;
}

void RecordShell::ApplyRecords(SeqList& loaded, const std::vector<Record>& records,
                               const DataFileRules& rules) {
    // Both callers have held n to kMaxRecords by now. Record i - 1 of the vector goes to slot i,
    // so r[0] is not written, and slots past n keep their old contents; `length` is what marks
    // them as unused.
    const int n = static_cast<int>(records.size());
    ClearRecordList();
    for (int i = 1; i <= n; ++i) {
        Record& rec = loaded.r[static_cast<size_t>(i)];
        rec.key = records[static_cast<size_t>(i - 1)].key;
        rec.otherinfo = records[static_cast<size_t>(i - 1)].otherinfo;
        // Called once the key and otherinfo are in, so `place` may read them while it sets the
        // position.
        if (rules.place) rules.place(i, n, rec);
        list_.SetItemText(i, 1, Format("%d", rec.key));
        list_.SetItemText(i, 2, Format("%d", rec.otherinfo));
    }
    loaded.length = n;
    SetControlText(rules.captionId, Format(rules.captionFormat.c_str(), n));
    ClearDrawingArea();
    EnableControl(rules.runButton, true);
    // Comes last, after the drawing area was wiped, so whatever the program draws here stays.
    if (rules.applied) rules.applied(n);
}

int RecordShell::MostRecords(const DataFileRules& rules) {
    // Counting down makes the first accepted count the largest, with no need for smaller ones to
    // fit as well. Refusal messages are dropped here, so nothing pops up during the search.
    for (int n = kMaxRecords; n >= 1; --n)
        if (!rules.areaCheck || !rules.areaCheck(n)) return n;
    return 0;
}

// ----- records without a file ---------------------------------------------------------------

std::vector<MenuEntry> RecordShell::ProgramMenuEntries() {
    const SeqList* loaded = LoadedRecords();
    if (!loaded) return {};
    // As 读取数据文件: not while a run exists.
    const bool idle = !RunExists() && !Closing();
    return {{kMenuRandomData, "随机数据(&R)...", "", idle},
            {kMenuTypedData, "输入数据(&I)...", "", idle},
            {kMenuSaveData, "保存数据(&D)...", "", idle && loaded->length > 0}};
}

void RecordShell::OnProgramMenuEntry(int entry) {
    // A menu opened before a run began is not to change the records under it.
    if (!LoadedRecords() || RunExists() || Closing()) return;
    if (entry == kMenuRandomData) {
        OnRandomData();
    } else if (entry == kMenuTypedData) {
        OnTypedData();
    } else if (entry == kMenuSaveData) {
        OnSaveData();
    }
}

void RecordShell::OnRandomData() {
    // OnProgramMenuEntry has checked that LoadedRecords() is not null. Whoever calls this handler
    // directly must make sure of it.
    SeqList& loaded = *LoadedRecords();
    const DataFileRules rules = RecordRules();
    const int most = MostRecords(rules);
    // Zero comes back only when areaCheck has refused every count down to 1, so the function is
    // set and its answer for 1 is a message to show.
    if (most < 1) {
        MessageBox(*rules.areaCheck(1));
        return;
    }
    // The proposal is never above the limit: where only 7 fit, 7 is proposed instead of 10.
    const std::optional<int> n =
        AskRecordCount(P(), RandomDataTemplate(most), std::min(kRandomDefault, most), most);
    if (!n) return;
    UseRecords(loaded, RandomRecords(*n, random_), rules);
}

void RecordShell::OnTypedData() {
    SeqList& loaded = *LoadedRecords();
    const DataFileRules rules = RecordRules();
    DialogData data;
    data.radio = -1;
    // The field starts with the loaded keys. `data` lives outside the loop, so the next round
    // shows the user's line and not these keys again.
    data.edits = {{IDC_RECORD_KEYS, KeyLine(loaded)}};
    // Where not even one record fits, the prompt still says 1 instead of 0, and UseRecords then
    // gives the reason for refusing.
    const DialogTemplate tpl = TypedDataTemplate(std::max(MostRecords(rules), 1));
    for (;;) {
        if (!P().RunDialog(tpl, data)) return;
        std::string line;
        for (const auto& [id, text] : data.edits)
            if (id == IDC_RECORD_KEYS) line = text;
        const TypedKeys typed = ParseKeyLine(line);
        if (typed.refusal.empty()) {
            if (UseRecords(loaded, typed.records, rules)) return;
        } else {
            MessageBox(typed.refusal);
        }
        // Refused: the dialog comes back with what was typed, and nothing else has changed.
        if (Closing()) return;
    }
}

void RecordShell::OnSaveData() {
    const SeqList& loaded = *LoadedRecords();
    if (loaded.length < 1) return;
    // With an error code current_path doesn't throw; on failure it returns an empty path, and the
    // suggestion is then just the file name.
    std::error_code ignored;
    const std::filesystem::path here = std::filesystem::current_path(ignored);
    const std::string suggested = (here / (Program().column.caption + " 数据.txt")).string();
    const std::optional<std::string> path = P().SaveFileDialog(
        "保存数据", suggested, {{"文本文件(*.txt)", "*.txt"}, {"所有文件(*.*)", "*"}});
    // A cancelled dialog gives no path, and a shell that began closing meanwhile writes nothing.
    if (!path || Closing()) return;
    if (!WriteWholeFile(*path, DataFileText(loaded)))
        MessageBox(Format("无法保存数据文件“%s”。", path->c_str()));
}

}  // namespace demo
