#include "shell/listing.h"

#include <iconv.h>

#include <cerrno>
#include <optional>

#include "shell/format.h"

namespace demo {
namespace {

// Length of the GB18030 character at s[i]: 2 or 4 bytes for a well-formed sequence, else 1
// (a stray byte). No byte of a sequence can be a line end.
size_t Gb18030Length(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const auto lead = [](unsigned char c) { return c >= 0x81 && c <= 0xFE; };
    const auto digit = [](unsigned char c) { return c >= 0x30 && c <= 0x39; };
    if (!lead(b(i)) || i + 1 >= s.size()) return 1;
    const unsigned char d = b(i + 1);
    if (digit(d)) return i + 3 < s.size() && lead(b(i + 2)) && digit(b(i + 3)) ? 4 : 1;
    if (d >= 0x40 && d != 0x7F && d != 0xFF) return 2;
    return 1;
}

// Cuts a UTF-8 sequence that the end of `s` leaves incomplete.
void DropCutCharacter(std::string& s) {
    for (size_t back = 1; back <= 3 && back <= s.size(); ++back) {
        const auto c = static_cast<unsigned char>(s[s.size() - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const int len = Utf8Length(c);
        if (len > static_cast<int>(back)) s.resize(s.size() - back);
        return;
    }
}

// One conversion from GB18030 to UTF-8, for all the entries of a listing.
class Gb18030Decoder {
  public:
    Gb18030Decoder() : cd_(iconv_open("UTF-8", "GB18030")) {}
    ~Gb18030Decoder() {
        if (cd_ != kNone) iconv_close(cd_);
    }
    Gb18030Decoder(const Gb18030Decoder&) = delete;
    Gb18030Decoder& operator=(const Gb18030Decoder&) = delete;

    std::string Decode(std::string_view s) {
        static constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD
        std::string out;
        if (cd_ == kNone) {  // no converter: keep ASCII only
            for (char c : s) {
                if (static_cast<unsigned char>(c) < 0x80)
                    out += c;
                else
                    out += kReplacement;
            }
            return out;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inp = const_cast<char*>(s.data());  // iconv does not write its input
        size_t inLeft = s.size();
        char buf[256];
        while (inLeft > 0) {
            char* outp = buf;
            size_t outLeft = sizeof buf;
            const size_t rc = iconv(cd_, &inp, &inLeft, &outp, &outLeft);
            out.append(buf, static_cast<size_t>(outp - buf));
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
                out += kReplacement;  // for a byte that does not decode
                ++inp;
                --inLeft;
            }
        }
        return out;
    }

  private:
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    iconv_t cd_;
};

}  // namespace

std::string Gb18030ToUtf8(std::string_view s) {
    return Gb18030Decoder().Decode(s);
}

std::vector<std::string> SplitListing(std::string_view bytes, int bufferSize) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);  // a UTF-8 byte-order mark
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += bytes[i];
    }
    const bool utf8 = IsValidUtf8(text);
    const size_t limit = bufferSize > 1 ? static_cast<size_t>(bufferSize - 1) : 1;

    std::optional<Gb18030Decoder> gb;
    if (!utf8) gb.emplace();

    std::vector<std::string> entries;
    size_t pos = 0;
    while (pos < text.size()) {
        // One bounded read: up to `limit` bytes, through the newline if it comes first,
        // stepping whole characters so that none is cut.
        size_t end = pos;
        while (end < text.size()) {
            if (text[end] == '\n') {
                if (end + 1 - pos <= limit) ++end;
                break;
            }
            const size_t len =
                utf8 ? static_cast<size_t>(Utf8Length(static_cast<unsigned char>(text[end])))
                     : Gb18030Length(text, end);
            if (end + len - pos > limit) {
                // A character longer than the whole buffer is an entry of its own.
                if (end == pos) end += len;
                break;
            }
            end += len;
        }
        std::string_view piece(text.data() + pos, end - pos);
        entries.push_back(utf8 ? std::string(piece) : gb->Decode(piece));
        pos = end;
    }
    return entries;
}

std::vector<std::string> ListingEntries(const FileRead& read, int bufferSize,
                                        const std::string& path) {
    if (read.status == FileRead::Status::CannotOpen || read.status == FileRead::Status::NotRegular)
        return {Format("（找不到算法文件：%s）", path.c_str())};
    if (read.status == FileRead::Status::Ok) return SplitListing(read.bytes, bufferSize);
    // Cut: the whole lines before the bound, or the start of a first line longer than it.
    std::string shown = read.bytes;
    const size_t lastNewline = shown.rfind('\n');
    if (lastNewline != std::string::npos)
        shown.resize(lastNewline + 1);
    else
        DropCutCharacter(shown);
    std::vector<std::string> entries = SplitListing(shown, bufferSize);
    entries.push_back(
        Format("（算法文件超过%d MB，其余部分未显示）", static_cast<int>(kMaxListingBytes >> 20)));
    return entries;
}

}  // namespace demo
