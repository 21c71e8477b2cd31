// What Rindle's runs count: every key comparison their listings make (against the sentinel
// r[0] too, and the loop test that fails) and every record assignment (into r[0] and the
// auxiliary array d too). Straight insertion against closed forms; the others against the
// same listings written out plainly here, counting as they go.
#include <vector>

#include "tests/rindle/rindle_rig.h"
#include "tests/support/run_counts.h"

namespace rindle::testing {
namespace {

using Counts = demo::RunCounts;

// A whole run of `sort` over `keys`: what it counted, and the keys it ended with.
struct Result {
    Counts counts;
    std::vector<int> keys;
};
Result RunOf(const std::vector<int>& keys, int sort) {
    Rig rig;
    EXPECT_TRUE(rig.Load(WithOrder(keys))) << "the data was refused";
    rig.Run(sort);
    Result r;
    const demo::RunCounts c = rig.dlg.Counts();
    r.counts = {c.comparisons, c.moves};
    for (int i = 1; i <= rig.dlg.WorkCopy.length; ++i)
        r.keys.push_back(rig.dlg.WorkCopy.r[static_cast<size_t>(i)].key);
    return r;
}

std::vector<int> Descending(int n) {
    std::vector<int> keys;
    for (int k = n; k >= 1; --k) keys.push_back(k);
    return keys;
}
std::vector<int> Ascending(int n) {
    std::vector<int> keys;
    for (int k = 1; k <= n; ++k) keys.push_back(k);
    return keys;
}

// --- straight insertion: closed forms ---------------------------------------------------
//
// Pass i compares r[i] with r[i-1] once. For n distinct descending keys every pass inserts:
// it copies r[i] into r[0], its loop test r[0] < r[j] holds for j = i-1 .. 1 and fails on the
// sentinel at j = 0 (i comparisons), it shifts i-1 records and places one. So pass i counts
// 1 + i comparisons and 1 + (i-1) + 1 = i+1 moves, and the run
//     comparisons = moves = sum_{i=2..n} (i+1) = (n-1)(n+4)/2.
// Ascending or equal keys never insert: n-1 comparisons and no move.

const int kSizes[] = {1, 2, 3, 4, 5, 8, 13, 19};

TEST(StraightInsertionCounts, DescendingKeysCountTheClosedForm) {
    for (int n : kSizes) {
        SCOPED_TRACE("n = " + std::to_string(n));
        const long closed = static_cast<long>(n - 1) * (n + 4) / 2;
        EXPECT_EQ(RunOf(Descending(n), kStraight).counts, (Counts{closed, closed}));
    }
}

TEST(StraightInsertionCounts, AscendingAndEqualKeysCompareOncePerPassAndMoveNothing) {
    for (int n : kSizes) {
        SCOPED_TRACE("n = " + std::to_string(n));
        const Counts want{n - 1, 0};
        EXPECT_EQ(RunOf(Ascending(n), kStraight).counts, want) << "ascending";
        EXPECT_EQ(RunOf(std::vector<int>(static_cast<size_t>(n), 4), kStraight).counts, want)
            << "equal keys";
    }
}

// --- the listings written out plainly ---------------------------------------------------

// r[0] is the sentinel; r[1..n] the keys.
std::vector<int> WithSentinel(const std::vector<int>& keys) {
    std::vector<int> r{0};
    r.insert(r.end(), keys.begin(), keys.end());
    return r;
}

// Counts as the listing is followed: a comparison of keys, an assignment of a record.
struct Counter {
    Counts c;
    bool Less(int a, int b) {
        ++c.comparisons;
        return a < b;
    }
    bool Greater(int a, int b) {
        ++c.comparisons;
        return a > b;
    }
    void Set(int& to, int from) {
        ++c.moves;
        to = from;
    }
};

Result BinaryInsertSort(const std::vector<int>& keys) {
    std::vector<int> r = WithSentinel(keys);
    const int n = static_cast<int>(keys.size());
    Counter k;
    for (int i = 2; i <= n; ++i) {
        if (k.Less(r[i], r[i - 1])) {
            k.Set(r[0], r[i]);
            int low = 1, high = i - 1;
            while (low <= high) {
                const int m = (low + high) / 2;
                if (k.Less(r[0], r[m]))
                    high = m - 1;
                else
                    low = m + 1;
            }
            for (int j = i - 1; j >= high + 1; --j) k.Set(r[j + 1], r[j]);
            k.Set(r[high + 1], r[0]);
        }
    }
    return {k.c, std::vector<int>(r.begin() + 1, r.end())};
}

Result TwoWayInsertSort(const std::vector<int>& keys, bool flag) {
    std::vector<int> r = WithSentinel(keys);
    const int n = static_cast<int>(keys.size());
    std::vector<int> d(static_cast<size_t>(n));
    Counter k;
    k.Set(d[0], r[1]);
    int first = 0, final = 0, mid = 0;
    for (int i = 2; i <= n; ++i) {
        if (flag) mid = ((first + final + (first > final ? n : 0)) / 2) % n;
        if (k.Less(r[i], d[mid])) {
            int j = first;
            first = (first - 1 + n) % n;
            while (k.Greater(r[i], d[j])) {
                k.Set(d[(j - 1 + n) % n], d[j]);
                j = (j + 1) % n;
            }
            k.Set(d[(j - 1 + n) % n], r[i]);
        } else {
            int j = final;
            final = final + 1;
            while (k.Less(r[i], d[j])) {
                k.Set(d[(j + 1) % n], d[j]);
                j = (j - 1 + n) % n;
            }
            k.Set(d[(j + 1) % n], r[i]);
        }
    }
    for (int i = 1; i <= n; ++i) k.Set(r[i], d[(i + first - 1) % n]);
    return {k.c, std::vector<int>(r.begin() + 1, r.end())};
}

struct Case {
    const char* name;
    std::vector<int> keys;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"one", {7}},
        {"two ascending", {1, 2}},
        {"two descending", {2, 1}},
        {"three one two", {3, 1, 2}},
        {"ascending", Ascending(9)},
        {"descending", Descending(12)},
        {"all equal", {4, 4, 4, 4, 4}},
        {"equal keys mixed", {2, 1, 2, 1, 2, 1}},
        {"left wrap", {1, 3, 3, 2}},
        {"right wrap", {3, 2, 1, 1, 1}},
        {"negative", {0, -5, 7, -5, 3}},
        {"textbook", {49, 38, 65, 97, 76, 13, 27, 49}},
        {"nineteen mixed",
         {52, 17, 88, 3, 61, 40, 95, 26, 74, 9, 33, 68, 12, 81, 47, 59, 5, 90, 21}},
    };
    return cases;
}

TEST(BinaryInsertionCounts, AsTheListingCountsThem) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Result want = BinaryInsertSort(c.keys);
        const Result got = RunOf(c.keys, kBinary);
        EXPECT_EQ(got.counts, want.counts);
        EXPECT_EQ(got.keys, want.keys) << "the run sorted otherwise than the listing";
    }
}

TEST(TwoWayInsertionCounts, AsTheListingCountsThemInBothVariants) {
    for (const bool improved : {false, true}) {
        for (const Case& c : Cases()) {
            SCOPED_TRACE(std::string(c.name) + (improved ? ", improved" : ", plain"));
            const Result want = TwoWayInsertSort(c.keys, improved);
            const Result got = RunOf(c.keys, improved ? kImproved : kTwoWay);
            EXPECT_EQ(got.counts, want.counts);
            EXPECT_EQ(got.keys, want.keys) << "the run sorted otherwise than the listing";
        }
    }
}

// The plain listings themselves, where the counts are known by hand. Binary insertion of
// 3 1 2: pass 2 compares once and probes once, pass 3 compares once and probes twice (5);
// each pass copies into r[0], shifts one record and places it (6). 2-way insertion of 2 1:
// 1 < d[0], then the loop test 1 > d[0] fails (2); d[0] = r[1], the placement before d[0]
// and the two copies back (4).
TEST(ListingCounts, PlainListingsAgreeWithHandCounts) {
    const Result binary = BinaryInsertSort({3, 1, 2});
    EXPECT_EQ(binary.counts, (Counts{5, 6}));
    EXPECT_EQ(binary.keys, (std::vector<int>{1, 2, 3}));
    const Result twoWay = TwoWayInsertSort({2, 1}, false);
    EXPECT_EQ(twoWay.counts, (Counts{2, 4}));
    EXPECT_EQ(twoWay.keys, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace rindle::testing
