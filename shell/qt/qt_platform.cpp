// The platform object: the main dialog built from its template and opened, the round trips
// from a worker to the GUI thread, and what it tells of the screen and the system.
#include "shell/qt/qt_platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QWindow>
#include <cstdlib>

#include "shell/qt/qt_internal.h"
#include "shell/qt/qt_resources.h"

namespace demo {
using namespace qt_internal;

// ----- platform -----------------------------------------------------------------------------

QtPlatform::QtPlatform() = default;

QtPlatform::~QtPlatform() {
    AwaitStartPicture();
    if (startHelper_.valid()) startHelper_.wait();
    delete window_;
}

void QtPlatform::Invoke(const std::function<void()>& fn) {
    if (closing_) return;
    if (OnGuiThread()) {
        fn();
        return;
    }
    if (!window_) return;
    QMetaObject::invokeMethod(
        window_,
        [this, &fn] {
            // What the worker drew before it is shown with the change, not after it.
            UpdateDirty();
            if (!closing_) fn();
        },
        Qt::BlockingQueuedConnection);
}

void QtPlatform::Change(std::function<void()> fn) {
    if (closing_) return;
    if (held_ && !OnGuiThread() && window_) {
        // Nothing is shown while the picture is held: the worker need not wait for each
        // change. Changes keep their order, and any later wait for the GUI thread comes
        // after them.
        QMetaObject::invokeMethod(
            window_,
            [this, fn = std::move(fn)] {
                if (!closing_) fn();
            },
            Qt::QueuedConnection);
        return;
    }
    Invoke(fn);
}

QWidget* QtPlatform::Widget(int id) const {
    auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

QFont QtPlatform::DialogFont(const DialogTemplate& tpl) const {
    QFont f(QFont::substitute(Q(tpl.fontFace)));
    f.setPixelSize(tpl.fontPoints * 96 / 72);  // points at 96 dots per inch
    return f;
}

void QtPlatform::OpenMainDialog(const DialogTemplate& tpl, DialogHost& host, Rgb background) {
    host_ = &host;
    std::future<QImage> blank = BeginStartPicture(host, background);
    window_ = new QtMainWindow(*this, host);
    window_->setObjectName(QString::number(tpl.id));
    window_->setWindowTitle(Q(tpl.caption));
    window_->setAccessibleName(Q(tpl.caption));
    // The application's icon is the window's; a window opened without one draws it.
    if (QApplication::windowIcon().isNull()) window_->setWindowIcon(ProgramIcon());
    const QFont font = DialogFont(tpl);
    window_->setFont(font);
    QPalette pal = window_->palette();
    pal.setColor(QPalette::Window, ToQColor(background));
    window_->setPalette(pal);
    const BaseUnits units = UnitsOf(font);
    // Teacher mode: a strip below the client area, which is shorter by its height.
    if (const std::optional<TextFont> strip = host.StatusLineFont()) MakeStatusStrip(*strip);

    for (const ControlTemplate& c : tpl.controls) {
        QWidget* w = nullptr;
        const QString text = Q(c.text);
        switch (c.kind) {
            case ControlKind::Button:
            case ControlKind::DefaultButton: {
                auto* b = new QPushButton(text, window_);
                b->setAutoDefault(false);
                const int id = c.id;
                QObject::connect(b, &QPushButton::clicked, window_, [this, id] {
                    if (!closing_ && host_) host_->OnCommand(id);
                });
                w = b;
                break;
            }
            case ControlKind::Static:
            case ControlKind::StaticCentred: {
                auto* l = new FitLabel(text, window_);
                l->setAlignment(c.kind == ControlKind::StaticCentred
                                    ? Qt::AlignCenter
                                    : Qt::AlignLeft | Qt::AlignVCenter);
                w = l;
                break;
            }
            case ControlKind::Slider: {
                auto* s = new QSlider(Qt::Horizontal, window_);
                s->setTickPosition(QSlider::TicksAbove);
                auto value = std::make_unique<std::atomic<int>>(s->value());
                std::atomic<int>* cache = value.get();
                QObject::connect(s, &QSlider::valueChanged, s, [cache](int v) { cache->store(v); });
                sliderValues_[c.id] = std::move(value);
                s->setAccessibleName(Q("延时控制(快←→慢)"));
                w = s;
                break;
            }
            case ControlKind::ListBox: {
                auto* lb = new QListWidget(window_);
                lb->setSelectionMode(QAbstractItemView::SingleSelection);
                lb->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
                lb->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                lb->setUniformItemSizes(true);
                AnnounceGoneEntries(lb);
                if (status_) MakeTeacherListing(lb);
                w = lb;
                break;
            }
            case ControlKind::ListView:
                w = new RecordTable(window_);
                break;
            case ControlKind::Radio:
                w = new QRadioButton(text, window_);
                break;
            case ControlKind::Edit:
                w = new QLineEdit(text, window_);
                break;
            case ControlKind::Icon: {
                auto* l = new QLabel(window_);
                l->setPixmap(ProgramIcon().pixmap(32, 32));
                w = l;
                break;
            }
        }
        w->setGeometry(DluRect(units, c.x, c.y, c.w, c.h));
        w->setObjectName(QString::number(c.id));
        if (!text.isEmpty()) w->setAccessibleName(text);
        if (c.hidden) w->hide();
        w->installEventFilter(window_);
        widgets_[c.id] = w;
    }
    window_->installEventFilter(window_);
    InstallMenuKeys();

    // Nothing is painted before set-up has placed the controls and made the canvas: the first
    // frame shown is the finished dialog.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen->availableGeometry();
    window_->setUpdatesEnabled(false);
    // A window manager that frames the window: the window with its frame covers the work area
    // exactly, its size fixed and its place set before it is shown, so that it is shown where
    // it stays. There is no other size to restore or resize to.
    std::optional<QMargins> frame;
    if (WindowManagerRuns()) {
        window_->setFixedSize(work.size());
        frame = FrameOfWindowManager(window_, 2000);
        if (!frame) {
            window_->setMinimumSize(0, 0);
            window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }
    if (frame) {
        const QRect client = work.marginsRemoved(*frame);
        window_->setFixedSize(client.size());
        window_->setGeometry(client);
        window_->show();
    } else {
        // Maximized over the available area; a bare X server has no window manager to do it,
        // so the geometry is set first.
        window_->setGeometry(work);
        window_->showMaximized();
    }
    QElapsedTimer t;
    t.start();
    while (!(window_->windowHandle() && window_->windowHandle()->isExposed()) && t.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    client_ = {window_->width(), window_->height() - StatusStripHeight()};
    if (status_) {
        status_->setGeometry(0, client_.h, client_.w, window_->height() - client_.h);
        status_->show();
    }
    if (!frame) {
        // Fixed at the maximized size. A window manager may then take away maximizing and put
        // the window back where it was before: the frame goes to the available area's corner.
        window_->setFixedSize(window_->size());
        window_->move(work.topLeft());
    }
    {
        QImage filled = blank.get();
        std::lock_guard lk(canvasMu_);
        if (filled.size() == QSize(client_.w, client_.h)) {
            canvas_ = std::move(filled);
        } else if (filled.width() >= client_.w && filled.height() >= client_.h) {
            // The top left part of it, the rows as long as they were filled.
            auto* whole = new QImage(std::move(filled));
            canvas_ = QImage(
                whole->bits(), client_.w, client_.h, whole->bytesPerLine(), QImage::Format_RGB32,
                [](void* image) { delete static_cast<QImage*>(image); }, whole);
        } else {
            canvas_ = QImage(client_.w, client_.h, QImage::Format_RGB32);
            canvas_.fill(ToQColor(background));
        }
    }
    host.OnInitDialog();
    initialized_ = true;
    EndStartPicture(!endBeforeExec_);

    // A list is named by the caption just above it, and the name follows the caption.
    for (const auto& [id, list] : widgets_) {
        if (!qobject_cast<QAbstractItemView*>(list)) continue;
        const QRect g = list->geometry();
        for (const auto& [labelId, w] : widgets_) {
            auto* label = qobject_cast<QLabel*>(w);
            const QRect lg = w->geometry();
            if (!label || std::abs(lg.bottom() + 1 - g.top()) > 2 || lg.right() < g.left() ||
                g.right() < lg.left())
                continue;
            label->setProperty(kNamesList, QVariant::fromValue<QObject*>(list));
            list->setAccessibleName(label->text());
        }
    }
    if (endBeforeExec_) return;
    window_->setUpdatesEnabled(true);
    // Whatever a dialog of set-up let paint before, the finished dialog is painted whole.
    window_->update();
}
Size QtPlatform::ScreenSize() {
    const QRect g = QGuiApplication::primaryScreen()->geometry();
    return {g.width(), g.height()};
}

int QtPlatform::ListFontHeight() {
    return window_ ? window_->font().pixelSize() : 16;
}

Rgb QtPlatform::SystemColour(SysColour which) {
    if (which == SysColour::Window) return MakeRgb(255, 255, 255);
    return FromQColor(QApplication::palette().color(QPalette::Button));
}

void QtPlatform::Post(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}
}  // namespace demo
