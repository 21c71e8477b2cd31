#include "shell/demo_shell.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "shell/file_read.h"
#include "shell/format.h"
#include "shell/listing.h"

namespace demo {
namespace {

thread_local int g_traceDepth = 0;
// Set on the thread of the current run, so that a stop unwinds it and nothing else.
thread_local bool g_runWorker = false;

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
    : platform_(platform), config_(std::move(config)) {}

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
    if (!closing_.load()) return false;
    if (g_runWorker) throw RunStopped{};
    return true;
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
    listingDir_ = std::filesystem::absolute("text").lexically_normal().string();
    while (listingDir_.size() > 1 && listingDir_.back() == '/') listingDir_.pop_back();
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
    runEnded_ = false;
    worker_ = std::thread([this, body = std::move(body)] {
        g_runWorker = true;
        try {
            body();
        } catch (const RunStopped&) {
            // Closing stopped the run; nothing of it is kept.
        }
        g_runWorker = false;
        runEnded_ = true;
        run_.NotifyObservers();
    });
    return true;
}

void DemoShell::EnableRunButtons(bool on) {
    for (int id : config_.runButtons) EnableControl(id, on);
}

void DemoShell::WaitStep(std::uint8_t mode) {
    if (Halted()) return;
    Trace(TraceEvent("wait"));
    run_.CountPacingPoint();
    if (mode != 0) {
        run_.Sleep(platform_.SliderPos(config_.slider));
    } else {
        run_.WaitGate();
    }
    Halted();
}

void DemoShell::FrameDelay() {
    Sleep(run_.RunMode.load() != 0 ? platform_.SliderPos(config_.slider) / 10 : manualFrameMs);
}

void DemoShell::Sleep(int ms) {
    if (Halted()) return;
    run_.Sleep(ms);
    Halted();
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

void DemoShell::OnNextStep() {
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

bool DemoShell::WaitForRunEnd(int timeoutMs) {
    if (!run_.WaitForDone(runEnded_, std::chrono::milliseconds(timeoutMs))) return false;
    if (worker_.joinable()) worker_.join();
    return true;
}

// ----- listing ----------------------------------------------------------------------------

void DemoShell::LoadListing(const std::string& name, bool reset) {
    if (Halted()) return;
    Trace(TraceEvent("listing").Str("name", name));
    const std::string path = listingDir_ + name;
    // A listing that cannot be read shows one line saying so: the run does not depend on it.
    const std::vector<std::string> entries =
        ListingEntries(ReadFileBounded(path, kMaxListingBytes), config_.listingBufferSize, path);
    const int box = config_.listingBox;
    if (reset) platform_.ListBoxReset(box);
    for (const std::string& entry : entries) platform_.ListBoxAdd(box, entry);
    if (reset) platform_.ListBoxSelect(box, 0);
}

void DemoShell::SelectListingLine(int n) {
    if (Halted()) return;
    Trace(TraceEvent("line").Int("n", n));
    platform_.ListBoxSelect(config_.listingBox, n);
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
    platform_.Text(x, y, text, {"Times New Roman", config_.labelHeight}, TextAlign::Centre,
                   Colour(colour), std::nullopt);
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
    if (Halted()) return;
    Trace(TraceEvent("slider").Int("id", id).Int("pos", pos));
    platform_.SetSliderPos(id, pos);
}

void DemoShell::MessageBox(const std::string& text) {
    if (Halted()) return;
    Trace(TraceEvent("msgbox").Str("text", text));
    platform_.MessageBox(config_.programName, text);
    Halted();  // closing closed the box: the run goes no further
}

void DemoShell::ShowTimedBox(const DialogTemplate& tpl, const DialogData& texts, int ms) {
    if (Halted()) return;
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
