// Going back in Corvane's runs on Qt: after a step back the canvas, the widgets and the list
// views' columns are those of the point before, and the run then ends as one stepped straight
// there; the step keys with the focus on each control that takes it; the saved picture is
// the drawing area as the window shows it, the lists standing on it included.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QMessageBox>
#include <QSlider>
#include <QTableWidget>
#include <fstream>
#include <map>

#include "shell/file_read.h"
#include "tests/gui/corvane_gui.h"
#include "tests/gui/export_support.h"

namespace demo::gui {
namespace {

using namespace corvane;

// The columns of every list view, which the screen of gui_support leaves out.
std::map<int, std::string> ColumnsOf(QWidget* window) {
    std::map<int, std::string> out;
    for (auto* t : window->findChildren<QTableWidget*>()) {
        std::string s;
        for (int c = 0; c < t->columnCount(); ++c) {
            const QTableWidgetItem* h = t->horizontalHeaderItem(c);
            s += "[" + (h ? h->text().toStdString() : "") + " " +
                 std::to_string(t->columnWidth(c)) + "]";
        }
        out[t->objectName().toInt()] = s;
    }
    return out;
}

// The folder's files other than text/, with their content.
std::map<std::string, std::string> FilesOf(const std::filesystem::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name == "text") continue;
        std::ifstream in(e.path(), std::ios::binary);
        out[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

QMessageBox* StepMessageOver(QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(OpenModal());
    return box && box->parentWidget() == window ? box : nullptr;
}

// Answers each step message with 确定 as it comes up, as a user does in manual mode. A box
// runs a loop of its own inside whatever wait is going on, so the answer comes from a timer.
class StepMessageAnswerer {
  public:
    explicit StepMessageAnswerer(QWidget* window) {
        QObject::connect(&timer_, &QTimer::timeout, [this, window] {
            QMessageBox* box = StepMessageOver(window);
            if (!box || box->windowTitle() != QStringLiteral("Corvane") ||
                box->buttons().size() != 1)
                return;
            texts.push_back(box->text().toStdString());
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        });
        timer_.start(5);
    }
    std::vector<std::string> texts;

  private:
    QTimer timer_;
};

// Corvane in a run folder of its own with the twenty-record sample as big.txt.
struct Session {
    RunFolder folder;
    Program<CCorvaneDlg> prog;
    StepMessageAnswerer messages{prog.Window()};
    std::string big = folder.Write("big.txt", kTwenty);

    Session() { Dlg().manualFrameMs = 1; }
    CCorvaneDlg& Dlg() { return *prog.dlg; }
    QWidget* Window() { return prog.Window(); }

    // The first run started in manual mode with N = 3; its file dialog is answered when the
    // run asks, after its first point.
    [[nodiscard]] bool StartSmall(std::optional<Expectation>& file) {
        auto input = ExpectInput(Window(), 129, "3", false);
        file.emplace(ExpectFileDialog(Window(), big, "请选择待排序的无序大文件"));
        prog.Click(IDC_MAKE_SMALL);
        return input.Wait();
    }

    // The small files made by the first run in automatic mode, then the merge started in
    // manual mode; dialog 130 is answered with `out` when the merge asks.
    [[nodiscard]] bool StartMerge(std::optional<Expectation>& output,
                                  const std::string& out = "sorted.txt") {
        std::optional<Expectation> file;
        if (!StartSmall(file)) return false;
        if (!PumpUntil("BeginRun", [&] { return prog.Find(IDC_MODE)->isEnabled(); })) return false;
        prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
        prog.Click(IDC_MODE);
        if (!file->Wait() || !PumpUntil("the small files", [&] { return Dlg().RunFinished(); }) ||
            Dlg().k != 7)
            return false;
        // Manual as at the program's start: the automatic run left the gate open.
        Dlg().OnToggleMode();
        Dlg().Run().StepGate = 1;
        output.emplace(ExpectInput(Window(), 130, out, false));
        prog.Click(IDC_MAKE_BIG);
        return true;
    }
};

struct Seen {
    QtScreen screen;
    std::map<int, std::string> columns;
    std::map<std::string, std::string> files;
};

Seen SeenIn(Session& s) {
    Drain();
    return {ScreenOf(s.prog.platform), ColumnsOf(s.Window()), FilesOf(s.folder.Path())};
}

// Files being written: their temporary names begin with a dot.
long Temporary(const std::map<std::string, std::string>& files) {
    return std::count_if(files.begin(), files.end(),
                         [](const auto& f) { return f.first[0] == '.'; });
}

void ExpectSame(const Seen& got, const Seen& want) {
    EXPECT_EQ(Differences(got.screen, want.screen), "");
    EXPECT_EQ(got.columns, want.columns);
    EXPECT_EQ(got.files, want.files);
}

// Back from point 18 of the first run, with small file 0 open after two step messages, and
// from the last point of the merge, after its output was written.
TEST(CorvaneStepBackGui, BackShowsThePointBeforeAndTheRunEndsAsADirectOne) {
    struct Case {
        const char* what;
        bool merge;
        long k;
    };
    for (const Case& c :
         {Case{"small files, point 18", false, 18}, Case{"merge, the last point", true, 476}}) {
        SCOPED_TRACE(c.what);
        const auto start = [&c](Session& s, std::optional<Expectation>& dialog) {
            return c.merge ? s.StartMerge(dialog) : s.StartSmall(dialog);
        };
        Seen want, wantEnd;
        {
            Session direct;
            std::optional<Expectation> dialog;
            ASSERT_TRUE(start(direct, dialog));
            ASSERT_TRUE(StepOn(direct.Dlg(), 1, c.k - 1));
            ASSERT_TRUE(dialog->Wait());
            want = SeenIn(direct);
            ASSERT_TRUE(StepToEnd(direct.Dlg(), c.k - 1));
            wantEnd = SeenIn(direct);
        }
        Session back;
        std::optional<Expectation> dialog;
        ASSERT_TRUE(start(back, dialog));
        ASSERT_TRUE(StepOn(back.Dlg(), 1, c.k));
        ASSERT_TRUE(dialog->Wait());
        const size_t messages = back.messages.texts.size();
        back.Dlg().StepBack();
        ASSERT_TRUE(PumpUntil("the run to stand at the point before",
                              [&] { return StandingAt(back.Dlg(), c.k - 1); }));
        const Seen got = SeenIn(back);
        EXPECT_EQ(Differences(got.screen, want.screen), "");
        EXPECT_EQ(got.columns, want.columns);
        EXPECT_EQ(back.messages.texts.size(), messages) << "the replay showed a step message";
        // A file open at k was dropped on the way back; one open at k - 1 is open again.
        EXPECT_EQ(Temporary(got.files), Temporary(want.files));
        ASSERT_TRUE(StepToEnd(back.Dlg(), c.k - 1));
        ExpectSame(SeenIn(back), wantEnd);
    }
}

// The box that closes itself, shown now.
QWidget* TimedBox() {
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == QStringLiteral("100") && t->isVisible()) return t;
    return nullptr;
}

// In automatic mode the first run's last step message is a box that closes itself, shown after
// the last point, when lists m and 1100 have got the merge's columns. Page Up, pressed where
// the keys go, goes back to the last point, the columns as they were there.
TEST(CorvaneStepBackGui, BackDuringTheLastStepMessageGoesToTheLastPoint) {
    Seen want;
    {
        Session direct;
        std::optional<Expectation> file;
        ASSERT_TRUE(direct.StartSmall(file));
        ASSERT_TRUE(StepOn(direct.Dlg(), 1, 149));
        ASSERT_TRUE(file->Wait());
        want = SeenIn(direct);
    }
    Session s;
    std::optional<Expectation> file;
    ASSERT_TRUE(s.StartSmall(file));
    ASSERT_TRUE(StepOn(s.Dlg(), 1, 148));
    ASSERT_TRUE(file->Wait());
    QWidget* w = s.Window();
    w->activateWindow();
    ASSERT_TRUE(PumpUntil("the main window active", [&] { return w->isActiveWindow(); }));
    s.prog.Find<QSlider>(IDC_SLIDER)->setValue(3000);  // the box stays for three seconds
    s.prog.Click(IDC_MODE);
    ASSERT_TRUE(PumpUntil("the last step message", [&] { return TimedBox() != nullptr; }));
    ASSERT_EQ(s.Dlg().StepBackTarget(), 149);
    // Offscreen, every window shown is made active: the key goes to the main window there. On
    // a display it goes where a user's would, which the box must not have taken.
    QWidget* keys = w;
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        EXPECT_EQ(QApplication::activeWindow(), w) << "the box took the activation";
        if (QApplication::focusWidget()) keys = QApplication::focusWidget();
    }
    QTest::keyClick(keys, Qt::Key_PageUp);
    ASSERT_TRUE(PumpUntil("the run to stand at the last point again",
                          [&] { return StandingAt(s.Dlg(), 149); }));
    EXPECT_TRUE(s.Dlg().Manual());
    EXPECT_EQ(TimedBox(), nullptr);
    const Seen got = SeenIn(s);
    EXPECT_EQ(Differences(got.screen, want.screen), "");
    EXPECT_EQ(got.columns, want.columns);
}

// Page Down and Right take a step, Page Up and Left go back, with the focus on each control
// of the main dialog that takes it; on the slider the arrows move the slider. After the run
// the keys neither start the merge nor end the program.
TEST(CorvaneStepKeysGui, PresenterKeysStepWhereverTheFocusIs) {
    Session s;
    std::optional<Expectation> file;
    ASSERT_TRUE(s.StartSmall(file));
    ASSERT_TRUE(StepOn(s.Dlg(), 1, 4));  // the big file's list and m shown, no message before 16
    ASSERT_TRUE(file->Wait());
    QWidget* w = s.Window();
    // Offscreen, the window does not take the activation back from the dialogs by itself.
    w->activateWindow();
    ASSERT_TRUE(PumpUntil("the main window active", [&] { return w->isActiveWindow(); }));
    // nullptr: no control has the focus, the keys go to the window itself.
    std::vector<QWidget*> focusable = {nullptr};
    for (QWidget* c : w->findChildren<QWidget*>()) {
        bool numeric = false;
        c->objectName().toInt(&numeric);
        if (numeric && c->parentWidget() == w && c->isVisible() && c->isEnabled() &&
            (c->focusPolicy() & Qt::TabFocus))
            focusable.push_back(c);
    }
    // The listing, 转为自动, 下一步 and 退出; the list views take no focus.
    ASSERT_EQ(focusable.size(), 5u);
    long at = 4;
    for (QWidget* focused : focusable) {
        SCOPED_TRACE(focused ? focused->objectName().toStdString() : "no control focused");
        QWidget* f = focused ? focused : w;
        if (focused) {
            focused->setFocus();
        } else if (QWidget* had = QApplication::focusWidget()) {
            had->clearFocus();
        }
        ASSERT_TRUE(PumpUntil("the focus where it was put", [&] {
            return focused ? focused->hasFocus() : QApplication::focusWidget() == nullptr;
        }));
        ASSERT_TRUE(StepKeys(s.Dlg(), f, at));
        EXPECT_TRUE(w->isVisible());
    }
    ASSERT_LT(at, 16) << "a step message came up";

    // Automatic, the slider focused: its arrows are its own; Page Up goes back, manual.
    ASSERT_TRUE(SliderKeysThenBack(s.prog, IDC_SLIDER, IDC_MODE, at));

    // To the end at once; then 构造有序大文件 is enabled and focused, and no key presses it.
    s.prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
    s.prog.Click(IDC_MODE);
    ASSERT_TRUE(PumpUntil("the small files", [&] { return s.Dlg().RunFinished(); }));
    auto* makeBig = s.prog.Find(IDC_MAKE_BIG);
    ASSERT_TRUE(makeBig->isEnabled());
    for (QWidget* f : {makeBig, s.prog.Find(IDC_EXIT), w}) {
        f->setFocus();
        for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_Left})
            QTest::keyClick(f, key);
    }
    Drain();
    EXPECT_FALSE(s.Dlg().RunExists()) << "a key started the merge";
    EXPECT_TRUE(w->isVisible()) << "a key ended the program";
}

// The picture saved in the middle of the merge is the drawing area as the window shows it,
// pixel for pixel, with the file lists that stand on it, and the run stays where it stood.
TEST(CorvanePictureGui, ThePngIsTheShownDrawingAreaAndTheRunStaysAtItsPoint) {
    Session s;
    std::optional<Expectation> output;
    ASSERT_TRUE(s.StartMerge(output));
    ASSERT_TRUE(StepOn(s.Dlg(), 1, 52));  // the tree built, a leaf being adjusted
    ASSERT_TRUE(output->Wait());
    const std::string path = (s.folder.Path() / "树.png").string();
    const Rect area = s.Dlg().PictureArea();
    const QImage want = ShownPicture(s.prog.platform, area);
    auto save = ExpectFileDialog(s.Window(), path, "保存图片");
    s.Dlg().OnMenuEntry(DemoShell::kMenuSavePicture);
    ASSERT_TRUE(save.Wait());
    const QImage saved(QString::fromStdString(path));
    ASSERT_FALSE(saved.isNull()) << "no PNG at " << path;
    EXPECT_EQ(saved.size(), QSize(s.Dlg().Geo().AreaWidth, s.Dlg().Geo().AreaHeight));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), want);
    const QImage canvas =
        s.prog.platform.CanvasCopy().copy(area.l, area.t, area.r - area.l, area.b - area.t);
    EXPECT_NE(saved.convertToFormat(QImage::Format_RGB32), canvas)
        << "the lists on the drawing area are missing from the picture";
    EXPECT_TRUE(StandingAt(s.Dlg(), 52));
}

// 导出动画 in the middle of the merge: the pictures of its points are the drawing area as the
// window showed them, the file lists on it included; the run, its lists and its files are as
// they were.
TEST(CorvaneExportGui, TheFramesHoldTheListsOnTheAreaAndTheRunStaysAtItsPoint) {
    Session s;
    std::optional<Expectation> output;
    ASSERT_TRUE(s.StartMerge(output));
    const Rect area = s.Dlg().PictureArea();
    std::vector<Pixels> atPoint;
    const long k = 30;
    for (long n = 1; n <= k; ++n) {
        ASSERT_TRUE(StepOn(s.Dlg(), n == 1 ? 1 : n - 1, n));
        Drain();
        atPoint.push_back(PixelsOf(ShownPicture(s.prog.platform, area)));
    }
    ASSERT_TRUE(output->Wait());
    const Seen before = SeenIn(s);
    testing::TempFolder elsewhere("demo-export");
    const std::string path = (elsewhere.Path() / "merge.gif").string();
    const std::optional<DecodedGif> gif = ExportThroughMenu(s.Window(), s.Dlg(), path);
    ASSERT_TRUE(gif);
    ExpectPointsAsStepped(*gif, atPoint);
    const std::vector<Pixels> points = PointFrames(*gif, 50);
    const QImage canvas =
        s.prog.platform.CanvasCopy().copy(area.l, area.t, area.r - area.l, area.b - area.t);
    EXPECT_FALSE(points.back() == InPalette(PixelsOf(canvas), gif->palette))
        << "the lists on the drawing area are missing from the frames";
    ASSERT_TRUE(PumpUntil("the run to stand at its point", [&] { return StandingAt(s.Dlg(), k); }));
    // The output being written is written anew, under a new temporary name.
    Seen after = SeenIn(s);
    Seen was = before;
    for (auto* files : {&after.files, &was.files})
        std::erase_if(*files, [](const auto& f) { return f.first[0] == '.'; });
    EXPECT_EQ(Temporary(after.files), 0);
    EXPECT_EQ(Temporary(SeenIn(s).files), Temporary(before.files));
    ExpectSame(after, was);
}

}  // namespace
}  // namespace demo::gui
