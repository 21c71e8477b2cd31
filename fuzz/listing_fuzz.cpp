// The listing splitter on any bytes and buffer sizes: it ends, every entry is non-empty
// UTF-8 holding at most one line end (at its end), no line end is lost or made up, and UTF-8
// text comes back unchanged, cut into pieces that fit the buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "shell/listing.h"

namespace {

// The text as a text-mode read sees it: no byte-order mark, CR LF as LF.
std::string Normalized(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
    return text;
}

void CheckSplit(std::string_view bytes, int bufferSize) {
    const std::vector<std::string> entries = demo::SplitListing(bytes, bufferSize);
    const std::string text = Normalized(bytes);
    const size_t limit = bufferSize > 1 ? static_cast<size_t>(bufferSize - 1) : 1;
    size_t newlines = 0;
    std::string joined;
    for (const std::string& e : entries) {
        FUZZ_CHECK(!e.empty());
        FUZZ_CHECK(demo::IsValidUtf8(e));
        const size_t nl = e.find('\n');
        FUZZ_CHECK(nl == std::string::npos || nl == e.size() - 1);
        newlines += nl != std::string::npos;
        joined += e;
    }
    FUZZ_CHECK(newlines == static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
    if (demo::IsValidUtf8(text)) {
        FUZZ_CHECK(joined == text);
        for (const std::string& e : entries) FUZZ_CHECK(e.size() <= std::max<size_t>(limit, 4));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const int small = size > 0 ? 1 + data[0] % 6 : 1;
    for (int bufferSize : {88, small}) CheckSplit(bytes, bufferSize);

    // A read cut at its bound (here the input's length) ends with the line saying so.
    const demo::FileRead cut{demo::FileRead::Status::TooBig, std::string(bytes)};
    const std::vector<std::string> entries = demo::ListingEntries(cut, 88, "/text/x");
    FUZZ_CHECK(!entries.empty() && entries.back().find("1 MB") != std::string::npos);
    for (const std::string& e : entries) FUZZ_CHECK(!e.empty() && demo::IsValidUtf8(e));
    return 0;
}
