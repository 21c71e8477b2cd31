// The window menu's own entries of Match and Corvane on the real dialogs: 重新输入字符串 with
// a refused string shown again as typed, then strings that leave the window as a program
// started with them shows it, and Esc that keeps everything; 生成随机大文件 with a count the
// dialog refuses, the file named in a message and found where the big-file dialog opens, and
// both entries off while a run exists.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QSlider>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "corvane/random_big_file.h"
#include "shell/random_data.h"
#include "tests/gui/corvane_gui.h"
#include "tests/gui/match_gui.h"
#include "tests/gui/window_menu.h"

namespace demo::gui {
namespace {

const char* const kNewStrings = "重新输入字符串(&T)...";
const char* const kRandomBigFile = "生成随机大文件(&R)...";

std::string EditText(QDialog& d, int id) {
    QLineEdit* e = EditOf(d, id);
    return e ? e->text().toStdString() : "";
}

// What Match shows: the canvas, the two lists (texts, colours, places) and the KMP buttons.
struct MatchScreen {
    QImage canvas;
    std::string controls;
};

// "[ #rrggbb]", a cell with no text and a colour, as "[ ]".
std::string WithoutEmptyCellColours(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const bool colouredBlank =
            text.compare(i, 3, "[ #") == 0 && i + 10 <= text.size() && text[i + 9] == ']' &&
            std::all_of(text.begin() + static_cast<long>(i) + 3,
                        text.begin() + static_cast<long>(i) + 9,
                        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
        if (colouredBlank) {
            out += "[ ]";
            i += 10;
        } else {
            out += text[i++];
        }
    }
    return out;
}

MatchScreen ScreenOfMatch(Program<match::CMatchDlg>& prog) {
    const QtScreen all = ScreenOf(prog.platform);
    std::ostringstream d;
    for (int id :
         {match::IDC_NEXT_LIST, match::IDC_NEXTVAL_LIST, match::IDC_KMP, match::IDC_KMP_NEXTVAL,
          match::IDC_NAIVE, match::IDC_GET_NEXT, match::IDC_GET_NEXTVAL}) {
        const QRect g = prog.Find(id)->geometry();
        // A cell with no text looks the same whatever its colour, and with no item at all.
        const std::string shown = WithoutEmptyCellColours(all.controls.at(id));
        d << id << " at " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height() << ": "
          << shown << "\n";
    }
    return {all.canvas, d.str()};
}

class MatchNewStringsGui : public ::testing::Test {
  protected:
    RunFolder folder;
    ModalGuard setUp;  // watches set-up's dialog 127, before the program's own guard exists
    std::optional<Program<match::CMatchDlg>> prog;

    void Open(const std::string& s, const std::string& t, const std::string& pos) {
        auto input = ExpectInput([=](QDialog& d) { FillInput(&d, s, t, pos); }, QDialog::Accepted);
        prog.emplace();
        ASSERT_TRUE(input.Wait());
        Drain();
    }
    match::CMatchDlg& Dlg() { return *prog->dlg; }
    // A whole run at no delay in automatic mode; a matching run's result box is closed.
    void RunToEnd(int button, bool resultBox) {
        std::optional<MessageBoxExpectation> result;
        if (resultBox) result.emplace(ExpectMessageBox(prog->Window(), "Match"));
        const long before = Dlg().Run().PacingPoints();
        prog->Click(button);
        ASSERT_TRUE(PumpUntil("the run's first pause",
                              [&] { return Dlg().Run().PacingPoints() > before; }));
        prog->Find<QSlider>(match::IDC_SLIDER)->setValue(0);
        if (Dlg().Run().RunMode.load() == 0) prog->Click(match::IDC_MODE);
        if (result) {
            ASSERT_TRUE(result->Wait());
        }
        ASSERT_TRUE(PumpUntil("the run's end", [&] { return Dlg().RunFinished(); }));
        Drain();
    }
};

TEST_F(MatchNewStringsGui, NewStringsShowTheWindowOfAProgramStartedWithThem) {
    Open("aaabaaaab", "aaaab", "1");
    RunToEnd(match::IDC_GET_NEXT, false);
    RunToEnd(match::IDC_KMP, true);
    RunToEnd(match::IDC_GET_NEXTVAL, false);
    QtMainWindow* w = prog->platform.MainWindow();
    EXPECT_TRUE(prog->Find(match::IDC_KMP)->isEnabled());

    // An empty main string: refused with a message, and the dialog comes back as typed.
    auto first = ExpectInput(
        [](QDialog& d) {
            EXPECT_EQ(EditText(d, match::IDC_MAIN_TEXT), "aaabaaaab") << "the present strings";
            EXPECT_EQ(EditText(d, match::IDC_PATTERN_TEXT), "aaaab");
            EXPECT_EQ(EditText(d, match::IDC_START_POS), "1");
            if (QLineEdit* main = EditOf(d, match::IDC_MAIN_TEXT)) main->clear();
            FillInput(&d, "", "abd", "2");
        },
        QDialog::Accepted);
    auto refusal = ExpectMessageBox(w, "Match", "主串或模式串为空！请重新输入。");
    auto second = ExpectInput(
        [](QDialog& d) {
            EXPECT_EQ(EditText(d, match::IDC_MAIN_TEXT), "");
            EXPECT_EQ(EditText(d, match::IDC_PATTERN_TEXT), "abd") << "as typed";
            EXPECT_EQ(EditText(d, match::IDC_START_POS), "2");
            FillInput(&d, "abcabd", "abd", "2");
        },
        QDialog::Accepted);
    ASSERT_TRUE(Choose(w, kNewStrings));
    ASSERT_TRUE(first.Wait());
    ASSERT_TRUE(refusal.Wait());
    ASSERT_TRUE(second.Wait());
    Drain();
    EXPECT_EQ(Dlg().MainText, "abcabd");
    EXPECT_EQ(Dlg().pos, 2);
    EXPECT_FALSE(prog->Find(match::IDC_KMP)->isEnabled()) << "next is to be computed again";
    EXPECT_FALSE(prog->Find(match::IDC_KMP_NEXTVAL)->isEnabled());
    const MatchScreen made = ScreenOfMatch(*prog);

    // Esc then keeps all of it, and the program goes on.
    auto esc = ExpectInput(
        [](QDialog& d) {
            EXPECT_EQ(EditText(d, match::IDC_MAIN_TEXT), "abcabd");
            QTest::keyClick(&d, Qt::Key_Escape);
        },
        QDialog::Rejected);
    ASSERT_TRUE(Choose(w, kNewStrings));
    ASSERT_TRUE(esc.Wait());
    Drain();
    EXPECT_TRUE(w->isVisible()) << "Esc here does not end the program";
    const MatchScreen kept = ScreenOfMatch(*prog);
    EXPECT_TRUE(kept.canvas == made.canvas) << "Esc changed the drawing";
    EXPECT_EQ(kept.controls, made.controls);

    // A program started with the new strings shows the very same.
    prog.reset();
    Open("abcabd", "abd", "2");
    const MatchScreen fresh = ScreenOfMatch(*prog);
    EXPECT_EQ(made.controls, fresh.controls);
    ASSERT_EQ(made.canvas.size(), fresh.canvas.size());
    long differ = 0;
    for (int y = 0; y < fresh.canvas.height(); ++y)
        for (int x = 0; x < fresh.canvas.width(); ++x)
            differ += made.canvas.pixel(x, y) != fresh.canvas.pixel(x, y);
    EXPECT_EQ(differ, 0) << "canvas pixels that differ from a program started with the strings";
}

TEST_F(MatchNewStringsGui, OffWhileARunExists) {
    Open("aaabaaaab", "aaaab", "1");
    QtMainWindow* w = prog->platform.MainWindow();
    EXPECT_TRUE(MenuStates(w).at(kNewStrings));
    prog->Click(match::IDC_NAIVE);
    ASSERT_TRUE(PumpUntil("the naive run's first pause", [&] { return AtManualPoint(Dlg(), 1); }));
    EXPECT_FALSE(MenuStates(w).at(kNewStrings));
    RunToEnd(match::IDC_NEXT, true);  // 下一步 lets it on; then automatic to its end
    EXPECT_TRUE(MenuStates(w).at(kNewStrings));
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CorvaneRandomBigFileGui, TheFileIsNamedAndTheBigFileDialogFindsItWhereItOpens) {
    using namespace corvane;
    RunFolder folder;
    folder.Write(RandomBigFileName(1), "1 1\n");  // the user's: kept, the next name is taken
    Program<CCorvaneDlg> prog;
    prog.dlg->SeedRandom(21);
    QtMainWindow* w = prog.platform.MainWindow();
    EXPECT_TRUE(MenuStates(w).at(kRandomBigFile));

    auto refusal =
        ExpectFieldMessage("生成随机大文件", "Corvane", "请输入一个介于 1 和 100 之间的整数。");
    auto dialog = ExpectDialog(
        w, "生成随机大文件",
        [](QDialog& d) {
            QLineEdit* count = EditOf(d, demo::IDC_RECORD_COUNT);
            if (!count) return d.reject();
            EXPECT_EQ(count->text().toStdString(), "20");
            count->setText("101");
            PressButton(d, 1);  // the box, and the dialog stays
            EXPECT_TRUE(d.isVisible());
            count->setText("12");
            PressButton(d, 1);
        },
        QDialog::Accepted);
    const std::string here = std::filesystem::current_path().string();
    const std::string name = RandomBigFileName(2);
    auto told = ExpectMessageBox(
        w, "Corvane", "已生成随机大文件“" + name + "”（12个记录），保存在文件夹“" + here + "”中。");
    ASSERT_TRUE(Choose(w, kRandomBigFile));
    ASSERT_TRUE(refusal.Wait());
    ASSERT_TRUE(dialog.Wait());
    ASSERT_TRUE(told.Wait());
    Drain();
    EXPECT_EQ(ReadAll(folder.Path() / RandomBigFileName(1)), "1 1\n");
    std::mt19937 same(21);
    const std::vector<Record> records = RandomBigFileRecords(12, same);
    EXPECT_EQ(ReadAll(folder.Path() / name), BigFileText(records));

    // The big-file dialog opens in that folder, and the file's name alone chooses it.
    auto input = ExpectInput(w, 129, "3", true);
    const QString caption = QString::fromUtf8("请选择待排序的无序大文件");
    const QString folderPath = QString::fromStdString(folder.Path().string());
    auto choose = Expectation(
        "the big-file dialog answered with the new file's name",
        [w, caption](QWidget* d) {
            return qobject_cast<QFileDialog*>(d) && d->parentWidget() == w &&
                   d->windowTitle() == caption;
        },
        [name, folderPath](QWidget* d) {
            auto* dlg = static_cast<QFileDialog*>(d);
            EXPECT_EQ(QFileInfo(dlg->directory().absolutePath()).canonicalFilePath(),
                      QFileInfo(folderPath).canonicalFilePath());
            auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit) {
                ADD_FAILURE() << "no file name box in " << Describe(d);
                dlg->reject();
                return;
            }
            edit->setText(QString::fromStdString(name));
            QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
        },
        [](QDialog&, int result) -> std::string {
            return result == QDialog::Accepted ? "" : "it closed rejected";
        },
        std::source_location::current());
    prog.Click(IDC_MAKE_SMALL);
    ASSERT_TRUE(input.Wait());
    ASSERT_TRUE(PumpUntil("BeginRun", [&] { return prog.Find(IDC_MODE)->isEnabled(); }));
    EXPECT_FALSE(MenuStates(w).at(kRandomBigFile)) << "off while a run exists";
    // On at no delay: the file is asked for after BeginRun's pacing point.
    prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
    prog.Click(IDC_MODE);
    ASSERT_TRUE(choose.Wait());
    ASSERT_TRUE(PumpUntil("the first run's end", [&] { return prog.dlg->RunFinished(); }));
    Drain();
    // The small files hold the file's records, three by three, each sorted by key.
    std::string want;
    for (size_t start = 0; start < records.size(); start += 3) {
        std::vector<Record> part(records.begin() + long(start), records.begin() + long(start) + 3);
        std::stable_sort(part.begin(), part.end(),
                         [](const Record& a, const Record& b) { return a.key < b.key; });
        want += BigFileText(part);
    }
    std::string got;
    for (int i = 0; i < 4; ++i) got += ReadAll(folder.Path() / std::to_string(i));
    EXPECT_EQ(got, want);
    EXPECT_EQ(prog.dlg->k, 4);
    EXPECT_TRUE(MenuStates(w).at(kRandomBigFile));
}

}  // namespace
}  // namespace demo::gui
