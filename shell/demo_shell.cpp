#include "shell/demo_shell.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "shell/file_write.h"
#include "shell/format.h"
#include "shell/run_export.h"

namespace demo {
namespace {

thread_local int g_traceDepth = 0;
// Set on the thread of the current run, so that a stop unwinds it and nothing else.
thread_local bool g_runWorker = false;
// The pass of the run the worker is going through; a step back begins another.
thread_local long g_pass = 0;

// What new shells take for their step control.
std::atomic<bool> g_stepControlDefault{false};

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

DemoShell::Scope::Scope() {
    ++g_traceDepth;
}
DemoShell::Scope::~Scope() {
    --g_traceDepth;
}

// ----- list views -------------------------------------------------------------------------

void CColorListCtrl::SetRowColor(int row, int colour) {
    if (shell_->Halted()) return;
    const Rgb rgb = shell_->Colour(colour);
    shell_->Trace(TraceEvent("rowcolour").Int("list", id_).Int("row", row).Int("colour", colour));
    shell_->P().SetRowColour(id_, row, rgb);
}

void CColorListCtrl::SetItemText(int row, int col, const std::string& text) {
    if (shell_->Halted()) return;
    shell_->Trace(
        TraceEvent("cell").Int("list", id_).Int("row", row).Int("col", col).Str("text", text));
    shell_->P().SetCell(id_, row, col, text);
}

std::string CColorListCtrl::GetItemText(int row, int col) {
    if (shell_->Halted()) return {};
    return shell_->P().GetCell(id_, row, col);
}

void CColorListCtrl::InsertItem(int row, const std::string& text) {
    if (shell_->Halted()) return;
    shell_->Trace(TraceEvent("rowinsert").Int("list", id_).Int("row", row).Str("text", text));
    shell_->P().ListViewInsertRow(id_, row);
    shell_->P().SetCell(id_, row, 0, text);
}

void CColorListCtrl::DeleteItem(int row) {
    if (shell_->Halted()) return;
    shell_->Trace(TraceEvent("rowdelete").Int("list", id_).Int("row", row));
    shell_->P().ListViewDeleteRow(id_, row);
}

void CColorListCtrl::DeleteAllItems() {
    if (shell_->Halted()) return;
    shell_->Trace(TraceEvent("rowsclear").Int("list", id_));
    shell_->P().ListViewDeleteAll(id_);
}

int CColorListCtrl::GetItemCount() {
    if (shell_->Halted()) return 0;
    return shell_->P().ListViewRowCount(id_);
}

// ----- the shell --------------------------------------------------------------------------

DemoShell::DemoShell(Platform& platform, ShellConfig config)
    : platform_(platform), config_(std::move(config)), stepControl_(g_stepControlDefault.load()) {}

void DemoShell::SetStepControlDefault(bool on) {
    g_stepControlDefault = on;
}

bool DemoShell::Quiet() const {
    return g_runWorker && (replayTo_.load() > 0 || counting_.load());
}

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

bool DemoShell::Halted() {
    if (g_runWorker && (closing_.load() || run_.Pass() != g_pass)) throw RunStopped{};
    return closing_.load();
}

Rgb DemoShell::Colour(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= colours_.size())
        throw std::out_of_range("colour " + std::to_string(index) + " is not in the table of " +
                                std::to_string(colours_.size()));
    return colours_[static_cast<size_t>(index)];
}

Rgb DemoShell::Background() {
    return config_.background ? *config_.background : platform_.SystemColour(SysColour::ButtonFace);
}

void DemoShell::RunMainDialog() {
    platform_.RunMainDialog(config_.mainDialog, *this, Background());
}

void DemoShell::EndProgram(int code) {
    platform_.CloseMainDialog(code);
}

// ----- set-up, paint, window commands -----------------------------------------------------

void DemoShell::OnInitDialog() {
    startDir_ = std::filesystem::absolute(".").lexically_normal().string();
    while (startDir_.size() > 1 && startDir_.back() == '/') startDir_.pop_back();
    listings_ = FindListingFolder(startDir_, InstalledDataDir());
    geo_ = ComputeGeometry(platform_.ClientSize(), {}, config_.areaFactor);
    GetScreenMetrics();
    LayOutControls();
    colours_.clear();
    for (const ColourEntry& c : config_.colours)
        colours_.push_back(c.system ? platform_.SystemColour(*c.system) : c.rgb);
    run_.RunMode = 0;
    SetRunMode(0);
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
    } else if (RunExists() &&
               std::ranges::find(config_.runButtons, id) != config_.runButtons.end()) {
        // A click queued before the run disabled its button: one run at a time.
        return;
    } else {
        kept_ = false;  // the program's own: the last run's end is no longer what it holds
        OnProgramCommand(id);
    }
}

void DemoShell::OnPaint(bool /*minimized*/, const Rect& area) {
    // The picture itself is the retained canvas, which the platform shows after this.
    PaintOver(area);
}

void DemoShell::PaintOver(const Rect& area) {
    // The banner is drawn again where the paint reaches it: elsewhere the canvas already
    // holds the very same pixels.
    if (area.Intersects({0, geo_.ClientHeight - 30, geo_.ClientWidth, geo_.ClientHeight - 8}))
        DrawLabel(geo_.AreaWidth / 2, geo_.ClientHeight - 30, config_.banner, 0);
}

std::vector<std::pair<TextFont, std::string>> DemoShell::StartTexts() const {
    return {{LabelFont(), config_.banner}};
}

void DemoShell::OnAboutEntry() {
    DialogData data;
    platform_.RunDialog(config_.aboutBox, data);
}

void DemoShell::OnClosing() {
    closing_ = true;
    run_.Stop();
}

// ----- runs and pacing ----------------------------------------------------------------------

bool DemoShell::StartRun(std::function<void()> body) {
    if (closing_ || RunExists()) return false;
    // The previous worker's body has returned (runEnded_): this join does not wait for it.
    if (worker_.joinable()) worker_.join();
    // What a step back starts again from.
    runStart_ = platform_.TakeSnapshot();
    startListing_ = CurrentListing();
    startLine_ = line_.load();
    answers_.clear();
    replayTo_ = 0;
    replayKeepsMode_ = false;
    counting_ = false;
    shown_ = 0;
    reached_ = 0;
    total_ = 0;
    at_ = 0;
    run_.NewPass();
    // The strip keeps the last run's values until this one has a step to show.
    if (stepControl_) platform_.StatusLine("");
    kept_ = false;
    body_ = std::move(body);
    LaunchWorker(false);
    return true;
}

void DemoShell::LaunchWorker(bool replay) {
    // The previous worker's body has returned (runEnded_): this join does not wait for it.
    if (worker_.joinable()) worker_.join();
    runEnded_ = false;
    worker_ = std::thread([this, replay] {
        g_runWorker = true;
        RunPasses(body_, replay);
        g_runWorker = false;
        endPoints_ = run_.PassPoints();
        kept_ = !closing_.load();
        runEnded_ = true;
        run_.NotifyObservers();
    });
}

void DemoShell::RunPasses(const std::function<void()>& body, bool replay) {
    bool again = replay;
    // With the step control on, the run's first pass counts its steps: it goes through the
    // whole run unseen, and the run proper starts again from its beginning.
    countNext_ = stepControl_.load() && !replay;
    for (;;) {
        g_pass = run_.Pass();
        {
            // An export asked for goes with this pass; one whose pass was cut short starts
            // again with the next.
            const std::lock_guard<std::mutex> lock(exportMutex_);
            if (pendingExport_) export_ = std::move(pendingExport_);
        }
        if (export_) export_->Restart();
        at_ = 0;
        answersUsed_ = 0;
        const bool count = countNext_;
        countNext_ = false;
        countCut_ = false;
        recountDue_ = false;
        breakDue_ = false;
        counting_ = count;
        try {
            if (count) BeginUnseen();
            // A pass after a count that goes on from the run's start is seen from there, in
            // the mode the user chose, with the step gate as it stood.
            if (again) BeginReplay(count || replayTo_.load() > 0);
            if (!count && replayTo_.load() == 0 && held_) EndHold();
            comparisons_ = 0;
            moves_ = 0;
            ResetRunState(again);
            body();
            if (export_) EndExport();
            if (!count) {
                if (stepControl_) {
                    total_ = run_.PassPoints();
                    ShowStatus();  // the counts of the whole run, which stay
                }
                break;
            }
            total_ = run_.PassPoints();
            counting_ = false;
            again = true;
            run_.NewPass();
        } catch (const RunStopped&) {
            // Closing stopped the run, and nothing of it is kept; or a step back began a
            // new pass, which goes through the run again from its start.
            if (closing_) break;
            again = true;
            if (count) {
                counting_ = false;
                if (countCut_) {
                    // A dialog nobody has answered yet: the total waits for the answer.
                    total_ = 0;
                    run_.NewPass();
                } else {
                    countNext_ = true;  // a step back or jump came meanwhile: count again
                }
            }
        }
    }
    counting_ = false;
    replayTo_ = 0;
    replayKeepsMode_ = false;
    export_.reset();
    if (held_) EndHold();
}

void DemoShell::BeginUnseen() {
    if (!held_) {
        platform_.HoldPicture(true);
        held_ = true;
    }
    if (!unseen_) {
        platform_.Unseen(true);
        unseen_ = true;
    }
}

void DemoShell::BeginReplay(bool closeGate) {
    if (!held_) {
        platform_.HoldPicture(true);
        held_ = true;
    }
    platform_.RestoreSnapshot(*runStart_);
    // The listing the snapshot shows is the one the run stands in again: a pass that ended
    // inside a called function's listing leaves nothing of it behind.
    {
        const std::lock_guard<std::mutex> lock(listingMutex_);
        listing_ = startListing_;
    }
    line_ = startLine_;
    if (stepControl_) ShowMarks(startListing_);
    // The controls the mode owns stand as the mode is now, not as the run began.
    SetRunMode(run_.RunMode.load());
    if (closeGate) run_.StepGate = 1;
}

void DemoShell::EndHold() {
    if (unseen_) {
        unseen_ = false;
        platform_.Unseen(false);
    }
    held_ = false;
    platform_.HoldPicture(false);
}

void DemoShell::CountAgain(long point) {
    recountDue_ = false;
    countNext_ = true;
    // Back to where the run stands, in its mode, unless a step back or jump is on its way.
    if (replayTo_.load() == 0) {
        replayKeepsMode_ = true;
        replayTo_ = point;
    }
    run_.NewPass();
    Halted();
}

long DemoShell::StepBackTarget() const {
    if (closing_ || !RunExists()) return 0;
    if (const long to = replayTo_.load(); to > 0) return to - 1;
    const long at = at_.load();
    return at % 2 != 0 ? at / 2 - 1 : at / 2;
}

void DemoShell::StepBack() {
    const long target = StepBackTarget();
    if (target < 1) return;
    if (!Manual()) OnToggleMode();
    replayKeepsMode_ = false;
    replayTo_ = target;
    // The present pass ends: its wait returns and its next operation unwinds it.
    run_.NewPass();
}

std::optional<std::string> DemoShell::AskFile(
    std::string_view title, const std::vector<std::pair<std::string, std::string>>& filters) {
    if (Halted()) return std::nullopt;
    if (!g_runWorker) return platform_.OpenFileDialog(title, filters);
    if (answersUsed_ < answers_.size()) return answers_[answersUsed_++].file;
    NewAnswer();
    std::optional<std::string> file = platform_.OpenFileDialog(title, filters);
    Halted();
    answers_.push_back({file.has_value(), {}, file});
    ++answersUsed_;
    return file;
}

bool DemoShell::AskDialog(const DialogTemplate& tpl, DialogData& data) {
    if (Halted()) return false;
    if (!g_runWorker) return platform_.RunDialog(tpl, data);
    if (answersUsed_ < answers_.size()) {
        const Answer& a = answers_[answersUsed_++];
        if (a.ok) data = a.data;
        return a.ok;
    }
    NewAnswer();
    const bool ok = platform_.RunDialog(tpl, data);
    Halted();
    answers_.push_back({ok, data, std::nullopt});
    ++answersUsed_;
    return ok;
}

void DemoShell::NewAnswer() {
    // The count cannot answer for the user: it stops here, and the total stays unknown.
    if (counting_.load()) {
        countCut_ = true;
        throw RunStopped{};
    }
    if (stepControl_ && total_.load() == 0) recountDue_ = true;
}

// ----- the teacher's control ----------------------------------------------------------------

long DemoShell::JumpLimit() const {
    if (closing_ || !RunExists()) return 0;
    const long total = total_.load();
    return total > 0 ? total : reached_.load();
}

bool DemoShell::JumpTo(long k) {
    if (!stepControl_ || k < 1 || k > JumpLimit()) return false;
    if (!Manual()) OnToggleMode();
    replayKeepsMode_ = false;
    replayTo_ = k;
    // The present pass ends, as for a step back; the replay ignores marks.
    run_.NewPass();
    return true;
}

DialogTemplate DemoShell::JumpDialog(long limit) {
    DialogTemplate t;
    t.id = 140;
    t.caption = "跳到第…步";
    t.fontFace = "System";
    t.fontPoints = 10;
    t.w = 160;
    t.h = 62;
    const int hi = static_cast<int>(std::min<long>(limit, 1L << 30));
    ControlTemplate edit{kJumpEdit, ControlKind::Edit, "", 10, 22, 140, 12};
    edit.field = {true, std::make_pair(1, std::max(hi, 1))};
    t.controls = {
        {0, ControlKind::Static, Format("步数（1～%d）：", hi), 10, 8, 140, 10},
        edit,
        {1, ControlKind::DefaultButton, "确定", 24, 42, 50, 14},
        {2, ControlKind::Button, "取消", 86, 42, 50, 14},
    };
    return t;
}

void DemoShell::AskJump() {
    const long limit = JumpLimit();
    if (!stepControl_ || limit < 1) return;
    DialogData data;
    data.edits = {{kJumpEdit, std::to_string(std::max(1L, shown_.load()))}};
    if (!platform_.RunDialog(JumpDialog(limit), data) || closing_) return;
    if (const std::optional<int> k = FieldInt(data, kJumpEdit)) JumpTo(*k);
}

void DemoShell::OnJumpKey(JumpKey key) {
    if (!stepControl_) return;
    switch (key) {
        case JumpKey::First:
            JumpTo(1);
            break;
        case JumpKey::Last:
            if (const long total = total_.load(); total > 0) JumpTo(total);
            break;
        case JumpKey::AskStep:
            AskJump();
            break;
    }
}

std::optional<TextFont> DemoShell::StatusLineFont() const {
    if (!stepControl_) return std::nullopt;
    return LabelFont();
}

namespace {

// `text` with its %ld replaced by n.
std::string Counted(const std::string& text, long n) {
    std::string out = text;
    if (const size_t at = out.find("%ld"); at != std::string::npos)
        out.replace(at, 3, std::to_string(n));
    return out;
}

}  // namespace

std::string DemoShell::StatusText() const {
    const long step = shown_.load();
    if (!stepControl_ || step < 1) return {};
    const long total = total_.load();
    std::string out = "第 " + std::to_string(step) + " 步 / 共 " +
                      (total > 0 ? std::to_string(total) : std::string("?")) + " 步";
    const RunCounts c = Counts();
    std::string counts;
    for (const auto& [text, n] : {std::pair{&config_.comparisonsText, c.comparisons},
                                  std::pair{&config_.movesText, c.moves}}) {
        if (text->empty()) continue;
        if (!counts.empty()) counts += " · ";
        counts += Counted(*text, n);
    }
    if (!counts.empty()) out += "　　" + counts;
    return out;
}

void DemoShell::ShowStatus() {
    if (Halted()) return;
    platform_.StatusLine(StatusText());
}

void DemoShell::OnListingMark(int line) {
    if (!stepControl_ || line < 0 || closing_) return;
    const std::string listing = CurrentListing();
    if (!listing.empty()) ToggleMark(listing, line);
}

void DemoShell::ToggleMark(const std::string& listing, int line) {
    if (line < 0) return;
    {
        const std::lock_guard<std::mutex> lock(marksMutex_);
        std::set<int>& lines = marks_[listing];
        if (!lines.erase(line)) lines.insert(line);
    }
    if (stepControl_ && listing == CurrentListing()) ShowMarks(listing);
}

bool DemoShell::Marked(const std::string& listing, int line) const {
    const std::lock_guard<std::mutex> lock(marksMutex_);
    auto it = marks_.find(listing);
    return it != marks_.end() && it->second.contains(line);
}

std::vector<int> DemoShell::Marks(const std::string& listing) const {
    const std::lock_guard<std::mutex> lock(marksMutex_);
    auto it = marks_.find(listing);
    if (it == marks_.end()) return {};
    return {it->second.begin(), it->second.end()};
}

void DemoShell::ClearMarks() {
    {
        const std::lock_guard<std::mutex> lock(marksMutex_);
        marks_.clear();
    }
    if (stepControl_) ShowMarks(CurrentListing());
}

bool DemoShell::AnyMarks() const {
    const std::lock_guard<std::mutex> lock(marksMutex_);
    return std::ranges::any_of(marks_, [](const auto& m) { return !m.second.empty(); });
}

void DemoShell::ShowMarks(const std::string& listing) {
    if (Halted()) return;
    platform_.ListBoxMarks(config_.listingBox, Marks(listing));
}

// ----- the context menu, the step keys, the picture -----------------------------------------

std::vector<MenuEntry> DemoShell::MenuEntries() {
    std::vector<MenuEntry> entries = {
        {kMenuNextStep, "下一步(&N)", "Page Down, →", NextStepUsable()},
        {kMenuStepBack, "上一步(&B)", "Page Up, ←", CanStepBack()}};
    if (stepControl_) {
        entries.push_back({kMenuJump, "跳到第…步(&G)...", "Ctrl+G", JumpLimit() >= 1});
        entries.push_back({kMenuClearMarks, "清除所有断点(&C)", "", AnyMarks()});
    }
    entries.push_back({kMenuSavePicture, "保存图片(&S)...", "", !closing_});
    entries.push_back({kMenuExport, "导出动画(&E)...", "Ctrl+E", CanExport()});
    for (MenuEntry e : ProgramMenuEntries()) {
        e.command += kMenuProgram;
        entries.push_back(std::move(e));
    }
    return entries;
}

void DemoShell::OnMenuEntry(int command) {
    if (command > kMenuProgram) {
        kept_ = false;
        OnProgramMenuEntry(command - kMenuProgram);
        return;
    }
    if (command == kMenuNextStep) {
        OnStepKey(true);
    } else if (command == kMenuStepBack) {
        StepBack();
    } else if (command == kMenuSavePicture) {
        SavePicture();
    } else if (command == kMenuExport) {
        ExportAnimation();
    } else if (command == kMenuJump && stepControl_) {
        AskJump();
    } else if (command == kMenuClearMarks && stepControl_) {
        ClearMarks();
    }
}

void DemoShell::OnStepKey(bool forward) {
    if (!forward) {
        StepBack();
    } else if (NextStepUsable()) {
        OnNextStep();
    }
}

bool DemoShell::NextStepUsable() {
    // Where 下一步 is enabled before a run (Match), the key and the entry press it as well.
    return platform_.IsEnabled(config_.nextButton) && platform_.IsShown(config_.nextButton);
}

Rect DemoShell::PictureArea() const {
    // The drawing area itself: the right-hand panel's frame lines on AreaWidth and AreaHeight
    // are not part of it.
    return {0, 0, std::min(geo_.AreaWidth, geo_.ClientWidth),
            std::min(geo_.AreaHeight, geo_.ClientHeight)};
}

std::string DemoShell::SuggestedPath(const char* suffix) const {
    // The program's name and the moment, in the folder the program started in.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    return startDir_ + "/" + config_.programName + " " + stamp + suffix;
}

void DemoShell::SavePicture() {
    if (closing_) return;
    // The picture of the moment of the click: a run going on meanwhile does not change it.
    const std::string png = platform_.PicturePng(PictureArea());
    const std::optional<std::string> path =
        platform_.SaveFileDialog("保存图片", SuggestedPath(".png"), {{"PNG 图片(*.png)", "*.png"}});
    if (!path || closing_) return;
    if (!WriteWholeFile(*path, png)) MessageBox(Format("无法保存图片“%s”。", path->c_str()));
}

void DemoShell::EnableRunButtons(bool on) {
    for (int id : config_.runButtons) EnableControl(id, on);
}

void DemoShell::WaitStep(std::uint8_t mode) {
    if (Halted()) return;
    if (counting_.load() && g_runWorker) {
        run_.CountPassPoint();  // the count passes every point, unseen
        return;
    }
    TraceEvent wait("wait");
    if (stepControl_) {
        const RunCounts c = Counts();
        wait.Int("step", run_.PassPoints() + 1)
            .Int("total", total_.load())
            .Int("comparisons", c.comparisons)
            .Int("moves", c.moves);
    }
    Trace(std::move(wait));
    platform_.ShowDrawn();
    run_.CountPacingPoint();
    const long n = run_.PassPoints();
    if (long to = replayTo_.load(); to > 0 && g_runWorker) {
        if (n < to) {  // a replay passes the points before its target
            if (export_) ExportPoint(false);
            if (recountDue_) CountAgain(to);
            return;
        }
        // The target: shown, and waited at in manual mode (or, back from a count, in the
        // run's mode). A newer step back keeps its own.
        const bool keepMode = replayKeepsMode_.load();
        if (export_) ExportPoint(true);
        if (replayTo_.compare_exchange_strong(to, 0)) replayKeepsMode_ = false;
        if (held_) EndHold();
        Halted();
        mode = keepMode ? run_.RunMode.load() : 0;
    } else if (g_runWorker && breakDue_) {
        // A marked line was selected in automatic mode: the run turns manual here.
        breakDue_ = false;
        if (stepControl_ && mode != 0 && run_.RunMode.load() != 0) {
            run_.StepGate = 1;
            OnToggleMode();
            mode = 0;
        }
    }
    if (g_runWorker && recountDue_) CountAgain(n);
    if (g_runWorker) {
        shown_ = n;
        if (n > reached_.load()) reached_ = n;
        if (stepControl_) ShowStatus();
    }
    at_ = 2 * n + 1;
    if (mode != 0) {
        run_.Sleep(platform_.SliderPos(config_.slider), g_pass);
    } else {
        run_.WaitGate(g_pass);
    }
    at_ = 2 * n;
    Halted();
}

void DemoShell::FrameDelay() {
    if (Quiet()) {
        Halted();
        if (export_) ExportFrame(-1);
        return;
    }
    Sleep(run_.RunMode.load() != 0 ? platform_.SliderPos(config_.slider) / 10 : manualFrameMs);
}

void DemoShell::Sleep(int ms) {
    if (Halted()) return;
    if (Quiet()) {
        // A pause between the frames of an animation (Match's slides): a frame of the export.
        if (export_) ExportFrame(ms);
        return;
    }
    platform_.ShowDrawn();  // the frame before the pause is whole
    run_.Sleep(ms, g_runWorker ? g_pass : run_.Pass());
    Halted();
}

void DemoShell::SetRunMode(std::uint8_t automatic) {
    if (automatic != 0) {
        SetControlText(config_.modeButton, "转为手动");
        EnableControl(config_.nextButton, false);
        ShowControl(config_.slider, true);
        ShowControl(config_.sliderLabel, true);
        // Last: a run let go may reach a marked line and turn manual at once, and its
        // controls must not be overtaken by these.
        run_.OpenGate();
    } else {
        SetControlText(config_.modeButton, "转为自动");
        EnableControl(config_.nextButton, true);
        ShowControl(config_.slider, false);
        ShowControl(config_.sliderLabel, false);
    }
}

void DemoShell::OnNextStep() {
    // A step back on its way to its point (or a count) takes no step forward meanwhile.
    if (Replaying()) return;
    run_.OpenGate();
}

void DemoShell::OnToggleMode() {
    const std::uint8_t mode = run_.RunMode.load() != 0 ? 0 : 1;
    run_.RunMode = mode;
    SetRunMode(mode);
}

bool DemoShell::WaitForManualPoint(long n) {
    return run_.WaitForManualPoint(n, runEnded_, std::chrono::seconds(20));
}

bool DemoShell::WaitForRunPoint(long n) {
    return run_.WaitForPassPoint(n, runEnded_, std::chrono::seconds(20));
}

bool DemoShell::WaitForRunEnd(int timeoutMs) {
    if (!run_.WaitForDone(runEnded_, std::chrono::milliseconds(timeoutMs))) return false;
    if (worker_.joinable()) worker_.join();
    return true;
}

// ----- listing ----------------------------------------------------------------------------

void DemoShell::LoadListing(const std::string& name, bool reset) {
    if (Halted()) return;
    Trace(TraceEvent("listing").Str("name", name));
    {
        const std::lock_guard<std::mutex> lock(listingMutex_);
        listing_ = name;
    }
    if (reset) line_ = 0;
    // A listing that cannot be read shows one line saying so: the run does not depend on it.
    const std::vector<std::string> entries = listings_.Entries(name, config_.listingBufferSize);
    const int box = config_.listingBox;
    if (reset) platform_.ListBoxReset(box);
    for (const std::string& entry : entries) platform_.ListBoxAdd(box, entry);
    if (reset) platform_.ListBoxSelect(box, 0);
    if (stepControl_) ShowMarks(name);
}

void DemoShell::SelectListingLine(int n) {
    if (Halted()) return;
    Trace(TraceEvent("line").Int("n", n));
    line_ = n;
    if (g_runWorker && stepControl_ && !Quiet() && run_.RunMode.load() != 0 &&
        Marked(CurrentListing(), n))
        breakDue_ = true;
    platform_.ListBoxSelect(config_.listingBox, n);
}

std::string DemoShell::CurrentListing() const {
    const std::lock_guard<std::mutex> lock(listingMutex_);
    return listing_;
}

// ----- drawing ----------------------------------------------------------------------------

void DemoShell::DrawText(int x, int y, const std::string& text, int colour,
                         const TextStyle& style) {
    if (Halted()) return;
    static const char* const kAlign[] = {"left", "centre", "right"};
    TraceEvent ev("drawtext");
    ev.Int("x", x)
        .Int("y", y)
        .Str("text", text)
        .Int("colour", colour)
        .Str("align", kAlign[static_cast<int>(style.align)]);
    if (style.background) ev.Int("background", *style.background);
    Trace(std::move(ev));
    Scope s;
    std::optional<Rgb> bg;
    if (style.background) bg = Colour(*style.background);
    platform_.Text(x, y, text, style.font, style.align, Colour(colour), bg);
}

void DemoShell::DrawTexts(const std::vector<std::pair<Point, std::string>>& texts, int colour,
                          const TextStyle& style) {
    if (Halted()) return;
    std::vector<TextItem> items;
    items.reserve(texts.size());
    std::optional<Rgb> bg;
    if (style.background) bg = Colour(*style.background);
    for (const auto& [at, text] : texts)
        items.push_back({at.x, at.y, text, style.font, style.align, Colour(colour), bg});
    platform_.Texts(items);
}

void DemoShell::DrawLabel(int x, int y, const std::string& text, int colour) {
    if (Halted()) return;
    Trace(TraceEvent("label").Int("x", x).Int("y", y).Str("text", text).Int("colour", colour));
    Scope s;
    platform_.Text(x, y, text, LabelFont(), TextAlign::Centre, Colour(colour), std::nullopt);
}

void DemoShell::DrawCircle(int x, int y, int radius, int brush, int pen) {
    if (Halted()) return;
    platform_.Ellipse(x - radius, y - radius, x + radius, y + radius, Colour(pen), Colour(brush));
}

void DemoShell::DrawRectangle(int l, int t, int r, int b, int pen, std::optional<int> brush) {
    if (Halted()) return;
    std::optional<Rgb> fill;
    if (brush) fill = Colour(*brush);
    platform_.Rectangle(l, t, r, b, Colour(pen), fill);
}

void DemoShell::FillPolygon(const std::vector<Point>& pts, int colour) {
    if (Halted()) return;
    platform_.Polygon(pts, Colour(colour), Colour(colour));
}

void DemoShell::EraseRect(int l, int t, int r, int b, const char* what) {
    if (Halted()) return;
    Trace(TraceEvent("erase").Str("what", what));
    Scope s;
    const Rgb erase = Colour(config_.eraseColour);
    platform_.Rectangle(l, t, r, b, erase, erase);
}

void DemoShell::DrawLine(int x0, int y0, int x1, int y1, int pen) {
    if (Halted()) return;
    platform_.Line(x0, y0, x1, y1, Colour(pen));
}

// ----- controls ---------------------------------------------------------------------------

void DemoShell::SetControlText(int id, const std::string& text) {
    if (Halted()) return;
    Trace(TraceEvent("text").Int("id", id).Str("text", text));
    platform_.SetText(id, text);
}

void DemoShell::EnableControl(int id, bool on) {
    if (Halted()) return;
    Trace(TraceEvent("enable").Int("id", id).Bool("on", on));
    platform_.Enable(id, on);
}

void DemoShell::ShowControl(int id, bool on) {
    if (Halted()) return;
    Trace(TraceEvent("show").Int("id", id).Bool("on", on));
    platform_.Show(id, on);
}

void DemoShell::MoveControl(int id, int x, int y, int w, int h) {
    if (Halted()) return;
    platform_.MoveControl(id, x, y, w, h);
}

void DemoShell::SetSliderPos(int id, int pos) {
    // The slider is the user's, which no snapshot puts back: the count's end of the run
    // leaves it alone.
    if (Halted() || (g_runWorker && (counting_.load() || export_))) return;
    Trace(TraceEvent("slider").Int("id", id).Int("pos", pos));
    platform_.SetSliderPos(id, pos);
}

void DemoShell::MessageBox(const std::string& text) {
    if (Halted() || Quiet()) return;
    Trace(TraceEvent("msgbox").Str("text", text));
    platform_.MessageBox(config_.programName, text);
    Halted();  // closing closed the box: the run goes no further
}

void DemoShell::ShowTimedBox(const DialogTemplate& tpl, const DialogData& texts, int ms) {
    if (Halted() || Quiet()) return;
    TraceEvent ev("timedbox");
    ev.Int("dialog", tpl.id).Int("ms", ms);
    for (const auto& [id, text] : texts.edits) ev.Str(std::to_string(id), text);
    Trace(std::move(ev));
    const int handle = platform_.OpenModeless(tpl, texts);
    // Closed on every way out, the stop of the run included.
    struct Closer {
        Platform& p;
        int handle;
        ~Closer() { p.CloseModeless(handle); }
    } closer{platform_, handle};
    Sleep(ms);
}

}  // namespace demo
