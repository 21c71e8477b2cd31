// The retained canvas and what draws into it: the drawing primitives and texts, the updates
// they ask for, the paint, and the start picture made on a helper thread.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QStaticText>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <future>
#include <mutex>
#include <vector>

#include "shell/line_pixels.h"
#include "shell/qt/qt_internal.h"
#include "shell/qt/qt_platform.h"

namespace demo {
namespace {

// The helper drawing the picture the first paint shows: the paint that follows shows it all.
thread_local bool g_startPicture = false;

// Runs `draw`, which draws into `canvas` within `area` only, and returns the bounding
// rectangle of the pixels it changed there. The programs draw whole pictures again over
// themselves (a tree after every move, its labels, a record's place): what comes out the
// same needs no paint, so that a frame shows only what changed. An area too large to be worth
// comparing is taken as changed whole.
template <typename Draw>
QRect ChangedBy(QImage& canvas, QRect area, bool compare, Draw&& draw) {
    area &= canvas.rect();
    constexpr long long kMostCompared = 128 * 128;
    if (!compare || area.isEmpty() ||
        static_cast<long long>(area.width()) * area.height() > kMostCompared) {
        draw();
        return area;
    }
    const int w = area.width(), h = area.height(), x0 = area.left(), y0 = area.top();
    const auto row = [&](int y) {
        return reinterpret_cast<const QRgb*>(canvas.constScanLine(y)) + x0;
    };
    thread_local std::vector<QRgb> before;
    before.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&before[static_cast<size_t>(y) * static_cast<size_t>(w)], row(y0 + y),
                    static_cast<size_t>(w) * sizeof(QRgb));
    draw();
    int top = -1, bottom = -1, left = w, right = -1;
    for (int y = 0; y < h; ++y) {
        const QRgb* now = row(y0 + y);
        const QRgb* was = &before[static_cast<size_t>(y) * static_cast<size_t>(w)];
        if (std::memcmp(now, was, static_cast<size_t>(w) * sizeof(QRgb)) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        int l = 0, r = w - 1;
        while (now[l] == was[l]) ++l;
        while (now[r] == was[r]) --r;
        left = std::min(left, l);
        right = std::max(right, r);
    }
    if (top < 0) return {};
    return QRect(x0 + left, y0 + top, right - left + 1, bottom - top + 1);
}

}  // namespace

namespace qt_internal {

QFont DrawingFont(std::string_view face, int cellHeight) {
    static std::mutex mu;
    static std::map<std::pair<std::string, int>, QFont> cache;
    std::lock_guard lk(mu);
    auto key = std::make_pair(std::string(face), cellHeight);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // No face: the default font of a drawing context, the application's own.
    QFont f = face.empty() ? QApplication::font() : QFont(QFont::substitute(Q(face)));
    // Erasing is drawing again in the background colour: that needs exact, unblended pixels.
    // Set before measuring, so that the font measured is the one drawn with.
    f.setStyleStrategy(QFont::NoAntialias);
    f.setPixelSize(cellHeight);
    const int h = QFontMetrics(f).height();
    if (h > 0 && h != cellHeight) f.setPixelSize(std::max(1, cellHeight * cellHeight / h));
    cache.emplace(key, f);
    return f;
}

}  // namespace qt_internal

using namespace qt_internal;

bool QtPlatform::ComparesDrawing() const {
    // Where no paint is asked for, there is nothing to spare.
    return !g_startPicture && !held_ && !(inPaint_ && OnGuiThread());
}

void QtPlatform::Dirty(const QRect& r) {
    ++draws_;
    if (g_startPicture || r.isEmpty()) return;
    // What the paint in progress draws itself (the legend and the banner, the same pixels
    // every time) needs no further update.
    if (inPaint_ && OnGuiThread()) return;
    // A held picture is painted whole when it is released.
    if (held_) return;
    const bool gui = OnGuiThread();
    bool schedule = false, guard = false;
    {
        std::lock_guard lk(canvasMu_);
        dirty_ |= r;
        if (gui) {
            schedule = !updatePending_;
            updatePending_ = true;
        } else if (!updatePending_ && !latePaintArmed_) {
            // A worker's frame is shown when it is whole (ShowDrawn), so that the GUI thread
            // does not paint half of it; a drawing that no frame's end follows is shown a
            // moment later all the same.
            latePaintArmed_ = true;
            guard = true;
        }
    }
    if (!window_) return;
    if (schedule) {
        QMetaObject::invokeMethod(
            window_, [this] { UpdateDirty(); }, Qt::QueuedConnection);
    } else if (guard) {
        QMetaObject::invokeMethod(
            window_,
            [this] {
                QTimer::singleShot(kLatePaintMs, window_, [this] {
                    {
                        std::lock_guard lk(canvasMu_);
                        latePaintArmed_ = false;
                    }
                    UpdateDirty();
                });
            },
            Qt::QueuedConnection);
    }
}

void QtPlatform::ShowDrawn() {
    if (OnGuiThread() || !window_) return;
    {
        std::lock_guard lk(canvasMu_);
        if (dirty_.isEmpty() || updatePending_) return;
        updatePending_ = true;
    }
    QMetaObject::invokeMethod(
        window_, [this] { UpdateDirty(); }, Qt::QueuedConnection);
}

void QtPlatform::UpdateDirty() {
    QRegion area;
    {
        std::lock_guard lk(canvasMu_);
        area = dirty_;
        dirty_ = QRegion();
        updatePending_ = false;
    }
    if (!area.isEmpty()) window_->update(area);
}

std::future<QImage> QtPlatform::BeginStartPicture(const DialogHost& host, Rgb background) {
    // The available area holds any client area the window gets.
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    const auto fill = [room, colour = ToQColor(background)] {
        QImage image(room, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    };
    std::promise<QImage> blank;
    std::future<QImage> filled = blank.get_future();
    try {
        setUpDrawing_ = true;
        std::promise<std::optional<std::uint64_t>> done;
        startPicture_ = done.get_future();
        startHelper_ = std::async(std::launch::async, [this, fill, blank = std::move(blank),
                                                       done = std::move(done),
                                                       texts = host.StartTexts()]() mutable {
            g_startPicture = true;
            blank.set_value(fill());
            // Laid out and drawn once, so that the fonts are loaded and the glyphs made.
            for (const auto& [font, text] : texts) {
                const LaidOutText& t = LayOut(font, text);
                QImage scratch(std::max(1, t.width), std::max(1, t.height), QImage::Format_RGB32);
                QPainter p(&scratch);
                p.setFont(t.font);
                p.drawStaticText(0, 0, t.text);
            }
            // Ready before the thread's own fonts and texts are released.
            done.set_value(RunSetUpDrawing());
        });
    } catch (const std::system_error&) {
        // No thread to spare: the canvas is filled here, and set-up and paint draw as ever.
        setUpDrawing_ = false;
        startPicture_ = {};
        filled = std::async(std::launch::deferred, fill);
    }
    return filled;
}

std::optional<std::uint64_t> QtPlatform::RunSetUpDrawing() {
    std::unique_lock lk(startPictureMu_);
    for (;;) {
        setUpDrawn_.wait(lk, [this] { return !setUpJobs_.empty() || setUpEnd_; });
        if (setUpJobs_.empty()) break;
        const std::function<void()> job = std::move(setUpJobs_.front());
        setUpJobs_.pop_front();
        lk.unlock();
        job();
        lk.lock();
    }
    if (!*setUpEnd_) return std::nullopt;
    lk.unlock();
    host_->OnPaint(false, {0, 0, client_.w, client_.h});
    return draws_.load();
}

bool QtPlatform::DrawnBySetUpHelper(std::function<void()> draw) {
    if (!OnGuiThread()) return false;
    std::lock_guard lk(startPictureMu_);
    if (!setUpDrawing_ || setUpEnd_) return false;
    setUpJobs_.push_back(std::move(draw));
    setUpDrawn_.notify_all();
    return true;
}

void QtPlatform::EndStartPicture(bool draw) {
    std::lock_guard lk(startPictureMu_);
    if (setUpEnd_) return;
    setUpEnd_ = draw;
    setUpDrawn_.notify_all();
}

void QtPlatform::AwaitStartPicture() {
    EndStartPicture(false);  // set-up has not got to its end: the helper draws no more
    std::lock_guard lk(awaitMu_);
    if (!startPicture_.valid()) return;
    const std::optional<std::uint64_t> drawn = startPicture_.get();
    std::lock_guard state(startPictureMu_);
    startDraws_ = drawn;
}

bool QtPlatform::StartPictureShown() {
    // A paint during set-up (behind a dialog it opened) shows what set-up has drawn so far.
    AwaitStartPicture();
    std::lock_guard lk(startPictureMu_);
    const bool fresh = initialized_ && startDraws_ && *startDraws_ == draws_.load();
    if (initialized_) startDraws_.reset();
    return fresh;
}

void QtPlatform::PaintCanvas(QPainter& p, const QRect& area, bool minimized, bool overDrawn) {
    if (initialized_ && host_ && !closing_ && !overDrawn) {
        inPaint_ = true;
        host_->OnPaint(minimized, {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
        inPaint_ = false;
    }
    std::lock_guard lk(canvasMu_);
    p.drawImage(area, canvas_, area);
}

int QtPlatform::TextWidth(std::string_view text, const TextFont& font) {
    return LayOut(font, text).width;
}

const QtPlatform::LaidOutText& QtPlatform::LayOut(const TextFont& font, std::string_view text) {
    // A laid-out text holds font engines of the thread that laid it out: each thread keeps
    // its own. The GUI thread's go with the platform, before the application's fonts do.
    thread_local TextCache workerTexts;
    TextCache& cache = OnGuiThread() ? guiTexts_ : workerTexts;
    auto key = std::make_tuple(font.face, font.height, std::string(text));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // The programs draw the same few labels again and again: each is laid out once.
    if (cache.size() >= 4096) cache.clear();
    LaidOutText t;
    t.font = DrawingFont(font.face, font.height);
    const QFontMetrics fm(t.font);
    const QString s = Q(text);
    t.width = fm.horizontalAdvance(s);
    t.height = fm.height();
    t.text = QStaticText(s);
    t.text.setTextFormat(Qt::PlainText);
    t.text.prepare(QTransform(), t.font);
    return cache.emplace(std::move(key), std::move(t)).first->second;
}

Rgb QtPlatform::CanvasPixel(int x, int y) {
    AwaitStartPicture();
    std::lock_guard lk(canvasMu_);
    if (!canvas_.valid(x, y)) return 0;
    return canvas_.pixel(x, y) & 0xFFFFFF;
}

QImage QtPlatform::CanvasCopy() {
    AwaitStartPicture();
    std::lock_guard lk(canvasMu_);
    return canvas_.copy();
}

void QtPlatform::Ellipse(int l, int t, int r, int b, Rgb pen, std::optional<Rgb> brush) {
    if (closing_) return;
    if (DrawnBySetUpHelper([=, this] { Ellipse(l, t, r, b, pen, brush); })) return;
    QRect changed;
    {
        std::lock_guard lk(canvasMu_);
        changed = ChangedBy(canvas_, QRect(l, t, r - l, b - t), ComparesDrawing(), [&] {
            QPainter p(&canvas_);
            p.setPen(QPen(ToQColor(pen), 1));
            p.setBrush(brush ? QBrush(ToQColor(*brush)) : QBrush(Qt::NoBrush));
            p.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
        });
    }
    Dirty(changed);
}

void QtPlatform::Rectangle(int l, int t, int r, int b, Rgb pen, std::optional<Rgb> brush) {
    if (closing_) return;
    if (DrawnBySetUpHelper([=, this] { Rectangle(l, t, r, b, pen, brush); })) return;
    QRect changed;
    {
        std::lock_guard lk(canvasMu_);
        changed = ChangedBy(canvas_, QRect(l, t, r - l, b - t), ComparesDrawing(), [&] {
            QPainter p(&canvas_);
            p.setPen(QPen(ToQColor(pen), 1));
            p.setBrush(brush ? QBrush(ToQColor(*brush)) : QBrush(Qt::NoBrush));
            p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
        });
    }
    Dirty(changed);
}

void QtPlatform::Polygon(const std::vector<Point>& pts, Rgb pen, Rgb brush) {
    if (closing_ || pts.empty()) return;
    if (DrawnBySetUpHelper([=, this] { Polygon(pts, pen, brush); })) return;
    QPolygon poly;
    for (const Point& pt : pts) poly << QPoint(pt.x, pt.y);
    QRect changed;
    {
        std::lock_guard lk(canvasMu_);
        changed =
            ChangedBy(canvas_, poly.boundingRect().adjusted(-1, -1, 1, 1), ComparesDrawing(), [&] {
                QPainter p(&canvas_);
                p.setPen(QPen(ToQColor(pen), 1));
                p.setBrush(QBrush(ToQColor(brush)));
                p.drawPolygon(poly);
            });
    }
    Dirty(changed);
}

void QtPlatform::Line(int x0, int y0, int x1, int y1, Rgb pen) {
    if (closing_) return;
    if (DrawnBySetUpHelper([=, this] { Line(x0, y0, x1, y1, pen); })) return;
    const QRgb c = ToQColor(pen).rgb();
    QRect changed;  // edges are redrawn over themselves after every move: most pixels stay
    {
        std::lock_guard lk(canvasMu_);
        const QRect bounds = canvas_.rect();
        ForEachLinePixel(x0, y0, x1, y1, [&](int x, int y) {
            if (!bounds.contains(x, y)) return;
            QRgb& px = reinterpret_cast<QRgb*>(canvas_.scanLine(y))[x];
            if (px != c) {
                px = c;
                changed |= QRect(x, y, 1, 1);
            }
        });
    }
    if (!changed.isEmpty()) Dirty(changed);
}

void QtPlatform::Text(int x, int y, std::string_view text, const TextFont& font, TextAlign align,
                      Rgb colour, std::optional<Rgb> background) {
    Texts({TextItem{x, y, std::string(text), font, align, colour, background}});
}

void QtPlatform::Texts(const std::vector<TextItem>& items) {
    if (closing_ || items.empty()) return;
    if (DrawnBySetUpHelper([=, this] { Texts(items); })) return;
    // One painter and one update for the lot, each text laid out once for all the frames that
    // draw it again.
    std::vector<QRect> changed;  // apart: two labels far apart do not ask for all between
    {
        std::lock_guard lk(canvasMu_);
        const bool compare = ComparesDrawing();
        QPainter p(&canvas_);
        const TextFont* font = nullptr;  // the painter's, set again only when it changes
        std::optional<Rgb> pen;
        for (const TextItem& item : items) {
            const LaidOutText& t = LayOut(item.font, item.text);
            const int left = item.align == TextAlign::Left     ? item.x
                             : item.align == TextAlign::Centre ? item.x - t.width / 2
                                                               : item.x - t.width;
            const QRect box(left, item.y, t.width, t.height);
            // Each item is compared where it draws: the first to reach a pixel that ends up
            // changed sees it changed, whatever the later ones draw over it.
            const QRect drawn = ChangedBy(canvas_, box.adjusted(-2, -1, 2, 1), compare, [&] {
                if (item.background) p.fillRect(box, ToQColor(*item.background));
                if (!font || font->face != item.font.face || font->height != item.font.height) {
                    p.setFont(t.font);
                    font = &item.font;
                }
                if (pen != item.colour) {
                    p.setPen(ToQColor(item.colour));
                    pen = item.colour;
                }
                p.drawStaticText(box.topLeft(), t.text);
            });
            if (drawn.isEmpty()) continue;
            if (!changed.empty() && changed.back().intersects(drawn))
                changed.back() |= drawn;
            else
                changed.push_back(drawn);
        }
    }
    if (changed.empty()) Dirty({});
    for (const QRect& r : changed) Dirty(r);
}
}  // namespace demo
