// demo-trace for Match: the run traced from its button, a KMP run with its array computed
// beforehand out of the trace, and refused input.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/demo_trace_run.h"

namespace {

struct Output {
    int status = -1;
    std::vector<std::string> lines;
};

Output Trace(const std::string& args) {
    const demo::testing::TraceRun run = demo::testing::RunDemoTrace("match " + args);
    Output out;
    out.status = run.status;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) out.lines.push_back(line);
    return out;
}

size_t Count(const std::vector<std::string>& lines, const std::string& part) {
    size_t n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
}

TEST(MatchTrace, EachRunIsTracedFromItsButton) {
    struct Case {
        const char* run;
        const char* first;  // the first line
        const char* end;    // the closing line
    } cases[] = {
        {"naive", R"({"ev":"listing","name":"/index1"})",
         R"({"ev":"end","next":["","","","",""],"nextval":["","","","",""],)"
         R"("nextColours":[-1,-1,-1,-1,-1],"nextvalColours":[-1,-1,-1,-1,-1]})"},
        {"next", R"({"ev":"drawtext","x":30,"y":370,"text":"主串：","colour":0,"align":"left"})",
         R"({"ev":"end","next":["0","1","2","3","4"],"nextval":["","","","",""],)"
         R"("nextColours":[-1,-1,-1,-1,-1],"nextvalColours":[-1,-1,-1,-1,-1]})"},
        {"kmpval", R"({"ev":"listing","name":"/IndexKMP"})",
         R"({"ev":"end","next":["","","","",""],"nextval":["0","0","0","0","4"],)"
         R"("nextColours":[-1,-1,-1,-1,-1],"nextvalColours":[-1,-1,-1,0,-1]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        const Output out = Trace(std::string("--S aaabaaaab --T aaaab --pos 1 --run ") + c.run);
        ASSERT_EQ(out.status, 0);
        ASSERT_FALSE(out.lines.empty());
        EXPECT_EQ(out.lines.front(), c.first);
        EXPECT_EQ(out.lines.back(), c.end);
        for (const auto& l : out.lines) EXPECT_EQ(l.rfind("{\"ev\":\"", 0), 0u) << l;
        EXPECT_EQ(Count(out.lines, "\"ev\":\"textout\""), 0u) << "frames only with --frames";
    }
    // KMP with nextval: one failure, straight from position 1 to 5, row 3 red for its slide.
    const Output kmp = Trace("--S aaabaaaab --T aaaab --pos 1 --run kmpval");
    EXPECT_EQ(
        Count(kmp.lines, R"({"ev":"slide","from":1,"to":5,"y":150,"text":"aaaab","frames":160})"),
        1u);
    EXPECT_EQ(Count(kmp.lines, R"({"ev":"rowcolour","list":1023,"row":3,"colour":1})"), 1u);
    EXPECT_EQ(Count(kmp.lines, "/getnextval"), 0u) << "nextval was computed out of the trace";
    EXPECT_EQ(Count(kmp.lines, "返回i-T[0]=5。"), 1u);
}

TEST(MatchTrace, FramesAndRefusedInput) {
    const Output frames = Trace("--S ab --T b --pos 1 --run naive --frames");
    ASSERT_EQ(frames.status, 0);
    // One slide of 40 frames, each erasing and drawing the one character.
    EXPECT_EQ(Count(frames.lines, R"("text":"b","font":"","height":16)"), 80u + 2u);

    const Output refused = Trace("--S ab --T b --pos x --run naive");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.lines,
              (std::vector<std::string>{R"({"ev":"msgbox","text":"请输入一个整数。"})",
                                        R"({"ev":"msgbox","text":"主串或模式串为空！"})",
                                        R"({"ev":"exit","code":0})"}));
}

TEST(MatchTrace, StringsThatAreNotUtf8AreRefused) {
    // Each undecodable byte would stand as U+FFFD and match any other: \377 and \376 here,
    // or the two halves of cut characters.
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {R"sh(--S "$(printf 'a\377')" --T "$(printf '\376')")sh",
         "demo-trace: --S is not UTF-8: byte 2 (0xFF) is no part of a whole character"},
        {R"sh(--S ab --T "$(printf 'b\346\225')")sh",
         "demo-trace: --T is not UTF-8: byte 2 (0xE6) is no part of a whole character"},
        {R"sh(--S "$(printf '\300\257')" --T x)sh",
         "demo-trace: --S is not UTF-8: byte 1 (0xC0) is no part of a whole character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The message goes to standard error, which the test reads along with the output.
        const Output out = Trace(std::string(c.args) + " --pos 1 --run naive 2>&1");
        EXPECT_EQ(out.status, 2);
        EXPECT_EQ(out.lines, std::vector<std::string>{c.message}) << "no trace, one message";
    }
    // Standard output has nothing of it.
    const std::string quietArgs = R"sh(--S "$(printf 'a\377')" --T b --pos 1 --run naive)sh";
    const Output quiet = Trace(quietArgs + " 2>/dev/null");
    EXPECT_EQ(quiet.status, 2);
    EXPECT_TRUE(quiet.lines.empty());
}

TEST(MatchTrace, ALetterWithItsAccentIsOneCharacter) {
    // é typed as e and the combining acute: S holds two of them and x, T one and x.
    const Output out = Trace("--S 'e\u0301e\u0301x' --T 'e\u0301x' --pos 1 --run naive");
    ASSERT_EQ(out.status, 0);
    EXPECT_EQ(Count(out.lines, R"({"ev":"msgbox","text":"返回i-T[0]=2。)"), 1u);
    EXPECT_EQ(Count(out.lines, R"("nextColours":[-1,-1])"), 1u) << "the pattern has two cells";
}

}  // namespace
