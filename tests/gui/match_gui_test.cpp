#include "tests/gui/match_gui.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <algorithm>
#include <optional>

#include "match/match_dlg.h"
#include "tests/gui/gui_support.h"

namespace demo::gui {
namespace {

using namespace match;

class MatchGui : public ::testing::Test {
  protected:
    RunFolder folder;
    ModalGuard setUp;  // watches the dialogs of set-up, before the program's own guard exists
    std::optional<Program<CMatchDlg>> prog;

    // Opens Match with dialog 127 answered by typing the three texts.
    void Open(const std::string& s, const std::string& t, const std::string& pos) {
        auto input = ExpectInput([=](QDialog& d) { FillInput(&d, s, t, pos); }, QDialog::Accepted);
        prog.emplace();
        ASSERT_TRUE(input.Wait());
    }
    CMatchDlg& Dlg() { return *prog->dlg; }
    QtPlatform& Platform() { return prog->platform; }
    QTableWidget* Table(int id) { return prog->Find<QTableWidget>(id); }
    std::vector<std::string> Column(int id) {
        std::vector<std::string> out;
        for (int row = 0; row < Table(id)->rowCount(); ++row)
            out.push_back(Table(id)->item(row, 1) ? Table(id)->item(row, 1)->text().toStdString()
                                                  : "");
        return out;
    }
    void GoAutomaticFast() {
        prog->Find<QSlider>(IDC_SLIDER)->setValue(0);
        if (Dlg().Run().RunMode.load() == 0) prog->Click(IDC_MODE);
    }
    // Starts a run (the mode button is enabled by the first run only), then lets it go on
    // in automatic mode with no delay.
    void StartThenFast(int button) {
        const long before = Dlg().Run().PacingPoints();
        prog->Click(button);
        ASSERT_TRUE(PumpUntil("the run's first pause",
                              [&] { return Dlg().Run().PacingPoints() > before; }));
        GoAutomaticFast();
    }
    [[nodiscard]] bool WaitRunEnd() {
        return PumpUntil("the run's end", [&] { return Dlg().RunFinished(); });
    }
    // Presses "下一步" and waits until the run stands at its next pacing point.
    bool Step() {
        const long before = Dlg().Run().PacingPoints();
        prog->Click(IDC_NEXT);
        return PumpUntil("the next pacing point", [&] {
            return Dlg().Run().PacingPoints() > before || Dlg().RunFinished();
        });
    }
    // The drawing area's pixels.
    QImage Area() {
        return Platform().CanvasCopy().copy(0, 0, Dlg().Geo().AreaWidth, Dlg().Geo().AreaHeight);
    }
};

TEST_F(MatchGui, TheTypedStringsStandInTheirCellsAndTheControlsCarryTheirTexts) {
    Open("数据结构abc", "结构", "2");
    auto* w = Platform().MainWindow();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle().toStdString(), "Match");
    EXPECT_EQ(Dlg().Geo().AreaWidth, 614);
    EXPECT_EQ(Dlg().pos, 2);
    EXPECT_EQ(Len(Dlg().S), 7);
    EXPECT_EQ(prog->Find(IDC_NEXT_LIST)->geometry(),
              QRect(614, Dlg().Geo().AreaHeight - Dlg().ListH, 105, Dlg().ListH));
    EXPECT_EQ(Dlg().ListH, 68);
    // Both rows fit the list without scrolling.
    QTableWidget* next = Table(IDC_NEXT_LIST);
    EXPECT_TRUE(next->viewport()->rect().contains(next->visualItemRect(next->item(1, 0))));
    EXPECT_EQ(next->item(1, 0)->text().toStdString(), "[ 2]");
    // Character 3 of S, "结", is drawn whole in its cell at x 190: ink inside the cell,
    // nothing in the gap before the next one.
    bool ink = false, gap = false;
    const Rgb face = Dlg().Colour(kFace);
    for (int y = 50; y < 66; ++y) {
        for (int x = 190; x < 206; ++x) ink |= Platform().CanvasPixel(x, y) != face;
        for (int x = 212; x < 230; ++x) gap |= Platform().CanvasPixel(x, y) != face;
    }
    EXPECT_TRUE(ink);
    EXPECT_FALSE(gap);
    for (auto* b : w->findChildren<QAbstractButton*>())
        EXPECT_EQ(b->accessibleName(), b->text()) << b->objectName().toStdString();
    EXPECT_FALSE(prog->Find(IDC_KMP)->isEnabled());
    EXPECT_TRUE(prog->Find(IDC_NEXT)->isEnabled());
}

TEST_F(MatchGui, NextThenKmpShowsTheValuesAndTurnsTheConsultedRowRed) {
    Open("aaabaaaab", "aaaab", "1");
    const QImage idle = Area();
    StartThenFast(IDC_GET_NEXT);
    ASSERT_TRUE(WaitRunEnd()) << "the next run";
    Drain();
    EXPECT_EQ(Column(IDC_NEXT_LIST), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_TRUE(prog->Find(IDC_KMP)->isEnabled());
    EXPECT_FALSE(prog->Find(IDC_KMP_NEXTVAL)->isEnabled());
    // The next run erased its whole drawing: the area is pixel for pixel as before.
    EXPECT_TRUE(Area() == idle) << "the next run left something in the drawing area";

    // KMP in manual mode, step by step up to the first failure: row 3 (next[4]) turns red.
    prog->Click(IDC_MODE);
    ASSERT_EQ(Dlg().Run().RunMode.load(), 0);
    prog->Click(IDC_KMP);
    ASSERT_TRUE(PumpUntil("the first pause", [&] { return Dlg().Run().PacingPoints() >= 1; }));
    const QColor red(255, 0, 0);
    int redRow = -1;
    for (int k = 0; k < 40 && redRow < 0 && !Dlg().RunFinished(); ++k) {
        ASSERT_TRUE(Step()) << "step " << k;
        for (int row = 0; row < 5; ++row)
            if (Table(IDC_NEXT_LIST)->item(row, 1)->foreground().color() == red) redRow = row;
    }
    EXPECT_EQ(redRow, 3);
    if (redRow >= 0) {
        // Painted red, not only marked so (the list's text is smoothed: reddish pixels).
        QTableWidget* t = Table(IDC_NEXT_LIST);
        const QImage shown = t->viewport()->grab().toImage();
        const QRect cell = t->visualItemRect(t->item(redRow, 1));
        bool redInk = false;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                redInk |= qRed(shown.pixel(x, y)) > 200 && qGreen(shown.pixel(x, y)) < 160 &&
                          qBlue(shown.pixel(x, y)) < 160;
        EXPECT_TRUE(redInk) << "row " << redRow << " is not drawn red";
    }
    auto result = ExpectMessageBox(prog->Window(), "Match");
    GoAutomaticFast();
    ASSERT_TRUE(result.Wait());
    ASSERT_TRUE(WaitRunEnd()) << "the KMP run";
    Drain();
    const std::string message = result.Seen().text;
    EXPECT_EQ(message, "返回i-T[0]=5。模式串在主串的第5个字符处与主串匹配。");
    for (int row = 0; row < 5; ++row)
        EXPECT_NE(Table(IDC_NEXT_LIST)->item(row, 1)->foreground().color(), red) << row;
    // The pattern slid from 1 to 5 and was put back: no residue anywhere.
    EXPECT_TRUE(Area() == idle) << "the KMP run left something in the drawing area";
    EXPECT_EQ(prog->Find<QListWidget>(IDC_LISTING)->currentRow(), -1);
    if (std::getenv("DEMO_SCREENSHOTS"))
        Platform().MainWindow()->grab().save(QString::fromUtf8(std::getenv("DEMO_SCREENSHOTS")) +
                                             "/match-end.png");
}

TEST_F(MatchGui, EscOnTheInputDialogEndsTheProgramWithCodeZero) {
    std::string message;
    auto input =
        ExpectInput([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, QDialog::Rejected);
    auto box = ExpectMatchBox(&message);
    prog.emplace();
    ASSERT_TRUE(input.Wait());
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(message, "主串或模式串为空！");
    EXPECT_EQ(Platform().ExitCode(), 0);
}

// On this 1024-pixel-wide screen the drawing area (614 pixels) holds a main string of 11
// characters and a pattern of 12: a longer one is refused with that limit, and the dialog
// opens again with what was typed.
TEST_F(MatchGui, AStringLongerThanTheDrawingAreaHoldsIsRefusedAndTheDialogStaysAsTyped) {
    const std::string main12(12, 'a'), pattern13 = "abcabcabcabca";
    std::string mainMessage, patternMessage, reopenedMain, reopenedPattern;
    auto first =
        ExpectInput([&](QDialog& d) { FillInput(&d, main12, "ab", "1"); }, QDialog::Accepted);
    auto mainBox = ExpectMatchBox(&mainMessage);
    const auto text = [](QDialog& d, int id) {
        auto* edit = d.findChild<QLineEdit*>(QString::number(id));
        return edit ? edit->text().toStdString() : std::string("(no edit)");
    };
    auto second = ExpectInput(
        [&](QDialog& d) {
            reopenedMain = text(d, IDC_MAIN_TEXT);
            FillInput(&d, "aaabaaaab", pattern13, "1");
        },
        QDialog::Accepted);
    auto patternBox = ExpectMatchBox(&patternMessage);
    auto third = ExpectInput(
        [&](QDialog& d) {
            reopenedPattern = text(d, IDC_PATTERN_TEXT);
            FillInput(&d, "aaabaaaab", "aaaab", "1");
        },
        QDialog::Accepted);
    prog.emplace();
    ASSERT_TRUE(first.Wait());
    ASSERT_TRUE(mainBox.Wait());
    ASSERT_TRUE(second.Wait());
    ASSERT_TRUE(patternBox.Wait());
    ASSERT_TRUE(third.Wait());
    EXPECT_EQ(Dlg().Geo().AreaWidth, 614);
    EXPECT_EQ(mainMessage,
              "主串过长，无法在绘图区中显示！此屏幕上最多11个字符（输入了12个），请重新输入。");
    EXPECT_EQ(reopenedMain, main12);
    EXPECT_EQ(patternMessage,
              "模式串过长，无法在绘图区中显示！此屏幕上最多12个字符（输入了13个），请重新输入。");
    EXPECT_EQ(reopenedPattern, pattern13);
    EXPECT_EQ(Len(Dlg().S), 9);
    EXPECT_EQ(Len(Dlg().T), 5);
    EXPECT_TRUE(Platform().MainWindow()->isVisible());
}

TEST_F(MatchGui, ClosingDuringASlideEndsTheRunAndTheProgram) {
    Open("aaabaaaab", "aaaab", "3");
    prog->Click(IDC_NAIVE);
    ASSERT_TRUE(PumpUntil("the first pause", [&] { return Dlg().Run().PacingPoints() >= 1; }));
    ASSERT_TRUE(Step());
    // Line 6: the pattern now slides from 1 to 3, 80 frames of 33 ms.
    const QImage row = Platform().CanvasCopy().copy(0, 150, 614, 16);
    prog->Click(IDC_NEXT);
    ASSERT_TRUE(PumpUntil("the pattern's first frame",
                          [&] { return Platform().CanvasCopy().copy(0, 150, 614, 16) != row; }));
    ASSERT_FALSE(Dlg().RunFinished());
    prog->Click(IDC_EXIT);
    ASSERT_TRUE(
        PumpUntil("the window to close", [&] { return !Platform().MainWindow()->isVisible(); }));
    EXPECT_TRUE(Dlg().RunFinished());
}

TEST_F(MatchGui, ClosingWhileTheResultMessageIsOpenEndsCleanly) {
    Open("aaabaaaab", "aaaab", "1");
    std::string message;
    // The program closes with the box still open.
    auto box = ExpectMatchBox(&message, [&](QMessageBox&) { Platform().MainWindow()->reject(); });
    StartThenFast(IDC_NAIVE);
    ASSERT_TRUE(box.Wait());
    ASSERT_TRUE(PumpUntil("the close", [&] { return !Platform().MainWindow()->isVisible(); }));
    EXPECT_EQ(message, "返回i-T[0]=5。模式串在主串的第5个字符处与主串匹配。");
    EXPECT_TRUE(Dlg().RunFinished());
}

}  // namespace
}  // namespace demo::gui
