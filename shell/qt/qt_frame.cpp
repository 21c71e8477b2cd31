// The frame a window manager is to put around the main window, asked before the window is
// shown, so that the window with its frame can be placed on the work area from the start.
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shell/qt/qt_internal.h"

namespace demo::qt_internal {
namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The values of a property of 32-bit items; empty if it is not set.
std::vector<uint32_t> Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                               xcb_atom_t type, uint32_t count) {
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, count), nullptr),
        &std::free);
    if (!r || r->format != 32) return {};
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    return std::vector<uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

}  // namespace

namespace {

xcb_connection_t* Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_screen_t* Screen(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

}  // namespace

bool WindowManagerRuns() {
    xcb_connection_t* c = Connection();
    xcb_screen_t* screen = c ? Screen(c) : nullptr;
    return screen &&
           !Property(c, screen->root, Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1)
                .empty();
}

std::optional<QMargins> FrameOfWindowManager(QWidget* window, int deadlineMs) {
    xcb_connection_t* c = Connection();
    xcb_screen_t* screen = c ? Screen(c) : nullptr;
    if (!screen) return std::nullopt;
    // Asked only of a window manager that says it answers: it may then take its time, as on a
    // loaded machine, while one that never answers costs the start nothing.
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const std::vector<uint32_t> supported =
        Property(c, screen->root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
    if (std::find(supported.begin(), supported.end(), request) == supported.end())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());  // made now, not yet shown
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    xcb_client_message_event_t ask;
    std::memset(&ask, 0, sizeof ask);
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = id;
    ask.type = request;
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(c);
    // The window manager answers by setting the property on the window, at once as a rule.
    QElapsedTimer t;
    t.start();
    for (;;) {
        const std::vector<uint32_t> e = Property(c, id, extents, XCB_ATOM_CARDINAL, 4);
        if (e.size() == 4)
            return QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]),
                            static_cast<int>(e[3]));
        if (t.elapsed() > deadlineMs) return std::nullopt;
        QThread::usleep(200);
    }
}

}  // namespace demo::qt_internal
