#include "shell/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace demo {

RegularFile::RegularFile(const std::string& path) {
    // Look before opening: opening some devices has effects of its own.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    if (!S_ISREG(st.st_mode)) {
        status_ = FileRead::Status::NotRegular;
        return;
    }
    // Non-blocking, so that a path swapped for a FIFO in between cannot hold the open; the
    // descriptor's own type is what counts.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        status_ = FileRead::Status::NotRegular;
        return;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    status_ = FileRead::Status::Ok;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

size_t RegularFile::Read(std::string& out, size_t n) {
    if (status_ != FileRead::Status::Ok) return 0;
    // Through a small buffer, so that memory follows what the file holds, not the bound.
    char buf[16384];
    size_t got = 0;
    while (got < n) {
        const size_t want = n - got < sizeof buf ? n - got : sizeof buf;
        const ssize_t r = ::read(fd_, buf, want);
        if (r > 0) {
            out.append(buf, static_cast<size_t>(r));
            got += static_cast<size_t>(r);
        } else if (r == 0) {
            break;
        } else if (errno != EINTR) {
            status_ = FileRead::Status::CannotOpen;
            break;
        }
    }
    return got;
}

FileRead ReadFileBounded(const std::string& path, size_t maxBytes) {
    FileRead result;
    RegularFile file(path);
    if (file.Status() != FileRead::Status::Ok) {
        result.status = file.Status();
        return result;
    }
    file.Read(result.bytes, maxBytes);
    if (result.bytes.size() == maxBytes && file.Status() == FileRead::Status::Ok) {
        std::string probe;
        if (file.Read(probe, 1) == 1) {
            result.status = FileRead::Status::TooBig;
            return result;
        }
    }
    result.status = file.Status();
    return result;
}

}  // namespace demo
