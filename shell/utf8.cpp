/*
 * Turns UTF-8 bytes into code points and back, and groups code points into displayed characters.
 * Reading goes through Utf8SequenceAt, which judges one sequence at one offset: validation stops
 * at the first failure, while decoding puts a replacement there and goes on. TextCharacters
 * decodes, groups and encodes again, so its strings are well formed even when its input is not. No
 * state is kept between calls.
 */
#include "shell/utf8.h"

namespace demo {

int Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 are left out: two bytes led by them could only spell values below 0x80, which one
    // byte already holds.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

size_t Utf8SequenceAt(std::string_view s, size_t i, char32_t* cp) {
    if (i >= s.size()) return 0;
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    const int len = Utf8Length(lead);
    // The length is tested before any continuation byte is read, so byte() stays inside the view.
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) return 0;
    // The mask keeps the lead byte's payload bits. For E4 BD A0, len is 3 and the mask 0x0F, so
    // value goes 4, 0x13D, 0x4F60.
    char32_t value = len == 1 ? lead : lead & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        const unsigned char d = byte(i + static_cast<size_t>(k));
        if ((d & 0xC0) != 0x80) return 0;
        value = (value << 6) | (d & 0x3F);
    }
    // The shortest form only, and no surrogate: such a sequence stands for no character.
    if ((len == 3 && value < 0x800) || (len == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    if (cp) *cp = value;
    return static_cast<size_t>(len);
}

bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t len = Utf8SequenceAt(s, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const size_t len = Utf8SequenceAt(s, i, &cp);
        // A failure costs one byte, so the loop still advances: a text cut to E4 BD gives two
        // U+FFFD.
        out += len ? cp : U'\uFFFD';
        i += len ? len : 1;
    }
    return out;
}

std::string EncodeUtf8(char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

bool JoinsPrevious(char32_t c) {
    // A small table, not the Unicode database: the marks a typed accent is made of.
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kJoining[] = {
        {0x0300, 0x036F},  // combining diacritical marks
        {0x1AB0, 0x1AFF},  // their extension
        {0x1DC0, 0x1DFF},  // their supplement
        {0x200D, 0x200D},  // zero-width joiner
        {0x20D0, 0x20FF},  // combining marks for symbols
        {0xFE00, 0xFE0F},  // variation selectors
        {0xFE20, 0xFE2F},  // combining half marks
    };
    for (const Range& r : kJoining)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

std::vector<std::string> TextCharacters(std::string_view s) {
    std::vector<std::string> out;
    bool joined = false;  // the code point before was a zero-width joiner
    for (const char32_t c : DecodeUtf8(s)) {
        // The first code point opens a character even when it is a joining mark, because
        // out.back() needs an element.
        if (out.empty() || !(joined || JoinsPrevious(c))) out.emplace_back();
        out.back() += EncodeUtf8(c);
        joined = c == 0x200D;
    }
    return out;
}

}  // namespace demo
