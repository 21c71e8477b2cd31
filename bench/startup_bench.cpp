// From start to the first paint of Rindle's set-up dialog, whose legend is drawn by its
// first paint: in this process (the dialog built, shown and painted), and as a real process
// start of the `rindle` program, watched from outside through Qt's VNC platform, which shows
// the screen to any VNC client. The program itself is not changed: the platform is chosen
// through Qt's own QT_QPA_PLATFORM.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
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

// Just enough of a VNC (RFB 3.3) client to read one pixel of the screen.
class VncProbe {
  public:
    ~VncProbe() {
        if (fd_ >= 0) close(fd_);
    }
    bool Connect(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
        close(fd_);
        fd_ = -1;
        return false;
    }
    // Version, no security, shared, then 32-bit little-endian 0x00RRGGBB pixels, raw encoding.
    bool Handshake(Clock::time_point deadline) {
        unsigned char buf[24];
        if (!Read(buf, 12, deadline) || std::memcmp(buf, "RFB ", 4) != 0) return false;
        if (!Write("RFB 003.003\n", 12)) return false;
        if (!Read(buf, 4, deadline) || U32(buf) != 1) return false;
        const unsigned char shared = 1;
        if (!Write(&shared, 1)) return false;
        if (!Read(buf, 24, deadline)) return false;
        width_ = U16(buf);
        height_ = U16(buf + 2);
        std::string name(U32(buf + 20), '\0');
        if (!name.empty() && !Read(name.data(), name.size(), deadline)) return false;
        const unsigned char format[20] = {0, 0,   0, 0,   32, 24, 0, 1, 0, 255,
                                          0, 255, 0, 255, 16, 8,  0, 0, 0, 0};
        const unsigned char encodings[8] = {2, 0, 0, 1, 0, 0, 0, 0};
        return Write(format, sizeof format) && Write(encodings, sizeof encodings);
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixel at (x, y) as the screen shows it now.
    bool Pixel(int x, int y, demo::Rgb& rgb, Clock::time_point deadline) {
        const unsigned char request[10] = {3, 0, Hi(x), Lo(x), Hi(y), Lo(y), 0, 1, 0, 1};
        if (!Write(request, sizeof request)) return false;
        bool found = false;
        for (;;) {
            unsigned char type = 0;
            if (!Read(&type, 1, deadline)) return false;
            unsigned char h[16];
            if (type == 0) {  // frame buffer update
                if (!Read(h, 3, deadline)) return false;
                const int rects = U16(h + 1);
                for (int k = 0; k < rects; ++k) {
                    if (!Read(h, 12, deadline)) return false;
                    const int rx = U16(h), ry = U16(h + 2), rw = U16(h + 4), rh = U16(h + 6);
                    if (U32(h + 8) != 0) return false;  // only raw was offered
                    std::vector<unsigned char> px(static_cast<size_t>(rw) * rh * 4);
                    if (!px.empty() && !Read(px.data(), px.size(), deadline)) return false;
                    if (x >= rx && x < rx + rw && y >= ry && y < ry + rh) {
                        const unsigned char* p =
                            &px[(static_cast<size_t>(y - ry) * rw + (x - rx)) * 4];
                        rgb = demo::MakeRgb(p[2], p[1], p[0]);
                        found = true;
                    }
                }
                if (found) return true;
            } else if (type == 1) {  // colour map entries
                if (!Read(h, 5, deadline)) return false;
                std::vector<unsigned char> skip(static_cast<size_t>(U16(h + 3)) * 6);
                if (!skip.empty() && !Read(skip.data(), skip.size(), deadline)) return false;
            } else if (type == 2) {  // bell
            } else if (type == 3) {  // cut text
                if (!Read(h, 7, deadline)) return false;
                std::vector<unsigned char> skip(U32(h + 3));
                if (!skip.empty() && !Read(skip.data(), skip.size(), deadline)) return false;
            } else {
                return false;
            }
        }
    }

  private:
    static int U16(const unsigned char* p) { return (p[0] << 8) | p[1]; }
    static uint32_t U32(const unsigned char* p) {
        return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    }
    static unsigned char Hi(int v) { return static_cast<unsigned char>((v >> 8) & 0xFF); }
    static unsigned char Lo(int v) { return static_cast<unsigned char>(v & 0xFF); }
    bool Read(void* out, size_t n, Clock::time_point deadline) {
        auto* p = static_cast<char*>(out);
        while (n > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd pfd{fd_, POLLIN, 0};
            if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
            const ssize_t got = read(fd_, p, n);
            if (got <= 0) return false;
            p += got;
            n -= static_cast<size_t>(got);
        }
        return true;
    }
    bool Write(const void* data, size_t n) {
        return send(fd_, data, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
    }

    int fd_ = -1;
    int width_ = 0, height_ = 0;
};

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// Starts `program` on a VNC screen of 1024 x 768 at `port`, from the current folder.
pid_t Spawn(const std::string& program, int port, const std::string& errFile) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.emplace_back(*e);
    env.push_back("QT_QPA_PLATFORM=vnc:size=1024x768:port=" + std::to_string(port));
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// The real program: process start, libraries, Qt, fonts, the dialog, its first paint, until
// the screen shows the legend. Also its resident memory at that moment.
void BM_ProcessStartToFirstPaint(benchmark::State& state) {
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "rindle";
    if (!std::filesystem::exists(program)) {
        state.SkipWithError("no rindle program next to demo_bench");
        return;
    }
    const std::string errFile = bench::ScratchDir() + "/rindle-stderr.txt";
    double rss = -1;
    for (auto _ : state) {
        const int port = FreePort();
        const auto t0 = Clock::now();
        const auto deadline = t0 + std::chrono::seconds(20);
        const pid_t pid = Spawn(program.string(), port, errFile);
        if (pid < 0) {
            state.SkipWithError("could not start rindle");
            break;
        }
        // Once reaped, the pid is no longer ours to signal.
        bool exited = false;
        auto alive = [&] {
            if (!exited && waitpid(pid, nullptr, WNOHANG) == pid) exited = true;
            return !exited;
        };
        VncProbe vnc;
        bool connected = false;
        while (!(connected = vnc.Connect(port)) && Clock::now() < deadline && alive())
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        bool shown = false;
        if (connected && vnc.Handshake(deadline)) {
            const demo::Point probe = LegendProbe(vnc.Width(), vnc.Height());
            demo::Rgb rgb = 0;
            while (Clock::now() < deadline && vnc.Pixel(probe.x, probe.y, rgb, deadline)) {
                if (rgb == kAzure) {
                    shown = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        }
        const auto t1 = Clock::now();
        if (shown) rss = bench::ResidentMb(std::to_string(pid));
        if (!exited) Stop(pid);
        if (!shown) {
            std::ifstream err(errFile);
            std::cerr << "rindle on VNC port " << port << " did not show its legend:\n"
                      << err.rdbuf();
            state.SkipWithError("rindle did not show its painted dialog");
            break;
        }
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.counters["rindle_rss_MB"] = rss;
}
BENCHMARK(BM_ProcessStartToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
