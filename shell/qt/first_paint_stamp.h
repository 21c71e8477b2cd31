// For the start benchmark, which reads a window's first frame as the X server has it: with
// DEMO_FIRST_PAINT_STAMP set, once the first paint of a watched window has been flushed, a
// round trip to the server (which answers only after everything sent before it, the frame's
// pixels too) tells where the window then is on the screen, and a line goes to stdout:
//   <tag> <monotonic ns after the answer> <x> <y> <width> <height> <window id>
// Without the variable nothing is watched. Header only, Qt and xcb alone, so that the bare Qt
// window the programs are measured against is timed by the same lines.
#pragma once

#include <time.h>
#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace demo {

class FirstPaintStamp : public QObject {
  public:
    static void Watch(QWidget* w, const char* tag) {
        if (!std::getenv("DEMO_FIRST_PAINT_STAMP")) return;
        w->installEventFilter(new FirstPaintStamp(w, tag));
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || o != parent()) return false;
        o->removeEventFilter(this);
        // Queued: it runs once this paint, its children's and the flush are done.
        QMetaObject::invokeMethod(
            this,
            [this] {
                Stamp();
                deleteLater();
            },
            Qt::QueuedConnection);
        return false;
    }

  private:
    FirstPaintStamp(QWidget* w, const char* tag) : QObject(w), tag_(tag) {}

    void Stamp() {
        auto* w = static_cast<QWidget*>(parent());
        const auto id = static_cast<xcb_window_t>(w->winId());
        int x = -1, y = -1;
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
                c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr);
            if (at) {
                x = at->dst_x;
                y = at->dst_y;
            }
            std::free(at);
        }
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        std::printf("%s %lld %d %d %d %d %u\n", tag_,
                    static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec, x, y, w->width(),
                    w->height(), static_cast<unsigned>(id));
        std::fflush(stdout);
    }

    const char* tag_;
};

}  // namespace demo
