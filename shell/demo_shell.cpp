#include "shell/demo_shell.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/format.h"
#include "shell/listing.h"

namespace demo {
namespace {

thread_local int g_traceDepth = 0;

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

}  // namespace

Geometry ComputeGeometry(Size client, Size screen, double areaFactor) {
    Geometry g;
    g.ClientWidth = client.w;
    g.ClientHeight = client.h;
    g.AreaWidth = static_cast<int>(client.w * areaFactor);
    g.AreaHeight = client.h - 80;
    g.ScreenWidth = screen.w;
    g.ScreenHeight = screen.h;
    return g;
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

ShellConfig RecordProgramConfig(const RecordColumn& c, const std::string& thirdLegendLabel) {
    ShellConfig s;
    s.programName = c.caption;
    s.bannerTitle = c.caption + "算法演示";
    s.credit = "数据结构课程教学演示";
    s.aboutEntry = "关于 " + c.caption + "(&A)...";
    s.legendLabels = {"----初始状态", "----已排序   ", thirdLegendLabel, "----对比状态",
                      "----移出后   "};
    s.listingBufferSize = 88;
    s.slider = c.slider;
    s.sliderLabel = c.sliderLabel;
    s.listView = c.listView;
    s.listingBox = c.listingBox;
    s.runButtons = {c.buttons[0], c.buttons[1]};
    s.modeButton = c.buttons[2];
    s.nextButton = c.buttons[3];
    s.exitButton = c.buttons[4];
    s.mainDialog = RecordDialogTemplate(c);
    return s;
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

DemoShell::Scope::Scope() {
    ++g_traceDepth;
}
DemoShell::Scope::~Scope() {
    --g_traceDepth;
}

void CColorListCtrl::SetRowColor(int row, int colour) {
    if (shell_.Closing()) return;
    shell_.Trace(TraceEvent("rowcolour").Int("list", id_).Int("row", row).Int("colour", colour));
    shell_.P().SetRowColour(id_, row, shell_.Colour(colour));
}

void CColorListCtrl::SetItemText(int row, int col, const std::string& text) {
    if (shell_.Closing()) return;
    shell_.Trace(
        TraceEvent("cell").Int("list", id_).Int("row", row).Int("col", col).Str("text", text));
    shell_.P().SetCell(id_, row, col, text);
}

DemoShell::DemoShell(Platform& platform, ShellConfig config)
    : platform_(platform), config_(std::move(config)), list_(*this, config_.listView) {}

DemoShell::~DemoShell() {
    Shutdown();
}

void DemoShell::Shutdown() {
    closing_ = true;
    run_.Stop();
    if (worker_.joinable()) worker_.join();
}

void DemoShell::Trace(TraceEvent ev) {
    if (g_traceDepth == 0) platform_.Trace(ev);
}

Rgb DemoShell::Background() {
    return config_.whiteDialog ? MakeRgb(255, 255, 255)
                               : platform_.SystemColour(SysColour::ButtonFace);
}

void DemoShell::RunMainDialog() {
    platform_.RunMainDialog(config_.mainDialog, *this, Background());
}

// ----- set-up, paint, window commands -----------------------------------------------------

void DemoShell::OnInitDialog() {
    listingDir_ = std::filesystem::absolute("text").lexically_normal().string();
    while (listingDir_.size() > 1 && listingDir_.back() == '/') listingDir_.pop_back();
    geo_ = ComputeGeometry(platform_.ClientSize(), {}, config_.areaFactor);
    GetScreenMetrics();
    LayOutControls();
    StateColors = {MakeRgb(0, 0, 0),     MakeRgb(0, 128, 255),
                   MakeRgb(255, 0, 0),   MakeRgb(0, 255, 0),
                   MakeRgb(255, 200, 0), platform_.SystemColour(config_.colour5)};
    if (config_.hasLegend && !config_.legendEveryPaint) DrawLegend();
    run_.RunMode = 0;
    SetRunMode(0);
    EnableControl(config_.nextButton, false);
    EnableControl(config_.modeButton, false);
    AfterInit();
}

void DemoShell::GetScreenMetrics() {
    const Size screen = platform_.ScreenSize();
    geo_.ScreenWidth = screen.w;
    geo_.ScreenHeight = screen.h;
}

void DemoShell::OnCommand(int id) {
    if (id == config_.nextButton) {
        OnNextStep();
    } else if (id == config_.modeButton) {
        OnToggleMode();
    } else if (id == config_.exitButton) {
        platform_.CloseMainDialog();
    } else {
        OnProgramCommand(id);
    }
}

void DemoShell::OnPaint(bool /*minimized*/, const Rect& area) {
    // The picture itself is the retained canvas, which the platform shows after this. The
    // legend and the banner are drawn again where the paint reaches them: elsewhere the
    // canvas already holds the very same pixels.
    const int aw = geo_.AreaWidth, ah = geo_.AreaHeight;
    const Rect legend{0, 0, aw / 25 + 200, ah / 33 + 150};
    if (config_.hasLegend && config_.legendEveryPaint &&
        (area.Intersects(legend) || area.Intersects({0, 0, aw, 4}) ||
         area.Intersects({0, 0, 4, ah + 1}) || area.Intersects({aw - 4, 0, aw + 1, ah + 1}) ||
         area.Intersects({0, ah - 1, aw + 1, ah + 1})))
        DrawLegend();
    if (area.Intersects({0, geo_.ClientHeight - 30, geo_.ClientWidth, geo_.ClientHeight - 8}))
        DrawLabel(aw / 2, geo_.ClientHeight - 30, config_.bannerTitle + "     " + config_.credit,
                  kBlack);
}

void DemoShell::OnMinimize() {
    if (run_.RunMode.load() != 0) OnToggleMode();
}

void DemoShell::OnAboutEntry() {
    DialogData data;
    platform_.RunDialog(config_.aboutBox, data);
}

void DemoShell::OnClosing() {
    closing_ = true;
    run_.Stop();
}

// ----- run control ------------------------------------------------------------------------

void DemoShell::WaitStep(std::uint8_t mode) {
    if (closing_) return;
    Trace(TraceEvent("wait"));
    run_.CountPacingPoint();
    if (mode != 0) {
        run_.Sleep(platform_.SliderPos(config_.slider));
    } else {
        run_.WaitGate();
    }
}

void DemoShell::FrameDelay() {
    if (run_.RunMode.load() != 0) {
        run_.Sleep(platform_.SliderPos(config_.slider) / 10);
    } else {
        run_.Sleep(manualFrameMs);
    }
}

void DemoShell::SetRunMode(std::uint8_t automatic) {
    if (automatic != 0) {
        SetControlText(config_.modeButton, "转为手动");
        EnableControl(config_.nextButton, false);
        run_.OpenGate();
        ShowControl(config_.slider, true);
        ShowControl(config_.sliderLabel, true);
    } else {
        SetControlText(config_.modeButton, "转为自动");
        EnableControl(config_.nextButton, true);
        ShowControl(config_.slider, false);
        ShowControl(config_.sliderLabel, false);
    }
}

void DemoShell::BeginRun() {
    for (int id : config_.runButtons) EnableControl(id, false);
    EnableControl(config_.modeButton, true);
    if (run_.RunMode.load() == 0) EnableControl(config_.nextButton, true);
    if (config_.beginRunWaits) WaitStep();
}

void DemoShell::EndRun() {
    if (config_.endRunDisablesModeButton) EnableControl(config_.modeButton, false);
    if (!config_.endRunDisablesNextOnlyInManual || run_.RunMode.load() == 0)
        EnableControl(config_.nextButton, false);
    SelectListingLine(-1);
    if (config_.endRunResetsSlider) SetSliderPos(config_.slider, 1000);
    // Last, so that a new run can only be started once this worker asks nothing more of
    // the GUI thread (starting one joins it).
    for (int id : config_.runButtons) EnableControl(id, true);
}

void DemoShell::OnNextStep() {
    run_.OpenGate();
}

void DemoShell::OnToggleMode() {
    const std::uint8_t mode = run_.RunMode.load() != 0 ? 0 : 1;
    run_.RunMode = mode;
    SetRunMode(mode);
}

void DemoShell::StartWorker(std::function<void()> body) {
    if (worker_.joinable()) worker_.join();  // it has already ended: EndRun was its last act
    if (closing_) return;
    runEnded_ = false;
    worker_ = std::thread([this, body = std::move(body)] {
        body();
        runEnded_ = true;
        run_.NotifyObservers();
    });
}

bool DemoShell::WaitForManualPoint(long n) {
    return run_.WaitForManualPoint(n, runEnded_, std::chrono::seconds(20));
}

bool DemoShell::WaitForRunEnd(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!runEnded_.load()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (worker_.joinable()) worker_.join();
    return true;
}

// ----- listing ----------------------------------------------------------------------------

void DemoShell::LoadListing(const std::string& name, bool reset) {
    if (closing_) return;
    Trace(TraceEvent("listing").Str("name", name));
    const std::string path = listingDir_ + name;
    const std::optional<std::string> bytes = ReadWholeFile(path);
    const int box = config_.listingBox;
    if (reset) platform_.ListBoxReset(box);
    if (!bytes) {
        // The run does not depend on the listing: say what is missing and go on.
        platform_.ListBoxAdd(box, Format("（找不到算法文件：%s）", path.c_str()));
    } else {
        for (const std::string& entry : SplitListing(*bytes, config_.listingBufferSize))
            platform_.ListBoxAdd(box, entry);
    }
    if (reset) platform_.ListBoxSelect(box, 0);
}

void DemoShell::SelectListingLine(int n) {
    if (closing_) return;
    Trace(TraceEvent("line").Int("n", n));
    platform_.ListBoxSelect(config_.listingBox, n);
}

// ----- drawing ----------------------------------------------------------------------------

void DemoShell::DrawLabel(int x, int y, const std::string& text, int colour) {
    if (closing_) return;
    Trace(TraceEvent("label").Int("x", x).Int("y", y).Str("text", text).Int("colour", colour));
    Scope s;
    platform_.Text(x, y, text, "Times New Roman", 20, Colour(colour));
}

void DemoShell::DrawRecordCircle(int x, int y, int brush, int key, bool showKey, int pen) {
    if (closing_) return;
    TraceEvent ev("circle");
    ev.Int("x", x).Int("y", y).Int("fill", brush).Int("pen", pen);
    if (showKey) {
        ev.Int("key", key);
    } else {
        ev.Null("key");
    }
    Trace(std::move(ev));
    Scope s;
    platform_.Ellipse(x - 20, y - 20, x + 20, y + 20, Colour(pen), Colour(brush));
    if (showKey) DrawLabel(x, y - 10, Format("%d", key), kBlack);
}

void DemoShell::AnimateRecordMove(int x0, int y0, int x1, int y1, int brush, int key, int steps,
                                  bool fromWaypoint) {
    if (closing_) return;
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
    for (int k = 1; k <= steps && !closing_; ++k) {
        DrawRecordCircle(cx, cy, kBack, 0, false, kBack);
        // While the moving circle still overlaps its start, keep the start drawn.
        if (!fromWaypoint && (x0 - cx) * (x0 - cx) + (y0 - cy) * (y0 - cy) < 1600)
            DrawRecordCircle(x0, y0, kBack, key, true, kBlack);
        cx = x0 + (x1 - x0) * k / steps;
        cy = y0 + (y1 - y0) * k / steps;
        DrawRecordCircle(cx, cy, brush, key, true, kBlack);
        FrameDelay();
    }
}

void DemoShell::AnimateRecordPath(int x0, int y0, int brush, int key,
                                  const std::vector<Point>& via) {
    Point start{x0, y0};
    bool moved = true;
    for (size_t s = 0; s < via.size(); ++s) {
        const Point target = via[s];
        const int frames =
            s < config_.pathFrames.size() ? config_.pathFrames[s] : config_.pathFrames.back();
        AnimateRecordMove(start.x, start.y, target.x, target.y, brush, key, frames, s > 0 && moved);
        moved = !(target == start);
        start = target;
    }
}

void DemoShell::ClearDrawingArea() {
    if (closing_) return;
    Trace(TraceEvent("erase").Str("what", "ClearDrawingArea"));
    Scope s;
    const int aw = geo_.AreaWidth, ah = geo_.AreaHeight;
    // The inside of the frame, less the legend's corner.
    platform_.Polygon({{4, ah / 33 + 150},
                       {aw / 2 - 200, ah / 33 + 150},
                       {aw / 2 - 200, 4},
                       {aw - 5, 4},
                       {aw - 5, ah - 2},
                       {4, ah - 2}},
                      Colour(kBack), Colour(kBack));
}

void DemoShell::DrawLegend() {
    if (closing_) return;
    Trace(TraceEvent("legend"));
    Scope s;
    const int aw = geo_.AreaWidth, ah = geo_.AreaHeight;
    platform_.Rectangle(3, 3, aw - 3, ah, Colour(kBlack), std::nullopt);
    for (int k = 0; k < 5; ++k) {
        const int top = ah / 33 + 30 * k;
        platform_.Rectangle(aw / 25, top, aw / 25 + 20, top + 20, Colour(kBlack), Colour(k + 1));
        DrawLabel(aw / 25 + 70, top, config_.legendLabels[static_cast<size_t>(k)], kBlack);
    }
}

void DemoShell::EraseRect(int l, int t, int r, int b, const char* what) {
    if (closing_) return;
    Trace(TraceEvent("erase").Str("what", what));
    Scope s;
    platform_.Rectangle(l, t, r, b, Colour(kBack), Colour(kBack));
}

void DemoShell::DrawLine(int x0, int y0, int x1, int y1, int pen) {
    if (closing_) return;
    platform_.Line(x0, y0, x1, y1, Colour(pen));
}

// ----- controls ---------------------------------------------------------------------------

void DemoShell::SetControlText(int id, const std::string& text) {
    if (closing_) return;
    Trace(TraceEvent("text").Int("id", id).Str("text", text));
    platform_.SetText(id, text);
}

void DemoShell::EnableControl(int id, bool on) {
    if (closing_) return;
    Trace(TraceEvent("enable").Int("id", id).Bool("on", on));
    platform_.Enable(id, on);
}

void DemoShell::ShowControl(int id, bool on) {
    if (closing_) return;
    Trace(TraceEvent("show").Int("id", id).Bool("on", on));
    platform_.Show(id, on);
}

void DemoShell::SetSliderPos(int id, int pos) {
    if (closing_) return;
    Trace(TraceEvent("slider").Int("id", id).Int("pos", pos));
    platform_.SetSliderPos(id, pos);
}

void DemoShell::MessageBox(const std::string& text) {
    if (closing_) return;
    Trace(TraceEvent("msgbox").Str("text", text));
    platform_.MessageBox(config_.programName, text);
}

void DemoShell::SetUpRecordList(bool scrollBars) {
    std::vector<std::string> labels;
    for (int row = 0; row <= kMaxRecords; ++row) labels.push_back(Format("[%2d]", row));
    platform_.ListViewSetup(config_.listView,
                            {{"", 40}, {"key", 40}, {"otherinfo", 90}, {"排序情况", 80}}, labels,
                            scrollBars);
}

int DemoShell::LayOutRecordColumn(const RecordColumn& c) {
    Platform& p = platform_;
    const int rows = 24 * p.ListFontHeight();
    const int w = geo_.ClientWidth - geo_.AreaWidth;
    const int x = geo_.AreaWidth;
    p.MoveControl(c.slider, x, 0, w, 35);
    p.SliderSetup(c.slider, 0, 5000, 1000);
    p.SetSliderPos(c.slider, 1000);
    p.MoveControl(c.sliderLabel, x, 35, w, 20);
    p.MoveControl(c.listCaption, x, 55, w, 20);
    p.MoveControl(c.listView, x, 75, w, rows);
    SetUpRecordList(c.listScrolls);
    p.MoveControl(c.listingTitle, x, rows + 75, w, 20);
    p.MoveControl(c.listingBox, x, rows + 95, w, geo_.ClientHeight - (rows + 95));
    p.ListBoxSetHorizontalExtent(c.listingBox, config_.listingExtent);

    const int u = (geo_.AreaWidth / 2) / 5;
    const int first = p.ControlSize(c.buttons[0]).w;
    const int y = geo_.AreaHeight + 5;
    for (size_t k = 0; k < c.buttons.size(); ++k) {
        const Size size = p.ControlSize(c.buttons[k]);
        p.MoveControl(c.buttons[k], static_cast<int>(2 * k + 1) * u - first / 2, y, size.w, size.h);
    }
    return rows;
}

void DemoShell::ClearRecordList() {
    for (int row = 0; row <= kMaxRecords; ++row) {
        list_.SetRowColor(row, kBlack);
        for (int col = 1; col <= 3; ++col) list_.SetItemText(row, col, "");
    }
}

// ----- data file --------------------------------------------------------------------------

bool DemoShell::ReadDataFile(SeqList& loaded, const DataFileRules& rules) {
    const std::optional<std::string> path = platform_.OpenFileDialog(
        "请选择数据文件", {{"文本文件(*.txt)", "*.txt"}, {"所有文件(*.*)", "*"}});
    if (!path) return false;
    const char* name = path->c_str();
    const std::optional<std::string> text = ReadWholeFile(*path);
    if (!text) {
        MessageBox(Format("无法打开数据文件“%s”。", name));
        return false;
    }
    const DataFile file = ParseDataFile(*text, kMaxRecords);
    if (!file.countRead) {
        MessageBox(file.status == DataFile::Status::OutOfRange
                       ? Format("数据文件“%s”中有超出整数范围的数。", name)
                       : Format("数据文件“%s”的格式不对：第一项应是记录个数（一个整数）。", name));
        return false;
    }
    const int n = static_cast<int>(file.count);
    if (n > kMaxRecords) {
        MessageBox(Format("允许记录最大数为%d!", kMaxRecords));
        return false;
    }
    if (n < 1) {
        MessageBox(Format("数据文件“%s”中的记录个数为%d，至少应有1个记录。", name, n));
        return false;
    }
    if (rules.areaCheck) {
        if (std::optional<std::string> refusal = rules.areaCheck(n)) {
            MessageBox(*refusal);
            return false;
        }
    }
    if (file.status == DataFile::Status::OutOfRange) {
        MessageBox(Format("数据文件“%s”中有超出整数范围的数。", name));
        return false;
    }
    if (file.status == DataFile::Status::TooFewNumbers) {
        MessageBox(Format("数据文件“%s”中的数据不足：记录个数为%d，但只有%d个完整的记录。", name, n,
                          static_cast<int>(file.records.size())));
        return false;
    }

    ClearRecordList();
    for (int i = 1; i <= n; ++i) {
        Record& rec = loaded.r[static_cast<size_t>(i)];
        rec.key = file.records[static_cast<size_t>(i - 1)].key;
        rec.otherinfo = file.records[static_cast<size_t>(i - 1)].otherinfo;
        if (rules.place) rules.place(i, rec);
        list_.SetItemText(i, 1, Format("%d", rec.key));
        list_.SetItemText(i, 2, Format("%d", rec.otherinfo));
    }
    loaded.length = n;
    SetControlText(rules.captionId, Format(rules.captionFormat.c_str(), n));
    ClearDrawingArea();
    EnableControl(rules.runButton, true);
    return true;
}

}  // namespace demo
