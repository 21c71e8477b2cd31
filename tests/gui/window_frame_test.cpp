// The main window under a real window manager: with its frame it covers the screen's work
// area exactly, no row or column off the screen, and the first frame painted is already there.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <optional>
#include <type_traits>

#include "corvane/corvane_dlg.h"
#include "match/match_dlg.h"
#include "pellam/pellam_dlg.h"
#include "rindle/rindle_dlg.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/window_manager.h"

namespace demo::gui {
namespace {

// The rectangle on the root window of the top-level window that holds `w`'s client window:
// the frame the window manager put around it (the client itself without one).
QRect FrameOnScreen(const XConnection& x, xcb_window_t w) {
    const xcb_window_t root = x.Root();
    for (;;) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(x.c, xcb_query_tree(x.c, w), nullptr), &std::free);
        if (!tree) return {};
        if (tree->parent == root) break;
        w = tree->parent;
    }
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
        xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, w), nullptr), &std::free);
    if (!g) return {};
    const int border = g->border_width;
    return QRect(g->x, g->y, g->width + 2 * border, g->height + 2 * border);
}

// The client window's place on the root window.
QRect ClientOnScreen(const XConnection& x, xcb_window_t w) {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
        xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, w), nullptr), &std::free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> at(
        xcb_translate_coordinates_reply(x.c, xcb_translate_coordinates(x.c, w, x.Root(), 0, 0),
                                        nullptr),
        &std::free);
    if (!g || !at) return {};
    return QRect(at->dst_x, at->dst_y, g->width, g->height);
}

std::string Text(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at (" +
           std::to_string(r.x()) + ", " + std::to_string(r.y()) + ")";
}

// Where the client window was when the window was first painted.
class FirstPaint : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::WindowStateChange) ++stateChanges;
        if (e->type() == QEvent::Paint && !seen) {
            auto* w = static_cast<QWidget*>(o);
            if (w->windowHandle() && w->windowHandle()->isExposed()) {
                seen = true;
                XConnection x;
                client = ClientOnScreen(x, static_cast<xcb_window_t>(w->winId()));
                frame = FrameOnScreen(x, static_cast<xcb_window_t>(w->winId()));
            }
        }
        return false;
    }
    bool seen = false;
    QRect client, frame;
    long stateChanges = 0;
};

struct FrameCase {
    const char* name;
    void (*run)();
};
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

template <typename Dialog>
void Check(Program<Dialog>& prog, const FirstPaint& first) {
    QWidget* main = prog.Window();
    ASSERT_TRUE(PumpUntil("the first paint", [&] { return first.seen; }));
    XConnection x;
    ASSERT_TRUE(x.Ok());
    const QRect work = main->screen()->availableGeometry();
    const auto id = static_cast<xcb_window_t>(main->winId());
    const QRect frame = FrameOnScreen(x, id), client = ClientOnScreen(x, id);
    std::printf("work area %s, frame %s, client %s; at the first paint frame %s, client %s\n",
                Text(work).c_str(), Text(frame).c_str(), Text(client).c_str(),
                Text(first.frame).c_str(), Text(first.client).c_str());
    EXPECT_EQ(frame, work) << "the frame " << Text(frame) << " on the work area " << Text(work);
    EXPECT_TRUE(frame.contains(client)) << Text(client) << " in " << Text(frame);
    EXPECT_EQ(prog.dlg->Geo().ClientWidth, client.width());
    // In teacher mode the strip takes the bottom of the window, below the programs' client.
    const QLabel* strip = prog.platform.StatusStrip();
    const int stripHeight = strip ? strip->height() : 0;
    EXPECT_EQ(prog.dlg->Geo().ClientHeight + stripHeight, client.height());
    if (strip) {
        EXPECT_GT(stripHeight, 0);
        EXPECT_EQ(strip->geometry(),
                  QRect(0, prog.dlg->Geo().ClientHeight, client.width(), stripHeight));
    }
    EXPECT_EQ(main->size(), client.size());
    EXPECT_EQ(first.client, client) << "the first paint was at " << Text(first.client);

    // Minimized and shown again, it comes back to the same place and stays there.
    main->showMinimized();
    ASSERT_TRUE(PumpUntil("the window minimized", [&] { return main->isMinimized(); }));
    main->showNormal();
    ASSERT_TRUE(PumpUntil("the window shown again", [&] {
        return !main->isMinimized() && main->windowHandle()->isExposed();
    }));
    PumpFor(300);
    const long changes = first.stateChanges;
    PumpFor(300);
    EXPECT_EQ(first.stateChanges, changes) << "the window's state keeps changing";
    EXPECT_EQ(FrameOnScreen(x, id), work);
    EXPECT_EQ(ClientOnScreen(x, id), client);
}

template <typename Dialog, bool Teacher = false>
void Open() {
    // Teacher mode as --teacher turns it on, for the shells made meanwhile.
    struct Mode {
        Mode() { DemoShell::SetStepControlDefault(Teacher); }
        ~Mode() { DemoShell::SetStepControlDefault(false); }
    } mode;
    RunFolder folder;
    // Match asks for its strings at set-up, over the window.
    ModalGuard setUp;
    std::optional<Expectation> input;
    if constexpr (std::is_same_v<Dialog, match::CMatchDlg>)
        input.emplace(
            "Match's dialog 127 answered", [](QWidget* w) { return w->objectName() == "127"; },
            [](QWidget* w) {
                auto* d = static_cast<QDialog*>(w);
                if (auto* e = d->findChild<QLineEdit*>(QString::number(match::IDC_MAIN_TEXT)))
                    e->setText("abc");
                if (auto* e = d->findChild<QLineEdit*>(QString::number(match::IDC_PATTERN_TEXT)))
                    e->setText("b");
                PressButton(*d, 1);
            },
            nullptr, std::source_location::current());
    FirstPaint first;
    // Filters the window's events from its creation on: every window the test makes.
    struct Watch : QObject {
        FirstPaint* f;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (dynamic_cast<QtMainWindow*>(o)) f->eventFilter(o, e);
            return false;
        }
    } watch;
    watch.f = &first;
    qApp->installEventFilter(&watch);
    Program<Dialog> prog;
    if (input) {
        ASSERT_TRUE(input->Wait());
    }
    Check(prog, first);
    qApp->removeEventFilter(&watch);
}

const FrameCase kFrameCases[] = {
    {"Rindle", Open<rindle::CRindleDlg>},
    {"Pellam", Open<pellam::CPellamDlg>},
    {"Corvane", Open<corvane::CCorvaneDlg>},
    {"Match", Open<match::CMatchDlg>},
    {"RindleTeacher", Open<rindle::CRindleDlg, true>},
    {"CorvaneTeacher", Open<corvane::CCorvaneDlg, true>},
};

class WindowFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(WindowFrame, CoversTheWorkAreaExactlyFromTheFirstPaint) {
    if (!OnWindowManagerDisplay()) return RunOnWindowManagerDisplay();
    GetParam().run();
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowFrame, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace demo::gui
