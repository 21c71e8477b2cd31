// The KMP runs with next and with nextval: steps, the red row of the list consulted, the
// slides to i - j + 1 and the result.
#include <gtest/gtest.h>

#include "tests/match/match_rig.h"

namespace match::testing {
namespace {

const std::string K = "4 w 5 w 6 w";
// A failure at pattern position j0 moving the pattern from `from` to `to`.
std::string F(int j0, int from, int to) {
    const std::string row = std::to_string(j0 - 1);
    return "4 w 5 w 8 r" + row + " " + std::to_string(from) + ">" + std::to_string(to) + " w b" +
           row;
}

struct Case {
    const char* name;
    std::string s, t;
    int pos;
    std::string nextSteps, nextvalSteps;
    demo::Size client{1024, 700};
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class MatchKmp : public ::testing::TestWithParam<Case> {};

TEST_P(MatchKmp, StepsRowsSlidesAndResult) {
    const Case& c = GetParam();
    for (bool isNext : {true, false}) {
        SCOPED_TRACE(isNext ? "next" : "nextval");
        Rig r(c.s, c.t, c.pos, c.client);
        Ink ink(r.dlg.Colour(kFace));
        ink.Apply(r.fake.Events());
        ink.Apply(r.RunToEnd(isNext ? IDC_GET_NEXT : IDC_GET_NEXTVAL));
        const auto idle = ink.All();
        ASSERT_FALSE(idle.empty());
        const auto events = r.RunToEnd(isNext ? IDC_KMP : IDC_KMP_NEXTVAL);

        const std::string& steps = isNext ? c.nextSteps : c.nextvalSteps;
        if (!steps.empty()) {
            EXPECT_EQ(Steps(events), steps);
        }
        const int result = c.pos < 1 ? 0 : ReferenceIndex(Characters(c.s), Characters(c.t), c.pos);
        EXPECT_EQ(r.fake.MessageBoxes(), std::vector<std::string>{c.pos < 1 ? kBadPos
                                                                  : result  ? FoundMessage(result)
                                                                            : kNotFound});
        if (c.pos < 1) {
            EXPECT_TRUE(OfKind(events, "textout").empty()) << "nothing is drawn";
        } else {
            ExpectConsistentMatching(events, c.t, r.dlg.OffClientCell());
        }
        // Only the consulted list's rows change colour, each red for its slide only, and
        // every one is black again at the end.
        const int list = isNext ? IDC_NEXT_LIST : IDC_NEXTVAL_LIST;
        int red = -1;
        for (const auto& e : OfKind(events, "rowcolour")) {
            EXPECT_EQ(e.GetInt("list"), list);
            if (e.GetInt("colour") == kRed) {
                EXPECT_EQ(red, -1) << "one red row at a time";
                red = static_cast<int>(e.GetInt("row"));
            } else {
                EXPECT_EQ(e.GetInt("row"), red);
                red = -1;
            }
        }
        EXPECT_EQ(red, -1);
        // The row turned red shows the failure value that the run reads.
        const auto& F = isNext ? r.dlg.next : r.dlg.nextval;
        for (const auto& e : OfKind(events, "rowcolour")) {
            if (e.GetInt("colour") != kRed) continue;
            const int row = static_cast<int>(e.GetInt("row"));
            EXPECT_EQ(r.Cell(list, row), std::to_string(F[static_cast<size_t>(row) + 1]));
        }
        ink.Apply(events);
        EXPECT_EQ(ink.All(), idle);
        EXPECT_EQ(OfKind(events, "listing").front().GetStr("name"), "/IndexKMP");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Match, MatchKmp,
    ::testing::Values(
        // Rows 3, 2, 1 and 0 turn red in turn while the pattern steps from 1 to 5; with nextval
        // row 3 alone, and the pattern goes straight to 5.
        Case{"defaults", "aaabaaaab", "aaaab", 1,
             "w 3 w " + Repeat(K, 3) + " " + F(4, 1, 2) + " " + F(3, 2, 3) + " " + F(2, 3, 4) +
                 " " + F(1, 4, 5) + " " + Repeat(K, 6) + " 4 w 9 w 10 !",
             "w 3 w " + Repeat(K, 3) + " " + F(4, 1, 5) + " " + Repeat(K, 6) + " 4 w 9 w 10 !"},
        Case{"start6", "aaabaaaab", "aaaab", 6,
             "w 3 1>6 w " + Repeat(K, 3) + " " + F(4, 6, 7) + " " + F(3, 7, 8) + " " + F(2, 8, 9) +
                 " " + F(1, 9, 10) + " " + K + " 4 w 9 w 12 !",
             "w 3 1>6 w " + Repeat(K, 3) + " " + F(4, 6, 10) + " " + K + " 4 w 9 w 12 !"},
        // Beyond S: the pattern slides there, the loop is not entered.
        Case{"startBeyondS", "aaabaaaab", "aaaab", 12, "w 3 1>12 w 4 w 9 w 12 !",
             "w 3 1>12 w 4 w 9 w 12 !"},
        // Far beyond: the slide stops at the first cell right of the window (x 1030 of 1024).
        Case{"startFarBeyondS", "aaabaaaab", "aaaab", 2000000000, "w 3 1>24 w 4 w 9 w 12 !",
             "w 3 1>24 w 4 w 9 w 12 !"},
        Case{"startZero", "aaabaaaab", "aaaab", 0, "w !", "w !"},
        Case{"startNegative", "aaabaaaab", "aaaab", -5, "w !", "w !"},
        Case{"classic", "acabaabaabcacaabc", "abaabcac", 1, "", "", kWideClient},
        Case{"patternOfOne", "xyz", "z", 1, "", ""},
        Case{"patternLongerThanTheRest", "aaabaaaab", "aaaab", 7, "", ""},
        Case{"chinese", "数据结构与算法与数据", "与数据", 2, "", ""},
        Case{"notFound", "abcabcabd", "abd", 8, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatchKmpRun, LabelsBeyondTheWindowStandJustOutsideIt) {
    Rig r("aaabaaaab", "aaaab", 2000000000);
    r.RunToEnd(IDC_GET_NEXT);
    const auto labels = OfKind(r.RunToEnd(IDC_KMP), "label");
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front().GetStr("text"), "i=2000000000");
    EXPECT_GE(labels.front().GetInt("x"), 1024);
    EXPECT_LT(labels.front().GetInt("x"), 1024 + 40);
}

}  // namespace
}  // namespace match::testing
