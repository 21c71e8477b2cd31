/*
 * Checks bounded reading on real files, links, devices and a FIFO, most of them made in a
 * temporary folder. ReadFileBounded is judged by its status together with the bytes it hands back,
 * and RegularFile by what successive reads add to a string. Refusals matter as much as successes:
 * a source that is endless or could block has to be turned down before reading starts.
 */
#include "shell/file_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "tests/support/temp_folder.h"

namespace demo::testing {
namespace {

using Status = FileRead::Status;

TEST(FileRead, ReadsUpToTheBoundAndSaysWhenMoreFollows) {
    TempFolder dir{"demo-shell"};
    const std::string path = dir.Write("ten.txt", "0123456789");
    struct Case {
        size_t bound;
        Status status;
        std::string bytes;
    } cases[] = {
        {100, Status::Ok, "0123456789"},
        {10, Status::Ok, "0123456789"},  // exactly the bound: nothing more exists
        {9, Status::TooBig, "012345678"},
        {0, Status::TooBig, ""},
    };
    // With ten bytes in the file, a bound of 10 is Ok and 9 is TooBig, so filling the bound is not
    // enough to report an overflow. The bytes up to the bound are still handed back.
    for (const Case& c : cases) {
        const FileRead r = ReadFileBounded(path, c.bound);
        EXPECT_EQ(r.status, c.status) << c.bound;
        EXPECT_EQ(r.bytes, c.bytes) << c.bound;
    }
    // Bound 0 is not an error in itself: an empty file fits it, while the ten-byte file above did
    // not.
    const FileRead empty = ReadFileBounded(dir.Write("empty.txt", ""), 0);
    EXPECT_EQ(empty.status, Status::Ok);
}

TEST(FileRead, OnlyRegularFilesAreRead) {
    TempFolder dir{"demo-shell"};
    const auto p = dir.Path();
    std::filesystem::create_symlink("/dev/zero", p / "zero");
    std::filesystem::create_symlink("/dev/urandom", p / "urandom");
    std::filesystem::create_directory(p / "folder");
    std::filesystem::create_symlink(p / "nowhere", p / "dangling");
    const std::string good = dir.Write("good.txt", "5\n");
    std::filesystem::create_symlink(good, p / "link-to-good");
    struct Case {
        std::string path;
        Status status;
    } cases[] = {
        {(p / "zero").string(), Status::NotRegular},
        {(p / "urandom").string(), Status::NotRegular},
        {"/dev/null", Status::NotRegular},
        {(p / "folder").string(), Status::NotRegular},
        {(p / "missing.txt").string(), Status::CannotOpen},
        {(p / "dangling").string(), Status::CannotOpen},
        {"", Status::CannotOpen},
        {(p / "link-to-good").string(), Status::Ok},
    };
    // Links are followed and their target decides: a link to a device is NotRegular, one to a
    // plain file is Ok, and one to nothing fails at the open. A folder does exist, so it counts as
    // NotRegular and not as CannotOpen.
    for (const Case& c : cases) {
        const FileRead r = ReadFileBounded(c.path, 1 << 20);
        EXPECT_EQ(r.status, c.status) << c.path;
        if (c.status != Status::Ok) {
            EXPECT_TRUE(r.bytes.empty()) << c.path;
        }
    }
}

TEST(FileRead, FifoWithoutWriterIsRefusedAtOnce) {
    TempFolder dir{"demo-shell"};
    const std::string fifo = (dir.Path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Runs on its own thread because opening a FIFO for reading normally waits for a writer, which
    // would hang the test here. The future's destructor also waits for that thread, so a blocked
    // read must be released before leaving.
    auto read = std::async(std::launch::async, [&] { return ReadFileBounded(fifo, 100).status; });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Blocked in open: a writer releases it, so that the test can end.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        // A non-blocking open for writing fails when no reader has the FIFO open, so there may be
        // nothing to close.
        if (fd >= 0) ::close(fd);
        FAIL() << "reading a FIFO without a writer did not return within 10 s";
    }
    EXPECT_EQ(read.get(), Status::NotRegular);
}

TEST(FileRead, SparseGigabyteIsCutAtTheBound) {
    TempFolder dir{"demo-shell"};
    const std::string path = dir.Write("big.txt", "5\n49 1\n");
    // Growing the file leaves a hole that reads as zeros, so 1 GiB takes hardly any disk space.
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
    const FileRead r = ReadFileBounded(path, 1 << 20);
    EXPECT_EQ(r.status, Status::TooBig);
    ASSERT_EQ(r.bytes.size(), size_t{1} << 20);
    EXPECT_EQ(r.bytes.substr(0, 7), "5\n49 1\n");
    // The text is 7 bytes long; from there to the bound only zeros may follow.
    EXPECT_EQ(r.bytes.find_first_not_of('\0', 7), std::string::npos);
}

TEST(FileRead, RegularFileReadsInPieces) {
    TempFolder dir{"demo-shell"};
    RegularFile file(dir.Write("abc.txt", "abcdefg"));
    ASSERT_EQ(file.Status(), Status::Ok);
    std::string out;
    // Read appends to out and returns how many bytes it added: seven bytes in pieces of 3 come as
    // 3, 3, 1 and then 0 at the end.
    EXPECT_EQ(file.Read(out, 3), 3u);
    EXPECT_EQ(file.Read(out, 3), 3u);
    EXPECT_EQ(file.Read(out, 3), 1u);
    EXPECT_EQ(file.Read(out, 3), 0u);
    EXPECT_EQ(out, "abcdefg");
    EXPECT_EQ(file.Status(), Status::Ok);

    RegularFile folder(dir.Path().string());
    EXPECT_EQ(folder.Status(), Status::NotRegular);
    // A refused file also reads as 0, so only Status tells it from the end of a good one.
    EXPECT_EQ(folder.Read(out, 3), 0u);
}

}  // namespace
}  // namespace demo::testing
