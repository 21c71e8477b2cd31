// Rindle's records without a data file, on the recording implementation: the window menu's
// 随机数据, 输入数据 and 保存数据, their dialogs, their refusals, and what a run makes of the
// records they give.
#include "sorting/record_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "rindle/rindle_dlg.h"
#include "shell/format.h"
#include "tests/sorting/seeing_fake.h"
#include "tests/support/events.h"
#include "tests/support/run_folder.h"

namespace rindle::testing {
namespace {

using demo::DemoShell;
using demo::RecordShell;
using demo::testing::EditText;
using demo::testing::FieldRange;
using demo::testing::OfKind;

// Binary mode, so that saved files are compared byte for byte, line endings included.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Consecutive keys with one space between them and none at the end: Keys(3) gives "1 2 3". The
// tests use it to reach the record limits exactly.
std::string Keys(int n, int first = 1) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i > 0 ? " " : "") + std::to_string(first + i);
    return s;
}

// A dialog on the recording implementation, driven by calling its handlers directly. The members
// are built in the order declared and destroyed in reverse; dlg is constructed from fake, so fake
// has to come before it.
struct DataRig {
    demo::testing::RunFolder folder;
    demo::testing::SeeingFake fake;
    CRindleDlg dlg;

    // 1024 wide: the drawing area holds 768 / 40 = 19 records.
    explicit DataRig(demo::Size client = {1024, 700})
        : fake(client, {client.w, client.h + 68}), dlg(fake) {
        dlg.RunMainDialog();
    }

    // Builds the menu afresh at each call, so the enabled flag belongs to the present state and
    // not to an earlier one.
    std::optional<demo::MenuEntry> Entry(int entry) {
        for (const demo::MenuEntry& e : dlg.MenuEntries())
            if (e.command == DemoShell::kMenuProgram + entry) return e;
        return std::nullopt;
    }
    // Goes straight to the handler without looking at the enabled flag, which lets a test choose
    // an entry that is switched off.
    void Choose(int entry) { dlg.OnMenuEntry(DemoShell::kMenuProgram + entry); }

    // An answer for a dialog with one edit field: id names the field and text is its content.
    static demo::DialogData Answer(int id, const std::string& text) {
        demo::DialogData d;
        d.radio = -1;
        d.edits = {{id, text}};
        return d;
    }
    // Chooses 输入数据 and types `lines` one after the other; a dialog opened once more
    // gets Esc (the script has no answer left).
    void Type(const std::vector<std::string>& lines) {
        // All answers are queued before the entry is chosen, because Choose comes back only after
        // the last dialog, including those reopened after a refusal.
        for (const std::string& line : lines)
            fake.ScriptDialog(Answer(demo::IDC_RECORD_KEYS, line));
        Choose(RecordShell::kMenuTypedData);
    }
    // Chooses 随机数据 and answers the counts, each refused one by the next; then Esc.
    void Random(const std::vector<std::string>& counts) {
        for (const std::string& c : counts) fake.ScriptDialog(Answer(demo::IDC_RECORD_COUNT, c));
        Choose(RecordShell::kMenuRandomData);
    }

    // Reads r[1] to r[length]; r[0] is no loaded record.
    std::vector<int> LoadedKeys() const {
        std::vector<int> out;
        for (int i = 1; i <= dlg.L.length; ++i) out.push_back(dlg.L.r[static_cast<size_t>(i)].key);
        return out;
    }
    // Covers all kMaxRecords rows, not just the loaded ones, so rows left over from a longer list
    // make a comparison fail.
    std::vector<std::string> Rows(int col) const {
        std::vector<std::string> out;
        for (int row = 1; row <= demo::kMaxRecords; ++row)
            out.push_back(fake.Cell(IDC_LIST, row, col));
        return out;
    }
    // A run of straight insertion in automatic mode without pauses, to its end.
    void SortToEnd() {
        // The pause setting, the mode and the scripted choice must all be in place before
        // OnChooseSort. In manual mode the run would stop at its first pacing point and never
        // reach its end.
        fake.SetSliderPos(IDC_SLIDER, 0);
        // Toggles only out of mode 0, the manual one; an unconditional toggle would switch a
        // second call back to manual.
        if (dlg.Run().RunMode.load() == 0) dlg.OnToggleMode();
        demo::DialogData choice;
        choice.radio = kStraightChoice;
        fake.ScriptDialog(choice);
        dlg.OnChooseSort();
        ASSERT_TRUE(dlg.WaitForRunEnd()) << "waited for the run to end";
    }
    static constexpr int kStraightChoice = 0;
};

TEST(RindleDataMenu, EntriesFollowTheShellsAndAreOffWhileARunExists) {
    DataRig r;
    // Ours come last, after every entry of the shell's own.
    const std::vector<demo::MenuEntry> menu = r.dlg.MenuEntries();
    // Guards the unsigned subtraction below and the read of menu[first - 1]: with exactly three
    // entries, first would be 0 and the index would wrap round.
    ASSERT_GT(menu.size(), 3u);
    const size_t first = menu.size() - 3;
    // The program's entries are numbered from kMenuProgram upwards, so a shell command at or above
    // it could be mistaken for one of them.
    for (size_t k = 0; k < first; ++k) EXPECT_LT(menu[k].command, DemoShell::kMenuProgram);
    EXPECT_EQ(menu[first - 1].command, DemoShell::kMenuExport);
    const struct {
        int entry;
        const char* text;
    } ours[] = {{RecordShell::kMenuRandomData, "随机数据(&R)..."},
                {RecordShell::kMenuTypedData, "输入数据(&I)..."},
                {RecordShell::kMenuSaveData, "保存数据(&D)..."}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(menu[first + k].command, DemoShell::kMenuProgram + ours[k].entry);
        EXPECT_EQ(menu[first + k].text, ours[k].text);
        EXPECT_EQ(menu[first + k].keys, "");
    }
    // Nothing to save before records are there.
    EXPECT_TRUE(r.Entry(RecordShell::kMenuRandomData)->enabled);
    EXPECT_TRUE(r.Entry(RecordShell::kMenuTypedData)->enabled);
    EXPECT_FALSE(r.Entry(RecordShell::kMenuSaveData)->enabled);
    // Typing records is enough to switch saving on; no data file has to be read first.
    r.Type({"5 3 8"});
    EXPECT_TRUE(r.Entry(RecordShell::kMenuSaveData)->enabled);

    // A run waiting at its first point: all three are off, and choosing one anyway (a menu
    // opened before the run began) shows nothing and changes nothing.
    demo::DialogData choice;
    choice.radio = 0;
    r.fake.ScriptDialog(choice);
    r.dlg.OnChooseSort();
    // Waits until the run stands at a pacing point, so that the checks below look at the menu
    // while a run surely exists.
    ASSERT_TRUE(r.dlg.WaitForManualPoint(1)) << "waited for the first pacing point";
    for (int entry :
         {RecordShell::kMenuRandomData, RecordShell::kMenuTypedData, RecordShell::kMenuSaveData}) {
        EXPECT_FALSE(r.Entry(entry)->enabled) << entry;
        // The button for reading a data file follows the same rule, as it too would replace the
        // records under a run.
        EXPECT_FALSE(r.fake.IsEnabled(IDC_READ_FILE)) << "as 读取数据文件";
    }
    // Taken after the sort dialog has been shown, so only dialogs opened by the three choices
    // below can change the number.
    const size_t dialogs = r.fake.DialogsShown().size();
    for (int entry :
         {RecordShell::kMenuRandomData, RecordShell::kMenuTypedData, RecordShell::kMenuSaveData})
        r.Choose(entry);
    EXPECT_EQ(r.fake.DialogsShown().size(), dialogs);
    EXPECT_TRUE(r.fake.SaveDialogs().empty());
    EXPECT_EQ(r.LoadedKeys(), (std::vector<int>{5, 3, 8}));

    // Switching to automatic releases the waiting run, and with the slider at 0 it goes on to its
    // end without pauses. Only then must the entries come back.
    r.fake.SetSliderPos(IDC_SLIDER, 0);
    r.dlg.OnToggleMode();
    ASSERT_TRUE(r.dlg.WaitForRunEnd()) << "waited for the run to end";
    for (int entry :
         {RecordShell::kMenuRandomData, RecordShell::kMenuTypedData, RecordShell::kMenuSaveData})
        EXPECT_TRUE(r.Entry(entry)->enabled) << entry;
}

TEST(RindleRandomData, MakesTheAskedNumberOfRecordsFromTheSeededGenerator) {
    DataRig r;
    r.dlg.SeedRandom(2026);
    // Drops what construction drew, so the single erase counted further down belongs to this load.
    r.fake.ClearEvents();
    r.Random({"7"});
    // The dialog offered 10 of at most 19, the drawing area's limit.
    const auto opened = r.fake.DialogsOpened();
    // Asserted, not just expected, because the lines below read opened[0].
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].tpl.id, demo::IDD_RANDOM_DATA);
    EXPECT_EQ(EditText(opened[0].data, demo::IDC_RECORD_COUNT), "10");
    EXPECT_EQ(FieldRange(opened[0].tpl, demo::IDC_RECORD_COUNT), std::make_pair(1, 19));

    // A second generator with the same seed gives the same keys only while the dialog draws
    // nothing from its own before the records. An additional draw in the program would shift the
    // sequence and fail here.
    std::mt19937 same(2026);
    const std::vector<demo::Record> want = demo::RandomRecords(7, same);
    ASSERT_EQ(r.dlg.L.length, 7);
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        const demo::Record& got = r.dlg.L.r[static_cast<size_t>(i)];
        EXPECT_EQ(got.key, want[static_cast<size_t>(i - 1)].key);
        EXPECT_EQ(got.otherinfo, i);
        EXPECT_EQ(r.fake.Cell(IDC_LIST, i, 1), std::to_string(got.key));
        EXPECT_EQ(r.fake.Cell(IDC_LIST, i, 2), std::to_string(i));
    }
    // The row after the last record stays blank: seven records fill rows 1 to 7 and no more.
    EXPECT_EQ(r.fake.Cell(IDC_LIST, 8, 1), "");
    EXPECT_EQ(r.fake.Control(IDC_LIST_CAPTION).text, "L.r   L.length=7");
    EXPECT_TRUE(r.fake.IsEnabled(IDC_CHOOSE_SORT));
    EXPECT_EQ(OfKind(r.fake.NamedEvents(), "erase").size(), 1u) << "the drawing area is cleared";
    EXPECT_TRUE(r.fake.MessageBoxes().empty());

    // The run sorts them as it sorts a file's.
    std::vector<int> sorted = r.LoadedKeys();
    // The expected order comes from the keys as loaded, taken before the run starts; the sorted
    // records are then read from WorkCopy.
    std::sort(sorted.begin(), sorted.end());
    r.SortToEnd();
    std::vector<int> result;
    for (int i = 1; i <= 7; ++i) result.push_back(r.dlg.WorkCopy.r[static_cast<size_t>(i)].key);
    EXPECT_EQ(result, sorted);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(r.fake.Cell(IDC_LIST, i, 3), "已排序") << i;
}

TEST(RindleRandomData, ACountOutsideTheRangeIsAskedAgainAndEscChangesNothing) {
    DataRig r;
    r.Type({"4 5 6"});
    r.fake.ClearEvents();
    // Zero, one above the limit, letters, an empty field and a negative number: each is refused
    // with the same message. After the fifth the script is empty, the dialog gets Esc and nothing
    // is loaded.
    r.Random({"0", "20", "abc", "", "-3"});
    EXPECT_EQ(r.fake.MessageBoxes(),
              std::vector<std::string>(5, "请输入一个介于 1 和 19 之间的整数。"));
    EXPECT_EQ(r.LoadedKeys(), (std::vector<int>{4, 5, 6}));
    // With the events cleared after the first load, any cell or erase found here would come from a
    // refused or cancelled dialog.
    EXPECT_TRUE(OfKind(r.fake.NamedEvents(), "cell").empty());
    EXPECT_TRUE(OfKind(r.fake.NamedEvents(), "erase").empty());

    // The last try in range is taken; the limit itself is in range.
    r.Random({"20", "19"});
    // 20 is refused, the dialog opens again and 19 is taken, which fixes the upper limit from both
    // sides.
    EXPECT_EQ(r.dlg.L.length, 19);
    EXPECT_EQ(r.fake.Control(IDC_LIST_CAPTION).text, "L.r   L.length=19");
}

TEST(RindleRandomData, ANarrowAreaOffersWhatItHolds) {
    // 300 wide: 225 / 40 = 5 records.
    DataRig r({300, 700});
    r.Random({"5"});
    const auto opened = r.fake.DialogsOpened();
    ASSERT_EQ(opened.size(), 1u);
    // The usual proposal of 10 would not fit in this area, so the field opens with the limit, 5,
    // instead.
    EXPECT_EQ(EditText(opened[0].data, demo::IDC_RECORD_COUNT), "5");
    EXPECT_EQ(FieldRange(opened[0].tpl, demo::IDC_RECORD_COUNT), std::make_pair(1, 5));
    EXPECT_EQ(r.dlg.L.length, 5);
}

TEST(RindleTypedData, GoodLinesBecomeTheRecordsWithOtherinfoInOrder) {
    // The lines cover spaces, full-width commas, a trailing comma that adds no key, and both ends
    // of the int range. The row with an empty key list stands for 1 to 19, filled in below.
    const struct {
        std::string line;
        std::vector<int> keys;
    } cases[] = {
        {"49 38 65 97 76 13 27 49", {49, 38, 65, 97, 76, 13, 27, 49}},
        {"49，38，65", {49, 38, 65}},
        {"3,4,", {3, 4}},
        {"-2147483648, 2147483647", {-2147483648, 2147483647}},
        {Keys(19), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A new rig for each line, so no message, row or enabled button can come from the line
        // before.
        DataRig r;
        r.Type({c.line});
        std::vector<int> want = c.keys;
        if (want.empty())
            for (int k = 1; k <= 19; ++k) want.push_back(k);
        EXPECT_EQ(r.LoadedKeys(), want);
        for (int i = 1; i <= r.dlg.L.length; ++i)
            EXPECT_EQ(r.dlg.L.r[static_cast<size_t>(i)].otherinfo, i);
        EXPECT_EQ(r.fake.Control(IDC_LIST_CAPTION).text,
                  demo::Format("L.r   L.length=%d", static_cast<int>(want.size())));
        EXPECT_EQ(r.fake.Cell(IDC_LIST, 1, 1), std::to_string(want[0]));
        EXPECT_TRUE(r.fake.MessageBoxes().empty());
        EXPECT_TRUE(r.fake.IsEnabled(IDC_CHOOSE_SORT));
    }
}

TEST(RindleTypedData, ABadLineIsNamedShownAgainAsTypedAndChangesNothing) {
    const struct {
        std::string line;
        std::string message;
    } cases[] = {
        {"", "请输入关键字：整数，以空格或逗号分隔。"},
        {"3,,4", "第2个关键字是空的：逗号之前没有整数。"},
        {"1e3", "第1个关键字“1e3”不是整数。"},
        {"2147483648", "第1个关键字“2147483648”超出整数范围(-2147483648～2147483647)。"},
        {"5，x", "第2个关键字“x”不是整数。"},
        // The data file's own refusals where the records do not fit.
        {Keys(21), "允许记录最大数为20!"},
        {Keys(20), "待排序记录过多，无法在绘图区中显示!(允许最大记录数为：19)"},
    };
    // The last two cases tell two limits apart: 21 keys break the fixed maximum of 20 and get that
    // message, while 20 keys pass it and fail only on the 19 that the drawing area holds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        DataRig r;
        r.Type({"7 8 9"});
        // A snapshot of every control with 7 8 9 loaded; after the refusal and Esc the controls
        // must compare equal to it.
        const auto controls = r.fake.Controls();
        r.fake.ClearEvents();
        r.Type({c.line});
        ASSERT_EQ(r.fake.MessageBoxes(), std::vector<std::string>{c.message});
        const auto opened = r.fake.DialogsOpened();
        // One dialog from the first Type and two from the second, which opens with the current
        // keys, is refused, and opens once more with the bad line still in its field.
        ASSERT_EQ(opened.size(), 3u) << "opened with the keys, then again after the refusal";
        EXPECT_EQ(opened[1].tpl.id, demo::IDD_TYPED_DATA);
        EXPECT_EQ(EditText(opened[1].data, demo::IDC_RECORD_KEYS), "7 8 9") << "the current keys";
        EXPECT_EQ(EditText(opened[2].data, demo::IDC_RECORD_KEYS), c.line) << "as typed";
        // Nothing but the message.
        EXPECT_EQ(r.fake.NamedEvents().size(), 1u);
        EXPECT_EQ(r.fake.Controls(), controls);
        EXPECT_EQ(r.LoadedKeys(), (std::vector<int>{7, 8, 9}));
    }
}

TEST(RindleTypedData, ACorrectedLineIsTakenAndTypedRecordsAreWhatTheFileGives) {
    DataRig typed;
    // The first line is refused for its empty second key. The second mixes commas and spaces
    // around them and still gives three keys, since spaces next to a comma do not count as another
    // separator.
    typed.Type({"3,,4", "3,4 , 1"});
    EXPECT_EQ(typed.fake.MessageBoxes().size(), 1u);
    EXPECT_EQ(typed.LoadedKeys(), (std::vector<int>{3, 4, 1}));

    // The same records read from a file: the same list, rows, caption and drawing.
    DataRig read;
    // The file numbers its records 1, 2, 3 in the second column, just as typed records are
    // numbered, so both ways can lead to the same list.
    read.fake.ScriptFile(read.folder.Write("three.txt", "3\n3 1\n4 2\n1 3\n"));
    read.dlg.OnReadDataFile();
    EXPECT_EQ(read.fake.Controls(), typed.fake.Controls());
    EXPECT_EQ(read.Rows(1), typed.Rows(1));
    std::vector<std::string> a, b;
    // Events are compared as JSON text in drawing order, so a difference in any field written
    // there, or in the sequence, fails.
    for (const auto& e : read.fake.Drawing()) a.push_back(e.Json());
    for (const auto& e : typed.fake.Drawing()) b.push_back(e.Json());
    EXPECT_EQ(a, b);
    typed.SortToEnd();
    read.SortToEnd();
    EXPECT_EQ(read.Rows(1), typed.Rows(1));
    EXPECT_EQ(read.Rows(3), typed.Rows(3));
}

TEST(RindleSaveData, WritesTheDataFileTheReaderReadsBackEqual) {
    DataRig r;
    r.Type({"49 -38 65 2147483647"});
    const std::filesystem::path path = r.folder.Path() / "saved.txt";
    r.fake.ScriptFile(path.string());
    r.Choose(RecordShell::kMenuSaveData);
    // The save dialog proposes a name in the current folder.
    ASSERT_EQ(r.fake.SaveDialogs().size(), 1u);
    // The proposal is built from the current folder and does not depend on the path the scripted
    // dialog answers with, which lies in the test's own folder.
    EXPECT_EQ(r.fake.SaveDialogs()[0],
              (std::filesystem::current_path() / "Rindle 数据.txt").string());
    // The count, then key and otherinfo on each line, with a newline after the last. The typed
    // keys carry the numbers 1 to 4 that they were given on loading.
    EXPECT_EQ(ReadAll(path), "4\n49 1\n-38 2\n65 3\n2147483647 4\n");
    EXPECT_TRUE(r.fake.MessageBoxes().empty());

    // Through the real reader, after other records: the same list again, and nothing refuses.
    const auto rows = r.Rows(1);
    // Puts two other records in place first, so the four keys found afterwards can only have come
    // from the saved file.
    r.Type({"1 2"});
    r.fake.ScriptFile(path.string());
    r.dlg.OnReadDataFile();
    EXPECT_TRUE(r.fake.MessageBoxes().empty());
    EXPECT_EQ(r.LoadedKeys(), (std::vector<int>{49, -38, 65, 2147483647}));
    EXPECT_EQ(r.Rows(1), rows);
    EXPECT_EQ(r.fake.Control(IDC_LIST_CAPTION).text, "L.r   L.length=4");
}

TEST(RindleSaveData, ReplacesAFileWholeAndCancelOrFailureWritesNothing) {
    DataRig r;
    r.Type({"1 2"});
    // A longer file of the same name is replaced, not overwritten in part.
    const std::string old = r.folder.Write("data.txt", "5\n9 9\n9 9\n9 9\n9 9\n9 9\n");
    r.fake.ScriptFile(old);
    r.Choose(RecordShell::kMenuSaveData);
    EXPECT_EQ(ReadAll(old), "2\n1 1\n2 2\n");

    // Counts the folder's entries after the first save. Comparing again at the end shows that
    // neither the cancelled nor the failed save left a file behind, a temporary one included.
    const auto before = std::distance(std::filesystem::directory_iterator(r.folder.Path()),
                                      std::filesystem::directory_iterator());
    // An answer without a path is a cancelled dialog, which must stay silent; the message is kept
    // for a save that was asked for and failed.
    r.fake.ScriptFile(std::nullopt);
    r.Choose(RecordShell::kMenuSaveData);
    EXPECT_TRUE(r.fake.MessageBoxes().empty());

    const std::string nowhere = (r.folder.Path() / "no-such-folder" / "x.txt").string();
    // The folder in this path does not exist, so the file cannot be created. The message names the
    // full path, and the loaded records stay as they were.
    r.fake.ScriptFile(nowhere);
    r.Choose(RecordShell::kMenuSaveData);
    EXPECT_EQ(r.fake.MessageBoxes(),
              std::vector<std::string>{demo::Format("无法保存数据文件“%s”。", nowhere.c_str())});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r.folder.Path()),
                            std::filesystem::directory_iterator()),
              before);
    EXPECT_EQ(r.LoadedKeys(), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace rindle::testing
