// The main window's close box under a real window manager, with each kind of box the programs
// open standing before it: the close reaches the window all the same, the box closes, the run
// stops and the main dialog ends, as when no box is open.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QThread>
#include <atomic>
#include <functional>
#include <tuple>

#include "corvane/corvane_dlg.h"
#include "match/match_dlg.h"
#include "rindle/rindle_dlg.h"
#include "tests/gui/corvane_gui.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/window_manager.h"
#include "tests/support/generic_shell.h"

namespace demo::gui {
namespace {

// The longest the program may take to end after the close; the guard closes a box that no
// close reached after kModalDeadlineMs, so this is past that.
constexpr int kEndDeadlineMs = kModalDeadlineMs + 8000;

// Searches the application's top-level widgets, since a box callback is given only the box and not
// the program that opened it. Returns the first visible main window, or null when there is none,
// which can happen if a box shows before its window does.
QtMainWindow* ShownMainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = dynamic_cast<QtMainWindow*>(w); main && main->isVisible()) return main;
    return nullptr;
}

// The box `what`: once it shows, the main window is closed from outside as `how` says.
Expectation CloseWhenShown(const std::string& what, std::function<bool(QWidget*)> recognises,
                           CloseBy how,
                           std::source_location where = std::source_location::current()) {
    // The recogniser picks the box, the action closes the main window instead of answering the
    // box, and the last function judges the box's result. It returns an empty string, meaning no
    // complaint, for every result code: only the fact that the box closed counts here.
    return Expectation(
        what + ", the main window closed while it is open", std::move(recognises),
        [how](QWidget* box) {
            QtMainWindow* main = ShownMainWindow();
            if (!main) {
                // With no main window there is nothing to close from outside, so the failure is
                // recorded and the box is closed directly; left open, it would hold its modal loop
                // until a deadline.
                ADD_FAILURE() << "no main window shown behind " << Describe(box);
                CloseModal(box);
                return;
            }
            CloseFromOutside(main, how);
        },
        [](QDialog&, int) { return std::string(); }, where);
}

// A box of the program's over its main window (or over whatever set-up opened it over).
std::function<bool(QWidget*)> MessageBoxTitled(const std::string& caption) {
    // The title is converted once and kept in the closure by value, because the predicate is
    // called long after the caption reference has ended.
    return [title = QString::fromStdString(caption)](QWidget* w) {
        return qobject_cast<QMessageBox*>(w) && w->windowTitle() == title;
    };
}
std::function<bool(QWidget*)> FileDialogTitled(const std::string& caption) {
    return [title = QString::fromStdString(caption)](QWidget* w) {
        return qobject_cast<QFileDialog*>(w) && w->windowTitle() == title;
    };
}
std::function<bool(QWidget*)> DialogNumbered(int id) {
    // Numbered dialogs carry their number as object name, so 127 is looked for as "127"; the cast
    // keeps out other widgets with the same name.
    return [name = QString::number(id)](QWidget* w) {
        return qobject_cast<QDialog*>(w) && w->objectName() == name;
    };
}

// A program run as its main() runs it, through the main dialog's own loop.
template <typename Dialog>
struct Session {
    // Declaration order matters: the guard is in place before the platform and dialog exist, and
    // the dialog is built on the platform above it. Destruction runs in reverse, so the dialog
    // goes while its platform still lives.
    ModalGuard guard;
    ProbedQtPlatform platform;
    std::unique_ptr<Dialog> dlg = std::make_unique<Dialog>(platform);
    bool deadlineHit = false;

    // Runs the main dialog until it ends; `act` is done once the dialog's loop runs. Past
    // kEndDeadlineMs the test fails and the dialog is ended.
    void Run(const std::function<void()>& act) {
        // An empty `act` counts as already done, for a case whose box opens during set-up and
        // needs no click; the timer then never calls it.
        bool acted = !act;
        QTimer starter;
        QObject::connect(&starter, &QTimer::timeout, [&] {
            // The dialog's own loop: one loop deep, set-up over, nothing modal before it.
            QtMainWindow* main = platform.MainWindow();
            // Each tick that finds the program not ready just returns and the next one, 10 ms
            // later, looks again. A loop level of 1 rules out a tick delivered inside a nested
            // loop.
            if (acted || !main || !main->isVisible() || OpenModal() ||
                QThread::currentThread()->loopLevel() != 1)
                return;
            // Set before the call, because `act` pumps events while it waits and the timer goes on
            // ticking; set afterwards, a tick could start `act` a second time.
            acted = true;
            act();
        });
        starter.start(10);
        QTimer deadline;
        deadline.setSingleShot(true);
        // The timer lives on the GUI thread, so it fires from whichever loop is running, a box's
        // own loop included, and can break a wait that would not end by itself.
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            deadlineHit = true;
            // Boxes are closed one at a time, asking again after each, since closing one may
            // uncover or open another. The bound of 100 keeps a box that will not close from
            // looping here for ever.
            for (int k = 0; k < 100 && OpenModal(); ++k) {
                CloseModal(OpenModal());
                PumpOnce();
            }
            if (platform.MainWindow()) platform.MainWindow()->reject();
        });
        deadline.start(kEndDeadlineMs);
        // Blocks until the main dialog ends. Both timers are locals, so they are gone on return
        // and their captured references cannot be used later.
        dlg->RunMainDialog();
    }

    // What holds once the close has ended the program.
    void ExpectEnded(Expectation& box) {
        // Call this only after Run has returned. The checks are EXPECTs, so one failure still lets
        // the others report what state the program was left in.
        EXPECT_TRUE(box.Wait());
        EXPECT_FALSE(deadlineHit) << "the program went on after the close; it was ended after "
                                  << kEndDeadlineMs << " ms";
        EXPECT_TRUE(dlg->RunFinished());
        EXPECT_FALSE(platform.MainWindow()->isVisible());
        EXPECT_EQ(OpenModal(), nullptr) << Describe(OpenModal());
        EXPECT_EQ(platform.ExitCode(), 0);
    }
};

// Dialog 127 of Match's set-up, answered with strings that match at 5.
Expectation MatchInputAnswered() {
    // Counting from 1, "aaaab" first fits "aaabaaaab" at characters 5 to 9, so a search from
    // position 1 succeeds and has a result to show.
    return Expectation(
        "Match's dialog 127 answered", DialogNumbered(127),
        [](QWidget* w) {
            auto* d = static_cast<QDialog*>(w);
            const std::pair<int, const char*> fields[] = {{match::IDC_MAIN_TEXT, "aaabaaaab"},
                                                          {match::IDC_PATTERN_TEXT, "aaaab"},
                                                          {match::IDC_START_POS, "1"}};
            for (const auto& [id, text] : fields)
                if (auto* e = d->findChild<QLineEdit*>(QString::number(id))) e->setText(text);
            PressButton(*d, 1);
        },
        [](QDialog&, int result) {
            // Pressing button 1 should accept the dialog. If it closes any other way, the returned
            // text becomes the complaint.
            return result == QDialog::Accepted ? std::string() : "it closed rejected";
        },
        std::source_location::current());
}

QPushButton* Button(QWidget* main, int id) {
    return main ? main->findChild<QPushButton*>(QString::number(id)) : nullptr;
}

// The click is delivered before mouseClick returns, so an expectation for a box that the button
// opens must be armed beforehand. A failed ASSERT leaves only this helper; the caller carries on.
template <typename Dialog>
void Click(Session<Dialog>& s, int id) {
    QPushButton* b = Button(s.platform.MainWindow(), id);
    ASSERT_TRUE(b && b->isEnabled()) << "button " << id;
    QTest::mouseClick(b, Qt::LeftButton);
}

// A run that waits at its first pacing point, turned automatic with no delay.
template <typename Dialog>
void GoAutomaticFast(Session<Dialog>& s, int slider, int mode) {
    QWidget* main = s.platform.MainWindow();
    // The predicate holds only once the mode button has been found, so `main` is not null below.
    // If the wait fails, the ASSERT returns before the slider is touched.
    ASSERT_TRUE(PumpUntil("the run's first pause", [&] {
        return s.dlg->Run().PacingPoints() >= 1 && Button(main, mode) &&
               Button(main, mode)->isEnabled();
    }));
    // The delay goes to zero before the mode changes, so the automatic run does not start at the
    // old pace. The button is clicked only while the mode is still 0, which leaves a run that is
    // already automatic alone.
    main->findChild<QSlider*>(QString::number(slider))->setValue(0);
    if (s.dlg->Run().RunMode.load() == 0) Click(s, mode);
}

// The first line is the count and ten pairs follow; 49 appears twice, with 1 and with 8.
const char* const kRindleTen = "10\n49 1\n38 2\n65 3\n97 4\n76 5\n13 6\n27 7\n49 8\n55 9\n4 10\n";

struct BoxCase {
    const char* name;
    std::function<void(CloseBy)> run;
};
// GoogleTest finds this by overload and prints the case's name for the parameter instead of its
// raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case makes its folder first, so that the files outlive the session using them, and arms its
// box before the step that opens it. A box armed too late could show with nothing waiting to close
// the main window.
const BoxCase kCases[] = {
    {"WorkersMessageBox",
     [](CloseBy how) {
         RunFolder folder;
         Session<demo::testing::GenericShell> s;
         // Atomic because the run sets it from its worker while the test reads it. It stays false
         // only if MessageBox does not return into the run's code after the close.
         std::atomic<bool> after{false};
         auto box = CloseWhenShown("the run's message box", MessageBoxTitled("Generic"), how);
         s.Run([&] {
             ASSERT_TRUE(s.dlg->StartRun([&] {
                 s.dlg->MessageBox("比较结束");
                 after = true;
             }));
         });
         s.ExpectEnded(box);
         EXPECT_FALSE(after) << "the run went on after its box was closed";
     }},
    {"MatchsResult",
     [](CloseBy how) {
         RunFolder folder;
         Session<match::CMatchDlg> s;
         // Two expectations wait at once and are told apart by object name and caption. Dialog 127
         // belongs to set-up, so it is answered before the starter timer lets the clicks begin.
         auto input = MatchInputAnswered();
         auto box = CloseWhenShown("Match's result", MessageBoxTitled("Match"), how);
         s.Run([&] {
             Click(s, match::IDC_NAIVE);
             GoAutomaticFast(s, match::IDC_SLIDER, match::IDC_MODE);
         });
         EXPECT_TRUE(input.Wait());
         s.ExpectEnded(box);
     }},
    {"MatchsStartDialog",
     [](CloseBy how) {
         RunFolder folder;
         Session<match::CMatchDlg> s;
         auto box = CloseWhenShown("Match's dialog 127 at set-up", DialogNumbered(127), how);
         s.Run({});
         s.ExpectEnded(box);
     }},
    {"RindlesFileDialog",
     [](CloseBy how) {
         RunFolder folder;
         Session<rindle::CRindleDlg> s;
         auto box = CloseWhenShown("the file dialog", FileDialogTitled("请选择数据文件"), how);
         s.Run([&] { Click(s, rindle::IDC_READ_FILE); });
         s.ExpectEnded(box);
     }},
    {"RindlesChooser",
     [](CloseBy how) {
         RunFolder folder;
         const std::string data = folder.Write("ten.txt", kRindleTen);
         Session<rindle::CRindleDlg> s;
         std::optional<Expectation> file;
         auto box = CloseWhenShown(
             "the chooser",
             [](QWidget* w) {
                 // Compares the exact meta-object, since a qobject_cast to QDialog would also
                 // accept message boxes and file dialogs.
                 return w->metaObject() == &QDialog::staticMetaObject &&
                        w->windowTitle() == "请选择要演示的排序方式";
             },
             how);
         s.Run([&] {
             // Made inside `act` because it needs the main window, which is certain to exist only
             // once the dialog's loop runs. The file must be read before the chooser is asked for,
             // hence the wait between the two clicks.
             file.emplace(ExpectFileDialog(s.platform.MainWindow(), data));
             Click(s, rindle::IDC_READ_FILE);
             ASSERT_TRUE(file->Wait());
             Click(s, rindle::IDC_CHOOSE_SORT);
         });
         s.ExpectEnded(box);
     }},
    {"CorvanesCountDialog",
     [](CloseBy how) {
         RunFolder folder;
         Session<corvane::CCorvaneDlg> s;
         auto box = CloseWhenShown("Corvane's dialog 129", DialogNumbered(129), how);
         s.Run([&] { Click(s, corvane::IDC_MAKE_SMALL); });
         s.ExpectEnded(box);
     }},
    {"CorvanesFileDialogFromTheRun",
     [](CloseBy how) {
         RunFolder folder;
         folder.Write("big.txt", kTwenty);
         Session<corvane::CCorvaneDlg> s;
         std::optional<Expectation> input;
         auto box = CloseWhenShown("the file dialog of the run",
                                   FileDialogTitled("请选择待排序的无序大文件"), how);
         // This file dialog is opened by the run and not by a click: the count is answered with 3,
         // then the run is freed from its first pause so that it can get as far as the dialog.
         s.Run([&] {
             input.emplace(ExpectInput(s.platform.MainWindow(), 129, "3", true));
             Click(s, corvane::IDC_MAKE_SMALL);
             ASSERT_TRUE(input->Wait());
             GoAutomaticFast(s, corvane::IDC_SLIDER, corvane::IDC_MODE);
         });
         s.ExpectEnded(box);
     }},
    {"CorvanesOutputNameDialog",
     [](CloseBy how) {
         RunFolder folder;
         const std::string big = folder.Write("big.txt", kTwenty);
         Session<corvane::CCorvaneDlg> s;
         std::optional<Expectation> input, file, box;
         s.Run([&] {
             input.emplace(ExpectInput(s.platform.MainWindow(), 129, "3", true));
             file.emplace(
                 ExpectFileDialog(s.platform.MainWindow(), big, "请选择待排序的无序大文件"));
             Click(s, corvane::IDC_MAKE_SMALL);
             ASSERT_TRUE(input->Wait());
             GoAutomaticFast(s, corvane::IDC_SLIDER, corvane::IDC_MODE);
             ASSERT_TRUE(file->Wait());
             // The merge needs the small files, so the first run must be over before the second
             // button is clicked.
             ASSERT_TRUE(PumpUntil("the small files", [&] { return s.dlg->RunFinished(); }));
             // Armed now: the small files may take longer than a box may take to appear.
             box.emplace(CloseWhenShown("Corvane's dialog 130", DialogNumbered(130), how));
             Click(s, corvane::IDC_MAKE_BIG);
             GoAutomaticFast(s, corvane::IDC_SLIDER, corvane::IDC_MODE);
         });
         // An ASSERT that fails inside `act` returns before `box` is filled, so this check has to
         // come before the dereference.
         ASSERT_TRUE(box);
         s.ExpectEnded(*box);
     }},
};

class CloseBoxUnderWindowManager : public ::testing::TestWithParam<std::tuple<BoxCase, CloseBy>> {};

TEST_P(CloseBoxUnderWindowManager, EndsTheProgramWithTheBoxOpen) {
    // Away from a window manager's display the case is not run here; the call takes its place and
    // the test returns.
    if (!OnWindowManagerDisplay()) return RunOnWindowManagerDisplay();
    const auto& [box, how] = GetParam();
    box.run(how);
}

// Combine pairs each of the 8 boxes with both ways of closing, which gives 16 tests. The name
// joins the two parts with an underscore, as GoogleTest accepts only letters, digits and
// underscores and needs each name to be unique.
INSTANTIATE_TEST_SUITE_P(Boxes, CloseBoxUnderWindowManager,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(CloseBy::DeleteMessage,
                                                              CloseBy::WindowManager)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    NameOf(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace demo::gui
