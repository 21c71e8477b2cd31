// A replacing file reaches the disk before it takes the name: the new file is flushed before
// the rename and its folder after it, and a flush that fails is a failed write.
#include "shell/file_write.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_folder.h"
#include "tests/support/temp_folder.h"

namespace demo {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// What a flush saw: the file or folder it was given, and what the target held then.
struct SyncCall {
    fs::path what;
    std::string targetThen;
};

// The recording flush: it notes each call, then fails with the errno set for that call (0:
// it flushes for real).
struct Recorder {
    static inline fs::path target;
    static inline std::vector<SyncCall> calls;
    static inline std::vector<int> errors;  // by call; missing ones succeed

    static int Sync(int fd) {
        const fs::path what = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
        calls.push_back({what, fs::exists(target) ? ReadAll(target) : "(none)"});
        const size_t n = calls.size() - 1;
        if (n < errors.size() && errors[n] != 0) {
            errno = errors[n];
            return -1;
        }
        return ::fsync(fd);
    }
};

class FileWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        Recorder::calls.clear();
        Recorder::errors.clear();
        SetSyncFunction(&Recorder::Sync);
    }
    void TearDown() override { SetSyncFunction(nullptr); }
};

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FileWrite, TheFileIsFlushedBeforeTheRenameAndTheFolderAfterIt) {
    testing::TempFolder dir("file-write");
    const fs::path target = dir.Path() / "sorted.txt";
    dir.Write("sorted.txt", "old\n");
    Recorder::target = target;
    {
        ReplacingFile f(target.string());
        ASSERT_TRUE(f.Ok());
        f.Write("new\n");
        ASSERT_TRUE(f.Commit());
    }
    ASSERT_EQ(Recorder::calls.size(), 2u);
    // First the new file under its temporary name, the old one still in place.
    EXPECT_EQ(Recorder::calls[0].what.parent_path(), dir.Path());
    EXPECT_EQ(Recorder::calls[0].what.filename().string().rfind(".sorted.txt.part-", 0), 0u)
        << Recorder::calls[0].what;
    EXPECT_EQ(Recorder::calls[0].targetThen, "old\n");
    // Then the folder, once the name is the new file's.
    EXPECT_EQ(Recorder::calls[1].what, dir.Path());
    EXPECT_EQ(Recorder::calls[1].targetThen, "new\n");
    EXPECT_EQ(ReadAll(target), "new\n");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"sorted.txt"});

    // A name without a folder: the current folder is flushed.
    testing::RunFolder run;
    Recorder::calls.clear();
    Recorder::target = run.Path() / "out";
    ASSERT_TRUE(WriteWholeFile("out", "1 2\n"));
    ASSERT_EQ(Recorder::calls.size(), 2u);
    EXPECT_EQ(Recorder::calls[1].what, run.Path());
    EXPECT_EQ(ReadAll(run.Path() / "out"), "1 2\n");
}

TEST_F(FileWrite, AFlushThatFailsIsAFailedWrite) {
    struct Case {
        const char* what;
        std::vector<int> errors;  // by flush: the file's, then the folder's
        bool committed;
        std::string after;  // what the target holds afterwards
    };
    const Case cases[] = {
        {"the file cannot be flushed", {EIO}, false, "old\n"},
        {"the disk is full", {ENOSPC}, false, "old\n"},
        // The name has moved by then: the new file stands, but it may not survive.
        {"the folder cannot be flushed", {0, EIO}, false, "new\n"},
        {"the file system flushes no folder", {0, EINVAL}, true, "new\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempFolder dir("file-write");
        const fs::path target = dir.Path() / "sorted.txt";
        dir.Write("sorted.txt", "old\n");
        Recorder::target = target;
        Recorder::calls.clear();
        Recorder::errors = c.errors;
        EXPECT_EQ(WriteWholeFile(target.string(), "new\n"), c.committed);
        EXPECT_EQ(ReadAll(target), c.after);
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"sorted.txt"})
            << "no temporary file left";
    }

    // No file before: a failed flush leaves none.
    testing::TempFolder dir("file-write");
    Recorder::target = dir.Path() / "new.txt";
    Recorder::calls.clear();
    Recorder::errors = {EIO};
    EXPECT_FALSE(WriteWholeFile(Recorder::target.string(), "x\n"));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

}  // namespace
}  // namespace demo
