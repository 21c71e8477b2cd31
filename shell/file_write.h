// Writing a file the user names without ever leaving it half-written.
#pragma once

#include <string>
#include <string_view>

namespace demo {

// A file written whole or not at all: what is written goes to a new file beside the target, which
// takes the target's name only when Commit succeeds. Only a regular file (or none) of that
// name is replaced; a link of that name is followed. Destroyed without Commit (a failure, or
// the run stopped by closing the program) it leaves nothing behind, and a file that had the
// name before is kept as it was.
class ReplacingFile {
  public:
    explicit ReplacingFile(std::string name);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Whether the file could be created.
    bool Ok() const { return fd_ >= 0; }
    const std::string& Name() const { return name_; }
    // Appends bytes; a failed write is reported by Commit.
    void Write(std::string_view bytes);
    // Writes out, flushes the file to the disk, closes, renames and flushes the folder, so that
    // the file that took the name survives a power loss; false on failure. A failure before
    // the rename leaves nothing behind and the earlier file as it was; a folder that cannot be
    // flushed after it is reported too, though the new file has the name then.
    bool Commit();

  private:
    std::string name_;
    std::string target_;  // the file replaced: the name, or the file a link of that name names
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
};

// Writes `bytes` as the whole of file `name` through a ReplacingFile; false on failure.
bool WriteWholeFile(const std::string& name, std::string_view bytes);

// A new file written whole or not at all, that never takes the place of anything: written
// beside its name as a ReplacingFile is, it takes the name only when nothing has it then (a
// file, a folder or a link, also one that appeared while it was being written).
class NewFile {
  public:
    explicit NewFile(std::string name);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    enum class Result { Written, NameTaken, Failed };
    // Whether the file could be created.
    bool Ok() const { return fd_ >= 0; }
    const std::string& Name() const { return name_; }
    // Appends bytes; a failed write is reported by Commit.
    void Write(std::string_view bytes);
    // As ReplacingFile::Commit, but the name is taken only when it is free: NameTaken leaves
    // nothing behind and whatever had the name as it was.
    Result Commit();

  private:
    std::string name_;
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
};

// The call that flushes an open file or folder to the disk (fsync), replaceable by tests to
// see when it is made and to make it fail. Returns 0 or -1 with errno set, as fsync does.
using SyncFunction = int (*)(int fd);
void SetSyncFunction(SyncFunction sync);  // nullptr: fsync again

}  // namespace demo
