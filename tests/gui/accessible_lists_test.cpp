// The list views as an assistive tool sees them while the programs change them: every event
// the views send is taken as a screen reader takes it, its cell asked for and the rows the
// event names read, and nothing asked for is missing: Qt warns on standard error of any cell
// it is asked for that is not there, and no such warning comes.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "corvane/corvane_dlg.h"
#include "match/match_dlg.h"
#include "pellam/pellam_dlg.h"
#include "rindle/rindle_dlg.h"
#include "tests/gui/corvane_gui.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/window_manager.h"

namespace demo::gui {
namespace {

// Stands for an assistive tool for as long as it lives: each event the bridge would pass on
// comes to it instead, and it keeps what such a tool keeps of a list: how many children the
// list has, one fewer for each child it is told is gone. Told that a list changed, it reads
// the children it knows of, then counts them again. A child it asks for that is not there is
// kept, and so is every warning of Qt's. It reads the programs' own lists, in their main
// window: the lists of Qt's file dialog are Qt's.
class AssistiveTool {
  public:
    AssistiveTool() {
        current_ = this;
        previousHandler_ = qInstallMessageHandler(&AssistiveTool::OnMessage);
        previousUpdate_ = QAccessible::installUpdateHandler(&AssistiveTool::OnEvent);
    }
    ~AssistiveTool() {
        QAccessible::installUpdateHandler(previousUpdate_);
        qInstallMessageHandler(previousHandler_);
        current_ = nullptr;
    }
    AssistiveTool(const AssistiveTool&) = delete;
    AssistiveTool& operator=(const AssistiveTool&) = delete;

    std::vector<std::string> Warnings() const {
        std::lock_guard lk(mu_);
        return warnings_;
    }
    const std::vector<std::string>& Gone() const { return gone_; }
    long TableChanges() const { return tableChanges_; }
    long ToldGone() const { return toldGone_; }

  private:
    static void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
        if (current_ && type != QtDebugMsg && type != QtInfoMsg) {
            std::lock_guard lk(current_->mu_);
            current_->warnings_.push_back(msg.toStdString());
        }
        if (current_ && current_->previousHandler_) current_->previousHandler_(type, context, msg);
    }

    static void OnEvent(QAccessibleEvent* event) {
        if (current_) current_->Take(event);
    }

    void Take(QAccessibleEvent* event) {
        QAccessibleInterface* iface = event->accessibleInterface();
        if (!iface) return;
        if (event->type() == QAccessible::ObjectDestroyed) {
            QAccessibleInterface* parent = iface->parent();
            if (auto it = known_.find(parent); it != known_.end() && it->second > 0) {
                --it->second;
                ++toldGone_;
            }
            return;
        }
        if (event->type() != QAccessible::TableModelChanged || !iface->tableInterface()) return;
        // The programs' own lists; Qt's file dialog keeps its lists its own way.
        auto* view = qobject_cast<QWidget*>(iface->object());
        if (!view || !dynamic_cast<QtMainWindow*>(view->window())) return;
        ++tableChanges_;
        auto [it, first] = known_.try_emplace(iface, iface->childCount());
        for (int i = 0; !first && i < it->second; ++i)
            if (!iface->child(i))
                gone_.push_back("child " + std::to_string(i) + " of the " +
                                std::to_string(it->second) + " of list \"" +
                                iface->text(QAccessible::Name).toStdString() + "\" (" +
                                std::to_string(iface->childCount()) + " now)");
        it->second = iface->childCount();
    }

    static inline AssistiveTool* current_ = nullptr;
    QtMessageHandler previousHandler_ = nullptr;
    QAccessible::UpdateHandler previousUpdate_ = nullptr;
    mutable std::mutex mu_;
    std::vector<std::string> warnings_;
    std::map<QAccessibleInterface*, int> known_;
    std::vector<std::string> gone_;
    long tableChanges_ = 0;
    long toldGone_ = 0;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

// A run waiting at BeginRun's pacing point, turned automatic with no delay.
template <typename Dialog>
void GoAutomaticFast(Program<Dialog>& prog, int slider, int mode) {
    ASSERT_TRUE(PumpUntil("the mode button", [&] { return prog.Find(mode)->isEnabled(); }));
    prog.template Find<QSlider>(slider)->setValue(0);
    if (prog.dlg->Run().RunMode.load() == 0) prog.Click(mode);
}

template <typename Dialog>
[[nodiscard]] bool RunEnds(Program<Dialog>& prog) {
    return PumpUntil("the run's end", [&] { return prog.dlg->RunFinished(); });
}

const char* const kTen = "10\n49 1\n38 2\n65 3\n97 4\n76 5\n13 6\n27 7\n49 8\n55 9\n4 10\n";

// Corvane: the small files, then the merge, whose lists lose their rows one by one.
void CorvanesRuns(RunFolder& folder) {
    using namespace corvane;
    Program<CCorvaneDlg> prog;
    const std::string big = folder.Write("big.txt", kTwenty);
    {
        auto input = ExpectInput(prog.Window(), 129, "3", true);
        auto file = ExpectFileDialog(prog.Window(), big, "请选择待排序的无序大文件");
        prog.Click(IDC_MAKE_SMALL);
        ASSERT_TRUE(input.Wait());
        GoAutomaticFast(prog, IDC_SLIDER, IDC_MODE);
        ASSERT_TRUE(file.Wait());
        ASSERT_TRUE(RunEnds(prog)) << "the small files";
    }
    prog.Find<QSlider>(IDC_SLIDER)->setValue(0);
    auto output = ExpectInput(prog.Window(), 130, "sorted.txt", true);
    prog.Click(IDC_MAKE_BIG);
    ASSERT_TRUE(output.Wait());
    ASSERT_TRUE(RunEnds(prog)) << "the merge";
    Drain();
    EXPECT_EQ(prog.Find<QTableWidget>(IDC_BIG_LIST)->rowCount(), 20) << "the merge ran to its end";
}

// Rindle and Pellam: a file read, one run, a second file read over the first's list.
template <typename Dialog>
void RecordRuns(RunFolder& folder, int readFile, int start, const char* chooser, int radio,
                int slider, int mode) {
    Program<Dialog> prog;
    const std::string ten = folder.Write("ten.txt", kTen);
    const std::string three = folder.Write("three.txt", "3\n3 1\n2 2\n1 3\n");
    {
        auto file = ExpectFileDialog(prog.Window(), ten);
        prog.Click(readFile);
        ASSERT_TRUE(file.Wait());
    }
    {
        auto choice = ExpectChooser(prog.Window(), chooser, radio);
        prog.Click(start);
        ASSERT_TRUE(choice.Wait());
        GoAutomaticFast(prog, slider, mode);
        ASSERT_TRUE(RunEnds(prog));
    }
    auto file = ExpectFileDialog(prog.Window(), three);
    prog.Click(readFile);
    ASSERT_TRUE(file.Wait());
    Drain();
}

// Match: its strings at set-up, the next values and a KMP run.
void MatchsRuns(RunFolder&) {
    using namespace match;
    ModalGuard setUp;
    auto input = Expectation(
        "Match's dialog 127 answered", [](QWidget* w) { return w->objectName() == "127"; },
        [](QWidget* w) {
            auto* d = static_cast<QDialog*>(w);
            const std::pair<int, const char*> fields[] = {
                {IDC_MAIN_TEXT, "aaabaaaab"}, {IDC_PATTERN_TEXT, "aaaab"}, {IDC_START_POS, "1"}};
            for (const auto& [id, text] : fields)
                if (auto* e = d->findChild<QLineEdit*>(QString::number(id))) e->setText(text);
            PressButton(*d, 1);
        },
        {}, std::source_location::current());
    Program<CMatchDlg> prog;
    ASSERT_TRUE(input.Wait());
    for (int button : {IDC_GET_NEXT, IDC_KMP}) {
        std::optional<MessageBoxExpectation> result;
        if (button == IDC_KMP) result.emplace(ExpectMessageBox(prog.Window(), "Match"));
        prog.Click(button);
        GoAutomaticFast(prog, IDC_SLIDER, IDC_MODE);
        if (result) {
            ASSERT_TRUE(result->Wait());
        }
        ASSERT_TRUE(RunEnds(prog));
    }
    Drain();
}

struct ListCase {
    const char* name;
    void (*run)(RunFolder&);
    bool losesEntries;  // Rindle's list keeps its rows and rewrites them
};
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

const ListCase kListCases[] = {
    {"Corvane", CorvanesRuns, true},
    {"Rindle",
     [](RunFolder& f) {
         RecordRuns<rindle::CRindleDlg>(f, rindle::IDC_READ_FILE, rindle::IDC_CHOOSE_SORT,
                                        "请选择要演示的排序方式", rindle::IDC_STRAIGHT,
                                        rindle::IDC_SLIDER, rindle::IDC_MODE);
     },
     false},
    {"Pellam",
     [](RunFolder& f) {
         RecordRuns<pellam::CPellamDlg>(f, pellam::IDC_READ_FILE, pellam::IDC_DEMO, "请选择",
                                        pellam::IDC_BIG_TOP, pellam::IDC_SLIDER, pellam::IDC_MODE);
     },
     true},
    {"Match", MatchsRuns, true},
};

class AccessibleLists : public ::testing::TestWithParam<ListCase> {};

// The programs' lists change under a tool listening; it is told of every child that goes
// before it has gone, and Qt warns of nothing.
TEST_P(AccessibleLists, AToolIsToldOfWhatGoesBeforeItGoes) {
    if (!OnWindowManagerDisplay()) return RunOnWindowManagerDisplay(ChildSession::AccessibilityBus);
    ASSERT_TRUE(AccessibilityOn());
    AssistiveTool tool;
    {
        RunFolder folder;
        GetParam().run(folder);
    }
    EXPECT_GT(tool.TableChanges(), 0) << "the tool saw no change of a list";
    if (GetParam().losesEntries) {
        EXPECT_GT(tool.ToldGone(), 0) << "the tool was told of no child gone";
    }
    EXPECT_TRUE(tool.Gone().empty()) << "the tool asked for children that were gone:\n"
                                     << Joined(tool.Gone());
    EXPECT_TRUE(tool.Warnings().empty()) << "Qt warned:\n" << Joined(tool.Warnings());
}

INSTANTIATE_TEST_SUITE_P(Programs, AccessibleLists, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace demo::gui
