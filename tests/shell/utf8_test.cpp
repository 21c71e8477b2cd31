// The shell's UTF-8 decoder and encoder: well-formed sequences of every length, and each kind
// of byte that begins no character (stray, cut, overlong, surrogate, past U+10FFFF).
#include "shell/utf8.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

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
        char32_t cp = 0xABCD;
        EXPECT_EQ(Utf8SequenceAt(c.bytes, 0, &cp), c.length);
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
    EXPECT_EQ(Utf8SequenceAt("a数", 1), 3u);
    EXPECT_EQ(Utf8SequenceAt("a", 1), 0u) << "past the end";
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_FALSE(IsValidUtf8("ok\xE6\x95"));
    // What no UTF-8 can hold is written as U+FFFD.
    EXPECT_EQ(EncodeUtf8(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(EncodeUtf8(0x110000), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace demo
