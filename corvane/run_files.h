// The files Corvane reads and writes: the unsorted big file the user chooses, the sorted
// small files "0", "1", ... in the current folder, and the sorted output file. Records are
// "%d %d\n" lines; reading takes white-space separated integers in pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/file_write.h"

namespace corvane {

struct Record {
    std::int32_t key = 0;
    std::int32_t otherinfo = 0;
    bool operator==(const Record&) const = default;
};

// Keys the merge keeps for itself: a value not drawn, an exhausted file, the extra leaf.
constexpr std::int32_t EMPTY_KEY = 2147483646;
constexpr std::int32_t MAXKEY = 2147483647;
constexpr std::int32_t MINKEY = -2147483647 - 1;

constexpr bool IsReservedKey(std::int32_t key) {
    return key == EMPTY_KEY || key == MAXKEY || key == MINKEY;
}

// What reading a file of records found.
struct RecordsRead {
    enum class Status {
        Ok,
        CannotOpen,    // missing, no permission, or a read failed
        NotRegular,    // a folder, FIFO, device or socket
        TooBig,        // the records go on past the part of the file that is read
        NotAnInteger,  // a token that is not a whole number
        OutOfRange,    // a number outside the signed 32-bit range
        ReservedKey,   // a key the merge keeps for itself
    };
    Status status = Status::Ok;
    std::vector<Record> records;  // the records read before a refusal
    // The refused token: its position among the numbers of the file (from 1), its line (from
    // 1), its position among the numbers of that line (from 1) and its first characters.
    int item = 0;
    int line = 0;
    int lineItem = 0;
    std::string token;
};

// Reads up to `maxRecords` records from `text`: integers with an optional sign separated by
// white space, taken in pairs key, otherinfo; a last key without its pair gets itself as
// otherinfo. A UTF-8 byte-order mark at the start is skipped. With wholeFile false, `text` is
// only the start of the file, and needing what lies beyond it is TooBig.
RecordsRead ParseRecords(std::string_view text, size_t maxRecords, bool wholeFile = true);

// Reads a regular file through the bounded reader and parses it.
RecordsRead ReadRecordsFile(const std::string& path, size_t maxRecords, size_t maxBytes);

// The most of the big file that is read: a list of some hundred thousand records.
constexpr size_t kMaxBigFileBytes = size_t{1} << 20;
// A small file holds at most eight short lines; this leaves room for any spacing.
constexpr size_t kMaxSmallFileBytes = size_t{1} << 16;

// The message that refuses the big file `name`, empty when it is loaded.
std::string BigFileMessage(const std::string& name, const RecordsRead& read);
// The message that stops the merge at small file `name`, empty when it can be used.
std::string SmallFileMessage(const std::string& name, const RecordsRead& read);

// What writing the sorted output under a name the user typed would replace. A name is judged
// by the file it reaches, whatever its spelling (links, "..", an absolute path): the same
// file under any name is the same file.
enum class OutputTarget {
    Nothing,    // no regular file of that name: one is made (or refused if it cannot be)
    SmallFile,  // one of the run's small files, which the merge has read whole before
    UsersFile,  // any other file: replaced only when the user agrees
    Listing,    // one of the program's listings, which a later run would show: never
};
// `listingDir` is the program's listing folder; the run's small files are "0" to "k-1" of
// the current folder.
OutputTarget JudgeOutputName(const std::string& name, const std::string& listingDir, int k);
// The refusal of a listing's name.
std::string OutputListingMessage(const std::string& name);

// A file of records written whole or not at all (see demo::ReplacingFile).
class RunFile : public demo::ReplacingFile {
  public:
    using ReplacingFile::ReplacingFile;
    // Appends "%d %d\n"; a failed write is reported by Commit.
    void Print(const Record& r);
};

}  // namespace corvane
