// What the window shows after frames that ask only for the pixels they changed: the window's
// pixels (what its paints left in the backing store) are the canvas's, and the same as a full
// repaint of the window gives; and a listing filled again from a worker is shown whole.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/gui_support.h"
#include "tests/support/generic_shell.h"

namespace demo::gui {
namespace {

using namespace demo::testing;

constexpr Rgb kRed = 0xFF0000, kBlue = 0x0000FF, kBlack = 0x000000, kYellow = 0xFFFF00;

class CanvasPaintGui : public ::testing::Test {
  protected:
    Program<GenericShell> prog;

    QtPlatform& P() { return prog.platform; }
    // What the window shows now: its backing store, as its paints left it.
    QImage Shown() {
        QWidget* w = prog.Window();
        return QGuiApplication::primaryScreen()
            ->grabWindow(w->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The canvas over the window's client area.
    QImage Canvas() {
        const QSize client = prog.Window()->size();
        return P()
            .CanvasCopy()
            .copy(QRect(QPoint(0, 0), client))
            .convertToFormat(QImage::Format_RGB32);
    }
    // The first pixel where two pictures differ outside the window's controls (which stand
    // over the canvas), for the message; empty when they agree.
    std::string FirstDifference(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return "sizes differ";
        QRegion controls;
        for (QWidget* child : prog.Window()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible()) controls |= child->geometry();
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && !controls.contains(QPoint(x, y)))
                    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return {};
    }
    struct Frame {
        const char* what;
        std::function<void(QtPlatform&)> draw;
    };
    // Frames that draw over what is there: again the same (no pixel changes), changed in
    // part, restored.
    std::vector<Frame> Frames() {
        const TextFont font{"", 16};
        return {
            {"a small tree: nodes, edges, labels",
             [font](QtPlatform& p) {
                 p.Line(100, 60, 60, 120, kBlack);
                 p.Line(100, 60, 140, 120, kBlack);
                 p.Ellipse(85, 45, 115, 75, kBlack, kYellow);
                 p.Ellipse(45, 105, 75, 135, kBlack, kYellow);
                 p.Ellipse(125, 105, 155, 135, kBlack, kYellow);
                 p.Texts({{100, 52, "7", font, TextAlign::Centre, kBlack, std::nullopt},
                          {60, 112, "3", font, TextAlign::Centre, kBlack, std::nullopt}});
             }},
            {"the same tree again, every primitive over itself",
             [font](QtPlatform& p) {
                 p.Line(100, 60, 60, 120, kBlack);
                 p.Ellipse(85, 45, 115, 75, kBlack, kYellow);
                 p.Ellipse(45, 105, 75, 135, kBlack, kYellow);
                 p.Texts({{100, 52, "7", font, TextAlign::Centre, kBlack, std::nullopt},
                          {60, 112, "3", font, TextAlign::Centre, kBlack, std::nullopt}});
             }},
            {"a record moving over the tree",
             [](QtPlatform& p) { p.Ellipse(90, 80, 130, 120, kRed, kRed); }},
            {"the record erased, the tree repaired where it lay",
             [font](QtPlatform& p) {
                 const Rgb face = p.SystemColour(SysColour::ButtonFace);
                 p.Ellipse(90, 80, 130, 120, face, face);
                 p.Line(100, 60, 140, 120, kBlack);
                 p.Ellipse(85, 45, 115, 75, kBlack, kYellow);
                 p.Ellipse(125, 105, 155, 135, kBlack, kYellow);
                 p.Texts({{100, 52, "7", font, TextAlign::Centre, kBlack, std::nullopt}});
             }},
            {"texts of one call: the first changes pixels, the second draws the old ones back",
             [font](QtPlatform& p) {
                 p.Texts({{300, 200, "88", font, TextAlign::Left, kBlue, 0xFFFFFF},
                          {300, 200, "88", font, TextAlign::Left, kBlack, 0xFFFFFF},
                          {600, 400, "far away", font, TextAlign::Right, kRed, std::nullopt}});
             }},
            {"a label changed in place, one far from it the same",
             [font](QtPlatform& p) {
                 p.Texts({{300, 200, "89", font, TextAlign::Left, kBlack, 0xFFFFFF},
                          {600, 400, "far away", font, TextAlign::Right, kRed, std::nullopt}});
             }},
            {"a polygon and a rectangle, then the same again",
             [](QtPlatform& p) {
                 for (int twice = 0; twice < 2; ++twice) {
                     p.Polygon({{400, 100}, {440, 140}, {360, 140}}, kBlack, kBlue);
                     p.Rectangle(500, 100, 560, 130, kBlack, kYellow);
                 }
             }},
            {"a rectangle larger than what is compared, drawn over itself",
             [](QtPlatform& p) { p.Rectangle(20, 300, 420, 600, kBlack, kYellow); }},
        };
    }
    // The window's paints so far against a paint of the whole window.
    void ExpectPartialPaintsAsAFullRepaint() {
        const QImage partial = Shown();
        prog.Window()->repaint();
        Drain();
        const std::string diff = FirstDifference(partial, Shown());
        EXPECT_EQ(diff, "") << "partial paints and a full repaint differ at " << diff;
    }
};

// Each frame is drawn on the GUI thread, its paints delivered, and the window compared with
// the canvas.
TEST_F(CanvasPaintGui, TheWindowShowsTheCanvasAfterFramesThatRedrawWhatIsThere) {
    for (const Frame& f : Frames()) {
        SCOPED_TRACE(f.what);
        f.draw(P());
        Drain();
        const std::string diff = FirstDifference(Shown(), Canvas());
        EXPECT_EQ(diff, "") << "the window differs from the canvas at " << diff;
    }
    // What the frames' partial paints left is what a paint of the whole window shows.
    ExpectPartialPaintsAsAFullRepaint();
}

// The same frames drawn by a worker, as a run draws them: each is shown once it is whole, at
// its end (a frame's delay or a pacing point: ShowDrawn), with a control change that follows
// it, or, with nothing after it, a moment later all the same.
TEST_F(CanvasPaintGui, AWorkersFramesAreShownAsTheCanvasHasThem) {
    struct End {
        const char* what;
        std::function<void(QtPlatform&)> end;
    };
    const std::vector<End> ends = {
        {"the frame's end", [](QtPlatform& p) { p.ShowDrawn(); }},
        {"a control change after it", [](QtPlatform& p) { p.SetText(kGenSliderLabel, "x"); }},
        {"nothing after it", [](QtPlatform&) {}},
    };
    for (const End& e : ends) {
        SCOPED_TRACE(e.what);
        for (const Frame& f : Frames()) {
            SCOPED_TRACE(f.what);
            std::atomic<bool> done{false};
            std::thread worker([&] {
                f.draw(P());
                e.end(P());
                done = true;
            });
            const bool drawn =
                PumpUntil("the worker to draw its frame", [&] { return done.load(); });
            worker.join();
            ASSERT_TRUE(drawn);
            std::string diff = "never compared";
            EXPECT_TRUE(PumpUntil("the window to show the canvas",
                                  [&] {
                                      diff = FirstDifference(Shown(), Canvas());
                                      return diff.empty();
                                  }))
                << "the window differs from the canvas at " << diff;
        }
        ExpectPartialPaintsAsAFullRepaint();
        // The next case begins from a picture that differs from its frames' first.
        P().Rectangle(20, 20, 620, 620, kBlack, 0xFFFFFF);
        Drain();
    }
}

// A listing filled again from a run's worker: reset, entries, the line selected. The box is
// shown again, whole and with its line, and it is shown even if no line is selected.
TEST_F(CanvasPaintGui, AListingFilledFromAWorkerIsShownWhole) {
    auto* box = prog.Find<QListWidget>(kGenListing);
    ASSERT_NE(box, nullptr);
    struct Case {
        const char* what;
        bool select;
    };
    for (const Case& c :
         {Case{"with its line selected", true}, Case{"with no line selected", false}}) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> done{false};
        std::thread worker([&] {
            P().ListBoxReset(kGenListing);
            for (int i = 0; i < 40; ++i) P().ListBoxAdd(kGenListing, "line " + std::to_string(i));
            if (c.select) P().ListBoxSelect(kGenListing, 30);
            // A blocking call after the entries: it comes after all of them.
            (void)P().ControlSize(kGenListing);
            done = true;
        });
        const bool finished =
            PumpUntil("the worker to fill the listing", [&] { return done.load(); });
        worker.join();
        ASSERT_TRUE(finished);
        ASSERT_EQ(box->count(), 40);
        EXPECT_EQ(box->item(39)->text(), "line 39");
        EXPECT_TRUE(
            PumpUntil("the listing to be shown again", [&] { return box->updatesEnabled(); }));
        if (c.select) {
            EXPECT_EQ(box->currentRow(), 30);
            EXPECT_TRUE(box->viewport()->rect().intersects(box->visualItemRect(box->item(30))))
                << "the selected line is scrolled out of sight";
        }
    }
}

}  // namespace
}  // namespace demo::gui
