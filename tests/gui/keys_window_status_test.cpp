// The main window as a student meets it: Space and Enter on the buttons, where the focus goes
// when a run disables the button that has it, a window that stays maximized, a first frame
// that is the finished dialog, every status and caption readable whole on a 1024 x 768
// screen, and what a screen reader finds (the lists named by their captions, the window menu
// on the accessibility tree, opened from the keyboard with Shift+F10).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QWindow>
#include <climits>
#include <fstream>
#include <set>
#include <sstream>

#include "corvane/corvane_dlg.h"
#include "pellam/pellam_dlg.h"
#include "rindle/rindle_dlg.h"
#include "tests/gui/gui_support.h"

namespace demo::gui {
namespace {

// Where a key press goes: the window's focused control, or the window itself.
QWidget* Focused(QWidget* window) {
    return window->focusWidget() ? window->focusWidget() : window;
}

// A main dialog host that only records the commands it receives.
struct RecordingHost : DialogHost {
    std::vector<int> commands;
    bool closing = false;
    void OnInitDialog() override {}
    void OnCommand(int id) override { commands.push_back(id); }
    void OnPaint(bool, const Rect&) override {}
    void OnMinimize() override {}
    void OnAboutEntry() override {}
    void OnClosing() override { closing = true; }
    bool RunFinished() const override { return true; }
    std::string AboutEntryText() const override { return ""; }
    std::string ProgramName() const override { return "Test"; }
};

struct Dialog102 {
    const char* program;
    DialogTemplate tpl;
};

std::vector<Dialog102> MainDialogs() {
    return {{"Rindle", rindle::MainDialogTemplate()}, {"Pellam", pellam::MainDialogTemplate()}};
}

TEST(KeysGui, SpaceAndEnterPressTheFocusedButtonAndNothingElse) {
    for (const Dialog102& d : MainDialogs()) {
        SCOPED_TRACE(d.program);
        QtPlatform platform;
        RecordingHost host;
        platform.OpenMainDialog(d.tpl, host, MakeRgb(255, 255, 255));
        QtMainWindow* w = platform.MainWindow();
        int buttons = 0;
        for (const ControlTemplate& c : d.tpl.controls) {
            if (c.kind != ControlKind::Button) continue;
            ++buttons;
            auto* b = w->findChild<QPushButton*>(QString::number(c.id));
            ASSERT_NE(b, nullptr) << c.id;
            for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
                SCOPED_TRACE(c.text + " key " + std::to_string(key));
                host.commands.clear();
                b->setFocus();
                QTest::keyClick(Focused(w), key);
                EXPECT_EQ(host.commands, std::vector<int>{c.id});
            }
        }
        EXPECT_EQ(buttons, 5);
        // No button has the focus: the window itself, then the listing.
        const int listing = d.tpl.controls[5].id;
        ASSERT_EQ(d.tpl.controls[5].kind, ControlKind::ListBox);
        for (QWidget* target :
             {static_cast<QWidget*>(w), w->findChild<QWidget*>(QString::number(listing))}) {
            host.commands.clear();
            target->setFocus();
            for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
                QTest::keyClick(Focused(w), key);
            EXPECT_TRUE(host.commands.empty()) << host.commands.front();
            EXPECT_TRUE(w->isVisible());
            EXPECT_FALSE(host.closing);
        }
        // Esc closes the program as the close box does.
        QTest::keyClick(Focused(w), Qt::Key_Escape);
        EXPECT_TRUE(host.closing);
        EXPECT_FALSE(w->isVisible());
    }
}

// The control ids one program's run goes through.
struct RunButtons {
    int read, run, mode, next, exit, slider, chooserRadio;
    const char* file;
    const char* chooser;  // the chooser's caption
};

// Reads three records, then, with the keyboard only: starts a run with Space on the run
// button, steps it to its end with Space on 下一步, starts a second run with Enter and ends it
// in automatic mode from the mode button. Each time a run disables the focused button, the
// focus must not land on the exit button, and the next Space or Enter must not close.
template <typename Dlg>
void FocusAcrossRuns(const RunButtons& ids) {
    RunFolder folder;
    Program<Dlg> prog;
    Dlg& dlg = *prog.dlg;
    QtMainWindow* w = prog.platform.MainWindow();
    QWidget* exit = prog.Find(ids.exit);
    dlg.manualFrameMs = 1;
    auto file = ExpectFileDialog(w, folder.Write(ids.file, "3\n3 1\n1 2\n2 3\n"));
    prog.Click(ids.read);
    ASSERT_TRUE(file.Wait());
    auto* run = prog.template Find<QAbstractButton>(ids.run);
    ASSERT_TRUE(run->isEnabled());

    const auto expectFocusParked = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_NE(w->focusWidget(), exit);
        EXPECT_EQ(Focused(w), w) << Focused(w)->objectName().toStdString();
        // The student's next keys: nothing closes.
        QTest::keyClick(Focused(w), Qt::Key_Space);
        QTest::keyClick(Focused(w), Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->ClosingBegun());
    };

    run->setFocus();
    {
        auto chooser = ExpectChooser(w, ids.chooser, ids.chooserRadio);
        QTest::keyClick(run, Qt::Key_Space);
        ASSERT_TRUE(chooser.Wait());
    }
    ASSERT_TRUE(PumpUntil("the first pacing point of the run started with Space",
                          [&] { return dlg.Run().PacingPoints() >= 1; }));
    EXPECT_FALSE(run->isEnabled());
    expectFocusParked("after a run started");

    auto* next = prog.template Find<QAbstractButton>(ids.next);
    next->setFocus();
    for (int k = 0; k < 200 && !dlg.RunFinished(); ++k) {
        const long seen = dlg.Run().PacingPoints();
        QTest::keyClick(Focused(w), Qt::Key_Space);
        ASSERT_TRUE(
            PumpUntil(std::string("the step after pacing point ") + std::to_string(seen),
                      [&] { return dlg.RunFinished() || dlg.Run().PacingPoints() > seen; }));
    }
    ASSERT_TRUE(PumpUntil("the stepped run's end", [&] { return dlg.RunFinished(); }));
    PumpFor(20);
    EXPECT_FALSE(next->isEnabled());
    expectFocusParked("after a run stepped with Space ended");
    EXPECT_TRUE(run->isEnabled());

    run->setFocus();
    {
        auto chooser = ExpectChooser(w, ids.chooser, ids.chooserRadio);
        QTest::keyClick(run, Qt::Key_Return);
        ASSERT_TRUE(chooser.Wait());
    }
    ASSERT_TRUE(PumpUntil("the run started with Enter",
                          [&] { return dlg.Run().PacingPoints() >= 1 && !dlg.RunFinished(); }));
    expectFocusParked("after a run started with Enter");
    prog.template Find<QSlider>(ids.slider)->setValue(0);
    auto* mode = prog.template Find<QAbstractButton>(ids.mode);
    mode->setFocus();
    QTest::keyClick(Focused(w), Qt::Key_Return);
    EXPECT_EQ(dlg.Run().RunMode.load(), 1) << "Enter on 转为自动 switches to automatic";
    ASSERT_TRUE(PumpUntil("the automatic run's end", [&] { return dlg.RunFinished(); }));
    PumpFor(20);
    EXPECT_FALSE(mode->isEnabled());
    expectFocusParked("after an automatic run ended");
}

TEST(KeysGui, RindleFocusNeverLandsOnExitWhenARunDisablesItsButton) {
    using namespace rindle;
    FocusAcrossRuns<CRindleDlg>({IDC_READ_FILE, IDC_CHOOSE_SORT, IDC_MODE, IDC_NEXT, IDC_EXIT,
                                 IDC_SLIDER, IDC_BINARY, "keys-rindle.txt",
                                 "请选择要演示的排序方式"});
}

TEST(KeysGui, PellamFocusNeverLandsOnExitWhenARunDisablesItsButton) {
    using namespace pellam;
    FocusAcrossRuns<CPellamDlg>({IDC_READ_FILE, IDC_DEMO, IDC_MODE, IDC_NEXT, IDC_EXIT, IDC_SLIDER,
                                 IDC_BIG_TOP, "keys-pellam.txt", "请选择"});
}

TEST(WindowGui, StaysMaximizedAtOneFixedSize) {
    Program<rindle::CRindleDlg> prog;
    QtMainWindow* w = prog.platform.MainWindow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->minimumSize(), w->size());
    EXPECT_EQ(w->maximumSize(), w->size());
    EXPECT_EQ(w->geometry(), screen);
    // Un-maximizing as a window manager's restore or a double click on the title bar does.
    const std::function<void()> unmaximize[] = {
        [w] { w->setWindowState(Qt::WindowNoState); },
        [w] { w->showNormal(); },
        [w] { w->windowHandle()->setWindowState(Qt::WindowNoState); },
    };
    for (size_t k = 0; k < std::size(unmaximize); ++k) {
        SCOPED_TRACE(k);
        unmaximize[k]();
        EXPECT_TRUE(PumpUntil("the window to be maximized again",
                              [&] { return (w->windowState() & Qt::WindowMaximized) != 0; }));
        PumpFor(20);
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(w->geometry(), screen);
        EXPECT_EQ(prog.platform.ClientSize(), (Size{screen.width(), screen.height()}));
    }
    // A minimized window is left minimized, and comes back maximized.
    w->showMinimized();
    PumpFor(50);
    EXPECT_TRUE(w->windowState() & Qt::WindowMinimized);
    w->showNormal();
    EXPECT_TRUE(PumpUntil("the restored window to be maximized again",
                          [&] { return (w->windowState() & Qt::WindowMaximized) != 0; }));
    EXPECT_EQ(w->geometry(), screen);
}

// Looks at the main dialog when anything of it is painted for the first time.
class FirstPaintWatch : public QObject {
  public:
    explicit FirstPaintWatch(QtPlatform& platform) : platform_(platform) {
        qApp->installEventFilter(this);
    }
    ~FirstPaintWatch() override { qApp->removeEventFilter(this); }
    bool seen = false;
    bool canvasReady = false;
    QRect listGeometry;
    std::string painted;

    bool eventFilter(QObject* o, QEvent* e) override {
        auto* widget = qobject_cast<QWidget*>(o);
        if (e->type() != QEvent::Paint || seen || !widget ||
            !dynamic_cast<QtMainWindow*>(widget->window()))
            return false;
        seen = true;
        painted = widget->metaObject()->className();
        canvasReady = !platform_.CanvasCopy().isNull();
        if (QWidget* list =
                widget->window()->findChild<QWidget*>(QString::number(rindle::IDC_LIST)))
            listGeometry = list->geometry();
        return false;
    }

  private:
    QtPlatform& platform_;
};

TEST(WindowGui, FirstFrameIsTheFinishedDialog) {
    QtPlatform platform;
    auto dlg = std::make_unique<rindle::CRindleDlg>(platform);
    FirstPaintWatch watch(platform);
    platform.OpenMainDialog(dlg->Config().mainDialog, *dlg, dlg->Background());
    ASSERT_TRUE(PumpUntil("the first paint", [&] { return watch.seen; }));
    EXPECT_TRUE(watch.canvasReady) << "first painted: " << watch.painted;
    EXPECT_EQ(watch.listGeometry, QRect(768, 75, 256, 24 * 16))
        << "first painted: " << watch.painted;
    // That first paint drew the legend.
    const Geometry& g = dlg->Geo();
    EXPECT_EQ(platform.CanvasPixel(g.AreaWidth / 25 + 10, g.AreaHeight / 33 + 10),
              MakeRgb(0, 128, 255));
    platform.MainWindow()->reject();
    dlg.reset();
}

// The first paint takes what a paint draws over the canvas (banner, legend) from a picture
// made while the window was built. Whatever happened before it, the canvas it shows holds all
// that a paint draws: another paint of the whole area changes no pixel.
struct FirstPicture {
    const char* program;
    std::function<std::unique_ptr<DemoShell>(Platform&)> make;
    bool legend;            // the program has the records' legend
    bool drawnBeforePaint;  // something draws over the banner between set-up and that paint
};

TEST(WindowGui, FirstPaintShowsAllThatAPaintDraws) {
    const auto rindle = [](Platform& p) { return std::make_unique<rindle::CRindleDlg>(p); };
    const std::vector<FirstPicture> cases = {
        {"Rindle", rindle, true, false},
        {"Pellam", [](Platform& p) { return std::make_unique<pellam::CPellamDlg>(p); }, true,
         false},
        {"Corvane", [](Platform& p) { return std::make_unique<corvane::CCorvaneDlg>(p); }, false,
         false},
        {"Rindle", rindle, true, true},
    };
    constexpr Rgb kGreen = MakeRgb(0, 255, 0);
    for (const FirstPicture& c : cases) {
        SCOPED_TRACE(std::string(c.program) + (c.drawnBeforePaint ? ", drawn over first" : ""));
        QtPlatform platform;
        std::unique_ptr<DemoShell> dlg = c.make(platform);
        platform.OpenMainDialog(dlg->Config().mainDialog, *dlg, dlg->Background());
        const Geometry& g = dlg->Geo();
        const int bannerY = g.ClientHeight - 20;  // the middle of the banner's line
        if (c.drawnBeforePaint) {
            platform.CanvasPixel(0, 0);  // the picture of set-up is finished
            platform.Rectangle(0, bannerY - 12, g.ClientWidth, bannerY + 12, kGreen, kGreen);
            ASSERT_EQ(platform.CanvasPixel(g.AreaWidth / 2, bannerY), kGreen);
        }
        FirstPaintWatch watch(platform);
        ASSERT_TRUE(PumpUntil("the first paint", [&] { return watch.seen; }));
        Drain();
        const QImage first = platform.CanvasCopy();
        dlg->OnPaint(false, {0, 0, g.ClientWidth, g.ClientHeight});
        EXPECT_TRUE(platform.CanvasCopy() == first) << "a paint drew what the first did not";
        int banner = 0;  // the banner's pixels on its line
        for (int x = 0; x < g.AreaWidth; ++x)
            banner += first.pixel(x, bannerY) != first.pixel(0, bannerY);
        EXPECT_GT(banner, 20);
        if (c.legend) {
            EXPECT_EQ(platform.CanvasPixel(g.AreaWidth / 25 + 10, g.AreaHeight / 33 + 10),
                      MakeRgb(0, 128, 255));
        }
        platform.MainWindow()->reject();
        dlg.reset();
    }
}

constexpr int kReadablePixels = 12;  // 9 points, an ordinary dialog's text

// The label shows all of its text: on one line within its width, or wrapped within its box,
// at a readable size.
::testing::AssertionResult ShowsWhole(const QLabel* l) {
    const QFontMetrics fm(l->font());
    const QRect room = l->contentsRect();
    const QString text = l->text();
    const QRect need = l->wordWrap() ? fm.boundingRect(QRect(0, 0, room.width(), INT_MAX),
                                                       Qt::TextWordWrap | l->alignment(), text)
                                     : QRect(0, 0, fm.horizontalAdvance(text), fm.height());
    const int px = QFontInfo(l->font()).pixelSize();
    if (need.width() <= room.width() && need.height() <= room.height() && px >= kReadablePixels)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << text.toStdString() << "\" needs " << need.width() << "x" << need.height()
           << " at " << px << " px" << (l->wordWrap() ? " (two lines)" : "") << " in "
           << room.width() << "x" << room.height();
}

// A status format with every number at its widest: two digits (at most 20 records; no status
// value is ever negative).
std::string Widest(std::string format) {
    for (size_t at; (at = format.find("%d")) != std::string::npos;) format.replace(at, 2, "20");
    return format;
}

struct LabelTexts {
    int id;
    std::vector<std::string> formats;
};

template <typename Dlg>
void ExpectEveryTextWhole(const std::vector<LabelTexts>& labels) {
    Program<Dlg> prog;
    for (QLabel* l : prog.platform.MainWindow()->template findChildren<QLabel*>())
        EXPECT_TRUE(ShowsWhole(l)) << "as set up: " << l->objectName().toStdString();
    for (const LabelTexts& label : labels) {
        auto* l = prog.template Find<QLabel>(label.id);
        ASSERT_NE(l, nullptr) << label.id;
        for (const std::string& format : label.formats) {
            const std::string text = Widest(format);
            prog.platform.SetText(label.id, text);
            EXPECT_EQ(l->text().toStdString(), text);
            EXPECT_TRUE(ShowsWhole(l)) << label.id;
            EXPECT_EQ(l->accessibleName().toStdString(), text);
        }
    }
}

TEST(StatusGui, EveryRindleStatusShowsWholeAt1024x768) {
    using namespace rindle;
    const std::string improved = "改进的2_路插入排序算法";
    ExpectEveryTextWhole<CRindleDlg>({
        {IDC_STATUS,
         {"直接插入排序算法", "直接插入排序 i=%d", "直接插入排序 i=%d j=%d", "折半插入排序算法",
          "折半插入排序 i=%d", "折半插入排序 i=%d m=%d", "折半插入排序 i=%d high=%d",
          "折半插入排序 i=%d j=%d", "2_路插入排序算法(flag==false)", "2_路插入排序算法 mid=%d",
          "2_路插入排序算法 i=%d mid=%d", "2_路插入排序算法 j=%d i=%d", "2_路插入排序算法 i=%d",
          improved + "(flag==true)", improved + " mid=%d", improved + " i=%d j=%d",
          improved + " i=%d j=%d mid=%d", improved + " j=%d i=%d", improved + " i=%d"}},
        {IDC_LIST_CAPTION, {"L.r   L.length=%d"}},
    });
}

TEST(StatusGui, EveryPellamCaptionShowsWholeAt1024x768) {
    using namespace pellam;
    ExpectEveryTextWhole<CPellamDlg>({{IDC_LIST_CAPTION, {"H.r   H.length=%d"}}});
}

std::string SampleText(const char* name) {
    std::ifstream in(std::string(DEMO_SOURCE_DIR) + "/samples/" + name);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void SaveScreenshot(QWidget* w, const char* name) {
    if (const char* dir = std::getenv("DEMO_SCREENSHOTS"))
        w->grab().save(QString::fromUtf8(dir) + "/" + name);
}

// The widest status in the real thing: the improved 2-way sort of the most records a
// 1024-pixel screen shows, stepped through; every status it shows is shown whole.
TEST(StatusGui, ImprovedTwoWayRunOfNineteenRecordsShowsEveryStatusWhole) {
    using namespace rindle;
    RunFolder folder;
    Program<CRindleDlg> prog;
    CRindleDlg& dlg = *prog.dlg;
    dlg.manualFrameMs = 0;
    auto file = ExpectFileDialog(prog.Window(),
                                 folder.Write("max.txt", SampleText("rindle-max-19-records.txt")));
    prog.Click(IDC_READ_FILE);
    ASSERT_TRUE(file.Wait());
    ASSERT_EQ(dlg.L.length, 19);
    auto chooser = ExpectChooser(prog.Window(), "请选择要演示的排序方式", IDC_IMPROVED);
    prog.Click(IDC_CHOOSE_SORT);
    ASSERT_TRUE(chooser.Wait());
    auto* status = prog.Find<QLabel>(IDC_STATUS);
    std::set<std::string> seen;
    bool shot = false;
    for (int k = 0; k < 5000 && !dlg.RunFinished(); ++k) {
        const long point = dlg.Run().PacingPoints();
        ASSERT_TRUE(PumpUntil(std::string("the pacing point after ") + std::to_string(point), [&] {
            return dlg.RunFinished() || dlg.Run().PacingPoints() > point;
        }));
        if (dlg.RunFinished()) break;
        if (seen.insert(status->text().toStdString()).second) {
            EXPECT_TRUE(ShowsWhole(status)) << "at pacing point " << point + 1;
        }
        if (!shot && status->text().contains("mid=") && dlg.Run().PacingPoints() > 150) {
            SaveScreenshot(prog.platform.MainWindow(), "rindle-mid-run.png");
            shot = true;
        }
        prog.Click(IDC_NEXT);
    }
    ASSERT_TRUE(PumpUntil("the run's end", [&] { return dlg.RunFinished(); }));
    EXPECT_GT(seen.size(), 50u);
    for (int i = 2; i <= 19; ++i)
        EXPECT_LE(dlg.WorkCopy.r[static_cast<size_t>(i - 1)].key,
                  dlg.WorkCopy.r[static_cast<size_t>(i)].key);
}

QString Name(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QStringLiteral("<not accessible>");
}

TEST(AccessibleGui, RindleListsAreNamedByTheCaptionsAboveThem) {
    using namespace rindle;
    RunFolder folder;
    Program<CRindleDlg> prog;
    QWidget* list = prog.Find(IDC_LIST);
    QWidget* listing = prog.Find(IDC_LISTING);
    EXPECT_EQ(Name(list).toStdString(), "L.r");
    EXPECT_EQ(Name(listing).toStdString(), "算法");
    auto file = ExpectFileDialog(prog.Window(), folder.Write("three.txt", "3\n3 1\n1 2\n2 3\n"));
    prog.Click(IDC_READ_FILE);
    ASSERT_TRUE(file.Wait());
    EXPECT_EQ(Name(list).toStdString(), "L.r   L.length=3");
    auto chooser = ExpectChooser(prog.Window(), "请选择要演示的排序方式", IDC_STRAIGHT);
    prog.Click(IDC_CHOOSE_SORT);
    ASSERT_TRUE(chooser.Wait());
    ASSERT_TRUE(PumpUntil("the run's first pacing point",
                          [&] { return prog.dlg->Run().PacingPoints() >= 1; }));
    EXPECT_EQ(Name(listing).toStdString(), "直接插入排序算法");
    prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
    prog.Click(IDC_MODE);
    ASSERT_TRUE(PumpUntil("the run's end", [&] { return prog.dlg->RunFinished(); }));
    EXPECT_EQ(Name(listing), prog.Find<QLabel>(IDC_STATUS)->text());
}

TEST(AccessibleGui, PellamListsAreNamedByTheCaptionsAboveThem) {
    using namespace pellam;
    RunFolder folder;
    Program<CPellamDlg> prog;
    EXPECT_EQ(Name(prog.Find(IDC_LIST)).toStdString(), "H.r");
    EXPECT_EQ(Name(prog.Find(IDC_LISTING)).toStdString(), "算法");
    auto file = ExpectFileDialog(prog.Window(),
                                 folder.Write("eight.txt", SampleText("pellam-eight-records.txt")));
    prog.Click(IDC_READ_FILE);
    ASSERT_TRUE(file.Wait());
    EXPECT_EQ(Name(prog.Find(IDC_LIST)).toStdString(), "H.r   H.length=8");

    // A picture of a run in the middle, for the README.
    prog.dlg->manualFrameMs = 0;
    auto chooser = ExpectChooser(prog.Window(), "请选择", IDC_SMALL_TOP);
    prog.Click(IDC_DEMO);
    ASSERT_TRUE(chooser.Wait());
    for (long k = 1; k <= 40; ++k) {
        ASSERT_TRUE(PumpUntil(std::string("pacing point ") + std::to_string(k),
                              [&] { return prog.dlg->Run().PacingPoints() >= k; }));
        if (k < 40) prog.Click(IDC_NEXT);
    }
    PumpFor(20);
    EXPECT_TRUE(ShowsWhole(prog.Find<QLabel>(IDC_LIST_CAPTION)));
    SaveScreenshot(prog.platform.MainWindow(), "pellam-mid-run.png");
}

// Hands the next popup menu to `look`, then closes it unless `look` did.
void OnNextMenu(std::function<void(QMenu*)> look, bool* seen) {
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, look, started, seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu && menu->isVisible()) {
            timer->stop();
            timer->deleteLater();
            *seen = true;
            look(menu);
            if (menu->isVisible()) menu->close();
        } else if (started->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

TEST(AccessibleGui, WindowMenuOpensOnShiftF10AndIsOnTheTree) {
    using namespace rindle;
    Program<CRindleDlg> prog;
    QtMainWindow* w = prog.platform.MainWindow();
    QWidget* read = prog.Find(IDC_READ_FILE);
    struct Case {
        QWidget* focus;
        QPoint at;  // where the menu opens
    } cases[] = {
        {read, read->mapToGlobal(read->rect().center())},
        {w, w->mapToGlobal(w->rect().center())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus->objectName().toStdString());
        c.focus->setFocus();
        bool seen = false;
        OnNextMenu(
            [&](QMenu* menu) {
                // At the point, moved up no further than needed to stay on the screen.
                const QRect g = menu->geometry();
                EXPECT_EQ(g.left(), c.at.x());
                EXPECT_LE(g.top(), c.at.y());
                if (g.top() < c.at.y()) {
                    EXPECT_EQ(g.bottom(), menu->screen()->geometry().bottom());
                }
                QAccessibleInterface* win = QAccessible::queryAccessibleInterface(w);
                QAccessibleInterface* m = QAccessible::queryAccessibleInterface(menu);
                ASSERT_TRUE(win && m);
                const int index = win->indexOfChild(m);
                ASSERT_GE(index, 0) << "the open menu is a child of the window";
                EXPECT_EQ(win->child(index)->object(), menu);
                ASSERT_TRUE(m->parent());
                EXPECT_EQ(m->parent()->object(), w);
                // Named by their texts, without the keys shown beside them; before a run
                // there is no step to take or to go back to, no run to export and no records
                // to save.
                const struct {
                    const char* name;
                    bool enabled;
                } entries[] = {{"关于 Rindle(A)...", true}, {"下一步(N)", false},
                               {"上一步(B)", false},        {"保存图片(S)...", true},
                               {"导出动画(E)...", false},   {"随机数据(R)...", true},
                               {"输入数据(I)...", true},    {"保存数据(D)...", false}};
                ASSERT_EQ(m->childCount(), static_cast<int>(std::size(entries)));
                for (int i = 0; i < m->childCount(); ++i) {
                    EXPECT_EQ(m->child(i)->role(), QAccessible::MenuItem);
                    EXPECT_EQ(m->child(i)->text(QAccessible::Name).toStdString(), entries[i].name);
                    EXPECT_EQ(!m->child(i)->state().disabled, entries[i].enabled)
                        << entries[i].name;
                }
            },
            &seen);
        QTest::keyClick(c.focus, Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_TRUE(seen) << "Shift+F10 opened no menu";
        EXPECT_TRUE(w->isVisible());
    }
    // Choosing the entry from the keyboard opens the About box.
    auto about = ExpectDialog(
        w, "关于 Rindle", [](QDialog& box) { QTest::keyClick(&box, Qt::Key_Escape); },
        QDialog::Rejected);
    bool seen = false;
    OnNextMenu(
        [](QMenu* menu) {
            menu->setActiveAction(menu->actions().front());
            QTest::keyClick(menu, Qt::Key_Return);
        },
        &seen);
    QTest::keyClick(w, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(about.Wait());
}

}  // namespace
}  // namespace demo::gui
