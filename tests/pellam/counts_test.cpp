// What Pellam's heap sorts count: every key comparison of the listings (the children's, and
// rc's against the child chosen) and every record assignment (into the temporary cell r[0]
// too), checked against the same listings written out plainly here, counting as they go.
#include <vector>

#include "tests/pellam/pellam_fixture.h"
#include "tests/support/run_counts.h"

namespace pellam::testing {
namespace {

using Counts = demo::RunCounts;

// HeapAdjust and HeapSort as listed, on keys h[1..n] with h[0] the temporary cell; the
// small-top listing has > and <= where the big-top one has < and >=.
class PlainHeapSort {
  public:
    explicit PlainHeapSort(bool smallTop) : small_(smallTop) {}

    std::vector<int> Sort(const std::vector<int>& keys) {
        std::vector<int> h{0};
        h.insert(h.end(), keys.begin(), keys.end());
        const int n = static_cast<int>(keys.size());
        for (int i = n / 2; i > 0; --i) Adjust(h, i, n);
        for (int i = n; i > 1; --i) {
            Set(h[0], h[1]);
            Set(h[1], h[i]);
            Set(h[i], h[0]);
            Adjust(h, 1, i - 1);
        }
        return {h.begin() + 1, h.end()};
    }
    Counts counts;

  private:
    void Adjust(std::vector<int>& h, int s, int m) {
        int rc = 0;
        Set(rc, h[s]);
        for (int j = 2 * s; j <= m; j *= 2) {
            if (j < m && Count(small_ ? h[j] > h[j + 1] : h[j] < h[j + 1])) ++j;
            if (Count(small_ ? rc <= h[j] : rc >= h[j])) break;
            Set(h[s], h[j]);
            s = j;
        }
        Set(h[s], rc);
    }
    bool Count(bool outcome) {
        ++counts.comparisons;
        return outcome;
    }
    void Set(int& to, int from) {
        ++counts.moves;
        to = from;
    }
    bool small_;
};

struct Case {
    const char* name;
    std::vector<int> keys;
};

std::vector<int> Range(int from, int to) {
    std::vector<int> keys;
    for (int k = from; from <= to ? k <= to : k >= to; k += from <= to ? 1 : -1) keys.push_back(k);
    return keys;
}

TEST(HeapSortCounts, AsTheListingsCountThemForBothKinds) {
    const std::vector<Case> cases = {
        {"one", {7}},
        {"two ascending", {1, 2}},
        {"two descending", {2, 1}},
        {"three", {2, 3, 1}},
        {"ascending", Range(1, 10)},
        {"descending", Range(20, 1)},
        {"all equal", {50, 50, 50, 50, 50, 50}},
        {"equal keys mixed", {3, 1, 3, 1, 3, 1, 3}},
        {"full fifteen", {8, 3, 12, 5, 14, 1, 9, 7, 15, 2, 11, 6, 13, 4, 10}},
        {"textbook", {49, 38, 65, 97, 76, 13, 27, 49}},
        {"negative", {0, -5, 7, -5, 3}},
    };
    for (const int kind : {kSmallTop, kBigTop}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (kind == kSmallTop ? ", small top" : ", big top"));
            PlainHeapSort plain(kind == kSmallTop);
            const std::vector<int> want = plain.Sort(c.keys);

            DataDir dir;
            Pellam p;
            Pairs records;
            for (size_t i = 0; i < c.keys.size(); ++i)
                records.emplace_back(c.keys[i], static_cast<int>(i) + 1);
            ASSERT_TRUE(p.Read(dir.Write(records))) << "the data was refused";
            p.RunToEnd(kind);
            const demo::RunCounts got = p.dlg.Counts();
            EXPECT_EQ((Counts{got.comparisons, got.moves}), plain.counts);
            std::vector<int> keys;
            for (int i = 1; i <= p.dlg.WorkCopy.length; ++i)
                keys.push_back(p.dlg.WorkCopy.r[static_cast<size_t>(i)].key);
            EXPECT_EQ(keys, want) << "the run sorted otherwise than the listing";
        }
    }
}

// The plain listing itself, where the counts are known by hand. Big top on 1 2 3: building,
// HeapAdjust(1, 3) compares the children and rc with 3, moves rc, 3 up and rc down (2, 3);
// then i = 3: three moves of the swap, HeapAdjust(1, 2) compares rc with its only child and
// moves rc, 2 up and rc down (1, 3); i = 2: the swap (3), HeapAdjust(1, 1) has no child and
// only takes rc out and back (0, 2).
TEST(HeapSortCounts, ThePlainListingAgreesWithHandCounts) {
    PlainHeapSort plain(false);
    EXPECT_EQ(plain.Sort({1, 2, 3}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(plain.counts, (Counts{2 + 1, 3 + 3 + 3 + 3 + 2}));
}

}  // namespace
}  // namespace pellam::testing
