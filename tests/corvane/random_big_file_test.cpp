// 生成随机大文件: the file never takes the place of another (names taken before, a file that
// appears while it is written), its records are within bounds and of the asked count, and it
// reads back through the big-file reader; the window menu's entry asks, names the file and is
// off while a run exists.
#include "corvane/random_big_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "shell/file_write.h"
#include "shell/random_data.h"
#include "tests/corvane/corvane_fixture.h"
#include "tests/support/temp_folder.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

std::string Name(int n) {
    return RandomBigFileName(n);
}

// What stood under a name before the writing.
enum class Kind { File, Folder, DanglingLink };

// Fills the folder before the write under test. It expects the folder to exist and the name to be
// free. A file's content carries its own name, so a later comparison shows both an overwritten
// file and one swapped for another.
void Make(const fs::path& dir, const std::string& name, Kind kind) {
    switch (kind) {
        case Kind::File: {
            std::ofstream out(dir / name, std::ios::binary);
            out << "mine " << name << "\n";
            break;
        }
        case Kind::Folder:
            fs::create_directory(dir / name);
            break;
        case Kind::DanglingLink:
            // The target "nowhere" is not created, so a check that follows links would report this
            // name as free although the link occupies it.
            fs::create_symlink(dir / "nowhere", dir / name);
            break;
    }
}

TEST(RandomBigFile, TakesTheFirstFreeNameAndLeavesEveryTakenOneAsItWas) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, Kind>> taken;
        int expected;
    } cases[] = {
        {"an empty folder", {}, 1},
        {"the first name taken", {{1, Kind::File}}, 2},
        {"the first three taken", {{1, Kind::File}, {2, Kind::File}, {3, Kind::File}}, 4},
        {"a gap before the second", {{2, Kind::File}}, 1},
        {"a folder of the name", {{1, Kind::Folder}}, 2},
        {"a link to nothing", {{1, Kind::DanglingLink}, {2, Kind::File}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        demo::testing::TempFolder dir("corvane-random");
        // Collects the names expected at the end: the taken ones now, the returned one after the
        // write. With names 1 to 3 taken, the folder must end up holding exactly names 1 to 4.
        std::set<std::string> before;
        for (const auto& [n, kind] : c.taken) {
            Make(dir.Path(), Name(n), kind);
            before.insert(Name(n));
        }
        const std::string text = "10 1\n99 2\n";
        const std::string name = WriteNewBigFile(dir.Path().string(), text);
        EXPECT_EQ(name, Name(c.expected));
        EXPECT_EQ(ReadAll(dir.Path() / name), text);
        // Nothing else appeared (no temporary file left), and nothing taken changed.
        const std::vector<std::string> names = FolderNames(dir.Path());
        const std::set<std::string> after(names.begin(), names.end());
        before.insert(name);
        EXPECT_EQ(after, before);
        for (const auto& [n, kind] : c.taken) {
            const fs::path p = dir.Path() / Name(n);
            switch (kind) {
                case Kind::File:
                    EXPECT_EQ(ReadAll(p), "mine " + Name(n) + "\n");
                    break;
                case Kind::Folder:
                    EXPECT_TRUE(fs::is_directory(p));
                    break;
                case Kind::DanglingLink:
                    // is_symlink looks at the link itself, so a regular file put in its place
                    // fails here. A write through the link would create "nowhere", which the
                    // comparison of names above catches.
                    EXPECT_TRUE(fs::is_symlink(p));
                    break;
            }
        }
    }
}

// Files the flush before the naming makes appear, as another program writing them then
// would: the moment between the check of a name and the file taking it.
std::vector<fs::path> g_appearing;

// Stands in for the flush: creates the next waiting file, then does the real fsync and returns its
// result, so the writer carries on as usual. With an empty list it is a plain fsync.
int AppearThenSync(int fd) {
    if (!g_appearing.empty()) {
        std::ofstream(g_appearing.front(), std::ios::binary) << "theirs\n";
        // One file per flush: for {1, 2} the first flush makes name 1 appear and the second name
        // 2. Later flushes add nothing, which leaves name 3 for the writer.
        g_appearing.erase(g_appearing.begin());
    }
    return ::fsync(fd);
}

TEST(RandomBigFile, AFileThatAppearsWhileItIsWrittenKeepsItsNameAndContent) {
    struct Case {
        const char* what;
        std::vector<int> appearing;  // in the order the writes reach them
        int expected;
    } cases[] = {
        {"the name being written", {1}, 2},
        {"the name and the next one", {1, 2}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        demo::testing::TempFolder dir("corvane-random");
        // Full paths, because the flush function receives just a descriptor and cannot tell which
        // folder is being written.
        for (int n : c.appearing) g_appearing.push_back(dir.Path() / Name(n));
        demo::SetSyncFunction(AppearThenSync);
        const std::string name = WriteNewBigFile(dir.Path().string(), "10 1\n");
        // Taken out before the checks, so that no write outside this call meets the replaced
        // flush.
        demo::SetSyncFunction(nullptr);
        EXPECT_TRUE(g_appearing.empty()) << "a write took no flush before its name";
        // The expectation above does not stop the test, so paths left over from a failed case are
        // dropped here; otherwise they would appear in the next case's folder.
        g_appearing.clear();
        EXPECT_EQ(name, Name(c.expected));
        EXPECT_EQ(ReadAll(dir.Path() / name), "10 1\n");
        for (int n : c.appearing) EXPECT_EQ(ReadAll(dir.Path() / Name(n)), "theirs\n") << n;
        EXPECT_EQ(FolderNames(dir.Path()).size(), c.appearing.size() + 1)
            << "a temporary file left";
    }
}

TEST(RandomBigFile, AFolderThatCannotBeWrittenGivesNoName) {
    demo::testing::TempFolder dir("corvane-random");
    const fs::path missing = dir.Path() / "gone";
    EXPECT_EQ(WriteNewBigFile(missing.string(), "10 1\n"), "");
    // The parent folder must stay empty too: the missing folder is not created, and no temporary
    // file lands beside it.
    EXPECT_TRUE(FolderNames(dir.Path()).empty());
}

TEST(RandomBigFile, RecordsOfTheAskedCountWithinBoundsThatTheReaderTakes) {
    demo::testing::TempFolder dir("corvane-random");
    std::set<int> keysSeen;
    for (const int n : {1, 2, kRandomBigFileDefault, kRandomBigFileMost}) {
        SCOPED_TRACE(n);
        // Each count gets its own seed, 7919 for 1 and 15838 for 2, so a failure can be repeated.
        // The product is unsigned, where overflow is well defined.
        std::mt19937 gen(static_cast<unsigned>(n) * 7919u);
        const std::vector<Record> records = RandomBigFileRecords(n, gen);
        ASSERT_EQ(records.size(), static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const Record& r = records[static_cast<size_t>(i)];
            EXPECT_GE(r.key, demo::kRandomKeyMin);
            EXPECT_LE(r.key, demo::kRandomKeyMax);
            // otherinfo is the record's position counted from 1, which tells records with equal
            // keys apart after sorting.
            EXPECT_EQ(r.otherinfo, i + 1);
            keysSeen.insert(r.key);
        }
        // A fresh generator is needed, since gen has already advanced past the numbers it gave for
        // the first call.
        std::mt19937 again(static_cast<unsigned>(n) * 7919u);
        EXPECT_EQ(RandomBigFileRecords(n, again), records) << "the same seed, the same records";

        // The folder is shared by the four counts, so each round's file takes a new name; the file
        // is read back by the name returned, not by an assumed one.
        const std::string name = WriteNewBigFile(dir.Path().string(), BigFileText(records));
        ASSERT_FALSE(name.empty());
        const std::string path = (dir.Path() / name).string();
        const RecordsRead read = ReadRecordsFile(path, SIZE_MAX, kMaxBigFileBytes);
        EXPECT_EQ(read.status, RecordsRead::Status::Ok);
        EXPECT_EQ(BigFileMessage(path, read), "");
        EXPECT_EQ(read.records, records);
    }
    EXPECT_GT(keysSeen.size(), 30u) << "keys spread over the range";
}

// --- the window menu's entry, on the recording implementation ---------------------------------

demo::DialogData Count(const std::string& n) {
    return demo::DialogData{-1, {{demo::IDC_RECORD_COUNT, n}}};
}

// Returns a copy of the entry as it stands at the call, so a changed enabled state shows only
// after asking again. Empty if the menu lacks the entry, hence the ASSERT_TRUE before the result
// is used.
std::optional<demo::MenuEntry> Entry(CCorvaneDlg& dlg) {
    for (const demo::MenuEntry& e : dlg.MenuEntries())
        if (e.command == demo::DemoShell::kMenuProgram + CCorvaneDlg::kMenuRandomBigFile) return e;
    return std::nullopt;
}

TEST(RandomBigFileEntry, AsksTheCountNamesTheFileAndTheFirstRunSortsIt) {
    Corvane c;
    c.dlg.SeedRandom(5);
    const std::optional<demo::MenuEntry> entry = Entry(c.dlg);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text, "生成随机大文件(&R)...");
    EXPECT_TRUE(entry->enabled);

    c.folder.Write(Name(1), "1 1\n");  // a file of the user's under the first name
    c.fake.ScriptDialog(Count("7"));
    c.dlg.OnMenuEntry(entry->command);
    EXPECT_EQ(c.fake.DialogsShown(), std::vector<int>{IDD_RANDOM_BIG_FILE});
    const std::string folder = fs::current_path().string();
    ASSERT_EQ(c.fake.MessageBoxes().size(), 1u);
    EXPECT_EQ(c.fake.MessageBoxes()[0],
              "已生成随机大文件“" + Name(2) + "”（7个记录），保存在文件夹“" + folder + "”中。");
    EXPECT_EQ(ReadAll(c.folder.Path() / Name(1)), "1 1\n");
    // Seeded like the dialog, this generator yields the same seven records, provided the dialog
    // draws nothing else before them.
    std::mt19937 same(5);
    const std::vector<Record> want = RandomBigFileRecords(7, same);
    EXPECT_EQ(ReadAll(c.folder.Path() / Name(2)), BigFileText(want));

    // Cancelled: nothing is written.
    c.fake.ScriptDialog(std::nullopt);
    c.dlg.OnMenuEntry(entry->command);
    EXPECT_FALSE(fs::exists(c.folder.Path() / Name(3)));
    EXPECT_EQ(c.fake.MessageBoxes().size(), 1u);

    // The file, chosen by its name in the folder, is the big file of the first run.
    c.RunSmall(3, Name(2));
    // Seven records in runs of three give files of 3, 3 and 1 records, so k is 3.
    EXPECT_EQ(c.dlg.k, 3);
    Pairs firstSorted;
    for (int i = 0; i < 3; ++i)
        firstSorted.emplace_back(want[size_t(i)].key, want[size_t(i)].otherinfo);
    // Small file "0" holds the first three records by key. The sort is stable, so equal keys are
    // expected in the order of the big file.
    std::stable_sort(firstSorted.begin(), firstSorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_EQ(ReadAll(c.folder.Path() / "0"), Lines(firstSorted));
}

TEST(RandomBigFileEntry, TheDialogOffersTwentyOfOneToAHundred) {
    Corvane c;
    // The answer is the upper bound itself, which must still be accepted.
    c.fake.ScriptDialog(Count("100"));
    c.dlg.OnProgramMenuEntry(CCorvaneDlg::kMenuRandomBigFile);
    const demo::DialogTemplate tpl = RandomBigFileTemplate();
    EXPECT_EQ(tpl.caption, "生成随机大文件");
    bool found = false;
    for (const demo::ControlTemplate& ctl : tpl.controls)
        if (ctl.id == demo::IDC_RECORD_COUNT) {
            found = true;
            EXPECT_TRUE(ctl.field.integer);
            EXPECT_EQ(ctl.field.range, std::make_pair(1, kRandomBigFileMost));
        }
    EXPECT_TRUE(found);
    const RecordsRead read =
        ReadRecordsFile((c.folder.Path() / Name(1)).string(), SIZE_MAX, kMaxBigFileBytes);
    EXPECT_EQ(read.records.size(), 100u);
}

TEST(RandomBigFileEntry, OffWhileARunExists) {
    Corvane c;
    c.folder.Write("big.txt", "5 1\n4 2\n3 3\n");
    c.StartSmall("3", "big.txt");
    // In manual mode the run stays at this point until it is stepped, so it cannot end during the
    // checks below.
    ASSERT_TRUE(c.dlg.WaitForManualPoint(1)) << "waited for the first run's first point";
    ASSERT_TRUE(Entry(c.dlg));
    EXPECT_FALSE(Entry(c.dlg)->enabled);
    const size_t dialogs = c.fake.DialogsShown().size();
    // An answer stands ready, so a dialog wrongly shown would go on to write a file, and both
    // checks below would notice.
    c.fake.ScriptDialog(Count("5"));
    c.dlg.OnProgramMenuEntry(CCorvaneDlg::kMenuRandomBigFile);  // a menu opened before the run
    EXPECT_EQ(c.fake.DialogsShown().size(), dialogs);
    EXPECT_FALSE(fs::exists(c.folder.Path() / Name(1)));
    c.Automatic();
    ASSERT_TRUE(c.dlg.WaitForRunEnd()) << "waited for the first run to end";
    // The entry is fetched anew, because the earlier copies keep the state they were read with.
    EXPECT_TRUE(Entry(c.dlg)->enabled);
}

}  // namespace
}  // namespace corvane::testing
