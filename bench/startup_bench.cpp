// From start to the first paint of a program's set-up dialog: in this process (the dialog
// built, shown and painted), and as real process starts of the four programs on the X11
// platform under an Xvfb server of 1024 x 768, beside the same start of a bare Qt window with
// the kinds and number of controls and the Chinese text of the program's dialog
// (bench_bare_window in the program's shape), so that the programs' start is read against
// Qt's own. A started program tells when its first frame is on the X server: with
// DEMO_FIRST_PAINT_STAMP set, after the first paint's flush and a round trip to the server, it
// prints the monotonic clock and where its window is (shell/qt/first_paint_stamp.h, which the
// bare window uses too), and does nothing else differently; Match's start ends when the box
// asking for its strings is on the server too. The benchmark then checks that the frame was
// where the window stays, whole on the screen. DEMO_START_RUNS sets how many starts of each a ratio
// takes its medians from (40 by default: a start varies by some 15% on a busy machine, and the
// ratio of the medians of 20 by some 5% from one session to the next).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "bench/bench_support.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The first colour of the legend, which only a painted, set-up dialog shows.
constexpr demo::Rgb kAzure = demo::MakeRgb(0, 128, 255);

// Where the legend's first square is, for a client area of w x h.
demo::Point LegendProbe(int w, int h) {
    const int aw = w * 3 / 4, ah = h - 80;
    return {aw / 25 + 10, ah / 33 + 10};
}

class PaintSpy : public QObject {
  public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// Built, shown, set up and painted once, on the GUI thread of a process that already runs Qt
// (libraries loaded, fonts known).
void BM_InProcessStartToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        double seconds = -1;
        bool legend = false;
        bench::OnGui([&] {
            const auto t0 = Clock::now();
            auto platform = std::make_unique<demo::QtPlatform>();
            auto dlg = std::make_unique<rindle::CRindleDlg>(*platform);
            platform->OpenMainDialog(dlg->Config().mainDialog, *dlg, dlg->Background());
            // The paint that shows the set-up dialog is the one asked for at the end of set-up.
            PaintSpy spy;
            platform->MainWindow()->installEventFilter(&spy);
            QElapsedTimer guard;
            guard.start();
            while (!spy.painted && guard.elapsed() < 5000) QCoreApplication::processEvents();
            if (spy.painted) seconds = Seconds(Clock::now() - t0);
            const demo::Size client = platform->ClientSize();
            const demo::Point probe = LegendProbe(client.w, client.h);
            legend = platform->CanvasPixel(probe.x, probe.y) == kAzure;
            platform->MainWindow()->removeEventFilter(&spy);
            platform->MainWindow()->reject();
            dlg.reset();
            platform.reset();
        });
        if (seconds < 0 || !legend) {
            state.SkipWithError("the dialog was not painted with its legend");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_InProcessStartToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Reads one line from fd until the deadline; empty on time-out or end of file.
std::string ReadLine(int fd, Clock::time_point deadline) {
    std::string line;
    char c = 0;
    while (Clock::now() < deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(std::max<long long>(1, left.count()))) <= 0) continue;
        if (read(fd, &c, 1) != 1) return "";
        if (c == '\n') return line;
        line += c;
    }
    return "";
}

// Spawns argv with stdout into `out` (a pipe's write end) and stderr into errFile, `env`
// added to this process's environment less the variables it names.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int out,
            const std::string& errFile) {
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string& v) {
            return kv.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
        });
        if (!replaced) all.push_back(kv);
    }
    all.insert(all.end(), env.begin(), env.end());
    std::vector<char*> envp, argv;
    for (std::string& s : all) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = args;
    for (std::string& s : argCopy) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// The X server the benchmarks run on when they run on X11 (./demo bench gives them one with a
// window manager); otherwise an Xvfb server of 1024 x 768, without one, for the whole
// session, on a display number it picks itself. Empty if it could not be started.
const std::string& XDisplay() {
    static const std::string display = [] {
        const char* own = std::getenv("DISPLAY");
        if (bench::OnX11() && own && *own) return std::string(own);
        int fds[2];
        if (pipe(fds) != 0) return std::string();
        const std::string err = bench::ScratchDir() + "/xvfb-stderr.txt";
        const pid_t pid = Spawn({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp", "-noreset"},
                                {}, fds[1], err);
        close(fds[1]);
        const std::string number =
            pid > 0 ? ReadLine(fds[0], Clock::now() + std::chrono::seconds(10)) : "";
        close(fds[0]);
        if (pid > 0) bench::KeepUntilExit([pid] { Stop(pid); });
        if (number.empty()) {
            std::ifstream in(err);
            std::cerr << "Xvfb did not start:\n" << in.rdbuf();
            return std::string();
        }
        return ":" + number;
    }();
    return display;
}

struct Start {
    double seconds = -1;   // exec to the end of the first paint, as the X server has it
    double rssMb = -1;     // resident memory then
    bool inPlace = false;  // the first frame where the window stays, whole on the screen
    std::string where;     // where it was, when not in place
    std::string failure;
};

// A line of a started window's first paint (shell/qt/first_paint_stamp.h).
struct Stamp {
    bool ok = false;
    long long ns = 0;
    int x = 0, y = 0, w = 0, h = 0;
    unsigned window = 0;
};
Stamp ParseStamp(const std::string& line, const char* tag) {
    Stamp st;
    const std::string format = std::string(tag) + " %lld %d %d %d %d %u";
    st.ok = std::sscanf(line.c_str(), format.c_str(), &st.ns, &st.x, &st.y, &st.w, &st.h,
                        &st.window) == 6;
    return st;
}

template <typename T>
using XReply = std::unique_ptr<T, decltype(&std::free)>;

std::string RectText(int x, int y, int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h) + " at (" + std::to_string(x) + ", " +
           std::to_string(y) + ")";
}

// Whether the window of a first paint was then where it stays, whole on the screen: its
// client window has not moved since, and the frame around it (the window manager's, if any)
// covers the work area exactly, or, for a box, lies on the screen. Asked on a connection of
// the benchmark's own, after the line came. `where` says what was wrong.
bool InPlace(const std::string& display, const Stamp& st, bool mainWindow, std::string& where) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> hold(c, &xcb_disconnect);
    if (xcb_connection_has_error(c)) {
        where = "no connection to " + display;
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;
    int wx = 0, wy = 0, ww = screen->width_in_pixels, wh = screen->height_in_pixels;
    const auto intern = [c](const char* name) {
        XReply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
            &std::free);
        return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    };
    XReply<xcb_get_property_reply_t> area(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, intern("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4),
            nullptr),
        &std::free);
    if (area && area->format == 32 && xcb_get_property_value_length(area.get()) >= 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(area.get()));
        wx = static_cast<int>(v[0]);
        wy = static_cast<int>(v[1]);
        ww = static_cast<int>(v[2]);
        wh = static_cast<int>(v[3]);
    }
    const auto id = static_cast<xcb_window_t>(st.window);
    XReply<xcb_translate_coordinates_reply_t> now(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr),
        &std::free);
    // The top-level window holding the client: the frame.
    xcb_window_t top = id;
    for (;;) {
        XReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr), &std::free);
        if (!tree || tree->parent == root || tree->parent == XCB_WINDOW_NONE) break;
        top = tree->parent;
    }
    XReply<xcb_get_geometry_reply_t> frame(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr), &std::free);
    if (!now || !frame) {
        where = "the window is gone";
        return false;
    }
    const int fx = frame->x, fy = frame->y, fw = frame->width + 2 * frame->border_width,
              fh = frame->height + 2 * frame->border_width;
    const std::string text = "client " + RectText(st.x, st.y, st.w, st.h) + " at the paint, " +
                             RectText(now->dst_x, now->dst_y, st.w, st.h) + " now; frame " +
                             RectText(fx, fy, fw, fh) + "; work area " + RectText(wx, wy, ww, wh);
    const bool still = now->dst_x == st.x && now->dst_y == st.y;
    const bool frameOk = mainWindow ? fx == wx && fy == wy && fw == ww && fh == wh
                                    : fx >= 0 && fy >= 0 && fx + fw <= screen->width_in_pixels &&
                                          fy + fh <= screen->height_in_pixels;
    const bool clientIn =
        st.x >= fx && st.y >= fy && st.x + st.w <= fx + fw && st.y + st.h <= fy + fh;
    if (still && frameOk && clientIn) return true;
    where = text;
    return false;
}

// Starts `program` on the X server and waits until its first frame is on the server (and, with
// `box`, also the first box it opens at start: Match's strings), then checks where it is.
Start StartToFirstPaint(const std::vector<std::string>& command, bool box) {
    Start s;
    const std::string& display = XDisplay();
    if (display.empty()) {
        s.failure = "no Xvfb";
        return s;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        s.failure = "no pipe";
        return s;
    }
    const std::string errFile = bench::ScratchDir() + "/start-stderr.txt";
    const auto t0 = Clock::now();
    const pid_t pid =
        Spawn(command, {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display, "DEMO_FIRST_PAINT_STAMP=1"},
              fds[1], errFile);
    close(fds[1]);
    Stamp window, dialog;
    while (pid > 0 && !(window.ok && (!box || dialog.ok))) {
        const std::string line = ReadLine(fds[0], t0 + std::chrono::seconds(20));
        if (line.empty()) break;
        if (!window.ok) window = ParseStamp(line, "first-paint");
        if (box && !dialog.ok) dialog = ParseStamp(line, "dialog-paint");
    }
    if (window.ok && (!box || dialog.ok)) {
        // The steady clock is the monotonic clock the program stamps with. With a box, the
        // start is complete when both are on the server.
        const long long ns = box ? std::max(window.ns, dialog.ns) : window.ns;
        s.seconds = Seconds(Clock::time_point{std::chrono::nanoseconds(ns)} - t0);
        s.rssMb = bench::ResidentMb(std::to_string(pid));
        std::string whereBox;
        s.inPlace = InPlace(display, window, true, s.where) &&
                    (!box || InPlace(display, dialog, false, whereBox));
        if (!whereBox.empty()) s.where = "the box: " + whereBox;
    } else {
        std::ifstream err(errFile);
        std::ostringstream text;
        text << err.rdbuf();
        s.failure =
            command[0] + " showed no first paint" + (box ? " of its box" : "") + ": " + text.str();
    }
    close(fds[0]);
    if (pid > 0) Stop(pid);
    return s;
}

std::string ProgramPath(const char* name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
}

const char* const kStarted[] = {"rindle", "pellam", "match", "corvane", "bench_bare_window"};
constexpr int kPrograms = 4;  // the started programs before the bare window
// The bare window's shape beside each program.
const char* const kBareShape[] = {"records", "records", "match", "corvane"};

int StartRuns() {
    const char* runs = std::getenv("DEMO_START_RUNS");
    const int n = runs ? std::atoi(runs) : 0;
    return n > 0 ? n : 40;
}

// Match's start ends with the box asking for its strings painted too.
bool StartsWithBox(int started) {
    return std::strcmp(kStarted[started], "match") == 0;
}

// A first frame not in place is said once per benchmark, with where it was.
void NotInPlace(const std::string& name, const Start& s, long& count) {
    if (s.inPlace) return;
    if (count++ == 0) std::cerr << name << ": a first frame not in place: " << s.where << "\n";
}

// One program's start on X11: exec to its first frame on the X server, and its resident
// memory.
void BM_X11StartToFirstPaint(benchmark::State& state) {
    const int started = static_cast<int>(state.range(0));
    const std::string program = ProgramPath(kStarted[started]);
    if (!std::filesystem::exists(program)) {
        state.SkipWithError("the program is not built next to demo_bench");
        return;
    }
    std::vector<double> rss;
    long displaced = 0;
    for (auto _ : state) {
        const Start s = StartToFirstPaint({program}, StartsWithBox(started));
        if (s.seconds < 0) {
            std::cerr << s.failure << "\n";
            state.SkipWithError("no first paint");
            break;
        }
        NotInPlace(kStarted[started], s, displaced);
        state.SetIterationTime(s.seconds);
        rss.push_back(s.rssMb);
    }
    state.counters["rss_MB"] = Median(rss);
    state.counters["not_in_place"] = static_cast<double>(displaced);
    state.SetLabel(kStarted[started]);
}
BENCHMARK(BM_X11StartToFirstPaint)
    ->DenseRange(0, kPrograms)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

// A program's start against the bare Qt window's in its shape, started in turn (in
// alternating order, so that both meet the same load): the ratio of their medians.
void BM_X11StartRatioToBareQt(benchmark::State& state) {
    const int started = static_cast<int>(state.range(0));
    const bool box = StartsWithBox(started);
    const std::string program = ProgramPath(kStarted[started]);
    const std::vector<std::string> bare = {ProgramPath("bench_bare_window"),
                                           kBareShape[state.range(0)]};
    if (!std::filesystem::exists(program) || !std::filesystem::exists(bare[0])) {
        state.SkipWithError("the programs are not built next to demo_bench");
        return;
    }
    std::vector<double> ours, qt, pairs, oursRss, qtRss;
    long displaced = 0, bareDisplaced = 0;
    bool programFirst = true;
    for (auto _ : state) {
        Start a, b;
        if (programFirst) {
            a = StartToFirstPaint({program}, box);
            b = StartToFirstPaint(bare, box);
        } else {
            b = StartToFirstPaint(bare, box);
            a = StartToFirstPaint({program}, box);
        }
        programFirst = !programFirst;
        if (a.seconds < 0 || b.seconds < 0) {
            std::cerr << a.failure << b.failure << "\n";
            state.SkipWithError("no first paint");
            break;
        }
        NotInPlace(kStarted[started], a, displaced);
        NotInPlace(std::string("the bare window beside ") + kStarted[started], b, bareDisplaced);
        state.SetIterationTime(a.seconds);
        ours.push_back(a.seconds);
        qt.push_back(b.seconds);
        pairs.push_back(a.seconds / b.seconds);
        oursRss.push_back(a.rssMb);
        qtRss.push_back(b.rssMb);
    }
    state.counters["program_ms"] = Median(ours) * 1000;
    state.counters["bare_qt_ms"] = Median(qt) * 1000;
    state.counters["ratio"] = Median(ours) / Median(qt);
    // Each start against the bare one beside it, which met the same load.
    state.counters["paired_ratio"] = Median(pairs);
    state.counters["rss_ratio"] = Median(oursRss) / Median(qtRss);
    state.counters["not_in_place"] = static_cast<double>(displaced);
    state.counters["bare_not_in_place"] = static_cast<double>(bareDisplaced);
    state.SetLabel(kStarted[started]);
    if (!pairs.empty()) {
        // Timed to the X server's answer after the first frame's flush, the window in place
        // then; Match to its box painted as well.
        const std::string name = kStarted[started];
        bench::Goal(name + ": start to the first frame on the server" +
                        (box ? " with its box" : "") + ", over bare" +
                        (bench::OnX11() ? "" : " (no window manager)"),
                    Median(pairs), 1.05, "x");
        bench::Goal(name + ": RSS at first paint over the bare window's",
                    Median(oursRss) / Median(qtRss), 1.10, "x");
        bench::Goal(name + ": first frames not in place, of " + std::to_string(pairs.size()),
                    static_cast<double>(displaced), 0, "");
    }
}
BENCHMARK(BM_X11StartRatioToBareQt)
    ->DenseRange(0, kPrograms - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(StartRuns());

}  // namespace
