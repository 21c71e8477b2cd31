// Characters as a reader sees them: a letter typed with combining accents is one character,
// counted, compared and drawn whole, in naive and KMP matching and in next and nextval.
#include <gtest/gtest.h>

#include "tests/match/match_rig.h"

namespace match::testing {
namespace {

const std::string kAcute = "\u0301", kGrave = "\u0300";
const std::string kEAcute = "e" + kAcute;  // é as e and the combining acute

struct Case {
    const char* name;
    std::string s, t;
    int found;                      // the position every matching run returns
    std::vector<Character> sCells;  // S as its cells
    std::vector<std::string> next, nextval;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class MatchCharacters : public ::testing::TestWithParam<Case> {};

// What a run drew on the rows of characters (S, T, and the prefix row and pattern of next
// and nextval): each piece a whole character of `chars`, or the prefix row's unknown X.
void ExpectWholeCharacters(const std::vector<demo::TraceEvent>& events,
                           const std::vector<Character>& chars) {
    int drawn = 0;
    for (const auto& e : OfKind(events, "textout")) {
        const long long y = e.GetInt("y");
        if (e.GetInt("x") < CellX(1) || (y != 50 && y != 150 && y != 370 && y != 470)) continue;
        const std::string text = e.GetStr("text");
        ++drawn;
        if (text == "X") continue;
        EXPECT_NE(std::find(chars.begin(), chars.end(), text), chars.end())
            << "a drawn piece is one whole character: " << text;
    }
    EXPECT_GT(drawn, 0) << "the run drew characters";
}

TEST_P(MatchCharacters, CountedComparedAndDrawnWhole) {
    const Case& c = GetParam();
    Rig r(c.s, c.t, 1);
    EXPECT_EQ(Len(r.dlg.S), static_cast<int>(c.sCells.size()));
    std::vector<Character> cells;
    for (int k = 1; k <= Len(r.dlg.S); ++k) cells.push_back(r.dlg.S[static_cast<size_t>(k)]);
    EXPECT_EQ(cells, c.sCells);
    // One cell each, 40 pixels apart, the accent in its letter's cell.
    std::vector<std::string> row;
    for (const auto& e : OfKind(r.fake.Events(), "textout"))
        if (e.GetInt("y") == 50 && e.GetInt("x") >= CellX(1))
            row.push_back(e.GetStr("text") + "@" + std::to_string(e.GetInt("x")));
    std::vector<std::string> expectedRow;
    for (size_t k = 0; k < c.sCells.size(); ++k)
        expectedRow.push_back(c.sCells[k] + "@" + std::to_string(CellX(static_cast<int>(k) + 1)));
    EXPECT_EQ(row, expectedRow);
    EXPECT_EQ(r.fake.Control(IDC_NEXT_LIST).cells.size(), Characters(c.t).size());

    std::vector<Character> all = c.sCells;
    for (const Character& t : Characters(c.t)) all.push_back(t);
    const std::string result = c.found ? FoundMessage(c.found) : kNotFound;
    ExpectWholeCharacters(r.RunToEnd(IDC_NAIVE), all);
    EXPECT_EQ(r.fake.MessageBoxes().back(), result) << "naive";
    ExpectWholeCharacters(r.RunToEnd(IDC_GET_NEXT), all);
    EXPECT_EQ(r.Values(IDC_NEXT_LIST), c.next);
    ExpectWholeCharacters(r.RunToEnd(IDC_GET_NEXTVAL), all);
    EXPECT_EQ(r.Values(IDC_NEXTVAL_LIST), c.nextval);
    for (int kmp : {IDC_KMP, IDC_KMP_NEXTVAL}) {
        ExpectWholeCharacters(r.RunToEnd(kmp), all);
        EXPECT_EQ(r.fake.MessageBoxes().back(), result) << "KMP " << kmp;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Match, MatchCharacters,
    ::testing::Values(
        // As code points the pattern would stand at 3, after "e", accent, "e", accent.
        Case{"decomposedAccents",
             kEAcute + kEAcute + "x",
             kEAcute + "x",
             2,
             {kEAcute, kEAcute, "x"},
             {"0", "1"},
             {"0", "1"}},
        // The letters alone are the same: the accents tell the characters apart.
        Case{"accentsDiffer",
             kEAcute + "e" + kGrave + "x",
             "e" + kGrave + "x",
             2,
             {kEAcute, "e" + kGrave, "x"},
             {"0", "1"},
             {"0", "1"}},
        // "e" matches é's letter as a code point, never the whole character.
        Case{"letterWithoutItsAccent", "a" + kEAcute, "e", 0, {"a", kEAcute}, {"0"}, {"0"}},
        Case{"accentedPatternOfRepeats",
             "x" + kEAcute + kEAcute + "x",
             kEAcute + kEAcute + "x",
             2,
             {"x", kEAcute, kEAcute, "x"},
             {"0", "1", "2"},
             {"0", "0", "2"}},
        // Chinese, a letter with two marks, an emoji with its selector, ASCII.
        Case{"mixed",
             "数a\u0323\u0302b\u2764\uFE0F" + kEAcute,
             "a\u0323\u0302b\u2764\uFE0F",
             2,
             {"数", "a\u0323\u0302", "b", "\u2764\uFE0F", kEAcute},
             {"0", "1", "1"},
             {"0", "1", "1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatchCharacters, TheLimitCountsCharacters) {
    // 24 letters with an accent each are 48 code points and 24 characters; one more is too many.
    std::string accented24;
    for (int k = 0; k < 24; ++k) accented24 += kEAcute;
    Rig r({Answer(accented24 + kEAcute, "b", "1"), Answer(accented24, accented24, "1")},
          {1900, 1000});
    EXPECT_EQ(r.fake.MessageBoxes(),
              std::vector<std::string>{"主串最多只能有24个字符（输入了25个），请重新输入。"});
    EXPECT_EQ(Len(r.dlg.S), 24);
    EXPECT_EQ(Len(r.dlg.T), 24);
    EXPECT_EQ(r.fake.Control(IDC_NEXT_LIST).cells.size(), 24u);
}

}  // namespace
}  // namespace match::testing
