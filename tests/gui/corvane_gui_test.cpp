// Corvane's real dialogs offscreen: the layout, both runs end to end with the dialogs answered
// as a user would, and closing in the middle of the merge or while a step message is open.
#include "tests/gui/corvane_gui.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

namespace demo::gui {
namespace {

using namespace corvane;

// The message box shown now, if any.
QMessageBox* OpenMessageBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename() != "text") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CorvaneGui : public ::testing::Test {
  protected:
    RunFolder folder;
    Program<CCorvaneDlg> prog;

    CCorvaneDlg& Dlg() { return *prog.dlg; }
    QTableWidget* Table(int id) { return prog.Find<QTableWidget>(id); }
    bool Enabled(int id) { return prog.Find(id)->isEnabled(); }
    std::string Folder() { return std::filesystem::current_path().string(); }
    [[nodiscard]] bool WaitRunEnd() {
        return PumpUntil("the run's end", [&] { return Dlg().RunFinished(); });
    }
    // The run waits at BeginRun's pacing point: switch it to automatic with no delay.
    void GoAutomaticFast() {
        ASSERT_TRUE(PumpUntil("BeginRun", [&] { return Enabled(IDC_MODE); }));
        prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
        if (Dlg().Run().RunMode.load() == 0) prog.Click(IDC_MODE);
    }
    void RunSmallFiles(const std::string& big) {
        std::string caption;
        auto input = ExpectInput(prog.Window(), 129, "3", true, &caption);
        auto file = ExpectFileDialog(prog.Window(), big, "请选择待排序的无序大文件");
        prog.Click(IDC_MAKE_SMALL);
        ASSERT_TRUE(input.Wait());
        EXPECT_EQ(caption, "构造有序小文件");
        GoAutomaticFast();  // the file is asked for after BeginRun's pacing point
        ASSERT_TRUE(file.Wait());
        ASSERT_TRUE(WaitRunEnd()) << "the small files";
    }
};

TEST_F(CorvaneGui, OpensLaidOutWithOnlyTheFirstRunAndExit) {
    auto* w = prog.platform.MainWindow();
    EXPECT_EQ(w->windowTitle().toStdString(), "利用败者树实现外部排序算法");
    const Geometry& g = Dlg().Geo();
    EXPECT_EQ(g.ClientWidth, 1024);
    const int C = (g.ClientHeight - 110) / 3;
    EXPECT_EQ(prog.Find(IDC_BIG_LIST)->geometry(), QRect(0, 20, 110, g.AreaHeight - 20));
    EXPECT_EQ(prog.Find(IDC_M_LIST)->geometry(), QRect(768, 90, 110, C));
    EXPECT_EQ(prog.Find(IDC_LISTING)->geometry(), QRect(768, C + 110, 256, 2 * C));
    const int bw = prog.Find(IDC_MAKE_SMALL)->width();
    EXPECT_EQ(prog.Find(IDC_EXIT)->x(), 9 * (768 / 10) - bw / 2);
    EXPECT_TRUE(Enabled(IDC_MAKE_SMALL));
    EXPECT_TRUE(Enabled(IDC_EXIT));
    for (int id : {IDC_MAKE_BIG, IDC_MODE, IDC_NEXT}) EXPECT_FALSE(Enabled(id)) << id;
    for (int id : kListIds) EXPECT_TRUE(prog.Find(id)->isHidden()) << id;
    EXPECT_TRUE(prog.Find(IDC_LISTING_TITLE)->isHidden());
    EXPECT_TRUE(prog.Find(IDC_SLIDER)->isHidden()) << "manual mode hides the slider";
    for (auto* b : w->findChildren<QAbstractButton*>())
        EXPECT_EQ(b->accessibleName(), b->text()) << b->objectName().toStdString();
    const Rgb face = Dlg().Colour(kFace);
    EXPECT_EQ(prog.platform.CanvasPixel(400, 300), face);
}

TEST_F(CorvaneGui, BothRunsEndToEnd) {
    // 9 passes the dialog and is refused by the program; nothing starts.
    {
        auto input = ExpectInput(prog.Window(), 129, "9", false);
        auto refusal = ExpectMessageBox(prog.Window(), "Corvane",
                                        "设置的有序小文件中的数据个数太多，无法演示。");
        prog.Click(IDC_MAKE_SMALL);
        ASSERT_TRUE(input.Wait());
        ASSERT_TRUE(refusal.Wait());
    }
    EXPECT_FALSE(Dlg().RunExists());

    RunSmallFiles(folder.Write("big.txt", kTwenty));
    EXPECT_EQ(Dlg().k, 7);
    EXPECT_EQ(ReadFile("0"), "39 3\n49 2\n51 1\n");
    EXPECT_EQ(ReadFile("6"), "24 20\n89 19\n");
    EXPECT_TRUE(Enabled(IDC_MAKE_BIG));
    EXPECT_FALSE(Enabled(IDC_MAKE_SMALL));
    EXPECT_FALSE(prog.Find<QLabel>(IDC_LISTING_TITLE)->isHidden());
    EXPECT_EQ(prog.Find<QListWidget>(IDC_LISTING)->currentRow(), -1);
    EXPECT_EQ(Table(IDC_M_LIST)->columnCount(), 0) << "the merge sets up its own columns";

    prog.Find<QSlider>(IDC_SLIDER)->setValue(0);  // EndRun put it back to 1000
    std::string caption;
    auto output = ExpectInput(prog.Window(), 130, "sorted.txt", false, &caption);
    prog.Click(IDC_MAKE_BIG);
    ASSERT_TRUE(output.Wait());
    ASSERT_TRUE(WaitRunEnd()) << "the merge";
    EXPECT_EQ(caption, "构造有序大文件");
    EXPECT_EQ(ReadFile("sorted.txt"),
              "1 11\n3 14\n4 17\n13 18\n14 7\n15 9\n24 20\n27 16\n29 6\n30 10\n"
              "38 5\n39 3\n46 4\n48 12\n49 2\n51 1\n52 13\n61 8\n63 15\n89 19\n");
    EXPECT_EQ(FilesIn(Folder()), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6",
                                                           "big.txt", "sorted.txt"}));
    EXPECT_EQ(Table(IDC_BIG_LIST)->rowCount(), 20);
    EXPECT_EQ(Table(IDC_BIG_LIST)->item(19, 0)->text().toStdString(), "89");
    EXPECT_EQ(prog.Find<QLabel>(IDC_BIG_TITLE)->text().toStdString(), "排序大文件");
    for (int id : kListIds) EXPECT_TRUE(prog.Find(id)->isHidden()) << id;
    for (int id : {IDC_MAKE_SMALL, IDC_MAKE_BIG, IDC_MODE, IDC_NEXT})
        EXPECT_FALSE(Enabled(id)) << id;

    // The tree stays drawn: the winner's node in its colour, every leaf box in its own.
    Drain();
    const Point root = Dlg().NodePos[0];
    EXPECT_EQ(prog.platform.CanvasPixel(root.x, root.y + 18), Dlg().Colour(kNodeFill));
    for (int i = 0; i <= 7; ++i) {
        const Point leaf = Dlg().NodePos[static_cast<size_t>(i == 7 ? 14 : 7 + i)];
        EXPECT_EQ(prog.platform.CanvasPixel(leaf.x + 23, leaf.y - 2), Dlg().Colour(kLeafFill))
            << "leaf " << i;
    }
    if (std::getenv("DEMO_SCREENSHOTS"))
        prog.platform.MainWindow()->grab().save(QString::fromUtf8(std::getenv("DEMO_SCREENSHOTS")) +
                                                "/corvane-end.png");
}

// 构造有序小文件, N = 3, 下一步, and the file dialog cancelled: the run ends there with no
// message, and 构造有序小文件 can be pressed again, which then makes the small files.
TEST_F(CorvaneGui, ACancelledBigFileLeavesTheFirstRunToPressAgain) {
    auto input = ExpectInput(prog.Window(), 129, "3", true);
    auto cancel = ExpectFileDialogCancelled(prog.Window(), "请选择待排序的无序大文件");
    prog.Click(IDC_MAKE_SMALL);
    ASSERT_TRUE(input.Wait());
    ASSERT_TRUE(PumpUntil("BeginRun", [&] { return Enabled(IDC_NEXT); }));
    prog.Click(IDC_NEXT);
    ASSERT_TRUE(cancel.Wait());
    ASSERT_TRUE(WaitRunEnd()) << "the run ends with the cancelled file";
    // A message box the run opened would be claimed by no expectation, which fails the test.
    EXPECT_EQ(OpenMessageBox(), nullptr);
    EXPECT_TRUE(Enabled(IDC_MAKE_SMALL));
    for (int id : {IDC_MAKE_BIG, IDC_MODE, IDC_NEXT}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(prog.Find(IDC_BIG_LIST)->isHidden());
    EXPECT_TRUE(prog.Find(IDC_BIG_TITLE)->isHidden());
    EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{});

    RunSmallFiles(folder.Write("big.txt", kTwenty));
    EXPECT_EQ(Dlg().k, 7);
    EXPECT_EQ(ReadFile("0"), "39 3\n49 2\n51 1\n");
    EXPECT_TRUE(Enabled(IDC_MAKE_BIG));
    EXPECT_FALSE(Enabled(IDC_MAKE_SMALL));
}

TEST_F(CorvaneGui, ClosingInTheMiddleOfTheMergeWritesNoOutput) {
    RunSmallFiles(folder.Write("big.txt", kTwenty));
    prog.Find<QSlider>(IDC_SLIDER)->setValue(5);  // steps of 5 ms: the merge takes a while
    auto output = ExpectInput(prog.Window(), 130, "sorted.txt", true);
    prog.Click(IDC_MAKE_BIG);
    ASSERT_TRUE(output.Wait());
    ASSERT_TRUE(PumpUntil("two records of the output",
                          [&] { return Table(IDC_BIG_LIST)->rowCount() >= 2; }));
    ASSERT_TRUE(Dlg().RunExists());
    ASSERT_TRUE(prog.Close()) << "waited for the window to close";
    EXPECT_TRUE(Dlg().RunFinished());
    EXPECT_EQ(FilesIn(Folder()),
              (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "big.txt"}))
        << "no output, not even in part";
}

// In manual mode a step message is a message box: closing the program while it is open ends
// the run there. The first small file is complete, the second never begun.
TEST_F(CorvaneGui, ClosingWhileAStepMessageIsOpen) {
    Dlg().manualFrameMs = 1;
    auto input = ExpectInput(prog.Window(), 129, "3", false);
    auto file = ExpectFileDialog(prog.Window(), folder.Write("big.txt", kTwenty),
                                 "请选择待排序的无序大文件");
    prog.Click(IDC_MAKE_SMALL);
    ASSERT_TRUE(input.Wait());
    // A message box runs a loop of its own: the stepping is done from a timer, as a user's
    // clicks would come.
    std::string last;
    std::vector<std::string> filesWhileOpen;
    bool closed = false;
    QTimer stepper;
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        if (closed) return;
        if (QMessageBox* box = OpenMessageBox()) {
            last = box->text().toStdString();
            if (last != "filename=1") {
                QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
                return;
            }
            filesWhileOpen = FilesIn(Folder());
            closed = true;
            prog.platform.MainWindow()->reject();
        } else if (Enabled(IDC_NEXT) && Dlg().Run().WaitingAt(Dlg().Run().PacingPoints())) {
            QTest::mouseClick(prog.Find<QPushButton>(IDC_NEXT), Qt::LeftButton);
        }
    });
    stepper.start(5);
    ASSERT_TRUE(file.Wait());  // asked for after BeginRun's pacing point, which the stepper passes
    ASSERT_TRUE(PumpUntil("the steps to the second file's name and the close",
                          [&] { return closed && !prog.platform.MainWindow()->isVisible(); }))
        << "last message: " << last;
    stepper.stop();
    EXPECT_EQ(filesWhileOpen, (std::vector<std::string>{"0", "big.txt"}));
    EXPECT_TRUE(Dlg().RunFinished());
    EXPECT_EQ(OpenMessageBox(), nullptr) << "closing the program closes its box";
    EXPECT_EQ(FilesIn(Folder()), (std::vector<std::string>{"0", "big.txt"}));
    EXPECT_EQ(ReadFile("0"), "39 3\n49 2\n51 1\n");
}

}  // namespace
}  // namespace demo::gui
