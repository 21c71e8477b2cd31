/*
 * Drives the shell's drawing code against a recording platform and checks the events it leaves
 * behind. The fixture runs the main dialog, switches to automatic and empties the event log, so a
 * test sees what its own calls drew. Low-level events such as ellipse and textout give positions
 * and colours, while named events such as move, legend and label sum up a whole operation. The
 * geometry test works without the fixture and checks returned numbers.
 */
#include <gtest/gtest.h>

#include "tests/support/test_shell.h"

namespace demo::testing {
namespace {

struct Drawn {
    // Declared before shell, whose constructor is handed it: members are built in declaration
    // order and destroyed in reverse, so the platform outlives the shell.
    FakePlatform fake;
    TestShell shell;
    explicit Drawn(RecordProgram c = TestProgram()) : shell(fake, std::move(c)) {
        shell.RunMainDialog();
        shell.OnToggleMode();  // automatic, no frame pause
        fake.SetSliderPos(1010, 0);
        // Drops whatever set-up recorded; the exact counts in the tests depend on it.
        fake.ClearEvents();
    }
    // Centres of the filled circles drawn with the given fill colour.
    std::vector<Point> Circles(int fill) {
        // The recorded box starts one radius, 20, left of and above the centre: a box at 180, 280
        // gives 200, 300. Drawing order is kept, so callers can index the result by frame.
        std::vector<Point> out;
        for (const auto& e : fake.Events())
            if (e.ev == "ellipse" &&
                e.GetInt("brush") == static_cast<long long>(shell.Colour(fill)) &&
                e.GetInt("pen") == static_cast<long long>(shell.Colour(kBlack)))
                out.push_back(
                    {static_cast<int>(e.GetInt("l") + 20), static_cast<int>(e.GetInt("t") + 20)});
        return out;
    }
};

TEST(Geometry, FromClientAndScreen) {
    // The width is the client width times the ratio, cut to a whole number: 1023 * 0.6 = 613.8
    // gives 613, and 1366 * 0.75 = 1024.5 gives 1024.
    const Geometry g = ComputeGeometry({1024, 700}, {1024, 768}, 0.75);
    EXPECT_EQ(g.AreaWidth, 768);
    EXPECT_EQ(g.AreaHeight, 620);
    EXPECT_EQ(g.ScreenHeight, 768);
    EXPECT_EQ(ComputeGeometry({1023, 700}, {1024, 768}, 0.6).AreaWidth, 613);
    EXPECT_EQ(ComputeGeometry({1366, 705}, {1366, 768}, 0.75).AreaWidth, 1024);
}

TEST(Drawing, MoveOfTenFramesAndTheHollowStart) {
    Drawn d;
    d.shell.AnimateRecordMove(100, 100, 200, 100, kSorted, 49, 10, false);
    const auto moving = d.Circles(kSorted);
    ASSERT_EQ(moving.size(), 10u);
    // Frame k stands at 100 + 100 * (k + 1) / 10: the first is already at 110 and the last lands
    // exactly on 200.
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(moving[static_cast<size_t>(k)], (Point{110 + 10 * k, 100}));
    // The start is redrawn hollow with its key while the circle overlaps it: frames 1 to 4.
    const auto hollow = d.Circles(kBack);
    // At frame 4 the centres are 40 apart, two radii, and touching still counts as overlap; at
    // frame 5 they are 50 apart.
    ASSERT_EQ(hollow.size(), 4u);
    for (const Point& p : hollow) EXPECT_EQ(p, (Point{100, 100}));
    const auto named = d.fake.NamedEvents();
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(
        named[0].Json(),
        R"({"ev":"move","x0":100,"y0":100,"x1":200,"y1":100,"fill":2,"key":49,"frames":10,"fromWaypoint":false})");
}

TEST(Drawing, MoveTruncatesTowardZero) {
    Drawn d;
    d.shell.AnimateRecordMove(0, 0, -3, 10, kSorted, 1, 2, true);
    // Halfway to -3 is -1.5, which must become -1; rounding down would give -2.
    EXPECT_EQ(d.Circles(kSorted), (std::vector<Point>{{-1, 5}, {-3, 10}}));
    EXPECT_TRUE(d.Circles(kBack).empty()) << "from a waypoint: no hollow start";
}

TEST(Drawing, ZeroLengthMoveStillTakesItsFrames) {
    Drawn d;
    d.shell.AnimateRecordMove(50, 60, 50, 60, kInitial, 7, 3, false);
    // The frame count alone decides how many pictures are drawn, even with no distance to cover.
    EXPECT_EQ(d.Circles(kInitial).size(), 3u);
}

TEST(Drawing, PathFramesFollowTheProgramTable) {
    RecordProgram c = TestProgram();
    c.pathFrames = {10, 10, 10, 10};
    Drawn pellam(c);
    pellam.shell.AnimateRecordPath(100, 100, kSentinel, 5, {{100, 60}, {300, 60}});
    // Two legs of 10 frames each. The second starts at a waypoint, so the hollow circles below all
    // stay at the path's start.
    EXPECT_EQ(pellam.Circles(kSentinel).size(), 20u);
    const auto hollow = pellam.Circles(kBack);
    ASSERT_FALSE(hollow.empty());
    for (const Point& p : hollow) EXPECT_EQ(p, (Point{100, 100}));

    Drawn rindle;  // {1, 10, 1}; a zero-length first leg lets the second leave a hollow start
    rindle.shell.AnimateRecordPath(384, 206, kSentinel, 5, {{384, 206}, {100, 373}, {100, 413}});
    const auto moves = OfKind(rindle.fake.NamedEvents(), "move");
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].GetInt("frames"), 1);
    EXPECT_EQ(moves[1].GetInt("frames"), 10);
    EXPECT_EQ(moves[2].GetInt("frames"), 1);
    // Legs one and two both start at 384, 206, the path's own start; the third starts at 100, 373,
    // a point passed on the way.
    EXPECT_FALSE(moves[0].GetBool("fromWaypoint"));
    EXPECT_FALSE(moves[1].GetBool("fromWaypoint"));
    EXPECT_TRUE(moves[2].GetBool("fromWaypoint"));
}

TEST(Drawing, ClearSparesTheLegendCornerAndLegendPositions) {
    Drawn d;
    d.shell.ClearDrawingArea();
    d.shell.DrawLegend();
    const auto events = d.fake.Events();
    const auto polys = OfKind(events, "polygon");
    ASSERT_EQ(polys.size(), 1u);
    // The six corners cut the block from 4, 4 to 184, 168 out of the cleared area, which keeps the
    // legend from being wiped.
    EXPECT_EQ(polys[0].GetStr("points"), "4,168 184,168 184,4 763,4 763,618 4,618");
    const auto rects = OfKind(events, "rectangle");
    // One frame without a fill, then five swatches whose tops run from 18 to 138.
    ASSERT_EQ(rects.size(), 6u);
    EXPECT_EQ(rects[0].Json(),
              R"({"ev":"rectangle","l":3,"t":3,"r":765,"b":620,"pen":0,"brush":null})");
    EXPECT_EQ(rects[1].GetInt("l"), 30);
    EXPECT_EQ(rects[1].GetInt("t"), 18);
    EXPECT_EQ(rects[5].GetInt("t"), 138);
    const auto labels = OfKind(d.fake.NamedEvents(), "label");
    ASSERT_EQ(labels.size(), 0u) << "labels inside the legend are part of it";
    const auto texts = OfKind(events, "textout");
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].GetInt("x"), 100);
    EXPECT_EQ(texts[2].GetStr("text"), "----哨兵       ");
    EXPECT_EQ(texts[0].GetStr("font"), "Times New Roman");
    EXPECT_EQ(texts[0].GetInt("height"), 20);
}

TEST(Drawing, RecordCircleWithKey) {
    Drawn d;
    d.shell.DrawRecordCircle(200, 300, kInitial, -7, true, kBlack);
    const auto events = d.fake.Events();
    const auto e = OfKind(events, "ellipse");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].GetInt("l"), 180);
    EXPECT_EQ(e[0].GetInt("b"), 320);
    const auto t = OfKind(events, "textout");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].GetStr("text"), "-7");
    EXPECT_EQ(t[0].GetInt("y"), 290);
    // The named event carries colour indexes, whereas the ellipse event carries the values that
    // Colour returns for them.
    EXPECT_EQ(OfKind(d.fake.NamedEvents(), "circle")[0].Json(),
              R"({"ev":"circle","x":200,"y":300,"fill":1,"pen":0,"key":-7})");
}

}  // namespace
}  // namespace demo::testing

namespace demo::testing {
namespace {

TEST(Drawing, PaintRedrawsLegendAndBannerWhereItReachesThem) {
    Drawn d;
    struct Case {
        Rect area;
        size_t legends, banners;
    } cases[] = {
        {{0, 0, 1024, 700}, 1, 1},     // the whole client area
        {{300, 300, 400, 400}, 0, 0},  // the middle of the drawing area
        {{10, 10, 60, 60}, 1, 0},      // a swatch
        {{760, 300, 770, 310}, 1, 0},  // the right edge of the frame
        {{380, 675, 390, 680}, 0, 1},  // the banner
    };
    for (const Case& c : cases) {
        // Emptied for each case, since the counts are per repaint.
        d.fake.ClearEvents();
        d.shell.OnPaint(false, c.area);
        const auto named = d.fake.NamedEvents();
        EXPECT_EQ(OfKind(named, "legend").size(), c.legends) << c.area.l << "," << c.area.t;
        // A label can only mean the banner here, because the legend's own texts raise no label
        // event.
        EXPECT_EQ(OfKind(named, "label").size(), c.banners) << c.area.l << "," << c.area.t;
    }
}

}  // namespace
}  // namespace demo::testing
