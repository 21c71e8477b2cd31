// How long the strings may be on a screen: as long as every run shows, in the drawing area,
// all a student follows (S and its label of i one column past it, T, the prefix row, the
// values, the labels of next and nextval); MAXSTRLEN where the area holds more.
#include <gtest/gtest.h>

#include "tests/match/match_rig.h"

namespace match::testing {
namespace {

// `piece` n times over.
std::string Times(const std::string& piece, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += piece;
    return out;
}

struct Screen {
    demo::Size client;
    int areaWidth, mainLimit, patternLimit;
};

// The clients of maximized windows on screens 1024, 1280 and 1920 pixels wide.
const Screen kScreens[] = {
    {{1024, 700}, 614, 11, 12},
    {{1280, 900}, 768, 15, 16},
    {{1920, 1000}, 1152, 24, 24},
};

std::string Refusal(const char* name, int limit, int typed) {
    if (limit == MAXSTRLEN)
        return demo::Format("%s最多只能有%d个字符（输入了%d个），请重新输入。", name, limit, typed);
    return demo::Format(
        "%s过长，无法在绘图区中显示！此屏幕上最多%d个字符（输入了%d个），请重新输入。", name, limit,
        typed);
}

TEST(MatchAreaLimit, TheStringsAreRefusedPastWhatThisScreensDrawingAreaHolds) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.client.w);
        // A string one longer than its limit (Chinese characters count one each), then the
        // other one, then both at their limits.
        const std::string main = Times("数", s.mainLimit), pattern = Times("b", s.patternLimit);
        Rig r({Answer(main + "数", "b", "1"), Answer("a", pattern + "b", "1"),
               Answer(main, pattern, "3")},
              s.client);
        EXPECT_EQ(r.dlg.Geo().AreaWidth, s.areaWidth);
        EXPECT_EQ(
            r.fake.MessageBoxes(),
            (std::vector<std::string>{Refusal("主串", s.mainLimit, s.mainLimit + 1),
                                      Refusal("模式串", s.patternLimit, s.patternLimit + 1)}));
        EXPECT_EQ(r.fake.DialogsShown(), (std::vector<int>{127, 127, 127}));
        EXPECT_FALSE(r.fake.Closed());
        EXPECT_EQ(Len(r.dlg.S), s.mainLimit);
        EXPECT_EQ(Len(r.dlg.T), s.patternLimit);
        EXPECT_EQ(r.dlg.pos, 3);
        EXPECT_EQ(MainStringLimit(s.areaWidth), s.mainLimit);
        EXPECT_EQ(PatternLimit(s.areaWidth), s.patternLimit);
    }
    // No area is too narrow to be asked about.
    EXPECT_EQ(MainStringLimit(100), 0);
    EXPECT_EQ(PatternLimit(100), 0);
}

// Every label, value and character of the prefix row a run draws, and both strings where they
// rest, lie in 40-pixel cells wholly inside the drawing area. The pattern's slides are left
// out: what hangs past the end of S (or of the prefix row) is compared with nothing.
void ExpectInsideTheArea(const std::vector<demo::TraceEvent>& events, int areaWidth,
                         const char* run) {
    int checked = 0;
    for (const auto& e : events) {
        if (e.primitive) continue;
        const long long x = e.GetInt("x", -1);
        if (e.ev == "label" || e.ev == "char" || e.ev == "charcell" ||
            (e.ev == "drawtext" && e.GetInt("y") == 420 && x >= CellX(1))) {
            ++checked;
            EXPECT_LE(x + 40, areaWidth) << run << ": " << e.Json();
        } else if (e.ev == "string" && x == CellX(1)) {
            ++checked;
            const auto cells = static_cast<long long>(Characters(e.GetStr("text")).size());
            EXPECT_LE(x + 40 * cells, areaWidth) << run << ": " << e.Json();
        }
    }
    EXPECT_GT(checked, 0) << run;
}

TEST(MatchAreaLimit, StringsAtTheLimitRunInsideTheDrawingArea) {
    for (const Screen& s : kScreens) {
        // Where 24 is the limit the area has room to spare.
        if (s.mainLimit == MAXSTRLEN) continue;
        SCOPED_TRACE(s.client.w);
        {
            // Not found: the naive and the KMP run go through S to i = |S| + 1.
            Rig r(Times("a", s.mainLimit), "ab", 1, s.client);
            ASSERT_EQ(Len(r.dlg.S), s.mainLimit);
            ExpectInsideTheArea(r.RunToEnd(IDC_NAIVE), s.areaWidth, "naive");
            r.RunToEnd(IDC_GET_NEXT);
            ExpectInsideTheArea(r.RunToEnd(IDC_KMP), s.areaWidth, "kmp");
            EXPECT_EQ(r.fake.MessageBoxes(), std::vector<std::string>(2, kNotFound));
        }
        // next and nextval go through T to i = |T|.
        const std::string pattern =
            std::string("abaabcacabaabcacabaabcac").substr(0, static_cast<size_t>(s.patternLimit));
        Rig r("a", pattern, 1, s.client);
        ASSERT_EQ(Len(r.dlg.T), s.patternLimit);
        ExpectInsideTheArea(r.RunToEnd(IDC_GET_NEXT), s.areaWidth, "next");
        ExpectInsideTheArea(r.RunToEnd(IDC_GET_NEXTVAL), s.areaWidth, "nextval");
    }
}

}  // namespace
}  // namespace match::testing
