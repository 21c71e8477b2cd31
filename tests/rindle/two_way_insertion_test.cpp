#include "tests/rindle/rindle_rig.h"

namespace rindle::testing {
namespace {

// One pass of 2-way insertion, worked out from the keys without the circular array: the
// record goes to the first side when it is smaller than the reference (the first record
// in the plain variant, the middle one of those placed in the improved variant) and then
// shifts past every placed record smaller than it; on the final side past every greater one.
struct Pass {
    bool firstSide = false;
    int shifts = 0;
    bool wrapped = false;  // the occupied range already runs over the end of d
};

std::vector<Pass> Passes(const std::vector<int>& keys, bool improved) {
    std::vector<Pass> out;
    std::vector<int> placed{keys[0]};  // sorted
    int onFirstSide = 0;
    for (size_t i = 1; i < keys.size(); ++i) {
        const int k = keys[i];
        const int reference = improved ? placed[(placed.size() - 1) / 2] : keys[0];
        Pass p;
        p.wrapped = onFirstSide > 0;
        p.firstSide = k < reference;
        p.shifts = static_cast<int>(std::count_if(
            placed.begin(), placed.end(), [&](int x) { return p.firstSide ? x < k : x > k; }));
        onFirstSide += p.firstSide ? 1 : 0;
        placed.insert(std::upper_bound(placed.begin(), placed.end(), k), k);
        out.push_back(p);
    }
    return out;
}

std::vector<int> ModelLines(const std::vector<int>& keys, bool improved) {
    std::vector<int> lines{2, 3, 4, 5, 6};
    for (const Pass& p : Passes(keys, improved)) {
        if (improved) lines.insert(lines.end(), {p.wrapped ? 11 : 13, 14});
        lines.push_back(16);
        if (p.firstSide) {
            lines.insert(lines.end(), {18, 19, 20});
            for (int s = 0; s < p.shifts; ++s) lines.insert(lines.end(), {22, 23, 20});
            lines.push_back(25);
        } else {
            lines.insert(lines.end(), {29, 30});
            for (int s = 0; s < p.shifts; ++s) lines.insert(lines.end(), {32, 33, 30});
            lines.push_back(35);
        }
    }
    lines.push_back(38);
    lines.insert(lines.end(), keys.size(), 39);
    lines.push_back(40);
    return lines;
}

// Six pauses up to the pass loop; per pass 4 + 3 per shift (2 more to find mid in the
// improved variant); one before the copy back and one per record copied.
int ModelWaits(const std::vector<int>& keys, bool improved) {
    int waits = 6 + 1 + static_cast<int>(keys.size());
    for (const Pass& p : Passes(keys, improved)) waits += 4 + 3 * p.shifts + (improved ? 2 : 0);
    return waits;
}

const char* Prefix(bool improved) {
    return improved ? "改进的2_路插入排序算法" : "2_路插入排序算法";
}

struct Case {
    const char* name;
    std::vector<int> keys;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class TwoWayInsertion : public ::testing::TestWithParam<std::tuple<Case, bool>> {};

TEST_P(TwoWayInsertion, ShowsEveryStepAndEndsSorted) {
    const auto& [c, improved] = GetParam();
    const std::vector<Rec> input = WithOrder(c.keys);
    Rig rig;
    ASSERT_TRUE(rig.Load(input));
    const auto ev = rig.Run(improved ? kImproved : kTwoWay);

    EXPECT_EQ(Lines(ev), ModelLines(c.keys, improved));
    EXPECT_EQ(Waits(ev), ModelWaits(c.keys, improved));
    const int n = static_cast<int>(c.keys.size());
    EXPECT_EQ(rig.Status(), demo::Format("%s i=%d", Prefix(improved), n));

    // Sorted by key, every record kept with its own otherinfo (equal keys may trade places).
    std::vector<Rec> out;
    for (int i = 1; i <= n; ++i) {
        const demo::Record& r = rig.dlg.WorkCopy.r[static_cast<size_t>(i)];
        out.push_back({r.key, r.otherinfo});
    }
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end(),
                               [](const Rec& a, const Rec& b) { return a.key < b.key; }));
    EXPECT_TRUE(std::is_permutation(out.begin(), out.end(), input.begin(), input.end()));

    const int auxY = rig.dlg.AuxSlot(0).y;
    const Picture pic = Picture::Of(ev, auxY - 20, auxY + 50);
    ExpectSortedEnd(rig, pic, out);
    EXPECT_EQ(pic.VisiblePointers(), std::vector<std::string>{});
    for (const auto& [at, circle] : pic.circles) EXPECT_NE(at.second, auxY) << "d row erased";

    // The list view keeps the unsorted data in black from the first pause to the copy back;
    // "↑mid" is only ever drawn by the improved variant.
    bool running = false, copying = false;
    for (const auto& e : ev) {
        running = running || e.ev == "wait";
        copying = copying || (e.ev == "line" && e.GetInt("n") == 39);
        if (running && !copying) {
            EXPECT_NE(e.ev, "cell");
            EXPECT_NE(e.ev, "rowcolour");
        }
        if (e.ev == "label" && e.GetStr("text") == "↑mid" && e.GetInt("colour") == 0) {
            EXPECT_TRUE(improved);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TwoWayInsertion,
    ::testing::Combine(
        ::testing::Values(
            Case{"ThreeOneTwo", {3, 1, 2}}, Case{"FiveThreeEightOneNine", {5, 3, 8, 1, 9}},
            Case{"FiveThreeThree", {5, 3, 3}}, Case{"FiveOneTwo", {5, 1, 2}},
            Case{"LeftWrap", {1, 3, 3, 2}}, Case{"RightWrap", {3, 2, 1, 1, 1}},
            Case{"Ascending", {1, 2, 3, 4, 5, 6}}, Case{"Descending", {6, 5, 4, 3, 2, 1}},
            Case{"One", {7}}, Case{"AllEqual", {2, 2, 2}}, Case{"Negative", {0, -5, 7, -5, 3}},
            Case{"Textbook", {49, 38, 65, 97, 76, 13, 27, 49}},
            Case{"NineteenMixed",
                 {52, 17, 88, 3, 61, 40, 95, 26, 74, 9, 33, 68, 12, 81, 47, 59, 5, 90, 21}}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "Improved" : "Plain");
    });

// The slot of d each record is placed into, in order: the circle drawn red right after the
// placing path (lines 25 and 35), as (key, x).
std::vector<std::pair<long long, long long>> Placements(const std::vector<demo::TraceEvent>& ev) {
    std::vector<std::pair<long long, long long>> out;
    bool placing = false;
    for (const auto& e : ev) {
        if (e.ev == "line") placing = e.GetInt("n") == 25 || e.GetInt("n") == 35;
        if (placing && e.ev == "circle") {
            EXPECT_EQ(e.GetInt("fill"), demo::kSorted);
            out.emplace_back(e.GetInt("key"), e.GetInt("x"));
            placing = false;
        }
    }
    return out;
}

TEST(TwoWayInsertionSteps, PlainFiveThreeEightOneNine) {
    Rig rig;  // n = 5 at AreaWidth 768: d[0..4] at x 76, 230, 384, 537, 691
    ASSERT_TRUE(rig.Load(WithOrder({5, 3, 8, 1, 9})));
    const auto ev = rig.Run(kTwoWay);
    EXPECT_EQ(Placements(ev), (std::vector<std::pair<long long, long long>>{
                                  {3, 691}, {8, 230}, {1, 537}, {9, 384}}));
    EXPECT_EQ(
        Statuses(ev),
        (std::vector<std::string>{
            "2_路插入排序算法(flag==false)", "2_路插入排序算法 mid=0", "2_路插入排序算法 i=2 mid=0",
            "2_路插入排序算法 j=0 i=2", "2_路插入排序算法 i=3 mid=0", "2_路插入排序算法 j=0 i=3",
            "2_路插入排序算法 j=0 i=3", "2_路插入排序算法 i=4 mid=0", "2_路插入排序算法 j=4 i=4",
            "2_路插入排序算法 i=5 mid=0", "2_路插入排序算法 j=1 i=5", "2_路插入排序算法 j=1 i=5",
            "2_路插入排序算法 i=1", "2_路插入排序算法 i=2", "2_路插入排序算法 i=3",
            "2_路插入排序算法 i=4", "2_路插入排序算法 i=5"}));
    for (const auto& e : ev)
        EXPECT_FALSE(e.ev == "line" && (e.GetInt("n") == 22 || e.GetInt("n") == 32));
    // The copy back reads d[3], d[4], d[0], d[1], d[2].
    std::vector<long long> from;
    for (size_t k = 0; k + 1 < ev.size(); ++k)
        if (ev[k].ev == "line" && ev[k].GetInt("n") == 39) from.push_back(ev[k + 1].GetInt("x0"));
    EXPECT_EQ(from, (std::vector<long long>{537, 691, 76, 230, 384}));
    EXPECT_EQ(rig.Cell(1, 2), "4");
    EXPECT_EQ(rig.Cell(5, 2), "5");
}

TEST(TwoWayInsertionSteps, PlainEqualKeysOnTheFirstSideArriveReversed) {
    Rig rig;
    ASSERT_TRUE(rig.Load(WithOrder({5, 3, 3})));
    rig.Run(kTwoWay);
    EXPECT_EQ(rig.Cell(1, 2), "3");
    EXPECT_EQ(rig.Cell(2, 2), "2");
    EXPECT_EQ(rig.Cell(3, 2), "1");
}

TEST(TwoWayInsertionSteps, ImprovedFiveOneTwoWrapsOnTheFinalSide) {
    Rig rig;  // n = 3: d[0..2] at x 128, 384, 640
    ASSERT_TRUE(rig.Load(WithOrder({5, 1, 2})));
    const auto ev = rig.Run(kImproved);
    const std::string p = "改进的2_路插入排序算法";
    EXPECT_EQ(Statuses(ev),
              (std::vector<std::string>{p + "(flag==true)", p + " mid=0", p + " i=2 j=0",
                                        p + " i=2 j=0 mid=0", p + " j=0 i=2", p + " i=3 j=3",
                                        p + " i=3 j=3 mid=2", p + " j=0 i=3", p + " j=0 i=3",
                                        p + " j=2 i=3", p + " i=1", p + " i=2", p + " i=3"}));
    EXPECT_EQ(Placements(ev), (std::vector<std::pair<long long, long long>>{{1, 640}, {2, 128}}));
    std::vector<long long> shifted;  // the one shift: 5 from d[0] to d[1]
    for (const auto& e : ev)
        if (e.ev == "move" && e.GetInt("frames") == 10 && e.GetInt("y0") == e.GetInt("y1"))
            shifted.insert(shifted.end(), {e.GetInt("x0"), e.GetInt("x1"), e.GetInt("key")});
    EXPECT_EQ(shifted, (std::vector<long long>{128, 384, 5}));
    EXPECT_EQ(rig.Cell(1, 1), "1");
    EXPECT_EQ(rig.Cell(2, 1), "2");
    EXPECT_EQ(rig.Cell(3, 1), "5");
}

TEST(TwoWayInsertionSteps, ShiftsAcrossTheEndOfDGoAroundAbove) {
    // Improved, 1 3 3 2: 1 leaves d[0] for d[3]. Improved, 3 2 1 1 1: 2 leaves d[4] for d[0].
    struct Wrap {
        std::vector<int> keys;
        int line;
        std::vector<long long> legs;  // x0, y0, x1, y1 of the three legs
    };
    for (const Wrap& w :
         {Wrap{{1, 3, 3, 2}, 22, {96, 450, 96, 410, 96, 410, 672, 410, 672, 410, 672, 450}},
          Wrap{{3, 2, 1, 1, 1}, 32, {691, 450, 691, 410, 691, 410, 76, 410, 76, 410, 76, 450}}}) {
        Rig rig;
        ASSERT_TRUE(rig.Load(WithOrder(w.keys)));
        const auto ev = rig.Run(kImproved);
        std::vector<long long> legs;
        for (size_t k = 0; k + 3 < ev.size(); ++k) {
            if (ev[k].ev != "line" || ev[k].GetInt("n") != w.line ||
                ev[k + 1].GetInt("frames") != 1)
                continue;
            for (size_t leg = 1; leg <= 3; ++leg)
                for (const char* f : {"x0", "y0", "x1", "y1"})
                    legs.push_back(ev[k + leg].GetInt(f));
        }
        EXPECT_EQ(legs, w.legs);
    }
}

TEST(TwoWayInsertionSteps, FirstSidePlacementRunsStraightIntoTheNextPass) {
    Rig rig;
    ASSERT_TRUE(rig.Load(WithOrder({5, 3, 8})));
    const auto ev = rig.Run(kTwoWay);
    // From the placing of 3 (line 25) to the next pass's test (line 16) there is no pause,
    // and the next record is highlighted on the way.
    auto it = std::find_if(ev.begin(), ev.end(),
                           [](const auto& e) { return e.ev == "line" && e.GetInt("n") == 25; });
    ASSERT_NE(it, ev.end());
    auto next = std::find_if(it, ev.end(),
                             [](const auto& e) { return e.ev == "line" && e.GetInt("n") == 16; });
    ASSERT_NE(next, ev.end());
    EXPECT_EQ(std::count_if(it, next, [](const auto& e) { return e.ev == "wait"; }), 0);
    const demo::Record& r3 = rig.dlg.WorkCopy.r[3];
    EXPECT_TRUE(std::any_of(it, next, [&](const auto& e) {
        return e.ev == "circle" && e.GetInt("x") == r3.x && e.GetInt("y") == r3.y &&
               e.GetInt("fill") == demo::kCompare;
    }));
}

}  // namespace
}  // namespace rindle::testing
