// Tests that need a real X display with a window manager on it (the close box, the frame).
// Such a test starts as any GUI test, offscreen; there it starts Xvfb and openbox, runs itself
// again in a child process on that display, and passes or fails as the child does. Without
// Xvfb or openbox it is skipped, saying so. In the child, OnWindowManagerDisplay() is true
// and the test does its work:
//
//     TEST(X, Y) {
//         if (!OnWindowManagerDisplay()) return RunOnWindowManagerDisplay();
//         ...
//     }
#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "tests/support/temp_folder.h"

namespace demo::gui {

// Set in the child's environment.
inline constexpr const char* kWindowManagerChild = "DEMO_GUI_WINDOW_MANAGER";
// The child's deadline: the longest a test on the display may take, far more than it needs.
inline constexpr int kChildDeadlineMs = 45000;
// The system libraries whose memory a child on the display keeps to its end, for the leak
// checker of the sanitized build.
inline constexpr const char* kSystemLeaks = "leak:libdbus-1.so\n";
// How long Xvfb and openbox may take to be ready.
inline constexpr int kDisplayDeadlineMs = 10000;

inline bool OnWindowManagerDisplay() {
    return std::getenv(kWindowManagerChild) && QGuiApplication::platformName() == "xcb";
}

// A connection of the test's own to the display the program is on.
struct XConnection {
    explicit XConnection(const char* display = nullptr) : c(xcb_connect(display, &screenIndex)) {}
    ~XConnection() { xcb_disconnect(c); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    bool Ok() const { return c && !xcb_connection_has_error(c); }
    xcb_window_t Root() const {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenIndex && it.rem; ++i) xcb_screen_next(&it);
        return it.data->root;
    }
    xcb_atom_t Atom(const char* name) const {
        auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }
    // Whether a window manager says it runs (the EWMH check window on the root).
    bool WindowManagerRuns() const {
        auto cookie =
            xcb_get_property(c, 0, Root(), Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(c, cookie, nullptr), &std::free);
        return reply && xcb_get_property_value_length(reply.get()) == 4;
    }
    // A client message of format 32 about `about`, sent to `to` with `mask`.
    void Send(xcb_window_t to, uint32_t mask, xcb_window_t about, xcb_atom_t type,
              std::initializer_list<uint32_t> data) const {
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = about;
        ev.type = type;
        int k = 0;
        for (uint32_t d : data) ev.data.data32[k++] = d;
        xcb_send_event(c, 0, to, mask, reinterpret_cast<const char*>(&ev));
        // A round trip: the server has sent the message on before this connection goes.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    xcb_connection_t* c = nullptr;
    int screenIndex = 0;
};

// How a close of the main window comes, as from a window manager.
enum class CloseBy {
    DeleteMessage,  // WM_DELETE_WINDOW straight to the window, as a window manager sends it
    WindowManager,  // the window manager asked to close it (_NET_CLOSE_WINDOW), as its close box
};

inline const char* NameOf(CloseBy how) {
    return how == CloseBy::DeleteMessage ? "DeleteMessage" : "WindowManager";
}
inline void PrintTo(CloseBy how, std::ostream* os) {
    *os << NameOf(how);
}

// Closes `w`'s window the way `how` says, from a connection of the test's own.
inline void CloseFromOutside(QWidget* w, CloseBy how) {
    XConnection x;
    if (!x.Ok()) {
        ADD_FAILURE() << "no connection to the display to close the window";
        return;
    }
    const auto window = static_cast<xcb_window_t>(w->windowHandle()->winId());
    if (how == CloseBy::DeleteMessage) {
        x.Send(window, XCB_EVENT_MASK_NO_EVENT, window, x.Atom("WM_PROTOCOLS"),
               {x.Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME});
    } else {
        // Source 2: a pager or a task bar, which a window manager obeys at once.
        x.Send(x.Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
               window, x.Atom("_NET_CLOSE_WINDOW"), {XCB_CURRENT_TIME, 2});
    }
}

// Ends a process this test started: asked first, then killed.
inline void EndProcess(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

// What the child has besides the display.
enum class ChildSession {
    DisplayOnly,
    // A D-Bus session of its own whose accessibility bus Qt joins, as with a screen reader on.
    AccessibilityBus,
};

// In the child: the accessibility bus of the session started (it starts on demand) and Qt
// joined to it; false, with a failure, if that does not happen in time.
inline bool AccessibilityOn() {
    QProcess send;
    send.start(QStringLiteral("dbus-send"), {"--session", "--print-reply", "--dest=org.a11y.Bus",
                                             "/org/a11y/bus", "org.a11y.Bus.GetAddress"});
    if (!send.waitForFinished(kDisplayDeadlineMs) || send.exitCode() != 0) {
        ADD_FAILURE() << "the accessibility bus did not start: "
                      << send.readAllStandardError().toStdString();
        return false;
    }
    QElapsedTimer t;
    t.start();
    while (!QAccessible::isActive() && t.elapsed() < kDisplayDeadlineMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(QAccessible::isActive())
        << "Qt did not join the accessibility bus within " << kDisplayDeadlineMs << " ms";
    return QAccessible::isActive();
}

// In the parent: the present test again on a display of its own under openbox (see the top).
inline void RunOnWindowManagerDisplay(ChildSession session = ChildSession::DisplayOnly) {
    const QString xvfbPath = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openboxPath = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfbPath.isEmpty() || openboxPath.isEmpty())
        GTEST_SKIP() << "needs Xvfb and openbox to run on a display with a window manager "
                        "(./demo test installs them); not found: "
                     << (xvfbPath.isEmpty() ? "Xvfb " : "")
                     << (openboxPath.isEmpty() ? "openbox" : "");

    const QString dbusRun = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    const bool a11yBus =
        QFileInfo::exists(QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service"));
    if (session == ChildSession::AccessibilityBus &&
        (dbusRun.isEmpty() ||
         QStandardPaths::findExecutable(QStringLiteral("dbus-send")).isEmpty() || !a11yBus))
        GTEST_SKIP() << "needs a D-Bus session with the accessibility bus (dbus-run-session, "
                        "dbus-send and at-spi2-core)";

    // Xvfb picks a free display and writes its number on the descriptor named.
    QProcess xvfb;
    xvfb.start(xvfbPath, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    QString number;
    QElapsedTimer t;
    t.start();
    while (!number.endsWith('\n') && t.elapsed() < kDisplayDeadlineMs &&
           xvfb.state() != QProcess::NotRunning) {
        xvfb.waitForReadyRead(100);
        number += QString::fromUtf8(xvfb.readAllStandardOutput());
    }
    if (!number.endsWith('\n')) {
        EndProcess(xvfb);
        FAIL() << "Xvfb gave no display number within " << kDisplayDeadlineMs
               << " ms: " << xvfb.readAllStandardError().toStdString();
    }
    const QString display = ':' + number.trimmed();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    QProcess openbox;
    openbox.setProcessEnvironment(env);
    openbox.setProcessChannelMode(QProcess::MergedChannels);
    openbox.start(openboxPath, {"--sm-disable"});
    bool ready = false;
    {
        XConnection x(display.toUtf8().constData());
        while (x.Ok() && !(ready = x.WindowManagerRuns()) && t.elapsed() < kDisplayDeadlineMs &&
               openbox.state() != QProcess::NotRunning)
            QThread::msleep(20);
    }
    if (!ready) {
        const std::string said = openbox.readAll().toStdString();
        EndProcess(openbox);
        EndProcess(xvfb);
        FAIL() << "openbox was not running on " << display.toStdString() << " within "
               << kDisplayDeadlineMs << " ms: " << said;
    }

    // Under the leak checker: what the X platform's system libraries keep until the process
    // ends is theirs (D-Bus's connection to the session, found by Qt on X only), not a leak
    // of the programs'.
    demo::testing::TempFolder own("demo-gui-display");
    const std::string suppressions = own.Write("leaks.supp", kSystemLeaks);
    const QByteArray lsan = qgetenv("LSAN_OPTIONS");
    env.insert("LSAN_OPTIONS", QString::fromUtf8(lsan) + (lsan.isEmpty() ? "" : ":") +
                                   "suppressions=" + QString::fromStdString(suppressions));

    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    env.insert(kWindowManagerChild, "1");
    env.insert("DEMO_GUI_REAL_DISPLAY", "1");
    env.insert("QT_QPA_PLATFORM", "xcb");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString filter = QString::fromStdString("--gtest_filter=" + name);
    if (session == ChildSession::AccessibilityBus) {
        // Qt takes the accessibility as on for the whole session, as a screen reader has it.
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        child.setProcessEnvironment(env);
        child.start(dbusRun, {"--", QCoreApplication::applicationFilePath(), filter});
    } else {
        // No session bus: Qt's X platform would have libdbus launch one, forking this
        // many-threaded process, and a child forked so can hang before it runs the launcher
        // (its allocator's lock held by a thread that is not there).
        env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {filter});
    }
    const bool ended = child.waitForFinished(kChildDeadlineMs);
    if (!ended) EndProcess(child);
    const std::string output = child.readAll().toStdString();
    EndProcess(openbox);
    EndProcess(xvfb);
    ASSERT_TRUE(ended) << name << " on " << display.toStdString() << " did not end within "
                       << kChildDeadlineMs << " ms:\n"
                       << output;
    const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    const bool ran = output.find("[  PASSED  ] 1 test") != std::string::npos;
    EXPECT_TRUE(passed && ran) << name << (passed ? " did not run" : " failed")
                               << " on the display:\n"
                               << output;
}

}  // namespace demo::gui
