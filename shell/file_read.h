// Reading the files a user can point the programs at (data files, listings) without trusting
// them: only regular files are read, opening never blocks (a FIFO or a device is refused
// before any read), and no read goes past a bound the caller sets.
#pragma once

#include <cstddef>
#include <string>

namespace demo {

struct FileRead {
    enum class Status {
        Ok,          // the whole file is in `bytes`
        CannotOpen,  // missing, no permission, or a read failed
        NotRegular,  // a directory, FIFO, socket or device
        TooBig,      // more bytes than the bound exist: `bytes` holds those up to the bound
    };
    Status status = Status::CannotOpen;
    std::string bytes;
};

// A regular file opened for reading piece by piece, for readers that stop as soon as they
// have what they need.
class RegularFile {
  public:
    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Ok, CannotOpen or NotRegular; after a failed read, CannotOpen.
    FileRead::Status Status() const { return status_; }
    // Appends up to n more bytes to out and returns how many it appended: fewer than n only
    // at the end of the file or after a failed read.
    size_t Read(std::string& out, size_t n);

  private:
    int fd_ = -1;
    FileRead::Status status_ = FileRead::Status::CannotOpen;
};

// Reads at most maxBytes of the file at path.
FileRead ReadFileBounded(const std::string& path, size_t maxBytes);

}  // namespace demo
