// What the Qt implementation's files share: colour and text conversions, dialog units, the
// drawing fonts, the list-view widget, the fitting label and the control helpers.
#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QTableWidget>
#include <QThread>
#include <map>
#include <optional>
#include <string_view>

#include "shell/platform.h"

class QAccessibleInterface;
class QListWidget;
class QAbstractItemView;

namespace demo::qt_internal {

inline QColor ToQColor(Rgb c) {
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}
inline Rgb FromQColor(const QColor& c) {
    return MakeRgb(c.red(), c.green(), c.blue());
}
inline QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline bool OnGuiThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Windows' dialog base units for a font: average character width and cell height.
struct BaseUnits {
    int x = 8, y = 16;
};
inline BaseUnits UnitsOf(const QFont& f) {
    const QFontMetrics fm(f);
    BaseUnits u;
    u.x =
        (fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    u.y = fm.height();
    return u;
}
inline QRect DluRect(const BaseUnits& u, int x, int y, int w, int h) {
    return QRect(x * u.x / 4, y * u.y / 8, w * u.x / 4, h * u.y / 8);
}

// The drawing font for a face and cell height, made once per pair (the look is what counts).
QFont DrawingFont(std::string_view face, int cellHeight);

// The report-style list view: a table with grid lines, full-row selection and a text colour
// per row.
class RecordTable : public QTableWidget {
  public:
    explicit RecordTable(QWidget* parent);
    QTableWidgetItem* Item(int row, int col);
    // Colours belong to row indices: rows that moved take the colour of their new index.
    void ReapplyColours(int fromRow);
    std::map<int, QColor> rowColours;
};

// A static text that always shows its whole text. Where the dialog's font makes it wider
// than the label, it gets a smaller size, down to the size of an ordinary dialog's text;
// where even that is too wide, two lines if the label is high enough.
class FitLabel : public QLabel {
  public:
    using QLabel::QLabel;
    static constexpr int kMinPixels = 12;  // 9 points

    void Fit();

  protected:
    void resizeEvent(QResizeEvent* e) override;
};

// The label whose text names a list (the caption just above it), as a property of the label.
inline constexpr const char* kNamesList = "demoNamesList";

// A control about to be disabled or hidden while it has the focus gives the focus to its
// window: Qt would hand it to the next control, which may be 退出, so that the student's next
// Space would end the program.
void ParkFocus(QWidget* w);
// A control's text, and the accessible names that carry it.
void ApplyText(QWidget* w, const QString& s);
QString TextOf(QWidget* w);
// Selects entry `index` of a list box and scrolls to it; none for an index out of range.
void SelectRow(QListWidget* lb, int index);

// Makes a list (a list box or a list view) tell an assistive tool of the entries and cells
// about to go while they are still there: each is announced as destroyed, so that a tool that
// counts a list's children by what it is told never asks for one that is gone (Qt tells it
// only after). Nothing while no tool listens.
void AnnounceGoneEntries(QAbstractItemView* view);

// Whether a window manager runs on the X display; false elsewhere (`qt_frame.cpp`).
bool WindowManagerRuns();
// On X with a window manager: the frame it is to put around `window` (left, top, right,
// bottom), asked before the window is shown, with the window's size hints as they are (a
// window it may resize can get a handle that a fixed one does not); nothing elsewhere, or
// without an answer within `deadlineMs`.
std::optional<QMargins> FrameOfWindowManager(QWidget* window, int deadlineMs);

// The accessible nodes of the main window and of its window menu; nothing for others.
QAccessibleInterface* MainWindowAccessibleFactory(const QString& key, QObject* object);

}  // namespace demo::qt_internal
