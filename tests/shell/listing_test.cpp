#include "shell/listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/test_shell.h"

namespace demo::testing {
namespace {

TEST(Listing, FortyShortLinesGiveFortyEntriesInOrder) {
    std::string file;
    for (int k = 0; k < 40; ++k) file += std::string(86, static_cast<char>('a' + k % 26)) + "\n";
    const auto entries = SplitListing(file, 88);
    ASSERT_EQ(entries.size(), 40u);
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(entries[static_cast<size_t>(k)],
                  std::string(86, static_cast<char>('a' + k % 26)) + "\n");
}

TEST(Listing, LineOfEightySevenBytesBecomesTwoEntries) {
    const std::string longLine(87, 'x');
    const auto entries = SplitListing("first\n" + longLine + "\nthird", 88);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], "first\n");
    EXPECT_EQ(entries[1], longLine);
    EXPECT_EQ(entries[2], "\n");
    EXPECT_EQ(entries[3], "third");  // the last line needs no newline
}

TEST(Listing, LongLineIsCutIntoBufferSizedPieces) {
    const auto entries = SplitListing(std::string(200, 'y') + "\n", 88);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].size(), 87u);
    EXPECT_EQ(entries[1].size(), 87u);
    EXPECT_EQ(entries[2], std::string(26, 'y') + "\n");
}

TEST(Listing, PiecesNeverEndInsideAUtf8Character) {
    // 86 ASCII bytes, then a three-byte character: it does not fit the 87 bytes whole.
    const std::string line = std::string(86, 'a') + "排序\n";
    const auto entries = SplitListing(line, 88);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], std::string(86, 'a'));
    EXPECT_EQ(entries[1], "排序\n");
    for (const auto& e : entries) EXPECT_TRUE(IsValidUtf8(e));
}

TEST(Listing, Gb18030FileIsReadAsChinese) {
    // "排序" in GB18030, with a Windows line end.
    const std::string gb = "\xC5\xC5\xD0\xF2\r\nend";
    EXPECT_FALSE(IsValidUtf8(gb));
    const auto entries = SplitListing(gb, 88);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "排序\n");
    EXPECT_EQ(entries[1], "end");
}

TEST(Listing, Gb18030PiecesKeepDoubleByteCharactersWhole) {
    std::string gb = std::string(86, 'a') + "\xC5\xC5\n";
    const auto entries = SplitListing(gb, 88);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], std::string(86, 'a'));
    EXPECT_EQ(entries[1], "排\n");
}

class ListingDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() / ("listing_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "text");
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir, old;
};

TEST_F(ListingDirTest, LoadSelectsLineZeroAndReloadShowsEditedText) {
    FakePlatform fake;
    TestShell shell(fake);
    shell.RunMainDialog();
    EXPECT_EQ(shell.ListingDir(), (dir / "text").string());
    { std::ofstream(dir / "text" / "zhijie") << "line 0\nline 1\nline 2\n"; }
    shell.LoadListing("/zhijie");
    auto box = fake.Control(1017);
    ASSERT_EQ(box.entries.size(), 3u);
    EXPECT_EQ(box.entries[1], "line 1\n");
    EXPECT_EQ(box.selection, 0);
    shell.SelectListingLine(2);
    EXPECT_EQ(fake.Control(1017).selection, 2);
    shell.SelectListingLine(7);  // past the end: nothing is selected
    EXPECT_EQ(fake.Control(1017).selection, -1);

    { std::ofstream(dir / "text" / "zhijie") << "edited\n"; }
    shell.LoadListing("/zhijie");
    box = fake.Control(1017);
    ASSERT_EQ(box.entries.size(), 1u);
    EXPECT_EQ(box.entries[0], "edited\n");
}

TEST_F(ListingDirTest, MissingFileShowsOneLineNamingIt) {
    FakePlatform fake;
    TestShell shell(fake);
    shell.RunMainDialog();
    shell.LoadListing("/nosuch");
    const auto box = fake.Control(1017);
    ASSERT_EQ(box.entries.size(), 1u);
    EXPECT_NE(box.entries[0].find((dir / "text" / "nosuch").string()), std::string::npos);
}

}  // namespace
}  // namespace demo::testing
