#include "shell/records.h"

#include <cctype>
#include <limits>

namespace demo {

bool ReadInt(std::string_view text, size_t& pos, std::int32_t& value, bool& outOfRange) {
    outOfRange = false;
    size_t i = pos;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    long long v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (!outOfRange) {
            v = v * 10 + (text[i] - '0');
            if (v > static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1)
                outOfRange = true;
        }
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max() ||
        v < std::numeric_limits<std::int32_t>::min())
        outOfRange = true;
    pos = i;
    if (outOfRange) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

DataFile ParseDataFile(std::string_view text, int maxRecords) {
    DataFile f;
    size_t pos = 0;
    std::int32_t count = 0;
    bool range = false;
    if (!ReadInt(text, pos, count, range)) {
        f.status = range ? DataFile::Status::OutOfRange : DataFile::Status::CountNotANumber;
        return f;
    }
    f.count = count;
    f.countRead = true;
    const int want = count < maxRecords ? count : maxRecords;
    for (int i = 0; i < want; ++i) {
        Record r;
        if (!ReadInt(text, pos, r.key, range) || !ReadInt(text, pos, r.otherinfo, range)) {
            f.status = range ? DataFile::Status::OutOfRange : DataFile::Status::TooFewNumbers;
            return f;
        }
        f.records.push_back(r);
    }
    return f;
}

}  // namespace demo
