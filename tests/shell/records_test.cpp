#include "shell/records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/format.h"
#include "tests/support/test_shell.h"

namespace demo::testing {
namespace {

TEST(DataFile, LayoutOfNumbersDoesNotMatter) {
    const DataFile a = ParseDataFile("3 49 1 38 2 65 3");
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
    struct Case {
        const char* text;
        DataFile::Status status;
    } cases[] = {
        {"", DataFile::Status::CountNotANumber},
        {"abc 1 2", DataFile::Status::CountNotANumber},
        {"3 1 1 2 2", DataFile::Status::TooFewNumbers},
        {"2 1 1 2", DataFile::Status::TooFewNumbers},
        {"2 1 1 x 2", DataFile::Status::TooFewNumbers},
        {"1 2147483648 1", DataFile::Status::OutOfRange},
        {"99999999999", DataFile::Status::OutOfRange},
        {"1 -2147483648 2147483647", DataFile::Status::Ok},
        {"+2 -1 +1 0 0", DataFile::Status::Ok},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDataFile(c.text).status, c.status) << c.text;
}

class ReadDataFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() / ("records_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        shell.RunMainDialog();
        rules.captionId = 1013;
        rules.captionFormat = "L.r   L.length=%d";
        rules.runButton = 1002;
        rules.areaCheck = [](int n) -> std::optional<std::string> {
            if (n > 15)
                return Format("待排序记录过多，无法在绘图区中显示!(允许最大记录数为：%d)", 15);
            return std::nullopt;
        };
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text) {
        const auto p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    bool Read(const std::string& path) {
        fake.ScriptFile(path);
        return shell.ReadDataFile(loaded, rules);
    }
    static std::string Records(int n) {
        std::string s = std::to_string(n) + "\n";
        for (int i = 1; i <= n; ++i) s += std::to_string(100 - i) + " " + std::to_string(i) + "\n";
        return s;
    }

    std::filesystem::path dir;
    FakePlatform fake;
    TestShell shell{fake};
    SeqList loaded;
    DataFileRules rules;
};

TEST_F(ReadDataFileTest, AcceptedFileFillsListCaptionAndEnablesRun) {
    fake.Enable(1002, false);
    ASSERT_TRUE(Read(Write("five.txt", "5\n49 1\n38 2\n65 3\n97 4\n76 5\n")));
    EXPECT_EQ(loaded.length, 5);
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
    const SeqList before = loaded;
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
        const size_t boxes = fake.MessageBoxes().size();
        EXPECT_FALSE(Read(Write(c.name, c.text))) << c.name;
        ASSERT_EQ(fake.MessageBoxes().size(), boxes + 1) << c.name;
        EXPECT_NE(fake.MessageBoxes().back().find(c.message), std::string::npos)
            << c.name << ": " << fake.MessageBoxes().back();
        EXPECT_EQ(loaded.length, before.length);
        for (int i = 0; i <= 20; ++i) EXPECT_EQ(loaded.r[i].key, before.r[i].key);
        EXPECT_EQ(fake.Control(1013).text, "L.r   L.length=3");
        EXPECT_EQ(fake.Cell(1000, 1, 1), "99");
        EXPECT_EQ(fake.Cell(1000, 4, 1), "");
    }
    // Files that name themselves in the message.
    EXPECT_FALSE(Read((dir / "missing.txt").string()));
    EXPECT_NE(fake.MessageBoxes().back().find("missing.txt"), std::string::npos);
}

TEST_F(ReadDataFileTest, LimitsAreInclusive) {
    EXPECT_TRUE(Read(Write("fifteen.txt", Records(15))));
    rules.areaCheck = nullptr;
    EXPECT_TRUE(Read(Write("twenty.txt", Records(20))));
    EXPECT_EQ(loaded.length, 20);
}

TEST_F(ReadDataFileTest, CancelChangesNothingAndShowsNothing) {
    ASSERT_TRUE(Read(Write("good.txt", Records(3))));
    fake.ClearEvents();
    fake.ScriptFile(std::nullopt);
    EXPECT_FALSE(shell.ReadDataFile(loaded, rules));
    EXPECT_TRUE(fake.Events().empty());
    EXPECT_TRUE(fake.MessageBoxes().empty());
    EXPECT_EQ(loaded.length, 3);
}

}  // namespace
}  // namespace demo::testing
