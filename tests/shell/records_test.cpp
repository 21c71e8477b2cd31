/*
 * Checks the way from a data file's text to the shell's record list. ParseDataFile turns a count
 * and the pairs of key and otherinfo after it into a status and records; LoadDataFile gives the
 * same result for a path, within a byte bound. DataFileMessage words the outcome for the user, and
 * CountAccepted judges the count alone. ReadDataFile of the shell comes last: it takes the path
 * scripted on the fake platform, applies the rules, and changes list, table and caption only if
 * the file is accepted.
 */
#include "shell/records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "shell/format.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_shell.h"

namespace demo::testing {
namespace {

TEST(DataFile, LayoutOfNumbersDoesNotMatter) {
    const DataFile a = ParseDataFile("3 49 1 38 2 65 3");
    // Tabs, line ends and runs of blanks all separate items. Once three pairs are read the rest is
    // not looked at, so the trailing words do no harm.
    const DataFile b = ParseDataFile("3\n49\t1\n38 2\r\n  65 3\n 99 99 trailing words");
    for (const DataFile* f : {&a, &b}) {
        ASSERT_EQ(f->status, DataFile::Status::Ok);
        EXPECT_EQ(f->count, 3);
        ASSERT_EQ(f->records.size(), 3u);
        EXPECT_EQ(f->records[2].key, 65);
        EXPECT_EQ(f->records[2].otherinfo, 3);
    }
}

TEST(DataFile, Refusals) {
    // "2 1 1 2" stops in the middle of its second record and counts as too short, not as one
    // record. The numbers are bounded by a 32-bit int: 2147483648 is one too many, while
    // -2147483648 is the lowest accepted. A file holding just the byte order mark is treated like
    // an empty one.
    struct Case {
        const char* text;
        DataFile::Status status;
    } cases[] = {
        {"", DataFile::Status::CountNotANumber},
        {"abc 1 2", DataFile::Status::CountNotANumber},
        {"3 1 1 2 2", DataFile::Status::TooFewNumbers},
        {"2 1 1 2", DataFile::Status::TooFewNumbers},
        {"2 1 1\n", DataFile::Status::TooFewNumbers},
        {"\xEF\xBB\xBF", DataFile::Status::CountNotANumber},
        {"3.5 1 1", DataFile::Status::CountNotANumber},
        {"12abc 1 1", DataFile::Status::CountNotANumber},
        {"1 2147483648 1", DataFile::Status::OutOfRange},
        {"99999999999", DataFile::Status::OutOfRange},
        {"1 -2147483648 2147483647", DataFile::Status::Ok},
        {"+2 -1 +1 0 0", DataFile::Status::Ok},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDataFile(c.text).status, c.status) << c.text;
}

TEST(DataFile, ItemThatIsNotAWholeNumberIsNamed) {
    // Items are numbered from 1 and the count is item 1, so in "2 1 1 x 2" the x is item 4. A
    // token longer than eight characters is cut to eight and an ellipsis, which keeps the message
    // short even for 100000 letters. 9999999999x is reported as no integer, not as out of range,
    // because the whole token is judged first.
    struct Case {
        std::string text;
        int item;
        std::string token;
    } cases[] = {
        {"2 1 1 x 2", 4, "x"},
        {"3\n49 1\n38 3.5\n65 3\n", 5, "3.5"},
        {"1 - 5", 2, "-"},
        {"1 +-5 5", 2, "+-5"},
        {"1 5 3abc", 3, "3abc"},  // the last item too is read whole
        {"1 9999999999x 1", 2, "99999999…"},
        {"1 五十 1", 2, "五十"},
        {"1 \xC5\xC5\x01z 1", 2, "???z"},  // not UTF-8, control characters
        {"1 1\xEF\xBB\xBF 1", 2, "1\xEF\xBB\xBF"},
        {"1 1 " + std::string(100000, 'a'), 3, "aaaaaaaa…"},
    };
    for (const Case& c : cases) {
        const DataFile f = ParseDataFile(c.text);
        EXPECT_EQ(f.status, DataFile::Status::NotAnInteger) << c.text;
        EXPECT_EQ(f.badItem, c.item) << c.text;
        EXPECT_EQ(f.badToken, c.token) << c.text;
        // Complete records before the bad item are kept. Items 2 and 3 belong to the first record
        // and give 0; items 4 and 5 give 1, by integer division.
        EXPECT_EQ(f.records.size(), static_cast<size_t>((c.item - 2) / 2)) << c.text;
    }
}

TEST(DataFile, ByteOrderMarkAtTheStartIsSkipped) {
    // Kept as a separate string because in one literal the digit after \xBF would be read as part
    // of the hex escape.
    const std::string bom = "\xEF\xBB\xBF";
    const std::string texts[] = {bom + "2 1 1 2 2", "\xEF\xBB\xBF\n2\n1 1\n2 2\n"};
    for (const std::string& text : texts) {
        const DataFile f = ParseDataFile(text);
        EXPECT_EQ(f.status, DataFile::Status::Ok);
        EXPECT_EQ(f.count, 2);
        ASSERT_EQ(f.records.size(), 2u);
        EXPECT_EQ(f.records[1].key, 2);
    }
}

// A prefix of a file either needs more of it (TooLong) or gives what the whole file gives.
TEST(DataFile, PrefixIsDecidedOnlyWhenTheRestCannotMatter) {
    // The forty sevens followed by x are the delicate case: a prefix ending among the digits looks
    // like a number out of range, but the whole token is no integer, so it must not be decided
    // early.
    const std::string texts[] = {
        "5\n49 1\n38 2\n65 3\n97 4\n76 5\n" + std::string(50, '\0'),
        "3 1 1 2 2",
        "2 1 1 " + std::string(40, 'x') + " 2 2",
        "2 1 1 " + std::string(40, '7') + "x 2 2",
        "\xEF\xBB\xBF"
        "1 -7 +8",
        "1 2147483648 1",
    };
    for (const std::string& text : texts) {
        const DataFile whole = ParseDataFile(text);
        for (size_t n = 0; n < text.size(); ++n) {
            // The text is cut before every byte in turn. 20 is the largest count allowed, and
            // false tells the parser that the file goes on after this text.
            const DataFile part = ParseDataFile(std::string_view(text).substr(0, n), 20, false);
            if (part.status == DataFile::Status::TooLong) continue;
            EXPECT_EQ(part.status, whole.status) << n << " bytes of " << text;
            EXPECT_EQ(part.count, whole.count) << n << " bytes of " << text;
            EXPECT_EQ(part.records.size(), whole.records.size()) << n << " bytes of " << text;
            EXPECT_EQ(part.badToken, whole.badToken) << n << " bytes of " << text;
        }
    }
    // What is needed to decide: the end of the last item, or enough of a bad one.
    EXPECT_EQ(ParseDataFile("1 2 3", 20, false).status, DataFile::Status::TooLong);
    EXPECT_EQ(ParseDataFile("1 2 3 ", 20, false).status, DataFile::Status::Ok);
    EXPECT_EQ(ParseDataFile("1 2 " + std::string(40, 'x'), 20, false).status,
              DataFile::Status::NotAnInteger);
}

TEST(DataFile, MessagesNameTheFileAndTheFault) {
    DataFile ok = ParseDataFile("2 1 1 2 2");
    // These two are filled in by hand because their status comes from opening a file, which
    // parsing text cannot produce.
    DataFile missing;
    missing.status = DataFile::Status::CannotOpen;
    DataFile device;
    device.status = DataFile::Status::NotRegular;
    // In "4 1 1 2 2 3" the five numbers after the count make two records and a half, and the
    // message counts the complete ones.
    struct Case {
        DataFile file;
        std::string message;
    } cases[] = {
        {ok, ""},
        {missing, "无法打开数据文件“d.txt”。"},
        {device, "无法打开数据文件“d.txt”。"},
        {ParseDataFile("x"), "数据文件“d.txt”的格式不对：第一项应是记录个数（一个整数）。"},
        {ParseDataFile("9999999999"), "数据文件“d.txt”中有超出整数范围的数。"},
        {ParseDataFile("2 1 9999999999"), "数据文件“d.txt”中有超出整数范围的数。"},
        {ParseDataFile("4 1 1 2 2 3"),
         "数据文件“d.txt”中的数据不足：记录个数为4，但只有2个完整的记录。"},
        {ParseDataFile("2 1 1 2 2.0"), "数据文件“d.txt”的第5项“2.0”不是整数。"},
        {ParseDataFile("1 1", 20, false), "数据文件“d.txt”过长：前1 MB中没有全部记录。"},
        // The count comes before the records.
        {ParseDataFile("21 1 x"), "允许记录最大数为20!"},
        {ParseDataFile("0 x"), "数据文件“d.txt”中的记录个数为0，至少应有1个记录。"},
        {ParseDataFile("-3"), "数据文件“d.txt”中的记录个数为-3，至少应有1个记录。"},
    };
    for (const Case& c : cases) EXPECT_EQ(DataFileMessage("d.txt", c.file), c.message);
    // Whether the count lets the program go on to its own checks before the records'.
    EXPECT_TRUE(CountAccepted(ParseDataFile("20 1 x")));
    // A count in range is accepted although no record follows it; in the line above, although the
    // records are bad.
    EXPECT_TRUE(CountAccepted(ParseDataFile("1")));
    EXPECT_FALSE(CountAccepted(ParseDataFile("21")));
    EXPECT_FALSE(CountAccepted(ParseDataFile("0")));
    EXPECT_FALSE(CountAccepted(ParseDataFile("x")));
    EXPECT_FALSE(CountAccepted(missing));
}

class LoadDataFileTest : public ::testing::Test {
  protected:
    TempFolder dir{"demo-shell"};
};

TEST_F(LoadDataFileTest, ReadsOnlyWhatTheRecordsNeed) {
    const std::string five = "5\n49 1\n38 2\n65 3\n97 4\n76 5\n";
    const std::string path = dir.Write("tail.txt", five);
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);  // 1 GB of zero bytes after it
    // The fifth record ends within the first few bytes, so the status is Ok even though the file
    // is far larger than the bound.
    const DataFile f = LoadDataFile(path);
    EXPECT_EQ(f.status, DataFile::Status::Ok);
    ASSERT_EQ(f.records.size(), 5u);
    EXPECT_EQ(f.records[4].key, 76);

    // Records far into a file are found; past the bound they are not looked for.
    const std::string spaced = "2" + std::string(10000, ' ') + "1 1\n2 2";
    EXPECT_EQ(LoadDataFile(dir.Write("spaced.txt", spaced)).status, DataFile::Status::Ok);
    // A bound equal to the file size still sees the end of the file, so the last 2 is complete
    // without white space after it.
    EXPECT_EQ(LoadDataFile(dir.Write("spaced.txt", spaced), 20, spaced.size()).status,
              DataFile::Status::Ok);
    // One byte less loses the last number. The answer is TooLong and not TooFewNumbers because the
    // file does go on behind the bound.
    EXPECT_EQ(LoadDataFile(dir.Write("spaced.txt", spaced), 20, spaced.size() - 1).status,
              DataFile::Status::TooLong);
    EXPECT_EQ(LoadDataFile(dir.Write("bom.txt", "\xEF\xBB\xBF" + five)).status,
              DataFile::Status::Ok);
}

TEST_F(LoadDataFileTest, WhatIsNoRegularFileIsRefused) {
    const auto p = dir.Path();
    // The links make sure that the kind of the target is judged, not that of the link. Both
    // devices deliver bytes without end.
    std::filesystem::create_symlink("/dev/zero", p / "zero");
    std::filesystem::create_symlink("/dev/urandom", p / "urandom");
    ASSERT_EQ(::mkfifo((p / "fifo").c_str(), 0600), 0);  // no writer: must not wait for one
    EXPECT_EQ(LoadDataFile((p / "zero").string()).status, DataFile::Status::NotRegular);
    EXPECT_EQ(LoadDataFile((p / "urandom").string()).status, DataFile::Status::NotRegular);
    EXPECT_EQ(LoadDataFile((p / "fifo").string()).status, DataFile::Status::NotRegular);
    EXPECT_EQ(LoadDataFile(p.string()).status, DataFile::Status::NotRegular);
    EXPECT_EQ(LoadDataFile((p / "missing.txt").string()).status, DataFile::Status::CannotOpen);
    EXPECT_EQ(DataFileMessage("fifo", LoadDataFile((p / "fifo").string())),
              "无法打开数据文件“fifo”。");
}

// Runs the main dialog before each test so that the controls exist, and starts from fresh rules
// that a test may alter. The shell refers to the fake platform, so fake must stay declared before
// it and is destroyed after it.
class ReadDataFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shell.RunMainDialog();
        rules = TestShellRules();
    }
    std::string Write(const std::string& name, const std::string& text) {
        return temp.Write(name, text);
    }
    bool Read(const std::string& path) {
        // The path has to be scripted before the call, since ReadDataFile asks for it while it
        // runs.
        fake.ScriptFile(path);
        return shell.ReadDataFile(loaded, rules);
    }
    // Builds a valid file with keys falling from 99: Records(3) is "3", "99 1", "98 2", "97 3",
    // one per line.
    static std::string Records(int n) {
        std::string s = std::to_string(n) + "\n";
        for (int i = 1; i <= n; ++i) s += std::to_string(100 - i) + " " + std::to_string(i) + "\n";
        return s;
    }

    TempFolder temp{"demo-shell"};
    // Bound to a member of temp, so it must stay declared after it.
    const std::filesystem::path& dir = temp.Path();
    FakePlatform fake;
    TestShell shell{fake};
    SeqList loaded;
    DataFileRules rules;
};

TEST_F(ReadDataFileTest, AcceptedFileFillsListCaptionAndEnablesRun) {
    // Disabled first, so that the check below proves that reading the file enables the button.
    fake.Enable(1002, false);
    ASSERT_TRUE(Read(Write("five.txt", "5\n49 1\n38 2\n65 3\n97 4\n76 5\n")));
    EXPECT_EQ(loaded.length, 5);
    // Records start at index 1, as in the table, where row 0 is labelled "[ 0]" and row 1 shows
    // the first key.
    EXPECT_EQ(loaded.r[4].key, 97);
    EXPECT_EQ(loaded.r[4].otherinfo, 4);
    EXPECT_EQ(fake.Cell(1000, 1, 1), "49");
    EXPECT_EQ(fake.Cell(1000, 5, 2), "5");
    EXPECT_EQ(fake.Cell(1000, 0, 0), "[ 0]");
    EXPECT_EQ(fake.Cell(1000, 20, 0), "[20]");
    EXPECT_EQ(fake.Control(1013).text, "L.r   L.length=5");
    EXPECT_TRUE(fake.Control(1002).enabled);
    EXPECT_EQ(OfKind(fake.NamedEvents(), "erase").size(), 1u) << "the drawing area is cleared";
    EXPECT_TRUE(fake.MessageBoxes().empty());
}

TEST_F(ReadDataFileTest, ShorterFileAfterLongerLeavesLaterRowsEmptyAndBlack) {
    ASSERT_TRUE(Read(Write("seven.txt", Records(7))));
    // Row 6 lies beyond the four records of the next file, so its text and its colour must both be
    // reset.
    shell.List().SetRowColor(6, kSorted);
    ASSERT_TRUE(Read(Write("four.txt", Records(4))));
    for (int row = 5; row <= 20; ++row) {
        EXPECT_EQ(fake.Cell(1000, row, 1), "") << row;
        EXPECT_EQ(fake.RowColour(1000, row), MakeRgb(0, 0, 0)) << row;
    }
    EXPECT_EQ(fake.Control(1013).text, "L.r   L.length=4");
}

TEST_F(ReadDataFileTest, EveryRefusalLeavesEverythingAsItWas) {
    ASSERT_TRUE(Read(Write("good.txt", Records(3))));
    // A copy taken before the refusals; the loop compares the list with it, slot 0 included.
    const SeqList before = loaded;
    // The two upper limits differ: 21 records exceed the maximum of 20, while 16 pass that one but
    // not the 15 that fit the drawing area. In huge.txt the first record is good, which must not
    // let it reach the list.
    struct Case {
        std::string name, text, message;
    } cases[] = {
        {"twentyone.txt", Records(21), "允许记录最大数为20!"},
        {"sixteen.txt", Records(16), "待排序记录过多，无法在绘图区中显示!(允许最大记录数为：15)"},
        {"zero.txt", "0\n", "记录个数为0"},
        {"negative.txt", "-3\n1 1\n", "记录个数为-3"},
        {"letters.txt", "five\n", "第一项应是记录个数"},
        {"short.txt", "4\n1 1\n2 2\n", "只有2个完整的记录"},
        {"huge.txt", "2\n1 1\n3000000000 2\n", "超出整数范围"},
    };
    for (const Case& c : cases) {
        // Taken before the read, so that exactly one new message per refusal is demanded.
        const size_t boxes = fake.MessageBoxes().size();
        EXPECT_FALSE(Read(Write(c.name, c.text))) << c.name;
        ASSERT_EQ(fake.MessageBoxes().size(), boxes + 1) << c.name;
        EXPECT_NE(fake.MessageBoxes().back().find(c.message), std::string::npos)
            << c.name << ": " << fake.MessageBoxes().back();
        EXPECT_EQ(loaded.length, before.length);
        for (int i = 0; i <= 20; ++i) EXPECT_EQ(loaded.r[i].key, before.r[i].key);
        EXPECT_EQ(fake.Control(1013).text, "L.r   L.length=3");
        // 99 is the first key of good.txt, and row 4 is empty because that file has three records.
        EXPECT_EQ(fake.Cell(1000, 1, 1), "99");
        EXPECT_EQ(fake.Cell(1000, 4, 1), "");
    }
    // Files that name themselves in the message.
    EXPECT_FALSE(Read((dir / "missing.txt").string()));
    EXPECT_NE(fake.MessageBoxes().back().find("missing.txt"), std::string::npos);
}

TEST_F(ReadDataFileTest, LimitsAreInclusive) {
    EXPECT_TRUE(Read(Write("fifteen.txt", Records(15))));
    // Without the area check the limit of 15 is gone and only the maximum of 20 remains.
    rules.areaCheck = nullptr;
    EXPECT_TRUE(Read(Write("twenty.txt", Records(20))));
    EXPECT_EQ(loaded.length, 20);
}

TEST_F(ReadDataFileTest, CancelChangesNothingAndShowsNothing) {
    ASSERT_TRUE(Read(Write("good.txt", Records(3))));
    // Drops what the successful read recorded, so anything found below comes from the cancelled
    // one.
    fake.ClearEvents();
    // An empty optional makes the file dialog return without a path.
    fake.ScriptFile(std::nullopt);
    EXPECT_FALSE(shell.ReadDataFile(loaded, rules));
    EXPECT_TRUE(fake.Events().empty());
    EXPECT_TRUE(fake.MessageBoxes().empty());
    EXPECT_EQ(loaded.length, 3);
}

}  // namespace
}  // namespace demo::testing
