#include "shell/records.h"

#include <algorithm>
#include <limits>

#include "shell/file_read.h"
#include "shell/format.h"
#include "shell/listing.h"
#include "shell/utf8.h"

namespace demo {
namespace {

// A refused item is named by at most this many characters; judging one that runs on past
// the text given needs this many bytes (enough for the characters and one more).
constexpr size_t kShownChars = 8;
constexpr size_t kJudgedBytes = 4 * kShownChars + 1;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

enum class Item { Integer, OutOfRange, NotInteger, End, Unfinished };

// Position of the first character of `token` that cannot belong to an integer, npos if none.
size_t FirstNonInteger(std::string_view token) {
    size_t i = 0;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) i = 1;
    for (; i < token.size(); ++i)
        if (!IsDigit(token[i])) return i;
    return std::string_view::npos;
}

// The white-space separated items of a data file.
class Items {
  public:
    Items(std::string_view text, bool wholeFile) : text_(text), whole_(wholeFile) {
        if (text_.substr(0, kUtf8Bom.size()) == kUtf8Bom) pos_ = kUtf8Bom.size();
    }

    Item Next(std::int32_t& value, std::string_view& token) {
        while (pos_ < text_.size() && IsItemSpace(text_[pos_])) ++pos_;
        if (pos_ == text_.size()) return whole_ ? Item::End : Item::Unfinished;
        const size_t begin = pos_;
        while (pos_ < text_.size() && !IsItemSpace(text_[pos_])) ++pos_;
        token = text_.substr(begin, pos_ - begin);
        if (pos_ == text_.size() && !whole_) {
            // The item may go on past the text given. It is decided already only when what
            // is here is no integer and long enough to be named.
            if (token.size() < kJudgedBytes || FirstNonInteger(token) == std::string_view::npos)
                return Item::Unfinished;
        }
        switch (JudgeInteger(token, value)) {
            case IntegerItem::Integer:
                return Item::Integer;
            case IntegerItem::OutOfRange:
                return Item::OutOfRange;
            case IntegerItem::NotInteger:
                break;
        }
        return Item::NotInteger;
    }

  private:
    std::string_view text_;
    bool whole_;
    size_t pos_ = 0;
};

}  // namespace

bool IsItemSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

IntegerItem JudgeInteger(std::string_view item, std::int32_t& value) {
    if (FirstNonInteger(item) != std::string_view::npos) return IntegerItem::NotInteger;
    const bool negative = item[0] == '-';
    const size_t first = item[0] == '+' || item[0] == '-' ? 1 : 0;
    if (first == item.size()) return IntegerItem::NotInteger;  // a sign alone
    constexpr long long kLimit =
        static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1;
    long long v = 0;
    for (size_t i = first; i < item.size(); ++i) {
        v = v * 10 + (item[i] - '0');
        if (v > kLimit) return IntegerItem::OutOfRange;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max()) return IntegerItem::OutOfRange;
    value = static_cast<std::int32_t>(v);
    return IntegerItem::Integer;
}

std::string ShownItem(std::string_view item, size_t chars) {
    // No character takes more than 4 bytes: the rest is never looked at.
    const std::string_view head = item.substr(0, 4 * chars + 1);
    std::string out;
    size_t shown = 0, i = 0;
    while (i < head.size() && shown < chars) {
        const auto c = static_cast<unsigned char>(head[i]);
        // A byte that begins no character is shown as one.
        const size_t len = std::max<size_t>(Utf8SequenceAt(head, i), 1);
        if (len == 1 && (c < 0x20 || c >= 0x7F)) {
            out += '?';
        } else {
            out += head.substr(i, len);
        }
        i += len;
        ++shown;
    }
    if (i < item.size()) out += "…";
    return out;
}

DataFile ParseDataFile(std::string_view text, int maxRecords, bool wholeFile) {
    DataFile f;
    Items items(text, wholeFile);
    std::int32_t value = 0;
    std::string_view token;
    int position = 0;
    // The next item as an integer; false with f.status set when there is none.
    const auto read = [&](std::int32_t& out) {
        const bool isCount = ++position == 1;
        switch (items.Next(value, token)) {
            case Item::Integer:
                out = value;
                return true;
            case Item::OutOfRange:
                f.status = DataFile::Status::OutOfRange;
                return false;
            case Item::NotInteger:
                if (isCount) {
                    f.status = DataFile::Status::CountNotANumber;
                } else {
                    f.status = DataFile::Status::NotAnInteger;
                    f.badItem = position;
                    f.badToken = ShownItem(token, kShownChars);
                }
                return false;
            case Item::End:
                f.status =
                    isCount ? DataFile::Status::CountNotANumber : DataFile::Status::TooFewNumbers;
                return false;
            case Item::Unfinished:
                f.status = DataFile::Status::TooLong;
                return false;
        }
        return false;
    };

    std::int32_t count = 0;
    if (!read(count)) return f;
    f.count = count;
    f.countRead = true;
    const int want = count < maxRecords ? count : maxRecords;
    for (int i = 0; i < want; ++i) {
        Record r;
        if (!read(r.key) || !read(r.otherinfo)) return f;
        f.records.push_back(r);
    }
    return f;
}

DataFile LoadDataFile(const std::string& path, int maxRecords, size_t maxBytes) {
    DataFile f;
    RegularFile file(path);
    std::string text;
    // A usable file is decided within its first piece; a longer one is read in growing
    // pieces, each parse starting afresh, up to the bound.
    size_t want = maxBytes < 4096 ? maxBytes : 4096;
    for (;;) {
        if (file.Status() == FileRead::Status::Ok) file.Read(text, want - text.size());
        if (file.Status() != FileRead::Status::Ok) {
            f.status = file.Status() == FileRead::Status::NotRegular ? DataFile::Status::NotRegular
                                                                     : DataFile::Status::CannotOpen;
            return f;
        }
        bool whole = text.size() < want;
        if (!whole && want == maxBytes) {
            std::string probe;
            whole = file.Read(probe, 1) == 0 && file.Status() == FileRead::Status::Ok;
        }
        f = ParseDataFile(text, maxRecords, whole);
        if (f.status != DataFile::Status::TooLong || want == maxBytes) return f;
        want = want < maxBytes / 2 ? want * 2 : maxBytes;
    }
}

bool CountAccepted(const DataFile& file, int maxRecords) {
    return file.countRead && file.count >= 1 && file.count <= maxRecords;
}

std::string DataFileMessage(std::string_view name, const DataFile& file, int maxRecords) {
    const std::string n(name);
    using S = DataFile::Status;
    if (file.status == S::CannotOpen || file.status == S::NotRegular)
        return Format("无法打开数据文件“%s”。", n.c_str());
    if (file.countRead && file.count > maxRecords) return Format("允许记录最大数为%d!", maxRecords);
    if (file.countRead && file.count < 1)
        return Format("数据文件“%s”中的记录个数为%d，至少应有1个记录。", n.c_str(),
                      static_cast<int>(file.count));
    switch (file.status) {
        case S::Ok:
            return "";
        case S::CountNotANumber:
            return Format("数据文件“%s”的格式不对：第一项应是记录个数（一个整数）。", n.c_str());
        case S::OutOfRange:
            return Format("数据文件“%s”中有超出整数范围的数。", n.c_str());
        case S::TooFewNumbers:
            return Format("数据文件“%s”中的数据不足：记录个数为%d，但只有%d个完整的记录。",
                          n.c_str(), static_cast<int>(file.count),
                          static_cast<int>(file.records.size()));
        case S::NotAnInteger:
            return Format("数据文件“%s”的第%d项“%s”不是整数。", n.c_str(), file.badItem,
                          file.badToken.c_str());
        case S::TooLong:
            return Format("数据文件“%s”过长：前%d MB中没有全部记录。", n.c_str(),
                          static_cast<int>(kMaxDataFileBytes >> 20));
        case S::CannotOpen:
        case S::NotRegular:
            break;
    }
    return Format("无法打开数据文件“%s”。", n.c_str());
}

}  // namespace demo
