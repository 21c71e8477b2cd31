// Records, the sequential list they live in, and the data file they come from.
#pragma once

#include <array>
#include <cstddef>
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

// The pieces of a data file's text, for every reader of one: white space between items, a
// UTF-8 byte-order mark that may open the file, an item judged as a whole number with an
// optional sign, and an item named in a message by its first `chars` characters, where what
// is not printable UTF-8 becomes "?" and "…" stands for the rest.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
bool IsItemSpace(char c);
enum class IntegerItem { Integer, OutOfRange, NotInteger };
// OutOfRange past the signed 32-bit range; `value` is set only for an Integer.
IntegerItem JudgeInteger(std::string_view item, std::int32_t& value);
std::string ShownItem(std::string_view item, size_t chars);

// The most of a data file that is read: a usable file is a few hundred bytes.
constexpr size_t kMaxDataFileBytes = size_t{1} << 20;

// What reading a data file found. The count is read first; `records` holds the pairs read
// before an error. Nothing is applied to a list until the caller has checked it all.
struct DataFile {
    enum class Status {
        Ok,
        CountNotANumber,  // the first item is missing or not an integer
        OutOfRange,       // a number does not fit a signed 32-bit integer
        TooFewNumbers,    // the file ends before the pairs the count announces
        NotAnInteger,     // an item after the count is not a whole number: see badItem
        TooLong,          // the pairs do not end within the part of the file that is read
        CannotOpen,       // the file is missing or cannot be read
        NotRegular,       // a directory, FIFO, device or socket
    };
    Status status = Status::Ok;
    long long count = 0;  // valid when countRead
    bool countRead = false;
    std::vector<Record> records;  // key and otherinfo of the pairs read
    int badItem = 0;              // NotAnInteger: the item's position, the count being item 1
    std::string badToken;         // NotAnInteger: its first characters, printable UTF-8
};

// Reads "count, then count pairs of key otherinfo": integers with an optional sign, separated
// by any white space; a UTF-8 byte-order mark at the start is skipped. What follows the last
// pair is not read. At most `maxRecords` pairs are read: a larger count is the caller's to
// refuse. With wholeFile false, `text` is only the start of the file: where more of the file
// could change the outcome, the result is TooLong, and otherwise it is what the whole file
// gives.
DataFile ParseDataFile(std::string_view text, int maxRecords = kMaxRecords, bool wholeFile = true);

// Opens and parses a data file, reading no more of it than the parse needs and never more
// than maxBytes; only a regular file is read.
DataFile LoadDataFile(const std::string& path, int maxRecords = kMaxRecords,
                      size_t maxBytes = kMaxDataFileBytes);

// True when the count is read and is 1 to maxRecords: the file may then be checked against
// what the program can show before its records are looked at.
bool CountAccepted(const DataFile& file, int maxRecords = kMaxRecords);

// The message that refuses the file named `name`, empty when it can be used: first whether
// it could be read, then its count, then its records.
std::string DataFileMessage(std::string_view name, const DataFile& file,
                            int maxRecords = kMaxRecords);

}  // namespace demo
