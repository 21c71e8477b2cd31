// The Qt 6 implementation of the platform layer. The drawing area is a retained canvas (a
// QImage behind a mutex) that any thread draws into and every paint shows; controls are child
// widgets over it, found by their id as objectName. A control change asked for by a worker
// runs on the GUI thread while the worker waits; the GUI thread never waits for a worker.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QStaticText>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "shell/platform.h"

class QAbstractNativeEventFilter;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMessageBox;
class QTimer;
class QRadioButton;

namespace demo {

class QtPlatform;

// The main dialog's window: paints the canvas, reports minimizing, offers the About entry
// on its context menu (right click, the Menu key, Shift+F10), covers the work area at a fixed
// size (with its frame, under a window manager; maximized, without one), presses the focused
// button on Enter, and ends only when the run has stopped.
class QtMainWindow : public QDialog {
  public:
    QtMainWindow(QtPlatform& platform, DialogHost& host);
    ~QtMainWindow() override;
    void done(int result) override;
    bool ClosingBegun() const { return closingBegun_; }
    // Opens the About entry's menu at a global position; nothing without an entry.
    void OpenWindowMenu(const QPoint& globalPos);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Page Down / Right and Page Up / Left step, whichever control has the focus.
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QtPlatform& platform_;
    DialogHost& host_;
    bool closingBegun_ = false;
    QTimer* closeTimer_ = nullptr;
    // On X: the close box's message, taken also while a modal box stands before the window.
    std::unique_ptr<QAbstractNativeEventFilter> closeBox_;
};

class QtPlatform : public Platform {
  public:
    QtPlatform();
    ~QtPlatform() override;

    // Builds, shows and sets up the main dialog without entering its modal loop (GUI tests
    // drive it from there). RunMainDialog is this plus the modal loop.
    void OpenMainDialog(const DialogTemplate& tpl, DialogHost& host, Rgb background);
    QtMainWindow* MainWindow() const { return window_; }
    // A pixel of the canvas, in client coordinates.
    Rgb CanvasPixel(int x, int y);
    QImage CanvasCopy();
    // Paints `area` of the canvas; the host draws over it first unless `overDrawn` says that
    // the canvas already holds that drawing.
    void PaintCanvas(QPainter& p, const QRect& area, bool minimized, bool overDrawn);
    // The strip below the client area, when the host asked for one (teacher mode).
    QLabel* StatusStrip() const { return status_; }
    // The listing's margin in teacher mode, and the colour of a mark's dot in it.
    static constexpr int kMarkMargin = 14;
    static constexpr Rgb kMarkColour = MakeRgb(255, 0, 0);

    // --- Platform ---------------------------------------------------------------------------
    void RunMainDialog(const DialogTemplate& tpl, DialogHost& host, Rgb background) override;
    void CloseMainDialog(int exitCode = 0) override;
    int ExitCode() const override { return exitCode_; }
    Size ClientSize() override { return client_; }
    Size ScreenSize() override;
    int ListFontHeight() override;
    Rgb SystemColour(SysColour which) override;
    void Post(std::function<void()> fn) override;

    void Ellipse(int l, int t, int r, int b, Rgb pen, std::optional<Rgb> brush) override;
    void Rectangle(int l, int t, int r, int b, Rgb pen, std::optional<Rgb> brush) override;
    void Polygon(const std::vector<Point>& pts, Rgb pen, Rgb brush) override;
    void Line(int x0, int y0, int x1, int y1, Rgb pen) override;
    int TextWidth(std::string_view text, const TextFont& font) override;
    void Text(int x, int y, std::string_view text, const TextFont& font, TextAlign align,
              Rgb colour, std::optional<Rgb> background) override;
    void Texts(const std::vector<TextItem>& items) override;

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
    void ShowDrawn() override;
    std::string PicturePng(const Rect& area) override;
    std::optional<std::string> SaveFileDialog(
        std::string_view title, const std::string& defaultPath,
        const std::vector<std::pair<std::string, std::string>>& filters) override;
    void FramePixels(const Rect& area, Pixels& out) override;
    bool RunProgress(std::string_view caption, std::string_view text,
                     const std::function<std::optional<double>()>& poll) override;
    void StatusLine(std::string_view text) override;

    // Called by the window when closing begins: workers touch no widget from now on, and
    // message boxes they asked for are closed so that they are released.
    void BeginClosing();

  private:
    friend class QtMainWindow;
    // Runs fn on the GUI thread; from a worker, waits for it. Skipped once closing began.
    void Invoke(const std::function<void()>& fn);
    // A change of a control: as Invoke, but while the picture is held a worker does not wait.
    void Change(std::function<void()> fn);
    QWidget* Widget(int id) const;
    void Dirty(const QRect& r);
    // GUI thread: asks for the paint of what has been drawn since the last such request.
    void UpdateDirty();
    // The longest a worker's drawing waits for its frame's end before it is shown anyway.
    static constexpr int kLatePaintMs = 15;
    // Whether a drawing is to find out which pixels it changed, for the paint it asks for.
    bool ComparesDrawing() const;
    QFont DialogFont(const DialogTemplate& tpl) const;
    // An entry of list box `id`, as wide as the box's horizontal extent.
    void AddEntry(int id, QListWidget* lb, const QString& text);
    // A dialog built from its template, with the texts of `data`; edits by id in `edits`.
    QDialog* BuildDialog(const DialogTemplate& tpl, const DialogData& data,
                         std::vector<QRadioButton*>& radios,
                         std::vector<std::pair<int, QLineEdit*>>& edits);
    // The file dialog to open a file, or with `saveAs` to save one (starting at that name).
    std::optional<std::string> FileDialog(
        std::string_view title, const std::vector<std::pair<std::string, std::string>>& filters,
        const std::optional<QString>& saveAs);
    // The window menu's entries that have a key with Ctrl (导出动画's Ctrl+E) get it as a
    // shortcut of the main window (qt_export.cpp).
    void InstallMenuKeys();
    // Teacher mode (qt_teacher.cpp): the strip in the host's face, its height, the listing's
    // marks and double click, and the keys: true when the key was the shell's.
    void MakeStatusStrip(const TextFont& face);
    int StatusStripHeight() const;
    void MakeTeacherListing(QListWidget* lb);
    void ShowMark(QListWidgetItem* item, bool marked);
    void MarkNewEntry(int id, QListWidget* lb);
    bool TeacherKey(QWidget* w, const QKeyEvent* key);
    // Lets the main window paint before a modal that set-up opens.
    void ShowBehindModal();
    // The program's message box, modal; the GUI thread only.
    void ShowMessage(QWidget* parent, const QString& caption, const QString& text);

    QtMainWindow* window_ = nullptr;
    DialogHost* host_ = nullptr;
    Size client_;
    std::map<int, QWidget*> widgets_;  // written on the GUI thread before any worker exists
    std::map<int, std::unique_ptr<std::atomic<int>>> sliderValues_;
    std::map<int, int> listExtents_;
    // A list box filled again after its reset shows nothing until its line is selected (or
    // a moment later): otherwise each entry added lays the box out again and repaints it and
    // both its scroll bars, whose range has grown. Meanwhile a worker's entries for it go
    // without waiting, in order. The box's id, as the worker sees it; -1 for none.
    std::atomic<int> fillingBox_{-1};
    void BeginFilling(QListWidget* lb);   // GUI thread
    void EndFilling(QListWidget* lb);     // GUI thread
    int fillings_ = 0;                    // GUI thread: the last filling begun
    QLabel* status_ = nullptr;            // teacher mode's strip
    std::map<int, std::set<int>> marks_;  // GUI thread only: the marked lines by list box
    std::atomic<bool> closing_{false};
    bool initialized_ = false;
    bool endBeforeExec_ = false;  // set-up ended the program
    int exitCode_ = 0;
    // Set by a paint on the GUI thread, read by any thread that draws.
    std::atomic<bool> inPaint_{false};
    // The picture is held (a step back on its way): drawing asks for no paint.
    std::atomic<bool> held_{false};

    // A text as it is drawn: its font, size and laid-out glyphs, kept per thread.
    struct LaidOutText {
        QFont font;
        int width = 0, height = 0;
        QStaticText text;
    };
    using TextCache = std::map<std::tuple<std::string, int, std::string>, LaidOutText>;
    const LaidOutText& LayOut(const TextFont& font, std::string_view text);
    TextCache guiTexts_;  // the GUI thread's

    // The first picture is made on a helper while the window is built and mapped (which
    // waits on the X server a good part of the time). The helper fills the canvas and
    // prepares the texts the host's paint draws: the first text drawn in a font costs a
    // thread several milliseconds. It then does the drawing that set-up asks for on the GUI
    // thread, in order, and at the end of set-up draws what the paint draws over the canvas.
    // The first paint then shows the canvas as it is, unless something has drawn since.
    // Begin returns the filled canvas to come.
    std::future<QImage> BeginStartPicture(const DialogHost& host, Rgb background);
    std::optional<std::uint64_t> RunSetUpDrawing();  // the helper's part after the fonts
    // A drawing of set-up on the GUI thread, given to the helper; false if it is to be
    // drawn here and now.
    bool DrawnBySetUpHelper(std::function<void()> draw);
    // Set-up has ended; `draw` whether the helper is to draw the paint's part.
    void EndStartPicture(bool draw);
    // Waits for the helper to end (from any thread but the helper); during set-up this ends
    // the helper's drawing, and what set-up draws from then on is drawn on the GUI thread.
    void AwaitStartPicture();
    // Whether the canvas still holds the start picture as drawn; true once at most.
    bool StartPictureShown();
    std::mutex startPictureMu_;
    std::condition_variable setUpDrawn_;
    std::deque<std::function<void()>> setUpJobs_;
    bool setUpDrawing_ = false;     // the helper takes set-up's drawing
    std::optional<bool> setUpEnd_;  // set-up has ended, and whether to draw the paint's part
    std::mutex awaitMu_;
    std::future<void> startHelper_;
    std::future<std::optional<std::uint64_t>> startPicture_;
    std::optional<std::uint64_t> startDraws_;  // the drawing count when it was finished
    std::atomic<std::uint64_t> draws_{0};      // drawings into the canvas so far

    std::mutex canvasMu_;
    QImage canvas_;
    QRegion dirty_;                // drawn and not yet asked to be painted
    bool updatePending_ = false;   // a request for dirty_'s paint is on its way
    bool latePaintArmed_ = false;  // the request a moment later, for a worker's drawing

    std::vector<QPointer<QDialog>> openBoxes_;   // GUI thread only
    std::map<int, QPointer<QDialog>> modeless_;  // GUI thread only
    int nextModeless_ = 1;
};

}  // namespace demo
