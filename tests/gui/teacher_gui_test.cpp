// Teacher mode on Qt: the strip below the client area (there only in teacher mode, the
// client shorter by its height, nothing over it, its text following steps, jumps and steps
// back, read by a screen reader), the keys Home, End, Ctrl+G and F9 and the double click on
// a listing line, the marks drawn beside the lines and heard with them, the window menu's
// entries, and jumps that show exactly what stepping shows, in all four programs.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCryptographicHash>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <optional>

#include "corvane/corvane_dlg.h"
#include "match/match_dlg.h"
#include "pellam/pellam_dlg.h"
#include "rindle/rindle_dlg.h"
#include "shell/qt/qt_internal.h"
#include "tests/gui/corvane_gui.h"
#include "tests/gui/gui_support.h"

namespace demo::gui {
namespace {

std::string Sample(const std::string& name) {
    return std::string(DEMO_SOURCE_DIR) + "/samples/" + name;
}

// Teacher mode as --teacher gives it: every shell made while it lives has the step control.
struct TeacherSwitch {
    explicit TeacherSwitch(bool on) { DemoShell::SetStepControlDefault(on); }
    ~TeacherSwitch() { DemoShell::SetStepControlDefault(false); }
    TeacherSwitch(const TeacherSwitch&) = delete;
    TeacherSwitch& operator=(const TeacherSwitch&) = delete;
};

// Answers each message box of the program (Corvane's step messages, Match's result) as it
// comes up, as a user does.
class StepMessages {
  public:
    StepMessages(QWidget* window, const QString& caption) {
        QObject::connect(&timer_, &QTimer::timeout, [window, caption] {
            auto* box = qobject_cast<QMessageBox*>(OpenModal());
            if (!box || box->parentWidget() != window || box->windowTitle() != caption ||
                box->buttons().size() != 1)
                return;
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        });
        timer_.start(5);
    }

  private:
    QTimer timer_;
};

// One of the four programs open on Qt, with or without teacher mode, which can start a run
// and bring it to stand at a point in manual mode with every dialog of the run answered.
class Opened {
  public:
    virtual ~Opened() = default;
    virtual DemoShell& Shell() = 0;
    virtual QtPlatform& Platform() = 0;
    virtual int Listing() const = 0;
    // Starts the run; true once it stands at Primed().
    [[nodiscard]] virtual bool Start() = 0;
    virtual long Primed() const { return 1; }
    QtMainWindow* Window() { return Platform().MainWindow(); }
};

template <typename Dialog>
class OpenedAs : public Opened {
  public:
    explicit OpenedAs(bool teacher) : teacher_(teacher) {}
    DemoShell& Shell() override { return *prog.dlg; }
    QtPlatform& Platform() override { return prog.platform; }
    Dialog& Dlg() { return *prog.dlg; }

  protected:
    RunFolder folder_;
    TeacherSwitch teacher_;

  public:
    Program<Dialog> prog;
};

class RindleOpened : public OpenedAs<rindle::CRindleDlg> {
  public:
    using OpenedAs::OpenedAs;
    int Listing() const override { return rindle::IDC_LISTING; }
    bool Start() override {
        Dlg().manualFrameMs = 1;
        auto file = ExpectFileDialog(Window(), Sample("rindle-ten-mixed.txt"));
        prog.Click(rindle::IDC_READ_FILE);
        if (!file.Wait()) return false;
        auto chooser = ExpectChooser(Window(), "请选择要演示的排序方式", rindle::IDC_BINARY);
        prog.Click(rindle::IDC_CHOOSE_SORT);
        return chooser.Wait() &&
               PumpUntil("the run at its first point", [&] { return StandingAt(Shell(), 1); });
    }
};

class PellamOpened : public OpenedAs<pellam::CPellamDlg> {
  public:
    using OpenedAs::OpenedAs;
    int Listing() const override { return pellam::IDC_LISTING; }
    bool Start() override {
        Dlg().manualFrameMs = 0;
        auto file = ExpectFileDialog(Window(), Sample("pellam-eight-records.txt"));
        prog.Click(pellam::IDC_READ_FILE);
        if (!file.Wait()) return false;
        auto chooser = ExpectChooser(Window(), "请选择", pellam::IDC_BIG_TOP);
        prog.Click(pellam::IDC_DEMO);
        return chooser.Wait() &&
               PumpUntil("the run at its first point", [&] { return StandingAt(Shell(), 1); });
    }
};

// Match on the defaults of dialog 127, which set-up opens.
class MatchOpened : public Opened {
  public:
    explicit MatchOpened(bool teacher) : teacher_(teacher) {
        auto input = Expectation(
            "dialog 127", [](QWidget* w) { return w->objectName() == "127"; },
            [](QWidget* w) { PressButton(*static_cast<QDialog*>(w), 1); },
            [](QDialog&, int got) -> std::string {
                return got == QDialog::Accepted ? "" : "it closed rejected";
            },
            std::source_location::current());
        prog.emplace();
        EXPECT_TRUE(input.Wait());
        messages_.emplace(prog->Window(), QStringLiteral("Match"));
    }
    DemoShell& Shell() override { return *prog->dlg; }
    QtPlatform& Platform() override { return prog->platform; }
    int Listing() const override { return match::IDC_LISTING; }
    bool Start() override {
        prog->dlg->manualFrameMs = 0;
        prog->Click(match::IDC_NAIVE);
        return PumpUntil("the run at its first point", [&] { return StandingAt(Shell(), 1); });
    }

  private:
    RunFolder folder_;
    TeacherSwitch teacher_;
    ModalGuard setUp_;

  public:
    std::optional<Program<match::CMatchDlg>> prog;

  private:
    std::optional<StepMessages> messages_;
};

// Corvane's first run over the twenty-record sample with N = 3; its file dialog comes after
// the first point, and the run is primed at its second.
class CorvaneOpened : public OpenedAs<corvane::CCorvaneDlg> {
  public:
    using OpenedAs::OpenedAs;
    int Listing() const override { return corvane::IDC_LISTING; }
    long Primed() const override { return 2; }
    bool Start() override {
        Dlg().manualFrameMs = 1;
        const std::string big = folder_.Write("big.txt", kTwenty);
        auto input = ExpectInput(Window(), 129, "3", false);
        auto file = ExpectFileDialog(Window(), big, "请选择待排序的无序大文件");
        prog.Click(corvane::IDC_MAKE_SMALL);
        if (!input.Wait() ||
            !PumpUntil("the run at its first point", [&] { return StandingAt(Shell(), 1); }))
            return false;
        Shell().OnNextStep();
        return file.Wait() &&
               PumpUntil("the run at its second point", [&] { return StandingAt(Shell(), 2); });
    }

  private:
    StepMessages messages_{prog.Window(), QStringLiteral("Corvane")};
};

struct Subject {
    const char* name;
    std::function<std::unique_ptr<Opened>(bool teacher)> open;
};

const Subject kSubjects[] = {
    {"Rindle", [](bool t) { return std::make_unique<RindleOpened>(t); }},
    {"Pellam", [](bool t) { return std::make_unique<PellamOpened>(t); }},
    {"Match", [](bool t) { return std::make_unique<MatchOpened>(t); }},
    {"Corvane", [](bool t) { return std::make_unique<CorvaneOpened>(t); }},
};

QString StripText(Opened& o) {
    Drain();
    return o.Platform().StatusStrip() ? o.Platform().StatusStrip()->text() : QString();
}

QString AccessibleName(QObject* o) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
    return iface ? iface->text(QAccessible::Name) : QString("(no accessible node)");
}

// ----- the strip and the layout -------------------------------------------------------------

// Without teacher mode there is no strip and the client is the whole window; with it the strip
// lies below the client, as wide as the window, in the banner's face on the dialog's
// background, empty before any run, and every control the program lays out stands above it.
void CheckStripAndLayout() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    std::printf("checked at %dx%d\n", screen.width(), screen.height());
    for (const Subject& s : kSubjects) {
        SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(screen.width()) + "x" +
                     std::to_string(screen.height()));
        int plainHeight = 0;
        {
            auto plain = s.open(false);
            EXPECT_EQ(plain->Platform().StatusStrip(), nullptr);
            EXPECT_EQ(plain->Window()->findChild<QLabel*>("teacherStrip"), nullptr);
            const Size client = plain->Platform().ClientSize();
            EXPECT_EQ(client.h, plain->Window()->height());
            plainHeight = client.h;
        }
        auto on = s.open(true);
        QtMainWindow* w = on->Window();
        QLabel* strip = on->Platform().StatusStrip();
        ASSERT_NE(strip, nullptr);
        const Size client = on->Platform().ClientSize();
        EXPECT_TRUE(strip->isVisible());
        EXPECT_EQ(strip->geometry(), QRect(0, client.h, w->width(), w->height() - client.h));
        EXPECT_GE(strip->height(), QFontMetrics(strip->font()).height());
        EXPECT_EQ(plainHeight - client.h, strip->height()) << "the client is shorter by the strip";
        EXPECT_EQ(client.w, w->width());
        EXPECT_EQ(on->Shell().Geo().ClientHeight, client.h);
        EXPECT_EQ(on->Platform().CanvasCopy().size(), QSize(client.w, client.h));
        const TextFont face = on->Shell().LabelFont();
        EXPECT_EQ(strip->font().family(),
                  QFont(QFont::substitute(QString::fromStdString(face.face))).family());
        EXPECT_TRUE(strip->autoFillBackground());
        EXPECT_EQ(strip->palette().color(strip->backgroundRole()),
                  qt_internal::ToQColor(on->Shell().Background()));
        EXPECT_EQ(strip->text(), QString());
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (c == strip || c->parentWidget() != w || c->isHidden()) continue;
            EXPECT_LE(c->geometry().bottom() + 1, client.h)
                << "over the strip: " << c->metaObject()->className() << " "
                << c->objectName().toStdString();
        }
        const QImage shown = w->grab().toImage();
        EXPECT_EQ(shown.pixel(2, client.h + 1) & 0xffffff, on->Shell().Background() & 0xffffff)
            << "the strip's background";
    }
}

TEST(TeacherStripGui, OnlyInTeacherModeBelowTheClientArea) {
    CheckStripAndLayout();
    if (std::getenv("DEMO_GUI_SCREEN")) return;
    // The same at 1920 x 1080: this test run again on a screen of that size.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DEMO_GUI_SCREEN", "1920x1080");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=TeacherStripGui.OnlyInTeacherModeBelowTheClientArea"});
    ASSERT_TRUE(child.waitForStarted(kModalDeadlineMs)) << "the run at 1920x1080 did not start";
    const bool ended = child.waitForFinished(kWaitMs * 2);
    if (!ended) child.kill();
    const std::string out = child.readAll().toStdString();
    ASSERT_TRUE(ended) << "the run at 1920x1080 did not end within its deadline:\n" << out;
    EXPECT_EQ(child.exitCode(), 0) << out;
    EXPECT_NE(out.find("checked at 1920x1080"), std::string::npos)
        << "it did not run at 1920x1080:\n"
        << out;
}

// The strip says where the run stands from its first step, as the shell does, and its
// accessible name is its text: stepping, jumping forwards and back, going back, and at the
// end of the run, where the last values stay.
TEST(TeacherStripGui, FollowsStepsJumpsAndStepsBack) {
    RindleOpened o(true);
    ASSERT_TRUE(o.Start());
    QLabel* strip = o.Platform().StatusStrip();
    const long m = o.Shell().Total();
    ASSERT_GT(m, 10);
    const auto expect = [&](long k) {
        EXPECT_TRUE(PumpUntil("the strip to say step " + std::to_string(k), [&] {
            return strip->text().startsWith(QString::fromUtf8("第 %1 步 / 共 %2 步").arg(k).arg(m));
        }));
        EXPECT_EQ(strip->text().toStdString(), o.Shell().StatusText());
        EXPECT_EQ(AccessibleName(strip), strip->text());
    };
    std::map<long, QString> seen;
    for (long k = 1; k <= 6; ++k) {
        if (k > 1) {
            ASSERT_TRUE(StepOn(o.Shell(), k - 1, k));
        }
        expect(k);
        seen[k] = strip->text();
    }
    EXPECT_NE(seen[6], seen[2]) << "the counts did not change from step 2 to step 6";
    for (long k : {2L, 5L, 1L}) {
        ASSERT_TRUE(o.Shell().JumpTo(k));
        ASSERT_TRUE(PumpUntil("the jump to " + std::to_string(k),
                              [&] { return StandingAt(o.Shell(), k); }));
        expect(k);
        EXPECT_EQ(strip->text(), seen[k]) << "the counts of that point";
    }
    ASSERT_TRUE(StepOn(o.Shell(), 1, 4));
    o.Shell().StepBack();
    ASSERT_TRUE(PumpUntil("the step back", [&] { return StandingAt(o.Shell(), 3); }));
    expect(3);
    EXPECT_EQ(strip->text(), seen[3]);
    ASSERT_TRUE(o.Shell().JumpTo(m));
    ASSERT_TRUE(PumpUntil("the jump to the last step", [&] { return StandingAt(o.Shell(), m); }));
    expect(m);
    ASSERT_TRUE(StepToEnd(o.Shell(), m));
    Drain();
    EXPECT_TRUE(strip->text().startsWith(QString::fromUtf8("第 %1 步 / 共 %1 步").arg(m)))
        << strip->text().toStdString();
    EXPECT_EQ(AccessibleName(strip), strip->text());
}

// ----- keys, marks, menu ---------------------------------------------------------------------

// The listing's entry `row` as a screen reader hears it.
QString HeardLine(QListWidget* lb, int row) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(lb);
    if (!list) return "(no accessible node)";
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* c = list->child(i);
        if (!c || !c->tableCellInterface()) continue;
        if (c->tableCellInterface()->rowIndex() == row) return c->text(QAccessible::Name);
    }
    return "(no such line)";
}

// A point on the text of entry `row`, where a click reaches it.
QPoint OnLine(QListWidget* lb, int row) {
    const QRect r = lb->visualItemRect(lb->item(row));
    return {r.left() + QtPlatform::kMarkMargin + 20, r.center().y()};
}

// A double click on entry `row` as a mouse makes it: a click, then the second press.
void DoubleClick(QListWidget* lb, int row) {
    QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, OnLine(lb, row));
    QTest::mouseDClick(lb->viewport(), Qt::LeftButton, {}, OnLine(lb, row));
}

// Whether the margin beside entry `row` has the mark's red dot.
bool DotBeside(QListWidget* lb, int row) {
    Drain();
    const QImage shown = lb->viewport()->grab().toImage();
    const QRect r = lb->visualItemRect(lb->item(row));
    const QPoint at(r.left() + QtPlatform::kMarkMargin / 2, r.center().y());
    return (shown.pixel(at) & 0xffffff) == (QtPlatform::kMarkColour & 0xffffff);
}

// In teacher mode: Home goes to step 1, End to the last, Ctrl+G asks for a step and goes there,
// F9 marks the listing's current line and a double click the line clicked (again: unmarked);
// the slider keeps Home and End. Without it the same keys and the double click change nothing.
TEST(TeacherKeysGui, HomeEndCtrlGF9AndDoubleClick) {
    for (bool teacher : {true, false}) {
        SCOPED_TRACE(teacher ? "teacher mode" : "without teacher mode");
        RindleOpened o(teacher);
        ASSERT_TRUE(o.Start());
        ASSERT_TRUE(StepOn(o.Shell(), 1, 5));
        QtMainWindow* w = o.Window();
        auto* lb = o.prog.Find<QListWidget>(rindle::IDC_LISTING);
        const long m = o.Shell().Total();
        const std::string listing = o.Shell().CurrentListing();
        w->activateWindow();
        ASSERT_TRUE(PumpUntil("the main window active", [&] { return w->isActiveWindow(); }));
        if (!teacher) {
            for (auto [key, mods] :
                 {std::pair{Qt::Key_Home, Qt::NoModifier}, std::pair{Qt::Key_End, Qt::NoModifier},
                  std::pair{Qt::Key_G, Qt::ControlModifier}, std::pair{Qt::Key_F9, Qt::NoModifier}})
                QTest::keyClick(w, key, mods);
            DoubleClick(lb, 2);
            PumpFor(100);
            EXPECT_EQ(OpenModal(), nullptr) << Describe(OpenModal());
            EXPECT_TRUE(StandingAt(o.Shell(), 5));
            for (int line = 0; line < lb->count(); ++line)
                EXPECT_FALSE(o.Shell().Marked(listing, line)) << line;
            EXPECT_FALSE(DotBeside(lb, 2));
            EXPECT_FALSE(HeardLine(lb, 2).startsWith(QString::fromUtf8("断点")));
            ASSERT_TRUE(StepToEnd(o.Shell(), 5));
            continue;
        }
        ASSERT_GT(m, 5);
        // With the focus on the window and on the listing.
        for (QWidget* f : {static_cast<QWidget*>(w), static_cast<QWidget*>(lb)}) {
            f->setFocus();
            QTest::keyClick(f, Qt::Key_Home);
            ASSERT_TRUE(PumpUntil("Home: step 1", [&] { return StandingAt(o.Shell(), 1); }));
            QTest::keyClick(f, Qt::Key_End);
            ASSERT_TRUE(PumpUntil("End: the last step", [&] { return StandingAt(o.Shell(), m); }));
        }
        auto ask = ExpectDialog(
            w, "跳到第…步",
            [](QDialog& d) {
                auto* edit = d.findChild<QLineEdit*>(QString::number(DemoShell::kJumpEdit));
                ASSERT_NE(edit, nullptr);
                edit->setText("3");
                PressButton(d, 1);
            },
            QDialog::Accepted);
        QTest::keyClick(lb, Qt::Key_G, Qt::ControlModifier);
        ASSERT_TRUE(ask.Wait());
        ASSERT_TRUE(PumpUntil("Ctrl+G: step 3", [&] { return StandingAt(o.Shell(), 3); }));

        // F9 on the current line, wherever the focus is.
        const int current = lb->currentRow();
        ASSERT_GE(current, 0);
        QTest::keyClick(lb, Qt::Key_F9);
        EXPECT_TRUE(o.Shell().Marked(listing, current));
        EXPECT_TRUE(DotBeside(lb, current));
        EXPECT_EQ(HeardLine(lb, current), QString::fromUtf8("断点 ") + lb->item(current)->text());
        QTest::keyClick(w, Qt::Key_F9);
        EXPECT_FALSE(o.Shell().Marked(listing, current));
        EXPECT_FALSE(DotBeside(lb, current));
        EXPECT_EQ(HeardLine(lb, current), lb->item(current)->text());

        // A double click on another line marks it; the line's text stays as it is.
        const int other = current == 2 ? 3 : 2;
        const QString text = lb->item(other)->text();
        ASSERT_FALSE(DotBeside(lb, other));
        DoubleClick(lb, other);
        EXPECT_TRUE(o.Shell().Marked(listing, other));
        EXPECT_TRUE(DotBeside(lb, other));
        EXPECT_FALSE(DotBeside(lb, other == 2 ? 3 : 2));
        EXPECT_EQ(lb->item(other)->text(), text);
        EXPECT_EQ(HeardLine(lb, other), QString::fromUtf8("断点 ") + text);
        // Kept when a replay puts the start's listing back.
        ASSERT_TRUE(o.Shell().JumpTo(2));
        ASSERT_TRUE(PumpUntil("the jump to 2", [&] { return StandingAt(o.Shell(), 2); }));
        EXPECT_TRUE(DotBeside(lb, other));
        o.Shell().ClearMarks();
        EXPECT_FALSE(DotBeside(lb, other));
        EXPECT_EQ(HeardLine(lb, other), text);

        // The slider's Home and End are its own.
        auto* slider = o.prog.Find<QSlider>(rindle::IDC_SLIDER);
        slider->setValue(500);
        o.prog.Click(rindle::IDC_MODE);  // automatic: the slider is shown
        ASSERT_TRUE(PumpUntil("the slider shown", [&] { return slider->isVisible(); }));
        // The offscreen platform gives the activation back to no window when a dialog closes.
        w->activateWindow();
        ASSERT_TRUE(PumpUntil("the main window active", [&] { return w->isActiveWindow(); }));
        slider->setFocus();
        ASSERT_TRUE(PumpUntil("the focus on the slider", [&] { return slider->hasFocus(); }));
        slider->setValue(5000);
        QTest::keyClick(slider, Qt::Key_Home);
        EXPECT_EQ(slider->value(), slider->minimum());
        EXPECT_FALSE(o.Shell().Manual()) << "Home on the slider jumped";
        slider->setValue(0);
        ASSERT_TRUE(PumpUntil("the run's end", [&] { return !o.Shell().RunExists(); }));
    }
}

// The window menu has 跳到第…步 with Ctrl+G beside it and 清除所有断点 in teacher mode only.
TEST(TeacherMenuGui, TheEntriesShowWithTheirKeys) {
    for (bool teacher : {true, false}) {
        SCOPED_TRACE(teacher ? "teacher mode" : "without teacher mode");
        RindleOpened o(teacher);
        ASSERT_TRUE(o.Start());
        QStringList texts;
        auto* timer = new QTimer(o.Window());
        QObject::connect(timer, &QTimer::timeout, [timer, &texts] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) return;
            timer->stop();
            for (QAction* a : menu->actions()) texts << a->text();
            menu->close();
        });
        timer->start(10);
        QTest::keyClick(o.Window(), Qt::Key_F10, Qt::ShiftModifier);
        timer->stop();
        timer->deleteLater();
        ASSERT_FALSE(texts.isEmpty()) << "the menu did not open";
        EXPECT_EQ(texts.contains(QString::fromUtf8("跳到第…步(&G)...\tCtrl+G")), teacher)
            << texts.join(" | ").toStdString();
        EXPECT_EQ(texts.contains(QString::fromUtf8("清除所有断点(&C)")), teacher)
            << texts.join(" | ").toStdString();
        ASSERT_TRUE(StepToEnd(o.Shell(), 1));
    }
}

// ----- jumps show what stepping shows ----------------------------------------------------------

// What a point shows, in a form small enough to keep for every point of a run: the controls,
// the canvas and the whole window as grabbed (the strip with it) by their digests, and the
// strip's text.
struct Look {
    std::map<int, std::string> controls;
    QByteArray canvas, window;
    QString strip;
    bool operator==(const Look&) const = default;
};

QByteArray Digest(const QImage& image) {
    const QImage i = image.convertToFormat(QImage::Format_RGB32);
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(i.constBits()), i.sizeInBytes()),
        QCryptographicHash::Sha1);
}

Look LookOf(Opened& o) {
    Drain();
    const QtScreen s = ScreenOf(o.Platform());
    return {s.controls, Digest(s.canvas), Digest(o.Window()->grab().toImage()), StripText(o)};
}

std::string Explain(const Look& got, const Look& want) {
    std::ostringstream out;
    for (const auto& [id, d] : got.controls)
        if (auto it = want.controls.find(id); it == want.controls.end() || it->second != d)
            out << "control " << id << ": " << d
                << "\n   vs: " << (it == want.controls.end() ? "(none)" : it->second) << "\n";
    if (got.canvas != want.canvas) out << "the canvas differs\n";
    if (got.window != want.window) out << "the window's grab differs\n";
    if (got.strip != want.strip)
        out << "strip '" << got.strip.toStdString() << "' vs '" << want.strip.toStdString()
            << "'\n";
    return out.str();
}

TEST(TeacherJumpGui, AJumpShowsExactlyWhatSteppingThereShows) {
    for (const Subject& s : kSubjects) {
        SCOPED_TRACE(s.name);
        std::vector<Look> stepped(1);  // stepped[k] is point k
        long m = 0;
        {
            auto direct = s.open(true);
            ASSERT_TRUE(direct->Start());
            for (long k = 1; k < direct->Primed(); ++k) stepped.push_back({});
            for (long k = direct->Primed();; ++k) {
                stepped.push_back(LookOf(*direct));
                direct->Shell().OnNextStep();
                ASSERT_TRUE(PumpUntil("the run to go on from " + std::to_string(k), [&] {
                    return !direct->Shell().RunExists() || StandingAt(direct->Shell(), k + 1);
                }));
                if (!direct->Shell().RunExists()) break;
            }
            m = direct->Shell().Total();
            ASSERT_EQ(m + 1, static_cast<long>(stepped.size())) << "the total is the points";
        }
        auto jumping = s.open(true);
        ASSERT_TRUE(jumping->Start());
        const long primed = jumping->Primed();
        for (long k : {m, primed, (primed + m) / 2, m - 1}) {
            SCOPED_TRACE("jump to " + std::to_string(k) + " of " + std::to_string(m));
            ASSERT_TRUE(jumping->Shell().JumpTo(k));
            ASSERT_TRUE(PumpUntil("the jump to " + std::to_string(k),
                                  [&] { return StandingAt(jumping->Shell(), k); }));
            const Look got = LookOf(*jumping);
            EXPECT_EQ(Explain(got, stepped[static_cast<size_t>(k)]), "");
        }
        ASSERT_TRUE(StepToEnd(jumping->Shell(), m - 1));
    }
}

}  // namespace
}  // namespace demo::gui
