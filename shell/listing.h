// Reading a listing file into list-box entries, as a bounded line read would: a line that
// fits the buffer is one entry (with its newline), a longer one is cut into pieces of
// buffer size - 1 bytes. Pieces never end inside a multi-byte character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/file_read.h"
#include "shell/utf8.h"

namespace demo {

// Converts GB18030 (a superset of code page 936) to UTF-8; undecodable bytes become U+FFFD.
std::string Gb18030ToUtf8(std::string_view s);

// Splits the raw bytes of a listing file into entries (UTF-8). A CR before a newline is
// dropped, as text-mode reading does, and a UTF-8 byte-order mark at the start is skipped.
std::vector<std::string> SplitListing(std::string_view bytes, int bufferSize);

// The most of a listing file that is shown.
constexpr size_t kMaxListingBytes = size_t{1} << 20;

// The entries for a listing read from `path` (at most kMaxListingBytes of it): one entry
// naming the path when it could not be read, and for a longer file its lines up to the bound
// followed by an entry saying that the rest is not shown.
std::vector<std::string> ListingEntries(const FileRead& read, int bufferSize,
                                        const std::string& path);

}  // namespace demo
