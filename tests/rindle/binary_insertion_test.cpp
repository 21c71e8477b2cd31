/*
 * Checks a traced run of binary insertion against a model that replays the algorithm on bare keys.
 * Model works out the status texts, listing lines and pause count for an input; the parameterised
 * test loads the same keys into a Rig, runs the sort, compares the recorded events with the model,
 * then compares the final picture with a stable sort of the input. The fixed cases at the end
 * spell out their traces literally and do not depend on Model.
 */
#include "tests/rindle/rindle_rig.h"

namespace rindle::testing {
namespace {

using demo::Format;

// What a binary insertion run must show, worked out from the keys: the search over the
// sorted prefix decides the probes (line 12 or 14 each) and the shifts; a pass that inserts
// after p probes and s shifts pauses 6 + 3p + s times, one that inserts nothing twice.
struct Expected {
    // The starting values are all that a run over a single record shows: with {7} the loop from i
    // = 2 never starts.
    std::vector<std::string> statuses{"折半插入排序算法"};
    std::vector<int> lines{3};
    int waits = 2;
    bool drawsPointers = false;
};

Expected Model(const std::vector<int>& keys) {
    Expected e;
    const int n = static_cast<int>(keys.size());
    // The 0 stands in for keys[0] when there are no keys; nothing reads it then, because n = 0
    // skips the loop. Positions are shifted by one: sorted[m - 1] is r[m].
    std::vector<int> sorted{keys.empty() ? 0 : keys[0]};  // r[1..i-1] of the pass
    for (int i = 2; i <= n; ++i) {
        const int key = keys[static_cast<size_t>(i - 1)];
        e.lines.push_back(4);
        e.statuses.push_back(Format("折半插入排序 i=%d", i));
        if (key < sorted.back()) {
            e.drawsPointers = true;
            e.lines.insert(e.lines.end(), {6, 7, 8});
            int low = 1, high = i - 1, probes = 0;
            while (low <= high) {
                const int m = (low + high) / 2;
                ++probes;
                e.statuses.push_back(Format("折半插入排序 i=%d m=%d", i, m));
                // An equal key at the probe sends the search right, so high ends on the last key
                // not greater than this one. For 2 in {1, 3, 2}: m=1 gives low=2, m=2 gives
                // high=1, and the key goes to r[2], behind r[1].
                const bool smaller = key < sorted[static_cast<size_t>(m - 1)];
                e.lines.insert(e.lines.end(), {10, 11, smaller ? 12 : 14});
                (smaller ? high : low) = smaller ? m - 1 : m + 1;
            }
            // Here high = low - 1. It is 0 when the key is smaller than all before it, and at most
            // i - 2, since key < r[i-1]; an inserting pass therefore shifts at least once.
            e.lines.push_back(16);
            e.statuses.push_back(Format("折半插入排序 i=%d high=%d", i, high));
            for (int j = i - 1; j >= high + 1; --j) {
                e.lines.push_back(17);
                e.statuses.push_back(Format("折半插入排序 i=%d j=%d", i, j));
            }
            e.lines.push_back(18);
            // The last term is the number of shifts made above. {5, 1} has one probe and one
            // shift: 6 + 3 + 1 = 10, with the initial two pauses 12.
            e.waits += 6 + 3 * probes + (i - 1 - high);
            sorted.insert(sorted.begin() + high, key);
        } else {
            e.waits += 2;
            sorted.push_back(key);
        }
    }
    return e;
}

struct Case {
    const char* name;
    std::vector<int> keys;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
// value.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class BinaryInsertion : public ::testing::TestWithParam<Case> {};

TEST_P(BinaryInsertion, ShowsEveryStepAndEndsSortedAndStable) {
    const std::vector<int>& keys = GetParam().keys;
    const std::vector<Rec> input = WithOrder(keys);
    Rig rig;
    ASSERT_TRUE(rig.Load(input));
    const auto ev = rig.Run(kBinary);
    const Expected want = Model(keys);

    EXPECT_EQ(Statuses(ev), want.statuses);
    EXPECT_EQ(Lines(ev), want.lines);
    EXPECT_EQ(Waits(ev), want.waits);
    EXPECT_EQ(rig.Status(), want.statuses.back());

    const Picture pic = Picture::Of(ev);
    ExpectSortedEnd(rig, pic, StableSorted(input));
    EXPECT_EQ(pic.VisiblePointers(), std::vector<std::string>{});
    // Pointer labels must have been drawn exactly when at least one pass inserted; by the end none
    // may still be visible.
    EXPECT_EQ(pic.pointers.empty(), !want.drawsPointers);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BinaryInsertion,
    ::testing::Values(
        Case{"ThreeOneTwo", {3, 1, 2}}, Case{"FiveOne", {5, 1}}, Case{"OneThreeTwo", {1, 3, 2}},
        Case{"EqualPair", {2, 2}}, Case{"Ascending", {1, 2, 3, 4, 5, 6}}, Case{"One", {7}},
        Case{"Descending", {6, 5, 4, 3, 2, 1}}, Case{"EqualKeys", {3, 1, 3, 1, 3, 2, 1}},
        Case{"Negative", {0, -5, 7, -5, 3}}, Case{"Textbook", {49, 38, 65, 97, 76, 13, 27, 49}},
        Case{"NineteenMixed",
             {52, 17, 88, 3, 61, 40, 95, 26, 74, 9, 33, 68, 12, 81, 47, 59, 5, 90, 21}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the three pointer labels stand, in drawing order, as (text, x, y, colour).
std::vector<std::tuple<std::string, long long, long long, long long>> PointerLabels(
    const std::vector<demo::TraceEvent>& ev) {
    std::vector<std::tuple<std::string, long long, long long, long long>> out;
    // Erasing draws the label again in colour 5, so erasures are collected here as well as
    // drawings.
    for (const auto& e : ev)
        if (e.ev == "label" && e.GetStr("text").rfind("↑", 0) == 0)
            out.emplace_back(e.GetStr("text"), e.GetInt("x"), e.GetInt("y"), e.GetInt("colour"));
    return out;
}

TEST(BinaryInsertionSteps, FiveOneLandsHighUnderTheSentinel) {
    Rig rig;  // AreaWidth 768, AreaHeight 620, n = 2: r[1] at x 192, r[2] at 576
    ASSERT_TRUE(rig.Load(WithOrder({5, 1})));
    const auto ev = rig.Run(kBinary);
    EXPECT_EQ(Statuses(ev), (std::vector<std::string>{
                                "折半插入排序算法", "折半插入排序 i=2", "折半插入排序 i=2 m=1",
                                "折半插入排序 i=2 high=0", "折半插入排序 i=2 j=1"}));
    using L = std::tuple<std::string, long long, long long, long long>;
    // The columns are 768 / 2 = 384 wide, so the position before r[1] lies at 192 - 384 = -192.
    // That is where the first ↑m goes while m is still 0.
    EXPECT_EQ(PointerLabels(ev), (std::vector<L>{
                                     {"↑low", 192, 484, 0},
                                     {"↑high", 192, 544, 0},
                                     {"↑m", -192, 514, 5},  // m starts at 0: erased off r[1]
                                     {"↑m", 192, 514, 0},
                                     {"↑high", 192, 544, 5},
                                     {"↑high", 384, 236, 0},  // high = 0: under the sentinel
                                     {"↑low", 192, 484, 5},
                                     {"↑m", 192, 514, 5},
                                     {"↑high", 384, 236, 5},
                                 }));
    EXPECT_EQ(rig.Cell(1, 1), "1");
    EXPECT_EQ(rig.Cell(2, 1), "5");
    // The sentinel row keeps the lifted record, marked "哨兵", black again at the end.
    EXPECT_EQ(rig.Cell(0, 1), "1");
    EXPECT_EQ(rig.Cell(0, 3), "哨兵");
    EXPECT_EQ(rig.RowColourIndex(0), demo::kBlack);
}

TEST(BinaryInsertionSteps, OneThreeTwoProbesTwiceAndShiftsOnce) {
    Rig rig;
    ASSERT_TRUE(rig.Load(WithOrder({1, 3, 2})));
    const auto ev = rig.Run(kBinary);
    EXPECT_EQ(Lines(ev), (std::vector<int>{3, 4, 4, 6, 7, 8, 10, 11, 14, 10, 11, 12, 16, 17, 18}));
    EXPECT_EQ(Statuses(ev).back(), "折半插入排序 i=3 j=2");
    EXPECT_EQ(rig.Cell(2, 1), "2");
    EXPECT_EQ(rig.Cell(2, 2), "3");
}

TEST(BinaryInsertionSteps, EqualKeysInsertNothingAndDrawNoPointer) {
    Rig rig;
    ASSERT_TRUE(rig.Load({{2, 1}, {2, 2}}));
    const auto ev = rig.Run(kBinary);
    EXPECT_EQ(Lines(ev), (std::vector<int>{3, 4}));
    EXPECT_TRUE(PointerLabels(ev).empty());
    for (const auto& e : ev) EXPECT_NE(e.ev, "move");
    // Column 2 holds the second number of each record, the only thing that tells the two equal
    // keys apart.
    EXPECT_EQ(rig.Cell(1, 2), "1");
    EXPECT_EQ(rig.Cell(2, 2), "2");
}

}  // namespace
}  // namespace rindle::testing
