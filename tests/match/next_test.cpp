// The next and nextval runs: their steps, the values in the drawing and in the lists, and
// the lower drawing erased at the end.
#include <gtest/gtest.h>

#include "tests/match/match_rig.h"

namespace match::testing {
namespace {

std::vector<std::string> Texts(const std::vector<int>& values) {
    std::vector<std::string> out;
    for (int v : values) out.push_back(std::to_string(v));
    return out;
}

struct Case {
    const char* name;
    std::string t;
    std::vector<int> next, nextval;  // empty: the reference algorithm's
    std::string nextSteps, nextvalSteps;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class MatchNext : public ::testing::TestWithParam<Case> {};

// Labels of i and j in the lower drawing: "labels on/off" pairs, j alone at a failure.
void ExpectLowerLabels(const std::vector<demo::TraceEvent>& events) {
    std::map<std::tuple<long long, long long, std::string>, int> shown;
    long long iX = -1;
    for (const auto& e : OfKind(events, "label")) {
        const std::string text = e.GetStr("text");
        auto key = std::make_tuple(e.GetInt("x"), e.GetInt("y"), text);
        if (e.GetInt("colour") == kBlack) {
            EXPECT_EQ(++shown[key], 1) << text;
            if (text[0] == 'i') {
                iX = e.GetInt("x");
                EXPECT_EQ(iX, CellX(std::stoi(text.substr(2))));
                EXPECT_EQ(e.GetInt("y"), 350);
            } else {
                EXPECT_EQ(e.GetInt("x"), iX) << text;
                EXPECT_EQ(e.GetInt("y"), 490);
            }
        } else {
            EXPECT_EQ(--shown[key], 0) << "erased but not shown: " << text;
        }
    }
    for (const auto& [key, n] : shown) EXPECT_EQ(n, 0) << "left: " << std::get<2>(key);
}

TEST_P(MatchNext, ValuesStepsAndErasedDrawing) {
    const Case& c = GetParam();
    for (bool improved : {false, true}) {
        SCOPED_TRACE(improved ? "nextval" : "next");
        Rig r("aaabaaaab", c.t, 1);
        Ink ink(r.dlg.Colour(kFace));
        ink.Apply(r.fake.Events());
        const auto idle = ink.All();
        const auto events = r.RunToEnd(improved ? IDC_GET_NEXTVAL : IDC_GET_NEXT);
        const std::vector<int>& given = improved ? c.nextval : c.next;
        const std::vector<int> expected =
            given.empty() ? ReferenceNext(Characters(c.t), improved) : given;
        EXPECT_EQ(ReferenceNext(Characters(c.t), improved), expected) << "the case itself";

        const int list = improved ? IDC_NEXTVAL_LIST : IDC_NEXT_LIST;
        EXPECT_EQ(r.Values(list), Texts(expected));
        EXPECT_EQ(r.Values(improved ? IDC_NEXT_LIST : IDC_NEXTVAL_LIST),
                  std::vector<std::string>(expected.size(), ""))
            << "the other list is untouched";
        const auto& array = improved ? r.dlg.nextval : r.dlg.next;
        for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(array[k + 1], expected[k]) << k;

        const std::string& steps = improved ? c.nextvalSteps : c.nextSteps;
        if (!steps.empty()) {
            EXPECT_EQ(Steps(events), steps);
        }
        EXPECT_TRUE(r.fake.MessageBoxes().empty());
        ExpectLowerLabels(events);

        // Each value is shown in the drawing over its position, then written to its row, in
        // the order found; the end erases the drawn values and writes them again.
        std::vector<std::string> found;
        for (const auto& e : OfKind(events, "cell"))
            if (!e.GetStr("text").empty()) found.push_back(e.GetStr("text"));
        std::vector<std::string> twice = Texts(expected);
        for (const std::string& v : Texts(expected)) twice.push_back(v);
        EXPECT_EQ(found, twice);

        // Slides start where the pattern stands, which is position 1 when the run starts.
        long long k = 1;
        for (const auto& e : OfKind(events, "slide")) {
            EXPECT_EQ(e.GetInt("from"), k);
            EXPECT_EQ(e.GetInt("y"), 470);
            k = e.GetInt("to");
        }
        // The lower drawing is blank again and the picture of S and T untouched.
        ink.Apply(events);
        EXPECT_EQ(ink.All(), idle);
        EXPECT_EQ(improved ? r.dlg.NextvalDone.load() : r.dlg.NextDone.load(), true);
    }
}

const std::string kNextPass = "4 w 5 w 7 2>1 w 8 1>2 w";

INSTANTIATE_TEST_SUITE_P(
    Match, MatchNext,
    ::testing::Values(
        Case{"defaultPattern",
             "aaaab",
             {0, 1, 2, 3, 4},
             {0, 0, 0, 0, 4},
             "w 2 w 3 1>2 w " + Repeat(kNextPass, 4) + " 4 w",
             "w 2 w 3 1>2 w 4 w 5 w 7 2>1 w 8 w 11 1>3 w 4 w 5 w 7 3>1 w 8 w 11 1>4 w "
             "4 w 5 w 7 4>1 w 8 w 11 1>5 w 4 w 5 w 7 5>1 w 8 w 9 1>2 w 4 w"},
        Case{"abaabcac", "abaabcac", {0, 1, 1, 2, 2, 3, 1, 2}, {0, 1, 0, 2, 1, 3, 0, 2}, "", ""},
        Case{"oneCharacter", "a", {0}, {0}, "w 2 w 3 1>2 w 4 w", "w 2 w 3 1>2 w 4 w"},
        Case{"chinese", "数据数据结", {}, {}, "", ""},
        Case{"twelve", "abcabdabcabc", {}, {}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The longest pattern takes some 20000 frames of 24 characters: its values are checked
// without recording every frame.
TEST(MatchNextRun, TheLongestPatternGetsItsValues) {
    const std::string t = "abcabdabcabcabcabdabcabd";
    Rig r(t, t, 1, kWideClient);
    r.fake.SetTrace(false);
    // Sanitized builds take several times as long.
    r.RunToEnd(IDC_GET_NEXT, 100000);
    r.RunToEnd(IDC_GET_NEXTVAL, 100000);
    EXPECT_EQ(r.Values(IDC_NEXT_LIST), Texts(ReferenceNext(Characters(t), false)));
    EXPECT_EQ(r.Values(IDC_NEXTVAL_LIST), Texts(ReferenceNext(Characters(t), true)));
    r.RunToEnd(IDC_KMP_NEXTVAL);
    EXPECT_EQ(r.fake.MessageBoxes(), std::vector<std::string>{FoundMessage(1)});
}

TEST(MatchNextRun, AFailureMovesOnlyTheLabelOfJ) {
    Rig r("aaabaaaab", "abaabcac", 1);
    const auto events = r.RunToEnd(IDC_GET_NEXT);
    const std::string steps = Steps(events);
    // T[3] = a against T[2] = b fails: j = next[2] = 1, then the pattern stays.
    EXPECT_NE(steps.find("5 w 11 w 4 w"), std::string::npos) << steps;
    bool after11 = false;
    for (const auto& e : events) {
        if (e.ev == "line") after11 = e.GetInt("n") == 11;
        if (after11) {
            EXPECT_NE(e.ev, "slide") << "the pattern does not move at line 11";
        }
    }
}

TEST(MatchNextRun, TheRowDrawingsShowThePrefixFound) {
    Rig r("aaabaaaab", "aaaab", 1);
    const auto next = r.RunToEnd(IDC_GET_NEXT);
    std::vector<std::string> rows;
    for (const auto& e : OfKind(next, "prefixrow"))
        rows.push_back(std::to_string(e.GetInt("n")) + e.GetStr("text") +
                       std::to_string(e.GetInt("colour")) + std::to_string(e.GetInt("rest")));
    // Shown with position n red, erased, the next shown; the last erased at the end.
    EXPECT_EQ(rows, (std::vector<std::string>{"1XXXXX10", "1XXXXX22", "2aXXXX10", "2aXXXX22",
                                              "3aaXXX10", "3aaXXX22", "4aaaXX10", "4aaaXX22",
                                              "5aaaaX10", "5aaaaX22"}));
    const auto nextval = r.RunToEnd(IDC_GET_NEXTVAL);
    rows.clear();
    for (const auto& e : OfKind(nextval, "prefixcell"))
        rows.push_back(std::to_string(e.GetInt("n")) + e.GetStr("text") +
                       std::to_string(e.GetInt("background")) + std::to_string(e.GetInt("colour")));
    EXPECT_EQ(rows, (std::vector<std::string>{"1aXXXX02", "1aXXXX22", "2aaXXX02", "2aaXXX22",
                                              "3aaaXX02", "3aaaXX22", "4aaaaX02", "4aaaaX22",
                                              "5aaaab02", "5aaaab22"}));
    // The first row of the nextval run erases the "X" row the handler drew.
    const auto first = OfKind(nextval, "prefixrow");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].GetStr("text"), "XXXXX");
    EXPECT_EQ(first[0].GetInt("colour"), kFace);
}

TEST(MatchNextRun, ASecondRunEmptiesTheColumnAndFindsTheSameValues) {
    Rig r("aaabaaaab", "abaabcac", 1);
    r.RunToEnd(IDC_GET_NEXTVAL);
    const auto first = r.Values(IDC_NEXTVAL_LIST);
    const auto events = r.RunToEnd(IDC_GET_NEXTVAL);
    const auto cells = OfKind(events, "cell");
    ASSERT_GE(cells.size(), 8u);
    for (size_t row = 0; row < 8; ++row) {
        EXPECT_EQ(cells[row].GetInt("row"), static_cast<long long>(row));
        EXPECT_EQ(cells[row].GetStr("text"), "") << "emptied before the worker starts";
    }
    EXPECT_EQ(r.Values(IDC_NEXTVAL_LIST), first);
}

}  // namespace
}  // namespace match::testing
