// The window-system layer the demo programs are written against. Two implementations:
// shell/qt (real widgets) and shell/fake (controls as data, every call recorded).
// Program code never sees a toolkit type; it calls the shell, which calls this.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace demo {

// 0xRRGGBB.
using Rgb = std::uint32_t;
constexpr Rgb MakeRgb(int r, int g, int b) {
    return (static_cast<Rgb>(r) << 16) | (static_cast<Rgb>(g) << 8) | static_cast<Rgb>(b);
}

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// [l, r) x [t, b)
struct Rect {
    int l = 0, t = 0, r = 0, b = 0;
    bool Intersects(const Rect& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
};

struct Size {
    int w = 0;
    int h = 0;
    bool operator==(const Size&) const = default;
};

// A picture as pixels, row after row from the top left, each 0xRRGGBB.
struct Pixels {
    int w = 0, h = 0;
    std::vector<Rgb> rgb;
    bool operator==(const Pixels&) const = default;
};

// One event of what a program did, as the recording implementation keeps it and the trace
// runner prints it. Named operations of the shell (circle, move, wait, text, ...) are
// emitted by the shell; drawing primitives are marked `primitive` by the recorder.
struct TraceEvent {
    using Value = std::variant<std::monostate, long long, bool, std::string>;
    std::string ev;
    std::vector<std::pair<std::string, Value>> fields;
    bool primitive = false;

    explicit TraceEvent(std::string kind) : ev(std::move(kind)) {}
    TraceEvent& Int(std::string key, long long v) {
        fields.emplace_back(std::move(key), v);
        return *this;
    }
    TraceEvent& Str(std::string key, std::string v) {
        fields.emplace_back(std::move(key), std::move(v));
        return *this;
    }
    TraceEvent& Bool(std::string key, bool v) {
        fields.emplace_back(std::move(key), v);
        return *this;
    }
    TraceEvent& Null(std::string key) {
        fields.emplace_back(std::move(key), std::monostate{});
        return *this;
    }
    const Value* Get(std::string_view key) const;
    long long GetInt(std::string_view key, long long fallback = 0) const;
    std::string GetStr(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    // One JSON object on one line.
    std::string Json() const;
};

// Dialog resources as data: the toolkit builds real dialogs from them.
enum class ControlKind {
    Button,
    DefaultButton,
    Static,         // left-aligned text
    StaticCentred,  // centred text
    Icon,           // the program icon
    Slider,         // track bar, ticks on top
    ListBox,        // the algorithm listing
    ListView,       // report-style list with a colour per row
    Radio,          // automatic radio button; `groupStart` begins a group
    Edit,
};

// What an edit field accepts. A text field takes anything; an integer field takes a whole
// number, within [min, max] when a range is given.
struct FieldRule {
    bool integer = false;
    std::optional<std::pair<int, int>> range;
};

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::string text;
    int x = 0, y = 0, w = 0, h = 0;  // dialog units
    bool groupStart = false;
    FieldRule field{};  // edits only
    bool hidden = false;
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    std::string fontFace;
    int fontPoints = 9;
    int w = 0, h = 0;  // dialog units
    std::vector<ControlTemplate> controls;
    // Without a close box the dialog ends only with its buttons or Esc.
    bool closeButton = true;
};

// What a dialog carries in and out: the checked radio button of its group (0-based within
// the group, -1 for none) and the texts of its edit controls by id (for a box that is not
// modal, also of its statics).
struct DialogData {
    int radio = 0;
    std::vector<std::pair<int, std::string>> edits;
};

struct ListColumn {
    std::string header;
    int width = 0;
    bool operator==(const ListColumn&) const = default;
};

// Why the answers of a dialog are refused: the field and the standard message. Both
// implementations check a dialog's answers with this before they accept it.
struct FieldProblem {
    int id = 0;
    std::string message;
};
std::optional<FieldProblem> CheckFields(const DialogTemplate& tpl, const DialogData& data);
// The whole number in edit `id` of an accepted dialog.
std::optional<int> FieldInt(const DialogData& data, int id);

enum class TextAlign { Left, Centre, Right };

// A text's look: a face (empty: the dialog's default font) and a cell height in pixels.
struct TextFont {
    std::string face;
    int height = 16;
};

// One text of a batch for Platform::Texts.
struct TextItem {
    int x = 0, y = 0;
    std::string text;
    TextFont font;
    TextAlign align = TextAlign::Left;
    Rgb colour = 0;
    std::optional<Rgb> background;
};

enum class SysColour { ButtonFace, Window };

// The keys of the teacher's control a platform forwards, wherever the focus is in the main
// dialog (a control that uses the key itself keeps it): Home, End, Ctrl+G.
enum class JumpKey { First, Last, AskStep };

// An entry of the main dialog's context menu after the About entry.
struct MenuEntry {
    int command = 0;
    std::string text;  // with its mnemonic, "上一步(&B)"
    std::string keys;  // the keys that do the same, shown beside the text
    bool enabled = true;
};

// What a run has changed on the screen, as it stood at one moment: the picture and every
// control's text, state, entries and rows. Each implementation keeps its own.
class ScreenSnapshot {
  public:
    virtual ~ScreenSnapshot() = default;
};

// The main dialog's side of the conversation, called on the GUI thread.
class DialogHost {
  public:
    virtual ~DialogHost() = default;
    virtual void OnInitDialog() = 0;
    virtual void OnCommand(int id) = 0;
    // `area` is the part of the client area being painted.
    virtual void OnPaint(bool minimized, const Rect& area) = 0;
    // The texts that set-up and the first paint draw, in their fonts: the platform may
    // prepare them while it builds the dialog.
    virtual std::vector<std::pair<TextFont, std::string>> StartTexts() const { return {}; }
    // The window is about to be minimized (the platform's minimize command).
    virtual void OnMinimize() = 0;
    // The About entry of the window menu.
    virtual void OnAboutEntry() = 0;
    // Closing has begun: stop the run; the platform keeps processing events until
    // RunFinished() is true, then destroys the dialog.
    virtual void OnClosing() = 0;
    virtual bool RunFinished() const = 0;
    // Text of the About entry; empty means no entry.
    virtual std::string AboutEntryText() const = 0;
    // Caption of the program's message boxes.
    virtual std::string ProgramName() const = 0;
    // Entries of the context menu after the About entry, and their command.
    virtual std::vector<MenuEntry> MenuEntries() { return {}; }
    virtual void OnMenuEntry(int /*command*/) {}
    // A step key pressed anywhere in the main dialog: forward (Page Down, Right) or back
    // (Page Up, Left).
    virtual void OnStepKey(bool /*forward*/) {}
    // Home / End / Ctrl+G pressed anywhere in the main dialog.
    virtual void OnJumpKey(JumpKey /*key*/) {}
    // A double click on line `line` (from 0) of the listing, or F9 while it is the listing's
    // current line.
    virtual void OnListingMark(int /*line*/) {}
    // The face of a one-line strip below the client area that shows StatusLine's text; none
    // for no strip. Asked once, before the dialog is built: with a strip the client area is
    // shorter by its height, and the keys of the teacher's control are forwarded.
    virtual std::optional<TextFont> StatusLineFont() const { return std::nullopt; }
};

class Platform {
  public:
    virtual ~Platform() = default;

    // --- the main dialog -------------------------------------------------------------------
    // Builds the dialog, shows it maximized, calls host.OnInitDialog() and runs it modally;
    // returns when it has closed.
    virtual void RunMainDialog(const DialogTemplate& tpl, DialogHost& host, Rgb background) = 0;
    // Ends the main dialog as its OK button would; the program then ends with `exitCode`.
    // Also allowed during set-up, which then ends the program before the dialog is used.
    virtual void CloseMainDialog(int exitCode = 0) = 0;
    virtual int ExitCode() const = 0;
    virtual Size ClientSize() = 0;
    virtual Size ScreenSize() = 0;
    // Character height of the list views' font (the font the dialog gives them).
    virtual int ListFontHeight() = 0;
    virtual Rgb SystemColour(SysColour which) = 0;
    // Sends fn to the GUI thread to run later; never waits.
    virtual void Post(std::function<void()> fn) = 0;

    // --- drawing on the client area, from any thread ---------------------------------------
    // Rectangles are [l, r) x [t, b); a brush of nullopt leaves the inside alone.
    virtual void Ellipse(int l, int t, int r, int b, Rgb pen, std::optional<Rgb> brush) = 0;
    virtual void Rectangle(int l, int t, int r, int b, Rgb pen, std::optional<Rgb> brush) = 0;
    virtual void Polygon(const std::vector<Point>& pts, Rgb pen, Rgb brush) = 0;
    // A 1-pixel line; the end point itself is not painted.
    virtual void Line(int x0, int y0, int x1, int y1, Rgb pen) = 0;
    // Text whose top edge is at y; x is its left end, middle or right end by `align`. With
    // a background the text's cell is filled with it first (opaque), else it is transparent.
    virtual void Text(int x, int y, std::string_view text, const TextFont& font, TextAlign align,
                      Rgb colour, std::optional<Rgb> background) = 0;
    // How many pixels wide `text` is drawn in `font`, from any thread.
    virtual int TextWidth(std::string_view text, const TextFont& font) = 0;
    // Several texts in one go, drawn in order exactly as as many Text calls would draw them.
    virtual void Texts(const std::vector<TextItem>& items) {
        for (const TextItem& t : items)
            Text(t.x, t.y, t.text, t.font, t.align, t.colour, t.background);
    }

    // --- controls by id, from any thread (a worker waits for the GUI thread) --------------
    virtual void SetText(int id, std::string_view text) = 0;
    virtual std::string GetText(int id) = 0;
    virtual void Enable(int id, bool on) = 0;
    virtual bool IsEnabled(int id) = 0;
    virtual void Show(int id, bool on) = 0;
    virtual bool IsShown(int id) = 0;
    virtual void MoveControl(int id, int x, int y, int w, int h) = 0;
    virtual Size ControlSize(int id) = 0;
    virtual void SliderSetup(int id, int min, int max, int tick) = 0;
    virtual void SetSliderPos(int id, int pos) = 0;
    // Never waits for the GUI thread.
    virtual int SliderPos(int id) = 0;
    virtual void ListBoxReset(int id) = 0;
    virtual void ListBoxAdd(int id, std::string_view text) = 0;
    virtual void ListBoxSelect(int id, int index) = 0;
    virtual void ListBoxSetHorizontalExtent(int id, int pixels) = 0;
    // The lines of list box `id` that carry a mark (a breakpoint), drawn beside the line; the
    // lines' texts stay as they are, and a screen reader hears the mark with its line. Marks
    // are the user's: a restored snapshot keeps them; ListBoxReset takes them away.
    virtual void ListBoxMarks(int /*id*/, const std::vector<int>& /*lines*/) {}
    // Columns and one row per label (the label in column 0).
    virtual void ListViewSetup(int id, const std::vector<ListColumn>& columns,
                               const std::vector<std::string>& rowLabels, bool scrollBars) = 0;
    // An empty row at `row` (0..count); the rows from there move down.
    virtual void ListViewInsertRow(int id, int row) = 0;
    // Row colours belong to row indices: after a delete, the row that moved up shows the
    // colour of its new index.
    virtual void ListViewDeleteRow(int id, int row) = 0;
    virtual void ListViewDeleteAll(int id) = 0;
    virtual int ListViewRowCount(int id) = 0;
    virtual void SetCell(int id, int row, int col, std::string_view text) = 0;
    virtual std::string GetCell(int id, int row, int col) = 0;
    // The row is repainted before the call returns.
    virtual void SetRowColour(int id, int row, Rgb colour) = 0;

    // --- modal dialogs, owned by the main dialog; from any thread --------------------------
    virtual void MessageBox(std::string_view caption, std::string_view text) = 0;
    // Filters as (label, pattern) pairs; nullopt when cancelled.
    virtual std::optional<std::string> OpenFileDialog(
        std::string_view title,
        const std::vector<std::pair<std::string, std::string>>& filters) = 0;
    // True for OK; data is read on entry and written back on OK. Answers that CheckFields
    // refuses get its message, and the dialog stays open.
    virtual bool RunDialog(const DialogTemplate& tpl, DialogData& data) = 0;
    // A box that is not modal: the dialog with the edit and static texts of `data`, shown and
    // painted before the call returns. Closing the program closes it too. Returns a handle.
    virtual int OpenModeless(const DialogTemplate& tpl, const DialogData& data) = 0;
    virtual void CloseModeless(int handle) = 0;

    // --- going back in a run, and the picture ------------------------------------------------
    // The screen as it stands (GUI thread or worker). Slider positions are the user's and are
    // not part of it.
    virtual std::unique_ptr<ScreenSnapshot> TakeSnapshot() = 0;
    // Puts the screen back as the snapshot had it.
    virtual void RestoreSnapshot(const ScreenSnapshot& snapshot) = 0;
    // While held, the window goes on showing what it showed when the hold began; on release
    // it shows everything as it stands then.
    virtual void HoldPicture(bool hold) = 0;
    // A run's worker has drawn a whole frame (or the picture of a pacing point) and is about
    // to wait: what it drew may be shown now. A platform may show a worker's drawing only
    // from here on (or a moment later), so that no paint shows half a frame.
    virtual void ShowDrawn() {}
    // The picture of `area` of the client area as the window shows it (controls standing on
    // it included), as a PNG file's bytes.
    virtual std::string PicturePng(const Rect& area) = 0;
    // A save dialog starting at `defaultPath`; nullopt when cancelled.
    virtual std::optional<std::string> SaveFileDialog(
        std::string_view title, const std::string& defaultPath,
        const std::vector<std::pair<std::string, std::string>>& filters) = 0;

    // --- a run as an animation ----------------------------------------------------------------
    // The picture of `area` as PicturePng has it (controls standing on it included), as pixels,
    // into `out`: from the run's worker while the picture is held (a replay draws it), or the
    // GUI thread. Made from what the program drew, never read back from the screen.
    virtual void FramePixels(const Rect& area, Pixels& out) = 0;
    // GUI thread: a modal box with a progress bar and a cancel button, shown only once the
    // work has taken about a second. `poll` is asked often on the GUI thread: the part done
    // (0..1), or nullopt once the work has ended. False when the user cancelled (or the
    // program is closing).
    virtual bool RunProgress(std::string_view caption, std::string_view text,
                             const std::function<std::optional<double>()>& poll) = 0;

    // --- recording ---------------------------------------------------------------------------
    // Named operations of the shell; the recording implementation keeps them.
    virtual void Trace(const TraceEvent&) {}
    // A pass of a run that nobody sees begins (true) or ends: the count of a run's steps, and
    // the replay that goes back to where the run stood after it. The picture is held around
    // it; the recording implementation keeps none of its events meanwhile.
    virtual void Unseen(bool /*on*/) {}
    // The text of the strip below the client area (see DialogHost::StatusLineFont), from any
    // thread; never waits for the GUI thread. Nothing where there is no strip.
    virtual void StatusLine(std::string_view /*text*/) {}
};

}  // namespace demo
