// Helpers for driving the real dialogs: a run folder with the listings, widgets by id, modal
// dialogs answered through expectations, waits with the event loop running.
//
// A test that makes the program open a modal dialog arms an expectation first, then acts
// (the click blocks in the dialog's exec() until the dialog closes), then awaits it:
//
//     auto file = ExpectFileDialog(prog.Window(), path);
//     prog.Click(IDC_READ_FILE);
//     ASSERT_TRUE(file.Wait());
//
// The test's ModalGuard (part of Program) watches the open modal from a timer, which runs in
// every nested event loop: it hands a dialog to the expectation that recognises it, fails an
// expectation whose dialog does not appear or does not close after its answer within
// kModalDeadlineMs, and closes every modal that nobody claims by then, so that no exec() is
// left waiting. Every wait here has a deadline, and one that runs out fails the test, naming
// what it waited for and the modal that is open instead.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <sstream>
#include <string>
#include <vector>

#include "shell/demo_shell.h"
#include "shell/qt/qt_platform.h"
#include "tests/support/run_folder.h"

namespace demo::gui {

// How long a dialog may take to appear, or to close after its answer, and how long a modal
// that no expectation claims may stay open. Far more than a busy machine needs.
constexpr int kModalDeadlineMs = 10000;
// The longest wait for the program's own work: a run to its end, a pacing point.
constexpr int kWaitMs = 30000;

using demo::testing::RunFolder;

// One turn of the event loop, with a short sleep so that waiting costs little.
inline void PumpOnce() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QTest::qWait(1);
}

// Delivers what is already posted, without waiting for anything.
inline void Drain() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Keeps the event loop running for `ms`: only for seeing that something does NOT happen.
inline void PumpFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) PumpOnce();
}

// The modal on top: an open popup menu, else the active modal dialog; never the main window,
// which tests show without a modal loop.
inline QWidget* OpenModal() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || dynamic_cast<QtMainWindow*>(modal)) return nullptr;
    return modal;
}

// A modal as a failure message names it: class, caption, text, and what it is over.
inline std::string Describe(const QWidget* w) {
    if (!w) return "no modal is open";
    std::string s =
        std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
    if (auto* box = qobject_cast<const QMessageBox*>(w))
        s += " saying \"" + box->text().toStdString() + "\"";
    if (auto* files = qobject_cast<const QFileDialog*>(w)) {
        if (auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            s += " with file name \"" + edit->text().toStdString() + "\"";
        s += " in " + files->directory().absolutePath().toStdString();
    }
    if (const QWidget* p = w->parentWidget())
        s += std::string(" over ") + p->metaObject()->className() + " \"" +
             p->windowTitle().toStdString() + "\"";
    return s;
}

// Closes a modal the way Esc would.
inline void CloseModal(QWidget* w) {
    if (auto* dlg = qobject_cast<QDialog*>(w)) {
        dlg->reject();
    } else {
        w->close();
    }
}

// What one expectation waits for and how far it got; shared by the expectation, the guard
// and the dialog's signal, since any of them may outlive the others.
struct ExpectationState {
    enum class Phase { Armed, Answered, Done, Failed };
    std::string what;
    std::function<bool(QWidget*)> recognises;
    std::function<void(QWidget*)> answer;  // runs as a posted call; must close the dialog
    // Checks the dialog as it closes; empty when it closed as it should, else what is wrong.
    std::function<std::string(QDialog&, int result)> onClose;
    Phase phase = Phase::Armed;
    QElapsedTimer clock;  // since arming, then since answering
    QPointer<QWidget> modal;
    std::string failure;
    bool awaited = false;
    std::source_location armedAt;

    bool Settled() const { return phase == Phase::Done || phase == Phase::Failed; }
    void Fail(std::string why) {
        phase = Phase::Failed;
        failure = std::move(why);
    }
};

// Watches the modals of one test (see the top of this file). At the end of the test it closes
// every modal still open and fails the test for each, and for each expectation never met.
class ModalGuard {
  public:
    ModalGuard() {
        previous_ = current_;
        current_ = this;
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(10);
    }
    ~ModalGuard() {
        Finish();
        timer_.stop();
        current_ = previous_;
    }
    ModalGuard(const ModalGuard&) = delete;
    ModalGuard& operator=(const ModalGuard&) = delete;

    static ModalGuard* Current() { return current_; }

    void Arm(const std::shared_ptr<ExpectationState>& s) {
        s->clock.start();
        armed_.push_back(s);
    }
    void Disarm(const ExpectationState* s) {
        std::erase_if(armed_, [s](const auto& a) { return a.get() == s; });
    }

    // The end of the test: what is still armed has failed, what is still open is closed.
    void Finish() {
        if (finished_) return;
        finished_ = true;
        for (const auto& s : armed_)
            if (!s->awaited && s->phase != ExpectationState::Phase::Done)
                ADD_FAILURE_AT(s->armedAt.file_name(), static_cast<int>(s->armedAt.line()))
                    << "an expectation of " << s->what << " was never awaited";
        armed_.clear();
        QElapsedTimer t;
        t.start();
        std::vector<QWidget*> reported;
        while (QWidget* w = OpenModal()) {
            if (std::find(reported.begin(), reported.end(), w) == reported.end()) {
                ADD_FAILURE() << "closed a modal left open at the end of the test: " << Describe(w);
                reported.push_back(w);
            }
            if (t.elapsed() > kModalDeadlineMs) {
                ADD_FAILURE() << "could not close " << Describe(w);
                break;
            }
            CloseModal(w);
            PumpOnce();
        }
    }

  private:
    bool ClaimedByAnswered(const QWidget* w) const {
        return std::any_of(armed_.begin(), armed_.end(), [w](const auto& s) {
            return s->phase == ExpectationState::Phase::Answered && s->modal == w;
        });
    }
    bool ClaimedByFailed(const QWidget* w) const {
        return std::any_of(armed_.begin(), armed_.end(), [w](const auto& s) {
            return s->phase == ExpectationState::Phase::Failed && s->modal == w;
        });
    }

    void Claim(const std::shared_ptr<ExpectationState>& s, QWidget* w) {
        s->modal = w;
        s->phase = ExpectationState::Phase::Answered;
        s->clock.restart();
        std::weak_ptr<ExpectationState> weak = s;
        if (auto* dlg = qobject_cast<QDialog*>(w)) {
            QObject::connect(dlg, &QDialog::finished, dlg, [weak, dlg](int result) {
                auto s = weak.lock();
                if (!s || s->phase != ExpectationState::Phase::Answered) return;
                std::string wrong = s->onClose ? s->onClose(*dlg, result) : std::string();
                if (wrong.empty()) {
                    s->phase = ExpectationState::Phase::Done;
                } else {
                    s->Fail(wrong);
                }
            });
        }
        // Answered from a posted call, not from here: an answer may start a modal loop of its
        // own (a dialog's validation can raise a message box), and the timer is not
        // delivered again while its own slot runs.
        QTimer::singleShot(0, w, [weak, guarded = QPointer<QWidget>(w)] {
            if (auto s = weak.lock(); s && guarded && s->phase == ExpectationState::Phase::Answered)
                s->answer(guarded);
        });
    }

    void Tick() {
        QWidget* top = OpenModal();
        const auto snapshot = armed_;
        for (const auto& s : snapshot) {
            switch (s->phase) {
                case ExpectationState::Phase::Armed:
                    if (top && !ClaimedByAnswered(top) && !ClaimedByFailed(top) &&
                        s->recognises(top)) {
                        Claim(s, top);
                    } else if (s->clock.elapsed() > kModalDeadlineMs) {
                        s->Fail("it did not appear within " + std::to_string(kModalDeadlineMs) +
                                " ms; open instead: " + Describe(top));
                    }
                    break;
                case ExpectationState::Phase::Answered:
                    if (!s->modal) {
                        // Gone without a finished() signal: nothing left to check it by.
                        if (s->onClose) {
                            s->Fail("it went away without closing");
                        } else {
                            s->phase = ExpectationState::Phase::Done;
                        }
                    } else if (s->clock.elapsed() > kModalDeadlineMs) {
                        s->Fail("it was answered but still open after " +
                                std::to_string(kModalDeadlineMs) +
                                " ms; open on top: " + Describe(top));
                    }
                    break;
                default:
                    break;
            }
        }
        // What is on top and not being answered is closed, so that the modal loop under it
        // ends: at once when its expectation has failed or gave up before it appeared, else
        // after the deadline.
        if (!top || ClaimedByAnswered(top)) return;
        if (ClaimedByFailed(top)) {
            CloseModal(top);
            return;
        }
        Stray& stray = StrayFor(top);
        const bool late = std::any_of(armed_.begin(), armed_.end(), [top](const auto& s) {
            return s->phase == ExpectationState::Phase::Failed && !s->modal && s->recognises(top);
        });
        if (!late && stray.since.elapsed() <= kModalDeadlineMs) return;
        if (!stray.reported) {
            stray.reported = true;
            if (late) {
                ADD_FAILURE() << "closed a modal that appeared after its expectation gave up: "
                              << Describe(top);
            } else {
                ADD_FAILURE() << "closed a modal that no expectation claimed within "
                              << kModalDeadlineMs << " ms: " << Describe(top)
                              << "; the expectations then: " << DescribeArmed();
            }
        }
        CloseModal(top);
    }

    // Each expectation of the test with its phase, for a failure that must say why none
    // claimed a modal.
    std::string DescribeArmed() const {
        static const char* const kPhase[] = {"armed", "answered", "done", "failed"};
        std::string out;
        for (const auto& s : armed_) {
            if (!out.empty()) out += "; ";
            out += s->what + " (" + kPhase[static_cast<int>(s->phase)] +
                   (s->recognises && s->modal ? ", holding a modal" : "") + ")";
        }
        return out.empty() ? "none" : out;
    }

    struct Stray {
        QPointer<QWidget> widget;
        QElapsedTimer since;
        bool reported = false;
    };
    Stray& StrayFor(QWidget* w) {
        for (Stray& s : strays_)
            if (s.widget == w) return s;
        std::erase_if(strays_, [](const Stray& s) { return !s.widget; });
        strays_.push_back({w, {}, false});
        strays_.back().since.start();
        return strays_.back();
    }

    static inline ModalGuard* current_ = nullptr;
    ModalGuard* previous_ = nullptr;
    QTimer timer_;
    std::vector<std::shared_ptr<ExpectationState>> armed_;
    std::vector<Stray> strays_;
    bool finished_ = false;
};

// A modal dialog the test expects the program to open, armed before the action that opens
// it. Wait() returns once the dialog was answered and closed as the answer said; otherwise
// it fails the test with what went wrong and returns false.
class Expectation {
  public:
    Expectation(std::string what, std::function<bool(QWidget*)> recognises,
                std::function<void(QWidget*)> answer,
                std::function<std::string(QDialog&, int)> onClose, std::source_location where)
        : state_(std::make_shared<ExpectationState>()) {
        state_->armedAt = where;
        state_->what = std::move(what);
        state_->recognises = std::move(recognises);
        state_->answer = std::move(answer);
        state_->onClose = std::move(onClose);
        if (ModalGuard* guard = ModalGuard::Current()) {
            guard->Arm(state_);
        } else {
            state_->Fail("no ModalGuard is watching (a GUI test holds one in its Program)");
        }
    }
    Expectation(Expectation&& other) noexcept = default;
    Expectation& operator=(Expectation&&) = delete;
    Expectation(const Expectation&) = delete;
    Expectation& operator=(const Expectation&) = delete;
    ~Expectation() {
        if (!state_) return;
        if (!state_->awaited && state_->phase != ExpectationState::Phase::Done)
            ADD_FAILURE_AT(state_->armedAt.file_name(), static_cast<int>(state_->armedAt.line()))
                << "an expectation of " << state_->what << " was never awaited"
                << (state_->failure.empty() ? "" : "; " + state_->failure);
        if (ModalGuard* guard = ModalGuard::Current()) guard->Disarm(state_.get());
    }

    [[nodiscard]] bool Wait(std::source_location where = std::source_location::current()) {
        state_->awaited = true;
        QElapsedTimer t;
        t.start();
        // The guard settles every expectation within two deadlines; this bound only keeps a
        // broken guard from hanging the test.
        while (!state_->Settled() && t.elapsed() < 2 * kModalDeadlineMs + 5000) PumpOnce();
        if (state_->phase == ExpectationState::Phase::Done) return true;
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << "waited for " << state_->what << ": "
            << (state_->failure.empty()
                    ? "it was not settled in time; open: " + Describe(OpenModal())
                    : state_->failure);
        return false;
    }
    const std::string& What() const { return state_->what; }

  private:
    std::shared_ptr<ExpectationState> state_;
};

inline std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// The program's file dialog over `owner` (to open or to save): the file name typed as an
// absolute path and the dialog accepted. It must close accepted with exactly that file chosen.
inline Expectation ExpectFileDialog(QWidget* owner, const std::string& path,
                                    const std::string& title = "请选择数据文件",
                                    std::source_location where = std::source_location::current()) {
    const QString file = QString::fromStdString(std::filesystem::absolute(path).string());
    const QString caption = QString::fromStdString(title);
    return Expectation(
        "the file dialog " + Quoted(title) + " answered with " + file.toStdString(),
        [owner, caption](QWidget* w) {
            return qobject_cast<QFileDialog*>(w) && w->parentWidget() == owner &&
                   w->windowTitle() == caption;
        },
        [file](QWidget* w) {
            auto* dlg = static_cast<QFileDialog*>(w);
            // Typed into the file name box, as a user would: selectFile() leaves the box
            // alone while it has the focus, and the dialog then has nothing to accept.
            if (auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                edit->setText(file);
            } else {
                dlg->selectFile(file);
            }
            QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);  // its Open
        },
        [file](QDialog& d, int result) -> std::string {
            auto& dlg = static_cast<QFileDialog&>(d);
            const QStringList chosen = dlg.selectedFiles();
            // A file to open is compared by what it is; one to save may not exist yet.
            const bool exists = QFileInfo::exists(file);
            const auto name = [exists](const QString& f) {
                return exists ? QFileInfo(f).canonicalFilePath() : QFileInfo(f).absoluteFilePath();
            };
            const QString want = name(file);
            const bool same = chosen.size() == 1 && !want.isEmpty() && name(chosen.front()) == want;
            if (result == QDialog::Accepted && same && !dlg.isVisible()) return {};
            return std::string("it closed ") +
                   (result == QDialog::Accepted ? "accepted" : "rejected") + " with [" +
                   chosen.join(", ").toStdString() + "] chosen" +
                   (dlg.isVisible() ? " and is still visible" : "");
        },
        where);
}

// What a message box showed when it was answered.
struct MessageBoxSeen {
    std::string text, caption, button;
};

class MessageBoxExpectation : public Expectation {
  public:
    MessageBoxExpectation(Expectation e, std::shared_ptr<MessageBoxSeen> seen)
        : Expectation(std::move(e)), seen_(std::move(seen)) {}
    const MessageBoxSeen& Seen() const { return *seen_; }

  private:
    std::shared_ptr<MessageBoxSeen> seen_;
};

// A message box of the program: a QMessageBox over `owner` with the program's caption and,
// when given, a text it accepts. Closed with its only button, whose text is kept.
inline MessageBoxExpectation ExpectMessageBox(
    QWidget* owner, const std::string& caption,
    std::function<bool(const std::string& text)> textFits = {}, std::string textDescribed = {},
    std::source_location where = std::source_location::current()) {
    auto seen = std::make_shared<MessageBoxSeen>();
    const QString title = QString::fromStdString(caption);
    std::string what = "a message box " + Quoted(caption) + " over the main window";
    if (!textDescribed.empty()) what += " saying " + textDescribed;
    Expectation e(
        std::move(what),
        [owner, title, textFits](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            return box && w->parentWidget() == owner && w->windowTitle() == title &&
                   (!textFits || textFits(box->text().toStdString()));
        },
        [seen](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            seen->text = box->text().toStdString();
            seen->caption = box->windowTitle().toStdString();
            const QList<QAbstractButton*> buttons = box->buttons();
            if (buttons.size() != 1) {
                ADD_FAILURE() << "a program's message box has one button, this one "
                              << buttons.size() << ": " << Describe(box);
                box->reject();
                return;
            }
            seen->button = buttons.front()->text().toStdString();
            QTest::mouseClick(buttons.front(), Qt::LeftButton);
        },
        {}, where);
    return MessageBoxExpectation(std::move(e), std::move(seen));
}

// The same, for a box with exactly this text.
inline MessageBoxExpectation ExpectMessageBox(
    QWidget* owner, const std::string& caption, const std::string& text,
    std::source_location where = std::source_location::current()) {
    return ExpectMessageBox(
        owner, caption, [text](const std::string& t) { return t == text; }, Quoted(text), where);
}

// One of the program's own dialogs (a chooser, the About box): a plain QDialog over `owner`
// with this caption, handed to `answer`, which must close it with `result`.
inline Expectation ExpectDialog(QWidget* owner, const std::string& caption,
                                std::function<void(QDialog&)> answer, int result,
                                std::source_location where = std::source_location::current()) {
    const QString title = QString::fromStdString(caption);
    return Expectation(
        "the dialog " + Quoted(caption) + " over the main window",
        [owner, title](QWidget* w) {
            return w != owner && w->metaObject() == &QDialog::staticMetaObject &&
                   w->parentWidget() == owner && w->windowTitle() == title;
        },
        [answer](QWidget* w) { answer(*static_cast<QDialog*>(w)); },
        [result](QDialog&, int got) -> std::string {
            if (got == result) return {};
            return "it closed with result " + std::to_string(got) + " instead of " +
                   std::to_string(result);
        },
        where);
}

// Presses the dialog's button `id` (by its object name), failing the test and closing the
// dialog when there is none, so that a missing button costs no deadline.
inline void PressButton(QDialog& dlg, int id) {
    auto* b = dlg.findChild<QAbstractButton*>(QString::number(id));
    if (!b) {
        ADD_FAILURE() << "no button " << id << " in " << Describe(&dlg);
        dlg.reject();
        return;
    }
    QTest::mouseClick(b, Qt::LeftButton);
}

// A chooser answered with the radio button `radioId` checked and OK pressed.
inline Expectation ExpectChooser(QWidget* owner, const std::string& caption, int radioId,
                                 std::source_location where = std::source_location::current()) {
    return ExpectDialog(
        owner, caption,
        [radioId](QDialog& dlg) {
            auto* radio = dlg.findChild<QAbstractButton*>(QString::number(radioId));
            if (!radio) {
                ADD_FAILURE() << "no radio button " << radioId << " in " << Describe(&dlg);
                dlg.reject();
                return;
            }
            radio->setChecked(true);
            PressButton(dlg, 1);
        },
        QDialog::Accepted, where);
}

// Runs the event loop until `until` holds. On time-out fails the test, naming `what` and the
// modal open at that moment, and returns false.
[[nodiscard]] inline bool PumpUntil(const std::string& what, const std::function<bool()>& until,
                                    int timeoutMs = kWaitMs,
                                    std::source_location where = std::source_location::current()) {
    QElapsedTimer t;
    t.start();
    while (!until()) {
        if (t.elapsed() > timeoutMs) {
            ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
                << "waited " << timeoutMs << " ms for " << what
                << "; open modal: " << Describe(OpenModal());
            return false;
        }
        PumpOnce();
    }
    return true;
}

// True while the run's worker is blocked at a manual pacing point numbered n or later,
// waiting for "下一步". Never blocks: the worker may need the GUI thread to get there.
inline bool AtManualPoint(DemoShell& shell, long n) {
    return shell.Run().WaitingAt(n);
}

// True while the run waits at manual point n of its present pass (after a step back, points
// count from the run's start again). Never blocks.
inline bool StandingAt(DemoShell& shell, long n) {
    return shell.Run().StandingAt(n);
}

// Steps a run with 下一步 (the shell's, as the button does) from its point `from` to `to`.
[[nodiscard]] inline bool StepOn(DemoShell& shell, long from, long to) {
    if (!PumpUntil("the run to stand at point " + std::to_string(from),
                   [&] { return StandingAt(shell, from); }))
        return false;
    for (long n = from; n < to; ++n) {
        shell.OnNextStep();
        if (!PumpUntil("the run to stand at point " + std::to_string(n + 1),
                       [&] { return StandingAt(shell, n + 1); }))
            return false;
    }
    return true;
}

// Steps a run with 下一步 from its point `from` to its end.
[[nodiscard]] inline bool StepToEnd(DemoShell& shell, long from) {
    long n = from;
    if (!PumpUntil("the run to stand at point " + std::to_string(from),
                   [&] { return StandingAt(shell, from); }))
        return false;
    while (shell.RunExists()) {
        shell.OnNextStep();
        if (!PumpUntil("the run to go on from point " + std::to_string(n),
                       [&] { return !shell.RunExists() || StandingAt(shell, n + 1); }))
            return false;
        ++n;
    }
    Drain();
    return true;
}

// A step key sent to `target`, after which the run is to stand at point `to`.
[[nodiscard]] inline bool PressStepKey(DemoShell& shell, QWidget* target, Qt::Key key, long to) {
    QTest::keyClick(target, key);
    return PumpUntil("the run to stand at point " + std::to_string(to),
                     [&] { return StandingAt(shell, to); });
}

// The step keys sent to `target` from point `at`: Page Down, Right, Page Up, Left and Page Down
// again, each a step forward or back; the run then stands at `at` + 1, which `at` becomes.
[[nodiscard]] inline bool StepKeys(DemoShell& shell, QWidget* target, long& at) {
    const std::pair<Qt::Key, long> presses[] = {{Qt::Key_PageDown, at + 1},
                                                {Qt::Key_Right, at + 2},
                                                {Qt::Key_PageUp, at + 1},
                                                {Qt::Key_Left, at},
                                                {Qt::Key_PageDown, at + 1}};
    for (const auto& [key, to] : presses)
        if (!PressStepKey(shell, target, key, to)) return false;
    ++at;
    return true;
}

// The same with the focus put on `f` first.
[[nodiscard]] inline bool StepKeysOn(DemoShell& shell, QWidget* f, long& at) {
    f->setFocus();
    return PumpUntil("the focus on the control", [&] { return f->hasFocus(); }) &&
           StepKeys(shell, f, at);
}

// The screen of the Qt implementation as a user sees it: the canvas, and every control of the
// main window by id with its text, state, entries (the current one marked), cells and their
// colours.
struct QtScreen {
    QImage canvas;
    std::map<int, std::string> controls;
};

inline QtScreen ScreenOf(QtPlatform& platform) {
    QtScreen s;
    s.canvas = platform.CanvasCopy();
    for (QWidget* w : platform.MainWindow()->findChildren<QWidget*>()) {
        bool numeric = false;
        const int id = w->objectName().toInt(&numeric);
        if (!numeric || w->parentWidget() != platform.MainWindow()) continue;
        std::ostringstream d;
        d << (w->isEnabled() ? "enabled" : "disabled") << (w->isHidden() ? " hidden" : " shown");
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            d << " '" << b->text().toStdString() << "'";
        if (auto* l = qobject_cast<QLabel*>(w)) d << " '" << l->text().toStdString() << "'";
        if (auto* lb = qobject_cast<QListWidget*>(w)) {
            d << " current " << lb->currentRow() << " of " << lb->count() << ":";
            for (int i = 0; i < lb->count(); ++i) d << " " << lb->item(i)->text().toStdString();
        }
        if (auto* t = qobject_cast<QTableWidget*>(w)) {
            d << " rows " << t->rowCount() << ":";
            for (int r = 0; r < t->rowCount(); ++r) {
                for (int c = 0; c < t->columnCount(); ++c) {
                    const QTableWidgetItem* it = t->item(r, c);
                    d << " [" << (it ? it->text().toStdString() : "") << " "
                      << (it ? it->foreground().color().name().toStdString() : "") << "]";
                }
            }
        }
        s.controls[id] = d.str();
    }
    return s;
}

// `area` of the main window as it is shown: the canvas and the controls standing on it.
inline QImage ShownPicture(QtPlatform& platform, const Rect& area) {
    return platform.MainWindow()
        ->grab(QRect(area.l, area.t, area.r - area.l, area.b - area.t))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// What differs between two screens; empty when they are the same.
inline std::string Differences(const QtScreen& a, const QtScreen& b) {
    std::ostringstream out;
    for (const auto& [id, d] : a.controls) {
        auto it = b.controls.find(id);
        if (it == b.controls.end()) {
            out << "control " << id << " only in the first\n";
        } else if (it->second != d) {
            out << "control " << id << ": " << d << "\n   vs: " << it->second << "\n";
        }
    }
    if (a.canvas.size() != b.canvas.size()) {
        out << "canvas sizes differ\n";
    } else if (a.canvas != b.canvas) {
        long count = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < a.canvas.height(); ++y)
            for (int x = 0; x < a.canvas.width(); ++x)
                if (a.canvas.pixel(x, y) != b.canvas.pixel(x, y)) {
                    if (count++ == 0) first = {x, y};
                }
        out << count << " canvas pixels differ, the first at (" << first.x() << ", " << first.y()
            << ")\n";
    }
    return out.str();
}

// The Qt platform, counting the shell's record moves as they begin, so that a test can act
// while the worker is inside one.
class ProbedQtPlatform : public QtPlatform {
  public:
    void Trace(const TraceEvent& ev) override {
        if (ev.ev == "move") moves_++;
    }
    long Moves() const { return moves_.load(); }
    // Counted as a release begins, before the window paints what stands then.
    void HoldPicture(bool hold) override {
        if (!hold) releases_++;
        QtPlatform::HoldPicture(hold);
    }
    long Releases() const { return releases_.load(); }

  private:
    std::atomic<long> moves_{0};
    std::atomic<long> releases_{0};
};

// Opens a program's main dialog on the Qt platform without entering its modal loop.
template <typename Dialog>
struct Program {
    ModalGuard guard;  // first: it outlives everything the test opens
    ProbedQtPlatform platform;
    std::unique_ptr<Dialog> dlg;

    Program() : dlg(std::make_unique<Dialog>(platform)) {
        platform.OpenMainDialog(dlg->Config().mainDialog, *dlg, dlg->Background());
        QtMainWindow* w = platform.MainWindow();
        EXPECT_TRUE(PumpUntil("the main window to be shown and exposed", [w] {
            return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
        }));
        Drain();
    }
    ~Program() {
        guard.Finish();
        if (platform.MainWindow() && platform.MainWindow()->isVisible()) {
            platform.MainWindow()->reject();
            // The window closes once the run has ended; the dialog goes after that.
            EXPECT_TRUE(PumpUntil("the run to end after the window was closed",
                                  [this] { return dlg->RunFinished(); }));
        }
        dlg.reset();
    }
    QWidget* Window() { return platform.MainWindow(); }
    // Closes the window as its close box would and waits until it has gone.
    [[nodiscard]] bool Close() {
        platform.MainWindow()->reject();
        return PumpUntil("the main window to close",
                         [this] { return !platform.MainWindow()->isVisible(); });
    }
    template <typename W = QWidget>
    W* Find(int id) {
        return platform.MainWindow()->findChild<W*>(QString::number(id));
    }
    void Click(int id) {
        auto* b = Find<QAbstractButton>(id);
        ASSERT_NE(b, nullptr) << id;
        ASSERT_TRUE(b->isEnabled()) << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

// A manual run standing at point `at` turned automatic at the slowest pace with its mode
// button, and the slider focused once the run has left `at`: the arrows move the slider and
// take no step; Page Up goes back to `at` and turns the run manual, as 转为手动 does.
template <typename Dialog>
[[nodiscard]] bool SliderKeysThenBack(Program<Dialog>& prog, int sliderId, int modeId, long at) {
    DemoShell& shell = *prog.dlg;
    auto* slider = prog.template Find<QAbstractSlider>(sliderId);
    slider->setValue(5000);
    prog.Click(modeId);
    if (!PumpUntil("the slider shown", [&] { return slider->isVisible(); }) ||
        !PumpUntil("the automatic pause at the next point",
                   [&] { return shell.StepBackTarget() == at; }))
        return false;
    slider->setFocus();
    if (!PumpUntil("the focus on the slider", [&] { return slider->hasFocus(); })) return false;
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(slider->value(), 5000 - slider->singleStep());
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(slider->value(), 5000);
    EXPECT_EQ(shell.StepBackTarget(), at) << "the arrows took a step";
    if (!PressStepKey(shell, slider, Qt::Key_PageUp, at)) return false;
    EXPECT_TRUE(shell.Manual());
    EXPECT_EQ(prog.template Find<QAbstractButton>(modeId)->text(), QString::fromUtf8("转为自动"));
    return true;
}

}  // namespace demo::gui
