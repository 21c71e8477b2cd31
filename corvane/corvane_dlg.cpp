/*
 * Sets up the main window of an external sort demonstration and supplies the dialogs, file reads,
 * list updates and animation its two runs share. A run button leads to StartOwnRun, which notes
 * the run in present_ and hands its worker function to the shell; the worker brackets the
 * algorithm with BeginRun and EndRun, then sets the run buttons. The merge is offered only after a
 * successful first run, whose file count k it uses. Records live in CCorvaneDlg's containers and
 * the list views mirror them. A step back repeats the run, so ResetRunState clears its tables but
 * keeps files already read.
 */
#include "corvane/corvane_dlg.h"

#include <algorithm>
#include <filesystem>

#include "corvane/random_big_file.h"
#include "corvane/work_folder.h"
#include "shell/format.h"
#include "shell/install_paths.h"
#include "shell/random_data.h"

namespace corvane {

using demo::ControlKind;
using demo::ControlTemplate;
using demo::Format;

// The order is fixed by its users: the constructor binds Lists[i] to entry i, MainDialogTemplate
// creates entries 2 to 9 in a loop, and kBigList expects list 1001 at index 10.
const int kListIds[kListCount] = {IDC_M_LIST, IDC_SMALL_LIST, 1101, 1103, 1104,        1105,
                                  1106,       1107,           1108, 1109, IDC_BIG_LIST};

namespace {

// The columns lists 1001, 1102 and 1100 show records in.
const std::vector<demo::ListColumn> kRecordColumns = {{"key", 45}, {"other", 60}};

// Works on its own copy, so a control can be marked hidden right inside an initializer list.
ControlTemplate Hidden(ControlTemplate c) {
    c.hidden = true;
    return c;
}

// Runs while the DemoShell base is being constructed, before any member of CCorvaneDlg exists, so
// it must stay a free function that reads no dialog state.
demo::ShellConfig CorvaneConfig() {
    demo::ShellConfig s;
    s.programName = "Corvane";
    s.banner = std::string("利用败者树实现外部排序算法演示") + "     " + "数据结构课程教学演示";
    s.aboutEntry = "关于 Corvane(&A)...";
    s.aboutBox = CAboutDlg::Template();
    // Started from its menu entry Corvane works in a folder of its own: the box names it.
    if (const std::string folder = demo::OwnWorkFolder(); !folder.empty())
        s.aboutBox = AboutNamingWorkFolder(folder);
    s.mainDialog = MainDialogTemplate();
    s.colours = StateColors();
    // An index into the table from StateColors, not an RGB value.
    s.eraseColour = kFace;
    // DrawMovingRecord raises its text by half of R to centre it, which relies on labels being R
    // high.
    s.labelHeight = R;
    s.listingBufferSize = 210;
    s.listingExtent = 1000;
    s.slider = IDC_SLIDER;
    s.sliderLabel = IDC_SLIDER_LABEL;
    s.modeButton = IDC_MODE;
    s.nextButton = IDC_NEXT;
    s.listingBox = IDC_LISTING;
    s.exitButton = IDC_EXIT;
    // The buttons BeginRun switches off together; each worker decides which one comes back.
    s.runButtons = {IDC_MAKE_SMALL, IDC_MAKE_BIG};
    s.movesText = "读写 %ld 个记录";  // its moves are the records read and written
    return s;
}

}  // namespace

// A colour's position is its index, so the entries must keep the order of the enum kBlack to
// kFace. The last one follows the system's button face, so that erasing matches the dialog
// background.
std::vector<demo::ColourEntry> StateColors() {
    using demo::Fixed;
    using demo::MakeRgb;
    return {Fixed(MakeRgb(0, 0, 0)),
            Fixed(MakeRgb(245, 73, 99)),
            Fixed(MakeRgb(0, 255, 255)),
            Fixed(MakeRgb(255, 0, 0)),
            Fixed(MakeRgb(150, 150, 255)),
            Fixed(MakeRgb(255, 200, 0)),
            demo::FromSystem(demo::SysColour::ButtonFace)};
}

demo::DialogTemplate MainDialogTemplate() {
    demo::DialogTemplate t;
    t.id = 102;
    t.caption = "利用败者树实现外部排序算法";
    t.fontFace = "宋体";
    t.fontPoints = 12;
    t.w = 640;
    t.h = 400;
    // Everything but the buttons' size is placed in pixels at set-up; lists 1101 and 1103 to
    // 1109 wait hidden here until the merge places them.
    t.controls = {
        Hidden({IDC_BIG_TITLE, ControlKind::StaticCentred, "无序大文件", 0, 0, 55, 10}),
        Hidden({IDC_BIG_LIST, ControlKind::ListView, "", 0, 10, 55, 200}),
        Hidden({IDC_M_TITLE, ControlKind::StaticCentred, "顺序表m", 480, 35, 52, 10}),
        Hidden({IDC_M_LIST, ControlKind::ListView, "", 480, 45, 55, 100}),
        Hidden({IDC_SMALL_TITLE, ControlKind::StaticCentred, "有序小文件", 540, 35, 52, 10}),
        Hidden({IDC_SMALL_LIST, ControlKind::ListView, "", 540, 45, 55, 100}),
    };
    // Only the lists without a place of their own are made here: index 2 stands at x = 60 and
    // index 9 at 60 + 40 * 7 = 340.
    for (int k = 2; k < kMaxFiles; ++k)
        t.controls.push_back(
            Hidden({kListIds[k], ControlKind::ListView, "", 60 + 40 * (k - 2), 300, 33, 40}));
    const std::vector<ControlTemplate> rest = {
        {IDC_SLIDER, ControlKind::Slider, "", 480, 0, 160, 25},
        {IDC_SLIDER_LABEL, ControlKind::StaticCentred, "延时控制(快←→慢)", 480, 25, 160, 10},
        Hidden({IDC_LISTING_TITLE, ControlKind::StaticCentred, "算法", 480, 150, 160, 10}),
        {IDC_LISTING, ControlKind::ListBox, "", 480, 160, 160, 200},
        {IDC_MAKE_SMALL, ControlKind::Button, "构造有序小文件", 20, 370, 61, 14},
        {IDC_MAKE_BIG, ControlKind::Button, "构造有序大文件", 110, 370, 61, 14},
        {IDC_MODE, ControlKind::Button, "转为手动", 200, 370, 61, 14},
        {IDC_NEXT, ControlKind::Button, "下一步", 290, 370, 61, 14},
        {IDC_EXIT, ControlKind::Button, "退  出", 380, 370, 61, 14},
    };
    t.controls.insert(t.controls.end(), rest.begin(), rest.end());
    return t;
}

demo::DialogTemplate CAboutDlg::Template() {
    demo::DialogTemplate t;
    t.id = 100;
    t.caption = "利用败者树实现外部排序";
    t.fontFace = "宋体";
    t.fontPoints = 9;
    t.w = 130;
    t.h = 55;
    t.controls = {
        {IDC_MESSAGE, ControlKind::StaticCentred, "", 5, 12, 120, 10},
        {1, ControlKind::DefaultButton, "确定", 40, 34, 50, 14},
    };
    return t;
}

// Finds the OK button by position, so Template must keep it as the second control. Without it the
// box can only be closed by its timer.
demo::DialogTemplate CAboutDlg::TimedTemplate() {
    demo::DialogTemplate t = Template();
    t.controls[1].hidden = true;
    return t;
}

demo::DialogTemplate CRunSizeDlg::Template() {
    demo::DialogTemplate t;
    t.id = 129;
    t.caption = "构造有序小文件";
    t.fontFace = "System";
    t.fontPoints = 10;
    t.w = 200;
    t.h = 70;
    ControlTemplate edit{IDC_INPUT, ControlKind::Edit, "", 75, 28, 50, 12};
    // Accepts 1 to 10, wider than the list m allows; OnMakeSmallFile turns down 9 and 10 with a
    // message of its own.
    edit.field = {true, std::make_pair(1, 10)};
    // The confirming button is the dialog's OK: Enter and a click both check and close.
    t.controls = {
        {0, ControlKind::StaticCentred, "请输入每个小文件最多可容纳记录的数量N：", 5, 10, 190, 10},
        edit,
        {1, ControlKind::DefaultButton, "确定", 75, 48, 50, 14},
    };
    return t;
}

// The edit opens with the present N, and N changes only when the dialog is confirmed with a
// readable integer. On false the caller's N must be left alone.
bool CRunSizeDlg::DoModal() {
    demo::DialogData data;
    data.edits = {{IDC_INPUT, Format("%d", N)}};
    if (!platform_.RunDialog(Template(), data)) return false;
    const std::optional<int> value = demo::FieldInt(data, IDC_INPUT);
    if (!value) return false;
    N = *value;
    return true;
}

demo::DialogTemplate COutputFileDlg::Template() {
    demo::DialogTemplate t;
    t.id = 130;
    t.caption = "构造有序大文件";
    t.fontFace = "System";
    t.fontPoints = 10;
    t.w = 200;
    t.h = 70;
    t.controls = {
        {0, ControlKind::Static, "请输入排序后的大文件名：", 10, 10, 180, 10},
        {IDC_INPUT, ControlKind::Edit, "", 10, 28, 180, 12},
        {1, ControlKind::DefaultButton, "确定", 75, 48, 50, 14},
    };
    return t;
}

// Builds the question around the name, so text and width are worked out first and every control is
// then placed relative to t.w.
demo::DialogTemplate COutputFileDlg::ReplaceTemplate(const std::string& name) {
    // The name as typed, its end kept when it is long; the dialog as wide as it needs, at a
    // generous five units a Latin character and nine a Chinese one.
    std::vector<size_t> starts;  // where each character begins
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx. Skipping them keeps the
    // cut below from splitting a character.
    for (size_t i = 0; i < name.size(); ++i)
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) starts.push_back(i);
    const size_t kShown = 40;
    // The ellipsis takes one of the 40 places, so 39 characters remain: with 41 characters the
    // text is cut at starts[2], dropping the first two.
    const std::string shown =
        starts.size() <= kShown ? name : "…" + name.substr(starts[starts.size() - kShown + 1]);
    const std::string line = Format("文件“%s”已经存在。", shown.c_str());
    int units = 0;
    // Each character is charged once, at its first byte; continuation bytes, 0x80 to 0xBF, add
    // nothing.
    for (size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x80) units += 5;
        if (c >= 0xC0) units += 9;
    }
    demo::DialogTemplate t;
    t.id = 131;
    t.caption = "构造有序大文件";
    t.fontFace = "System";
    t.fontPoints = 10;
    // The 20 units are the margins of 10 on each side. The fixed wording costs 9 * 9 = 81 units,
    // so a 40-letter Latin name gives 200 + 81 + 20 = 301, while a 10-letter one gives 151 and
    // gets the minimum of 240.
    t.w = std::max(240, units + 20);
    t.h = 70;
    t.controls = {
        {0, ControlKind::Static, line, 10, 10, t.w - 20, 10},
        {0, ControlKind::Static, "要用排序后的大文件替换它吗？", 10, 24, t.w - 20, 10},
        {1, ControlKind::DefaultButton, "确定", t.w / 2 - 60, 48, 50, 14},
        {2, ControlKind::Button, "取消", t.w / 2 + 10, 48, 50, 14},
    };
    return t;
}

// Loops until a name may be written or the name dialog is cancelled. m_strName keeps the last
// entry, so a refused name is there to be edited when the question returns.
bool COutputFileDlg::DoModal() {
    for (;;) {
        demo::DialogData data;
        data.edits = {{IDC_INPUT, m_strName}};
        // Both questions go through the main dialog's AskDialog rather than the platform, which
        // lets a replayed run reuse the answers.
        if (!dlg_.AskDialog(Template(), data)) return false;
        for (const auto& [id, text] : data.edits)
            if (id == IDC_INPUT) m_strName = text;
        // An empty name counts as confirmed and is not judged; the caller has to handle it.
        if (m_strName.empty()) return true;
        // A replay finds the name as the run first found it.
        auto judged = dlg_.outputNames.find(m_strName);
        // Outside a replay the name is judged afresh each time and the stored verdict overwritten,
        // since the folder may have changed between two tries. In a replay only a name without a
        // verdict is judged.
        if (!dlg_.Replaying() || judged == dlg_.outputNames.end())
            judged = dlg_.outputNames
                         .insert_or_assign(m_strName,
                                           JudgeOutputName(m_strName, dlg_.ListingDir(), dlg_.k))
                         .first;
        if (judged->second == OutputTarget::Listing) {
            dlg_.MessageBox(OutputListingMessage(m_strName));
            continue;
        }
        if (judged->second != OutputTarget::UsersFile) return true;
        demo::DialogData none;
        // Declining the replacement does not cancel the dialog: the loop goes round and asks for a
        // name again.
        if (dlg_.AskDialog(ReplaceTemplate(m_strName), none)) return true;
    }
}

// ----- the main dialog ----------------------------------------------------------------------

CCorvaneDlg::CCorvaneDlg(demo::Platform& platform)
    : DemoShell(platform, CorvaneConfig()),
      Lists{demo::CColorListCtrl(*this, kListIds[0]), demo::CColorListCtrl(*this, kListIds[1]),
            demo::CColorListCtrl(*this, kListIds[2]), demo::CColorListCtrl(*this, kListIds[3]),
            demo::CColorListCtrl(*this, kListIds[4]), demo::CColorListCtrl(*this, kListIds[5]),
            demo::CColorListCtrl(*this, kListIds[6]), demo::CColorListCtrl(*this, kListIds[7]),
            demo::CColorListCtrl(*this, kListIds[8]), demo::CColorListCtrl(*this, kListIds[9]),
            demo::CColorListCtrl(*this, kListIds[10])} {}

// Places everything in pixels from the shell's geometry. The numbers 110, 90 and 20 recur because
// each control starts where the one above or beside it ends.
void CCorvaneDlg::LayOutControls() {
    const demo::Geometry& g = Geo();
    const int aw = g.AreaWidth, cw = g.ClientWidth;
    // The right column has 110 pixels of fixed rows; the rest is split in three, one part for the
    // lists and two for the listing. With a client height of 710, C is 200 and the listing runs
    // from 310 to 710.
    const int C = (g.ClientHeight - 110) / 3;
    const int d = aw / 10;
    MoveControl(IDC_BIG_TITLE, 0, 0, 110, 20);
    FontH = P().ListFontHeight();
    MoveControl(IDC_BIG_LIST, 0, 20, 110, g.AreaHeight - 20);
    MoveControl(IDC_SLIDER, aw, 0, cw - aw, 50);
    P().SliderSetup(IDC_SLIDER, 0, 5000, 1000);
    SetSliderPos(IDC_SLIDER, 1000);
    MoveControl(IDC_SLIDER_LABEL, aw, 50, cw - aw, 20);
    MoveControl(IDC_M_TITLE, aw, 70, 105, 20);
    MoveControl(IDC_M_LIST, aw, 90, 110, C);
    MoveControl(IDC_SMALL_TITLE, aw + 115, 70, 105, 20);
    MoveControl(IDC_SMALL_LIST, aw + 115, 90, 110, C);
    // All lists start hidden, and LoadBigFile brings up list 1001 once a big file has been chosen.
    for (int id : kListIds) ShowControl(id, false);
    for (int id : {IDC_BIG_TITLE, IDC_M_TITLE, IDC_SMALL_TITLE}) ShowControl(id, false);
    for (int id : {IDC_BIG_LIST, IDC_M_LIST, IDC_SMALL_LIST}) SetColumns(id, kRecordColumns);
    MoveControl(IDC_LISTING_TITLE, aw, C + 90, cw - aw, 20);
    ShowControl(IDC_LISTING_TITLE, false);  // until "构造有序小文件" is pressed
    MoveControl(IDC_LISTING, aw, C + 110, cw - aw, 2 * C);
    P().ListBoxSetHorizontalExtent(IDC_LISTING, Config().listingExtent);
    const int w = P().ControlSize(IDC_MAKE_SMALL).w;
    const int buttons[] = {IDC_MAKE_SMALL, IDC_MAKE_BIG, IDC_MODE, IDC_NEXT, IDC_EXIT};
    for (int j = 0; j < 5; ++j) {
        const demo::Size size = P().ControlSize(buttons[j]);
        // Centres the five buttons on the odd tenths of the area: 1000 pixels wide, they stand
        // around 100, 300, 500, 700 and 900. The width of the first serves for all, as the
        // template makes them equally wide.
        MoveControl(buttons[j], (2 * j + 1) * d - w / 2, g.AreaHeight + 5, size.w, size.h);
    }
}

// The merge button stays off until MakeSmallFileThread has made small files for it to merge.
void CCorvaneDlg::AfterInit() {
    EraseDrawingArea();
    EnableNextButton(false);
    EnableModeButton(false);
    EnableControl(IDC_MAKE_BIG, false);
}

void CCorvaneDlg::OnProgramCommand(int id) {
    if (id == IDC_MAKE_SMALL) {
        OnMakeSmallFile();
    } else if (id == IDC_MAKE_BIG) {
        OnMakeOneBigFile();
    }
}

void CCorvaneDlg::OnMakeSmallFile() {
    ShowControl(IDC_LISTING_TITLE, true);
    // A new dialog object each time, so it offers 3 again and not the N of the last run.
    CRunSizeDlg dlg(P());
    if (!dlg.DoModal()) return;
    N = dlg.N;
    // The dialog lets 9 and 10 through, but m.r has room for kMaxN = 8 records beside the
    // sentinel. Starting with more would run past the array.
    if (N > kMaxN) {
        MessageBox("设置的有序小文件中的数据个数太多，无法演示。");
        return;
    }
    StartOwnRun(OwnRun::SmallFiles);
}

void CCorvaneDlg::OnMakeOneBigFile() {
    StartOwnRun(OwnRun::Merge);
}

void CCorvaneDlg::StartOwnRun(OwnRun run) {
    // The run going on, if any, stays the present one.
    if (RunExists() || Closing()) return;
    // Must be set before StartRun, because ResetRunState chooses what to clear by it.
    present_ = run;
    // The run is captured by value, as the worker uses it after this call has returned. The
    // captured dialog outlives the worker because the destructor calls Shutdown first.
    StartRun([this, run] {
        if (run == OwnRun::SmallFiles) {
            MakeSmallFileThread(*this);
        } else {
            MakeOneBigFileThread(*this);
        }
    });
}

void CCorvaneDlg::ResetRunState(bool replay) {
    // A replay has to meet the same file contents and name verdicts as the first pass, even where
    // the run has since written those files.
    if (!replay) {
        runReads_.clear();
        outputNames.clear();
    }
    switch (present_) {
        case OwnRun::SmallFiles:
            k = 0;
            m = SeqList{};
            bigFile.clear();
            smallFile.clear();
            break;
        // k is left alone here: it is the first run's result and the merge's input.
        case OwnRun::Merge:
            ls.clear();
            b.clear();
            NodePos = {};
            // Zero goes with the cleared NodePos: the positions are laid out for no tree at
            // present.
            treeK = 0;
            for (std::deque<Record>& f : files) f.clear();
            output.clear();
            break;
        case OwnRun::None:
            break;
    }
}

// The buttons are set before the pacing point, so in manual mode "下一步" is already usable when the
// run first waits.
void CCorvaneDlg::BeginRun() {
    if (Manual()) EnableNextButton(true);
    EnableModeButton(true);
    EnableRunButtons(false);
    WaitStep();
}

void CCorvaneDlg::EndRun() {
    if (Manual()) EnableNextButton(false);
    EnableModeButton(false);
    ClearListingSelection();
    ResetSlider();
}

void MakeSmallFileThread(CCorvaneDlg& dlg) {
    dlg.LoadListing("/MakeSmallFile");
    dlg.BeginRun();
    // k is passed by reference and N by value: the run counts its files straight into the dialog,
    // where the merge later finds the number.
    const bool made = MakeSmallFile(dlg, dlg.N, dlg.k);
    dlg.EndRun();
    if (!made) {
        // The first run can be made again; the merge stays off, as it is while the first run
        // is offered.
        dlg.EnableControl(IDC_MAKE_SMALL, true);
        return;
    }
    // Reached only when the small files exist. The buttons change places, so the first run cannot
    // be repeated and k stays true to the files the merge will read.
    dlg.EnableControl(IDC_MAKE_BIG, true);
    dlg.EnableControl(IDC_MAKE_SMALL, false);
}

// BeginRun has switched both run buttons off and nothing here switches one on, so the merge ends
// with neither run on offer.
void MakeOneBigFileThread(CCorvaneDlg& dlg) {
    dlg.LoadListing("/MakeOneBigFile");
    dlg.BeginRun();
    MakeOneBigFile(dlg, dlg.k);
    dlg.EndRun();
    dlg.EnableControl(IDC_MAKE_BIG, false);
}

// ----- the window menu ------------------------------------------------------------------------

std::vector<demo::MenuEntry> CCorvaneDlg::ProgramMenuEntries() {
    return {{kMenuRandomBigFile, "生成随机大文件(&R)...", "", !RunExists() && !Closing()}};
}

void CCorvaneDlg::OnProgramMenuEntry(int entry) {
    // A menu opened before a run began does nothing under it.
    if (RunExists() || Closing()) return;
    if (entry == kMenuRandomBigFile) OnRandomBigFile();
}

void CCorvaneDlg::OnRandomBigFile() {
    const std::optional<int> n = demo::AskRecordCount(P(), RandomBigFileTemplate(),
                                                      kRandomBigFileDefault, kRandomBigFileMost);
    // The program may have begun to close while the dialog was open, so an answer alone is not
    // enough to go on.
    if (!n || Closing()) return;
    // The current folder: the one started in, or the own work folder entered at start. The
    // big-file dialog opens there too.
    std::error_code ec;
    // The error_code form reports a lost folder through ec instead of throwing out of the menu
    // handler.
    const std::string folder = std::filesystem::current_path(ec).string();
    if (ec) {
        MessageBox("无法生成随机大文件：不知道当前的文件夹。");
        return;
    }
    // The records are drawn from random_, so seeding it through SeedRandom fixes what is written.
    // The writer picks the file name and returns it; an empty one means failure.
    const std::string name =
        WriteNewBigFile(folder, BigFileText(RandomBigFileRecords(*n, random_)));
    if (name.empty()) {
        MessageBox(Format("无法在文件夹“%s”中生成随机大文件。", folder.c_str()));
        return;
    }
    MessageBox(Format("已生成随机大文件“%s”（%d个记录），保存在文件夹“%s”中。", name.c_str(), *n,
                      folder.c_str()));
}

// ----- operations both runs share -------------------------------------------------------------

bool CCorvaneDlg::LoadBigFile() {
    if (Halted()) return false;
    const std::optional<std::string> path =
        AskFile("请选择待排序的无序大文件", {{"文本文件(*.txt)", "*.txt"}, {"所有文件(*.*)", "*"}});
    if (!path) return false;
    demo::CColorListCtrl& big = Lists[kBigList];
    ShowControl(IDC_BIG_TITLE, true);
    ShowControl(IDC_BIG_LIST, true);
    // Rows from an earlier pass must go first, or the inserts below would push them down and leave
    // them in the list.
    big.DeleteAllItems();
    // SIZE_MAX sets no limit on the number of records; the size in bytes is what bounds a big
    // file.
    const RecordsRead read = ReadRunFile(*path, SIZE_MAX, kMaxBigFileBytes);
    // A refusal with a text to show comes first; any other failed read ends the run without a
    // message.
    if (const std::string refusal = BigFileMessage(*path, read); !refusal.empty()) {
        MessageBox(refusal);
        return false;
    }
    if (read.status != RecordsRead::Status::Ok) return false;  // unreadable: nothing is loaded
    bigFile.assign(read.records.begin(), read.records.end());
    for (size_t i = 0; i < read.records.size(); ++i)
        InsertRecordRow(kBigList, static_cast<int>(i), read.records[i]);
    return true;
}

// Reads a path once per run and answers later calls from runReads_, a failed read included. The
// result is returned as a copy, so callers can use up its records without touching the stored
// ones.
RecordsRead CCorvaneDlg::ReadRunFile(const std::string& path, size_t maxRecords, size_t maxBytes) {
    // Every call for a path asks for the same records: the path alone is the key.
    auto it = runReads_.find(path);
    if (it == runReads_.end())
        it = runReads_.emplace(path, ReadRecordsFile(path, maxRecords, maxBytes)).first;
    return it->second;
}

void CCorvaneDlg::InsertRecordRow(int list, int row, const Record& rec) {
    demo::CColorListCtrl& l = Lists[static_cast<size_t>(list)];
    // The row has to exist before its second column can be set.
    l.InsertItem(row, Format("%d", rec.key));
    l.SetItemText(row, 1, Format("%d", rec.otherinfo));
}

// Only copies and marks the record. It stays first in `records` until DropFirstRow is called with
// taken true, so the two calls belong together.
bool CCorvaneDlg::TakeFirstRow(std::deque<Record>& records, int list, Record& rec) {
    if (records.empty()) return false;
    rec = records.front();
    Lists[static_cast<size_t>(list)].SetRowColor(0, kTakenRow);
    return true;
}

// `taken` must be what TakeFirstRow returned: with true on an empty deque, pop_front would be
// undefined behaviour.
void CCorvaneDlg::DropFirstRow(std::deque<Record>& records, int list, bool taken) {
    demo::CColorListCtrl& l = Lists[static_cast<size_t>(list)];
    // Comes before the delete, because afterwards row 0 is the next record's row.
    l.SetRowColor(0, kBlack);
    if (!taken) return;
    l.DeleteItem(0);
    records.pop_front();
}

void CCorvaneDlg::WriteRecord(RunFile& file, const Record& rec, int list,
                              std::vector<Record>& shown) {
    shown.push_back(rec);
    // The record is already in `shown`, so its row is one less than the size: the third record
    // goes to row 2.
    InsertRecordRow(list, static_cast<int>(shown.size()) - 1, rec);
    // Nothing reaches the file once the program is closing.
    if (Halted()) return;
    CountMove();  // a record written to a file counts as a move
    file.Print(rec);
}

// The outline colour also draws the text, so a call with kFace for both fill and outline wipes the
// whole figure.
void CCorvaneDlg::DrawMovingRecord(int x, int y, int key, int otherinfo, int fill, int outline) {
    if (Halted()) return;
    DrawCircle(x, y, R, fill, outline);
    // R / 2 is 12, so a label 25 high spans y - 12 to y + 13 and sits in the middle of the circle.
    DrawLabel(x, y - R / 2, Format("%d,%d", key, otherinfo), outline);
}

demo::TraceEvent CCorvaneDlg::MoveEvent(const char* op, int x0, int y0, int x1, int y1, int key,
                                        int otherinfo) {
    // Different kinds of move share this event name; "op" tells them apart.
    demo::TraceEvent ev("moverecord");
    ev.Str("op", op)
        .Int("x0", x0)
        .Int("y0", y0)
        .Int("x1", x1)
        .Int("y1", y1)
        .Int("key", key)
        .Int("otherinfo", otherinfo);
    return ev;
}

void CCorvaneDlg::MoveRecord(int x0, int y0, int x1, int y1, int key, int otherinfo) {
    if (Halted()) return;
    Trace(MoveEvent("MoveRecord", x0, y0, x1, y1, key, otherinfo));
    Scope s;
    int x = x0, y = y0;
    for (int step = 1; step <= 10; ++step) {
        DrawMovingRecord(x, y, key, otherinfo, kMovingFill, kBlack);
        FrameDelay();
        // Erasing paints the face colour over whatever lay beneath, so moves across the tree use
        // MoveRecordOverTree, which draws it again.
        DrawMovingRecord(x, y, key, otherinfo, kFace, kFace);
        // Each position is worked out from the start, so rounding does not add up, and multiplying
        // first keeps short distances moving. From 100 to 200 the frames stand at 100, 110 and so
        // on to 190; the end point is computed but not drawn.
        x = x0 + (x1 - x0) * step / 10;
        y = y0 + (y1 - y0) * step / 10;
    }
}

void CCorvaneDlg::EraseDrawingArea() {
    // 110 is the width LayOutControls gives list 1001; the two have to change together.
    EraseRect(110, 0, Geo().AreaWidth, Geo().AreaHeight, "EraseDrawingArea");
}

void CCorvaneDlg::StepMessage(const std::string& text) {
    if (Halted()) return;
    // The mode is read once, so the trace and the kind of box agree even if the mode is switched
    // meanwhile.
    const bool timed = !Manual();
    Trace(demo::TraceEvent("stepmessage").Str("text", text).Bool("timed", timed));
    Scope s;
    if (!timed) {
        MessageBox(text);
        return;
    }
    demo::DialogData texts;
    texts.edits = {{IDC_MESSAGE, text}};
    // The template's message text is empty and is filled through IDC_MESSAGE; the slider's
    // position at this moment sets how long the box stays.
    ShowTimedBox(CAboutDlg::TimedTemplate(), texts, SliderPos());
}

void CCorvaneDlg::SetColumns(int list, const std::vector<demo::ListColumn>& columns) {
    if (Halted()) return;
    std::string headers;
    // Joins the columns for the trace as header:width pairs; kRecordColumns gives "key:45
    // other:60".
    for (const demo::ListColumn& c : columns)
        headers += (headers.empty() ? "" : " ") + c.header + ":" + std::to_string(c.width);
    Trace(demo::TraceEvent("columns").Int("list", list).Str("columns", headers));
    P().ListViewSetup(list, columns, {}, true);
}

}  // namespace corvane
