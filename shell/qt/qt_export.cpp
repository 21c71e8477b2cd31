// 导出动画 on Qt: the pictures of a run's replay as pixels, the progress box, and the key of
// the menu entry.
#include <QApplication>
#include <QEventLoop>
#include <QKeySequence>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <mutex>

#include "shell/qt/qt_internal.h"
#include "shell/qt/qt_platform.h"

namespace demo {
using namespace qt_internal;

namespace {

// While a progress box is up, the main window takes no input: it opens only after a second,
// and a click or a step key meanwhile would change the run being gone through.
class NoInput : public QObject {
  public:
    explicit NoInput(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~NoInput() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu: {
                auto* w = qobject_cast<QWidget*>(watched);
                if (w && window_ && w->window() == window_) return true;
                break;
            }
            default:
                break;
        }
        return QObject::eventFilter(watched, e);
    }

  private:
    QPointer<QWidget> window_;
};

}  // namespace

void QtPlatform::FramePixels(const Rect& area, Pixels& out) {
    AwaitStartPicture();
    const QRect r(area.l, area.t, area.r - area.l, area.b - area.t);
    out.w = r.width();
    out.h = r.height();
    out.rgb.assign(static_cast<size_t>(out.w) * static_cast<size_t>(out.h), 0);
    {
        std::lock_guard lk(canvasMu_);
        const QRect in = r & canvas_.rect();
        for (int y = in.top(); y <= in.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(canvas_.constScanLine(y));
            Rgb* to = &out.rgb[static_cast<size_t>(y - r.top()) * out.w + (in.left() - r.left())];
            for (int x = in.left(); x <= in.right(); ++x) *to++ = line[x] & 0xffffff;
        }
    }
    // Controls standing on the area are in the picture, as the window shows them: each drawn
    // by itself, on the GUI thread (after every change the run asked for before).
    Invoke([&] {
        // A widget whose updates are off renders none of its children (a list's rows): while
        // the picture is held they are on for the rendering alone, and the paint this asks for
        // finds them off again.
        const bool held = window_ && !window_->updatesEnabled();
        bool opened = false;
        for (const auto& [id, w] : widgets_) {
            if (w->isHidden() || !w->geometry().intersects(r)) continue;
            if (held && !opened) {
                window_->setUpdatesEnabled(true);
                opened = true;
            }
            QImage image(w->size(), QImage::Format_RGB32);
            image.fill(Qt::black);
            {
                QPainter p(&image);
                w->render(&p, QPoint(), QRegion(),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
            }
            const QRect on = w->geometry() & r;
            for (int y = on.top(); y <= on.bottom(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y - w->y()));
                Rgb* to =
                    &out.rgb[static_cast<size_t>(y - r.top()) * out.w + (on.left() - r.left())];
                for (int x = on.left(); x <= on.right(); ++x) *to++ = line[x - w->x()] & 0xffffff;
            }
        }
        if (opened) window_->setUpdatesEnabled(false);
    });
}

bool QtPlatform::RunProgress(std::string_view caption, std::string_view text,
                             const std::function<std::optional<double>()>& poll) {
    bool cancelled = false;
    const QString title = Q(caption), body = Q(text);
    Invoke([&] {
        QProgressDialog box(body, QString(), 0, 1000, window_);
        box.setWindowTitle(title);
        box.setWindowModality(Qt::WindowModal);
        auto* cancel = new QPushButton(QString::fromUtf8("取消"), &box);
        cancel->setAccessibleName(QString::fromUtf8("取消"));
        box.setCancelButton(cancel);
        box.setAutoClose(false);
        box.setAutoReset(false);
        box.setMinimumDuration(1000);
        openBoxes_.emplace_back(&box);
        NoInput noInput(window_);
        QEventLoop loop;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            if (box.wasCanceled()) {
                cancelled = true;
                loop.quit();
                return;
            }
            const std::optional<double> part = poll();
            if (!part) {
                loop.quit();
                return;
            }
            box.setValue(static_cast<int>(*part * 1000));
        });
        QObject::connect(&box, &QProgressDialog::canceled, &loop, [&] {
            cancelled = true;
            loop.quit();
        });
        // A box closed by closing the program (BeginClosing rejects it) ends the wait too.
        QObject::connect(&box, &QDialog::rejected, &loop, [&] {
            cancelled = true;
            loop.quit();
        });
        box.setValue(0);
        timer.start(10);
        loop.exec();
        std::erase_if(openBoxes_, [&](const QPointer<QDialog>& p) { return !p || p == &box; });
    });
    return !cancelled && !closing_;
}

void QtPlatform::InstallMenuKeys() {
    if (!host_) return;
    for (const MenuEntry& e : host_->MenuEntries()) {
        if (!e.keys.starts_with("Ctrl+")) continue;
        auto* key = new QShortcut(QKeySequence(Q(e.keys)), window_);
        key->setContext(Qt::WindowShortcut);
        const int command = e.command;
        QObject::connect(key, &QShortcut::activated, window_, [this, command] {
            if (closing_ || !initialized_ || !host_) return;
            // As the entry: only while it is enabled.
            for (const MenuEntry& now : host_->MenuEntries())
                if (now.command == command && now.enabled) host_->OnMenuEntry(command);
        });
    }
}

}  // namespace demo
