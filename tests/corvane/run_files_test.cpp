// Reading records from the big file and the small files, the messages that refuse them, and
// files that are written whole or not at all.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/corvane/corvane_fixture.h"

namespace corvane::testing {
namespace {

using Status = RecordsRead::Status;

Pairs PairsOf(const std::vector<Record>& records) {
    Pairs out;
    for (const Record& r : records) out.emplace_back(r.key, r.otherinfo);
    return out;
}

TEST(CorvaneRunFiles, RecordsAreIntegerPairsToTheEnd) {
    struct Case {
        std::string text;
        size_t max;
        bool whole;
        Status status;
        Pairs records;
        int item, line;
        std::string token;
    };
    const size_t all = SIZE_MAX;
    const Case cases[] = {
        {"49 1\n38 2\n", all, true, Status::Ok, {{49, 1}, {38, 2}}, 0, 0, ""},
        {"49 1 38\t2\r\n\n65   3", all, true, Status::Ok, {{49, 1}, {38, 2}, {65, 3}}, 0, 0, ""},
        // An odd count: the last key is its own otherinfo.
        {"49 1\n27\n", all, true, Status::Ok, {{49, 1}, {27, 27}}, 0, 0, ""},
        {"", all, true, Status::Ok, {}, 0, 0, ""},
        {" \n\t ", all, true, Status::Ok, {}, 0, 0, ""},
        {"\xEF\xBB\xBF-5 +7\n", all, true, Status::Ok, {{-5, 7}}, 0, 0, ""},
        {"2147483645 -2147483647", all, true, Status::Ok, {{2147483645, -2147483647}}, 0, 0, ""},
        // Whatever follows the records wanted is not looked at.
        {"1 2\n3 4\nx", 2, true, Status::Ok, {{1, 2}, {3, 4}}, 0, 0, ""},
        {"49 1\n38 x2\n", all, true, Status::NotAnInteger, {{49, 1}}, 4, 2, "x2"},
        {"49 1\n12abc 2\n", all, true, Status::NotAnInteger, {{49, 1}}, 3, 2, "12abc"},
        {"49 1\n- 2\n", all, true, Status::NotAnInteger, {{49, 1}}, 3, 2, "-"},
        {"3.5 1", all, true, Status::NotAnInteger, {}, 1, 1, "3.5"},
        {"1 2 \x01\x02"
         "averyverylongtoken",
         all,
         true,
         Status::NotAnInteger,
         {{1, 2}},
         3,
         1,
         "??averyverylongt…"},
        {"1 2\n\n\n5 2147483648\n", all, true, Status::OutOfRange, {{1, 2}}, 4, 4, "2147483648"},
        {"-2147483649 0", all, true, Status::OutOfRange, {}, 1, 1, "-2147483649"},
        // The three keys the merge keeps for itself, as keys only.
        {"1 2147483646\n2147483646 1\n",
         all,
         true,
         Status::ReservedKey,
         {{1, 2147483646}},
         3,
         2,
         "2147483646"},
        {"2147483647 1", all, true, Status::ReservedKey, {}, 1, 1, "2147483647"},
        {"5 5\n-2147483648", all, true, Status::ReservedKey, {{5, 5}}, 3, 2, "-2147483648"},
        // Only the start of a file: needing what lies past it is TooBig.
        {"1 2\n3 4\n5 6", 2, false, Status::Ok, {{1, 2}, {3, 4}}, 0, 0, ""},
        {"1 2\n3 4\n5 6", 3, false, Status::TooBig, {{1, 2}, {3, 4}}, 5, 3, ""},
        {"1 2\n3 4\n5", all, false, Status::TooBig, {{1, 2}, {3, 4}}, 0, 0, ""},
        {"1 2\n3 ", all, false, Status::TooBig, {{1, 2}}, 3, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RecordsRead r = ParseRecords(c.text, c.max, c.whole);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(PairsOf(r.records), c.records);
        if (c.status != Status::Ok && c.status != Status::TooBig) {
            EXPECT_EQ(r.item, c.item);
            EXPECT_EQ(r.line, c.line);
            EXPECT_EQ(r.token, c.token);
        }
    }
}

// The bad number is named by its line and its place in that line, whatever came before.
TEST(CorvaneRunFiles, RefusalsNameTheLineAndThePlaceInIt) {
    struct Case {
        std::string text;
        std::string problem;  // what follows the file's name
    };
    const Case cases[] = {
        // Four lines; x is the fifth number of the file and the first of line 3.
        {"5 1\n3 2\nx 7\n9 9\n", "第3行的第1个数“x”不是整数"},
        {"5 1\n3 2\n4 x\n9 9\n", "第3行的第2个数“x”不是整数"},
        {"x 1\n", "第1行的第1个数“x”不是整数"},
        {"1 2 3 4 5 y\n", "第1行的第6个数“y”不是整数"},
        // Blank lines and CRLF count as lines; a record may run over two lines.
        {"1 2\r\n\r\n3\r\n4 5 z\r\n", "第4行的第3个数“z”不是整数"},
        {"1\n2 3 q", "第2行的第3个数“q”不是整数"},
        {"1 2\n\n3 4 2147483648\n", "第3行的第3个数2147483648超出了32位整数的范围"},
        {"-2147483649 0\n", "第1行的第1个数-2147483649超出了32位整数的范围"},
        {"7 1\n8 2 99999999999\n", "第2行的第3个数99999999999超出了32位整数的范围"},
        {"7 1\n2147483647 2\n",
         "第2行的第1个数是关键字2147483647，而2147483646、2147483647和-2147483648留给归并算法使用"},
        {"7 1 8\n2 -2147483648 5\n",
         "第2行的第2个数是关键字-2147483648，而2147483646、2147483647和-"
         "2147483648留给归并算法使用"},
        {"\n\n1 1 2 2 2147483646 3\n",
         "第3行的第5个数是关键字2147483646，而2147483646、2147483647和-2147483648留给归并算法使用"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RecordsRead read = ParseRecords(c.text, SIZE_MAX);
        EXPECT_EQ(BigFileMessage("big.txt", read),
                  "无序大文件“big.txt”" + c.problem + "。没有读入任何记录。");
        EXPECT_EQ(SmallFileMessage("0", read),
                  "有序小文件“0”" + c.problem + "，不能构造有序大文件。");
    }
}

TEST(CorvaneRunFiles, RefusalsNameTheFileAndTheProblem) {
    WorkFolder folder;
    std::string huge;
    while (huge.size() <= kMaxBigFileBytes) huge += "12345 67890\n";
    const std::string path = folder.Write("huge.txt", huge);
    const RecordsRead read = ReadRecordsFile(path, SIZE_MAX, kMaxBigFileBytes);
    EXPECT_EQ(read.status, Status::TooBig);
    EXPECT_EQ(BigFileMessage("huge.txt", read),
              "无序大文件“huge.txt”超过了1048576字节，无法演示。没有读入任何记录。");
    EXPECT_EQ(BigFileMessage("big.txt", ParseRecords("49 1\n", SIZE_MAX)), "");
    EXPECT_EQ(BigFileMessage("big.txt", ParseRecords("", SIZE_MAX)), "");

    EXPECT_EQ(SmallFileMessage("3", ReadRecordsFile("3", 3, kMaxSmallFileBytes)),
              "无法读取有序小文件“3”，不能构造有序大文件。");
    EXPECT_EQ(SmallFileMessage("0", ParseRecords("1 1\n2 2\n", 3)), "");
}

// A big file that cannot be read is refused by name, as any other: a missing file, a folder,
// a FIFO, a link to an endless device, and (for a user the permissions bind) a file without
// read permission.
TEST(CorvaneRunFiles, ABigFileThatCannotBeReadIsRefusedByName) {
    WorkFolder folder;
    std::filesystem::create_directory("folder.txt");
    ASSERT_EQ(::mkfifo("fifo.txt", 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", "zero.txt"), 0);
    const std::pair<const char*, Status> cases[] = {{"missing.txt", Status::CannotOpen},
                                                    {"folder.txt", Status::NotRegular},
                                                    {"fifo.txt", Status::NotRegular},
                                                    {"zero.txt", Status::NotRegular}};
    for (const auto& [name, status] : cases) {
        SCOPED_TRACE(name);
        const RecordsRead read = ReadRecordsFile(name, SIZE_MAX, kMaxBigFileBytes);
        EXPECT_EQ(read.status, status);
        EXPECT_EQ(BigFileMessage(name, read),
                  demo::Format("无法打开无序大文件“%s”。没有读入任何记录。", name));
    }
}

TEST(CorvaneRunFiles, ABigFileWithoutReadPermissionIsRefusedByName) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permissions say";
    WorkFolder folder;
    folder.Write("secret.txt", "1 2\n");
    ASSERT_EQ(::chmod("secret.txt", 0200), 0);
    const RecordsRead read = ReadRecordsFile("secret.txt", SIZE_MAX, kMaxBigFileBytes);
    EXPECT_EQ(read.status, Status::CannotOpen);
    EXPECT_TRUE(read.records.empty());
    EXPECT_EQ(BigFileMessage("secret.txt", read),
              "无法打开无序大文件“secret.txt”。没有读入任何记录。");
}

TEST(CorvaneRunFiles, AFileIsWrittenWholeOrNotAtAll) {
    WorkFolder folder;
    {
        RunFile f("out");
        ASSERT_TRUE(f.Ok());
        f.Print({1, 2});
        f.Print({-3, 2147483645});
        EXPECT_EQ(folder.Files().size(), 1u) << "only the file being written, under another name";
        EXPECT_FALSE(std::filesystem::exists("out")) << "the name is taken only when complete";
        ASSERT_TRUE(f.Commit());
    }
    EXPECT_EQ(ReadAll("out"), "1 2\n-3 2147483645\n");
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"out"});

    // Given up half-way: nothing left behind, the earlier file of that name as it was.
    ::chmod("out", 0640);
    {
        RunFile f("out");
        ASSERT_TRUE(f.Ok());
        f.Print({9, 9});
    }
    EXPECT_EQ(ReadAll("out"), "1 2\n-3 2147483645\n");
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"out"});
    {
        RunFile f("out");
        f.Print({5, 6});
        ASSERT_TRUE(f.Commit());
    }
    EXPECT_EQ(ReadAll("out"), "5 6\n");
    struct stat st {};
    ASSERT_EQ(::stat("out", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "a file that is replaced keeps its permissions";

    // A name that cannot be a file: a folder, a folder that does not exist, no name at all.
    std::filesystem::create_directory("taken");
    for (const std::string name : {"taken", "nowhere/out", "", "taken/"}) {
        RunFile f(name);
        EXPECT_FALSE(f.Ok()) << "'" << name << "'";
        EXPECT_FALSE(f.Commit()) << "'" << name << "'";
    }
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"out", "taken"}));
    EXPECT_TRUE(std::filesystem::is_empty("taken"));

    // A link is written through; a FIFO is not replaced by a file.
    std::ofstream("taken/linked.txt") << "old\n";
    ::symlink("taken/linked.txt", "linked");
    {
        RunFile f("linked");
        ASSERT_TRUE(f.Ok());
        f.Print({7, 7});
        ASSERT_TRUE(f.Commit());
    }
    EXPECT_TRUE(std::filesystem::is_symlink("linked"));
    EXPECT_EQ(ReadAll("taken/linked.txt"), "7 7\n");
    std::filesystem::remove("taken/linked.txt");
    std::filesystem::remove("linked");
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    {
        RunFile f("fifo");
        EXPECT_FALSE(f.Ok());
    }
    EXPECT_FALSE(std::filesystem::is_regular_file("fifo"));
    std::filesystem::remove("fifo");

    // In a folder of its own: the file being written stands beside the target.
    {
        RunFile f("taken/sorted.txt");
        ASSERT_TRUE(f.Ok());
        f.Print({1, 1});
        EXPECT_EQ(FolderNames("taken").size(), 1u);
        ASSERT_TRUE(f.Commit());
    }
    EXPECT_EQ(FolderNames("taken"), std::vector<std::string>{"sorted.txt"});
}

}  // namespace
}  // namespace corvane::testing
