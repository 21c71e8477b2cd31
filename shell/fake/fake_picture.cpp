// The recording implementation's pictures and progress boxes: its drawing painted into pixels
// by plain rules (close to what the window system does, not the same), and scripted answers.
#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "shell/fake/fake_platform.h"
#include "shell/line_pixels.h"

namespace demo {
namespace {

// Maps dialog coordinates onto a buffer that holds only `area`, so px.w must equal the area's
// width. With area.l 10, area.t 20 and width 100, the point (12, 21) lands at index 1 * 100 + 2 =
// 102.
struct Raster {
    Rect area;
    Pixels& px;
    void Set(int x, int y, Rgb c) {
        if (x < area.l || x >= area.r || y < area.t || y >= area.b) return;
        px.rgb[static_cast<size_t>(y - area.t) * px.w + (x - area.l)] = c;
    }
    // The right and bottom edges are exclusive, so y to y + 1 is a single row. Clipping to the
    // area comes first because the index is taken relative to its corner.
    void Fill(int l, int t, int r, int b, Rgb c) {
        l = std::max(l, area.l);
        t = std::max(t, area.t);
        r = std::min(r, area.r);
        b = std::min(b, area.b);
        for (int y = t; y < b; ++y)
            std::fill_n(&px.rgb[static_cast<size_t>(y - area.t) * px.w + (l - area.l)],
                        std::max(0, r - l), c);
    }
};

// FakePlatform records a missing brush or background as Null, which holds no integer and so comes
// back as nullopt: leave those pixels alone.
std::optional<Rgb> Colour(const TraceEvent& ev, std::string_view key) {
    const TraceEvent::Value* v = ev.Get(key);
    if (!v || !std::holds_alternative<long long>(*v)) return std::nullopt;
    return static_cast<Rgb>(std::get<long long>(*v));
}

int I(const TraceEvent& ev, std::string_view key) {
    return static_cast<int>(ev.GetInt(key));
}

// Painting in recorded order lets later shapes cover earlier ones. An event with another name,
// such as a restore, paints nothing.
void Paint(Raster& r, const TraceEvent& ev, FakePlatform& fake) {
    const Rgb pen = Colour(ev, "pen").value_or(0);
    const std::optional<Rgb> brush = Colour(ev, "brush");
    if (ev.ev == "rectangle") {
        const int l = I(ev, "l"), t = I(ev, "t"), rr = I(ev, "r"), b = I(ev, "b");
        // The interior stops one pixel short on each side. From l = 0 to r = 10 it covers 1 to 8,
        // and the pen takes columns 0 and 9.
        if (brush) r.Fill(l + 1, t + 1, rr - 1, b - 1, *brush);
        r.Fill(l, t, rr, t + 1, pen);
        r.Fill(l, b - 1, rr, b, pen);
        r.Fill(l, t, l + 1, b, pen);
        r.Fill(rr - 1, t, rr, b, pen);
    } else if (ev.ev == "ellipse") {
        const int l = I(ev, "l"), t = I(ev, "t"), rr = I(ev, "r"), b = I(ev, "b");
        // Inside when the pixel's centre is; the pen where a neighbour is outside.
        const double cx = (l + rr) / 2.0, cy = (t + b) / 2.0;
        const double ax = std::max(0.5, (rr - l) / 2.0), ay = std::max(0.5, (b - t) / 2.0);
        // In a 4 by 4 box at the origin, pixel (0, 0) gives 0.5625 + 0.5625 = 1.125 and is
        // outside, while (1, 0) gives 0.0625 + 0.5625 = 0.625 and is inside. Since (1, -1) is
        // outside, (1, 0) gets the pen.
        auto inside = [&](int x, int y) {
            const double dx = (x + 0.5 - cx) / ax, dy = (y + 0.5 - cy) / ay;
            return dx * dx + dy * dy <= 1.0;
        };
        for (int y = t; y < b; ++y)
            for (int x = l; x < rr; ++x) {
                if (!inside(x, y)) continue;
                const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                                  !inside(x, y + 1);
                if (edge) {
                    r.Set(x, y, pen);
                } else if (brush) {
                    r.Set(x, y, *brush);
                }
            }
    } else if (ev.ev == "polygon") {
        // Reads back the "x,y x,y" text that FakePlatform::Polygon writes; std::stoi throws if a
        // part is not a number.
        std::vector<Point> pts;
        std::istringstream in(ev.GetStr("points"));
        std::string p;
        while (in >> p) {
            const size_t comma = p.find(',');
            pts.push_back({std::stoi(p.substr(0, comma)), std::stoi(p.substr(comma + 1))});
        }
        // Also keeps pts[0] below from being read in an empty list.
        if (pts.size() < 3) return;
        int top = pts[0].y, bottom = pts[0].y;
        for (const Point& q : pts) {
            top = std::min(top, q.y);
            bottom = std::max(bottom, q.y);
        }
        // Even-odd, at the pixels' centres.
        for (int y = top; y < bottom; ++y) {
            const double sy = y + 0.5;
            std::vector<double> xs;
            for (size_t k = 0; k < pts.size(); ++k) {
                const Point a = pts[k], c = pts[(k + 1) % pts.size()];
                // Only edges with ends on different sides of the row's centre count, so a level
                // edge never reaches the division by c.y - a.y.
                if ((a.y <= sy) == (c.y <= sy)) continue;
                xs.push_back(a.x + (sy - a.y) * (c.x - a.x) / double(c.y - a.y));
            }
            // Sorted crossings pair up as entry and exit. Crossings at 2.3 and 6.8 fill pixels 2
            // to 6, whose centres lie between them.
            std::ranges::sort(xs);
            for (size_t k = 0; k + 1 < xs.size(); k += 2)
                r.Fill(static_cast<int>(xs[k] + 0.5), y, static_cast<int>(xs[k + 1] + 0.5), y + 1,
                       brush.value_or(pen));
        }
    } else if (ev.ev == "lineto") {
        ForEachLinePixel(I(ev, "x0"), I(ev, "y0"), I(ev, "x1"), I(ev, "y1"),
                         [&](int x, int y) { r.Set(x, y, pen); });
    } else if (ev.ev == "textout") {
        const std::string text = ev.GetStr("text");
        const TextFont font{ev.GetStr("font"), I(ev, "height")};
        const int w = fake.TextWidth(text, font);
        int x = I(ev, "x");
        const std::string align = ev.GetStr("align");
        // The recorded x is the anchor, not always the left edge. For text 30 wide at x = 100,
        // centre starts at 85 and right at 70.
        if (align == "centre") x -= w / 2;
        if (align == "right") x -= w;
        const int y = I(ev, "y");
        if (const std::optional<Rgb> bg = Colour(ev, "background"))
            r.Fill(x, y, x + w, y + font.height, *bg);
        // Each character a block as wide as its advance less a pixel, in the middle rows.
        const Rgb colour = Colour(ev, "colour").value_or(0);
        int at = x;
        for (char c : text) {
            // TextWidth rounds each character separately, so these widths add up to w and the
            // blocks end with the background.
            const int cw = fake.TextWidth(std::string(1, c), font);
            if (c != ' ')
                r.Fill(at, y + font.height / 4, at + cw - 1, y + font.height * 3 / 4, colour);
            at += cw;
        }
    }
}

}  // namespace

// Copies the list under the lock and paints after releasing it, so drawing calls meanwhile neither
// wait for the painting nor alter the list being walked.
void FakePlatform::FramePixels(const Rect& area, Pixels& out) {
    std::vector<TraceEvent> drawing;
    Rgb background;
    {
        std::lock_guard lk(mu_);
        drawing = drawing_;
        background = background_;
    }
    out.w = area.r - area.l;
    out.h = area.b - area.t;
    out.rgb.assign(static_cast<size_t>(out.w) * static_cast<size_t>(out.h), background);
    Raster r{area, out};
    for (const TraceEvent& ev : drawing) Paint(r, ev, *this);
}

// Queues one answer for one later RunProgress call: true polls until the work ends, false gives up
// at once.
void FakePlatform::ScriptProgress(bool wait) {
    std::lock_guard lk(mu_);
    progress_.push_back(wait);
}

int FakePlatform::ProgressBoxes() const {
    std::lock_guard lk(mu_);
    return progressBoxes_;
}

// Returns true only when poll reports the end by returning nullopt. A scripted false returns
// before poll is ever called, and an empty script means wait. The lock is released before polling,
// so the work can use this object meanwhile.
bool FakePlatform::RunProgress(std::string_view, std::string_view,
                               const std::function<std::optional<double>()>& poll) {
    bool wait = true;
    {
        std::lock_guard lk(mu_);
        ++progressBoxes_;
        if (!progress_.empty()) {
            wait = progress_.front();
            progress_.pop_front();
        }
    }
    if (!wait) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Tests whether a value is present, not its size, so progress of 0.0 keeps the loop going. The
    // deadline is looked at only between polls and cannot interrupt one that blocks.
    while (poll()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace demo
