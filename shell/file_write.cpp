#include "shell/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>  // renameat2
#include <filesystem>
#include <mutex>
#include <random>

#include "shell/format.h"

namespace demo {
namespace {

std::atomic<SyncFunction> g_sync{nullptr};

int Sync(int fd) {
    const SyncFunction f = g_sync.load();
    return f ? f(fd) : ::fsync(fd);
}

// Flushes the folder that holds `path`, where a rename is recorded. A file system that
// cannot flush a folder says EINVAL; there is nothing more to do then.
bool SyncFolderOf(const std::string& path) {
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (dir.empty()) dir = ".";
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = Sync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// Creates a file of a name nobody else has beside `target` (so no link or file of someone
// else is written through); its descriptor, or -1. `temp` gets its name.
int CreateTempBeside(const std::filesystem::path& target, std::string& temp) {
    const std::string base = target.filename().string();
    if (base.empty() || base == "." || base == "..") return -1;
    const std::filesystem::path dir = target.parent_path();
    static std::mt19937_64 random{std::random_device{}()};
    static std::mutex randomMu;
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned long long tag;
        {
            std::lock_guard lk(randomMu);
            tag = random();
        }
        const std::string name = (dir / Format(".%s.part-%016llx", base.c_str(), tag)).string();
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            temp = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Writes all of `bytes` to `fd`; false when a write fails.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w > 0) {
            p += w;
            left -= static_cast<size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

// Gives `temp` the name `target` unless something has that name: 0, EEXIST, or another errno.
// The rename that refuses to replace is one step; where the file system has none, a hard
// link is, and the temporary name goes after it.
int MoveWithoutReplacing(const std::string& temp, const std::string& target) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    if (::link(temp.c_str(), target.c_str()) != 0) return errno;
    ::unlink(temp.c_str());
    return 0;
}

}  // namespace

void SetSyncFunction(SyncFunction sync) {
    g_sync.store(sync);
}

ReplacingFile::ReplacingFile(std::string name) : name_(std::move(name)), target_(name_) {
    // A link is followed, as writing through it would: the file it names is the one replaced.
    struct stat st {};
    if (::lstat(name_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        target_ = std::filesystem::weakly_canonical(name_, ec).string();
        if (ec) return;
    }
    const std::filesystem::path target(target_);
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    // Only a regular file is replaced: a folder, a device or a FIFO of that name is refused
    // now rather than swapped for a file after the writing.
    if (exists && !S_ISREG(st.st_mode)) return;
    fd_ = CreateTempBeside(target, temp_);
    // A file that is replaced keeps its permissions.
    if (fd_ >= 0 && exists) ::fchmod(fd_, st.st_mode & 07777);
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void ReplacingFile::Write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return;
    if (!WriteAll(fd_, bytes)) failed_ = true;
}

bool ReplacingFile::Commit() {
    if (fd_ < 0) return false;
    // The data on the disk before the name moves: a rename that reaches the disk ahead of the
    // data would leave an empty file where the old one was.
    const bool synced = !failed_ && Sync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    const bool renamed = synced && closed && ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!renamed) ::unlink(temp_.c_str());
    temp_.clear();
    return renamed && SyncFolderOf(target_);
}

bool WriteWholeFile(const std::string& name, std::string_view bytes) {
    ReplacingFile file(name);
    file.Write(bytes);
    return file.Commit();
}

NewFile::NewFile(std::string name) : name_(std::move(name)) {
    fd_ = CreateTempBeside(std::filesystem::path(name_), temp_);
}

NewFile::~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void NewFile::Write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return;
    if (!WriteAll(fd_, bytes)) failed_ = true;
}

NewFile::Result NewFile::Commit() {
    if (fd_ < 0) return Result::Failed;
    // The data on the disk before the name, as for a replacing file.
    const bool synced = !failed_ && Sync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    const int moved = synced && closed ? MoveWithoutReplacing(temp_, name_) : -1;
    if (moved != 0) ::unlink(temp_.c_str());
    temp_.clear();
    if (moved == EEXIST) return Result::NameTaken;
    return moved == 0 && SyncFolderOf(name_) ? Result::Written : Result::Failed;
}

}  // namespace demo
