// The data-file parser on any bytes: it ends, its result holds together, the message for it
// is text, and a prefix of the bytes gives either "more is needed" or the whole's result.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "shell/listing.h"
#include "shell/records.h"

namespace {

using demo::DataFile;

// The record counts are compared before the loop, so b.records can be indexed over a's range; any
// difference in status, counts, bad item or token ends it sooner.
bool Same(const DataFile& a, const DataFile& b) {
    if (a.status != b.status || a.countRead != b.countRead || a.count != b.count ||
        a.badItem != b.badItem || a.badToken != b.badToken || a.records.size() != b.records.size())
        return false;
    for (size_t i = 0; i < a.records.size(); ++i)
        if (a.records[i].key != b.records[i].key ||
            a.records[i].otherinfo != b.records[i].otherinfo)
            return false;
    return true;
}

// Checks that the fields of one result agree with each other; it is meant for a parse of the whole
// text, where TooLong must not come up.
void CheckWhole(const DataFile& f, int maxRecords) {
    using S = DataFile::Status;
    FUZZ_CHECK(f.status != S::TooLong && f.status != S::CannotOpen && f.status != S::NotRegular);
    FUZZ_CHECK(f.records.size() <= static_cast<size_t>(maxRecords));
    // Without a count there can be no records, and the later checks on count would have nothing to
    // stand on.
    if (!f.countRead) {
        FUZZ_CHECK(f.status == S::CountNotANumber || f.status == S::OutOfRange);
        FUZZ_CHECK(f.records.empty());
        return;
    }
    FUZZ_CHECK(f.count >= INT32_MIN && f.count <= INT32_MAX);
    FUZZ_CHECK(f.status != S::CountNotANumber);
    // The records a full parse yields: a count of 5 with maxRecords 1 gives 1. A negative count
    // may still be Ok, with no records, whereas any other status needs fewer records than this.
    const long long want = f.count < maxRecords ? f.count : maxRecords;
    if (f.status == S::Ok)
        FUZZ_CHECK(static_cast<long long>(f.records.size()) == (want > 0 ? want : 0));
    else
        FUZZ_CHECK(static_cast<long long>(f.records.size()) < want);
    if (f.status == S::NotAnInteger) {
        // The count is item 1, so record r, from 0, holds items 2r + 2 and 2r + 3. A badItem of 5
        // gives (5 - 2) / 2 = 1 complete record before it.
        FUZZ_CHECK(f.badItem >= 2 && f.badItem <= 2 * maxRecords + 1);
        FUZZ_CHECK(static_cast<size_t>(f.badItem - 2) / 2 == f.records.size());
        FUZZ_CHECK(!f.badToken.empty() && f.badToken.size() <= 8 * 4 + 3);
        FUZZ_CHECK(demo::IsValidUtf8(f.badToken));
    } else {
        FUZZ_CHECK(f.badItem == 0 && f.badToken.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The limit of 1 lets even a very short input hold more records than are wanted.
    for (int maxRecords : {demo::kMaxRecords, 1}) {
        const DataFile whole = demo::ParseDataFile(text, maxRecords);
        CheckWhole(whole, maxRecords);

        const std::string message = demo::DataFileMessage("data.txt", whole, maxRecords);
        FUZZ_CHECK(demo::IsValidUtf8(message));
        // An Ok parse can still carry a count that is not accepted, and then a message is due.
        FUZZ_CHECK(message.empty() == (whole.status == DataFile::Status::Ok &&
                                       demo::CountAccepted(whole, maxRecords)));

        // The test on size keeps size - 1 from wrapping round on empty input. Ten bytes are cut at
        // 3, 5 and 9.
        for (size_t cut : {size / 3, size / 2, size > 0 ? size - 1 : 0}) {
            const DataFile part = demo::ParseDataFile(text.substr(0, cut), maxRecords, false);
            FUZZ_CHECK(part.status == DataFile::Status::TooLong || Same(part, whole));
        }
    }
    return 0;
}
