// The recording implementation: controls are plain data, every drawing call and every named
// operation of the shell is kept as an event, and dialog answers come from a script.
// Thread-safe: a run's worker and the test thread (standing in for the GUI thread) share it.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/platform.h"

namespace demo {

struct FakeControl {
    ControlKind kind = ControlKind::Static;
    std::string text;
    bool enabled = true;
    bool shown = true;
    int x = 0, y = 0, w = 0, h = 0;  // pixels
    int sliderMin = 0, sliderMax = 100, sliderTick = 0, sliderPos = 0;
    std::vector<std::string> entries;  // list box
    int selection = -1;
    int extent = 0;
    std::vector<ListColumn> columns;  // list view
    std::vector<std::vector<std::string>> cells;
    std::map<int, Rgb> rowColours;  // by row index, kept when rows are deleted
    std::vector<int> marks;         // list box: the lines with a mark
    bool scrollBars = true;
    bool operator==(const FakeControl&) const = default;
};

// A box that is not modal, while it is open.
struct FakeModeless {
    int handle = 0;
    int dialog = 0;
    DialogData data;
};

class FakePlatform : public Platform {
  public:
    FakePlatform(Size client = {1024, 700}, Size screen = {1024, 768});

    // --- script and inspection (test side) ----------------------------------------------------
    void ScriptFile(std::optional<std::string> path);
    // nullopt answers Esc. An answer that the dialog's field checks refuse gets the
    // refusal's message box and the dialog takes the next answer, as a user would try again.
    void ScriptDialog(std::optional<DialogData> answer);
    std::vector<TraceEvent> Events() const;
    // Named events only (no drawing primitives).
    std::vector<TraceEvent> NamedEvents() const;
    void ClearEvents();
    FakeControl Control(int id) const;
    std::string Cell(int list, int row, int col) const;
    std::optional<Rgb> RowColour(int list, int row) const;
    std::vector<std::string> MessageBoxes() const;
    std::vector<int> DialogsShown() const;
    // Boxes that are not modal, open now, and every one opened so far.
    std::vector<FakeModeless> OpenBoxes() const;
    std::vector<FakeModeless> BoxesOpened() const;
    bool Closed() const;
    void SetTrace(bool on) { tracing_ = on; }
    // The drawing as it stands: the primitives drawn since the program began (while tracing),
    // less those a restored snapshot took back.
    std::vector<TraceEvent> Drawing() const;
    // Every control as it stands, by id.
    std::map<int, FakeControl> Controls() const;
    // Whether the picture is held now, and how many holds have begun.
    bool Held() const;
    int Holds() const;
    // The paths the save dialogs suggested, in order (answers come from ScriptFile).
    std::vector<std::string> SaveDialogs() const;
    // How the next progress boxes are answered, in order: false cancels at once, true waits
    // until the work has ended (20 s at most, then cancels). Unscripted: waits.
    void ScriptProgress(bool wait);
    // Progress boxes asked for so far.
    int ProgressBoxes() const;

    // --- Platform ---------------------------------------------------------------------------
    void RunMainDialog(const DialogTemplate& tpl, DialogHost& host, Rgb background) override;
    void CloseMainDialog(int exitCode = 0) override;
    int ExitCode() const override;
    Size ClientSize() override { return client_; }
    Size ScreenSize() override { return screen_; }
    int ListFontHeight() override { return 16; }
    Rgb SystemColour(SysColour which) override;
    void Post(std::function<void()> fn) override;

    void Ellipse(int l, int t, int r, int b, Rgb pen, std::optional<Rgb> brush) override;
    void Rectangle(int l, int t, int r, int b, Rgb pen, std::optional<Rgb> brush) override;
    void Polygon(const std::vector<Point>& pts, Rgb pen, Rgb brush) override;
    void Line(int x0, int y0, int x1, int y1, Rgb pen) override;
    // Widths of Times New Roman's advances (Liberation Serif's are the same), the rest as a
    // whole em: near enough for the decisions a layout makes on them.
    int TextWidth(std::string_view text, const TextFont& font) override;
    void Text(int x, int y, std::string_view text, const TextFont& font, TextAlign align,
              Rgb colour, std::optional<Rgb> background) override;

    void SetText(int id, std::string_view text) override;
    std::string GetText(int id) override;
    void Enable(int id, bool on) override;
    bool IsEnabled(int id) override;
    void Show(int id, bool on) override;
    bool IsShown(int id) override;
    void MoveControl(int id, int x, int y, int w, int h) override;
    Size ControlSize(int id) override;
    void SliderSetup(int id, int min, int max, int tick) override;
    void SetSliderPos(int id, int pos) override;
    int SliderPos(int id) override;
    void ListBoxReset(int id) override;
    void ListBoxAdd(int id, std::string_view text) override;
    void ListBoxSelect(int id, int index) override;
    void ListBoxSetHorizontalExtent(int id, int pixels) override;
    void ListBoxMarks(int id, const std::vector<int>& lines) override;
    void ListViewSetup(int id, const std::vector<ListColumn>& columns,
                       const std::vector<std::string>& rowLabels, bool scrollBars) override;
    void ListViewInsertRow(int id, int row) override;
    void ListViewDeleteRow(int id, int row) override;
    void ListViewDeleteAll(int id) override;
    int ListViewRowCount(int id) override;
    void SetCell(int id, int row, int col, std::string_view text) override;
    std::string GetCell(int id, int row, int col) override;
    void SetRowColour(int id, int row, Rgb colour) override;

    void MessageBox(std::string_view caption, std::string_view text) override;
    std::optional<std::string> OpenFileDialog(
        std::string_view title,
        const std::vector<std::pair<std::string, std::string>>& filters) override;
    bool RunDialog(const DialogTemplate& tpl, DialogData& data) override;
    int OpenModeless(const DialogTemplate& tpl, const DialogData& data) override;
    void CloseModeless(int handle) override;

    std::unique_ptr<ScreenSnapshot> TakeSnapshot() override;
    void RestoreSnapshot(const ScreenSnapshot& snapshot) override;
    void HoldPicture(bool hold) override;
    // A header with the area's size, then the drawing's primitives, one JSON line each.
    std::string PicturePng(const Rect& area) override;
    std::optional<std::string> SaveFileDialog(
        std::string_view title, const std::string& defaultPath,
        const std::vector<std::pair<std::string, std::string>>& filters) override;
    // The drawing's primitives painted into pixels, the background first (controls are not
    // drawn): a rough picture, but the same one for the same drawing.
    void FramePixels(const Rect& area, Pixels& out) override;
    bool RunProgress(std::string_view caption, std::string_view text,
                     const std::function<std::optional<double>()>& poll) override;

    void Trace(const TraceEvent& ev) override;
    void Unseen(bool on) override;
    // Kept as a "status" event, and as the text shown now.
    void StatusLine(std::string_view text) override;
    std::string StatusText() const;
    // Whether a pass nobody sees is going on now.
    bool IsUnseen() const;

    // Dialog units to pixels, as for a 16-pixel font 8 pixels wide on average.
    static int DluX(int dlu) { return dlu * 8 / 4; }
    static int DluY(int dlu) { return dlu * 16 / 8; }

  private:
    void Primitive(TraceEvent ev);
    // The control of a template; an id no template has is a fault of the caller (mu_ held).
    FakeControl& At(int id);
    const FakeControl& At(int id) const;

    mutable std::mutex mu_;
    Size client_, screen_;
    std::map<int, FakeControl> controls_;
    std::vector<TraceEvent> events_;
    std::vector<TraceEvent> drawing_;
    bool held_ = false;
    int holds_ = 0;
    std::vector<std::string> saveDialogs_;
    std::deque<std::optional<std::string>> files_;
    struct Answer {
        bool ok = false;  // false answers Esc
        DialogData data;
    };
    std::deque<Answer> dialogs_;
    std::vector<std::string> messages_;
    std::vector<int> dialogsShown_;
    std::vector<FakeModeless> boxes_, boxesOpened_;
    int nextBox_ = 1;
    DialogHost* host_ = nullptr;
    bool closed_ = false;
    int exitCode_ = 0;
    bool tracing_ = true;
    bool unseen_ = false;
    Rgb background_ = 0;
    std::deque<bool> progress_;
    int progressBoxes_ = 0;
    std::string status_;
};

}  // namespace demo
