// The shell's UTF-8 decoder and encoder: well-formed sequences of every length, and each kind
// of byte that begins no character (stray, cut, overlong, surrogate, past U+10FFFF).
#include "shell/utf8.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

// Table-driven checks of how raw bytes become code points, how code points become bytes again, and
// how code points group into the characters a reader sees. The first test sends each case through
// Utf8SequenceAt, IsValidUtf8, DecodeUtf8 and, where a character begins, EncodeUtf8, so the four
// must agree on the same bytes. The later tests cover strings of several sequences, with recovery
// after bad bytes, and the joining of marks by TextCharacters and JoinsPrevious. The tests share
// no state.
TEST(Utf8, SequencesAreReadWholeOrNotAtAll) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t length;  // of the sequence at byte 0; 0: none begins there
        char32_t cp;
    } cases[] = {
        {"ascii", "a", 1, U'a'},
        {"nul", std::string(1, '\0'), 1, U'\0'},
        {"two", "\xC3\xA9", 2, U'é'},
        {"lowestTwo", "\xC2\x80", 2, U'\u0080'},
        {"three", "数", 3, U'数'},
        {"lowestThree", "\xE0\xA0\x80", 3, U'\u0800'},
        {"lastBeforeSurrogates", "\xED\x9F\xBF", 3, U'\uD7FF'},
        {"four", "😀", 4, U'😀'},
        {"highest", "\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
        {"strayContinuation", "\x80", 0, 0},
        {"overlongTwo", "\xC0\xAF", 0, 0},
        {"overlongThree", "\xE0\x9F\xBF", 0, 0},
        {"overlongFour", "\xF0\x8F\xBF\xBF", 0, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0},
        {"pastTheLast", "\xF4\x90\x80\x80", 0, 0},
        {"noLead", "\xF5\x80\x80\x80", 0, 0},
        {"cut", "\xE6\x95", 0, 0},
        {"brokenBySpace", "\xE6 \x95", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case decodes to this value, so finding it unchanged after a failed read proves that
        // nothing was written.
        char32_t cp = 0xABCD;
        EXPECT_EQ(Utf8SequenceAt(c.bytes, 0, &cp), c.length);
        // Each string holds a single sequence or a broken one, so it is valid as a whole exactly
        // when the sequence at byte 0 covers it. Broken cases compare 0 with a size above 0 and
        // expect false.
        EXPECT_EQ(IsValidUtf8(c.bytes), c.length == c.bytes.size());
        if (c.length == 0) {
            EXPECT_EQ(cp, 0xABCDu) << "nothing is read from a byte that begins no character";
            EXPECT_EQ(DecodeUtf8(c.bytes).front(), U'\uFFFD');
        } else {
            EXPECT_EQ(cp, c.cp);
            EXPECT_EQ(DecodeUtf8(c.bytes), std::u32string(1, c.cp));
            EXPECT_EQ(EncodeUtf8(c.cp), c.bytes);
        }
    }
}

TEST(Utf8, DecodingGoesOnAfterEachUndecodableByte) {
    // A stray byte stands for one U+FFFD, and so does each byte of a cut sequence.
    EXPECT_EQ(DecodeUtf8("a\xFF"
                         "b\xE6\x95"),
              (std::u32string{U'a', U'\uFFFD', U'b', U'\uFFFD', U'\uFFFD'}));
    EXPECT_EQ(DecodeUtf8("a数😀"), (std::u32string{U'a', U'数', U'😀'}));
    // The position counts bytes, not characters: byte 1 is the lead of a three-byte sequence.
    EXPECT_EQ(Utf8SequenceAt("a数", 1), 3u);
    EXPECT_EQ(Utf8SequenceAt("a", 1), 0u) << "past the end";
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_FALSE(IsValidUtf8("ok\xE6\x95"));
    // What no UTF-8 can hold is written as U+FFFD.
    EXPECT_EQ(EncodeUtf8(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(EncodeUtf8(0x110000), "\xEF\xBF\xBD");
}

// A mark with nothing before it stands as its own character, and a stray byte becomes U+FFFD first
// and then takes the mark that follows.
TEST(Utf8, ACharacterIsItsCodePointWithTheMarksThatJoinIt) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string text;
        V characters;
    } cases[] = {
        {"ascii", "ab", {"a", "b"}},
        {"chinese", "数据", {"数", "据"}},
        {"precomposed", "\u00E9x", {"\u00E9", "x"}},
        {"decomposed", "e\u0301x", {"e\u0301", "x"}},
        {"twoMarks", "a\u0323\u0302b", {"a\u0323\u0302", "b"}},
        {"eachBlockOfMarks",
         "a\u1AB0b\u1DC0c\u20D0d\uFE20",
         {"a\u1AB0", "b\u1DC0", "c\u20D0", "d\uFE20"}},
        {"variationSelector", "\u2764\uFE0F!", {"\u2764\uFE0F", "!"}},
        {"joinedEmoji", "\U0001F469\u200D\U0001F4BBz", {"\U0001F469\u200D\U0001F4BB", "z"}},
        {"markFirst", "\u0301a", {"\u0301", "a"}},
        {"markAfterAStrayByte", "\xFF\u0301", {"\uFFFD\u0301"}},
        {"lastMarksOnly", "\u036F\u0370", {"\u036F", "\u0370"}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextCharacters(c.text), c.characters);
    }
    // These lie right beside joining code points: U+02FF before U+0300, U+200C before the joiner
    // U+200D, and U+FE10 after the selector U+FE0F.
    EXPECT_FALSE(JoinsPrevious(U'\u02FF'));
    EXPECT_FALSE(JoinsPrevious(U'\u200C')) << "the zero-width non-joiner";
    EXPECT_FALSE(JoinsPrevious(U'\uFE10'));
}

}  // namespace
}  // namespace demo
