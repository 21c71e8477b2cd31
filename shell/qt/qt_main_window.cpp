// The main window (painting, minimizing, the window menu, the keys) and how the program
// closes: running and ending the main dialog, and closing the boxes a worker opened.
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <cstring>

#include "shell/qt/first_paint_stamp.h"
#include "shell/qt/qt_internal.h"
#include "shell/qt/qt_platform.h"

namespace demo {
using namespace qt_internal;

// ----- the main window ----------------------------------------------------------------------

namespace {

// On X a window manager's close (the close box, a task bar's "close") comes to the window as a
// WM_DELETE_WINDOW message. While a modal box is open Qt drops it, as it drops the input to a
// window behind a modal; the close box is to end the program all the same, so the message is
// taken here and the window closed as its close box closes it when nothing stands before it.
class CloseBoxFilter : public QAbstractNativeEventFilter {
  public:
    explicit CloseBoxFilter(QtMainWindow* window) : window_(window) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        if ((ev->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        const auto* cm = static_cast<const xcb_client_message_event_t*>(message);
        QWindow* handle = window_->windowHandle();
        if (cm->format != 32 || !handle || cm->window != handle->winId()) return false;
        // Nothing modal before the window: Qt gives it the close itself.
        QWindow* modal = QGuiApplication::modalWindow();
        if (!modal || modal == handle || !Atoms()) return false;
        if (cm->type != protocols_ || cm->data.data32[0] != deleteWindow_) return false;
        // From the event loop, as the close box's own close comes.
        QTimer::singleShot(0, window_, [w = window_] { w->close(); });
        return true;
    }

  private:
    // The two atoms, asked of the X server at the first message to the window.
    bool Atoms() {
        if (protocols_ != XCB_ATOM_NONE) return true;
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c) return false;
        const auto intern = [c](const char* name) {
            return xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
        };
        const xcb_intern_atom_cookie_t p = intern("WM_PROTOCOLS"), d = intern("WM_DELETE_WINDOW");
        const auto atom = [c](xcb_intern_atom_cookie_t cookie) {
            xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookie, nullptr);
            const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
            std::free(r);
            return a;
        };
        protocols_ = atom(p);
        deleteWindow_ = atom(d);
        return protocols_ != XCB_ATOM_NONE && deleteWindow_ != XCB_ATOM_NONE;
    }

    QtMainWindow* window_;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
};

}  // namespace

QtMainWindow::QtMainWindow(QtPlatform& platform, DialogHost& host)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      platform_(platform),
      host_(host) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    static const bool factory = [] {
        QAccessible::installFactory(MainWindowAccessibleFactory);
        return true;
    }();
    (void)factory;
    // For the start benchmark: when the first frame is on the X server, and where.
    FirstPaintStamp::Watch(this, "first-paint");
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        closeBox_ = std::make_unique<CloseBoxFilter>(this);
        qApp->installNativeEventFilter(closeBox_.get());
    }
}

QtMainWindow::~QtMainWindow() {
    if (closeBox_) qApp->removeNativeEventFilter(closeBox_.get());
}

void QtMainWindow::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // The parts of a region, not its bounding rectangle: a redrawn tree asks for many small
    // areas spread over the drawing area.
    const bool overDrawn = platform_.StartPictureShown();
    for (const QRect& r : e->region()) platform_.PaintCanvas(p, r, isMinimized(), overDrawn);
}

void QtMainWindow::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(e);
        if ((windowState() & Qt::WindowMinimized) && !(change->oldState() & Qt::WindowMinimized) &&
            platform_.initialized_ && !closingBegun_)
            host_.OnMinimize();
        // The window has no restored size (a window manager may offer "restore" all the
        // same, or un-maximize on a double click on the title bar): it goes back to maximized.
        // Also during set-up: a dialog that set-up opens keeps the window in its loop.
        const auto kept = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
        if (!(windowState() & kept) && !closingBegun_) {
            QTimer::singleShot(0, this, [this] {
                if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) &&
                    !closingBegun_) {
                    setWindowState(windowState() | Qt::WindowMaximized);
                    if (QScreen* s = screen()) move(s->availableGeometry().topLeft());
                }
            });
        }
    }
    QDialog::changeEvent(e);
}

void QtMainWindow::contextMenuEvent(QContextMenuEvent* e) {
    OpenWindowMenu(e->globalPos());
}

void QtMainWindow::OpenWindowMenu(const QPoint& globalPos) {
    if (closingBegun_ || !platform_.initialized_) return;
    QMenu menu(this);
    QAction* about = nullptr;
    if (const std::string entry = host_.AboutEntryText(); !entry.empty()) {
        about = menu.addAction(Q(entry));
        about->setObjectName("IDM_ABOUTBOX");
    }
    std::map<QAction*, int> commands;
    for (const MenuEntry& e : host_.MenuEntries()) {
        QAction* a = menu.addAction(e.keys.empty() ? Q(e.text) : Q(e.text) + '\t' + Q(e.keys));
        a->setObjectName(QString("menu-%1").arg(e.command));
        a->setEnabled(e.enabled);
        commands[a] = e.command;
    }
    if (menu.isEmpty()) return;
    QAction* chosen = menu.exec(globalPos);
    if (!chosen || closingBegun_) return;
    if (chosen == about) {
        host_.OnAboutEntry();
    } else if (auto it = commands.find(chosen); it != commands.end()) {
        host_.OnMenuEntry(it->second);
    }
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress || closingBegun_ || !platform_.initialized_)
        return QDialog::eventFilter(watched, e);
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return QDialog::eventFilter(watched, e);
    const auto* key = static_cast<QKeyEvent*>(e);
    if (platform_.TeacherKey(w, key)) return true;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QDialog::eventFilter(watched, e);
    // A presenter remote's keys, wherever the focus is; the slider keeps its arrows.
    const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
    if (arrow && qobject_cast<QSlider*>(w)) return QDialog::eventFilter(watched, e);
    switch (key->key()) {
        case Qt::Key_PageDown:
        case Qt::Key_Right:
            host_.OnStepKey(true);
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_Left:
            host_.OnStepKey(false);
            return true;
        default:
            return QDialog::eventFilter(watched, e);
    }
}

void QtMainWindow::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // Enter presses the focused button. Elsewhere it does nothing: the buttons are no
        // default buttons, so that Enter can never end the program unasked.
        auto* b = qobject_cast<QAbstractButton*>(focusWidget());
        if (b && b->window() == this && b->isEnabled() && b->isVisible()) b->click();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_F10 && mods == Qt::ShiftModifier) {
        // As the Menu key: at the focused control, or in the middle of the window.
        QWidget* f = focusWidget();
        OpenWindowMenu(f && f != this ? f->mapToGlobal(f->rect().center())
                                      : mapToGlobal(rect().center()));
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void QtMainWindow::done(int result) {
    if (!closingBegun_) {
        closingBegun_ = true;
        platform_.BeginClosing();
        host_.OnClosing();
    }
    if (host_.RunFinished()) {
        QDialog::done(result);
        return;
    }
    // Keep serving the worker's requests until it has ended, then close. The wait runs in
    // the dialog's own loop, not a nested one: a box the worker opened must be able to
    // return from its loop first.
    if (closeTimer_) return;
    closeTimer_ = new QTimer(this);
    QObject::connect(closeTimer_, &QTimer::timeout, this, [this, result] {
        if (!host_.RunFinished()) return;
        closeTimer_->stop();
        QDialog::done(result);
    });
    closeTimer_->start(2);
}
void QtPlatform::RunMainDialog(const DialogTemplate& tpl, DialogHost& host, Rgb background) {
    OpenMainDialog(tpl, host, background);
    if (endBeforeExec_) {
        window_->hide();
        return;
    }
    // Closed during set-up (its close box while set-up's dialog was open): nothing to run.
    if (window_->ClosingBegun()) return;
    window_->exec();
}

void QtPlatform::CloseMainDialog(int exitCode) {
    if (!window_) return;
    exitCode_ = exitCode;
    if (!initialized_ && OnGuiThread()) {
        endBeforeExec_ = true;  // set-up ends the program: the dialog is never run
        return;
    }
    if (OnGuiThread()) {
        window_->accept();
    } else {
        QMetaObject::invokeMethod(
            window_, [w = window_] { w->accept(); }, Qt::QueuedConnection);
    }
}

void QtPlatform::BeginClosing() {
    closing_ = true;
    for (auto& box : openBoxes_)
        if (box) box->reject();
    for (auto& [handle, box] : modeless_)
        if (box) box->close();
}

}  // namespace demo
