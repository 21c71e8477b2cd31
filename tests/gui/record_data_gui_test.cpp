// The window menu's data entries of Rindle and Pellam on the real dialogs: 随机数据 with a
// count the dialog refuses and then one it takes, 输入数据 with a line refused and shown
// again as typed, 保存数据 writing the file 读取数据文件 reads back, and all three off while
// a run exists.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "pellam/pellam_dlg.h"
#include "rindle/rindle_dlg.h"
#include "sorting/record_data.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/window_menu.h"

namespace demo::gui {
namespace {

// Written exactly as the dialog saves it, down to the last newline, because the save test compares
// the whole text with this one.
const char* kTen = "10\n49 1\n38 2\n65 3\n97 4\n76 5\n13 6\n27 7\n49 8\n55 9\n4 10\n";

// Takes the key and info columns of rows 1 to n. Row 0 is left out because records start at row 1,
// and n must not exceed the table's rows, since each item is used without a null check.
std::vector<std::pair<int, int>> TableRows(QTableWidget* t, int n) {
    std::vector<std::pair<int, int>> rows;
    for (int row = 1; row <= n; ++row)
        rows.emplace_back(t->item(row, 1)->text().toInt(), t->item(row, 2)->text().toInt());
    return rows;
}

std::string ReadAll(const std::string& path) {
    // Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
    // string, which then fails the comparison with the expected text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RindleRandomDataGui, ACountOutOfRangeStaysInTheDialogAndOneInRangeMakesThatMany) {
    using namespace rindle;
    RunFolder folder;
    Program<CRindleDlg> prog;
    // The seed must be set before the menu entry is chosen, so that the records drawn can be
    // worked out again below.
    prog.dlg->SeedRandom(11);
    // 1024 wide: 768 / 40 = 19 records fit.
    auto refusal = ExpectFieldMessage("随机数据", "Rindle", "请输入一个介于 1 和 19 之间的整数。");
    auto dialog = ExpectDialog(
        prog.Window(), "随机数据",
        [](QDialog& d) {
            QLineEdit* count = EditOf(d, IDC_RECORD_COUNT);
            // Without the field the dialog is rejected, which fails the expectation of Accepted
            // instead of leaving the dialog open.
            if (!count) return d.reject();
            EXPECT_EQ(count->text().toStdString(), "10");
            // 20 is the first count past the limit of 19, so this checks the edge of the range.
            count->setText("20");
            PressButton(d, 1);  // the box, and the dialog stays as it was
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(count->text().toStdString(), "20");
            count->setText("7");
            PressButton(d, 1);
        },
        QDialog::Accepted);
    ASSERT_TRUE(Choose(prog.platform.MainWindow(), "随机数据(&R)..."));
    ASSERT_TRUE(refusal.Wait());
    ASSERT_TRUE(dialog.Wait());
    Drain();

    // A second generator with the same seed must give the same seven records. The refused 20 must
    // therefore use up no random numbers, or the dialog's records would come from further on in
    // the sequence.
    std::mt19937 same(11);
    std::vector<std::pair<int, int>> want;
    for (const Record& r : RandomRecords(7, same)) want.emplace_back(r.key, r.otherinfo);
    auto* table = prog.Find<QTableWidget>(IDC_LIST);
    EXPECT_EQ(TableRows(table, 7), want);
    for (const auto& [key, info] : want) {
        EXPECT_GE(key, 10);
        EXPECT_LE(key, 99);
    }
    // Row 8 is the first one past the seven records and has to be blank.
    EXPECT_EQ(table->item(8, 1)->text().toStdString(), "");
    EXPECT_EQ(prog.Find<QLabel>(IDC_LIST_CAPTION)->text().toStdString(), "L.r   L.length=7");
    EXPECT_TRUE(prog.Find(IDC_CHOOSE_SORT)->isEnabled());
}

TEST(PellamTypedDataGui, ARefusedLineComesBackAsTypedAndACorrectedOneIsTheHeap) {
    using namespace pellam;
    RunFolder folder;
    Program<CPellamDlg> prog;
    QWidget* w = prog.Window();
    // Unlike the random count, a bad line is not refused inside the dialog: the dialog closes as
    // accepted, the message box follows, and then the dialog opens again. That is why three
    // expectations are set up before the menu entry is chosen.
    auto first = ExpectDialog(
        w, "输入数据",
        [](QDialog& d) {
            QLineEdit* keys = EditOf(d, IDC_RECORD_KEYS);
            if (!keys) return d.reject();
            EXPECT_EQ(keys->text().toStdString(), "") << "no records yet";
            keys->setText("3,,4");
            PressButton(d, 1);
        },
        QDialog::Accepted);
    auto refusal = ExpectMessageBox(w, "Pellam", "第2个关键字是空的：逗号之前没有整数。");
    auto second = ExpectDialog(
        w, "输入数据",
        [](QDialog& d) {
            QLineEdit* keys = EditOf(d, IDC_RECORD_KEYS);
            if (!keys) return d.reject();
            EXPECT_EQ(keys->text().toStdString(), "3,,4") << "the line as typed";
            // These are full-width commas, so the test also shows that they separate keys as the
            // ASCII ones do.
            keys->setText("49，38，65，97");
            PressButton(d, 1);
        },
        QDialog::Accepted);
    ASSERT_TRUE(Choose(prog.platform.MainWindow(), "输入数据(&I)..."));
    ASSERT_TRUE(first.Wait());
    ASSERT_TRUE(refusal.Wait());
    ASSERT_TRUE(second.Wait());
    Drain();

    // Typed records carry only keys; their info is the position in the line, 1 to 4.
    EXPECT_EQ(TableRows(prog.Find<QTableWidget>(IDC_LIST), 4),
              (std::vector<std::pair<int, int>>{{49, 1}, {38, 2}, {65, 3}, {97, 4}}));
    EXPECT_EQ(prog.Find<QLabel>(IDC_LIST_CAPTION)->text().toStdString(), "H.r   H.length=4");
    EXPECT_TRUE(prog.Find(IDC_DEMO)->isEnabled());
    EXPECT_EQ(prog.dlg->H.length, 4);
    // Four records fill a binary tree of three levels: 1 node, 2 nodes, then the fourth record
    // alone.
    EXPECT_EQ(prog.dlg->treeDepth, 3);
}

TEST(RindleSaveDataGui, SavesTheFileTheReaderReadsBackAndIsOffWhileARunExists) {
    using namespace rindle;
    RunFolder folder;
    Program<CRindleDlg> prog;
    QtMainWindow* w = prog.platform.MainWindow();
    // Nothing to save yet.
    std::map<std::string, bool> states = MenuStates(w);
    EXPECT_TRUE(states.at("随机数据(&R)..."));
    EXPECT_TRUE(states.at("输入数据(&I)..."));
    EXPECT_FALSE(states.at("保存数据(&D)..."));

    auto read = ExpectFileDialog(w, folder.Write("ten.txt", kTen));
    prog.Click(IDC_READ_FILE);
    ASSERT_TRUE(read.Wait());
    auto* table = prog.Find<QTableWidget>(IDC_LIST);
    // Kept from before the save, to be compared once the saved file has been read back.
    const auto rows = TableRows(table, 10);
    EXPECT_TRUE(MenuStates(w).at("保存数据(&D)..."));

    const std::string path = (folder.Path() / "saved.txt").string();
    auto save = ExpectFileDialog(w, path, "保存数据");
    ASSERT_TRUE(Choose(w, "保存数据(&D)..."));
    ASSERT_TRUE(save.Wait());
    EXPECT_EQ(ReadAll(path), kTen) << "the format the reader reads";

    // Other records, then the saved file through 读取数据文件: the same rows again.
    auto other = ExpectFileDialog(w, folder.Write("two.txt", "2\n1 1\n2 2\n"));
    prog.Click(IDC_READ_FILE);
    ASSERT_TRUE(other.Wait());
    auto back = ExpectFileDialog(w, path);
    prog.Click(IDC_READ_FILE);
    ASSERT_TRUE(back.Wait());
    // The two-record file read in between makes this meaningful: the ten rows can only have come
    // from the saved file, not from what the table still showed.
    EXPECT_EQ(TableRows(table, 10), rows);
    EXPECT_EQ(prog.Find<QLabel>(IDC_LIST_CAPTION)->text().toStdString(), "L.r   L.length=10");

    // A run waiting for 下一步: all three are off, as 读取数据文件 is.
    auto chooser = ExpectChooser(w, "请选择要演示的排序方式", IDC_STRAIGHT);
    prog.Click(IDC_CHOOSE_SORT);
    ASSERT_TRUE(chooser.Wait());
    ASSERT_TRUE(PumpUntil("the run to wait at its first point",
                          [&] { return AtManualPoint(*prog.dlg, 1); }));
    // The map is a copy of the menu at one moment, so it is fetched again after each change of
    // state.
    states = MenuStates(w);
    EXPECT_FALSE(prog.Find(IDC_READ_FILE)->isEnabled());
    for (const char* entry : {"随机数据(&R)...", "输入数据(&I)...", "保存数据(&D)..."})
        EXPECT_FALSE(states.at(entry)) << entry;
    prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
    // The run is known to wait in manual mode here, so one click makes it automatic, and with the
    // slider at 0 it goes on without pauses.
    prog.Click(IDC_MODE);
    ASSERT_TRUE(PumpUntil("the run to end", [&] { return prog.dlg->RunFinished(); }));
    Drain();
    states = MenuStates(w);
    for (const char* entry : {"随机数据(&R)...", "输入数据(&I)...", "保存数据(&D)..."})
        EXPECT_TRUE(states.at(entry)) << entry;
}

}  // namespace
}  // namespace demo::gui
