/*
 * Checks how the text of a listing file becomes list box entries. The first tests call
 * SplitListing on bytes in memory; the buffer size counts one byte that holds no text, so 88
 * allows 87 bytes per entry. ListingEntries adds the outcome of a read and turns a failure or a
 * cut file into a line of its own. The fixture at the end goes through a shell instead, with the
 * current directory moved to a temporary folder because the listing folder is found below it.
 */
#include "shell/listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/test_shell.h"

namespace demo::testing {
namespace {

TEST(Listing, FortyShortLinesGiveFortyEntriesInOrder) {
    std::string file;
    // 86 letters and the newline make 87 bytes, exactly what an 88-byte buffer admits, so no line
    // is split.
    for (int k = 0; k < 40; ++k) file += std::string(86, static_cast<char>('a' + k % 26)) + "\n";
    const auto entries = SplitListing(file, 88);
    ASSERT_EQ(entries.size(), 40u);
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(entries[static_cast<size_t>(k)],
                  std::string(86, static_cast<char>('a' + k % 26)) + "\n");
}

TEST(Listing, LineOfEightySevenBytesBecomesTwoEntries) {
    const std::string longLine(87, 'x');
    // The 87 letters fill an entry with no room for their newline, which therefore becomes an
    // entry of its own.
    const auto entries = SplitListing("first\n" + longLine + "\nthird", 88);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], "first\n");
    EXPECT_EQ(entries[1], longLine);
    EXPECT_EQ(entries[2], "\n");
    EXPECT_EQ(entries[3], "third");  // the last line needs no newline
}

TEST(Listing, LongLineIsCutIntoBufferSizedPieces) {
    // 200 = 87 + 87 + 26, and the newline goes with the last 26.
    const auto entries = SplitListing(std::string(200, 'y') + "\n", 88);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].size(), 87u);
    EXPECT_EQ(entries[1].size(), 87u);
    EXPECT_EQ(entries[2], std::string(26, 'y') + "\n");
}

TEST(Listing, PiecesNeverEndInsideAUtf8Character) {
    // 86 ASCII bytes, then a three-byte character: it does not fit the 87 bytes whole.
    const std::string line = std::string(86, 'a') + "排序\n";
    // The first piece stops at 86 bytes, one short of the limit, and the character opens the next
    // piece whole.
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
    // The expected text is UTF-8 although the input is not, and the carriage return is gone.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "排序\n");
    EXPECT_EQ(entries[1], "end");
}

TEST(Listing, Gb18030PiecesKeepDoubleByteCharactersWhole) {
    // The character takes two bytes here and three once converted; after 86 letters only one byte
    // is left, so it moves to the next entry.
    std::string gb = std::string(86, 'a') + "\xC5\xC5\n";
    const auto entries = SplitListing(gb, 88);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], std::string(86, 'a'));
    EXPECT_EQ(entries[1], "排\n");
}

TEST(Listing, Gb18030SequencesAreWholeOrStrayBytes) {
    // A lead byte and a digit start a four-byte character only when bytes 3 and 4 fit; the
    // line end after them is never taken into one.
    const auto cut = SplitListing(
        "line 0\nabc\xB2"
        "0\nline 2\nline 3\n",
        88);
    // After B2 and the digit come the newline and the "l" of the next line, which cannot complete
    // a character. B2 becomes U+FFFD, the digit stays as text, and the count is still four. The
    // literal is split after \xB2 because the 0 would otherwise be read as part of the hex escape.
    ASSERT_EQ(cut.size(), 4u);
    EXPECT_EQ(cut[1],
              "abc\uFFFD"
              "0\n");
    EXPECT_EQ(cut[2], "line 2\n");
    EXPECT_EQ(cut[3], "line 3\n");
    // The first line is one complete four-byte character. The second ends after a lead byte and a
    // digit, so these are treated as stray at the end of the text too.
    const auto whole = SplitListing("\x81\x30\x8B\x37\n\xC5\xC5\x81\x30", 88);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0], "ÿ\n");
    EXPECT_EQ(whole[1],
              "排\uFFFD"
              "0");
}

TEST(Listing, CharacterLongerThanTheBufferIsAnEntryOfItsOwn) {
    // Size 3 leaves two bytes for text: "a" goes out alone, the three-byte character exceeds the
    // limit but is kept whole, then the newline follows. Size 0 still yields one character per
    // entry, so the splitting moves forward at any size in the table.
    struct Case {
        std::string bytes;
        int bufferSize;
        std::vector<std::string> entries;
    } cases[] = {
        {"排序\n", 2, {"排", "序", "\n"}},
        {"a排\n", 3, {"a", "排", "\n"}},
        {"😀x", 4, {"😀", "x"}},
        {"\xC5\xC5\xD0\xF2\n", 2, {"排", "序", "\n"}},
        {"\x81\x30\x8B\x37", 3, {"ÿ"}},
        {"ab", 0, {"a", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitListing(c.bytes, c.bufferSize), c.entries) << c.bytes;
}

TEST(Listing, ByteOrderMarkAtTheStartIsNotShown) {
    EXPECT_EQ(SplitListing("\xEF\xBB\xBFline 0\nline 1\n", 88),
              (std::vector<std::string>{"line 0\n", "line 1\n"}));
    // Behind the mark the bytes are still recognised as GB18030. In the next check the mark is not
    // at the start and stays in the text.
    EXPECT_EQ(SplitListing("\xEF\xBB\xBF\xC5\xC5\n", 88), std::vector<std::string>{"排\n"});
    EXPECT_EQ(SplitListing("x\xEF\xBB\xBF", 88), std::vector<std::string>{"x\xEF\xBB\xBF"});
}

TEST(Listing, EntriesOfARead) {
    const std::string path = "/run/text/zhijie";
    const std::string missing = "（找不到算法文件：/run/text/zhijie）";
    FileRead r;
    r.status = FileRead::Status::CannotOpen;
    EXPECT_EQ(ListingEntries(r, 88, path), std::vector<std::string>{missing});
    r.status = FileRead::Status::NotRegular;
    EXPECT_EQ(ListingEntries(r, 88, path), std::vector<std::string>{missing});
    r = {FileRead::Status::Ok, "a\nb"};
    EXPECT_EQ(ListingEntries(r, 88, path), (std::vector<std::string>{"a\n", "b"}));

    // Cut at the bound: the whole lines before it, then a line saying the rest is not shown.
    const std::string notice = "（算法文件超过1 MB，其余部分未显示）";
    std::string line = std::string(40, 'x') + "排序\n";
    std::string bytes;
    while (bytes.size() + line.size() <= kMaxListingBytes) bytes += line;
    const size_t lines = bytes.size() / line.size();
    // Fills up to the bound exactly. The partial line must be dropped and the notice takes its
    // place, hence lines + 1 entries.
    bytes += line.substr(0, kMaxListingBytes - bytes.size());  // ends inside a line
    ASSERT_EQ(bytes.size(), kMaxListingBytes);
    const auto cut = ListingEntries({FileRead::Status::TooBig, bytes}, 88, path);
    ASSERT_EQ(cut.size(), lines + 1);
    EXPECT_EQ(cut[lines - 1], line);
    EXPECT_EQ(cut.back(), notice);

    // One line longer than the bound: its start, without a character that the bound cut.
    std::string oneLine;
    while (oneLine.size() < kMaxListingBytes) oneLine += "排";
    // A character is three bytes, so this resize can leave one or two bytes of the last one; the
    // UTF-8 check on the entries below would catch such a tail.
    oneLine.resize(kMaxListingBytes);
    const auto start = ListingEntries({FileRead::Status::TooBig, oneLine}, 88, path);
    ASSERT_GE(start.size(), 2u);
    std::string first;
    for (int k = 0; k < 29; ++k) first += "排";  // 87 bytes of the 88-byte buffer
    EXPECT_EQ(start[0], first);
    EXPECT_EQ(start.back(), notice);
    for (const auto& e : start) EXPECT_TRUE(IsValidUtf8(e)) << e;
}

// Each test gets a folder named after the process id, so that test processes running side by side
// do not share one.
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
        // Leave the folder before deleting it: the next SetUp asks for the current path, which
        // fails once that directory is gone.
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
    // The temporary stream above is destroyed at the end of its statement, so the text is on file
    // before the load reads it.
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
    // box is a copy, so it has to be fetched again. One entry, not four, shows that a load
    // replaces the old lines.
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
