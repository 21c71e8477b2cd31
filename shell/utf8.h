// UTF-8 text, read and written a code point at a time: the one decoder the listing reader,
// the data-file messages and the programs' own texts share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

// The length of the sequence a lead byte begins (1 to 4); 0 for a byte that begins none.
int Utf8Length(unsigned char lead);
// The length of the well-formed sequence at s[i], its code point in *cp; 0 when none begins
// there: a stray continuation byte, a cut sequence, an overlong form, a surrogate or a value
// past U+10FFFF.
size_t Utf8SequenceAt(std::string_view s, size_t i, char32_t* cp = nullptr);
bool IsValidUtf8(std::string_view s);

// The code points of `s`; each byte that begins no well-formed sequence stands as U+FFFD.
std::u32string DecodeUtf8(std::string_view s);
// One code point as UTF-8; one that no UTF-8 can hold (a surrogate, past U+10FFFF) as U+FFFD.
std::string EncodeUtf8(char32_t c);

// Whether a code point belongs to the character before it rather than beginning one: a
// combining mark (the blocks of combining diacritical marks, for symbols and half marks), a
// variation selector, or the zero-width joiner.
bool JoinsPrevious(char32_t c);
// The characters of `s` as a reader sees them, each as UTF-8: a code point with the code
// points that join it, and after a zero-width joiner the next one too (the pieces of one
// emoji). A byte that begins no sequence is a character of its own, U+FFFD.
std::vector<std::string> TextCharacters(std::string_view s);

}  // namespace demo
