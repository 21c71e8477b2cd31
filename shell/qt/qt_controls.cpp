// The controls of the main window by id (texts, states, the slider, list boxes) and the list
// views: the record table, its cells and row colours, and the label that fits its text.
#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTimer>
#include <climits>

#include "shell/qt/qt_internal.h"
#include "shell/qt/qt_platform.h"

namespace demo {
namespace qt_internal {
namespace {

// Draws a cell's text centred in its colour: the standard delegate lays the text out twice
// per paint, which a row repainted at every step cannot afford.
class CellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) p->fillRect(option.rect, option.palette.highlight());
        // A cell without a colour of its own gives an invalid QVariant, which converts to no
        // brush, so the palette's text colour is used.
        const QVariant fg = index.data(Qt::ForegroundRole);
        QColor colour =
            fg.canConvert<QBrush>() ? fg.value<QBrush>().color() : option.palette.text().color();
        // Selection wins over the row's own colour, which comes back once the row is deselected.
        if (selected) colour = option.palette.highlightedText().color();
        p->setPen(colour);
        p->setFont(option.font);
        p->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    }
};

}  // namespace

RecordTable::RecordTable(QWidget* parent) : QTableWidget(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    // A view does not own its delegate; the parent passed here deletes it with the table.
    setItemDelegate(new CellDelegate(this));
    AnnounceGoneEntries(this);
}

// Makes a missing cell on demand, centred and in the colour recorded for its row, so a cell
// created after SetRowColour still matches its neighbours. The table owns the result; row and col
// must lie inside the table.
QTableWidgetItem* RecordTable::Item(int row, int col) {
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        it->setTextAlignment(Qt::AlignCenter);
        if (rowColours.count(row)) it->setForeground(rowColours[row]);
        setItem(row, col, it);
    }
    return it;
}

// rowColours is keyed by position and does not move with the rows, while the cells carry their
// colour along. If row 3 is red and a row is inserted at 2, the old row 3 becomes row 4 still in
// red; this pass makes row 3 red again and clears row 4 if it has no entry. Rows above fromRow
// have not moved.
void RecordTable::ReapplyColours(int fromRow) {
    for (int r = fromRow; r < rowCount(); ++r) {
        auto c = rowColours.find(r);
        for (int col = 0; col < columnCount(); ++col) {
            if (c != rowColours.end()) {
                Item(r, col)->setForeground(c->second);
            } else if (QTableWidgetItem* it = item(r, col)) {
                // An empty variant, not some default brush, sends the delegate back to the
                // palette's colour. Cells that do not exist need no clearing and are not created.
                it->setData(Qt::ForegroundRole, QVariant());
            }
        }
    }
}

void FitLabel::Fit() {
    // Measured from the parent's font, because an earlier Fit may have shrunk the label's own; a
    // shorter text can so grow back to full size.
    const QFont base = parentWidget() ? parentWidget()->font() : font();
    const int basePx = base.pixelSize() > 0 ? base.pixelSize() : QFontInfo(base).pixelSize();
    const QRect room = contentsRect();
    const QString s = text();
    QFont f = base;
    bool wrap = false;
    int px = basePx;
    // With a base of 16 and a text that first fits at 13, this tries 16, 15, 14 and 13. The loop
    // stops at kMinPixels without measuring that size, so the check after it does.
    for (; px > kMinPixels; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(s) <= room.width()) break;
    }
    f.setPixelSize(px);
    if (QFontMetrics(f).horizontalAdvance(s) > room.width()) {
        wrap = true;  // the smallest size if no two lines fit either
        // Starts again from the full size, since a text too wide for one line may fit at a larger
        // size once it wraps.
        for (int p2 = basePx; p2 >= kMinPixels; --p2) {
            f.setPixelSize(p2);
            // The height is left open so that the result is what the wrapped text really needs;
            // the width is checked as well because a single long word can stick out of the room.
            const QRect need = QFontMetrics(f).boundingRect(QRect(0, 0, room.width(), INT_MAX),
                                                            Qt::TextWordWrap | alignment(), s);
            if (need.height() <= room.height() && need.width() <= room.width()) break;
        }
    }
    // setPixelSize makes a font given in points differ from its base even at the same size, so the
    // untouched base is put back when nothing had to shrink.
    if (px == basePx && !wrap) f = base;
    if (font() != f) setFont(f);
    if (wordWrap() != wrap) setWordWrap(wrap);
}

// The available room changes here; a change of text is refitted by ApplyText.
void FitLabel::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    Fit();
}

// Moves the focus to the window itself if w or a child of it holds it. Call it before disabling or
// hiding w: Qt would otherwise pass the focus on to the next control in the tab order.
void ParkFocus(QWidget* w) {
    QWidget* win = w->window();
    QWidget* f = win->focusWidget();
    if (f && f != win && (f == w || w->isAncestorOf(f))) win->setFocus(Qt::OtherFocusReason);
}

// Takes buttons, labels and line edits; any other widget, or null, is left alone. An unchanged
// text returns early, which saves a repaint and, in a line edit, keeps the cursor where it is.
void ApplyText(QWidget* w, const QString& s) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text() == s) return;
        b->setText(s);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text() == s) return;
        l->setText(s);
        // Only after setText, as Fit measures the label's current text.
        if (auto* fit = dynamic_cast<FitLabel*>(l)) fit->Fit();
        // A label can carry a list widget in this property; its text then also serves as that
        // list's accessible name.
        if (auto* list = qobject_cast<QWidget*>(l->property(kNamesList).value<QObject*>()))
            list->setAccessibleName(s);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() == s) return;
        e->setText(s);
    } else {
        return;
    }
    w->setAccessibleName(s);
}

QString TextOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return {};
}

// An index outside the list, such as -1, removes the selection.
void SelectRow(QListWidget* lb, int index) {
    if (index >= 0 && index < lb->count()) {
        lb->setCurrentRow(index);
        lb->scrollToItem(lb->item(index));
    } else {
        lb->setCurrentRow(-1);
        lb->clearSelection();
    }
}

}  // namespace qt_internal

using namespace qt_internal;

void QtPlatform::SetText(int id, std::string_view text) {
    // The view may not outlive the call, so the text is copied first and the lambda captures the
    // copy by value.
    const QString s = Q(text);
    Change([=, this] { ApplyText(Widget(id), s); });
}

std::string QtPlatform::GetText(int id) {
    std::string out;
    // The lambda writes to a local by reference, so it must have run by the time Invoke returns;
    // the other getters built this way rely on the same.
    Invoke([&] { out = TextOf(Widget(id)).toStdString(); });
    return out;
}

void QtPlatform::Enable(int id, bool on) {
    Change([=, this] {
        QWidget* w = Widget(id);
        if (!w) return;
        if (!on) ParkFocus(w);
        w->setEnabled(on);
    });
}

bool QtPlatform::IsEnabled(int id) {
    bool on = false;
    Invoke([&] {
        if (QWidget* w = Widget(id)) on = w->isEnabled();
    });
    return on;
}

void QtPlatform::Show(int id, bool on) {
    Change([=, this] {
        QWidget* w = Widget(id);
        if (!w) return;
        if (!on) ParkFocus(w);
        w->setVisible(on);
    });
}

bool QtPlatform::IsShown(int id) {
    bool on = false;
    Invoke([&] {
        // isHidden tells the control's own state; isVisible would also be false while the window
        // around it is not shown.
        if (QWidget* w = Widget(id)) on = !w->isHidden();
    });
    return on;
}

void QtPlatform::MoveControl(int id, int x, int y, int w, int h) {
    Change([=, this] {
        if (QWidget* wd = Widget(id)) wd->setGeometry(x, y, w, h);
    });
}

Size QtPlatform::ControlSize(int id) {
    Size s;
    Invoke([&] {
        if (QWidget* w = Widget(id)) s = {w->width(), w->height()};
    });
    return s;
}

void QtPlatform::SliderSetup(int id, int min, int max, int tick) {
    Invoke([&] {
        if (auto* s = qobject_cast<QSlider*>(Widget(id))) {
            s->setRange(min, max);
            s->setTickInterval(tick);
            s->setPageStep(tick);
            // A twentieth of the tick, but at least 1: a tick of 100 steps by 5, a tick of 10
            // would give 0 and steps by 1.
            s->setSingleStep(tick / 20 > 0 ? tick / 20 : 1);
        }
    });
}

void QtPlatform::SetSliderPos(int id, int pos) {
    Invoke([&] {
        // setValue clamps to the current range, so SliderSetup has to come first.
        if (auto* s = qobject_cast<QSlider*>(Widget(id))) s->setValue(pos);
    });
}

int QtPlatform::SliderPos(int id) {
    // Reads the stored value, not the widget, and so needs no Invoke; an id without an entry gives
    // 0.
    auto it = sliderValues_.find(id);
    return it == sliderValues_.end() ? 0 : it->second->load();
}

// Begins a filling: reset, then ListBoxAdd for the entries, then ListBoxSelect, which shows the
// box. fillingBox_ is set only after the clearing has been handed to Change, so that entries
// posted by ListBoxAdd follow it.
void QtPlatform::ListBoxReset(int id) {
    Change([=, this] {
        auto* lb = qobject_cast<QListWidget*>(Widget(id));
        if (!lb) return;
        BeginFilling(lb);
        lb->clear();
        marks_.erase(id);
    });
    fillingBox_ = id;
}

void QtPlatform::BeginFilling(QListWidget* lb) {
    lb->setUpdatesEnabled(false);
    // Shown all the same if no line is selected soon: the entries are never left unseen.
    QTimer::singleShot(100, lb, [this, lb, filling = ++fillings_] {
        if (filling == fillings_) EndFilling(lb);
    });
}

void QtPlatform::EndFilling(QListWidget* lb) {
    // Both ListBoxSelect and the timer may get here; the later one finds updates on and does
    // nothing.
    if (!lb->updatesEnabled()) lb->setUpdatesEnabled(true);  // one paint of the box as filled
}

void QtPlatform::ListBoxAdd(int id, std::string_view text) {
    // An entry keeps its newline; the box shows the text before it.
    std::string_view shown = text;
    // Just one newline is dropped: a text ending in two keeps the first.
    if (!shown.empty() && shown.back() == '\n') shown.remove_suffix(1);
    const QString s = Q(shown);
    auto add = [=, this] {
        auto* lb = qobject_cast<QListWidget*>(Widget(id));
        if (!lb) return;
        AddEntry(id, lb, s);
    };
    if (fillingBox_.load() == id && !OnGuiThread() && window_ && !closing_) {
        // Nothing of the box is shown yet: no need to wait for each entry.
        QMetaObject::invokeMethod(
            window_,
            [this, add] {
                // Checked again because closing may begin between posting and running. Events
                // posted to one receiver from one thread run in order, so the entries keep theirs.
                if (!closing_) add();
            },
            Qt::QueuedConnection);
        return;
    }
    Change(add);
}

void QtPlatform::AddEntry(int id, QListWidget* lb, const QString& s) {
    // Constructing the item with the list as parent appends it and gives the list ownership.
    auto* item = new QListWidgetItem(s, lb);
    const int extent = listExtents_[id];
    // The extent is read as each entry is added, so it has to be set before the filling; 0, also
    // the value for a box without one, keeps the default size.
    if (extent > 0) item->setSizeHint(QSize(extent, lb->fontMetrics().height() + 2));
    if (status_) MarkNewEntry(id, lb);
}

void QtPlatform::ListBoxSelect(int id, int index) {
    // Ends the posting shortcut first, so a later ListBoxAdd goes through Change again.
    if (fillingBox_.load() == id) fillingBox_ = -1;
    Change([=, this] {
        auto* lb = qobject_cast<QListWidget*>(Widget(id));
        if (!lb) return;
        SelectRow(lb, index);
        // After the selection and scrolling, so that the first paint already shows both.
        EndFilling(lb);
    });
}

void QtPlatform::ListBoxSetHorizontalExtent(int id, int pixels) {
    Invoke([&] { listExtents_[id] = pixels; });
}

void QtPlatform::ListViewSetup(int id, const std::vector<ListColumn>& columns,
                               const std::vector<std::string>& rowLabels, bool scrollBars) {
    Invoke([&] {
        auto* t = dynamic_cast<RecordTable*>(Widget(id));
        if (!t) return;
        // Rows as tight as a list view's, so that all 21 fit the height the dialog gives.
        const int em =
            t->font().pixelSize() > 0 ? t->font().pixelSize() : t->fontMetrics().height();
        // A font of 12 pixels gives rows of 13, hence 273 for 21 rows, and a header of 20.
        const int rowHeight = em + 1;
        // The header's height before its sections: set after them, it lays them all out again.
        t->horizontalHeader()->setFixedHeight(em + 8);
        t->setColumnCount(static_cast<int>(columns.size()));
        QStringList headers;
        for (const ListColumn& c : columns) headers << Q(c.header);
        t->setHorizontalHeaderLabels(headers);
        for (size_t c = 0; c < columns.size(); ++c)
            t->setColumnWidth(static_cast<int>(c), columns[c].width);
        t->setRowCount(static_cast<int>(rowLabels.size()));
        t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // The minimum goes first, since a style's larger minimum would keep the rows from becoming
        // this low.
        t->verticalHeader()->setMinimumSectionSize(rowHeight);
        t->verticalHeader()->setDefaultSectionSize(rowHeight);
        for (int r = 0; r < t->rowCount(); ++r) t->setRowHeight(r, rowHeight);
        for (size_t r = 0; r < rowLabels.size(); ++r)
            t->Item(static_cast<int>(r), 0)->setText(Q(rowLabels[r]));
        if (!scrollBars) {
            t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
    });
}

void QtPlatform::ListViewInsertRow(int id, int row) {
    Change([=, this] {
        auto* t = dynamic_cast<RecordTable*>(Widget(id));
        // row may equal the row count, which appends; deleting needs an existing row.
        if (!t || row < 0 || row > t->rowCount()) return;
        t->insertRow(row);
        t->setRowHeight(row, t->verticalHeader()->defaultSectionSize());
        t->ReapplyColours(row);
    });
}

void QtPlatform::ListViewDeleteRow(int id, int row) {
    Change([=, this] {
        auto* t = dynamic_cast<RecordTable*>(Widget(id));
        if (!t || row < 0 || row >= t->rowCount()) return;
        t->removeRow(row);
        t->ReapplyColours(row);
    });
}

void QtPlatform::ListViewDeleteAll(int id) {
    Change([=, this] {
        // Columns and headers stay, and rowColours is not touched here: rows inserted later take
        // the colours recorded for their positions.
        if (auto* t = dynamic_cast<RecordTable*>(Widget(id))) t->setRowCount(0);
    });
}

int QtPlatform::ListViewRowCount(int id) {
    int n = 0;
    Invoke([&] {
        if (auto* t = dynamic_cast<RecordTable*>(Widget(id))) n = t->rowCount();
    });
    return n;
}

std::string QtPlatform::GetCell(int id, int row, int col) {
    std::string out;
    Invoke([&] {
        auto* t = dynamic_cast<RecordTable*>(Widget(id));
        if (!t || row < 0 || row >= t->rowCount() || col < 0 || col >= t->columnCount()) return;
        // Uses item, not Item, so that reading never creates a cell.
        if (QTableWidgetItem* it = t->item(row, col)) out = it->text().toStdString();
    });
    return out;
}

void QtPlatform::SetCell(int id, int row, int col, std::string_view text) {
    const QString s = Q(text);
    Change([=, this] {
        auto* t = dynamic_cast<RecordTable*>(Widget(id));
        if (!t || row < 0 || row >= t->rowCount() || col < 0 || col >= t->columnCount()) return;
        t->Item(row, col)->setText(s);
    });
}

void QtPlatform::SetRowColour(int id, int row, Rgb colour) {
    const QColor c = ToQColor(colour);
    Change([=, this] {
        auto* t = dynamic_cast<RecordTable*>(Widget(id));
        if (!t || row < 0 || row >= t->rowCount()) return;
        // Returning early is right only while the cells match the record, which Item and
        // ReapplyColours see to.
        if (auto it = t->rowColours.find(row); it != t->rowColours.end() && it->second == c) return;
        t->rowColours[row] = c;
        // Item creates the row's missing cells, so the loop below can pass item's result on
        // without a null check.
        for (int col = 0; col < t->columnCount(); ++col) t->Item(row, col)->setForeground(c);
        // The new colour shows before the call returns.
        QRect rowRect;
        for (int col = 0; col < t->columnCount(); ++col)
            rowRect |= t->visualItemRect(t->item(row, col));
        // repaint draws at once, where update would only schedule it, and is limited to this row's
        // rectangle.
        if (t->isVisible() && !rowRect.isEmpty()) t->viewport()->repaint(rowRect);
    });
}
}  // namespace demo
