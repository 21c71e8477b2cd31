// Going back in a run on Qt: the snapshot of the canvas and the controls and its restoring,
// the held picture, and the picture as PNG.
#include <QBuffer>
#include <QListWidget>
#include <mutex>

#include "shell/qt/qt_internal.h"
#include "shell/qt/qt_platform.h"

namespace demo {
using namespace qt_internal;

namespace {

struct QtSnapshot : ScreenSnapshot {
    QImage canvas;
    struct Control {
        int id = 0;
        QString text;
        bool enabled = true;
        bool hidden = false;
        QStringList entries;  // a list box's
        int current = -1;
        std::vector<std::vector<std::optional<QString>>> rows;  // a list view's cells
        std::map<int, QColor> colours;
        std::vector<std::pair<QString, int>> columns;  // a list view's headers and widths
    };
    std::vector<Control> controls;
};

}  // namespace

std::unique_ptr<ScreenSnapshot> QtPlatform::TakeSnapshot() {
    AwaitStartPicture();
    auto snap = std::make_unique<QtSnapshot>();
    {
        std::lock_guard lk(canvasMu_);
        snap->canvas = canvas_.copy();
    }
    Invoke([&] {
        for (const auto& [id, w] : widgets_) {
            QtSnapshot::Control c;
            c.id = id;
            c.text = TextOf(w);
            c.enabled = w->isEnabled();
            c.hidden = w->isHidden();
            if (auto* lb = qobject_cast<QListWidget*>(w)) {
                for (int i = 0; i < lb->count(); ++i) c.entries << lb->item(i)->text();
                c.current = lb->currentRow();
            } else if (auto* t = dynamic_cast<RecordTable*>(w)) {
                for (int r = 0; r < t->rowCount(); ++r) {
                    std::vector<std::optional<QString>> row;
                    for (int col = 0; col < t->columnCount(); ++col) {
                        const QTableWidgetItem* it = t->item(r, col);
                        row.push_back(it ? std::optional<QString>(it->text()) : std::nullopt);
                    }
                    c.rows.push_back(std::move(row));
                }
                c.colours = t->rowColours;
                for (int col = 0; col < t->columnCount(); ++col) {
                    const QTableWidgetItem* h = t->horizontalHeaderItem(col);
                    c.columns.emplace_back(h ? h->text() : QString(), t->columnWidth(col));
                }
            }
            snap->controls.push_back(std::move(c));
        }
    });
    return snap;
}

void QtPlatform::RestoreSnapshot(const ScreenSnapshot& snapshot) {
    AwaitStartPicture();
    const auto& snap = dynamic_cast<const QtSnapshot&>(snapshot);
    {
        std::lock_guard lk(canvasMu_);
        if (snap.canvas.size() == canvas_.size()) canvas_ = snap.canvas.copy();
    }
    Dirty(QRect(QPoint(0, 0), QSize(client_.w, client_.h)));
    Invoke([&] {
        for (const QtSnapshot::Control& c : snap.controls) {
            QWidget* w = Widget(c.id);
            if (!w) continue;
            ApplyText(w, c.text);
            if (auto* lb = qobject_cast<QListWidget*>(w)) {
                bool same = lb->count() == c.entries.size();
                for (int i = 0; same && i < lb->count(); ++i)
                    same = lb->item(i)->text() == c.entries[i];
                if (!same) {
                    lb->clear();
                    for (const QString& e : c.entries) AddEntry(c.id, lb, e);
                }
                SelectRow(lb, c.current);
            } else if (auto* t = dynamic_cast<RecordTable*>(w)) {
                // A run may set a list's columns up anew after the point gone back to.
                t->setColumnCount(static_cast<int>(c.columns.size()));
                for (int col = 0; col < t->columnCount(); ++col) {
                    const auto& [header, width] = c.columns[static_cast<size_t>(col)];
                    QTableWidgetItem* h = t->horizontalHeaderItem(col);
                    if (!h || h->text() != header)
                        t->setHorizontalHeaderItem(col, new QTableWidgetItem(header));
                    if (t->columnWidth(col) != width) t->setColumnWidth(col, width);
                }
                t->setRowCount(static_cast<int>(c.rows.size()));
                t->rowColours = c.colours;
                for (int r = 0; r < t->rowCount(); ++r) {
                    const auto& row = c.rows[static_cast<size_t>(r)];
                    for (int col = 0; col < t->columnCount(); ++col) {
                        const auto& text = static_cast<size_t>(col) < row.size()
                                               ? row[static_cast<size_t>(col)]
                                               : std::nullopt;
                        if (!text) {
                            delete t->takeItem(r, col);
                        } else if (QTableWidgetItem* it = t->Item(r, col); it->text() != *text) {
                            it->setText(*text);
                        }
                    }
                }
                t->ReapplyColours(0);
            }
            if (!c.enabled) ParkFocus(w);
            w->setEnabled(c.enabled);
            if (c.hidden) ParkFocus(w);
            w->setVisible(!c.hidden);
        }
    });
}

void QtPlatform::HoldPicture(bool hold) {
    Invoke([&] {
        // Held, no part of the window paints: the screen keeps what it showed. Released, the
        // whole window paints what stands now, at once: a menu closed during the hold (上一步
        // chosen from it) left its place on the X screen unpainted, and an update alone did
        // not paint it again.
        if (!window_) return;
        held_ = hold;
        window_->setUpdatesEnabled(!hold);
        if (!hold) window_->repaint();
    });
}

std::string QtPlatform::PicturePng(const Rect& area) {
    AwaitStartPicture();
    const QRect r(area.l, area.t, area.r - area.l, area.b - area.t);
    QImage picture;
    if (OnGuiThread() && window_) {
        // As the window shows it: a list view standing on the drawing area is in the picture.
        picture = window_->grab(r).toImage();
    } else {
        std::lock_guard lk(canvasMu_);
        picture = canvas_.copy(r);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}
}  // namespace demo
