// What the runs count: every character comparison their listing makes, in naive matching,
// in next and nextval, and in KMP matching; none where the listing's j == 0 decides alone.
#include <gtest/gtest.h>

#include "tests/match/match_rig.h"

namespace match::testing {
namespace {

using Text = std::vector<Character>;

// The course's algorithms on 1-based strings, counting the character comparisons.
long NaiveComparisons(const Text& s, const Text& t, int pos) {
    const int n = static_cast<int>(s.size()), m = static_cast<int>(t.size());
    // A start outside 1..n compares nothing, as in the badStart case with pos 0. Without the
    // check, pos 0 would make at(s, i) index below the first element.
    if (pos < 1 || pos > n) return 0;
    const auto at = [](const Text& x, int k) { return x[static_cast<size_t>(k - 1)]; };
    long count = 0;
    int i = pos, j = 1;
    while (i <= n && j <= m) {
        ++count;
        if (at(s, i) == at(t, j)) {
            ++i;
            ++j;
        } else {
            // i stands j - 1 places past the start of this attempt, so i - j + 2 is that start
            // plus one. For aaabaaaab and aaaab the first mismatch is at i = 4, j = 4, and the
            // next attempt begins at i = 2.
            i = i - j + 2;
            j = 1;
        }
    }
    return count;
}

// next (nextval when `improved`), entries 1..|t| at 1..; `count` gets its comparisons.
std::vector<int> NextCounting(const Text& t, bool improved, long& count) {
    const int m = static_cast<int>(t.size());
    std::vector<int> f(static_cast<size_t>(m) + 1, 0);
    const auto at = [&](int k) { return t[static_cast<size_t>(k - 1)]; };
    // Every call is one counted comparison, so the loop tests j == 0 first and lets || skip the
    // call.
    const auto equal = [&](int a, int b) {
        ++count;
        return at(a) == at(b);
    };
    int i = 1, j = 0;
    while (i < m) {
        if (j == 0 || equal(i, j)) {
            ++i;
            ++j;
            // nextval makes a second comparison here, after i and j have moved; && skips it for
            // next. f[j] is already filled because j < i. For aaaab at i = 2, j = 1 the characters
            // are equal, so nextval[2] is f[1] = 0 where next[2] is 1.
            f[static_cast<size_t>(i)] = improved && equal(i, j) ? f[static_cast<size_t>(j)] : j;
        } else {
            j = f[static_cast<size_t>(j)];
        }
    }
    return f;
}

long KmpComparisons(const Text& s, const Text& t, int pos, bool improved) {
    if (pos < 1) return 0;
    // Takes the comparisons of building the table, which belong to the next or nextval run and
    // must stay out of the KMP count.
    long unused = 0;
    const std::vector<int> f = NextCounting(t, improved, unused);
    const int n = static_cast<int>(s.size()), m = static_cast<int>(t.size());
    long count = 0;
    int i = pos, j = 1;
    while (i <= n && j <= m) {
        // The comma expression counts right before it compares; j == 0 skips both, and with them a
        // read before the start of t.
        if (j == 0 || (++count, s[static_cast<size_t>(i - 1)] == t[static_cast<size_t>(j - 1)])) {
            ++i;
            ++j;
        } else {
            j = f[static_cast<size_t>(j)];
        }
    }
    return count;
}

struct Case {
    const char* name;
    std::string s, t;
    int pos;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class MatchCounts : public ::testing::TestWithParam<Case> {};

TEST_P(MatchCounts, EveryRunCountsTheComparisonsOfItsListing) {
    const Case& c = GetParam();
    const Text s = Characters(c.s), t = Characters(c.t);
    // The 17 characters of the classic main string need the wide client, as the default one holds
    // 11.
    Rig r(c.s, c.t, c.pos, kWideClient);
    r.RunToEnd(IDC_NAIVE);
    EXPECT_EQ(r.dlg.Counts().comparisons, NaiveComparisons(s, t, c.pos)) << "naive";
    for (bool improved : {false, true}) {
        SCOPED_TRACE(improved ? "nextval" : "next");
        long expected = 0;
        NextCounting(t, improved, expected);
        // The array has to be computed before the KMP run below, whose button stays closed until
        // then.
        r.RunToEnd(improved ? IDC_GET_NEXTVAL : IDC_GET_NEXT);
        EXPECT_EQ(r.dlg.Counts().comparisons, expected);
        r.RunToEnd(improved ? IDC_KMP_NEXTVAL : IDC_KMP);
        EXPECT_EQ(r.dlg.Counts().comparisons, KmpComparisons(s, t, c.pos, improved));
        // Matching moves no records.
        EXPECT_EQ(r.dlg.Counts().moves, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Match, MatchCounts,
                         ::testing::Values(Case{"defaults", "aaabaaaab", "aaaab", 1},
                                           Case{"classic", "acabaabaabcacaabc", "abaabcac", 1},
                                           Case{"start6", "aaabaaaab", "aaaab", 6},
                                           Case{"chinese", "数据结构与算法与数据", "与数据", 2},
                                           Case{"patternOfOne", "abc", "c", 1},
                                           Case{"badStart", "abc", "c", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace match::testing
