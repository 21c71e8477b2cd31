// The teacher's control of a run on Qt: the strip below the client area that says where the
// run stands, the marks beside the listing's lines, and the keys and the double click that
// reach the shell. None of it exists unless the host asks for the strip.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSlider>
#include <QStyledItemDelegate>

#include "shell/qt/qt_internal.h"
#include "shell/qt/qt_platform.h"

namespace demo {
using namespace qt_internal;

namespace {

// An entry's mark, as item data.
constexpr int kMarkRole = Qt::UserRole + 1;

// The listing's lines shifted right by a margin, in which a marked line has a red dot.
class MarkDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem line(option);
        line.rect.setLeft(option.rect.left() + QtPlatform::kMarkMargin);
        QStyledItemDelegate::paint(p, line, index);
        if (!index.data(kMarkRole).toBool()) return;
        const int d = std::min(QtPlatform::kMarkMargin - 4, option.rect.height() - 4);
        const QRect dot(option.rect.left() + (QtPlatform::kMarkMargin - d) / 2,
                        option.rect.top() + (option.rect.height() - d) / 2, d, d);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(ToQColor(QtPlatform::kMarkColour));
        p->drawEllipse(dot);
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(QtPlatform::kMarkMargin, 0);
    }
};

}  // namespace

void QtPlatform::MakeStatusStrip(const TextFont& face) {
    status_ = new QLabel(window_);
    status_->setObjectName(QStringLiteral("teacherStrip"));
    status_->setFont(DrawingFont(face.face, face.height));
    status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status_->setIndent(8);
    // The dialog's background, whatever the canvas above it shows.
    status_->setAutoFillBackground(true);
    status_->setTextFormat(Qt::PlainText);
    status_->setAccessibleName(QString());
    status_->setAccessibleDescription(QString::fromUtf8("步数与计数"));
    status_->installEventFilter(window_);
}

int QtPlatform::StatusStripHeight() const {
    return status_ ? QFontMetrics(status_->font()).height() + 8 : 0;
}

void QtPlatform::MakeTeacherListing(QListWidget* lb) {
    lb->setItemDelegate(new MarkDelegate(lb));
    QObject::connect(lb, &QListWidget::itemDoubleClicked, window_, [this, lb](QListWidgetItem* it) {
        if (!closing_ && host_ && initialized_) host_->OnListingMark(lb->row(it));
    });
}

void QtPlatform::StatusLine(std::string_view text) {
    if (!status_ || closing_) return;
    const QString s = Q(text);
    const auto apply = [label = status_, s] {
        if (label->text() == s) return;
        label->setText(s);
        label->setAccessibleName(s);
    };
    if (OnGuiThread()) {
        apply();
    } else {
        // The worker goes on at once: the strip follows in the order of the other changes.
        QMetaObject::invokeMethod(status_, apply, Qt::QueuedConnection);
    }
}

void QtPlatform::ListBoxMarks(int id, const std::vector<int>& lines) {
    Change([=, this] {
        auto* lb = qobject_cast<QListWidget*>(Widget(id));
        if (!lb) return;
        std::set<int>& marks = marks_[id];
        marks = std::set<int>(lines.begin(), lines.end());
        for (int i = 0; i < lb->count(); ++i) ShowMark(lb->item(i), marks.contains(i));
    });
}

void QtPlatform::ShowMark(QListWidgetItem* item, bool marked) {
    if (item->data(kMarkRole).toBool() == marked) return;
    item->setData(kMarkRole, marked);
    // A screen reader hears the mark with its line.
    item->setData(Qt::AccessibleTextRole,
                  marked ? QVariant(QString::fromUtf8("断点 ") + item->text()) : QVariant());
}

void QtPlatform::MarkNewEntry(int id, QListWidget* lb) {
    auto it = marks_.find(id);
    if (it != marks_.end() && it->second.contains(lb->count() - 1))
        ShowMark(lb->item(lb->count() - 1), true);
}

bool QtPlatform::TeacherKey(QWidget* w, const QKeyEvent* key) {
    if (!status_ || !host_) return false;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+G is the jump entry's shortcut, installed with the window menu's keys.
    if (mods != Qt::NoModifier) return false;
    switch (key->key()) {
        case Qt::Key_Home:
        case Qt::Key_End:
            // The slider's own ends, and a text field's.
            if (qobject_cast<QSlider*>(w) || qobject_cast<QLineEdit*>(w)) return false;
            host_->OnJumpKey(key->key() == Qt::Key_Home ? JumpKey::First : JumpKey::Last);
            return true;
        case Qt::Key_F9:
            for (const auto& [id, c] : widgets_) {
                auto* lb = qobject_cast<QListWidget*>(c);
                if (!lb) continue;
                if (lb->currentRow() >= 0) host_->OnListingMark(lb->currentRow());
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace demo
