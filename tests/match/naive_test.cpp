// The naive matching run: its steps, the pattern's slides, the labels and the result.
#include <gtest/gtest.h>

#include "tests/match/match_rig.h"

namespace match::testing {
namespace {

// A match of S's character i with T's j, and a mismatch with the pattern at position k.
const std::string E = "7 w 8 w 9 w";
std::string M(int k) {
    return "7 w 8 w 11 " + std::to_string(k) + ">" + std::to_string(k + 1) + " w";
}

struct Case {
    const char* name;
    std::string s, t;
    int pos;
    std::string steps;  // empty: not written out for this case
    demo::Size client{1024, 700};
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class MatchNaive : public ::testing::TestWithParam<Case> {};

TEST_P(MatchNaive, StepsSlidesLabelsAndResult) {
    const Case& c = GetParam();
    Rig r(c.s, c.t, c.pos, c.client);
    Ink ink(r.dlg.Colour(kFace));
    ink.Apply(r.fake.Events());
    const auto idle = ink.All();
    const auto events = r.RunToEnd(IDC_NAIVE);

    if (!c.steps.empty()) {
        EXPECT_EQ(Steps(events), c.steps);
    }
    const int result = ReferenceIndex(Characters(c.s), Characters(c.t), c.pos);
    const bool badPos = c.pos < 1 || c.pos > static_cast<int>(Characters(c.s).size());
    EXPECT_EQ(r.fake.MessageBoxes(), std::vector<std::string>{badPos   ? kBadPos
                                                              : result ? FoundMessage(result)
                                                                       : kNotFound});
    if (badPos) {
        EXPECT_TRUE(OfKind(events, "textout").empty()) << "nothing is drawn";
    } else {
        ExpectConsistentMatching(events, c.t, r.dlg.OffClientCell());
        // Every mismatch moves the pattern one cell.
        for (const auto& e : OfKind(events, "slide"))
            if (e.GetInt("from") != 1 || e.GetInt("to") != c.pos) {
                EXPECT_EQ(e.GetInt("to"), e.GetInt("from") + 1);
            }
    }
    // The run ends in the idle picture.
    ink.Apply(events);
    EXPECT_EQ(ink.All(), idle);
    EXPECT_EQ(OfKind(events, "listing").front().GetStr("name"), "/index1");
}

INSTANTIATE_TEST_SUITE_P(
    Match, MatchNaive,
    ::testing::Values(
        Case{"defaults", "aaabaaaab", "aaaab", 1,
             "w 4 w 6 w " + Repeat(E, 3) + " " + M(1) + " " + Repeat(E, 2) + " " + M(2) + " " + E +
                 " " + M(3) + " " + M(4) + " " + Repeat(E, 5) + " 7 w 12 w 13 !"},
        Case{"start6", "aaabaaaab", "aaaab", 6,
             "w 4 w 6 1>6 w " + Repeat(E, 3) + " " + M(6) + " " + Repeat(E, 2) + " " + M(7) + " " +
                 E + " " + M(8) + " " + M(9) + " 7 w 12 w 15 !"},
        // The rest of S from 7 is shorter than the pattern: the comparisons run out of S.
        Case{"patternLongerThanTheRest", "aaabaaaab", "aaaab", 7,
             "w 4 w 6 1>7 w " + Repeat(E, 2) + " " + M(7) + " " + E + " " + M(8) + " " + M(9) +
                 " 7 w 12 w 15 !"},
        Case{"patternOfOne", "abc", "c", 1,
             "w 4 w 6 w " + M(1) + " " + M(2) + " " + E + " 7 w 12 w 13 !"},
        // Found at the very end: i stands one past S.
        Case{"foundAtTheEnd", "xyzab", "ab", 1, ""},
        Case{"chinese", "数据结构与算法", "算法", 1, ""},
        Case{"chineseNotFound", "数据结构", "构造", 2, ""},
        Case{"fullLength", "abababababababababababab", "abababababababababababab", 1, "",
             kWideClient},
        // The last start S allows, and the pattern found there at once.
        Case{"startAtTheLastCharacter", "abc", "c", 3, "w 4 w 6 1>3 w " + E + " 7 w 12 w 13 !"},
        Case{"startZero", "aaabaaaab", "aaaab", 0, "w 4 w 18 !"},
        Case{"startNegative", "aaabaaaab", "aaaab", -3, "w 4 w 18 !"},
        Case{"startBeyondS", "aaabaaaab", "aaaab", 10, "w 4 w 18 !"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatchNaiveRun, DefaultsEndWithIAndJPastTheirStrings) {
    Rig r("aaabaaaab", "aaaab", 1);
    const auto labels = OfKind(r.RunToEnd(IDC_NAIVE), "label");
    // The last labels drawn are i=10 (one cell right of S) and j=6, then erased.
    ASSERT_GE(labels.size(), 4u);
    EXPECT_EQ(labels[labels.size() - 4].GetStr("text"), "i=10");
    EXPECT_EQ(labels[labels.size() - 4].GetInt("x"), CellX(10));
    EXPECT_EQ(labels[labels.size() - 3].GetStr("text"), "j=6");
    EXPECT_EQ(labels.back().GetInt("colour"), kFace);
}

TEST(MatchNaiveRun, ChineseCharactersAreComparedWhole) {
    // As bytes, "汉" (E6 B1 89) and "沉" (E6 B2 89) would share their first and last byte.
    Rig r("汉沉", "沉", 1);
    r.RunToEnd(IDC_NAIVE);
    EXPECT_EQ(r.fake.MessageBoxes(), std::vector<std::string>{FoundMessage(2)});
    // Byte by byte the pattern's three bytes would be found at byte 4, and each byte drawn
    // as a piece of a character.
    for (const auto& e : OfKind(r.fake.Events(), "textout")) {
        const std::string text = e.GetStr("text");
        EXPECT_TRUE(Characters(text).size() == 1 || text.find('=') != std::string::npos)
            << "a drawn piece is one whole character or a label: " << text;
    }
}

}  // namespace
}  // namespace match::testing
