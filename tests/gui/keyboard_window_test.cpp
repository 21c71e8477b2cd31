// Keys, focus and the main window as a student meets them: Space and Enter on the buttons,
// where the focus goes when a run disables the button that has it, a window that stays
// maximized, and a first frame that is the finished dialog.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSlider>
#include <QWindow>

#include "rindle/rindle_dlg.h"
#include "tests/gui/gui_support.h"
#ifdef DEMO_HAVE_PELLAM
#include "pellam/pellam_dlg.h"
#endif

namespace demo::gui {
namespace {

// Where a key press goes: the window's focused control, or the window itself.
QWidget* Focused(QWidget* window) {
    return window->focusWidget() ? window->focusWidget() : window;
}

// Answers the next file dialog with `path`. QFileDialog::selectFile leaves the name field
// alone while it has the focus, so the focus is taken from it first.
void ChooseFile(const std::string& path) {
    AnswerNextModal(
        [path](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dlg, nullptr) << "expected the file dialog";
            if (QWidget* f = dlg->focusWidget()) f->clearFocus();
            dlg->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(dlg, "accept");
        },
        "QFileDialog");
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
};

struct Dialog102 {
    const char* program;
    DialogTemplate tpl;
};

std::vector<Dialog102> MainDialogs() {
    std::vector<Dialog102> d{{"Rindle", rindle::RindleConfig().mainDialog}};
#ifdef DEMO_HAVE_PELLAM
    d.push_back({"Pellam", pellam::PellamConfig().mainDialog});
#endif
    return d;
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
    ChooseFile(folder.Write(ids.file, "3\n3 1\n1 2\n2 3\n"));
    prog.Click(ids.read);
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
    AnswerChooser(ids.chooserRadio);
    QTest::keyClick(run, Qt::Key_Space);
    ASSERT_TRUE(Pump([&] { return dlg.Run().PacingPoints() >= 1; }))
        << "waiting for the first pacing point of the run started with Space";
    EXPECT_FALSE(run->isEnabled());
    expectFocusParked("after a run started");

    auto* next = prog.template Find<QAbstractButton>(ids.next);
    next->setFocus();
    for (int k = 0; k < 200 && !dlg.RunFinished(); ++k) {
        const long seen = dlg.Run().PacingPoints();
        QTest::keyClick(Focused(w), Qt::Key_Space);
        ASSERT_TRUE(Pump([&] { return dlg.RunFinished() || dlg.Run().PacingPoints() > seen; }))
            << "waiting for the step after pacing point " << seen;
    }
    ASSERT_TRUE(Pump([&] { return dlg.RunFinished(); })) << "waiting for the stepped run's end";
    Pump([] { return false; }, 20);
    EXPECT_FALSE(next->isEnabled());
    expectFocusParked("after a run stepped with Space ended");
    EXPECT_TRUE(run->isEnabled());

    run->setFocus();
    AnswerChooser(ids.chooserRadio);
    QTest::keyClick(run, Qt::Key_Return);
    ASSERT_TRUE(Pump([&] { return dlg.Run().PacingPoints() >= 1 && !dlg.RunFinished(); }))
        << "waiting for the run started with Enter";
    expectFocusParked("after a run started with Enter");
    prog.template Find<QSlider>(ids.slider)->setValue(0);
    auto* mode = prog.template Find<QAbstractButton>(ids.mode);
    mode->setFocus();
    QTest::keyClick(Focused(w), Qt::Key_Return);
    EXPECT_EQ(dlg.Run().RunMode.load(), 1) << "Enter on 转为自动 switches to automatic";
    ASSERT_TRUE(Pump([&] { return dlg.RunFinished(); })) << "waiting for the automatic run's end";
    Pump([] { return false; }, 20);
    EXPECT_FALSE(mode->isEnabled());
    expectFocusParked("after an automatic run ended");
}

TEST(KeysGui, RindleFocusNeverLandsOnExitWhenARunDisablesItsButton) {
    using namespace rindle;
    FocusAcrossRuns<CRindleDlg>({IDC_READ_FILE, IDC_CHOOSE_SORT, IDC_MODE, IDC_NEXT, IDC_EXIT,
                                 IDC_SLIDER, IDC_BINARY, "keys-rindle.txt"});
}

#ifdef DEMO_HAVE_PELLAM
TEST(KeysGui, PellamFocusNeverLandsOnExitWhenARunDisablesItsButton) {
    using namespace pellam;
    FocusAcrossRuns<CPellamDlg>({IDC_READ_FILE, IDC_DEMO, IDC_MODE, IDC_NEXT, IDC_EXIT, IDC_SLIDER,
                                 IDC_BIG_TOP, "keys-pellam.txt"});
}
#endif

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
        EXPECT_TRUE(Pump([&] { return (w->windowState() & Qt::WindowMaximized) != 0; }, 3000))
            << "waiting for the window to be maximized again";
        Pump([] { return false; }, 20);
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(w->geometry(), screen);
        EXPECT_EQ(prog.platform.ClientSize(), (Size{screen.width(), screen.height()}));
    }
    // A minimized window is left minimized, and comes back maximized.
    w->showMinimized();
    Pump([] { return false; }, 50);
    EXPECT_TRUE(w->windowState() & Qt::WindowMinimized);
    w->showNormal();
    EXPECT_TRUE(Pump([&] { return (w->windowState() & Qt::WindowMaximized) != 0; }, 3000))
        << "waiting for the restored window to be maximized again";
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
    ASSERT_TRUE(Pump([&] { return watch.seen; }, 5000)) << "waiting for the first paint";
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

}  // namespace
}  // namespace demo::gui
