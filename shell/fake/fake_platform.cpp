/*
 * Plays the window system in memory: control calls edit a map of records, drawing calls become
 * trace events, and boxes that would wait for a user take answers queued beforehand. RunMainDialog
 * fills the map and has to come first, because looking up an unknown control throws. Shapes and
 * text pass through Primitive into two lists: the current drawing, which snapshots save and
 * restore, and the event log, which only grows until it is cleared. One mutex guards this state
 * and the readers return copies, while host callbacks and posted functions run without the lock
 * held here.
 */
#include "shell/fake/fake_platform.h"

#include <stdexcept>

namespace demo {

FakePlatform::FakePlatform(Size client, Size screen) : client_(client), screen_(screen) {}

// Open and save dialogs draw on this one queue, in order; nullopt stands for a cancelled dialog.
void FakePlatform::ScriptFile(std::optional<std::string> path) {
    std::lock_guard lk(mu_);
    files_.push_back(std::move(path));
}

// An answer serves one attempt, not one dialog: RunDialog takes another when CheckFields rejects
// the first. Without a value the entry is a cancel.
void FakePlatform::ScriptDialog(std::optional<DialogData> answer) {
    std::lock_guard lk(mu_);
    if (answer) {
        dialogs_.push_back({true, std::move(*answer)});
    } else {
        dialogs_.push_back({false, {}});
    }
}

std::vector<TraceEvent> FakePlatform::Events() const {
    std::lock_guard lk(mu_);
    return events_;
}

// Leaves out the shapes and text that Primitive marked, keeping entries such as status lines and
// restores.
std::vector<TraceEvent> FakePlatform::NamedEvents() const {
    std::lock_guard lk(mu_);
    std::vector<TraceEvent> out;
    for (const auto& e : events_)
        if (!e.primitive) out.push_back(e);
    return out;
}

// The current drawing is kept, so pictures taken afterwards still show everything drawn before.
void FakePlatform::ClearEvents() {
    std::lock_guard lk(mu_);
    events_.clear();
}

FakeControl FakePlatform::Control(int id) const {
    std::lock_guard lk(mu_);
    return At(id);
}

// A row or column outside the list reads as an empty string, but an unknown list id throws from
// At.
std::string FakePlatform::Cell(int list, int row, int col) const {
    std::lock_guard lk(mu_);
    const auto& cells = At(list).cells;
    if (row < 0 || static_cast<size_t>(row) >= cells.size()) return {};
    const auto& r = cells[static_cast<size_t>(row)];
    if (col < 0 || static_cast<size_t>(col) >= r.size()) return {};
    return r[static_cast<size_t>(col)];
}

std::optional<Rgb> FakePlatform::RowColour(int list, int row) const {
    std::lock_guard lk(mu_);
    const FakeControl& fc = At(list);
    auto c = fc.rowColours.find(row);
    if (c == fc.rowColours.end()) return std::nullopt;
    return c->second;
}

// Holds the texts given to MessageBox and also the complaints RunDialog records for rejected
// answers, in one order.
std::vector<std::string> FakePlatform::MessageBoxes() const {
    std::lock_guard lk(mu_);
    return messages_;
}

std::vector<int> FakePlatform::DialogsShown() const {
    std::lock_guard lk(mu_);
    return dialogsShown_;
}

std::vector<FakeModeless> FakePlatform::OpenBoxes() const {
    std::lock_guard lk(mu_);
    return boxes_;
}

// Unlike OpenBoxes, this keeps boxes that have since been closed.
std::vector<FakeModeless> FakePlatform::BoxesOpened() const {
    std::lock_guard lk(mu_);
    return boxesOpened_;
}

bool FakePlatform::Closed() const {
    std::lock_guard lk(mu_);
    return closed_;
}

int FakePlatform::ExitCode() const {
    std::lock_guard lk(mu_);
    return exitCode_;
}

// Takes no lock itself: the caller must hold mu_ and be done with the reference before releasing
// it. Throwing, rather than adding a record as operator[] would, makes a wrong id show up at once.
FakeControl& FakePlatform::At(int id) {
    auto it = controls_.find(id);
    if (it == controls_.end())
        throw std::out_of_range("the main dialog has no control " + std::to_string(id));
    return it->second;
}

// Casting away const is sound here because the other overload only looks up and never changes the
// map.
const FakeControl& FakePlatform::At(int id) const {
    return const_cast<FakePlatform*>(this)->At(id);
}

// Returns as soon as set-up is done, with no message loop. The host is kept by pointer and must
// live until CloseMainDialog has called it. OnInitDialog runs after the lock is released, since
// control methods it may call take mu_ themselves.
void FakePlatform::RunMainDialog(const DialogTemplate& tpl, DialogHost& host, Rgb background) {
    {
        std::lock_guard lk(mu_);
        host_ = &host;
        background_ = background;
        for (const ControlTemplate& c : tpl.controls) {
            FakeControl& fc = controls_[c.id];
            fc.kind = c.kind;
            fc.text = c.text;
            // Template positions and sizes are in dialog units; the records hold pixels, as
            // MoveControl and ControlSize do.
            fc.x = DluX(c.x);
            fc.y = DluY(c.y);
            fc.w = DluX(c.w);
            fc.h = DluY(c.h);
            fc.shown = !c.hidden;
        }
    }
    // Tests drive the handlers themselves; set-up runs here as it would after showing.
    host.OnInitDialog();
}

// Only the first call counts; later ones return before touching the exit code. Because closed_ is
// set before OnClosing runs, a host that closes again from there does not recurse. The host is
// null if the main dialog never ran.
void FakePlatform::CloseMainDialog(int exitCode) {
    DialogHost* host = nullptr;
    {
        std::lock_guard lk(mu_);
        if (closed_) return;
        closed_ = true;
        exitCode_ = exitCode;
        host = host_;
        boxes_.clear();  // the program's boxes close with it
    }
    if (host) host->OnClosing();
}

Rgb FakePlatform::SystemColour(SysColour which) {
    return which == SysColour::Window ? MakeRgb(255, 255, 255) : MakeRgb(240, 240, 240);
}

// Runs the function at once on the calling thread, so its effects are complete when Post returns.
// Callers must not hold mu_ if the function uses this object.
void FakePlatform::Post(std::function<void()> fn) {
    fn();
}

// While unseen, a shape still joins the current drawing but stays out of the event log, so
// pictures remain complete. With tracing off it is dropped from both.
void FakePlatform::Primitive(TraceEvent ev) {
    ev.primitive = true;
    std::lock_guard lk(mu_);
    if (!tracing_) return;
    drawing_.push_back(ev);
    if (!unseen_) events_.push_back(std::move(ev));
}

namespace {

// Keeps full copies of the controls and the drawing. The event log is not part of it, so a restore
// never removes events.
struct FakeSnapshot : ScreenSnapshot {
    std::map<int, FakeControl> controls;
    std::vector<TraceEvent> drawing;
};

}  // namespace

std::unique_ptr<ScreenSnapshot> FakePlatform::TakeSnapshot() {
    std::lock_guard lk(mu_);
    auto snap = std::make_unique<FakeSnapshot>();
    snap->controls = controls_;
    snap->drawing = drawing_;
    return snap;
}

// The reference dynamic_cast throws std::bad_cast for a snapshot of another type, before anything
// is changed.
void FakePlatform::RestoreSnapshot(const ScreenSnapshot& snapshot) {
    const auto& snap = dynamic_cast<const FakeSnapshot&>(snapshot);
    std::lock_guard lk(mu_);
    // Controls absent from the snapshot stay as they are. For the rest, the slider position and
    // marks are set aside first, because the assignment replaces the whole record.
    for (auto& [id, control] : controls_) {
        auto it = snap.controls.find(id);
        if (it == snap.controls.end()) continue;
        const int pos = control.sliderPos;  // the user's, as the marks are
        std::vector<int> marks = std::move(control.marks);
        control = it->second;
        control.sliderPos = pos;
        control.marks = std::move(marks);
    }
    drawing_ = snap.drawing;
    if (!unseen_) events_.push_back(TraceEvent("restore"));
}

// Counts changes from free to held, not calls: true, true, false, true adds two holds.
void FakePlatform::HoldPicture(bool hold) {
    std::lock_guard lk(mu_);
    if (hold && !held_) ++holds_;
    held_ = hold;
}

// Returns text rather than image data: a size line, then each drawing event as JSON. An area from
// (10, 20) to (110, 70) starts with "picture 100x50". The area affects only that line; events
// outside it are still listed.
std::string FakePlatform::PicturePng(const Rect& area) {
    std::lock_guard lk(mu_);
    std::string out =
        "picture " + std::to_string(area.r - area.l) + "x" + std::to_string(area.b - area.t) + "\n";
    for (const TraceEvent& ev : drawing_) out += ev.Json() + "\n";
    return out;
}

std::optional<std::string> FakePlatform::SaveFileDialog(
    std::string_view title, const std::string& defaultPath,
    const std::vector<std::pair<std::string, std::string>>& filters) {
    {
        // The inner block ends the lock before OpenFileDialog, which takes mu_ itself. The default
        // path is recorded even if the scripted answer is a cancel.
        std::lock_guard lk(mu_);
        saveDialogs_.push_back(defaultPath);
    }
    // Answered from the same script as the open dialogs.
    return OpenFileDialog(title, filters);
}

std::vector<TraceEvent> FakePlatform::Drawing() const {
    std::lock_guard lk(mu_);
    return drawing_;
}

std::map<int, FakeControl> FakePlatform::Controls() const {
    std::lock_guard lk(mu_);
    return controls_;
}

bool FakePlatform::Held() const {
    std::lock_guard lk(mu_);
    return held_;
}

int FakePlatform::Holds() const {
    std::lock_guard lk(mu_);
    return holds_;
}

std::vector<std::string> FakePlatform::SaveDialogs() const {
    std::lock_guard lk(mu_);
    return saveDialogs_;
}

void FakePlatform::Ellipse(int l, int t, int r, int b, Rgb pen, std::optional<Rgb> brush) {
    TraceEvent ev("ellipse");
    ev.Int("l", l).Int("t", t).Int("r", r).Int("b", b).Int("pen", pen);
    if (brush) {
        ev.Int("brush", *brush);
    } else {
        // An explicit Null keeps the key in the event, and the painter reads it as an interior to
        // leave unpainted.
        ev.Null("brush");
    }
    Primitive(std::move(ev));
}

void FakePlatform::Rectangle(int l, int t, int r, int b, Rgb pen, std::optional<Rgb> brush) {
    TraceEvent ev("rectangle");
    ev.Int("l", l).Int("t", t).Int("r", r).Int("b", b).Int("pen", pen);
    if (brush) {
        ev.Int("brush", *brush);
    } else {
        ev.Null("brush");
    }
    Primitive(std::move(ev));
}

// Points are stored as one string, so (1, 2) and (3, 4) become "1,2 3,4". The painter splits on
// blanks and commas, so both places must keep this form.
void FakePlatform::Polygon(const std::vector<Point>& pts, Rgb pen, Rgb brush) {
    TraceEvent ev("polygon");
    std::string list;
    for (const Point& p : pts) {
        if (!list.empty()) list += ' ';
        list += std::to_string(p.x) + ',' + std::to_string(p.y);
    }
    ev.Str("points", list).Int("pen", pen).Int("brush", brush);
    Primitive(std::move(ev));
}

void FakePlatform::Line(int x0, int y0, int x1, int y1, Rgb pen) {
    Primitive(TraceEvent("lineto").Int("x0", x0).Int("y0", y0).Int("x1", x1).Int("y1", y1).Int(
        "pen", pen));
}

namespace {

// A character's advance in thousandths of the font's em.
int Advance(char c) {
    if (c >= '0' && c <= '9') return 500;
    switch (c) {
        case ',':
            return 250;
        case '-':
        case '[':
        case ']':
        case 'I':
            return 333;
        case 'l':
            return 278;
        case 's':
            return 389;
        case 'b':
            return 500;
        case 'M':
            return 889;
        case 'A':
        case 'X':
        case 'N':
            return 722;
        // Bytes not listed above get a full em, including each byte of a multibyte UTF-8
        // character.
        default:
            return 1000;
    }
}

}  // namespace

// The em is 92 hundredths of the height, and adding 99999 before dividing rounds up. At height 10
// a digit gives 460000 / 100000 = 4.6, so 5 pixels, and an unlisted byte gives 9.2, so 10.
// Rounding byte by byte makes the width of a text the sum of its characters' widths, which the
// painter relies on.
int FakePlatform::TextWidth(std::string_view text, const TextFont& font) {
    // The em is a little less than the cell, and each character may be rounded up to a whole
    // pixel.
    int w = 0;
    for (char c : text) w += (Advance(c) * font.height * 92 + 99999) / 100000;
    return w;
}

void FakePlatform::Text(int x, int y, std::string_view text, const TextFont& font, TextAlign align,
                        Rgb colour, std::optional<Rgb> background) {
    // Indexed by the enum's value, so the order must match TextAlign. The painter compares against
    // "centre" and "right" and treats other words as left.
    static const char* const kAlign[] = {"left", "centre", "right"};
    TraceEvent ev("textout");
    ev.Int("x", x)
        .Int("y", y)
        .Str("text", std::string(text))
        .Str("font", font.face)
        .Int("height", font.height)
        .Str("align", kAlign[static_cast<int>(align)])
        .Int("colour", colour);
    if (background) {
        ev.Int("background", *background);
    } else {
        ev.Null("background");
    }
    Primitive(std::move(ev));
}

void FakePlatform::SetText(int id, std::string_view text) {
    std::lock_guard lk(mu_);
    At(id).text = std::string(text);
}

std::string FakePlatform::GetText(int id) {
    std::lock_guard lk(mu_);
    return At(id).text;
}

void FakePlatform::Enable(int id, bool on) {
    std::lock_guard lk(mu_);
    At(id).enabled = on;
}

bool FakePlatform::IsEnabled(int id) {
    std::lock_guard lk(mu_);
    return At(id).enabled;
}

void FakePlatform::Show(int id, bool on) {
    std::lock_guard lk(mu_);
    At(id).shown = on;
}

bool FakePlatform::IsShown(int id) {
    std::lock_guard lk(mu_);
    return At(id).shown;
}

// Takes pixels and stores them unconverted, unlike the template values in RunMainDialog.
void FakePlatform::MoveControl(int id, int x, int y, int w, int h) {
    std::lock_guard lk(mu_);
    FakeControl& c = At(id);
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
}

Size FakePlatform::ControlSize(int id) {
    std::lock_guard lk(mu_);
    const FakeControl& c = At(id);
    return {c.w, c.h};
}

void FakePlatform::SliderSetup(int id, int min, int max, int tick) {
    std::lock_guard lk(mu_);
    FakeControl& c = At(id);
    c.sliderMin = min;
    c.sliderMax = max;
    c.sliderTick = tick;
}

// The position is stored as given and is not held to the range from SliderSetup.
void FakePlatform::SetSliderPos(int id, int pos) {
    std::lock_guard lk(mu_);
    At(id).sliderPos = pos;
}

int FakePlatform::SliderPos(int id) {
    std::lock_guard lk(mu_);
    return At(id).sliderPos;
}

// Selection -1 means no line is selected. The horizontal extent survives a reset.
void FakePlatform::ListBoxReset(int id) {
    std::lock_guard lk(mu_);
    At(id).entries.clear();
    At(id).selection = -1;
    At(id).marks.clear();
}

void FakePlatform::ListBoxMarks(int id, const std::vector<int>& lines) {
    std::lock_guard lk(mu_);
    At(id).marks = lines;
}

void FakePlatform::ListBoxAdd(int id, std::string_view text) {
    std::lock_guard lk(mu_);
    At(id).entries.emplace_back(text);
}

// An index outside the entries clears the selection: with three entries, 2 is kept while 3 and -4
// both give -1. Entries must therefore be added before one is selected.
void FakePlatform::ListBoxSelect(int id, int index) {
    std::lock_guard lk(mu_);
    FakeControl& c = At(id);
    c.selection = index >= 0 && static_cast<size_t>(index) < c.entries.size() ? index : -1;
}

void FakePlatform::ListBoxSetHorizontalExtent(int id, int pixels) {
    std::lock_guard lk(mu_);
    At(id).extent = pixels;
}

// Discards earlier cells and builds one row for each label, with the label in column 0 and the
// rest blank. Without columns a row has no cell to hold its label.
void FakePlatform::ListViewSetup(int id, const std::vector<ListColumn>& columns,
                                 const std::vector<std::string>& rowLabels, bool scrollBars) {
    std::lock_guard lk(mu_);
    FakeControl& c = At(id);
    c.columns = columns;
    c.scrollBars = scrollBars;
    c.cells.assign(rowLabels.size(), std::vector<std::string>(columns.size()));
    for (size_t r = 0; r < rowLabels.size(); ++r)
        if (!columns.empty()) c.cells[r][0] = rowLabels[r];
}

// A row equal to the count appends; anything beyond is ignored. The new row gets a blank cell for
// each column, so ListViewSetup has to come first for SetCell to have somewhere to write.
void FakePlatform::ListViewInsertRow(int id, int row) {
    std::lock_guard lk(mu_);
    FakeControl& c = At(id);
    if (row < 0 || static_cast<size_t>(row) > c.cells.size()) return;
    c.cells.insert(c.cells.begin() + row, std::vector<std::string>(c.columns.size()));
}

// Here the count itself is already out of range, unlike in ListViewInsertRow.
void FakePlatform::ListViewDeleteRow(int id, int row) {
    std::lock_guard lk(mu_);
    FakeControl& c = At(id);
    if (row < 0 || static_cast<size_t>(row) >= c.cells.size()) return;
    c.cells.erase(c.cells.begin() + row);
}

void FakePlatform::ListViewDeleteAll(int id) {
    std::lock_guard lk(mu_);
    At(id).cells.clear();
}

int FakePlatform::ListViewRowCount(int id) {
    std::lock_guard lk(mu_);
    return static_cast<int>(At(id).cells.size());
}

// Takes no lock because Cell does.
std::string FakePlatform::GetCell(int id, int row, int col) {
    return Cell(id, row, col);
}

// Writes outside the existing cells are ignored; the grid never grows from here.
void FakePlatform::SetCell(int id, int row, int col, std::string_view text) {
    std::lock_guard lk(mu_);
    FakeControl& c = At(id);
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= c.cells.size()) return;
    auto& r = c.cells[static_cast<size_t>(row)];
    if (static_cast<size_t>(col) >= r.size()) return;
    r[static_cast<size_t>(col)] = std::string(text);
}

void FakePlatform::SetRowColour(int id, int row, Rgb colour) {
    std::lock_guard lk(mu_);
    At(id).rowColours[row] = colour;
}

void FakePlatform::MessageBox(std::string_view, std::string_view text) {
    std::lock_guard lk(mu_);
    messages_.emplace_back(text);
}

// An exhausted queue gives the same result as a scripted cancel, so an unscripted dialog never
// blocks.
std::optional<std::string> FakePlatform::OpenFileDialog(
    std::string_view, const std::vector<std::pair<std::string, std::string>>&) {
    std::lock_guard lk(mu_);
    if (files_.empty()) return std::nullopt;
    auto answer = files_.front();
    files_.pop_front();
    return answer;
}

// Plays queued answers until one passes CheckFields, one is a cancel, or none are left. A bad
// answer followed by a good one records one message and returns true, yet the dialog counts as
// shown once. The caller's data is written only on success.
bool FakePlatform::RunDialog(const DialogTemplate& tpl, DialogData& data) {
    std::lock_guard lk(mu_);
    dialogsShown_.push_back(tpl.id);
    while (!dialogs_.empty()) {
        Answer answer = std::move(dialogs_.front());
        dialogs_.pop_front();
        if (!answer.ok) return false;
        if (std::optional<FieldProblem> problem = CheckFields(tpl, answer.data)) {
            messages_.push_back(problem->message);  // the dialog stays open for another try
            continue;
        }
        data = std::move(answer.data);
        return true;
    }
    return false;
}

// After the main dialog has closed, a box still gets a fresh handle and an entry in the history,
// but does not count as open.
int FakePlatform::OpenModeless(const DialogTemplate& tpl, const DialogData& data) {
    std::lock_guard lk(mu_);
    FakeModeless box{nextBox_++, tpl.id, data};
    if (!closed_) boxes_.push_back(box);
    boxesOpened_.push_back(box);
    return box.handle;
}

// An unknown or already closed handle changes nothing, and the history of opened boxes is kept.
void FakePlatform::CloseModeless(int handle) {
    std::lock_guard lk(mu_);
    std::erase_if(boxes_, [&](const FakeModeless& b) { return b.handle == handle; });
}

// Adds to the log only, never to the drawing, so these events do not appear in pictures.
void FakePlatform::Trace(const TraceEvent& ev) {
    std::lock_guard lk(mu_);
    if (tracing_ && !unseen_) events_.push_back(ev);
}

// A plain switch, not a counter: after two calls with true, one false makes events seen again.
void FakePlatform::Unseen(bool on) {
    std::lock_guard lk(mu_);
    unseen_ = on;
}

// The text is kept even while unseen or untraced, so StatusText is current; only the log entry is
// left out.
void FakePlatform::StatusLine(std::string_view text) {
    std::lock_guard lk(mu_);
    status_ = std::string(text);
    if (tracing_ && !unseen_) events_.push_back(TraceEvent("status").Str("text", status_));
}

std::string FakePlatform::StatusText() const {
    std::lock_guard lk(mu_);
    return status_;
}

bool FakePlatform::IsUnseen() const {
    std::lock_guard lk(mu_);
    return unseen_;
}

}  // namespace demo
