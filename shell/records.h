// Records, the sequential list they live in, and the data file they come from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

struct Record {
    std::int32_t key = 0;
    std::int32_t otherinfo = 0;
    // Centre of the record's circle; belongs to the slot, not to the data.
    std::int32_t x = 0;
    std::int32_t y = 0;
};

constexpr int kMaxRecords = 20;

struct SeqList {
    // r[0] is the sentinel or temporary cell; the file's records are r[1..length].
    std::array<Record, kMaxRecords + 1> r{};
    std::int32_t length = 0;
};

// What reading a data file found. The count is read first; `records` holds the pairs read
// before an error. Nothing is applied to a list until the caller has checked it all.
struct DataFile {
    enum class Status {
        Ok,
        CountNotANumber,  // the first item is missing or not an integer
        OutOfRange,       // a number does not fit a signed 32-bit integer
        TooFewNumbers,    // fewer complete pairs than the count announces
    };
    Status status = Status::Ok;
    long long count = 0;  // valid unless CountNotANumber / OutOfRange on the count
    bool countRead = false;
    std::vector<Record> records;  // key and otherinfo of the pairs read
};

// Reads "count, then count pairs of key otherinfo", numbers separated by any white space;
// what follows the last pair is not read. At most `maxRecords` pairs are read: a larger
// count is the caller's to refuse.
DataFile ParseDataFile(std::string_view text, int maxRecords = kMaxRecords);

// Reads one "%d" from text at pos, skipping white space. False when no integer follows or
// it does not fit 32 bits (outOfRange then true).
bool ReadInt(std::string_view text, size_t& pos, std::int32_t& value, bool& outOfRange);

}  // namespace demo
