// Pellam's records without a data file, on the recording implementation: the tree they give
// is the one the same file gives, the tree's limits refuse them as they refuse a file, and
// saved records read back into the same tree.
#include "sorting/record_data.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "pellam/pellam_dlg.h"
#include "shell/format.h"
#include "tests/sorting/seeing_fake.h"
#include "tests/support/run_folder.h"

namespace pellam::testing {
namespace {

using demo::DemoShell;
using demo::RecordShell;
using demo::testing::EditText;
using demo::testing::FieldRange;

// Members are built in the order they stand and destroyed in reverse. The dialog is constructed
// from fake, so fake has to be declared before it.
struct DataPellam {
    demo::testing::RunFolder folder;
    demo::testing::SeeingFake fake;
    CPellamDlg dlg;

    explicit DataPellam(demo::Size client = {1024, 700})
        : fake(client, {client.w, client.h + 68}), dlg(fake) {
        dlg.RunMainDialog();
    }

    void Choose(int entry) { dlg.OnMenuEntry(DemoShell::kMenuProgram + entry); }
    // Only queues the reply, so it has to come before the Choose that opens the dialog.
    void Answer(int id, const std::string& text) {
        demo::DialogData d;
        d.radio = -1;
        d.edits = {{id, text}};
        fake.ScriptDialog(d);
    }
    // 输入数据 answered with `line`; a refused line's dialog then gets Esc.
    void Type(const std::string& line) {
        Answer(demo::IDC_RECORD_KEYS, line);
        Choose(RecordShell::kMenuTypedData);
    }
    // 读取数据文件 with a file of `text`; the message box it raised, if any.
    std::optional<std::string> Read(const std::string& text) {
        // The count taken before the read tells a new message from one left by an earlier read or
        // typed line.
        const size_t boxes = fake.MessageBoxes().size();
        // The counter gives each file its own name, data-0.txt, data-1.txt and so on, so a later
        // read does not overwrite an earlier file.
        fake.ScriptFile(folder.Write("data-" + std::to_string(files_++) + ".txt", text));
        dlg.OnReadDataFile();
        if (fake.MessageBoxes().size() == boxes) return std::nullopt;
        return fake.MessageBoxes().back();
    }
    // A heap sort to its end, automatic without pauses; its named events.
    std::vector<demo::TraceEvent> SortToEnd(int kind) {
        // OnToggleMode flips the mode, so it is called only from manual (0); otherwise a second
        // sort on the same dialog would turn back to manual and wait for steps nobody gives. The
        // slider is set for each sort because a run's end puts it back to 1000.
        if (dlg.Run().RunMode.load() == 0) dlg.OnToggleMode();
        fake.SetSliderPos(IDC_SLIDER, 0);
        fake.ClearEvents();
        demo::DialogData choice;
        choice.radio = kind;
        fake.ScriptDialog(choice);
        dlg.OnDemoHeapSort();
        EXPECT_TRUE(dlg.WaitForRunEnd()) << "waited for the run to end";
        return fake.NamedEvents();
    }

  private:
    int files_ = 0;
};

// Descending keys from 99: Keys(3) is "99 98 97". FileOf(3) holds the same keys with otherinfo 1
// to 3, so a typed line and a file can be set against each other.
std::string Keys(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? " " : "") + std::to_string(100 - i);
    return s;
}
std::string FileOf(int n) {
    std::string s = std::to_string(n) + "\n";
    for (int i = 1; i <= n; ++i) s += std::to_string(100 - i) + " " + std::to_string(i) + "\n";
    return s;
}

// Compares every slot up to kMaxRecords, slot 0 and those past length included, so leftovers of an
// earlier list show as well. Coordinates count too, so both dialogs need the same client size. A
// failed length check leaves only this helper; the calling test goes on.
void ExpectSameList(const demo::SeqList& a, const demo::SeqList& b) {
    ASSERT_EQ(a.length, b.length);
    for (int i = 0; i <= demo::kMaxRecords; ++i) {
        const demo::Record &x = a.r[static_cast<size_t>(i)], &y = b.r[static_cast<size_t>(i)];
        EXPECT_TRUE(x.key == y.key && x.otherinfo == y.otherinfo && x.x == y.x && x.y == y.y)
            << "r[" << i << "]";
    }
}

std::vector<std::string> Json(const std::vector<demo::TraceEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.Json());
    return out;
}

TEST(PellamTypedData, TheTreeAndTheRunAreWhatTheSameFileGives) {
    DataPellam typed, read;
    // The keys are parted by full-width commas. 49 comes twice, told apart by otherinfo 1 and 8,
    // the places of the two in the line.
    typed.Type("49，38，65，97，76，13，27，49，55，4");
    ASSERT_FALSE(read.Read("10\n49 1\n38 2\n65 3\n97 4\n76 5\n13 6\n27 7\n49 8\n55 9\n4 10\n"));
    EXPECT_TRUE(typed.fake.MessageBoxes().empty());
    ExpectSameList(typed.dlg.H, read.dlg.H);
    // Levels one to three hold 1 + 2 + 4 = 7 nodes, so nodes 8 to 10 need a fourth.
    EXPECT_EQ(typed.dlg.treeDepth, 4);
    EXPECT_EQ(typed.dlg.treeDepth, read.dlg.treeDepth);
    EXPECT_EQ(typed.fake.Controls(), read.fake.Controls());
    EXPECT_EQ(Json(typed.fake.Drawing()), Json(read.fake.Drawing()));
    // Both kinds run on the same pair of dialogs, so the second also shows that the first sort
    // left them alike.
    for (int kind : {kSmallTop, kBigTop}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(Json(typed.SortToEnd(kind)), Json(read.SortToEnd(kind)));
        ExpectSameList(typed.dlg.WorkCopy, read.dlg.WorkCopy);
    }
}

TEST(PellamTypedData, ATreeThatDoesNotFitIsRefusedAsTheFileIs) {
    // In the last case the picture would fit: 21 nodes need five levels of 80 in 620 and 16 places
    // of 40 in 768. Only the record limit refuses them.
    const struct {
        demo::Size client;
        int n;
        std::string message;
    } cases[] = {
        // 375 wide: at most 9 nodes on the bottom level; 16 records make it 16 wide.
        {{500, 700}, 16, "生成的二叉树底层结点过多，无法在绘图区中显示(底层结点最多为：9)!"},
        // 220 high: three levels of 80 pixels do not fit.
        {{1024, 300}, 4, "生成的二叉树层数太多，无法显示。"},
        {{1024, 700}, 21, "允许记录最大数为20!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        DataPellam p(c.client);
        // Three records need two levels and fit all the areas, which gives each refusal a tree
        // that it must leave alone.
        p.Type("5 3 8");
        ASSERT_EQ(p.dlg.treeDepth, 2);
        const demo::SeqList before = p.dlg.H;
        const auto controls = p.fake.Controls();
        // The file with as many records is refused with this message.
        EXPECT_EQ(p.Read(FileOf(c.n)), c.message);
        p.Type(Keys(c.n));
        EXPECT_EQ(p.fake.MessageBoxes().back(), c.message);
        // One box from the file and one from the typed line; the accepted "5 3 8" raised none.
        EXPECT_EQ(p.fake.MessageBoxes().size(), 2u);
        const auto opened = p.fake.DialogsOpened();
        ASSERT_GE(opened.size(), 2u);
        // The recorded data is what a dialog opened with, so the last one, opened after the
        // refusal, must already hold the refused line.
        EXPECT_EQ(EditText(opened.back().data, demo::IDC_RECORD_KEYS), Keys(c.n)) << "as typed";
        EXPECT_EQ(p.dlg.treeDepth, 2);
        ExpectSameList(p.dlg.H, before);
        EXPECT_EQ(p.fake.Controls(), controls);
    }
}

TEST(PellamRandomData, OffersOneToTheLargestTreeThatFits) {
    // 1024x700 has room for more, so the record limit of 20 decides. 500 wide leaves 9 bottom
    // places: 15 nodes use 8, a 16th would need 16. 300 high leaves 220 pixels, two levels of 80,
    // so 3 nodes.
    const struct {
        demo::Size client;
        int most;
    } cases[] = {{{1024, 700}, 20}, {{500, 700}, 15}, {{1024, 300}, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.most);
        DataPellam p(c.client);
        p.dlg.SeedRandom(7);
        p.Answer(demo::IDC_RECORD_COUNT, std::to_string(c.most));
        p.Choose(RecordShell::kMenuRandomData);
        const auto opened = p.fake.DialogsOpened();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(FieldRange(opened[0].tpl, demo::IDC_RECORD_COUNT), std::make_pair(1, c.most));
        // The field starts at ten, or at the largest count when that is smaller: 10, 10 and 3 for
        // the three cases.
        EXPECT_EQ(EditText(opened[0].data, demo::IDC_RECORD_COUNT),
                  std::to_string(std::min(10, c.most)));
        EXPECT_TRUE(p.fake.MessageBoxes().empty());
        ASSERT_EQ(p.dlg.H.length, c.most);
        EXPECT_EQ(p.dlg.treeDepth, NodeLevel(c.most));
        // A second generator with the dialog's seed gives the same records only as long as the
        // dialog draws nothing else from its own before them.
        std::mt19937 same(7);
        const std::vector<demo::Record> want = demo::RandomRecords(c.most, same);
        for (int i = 1; i <= c.most; ++i) {
            const demo::Record& r = p.dlg.H.r[static_cast<size_t>(i)];
            // The wanted records count from 0, the heap's from 1, since slot 0 is the temporary
            // cell.
            EXPECT_EQ(r.key, want[static_cast<size_t>(i - 1)].key) << i;
            EXPECT_EQ(r.otherinfo, i);
            const demo::Point at = NodeCentre(i, NodeLevel(c.most), p.dlg.Geo());
            EXPECT_EQ(r.x, at.x) << i;
            EXPECT_EQ(r.y, at.y) << i;
        }
        EXPECT_EQ(p.fake.Control(IDC_LIST_CAPTION).text, demo::Format("H.r   H.length=%d", c.most));
        EXPECT_TRUE(p.fake.IsEnabled(IDC_DEMO));
    }
}

TEST(PellamSaveData, SavedRecordsReadBackIntoTheSameTree) {
    DataPellam p;
    p.dlg.SeedRandom(99);
    p.Answer(demo::IDC_RECORD_COUNT, "13");
    p.Choose(RecordShell::kMenuRandomData);
    ASSERT_EQ(p.dlg.H.length, 13);
    const std::string path = (p.folder.Path() / "heap.txt").string();
    p.fake.ScriptFile(path);
    p.Choose(RecordShell::kMenuSaveData);
    // SaveDialogs holds the path the dialog proposed, not the scripted one that the records were
    // written to.
    EXPECT_EQ(p.fake.SaveDialogs().back(),
              (std::filesystem::current_path() / "Pellam 数据.txt").string());
    ASSERT_TRUE(std::filesystem::exists(path));

    // Created only now because its run folder becomes the current one, and the proposed path above
    // is checked against the current folder. p must stay alive, as the saved file lies in its
    // folder.
    DataPellam again;
    again.fake.ScriptFile(path);
    again.dlg.OnReadDataFile();
    EXPECT_TRUE(again.fake.MessageBoxes().empty());
    ExpectSameList(again.dlg.H, p.dlg.H);
    EXPECT_EQ(again.dlg.treeDepth, p.dlg.treeDepth);
    EXPECT_EQ(again.fake.Controls(), p.fake.Controls());
}

}  // namespace
}  // namespace pellam::testing
