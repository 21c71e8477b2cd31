/*
 * Runs the straight insertion sort through a rig and compares the recorded events with what the
 * keys alone predict. Model turns a key list into the status texts, selected listing lines and
 * pause count of a whole run, and the parameterized test checks these for each Case, then the
 * sorted end picture. The step tests after it use literal expectations for very small inputs, so
 * they hold independently of Model.
 */
#include "tests/rindle/rindle_rig.h"

namespace rindle::testing {
namespace {

using demo::Format;

// What a straight insertion run must show, worked out from the keys alone: a pass that
// inserts after s shifts selects 4, 6, 7, then 8 and 7 per shift, then 9, and pauses 5 + 2s
// times; a pass that inserts nothing selects 4 and pauses twice; every pass ends on line 3.
struct Expected {
    // These initial values are what shows before any pass. With one key no pass follows, so they
    // are also the complete expectation, and i=2 is the final status.
    std::vector<std::string> statuses{"直接插入排序算法", "直接插入排序 i=2"};
    std::vector<int> lines{3};
    int waits = 2;
};

// For 3 1 2 both passes shift once, so each adds 5 + 2 = 7 pauses to the initial 2, giving 16. The
// final status is i=4, one past the last record.
Expected Model(const std::vector<int>& keys) {
    Expected e;
    const int n = static_cast<int>(keys.size());
    for (int i = 2; i <= n; ++i) {
        // Passes count records from 1 as the run does, while keys counts from 0, so record i is
        // keys[i - 1].
        const int key = keys[static_cast<size_t>(i - 1)];
        // The sorted prefix holds the first i-1 keys: the greater ones are shifted.
        const int s = static_cast<int>(
            std::count_if(keys.begin(), keys.begin() + (i - 1), [key](int k) { return k > key; }));
        // The count may use the unsorted input because sorting a prefix only reorders it. The
        // strict comparison leaves equal keys unshifted, which keeps the sort stable.
        e.lines.push_back(4);
        if (s > 0) {
            e.lines.insert(e.lines.end(), {6, 7});
            e.statuses.push_back(Format("直接插入排序 i=%d j=%d", i, i - 1));
            for (int j = i - 1; j > i - 1 - s; --j) {
                e.lines.insert(e.lines.end(), {8, 7});
                e.statuses.push_back(Format("直接插入排序 i=%d j=%d", i, j - 1));
            }
            e.lines.push_back(9);
            // The last shift already reported this j, so the same text is expected twice in a row:
            // for i=2 with one shift, j=1, j=0, j=0.
            e.statuses.push_back(Format("直接插入排序 i=%d j=%d", i, i - 1 - s));
            e.waits += 5 + 2 * s;
        } else {
            e.waits += 2;
        }
        e.lines.push_back(3);
        e.statuses.push_back(Format("直接插入排序 i=%d", i + 1));
    }
    return e;
}

struct Case {
    const char* name;
    std::vector<int> keys;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure, so it
// must stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class StraightInsertion : public ::testing::TestWithParam<Case> {};

TEST_P(StraightInsertion, ShowsEveryStepAndEndsSortedAndStable) {
    const std::vector<int>& keys = GetParam().keys;
    const std::vector<Rec> input = WithOrder(keys);
    Rig rig;
    ASSERT_TRUE(rig.Load(input));
    const auto ev = rig.Run(kStraight);
    const Expected want = Model(keys);

    EXPECT_EQ(Statuses(ev), want.statuses);
    EXPECT_EQ(Lines(ev), want.lines);
    EXPECT_EQ(Waits(ev), want.waits);
    EXPECT_EQ(rig.Status(), want.statuses.back());

    const Picture pic = Picture::Of(ev);
    ExpectSortedEnd(rig, pic, StableSorted(input));
    // The sentinel is never shown as sorted, and no pointer label belongs to this sort.
    const demo::Record& s = rig.dlg.WorkCopy.r[0];
    // Circles carry no slot number, so those of the sentinel are recognised by the position of
    // r[0].
    for (const auto& e : ev)
        if (e.ev == "circle" && e.GetInt("x") == s.x && e.GetInt("y") == s.y) {
            EXPECT_NE(e.GetInt("fill"), demo::kSorted);
        }
    EXPECT_TRUE(pic.pointers.empty());
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation. NineteenDescending shifts at every chance: 1 + 2 + ... + 18 = 171 shifts, hence 2 +
// 18 * 5 + 2 * 171 = 434 pauses.
INSTANTIATE_TEST_SUITE_P(
    Keys, StraightInsertion,
    ::testing::Values(Case{"ThreeOneTwo", {3, 1, 2}}, Case{"Ascending", {1, 2, 3, 4, 5}},
                      Case{"Descending", {5, 4, 3, 2, 1}}, Case{"One", {7}},
                      Case{"EqualPair", {2, 2}}, Case{"EqualKeys", {2, 1, 2, 1, 2}},
                      Case{"Negative", {0, -5, 7, -5, 3}},
                      Case{"Textbook", {49, 38, 65, 97, 76, 13, 27, 49}},
                      Case{"NineteenDescending",
                           {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StraightInsertionSteps, ThreeOneTwoMovesAndTexts) {
    Rig rig;
    ASSERT_TRUE(rig.Load(WithOrder({3, 1, 2})));
    const auto ev = rig.Run(kStraight);
    EXPECT_EQ(Statuses(ev), (std::vector<std::string>{
                                "直接插入排序算法", "直接插入排序 i=2", "直接插入排序 i=2 j=1",
                                "直接插入排序 i=2 j=0", "直接插入排序 i=2 j=0", "直接插入排序 i=3",
                                "直接插入排序 i=3 j=2", "直接插入排序 i=3 j=1",
                                "直接插入排序 i=3 j=1", "直接插入排序 i=4"}));
    // The shifts: 3 from slot 1 to 2, later from 2 to 3 (AreaWidth 768, n = 3).
    std::vector<std::tuple<long long, long long, long long>> shifts;
    // Equal y0 and y1 keep only horizontal moves, which leaves out the trips to and from the
    // sentinel. The slot centres are 768 * (2i - 1) / 6, that is 128, 384 and 640.
    for (const auto& e : ev)
        if (e.ev == "move" && e.GetInt("frames") == 10 && !e.GetBool("fromWaypoint") &&
            e.GetInt("y0") == e.GetInt("y1"))
            shifts.emplace_back(e.GetInt("x0"), e.GetInt("x1"), e.GetInt("key"));
    EXPECT_EQ(shifts, (std::vector<std::tuple<long long, long long, long long>>{{128, 384, 3},
                                                                                {384, 640, 3}}));
}

TEST(StraightInsertionSteps, AscendingPassesOnlyRecolour) {
    Rig rig;
    ASSERT_TRUE(rig.Load(WithOrder({1, 2, 3})));
    auto ev = rig.Run(kStraight);
    std::vector<std::pair<long long, long long>> worker;  // (x, fill) after the first pause
    bool started = false;
    for (const auto& e : ev) {
        EXPECT_NE(e.ev, "move");
        // Set before the circle check, so circles drawn ahead of the first pause are left out,
        // while the ban on moves covers the whole run.
        started = started || e.ev == "wait";
        if (started && e.ev == "circle") worker.emplace_back(e.GetInt("x"), e.GetInt("fill"));
    }
    using demo::kCompare, demo::kSorted;
    // Each pass highlights the new record and its left neighbour, then turns both back to sorted.
    // The second pass never touches x 128, because one comparison with r[2] settles it.
    EXPECT_EQ(worker, (std::vector<std::pair<long long, long long>>{{128, kSorted},
                                                                    {384, kCompare},  // r[1], r[2]
                                                                    {128, kCompare},
                                                                    {128, kSorted},
                                                                    {384, kSorted},
                                                                    {640, kCompare},
                                                                    {384, kCompare},
                                                                    {384, kSorted},
                                                                    {640, kSorted}}));
}

TEST(StraightInsertionSteps, SingleRecordIsSortedWithoutHighlight) {
    Rig rig;
    ASSERT_TRUE(rig.Load(WithOrder({42})));
    const auto ev = rig.Run(kStraight);
    // A single record has nothing to be compared with, so the compare colour must not occur
    // anywhere in the run, yet the row must still end up marked as sorted.
    for (const auto& e : ev) EXPECT_FALSE(e.ev == "circle" && e.GetInt("fill") == demo::kCompare);
    EXPECT_EQ(rig.Cell(1, 3), "已排序");
    EXPECT_EQ(rig.RowColourIndex(1), demo::kSorted);
}

}  // namespace
}  // namespace rindle::testing
