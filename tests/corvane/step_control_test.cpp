// The teacher's control in Corvane's two runs on the recording implementation: every point of
// a run shows the listing, the line and the counts (key comparisons; records read from files
// and written to them) of a plain version of the listings, and the total is that version's
// number of points once the run's dialog is answered (0 before: nobody knows the answer); the
// silent count writes the files as the run does and asks no dialog twice; every step jumped to
// shows what stepping there shows, files included; marks in all five listings stop an
// automatic run at each marked line in turn, whichever listing is shown.
#include "tests/support/step_control.h"

#include <deque>
#include <memory>

#include "tests/corvane/corvane_fixture.h"
#include "tests/support/fake_screen.h"

namespace corvane::testing {
namespace {

using demo::testing::ControlledRun;
using demo::testing::PlainRun;

// The plain version of both runs, in the words of the listings: the small files and the
// output they write, the points and the point from which the run knows its dialog's answer
// (the first after the dialog).
struct PlainCorvane {
    PlainRun small, merge;
    long smallKnown = 0, mergeKnown = 0;
    std::vector<std::string> files;
    std::string output;
};

std::string Line(const Record& r) {
    return std::to_string(r.key) + " " + std::to_string(r.otherinfo) + "\n";
}

// Straight insertion of m.r[1..n], r[0] the sentinel.
void InsertSort(PlainRun& run, std::vector<Record>& r, int n) {
    for (int i = 2; i <= n; ++i) {
        const auto at = [&r](int k) -> Record& { return r[static_cast<size_t>(k)]; };
        if (run.Compared(at(i).key < at(i - 1).key)) {
            at(0) = at(i);
            int j = i - 1;
            for (; run.Compared(at(0).key < at(j).key); --j) at(j + 1) = at(j);
            at(j + 1) = at(0);
        }
    }
}

void MakeSmallFile(PlainCorvane& p, const Pairs& records, int N) {
    PlainRun& r = p.small;
    std::deque<Record> big;
    for (const auto& [key, info] : records) big.push_back({key, info});
    std::vector<Record> m(kMaxN + 1);
    r.Load("/MakeSmallFile");
    r.Wait();
    r.Line(6);  // the big file is asked for
    p.smallKnown = r.Points() + 1;
    r.Line(7);
    r.Wait();
    int i = 0;
    r.Line(9);
    r.Wait();
    while (!big.empty()) {
        bool taken = false;
        do {
            r.Line(13);
            taken = !big.empty();
            r.Wait();
            r.Line(14);
            r.Wait();
            if (taken) {
                r.Line(15);
                m[static_cast<size_t>(++i)] = big.front();  // read from the big file
                big.pop_front();
                r.Moved();
                r.Wait();
            }
            r.Line(16);
            r.Wait();
        } while (taken && i < N);
        r.Line(17);
        const int length = i;
        r.Line(18);
        r.Wait();
        InsertSort(r, m, length);
        r.Line(19);
        r.Wait();
        if (i > 0) {
            r.Line(21);
            r.Line(22);
            r.Wait();
            r.Line(23);
            r.Wait();
            std::string file;
            for (int j = 1; j <= length; ++j) {
                r.Line(24);
                file += Line(m[static_cast<size_t>(j)]);  // written to the small file
                r.Moved();
            }
            r.Wait();
            r.Line(25);
            r.Wait();
            r.Line(26);
            p.files.push_back(file);
            r.Wait();
            r.Line(27);
            i = 0;
            r.Wait();
        }
        r.Line(9);
        r.Wait();
    }
    r.Line(30);
}

// The loser tree of the listings: ls[1..k-1] the losers, ls[0] the winner, b[k] the extra leaf.
struct Tree {
    PlainRun& r;
    int k;
    std::vector<int> ls;
    std::vector<Record> b;
    std::vector<std::deque<Record>> files;

    int& L(int i) { return ls[static_cast<size_t>(i)]; }
    Record& B(int i) { return b[static_cast<size_t>(i)]; }

    void Adjust(int s) {
        const std::string caller = r.Listing();
        r.Load("/Adjust");
        r.Wait();
        r.Line(3);
        int t = (s + k) / 2;
        for (;;) {
            r.Line(4);
            r.Wait();
            if (t <= 0) break;
            r.Line(6);
            r.Wait();
            if (r.Compared(B(s).key > B(L(t)).key)) {
                r.Line(7);
                std::swap(s, L(t));
            }
            r.Line(8);
            t /= 2;
            r.Wait();
        }
        r.Line(10);
        L(0) = s;
        r.Wait();
        r.Load(caller);
    }
    void CreateLoserTree() {
        const std::string caller = r.Listing();
        r.Load("/CreateLoserTree");
        r.Wait();
        r.Line(4);
        B(k).key = MINKEY;
        r.Wait();
        r.Line(5);
        r.Wait();
        r.Line(6);
        for (int i = 1; i < k; ++i) L(i) = k;
        r.Wait();
        r.Line(7);
        r.Wait();
        for (int i = k - 1; i >= 0; --i) {
            r.Line(8);
            Adjust(i);
            r.Line(7);
            r.Wait();
        }
        r.Load(caller);
    }
    // input(fp[i], b[i]): the next record of file i into its leaf, or MAXKEY.
    void Input(int i, int take, int drop, int empty) {
        std::deque<Record>& file = files[static_cast<size_t>(i)];
        r.Line(take);
        const bool taken = !file.empty();
        if (taken) {
            B(i) = file.front();  // read from the file
            r.Moved();
        }
        r.Wait();
        r.Line(drop);
        if (taken) file.pop_front();
        r.Wait();
        if (!taken) {
            r.Line(empty);
            B(i).key = MAXKEY;
            r.Wait();
        }
    }
    void K_Merge(std::string& out) {
        const std::string caller = r.Listing();
        r.Load("/K_Merge");
        r.Wait();
        r.Line(4);
        r.Wait();
        for (int i = 0; i < k; ++i) {
            Input(i, 6, 7, 8);
            r.Line(4);
            r.Wait();
        }
        r.Line(10);
        r.Wait();
        CreateLoserTree();
        r.Line(11);
        r.Wait();
        while (r.Compared(B(L(0)).key != MAXKEY)) {
            const int q = L(0);
            r.Line(13);
            out += Line(B(q));  // written to the output
            r.Moved();
            r.Wait();
            Input(q, 14, 15, 16);
            r.Line(17);
            r.Wait();
            Adjust(q);
            r.Line(11);
            r.Wait();
        }
        r.Load(caller);
    }
};

// Whether the tree of k leaves leaves 60 pixels between leaf columns in a drawing area
// `areaWidth` wide: H levels hold 2k - 1 nodes, the bottom one 2^(H-1) slots.
bool TreeFits(int k, int areaWidth) {
    int H = 0;
    while ((1 << H) <= 2 * k - 1) ++H;
    return k <= kMaxFiles && (areaWidth - 110) / ((1 << (H - 1)) + 1) >= 60;
}

void MakeOneBigFile(PlainCorvane& p, int N, int areaWidth) {
    PlainRun& r = p.merge;
    const int k = static_cast<int>(p.files.size());
    r.Load("/MakeOneBigFile");
    r.Wait();
    if (k < 1 || !TreeFits(k, areaWidth)) return;
    Tree tree{r, k, std::vector<int>(static_cast<size_t>(k), EMPTY_KEY),
              std::vector<Record>(static_cast<size_t>(k) + 1, Record{EMPTY_KEY, 0}),
              std::vector<std::deque<Record>>(static_cast<size_t>(k))};
    r.Line(8);
    r.Wait();
    for (int i = 0; i < k; ++i) {
        r.Line(11);
        std::istringstream in(p.files[static_cast<size_t>(i)]);
        Record rec;
        while (static_cast<int>(tree.files[static_cast<size_t>(i)].size()) < N &&
               in >> rec.key >> rec.otherinfo)
            tree.files[static_cast<size_t>(i)].push_back(rec);
        r.Wait();
        r.Line(8);
        r.Wait();
    }
    r.Line(13);  // the output's name is asked for
    p.mergeKnown = r.Points() + 1;
    r.Line(14);
    r.Wait();
    r.Line(15);
    r.Wait();
    tree.K_Merge(p.output);
    r.Line(16);
    r.Wait();
    r.Line(17);
    r.Wait();
}

struct Input {
    const char* name;
    std::string big;
    int N;
    demo::Size client = {1024, 700};
};

Input Sample(const char* name, int N, demo::Size client = {1024, 700}) {
    return {name, ReadAll(SourcePath(std::string("samples/") + name)), N, client};
}

std::vector<Input> Inputs() {
    return {
        Sample("corvane-twenty-records.txt", 3),
        Sample("corvane-twenty-records.txt", 8),
        Sample("corvane-equal-keys.txt", 3),
        Sample("corvane-odd-count.txt", 2),
        // Ten files of one record each need a wide screen; twenty never fit.
        Sample("corvane-equal-keys.txt", 1, {1600, 900}),
        Sample("corvane-twenty-records.txt", 1),
        {"one record (N = 1, one file)", "5 1\n", 1},
        {"one record, N = 3", "5 1\n", 3},
        {"equal keys", "7 1\n7 2\n7 3\n7 4\n7 5\n", 2},
        {"descending keys, N = 8", "9 1\n8 2\n7 3\n6 4\n5 5\n4 6\n3 7\n2 8\n1 9\n", 8},
        {"seven records, N = 3", "49 1\n38 2\n65 3\n97 4\n76 5\n13 6\n27 7\n", 3},
        {"no record", "", 3},
    };
}

Pairs PairsOf(const std::string& text) {
    Pairs out;
    std::istringstream in(text);
    int key = 0, info = 0;
    while (in >> key) out.emplace_back(key, in >> info ? info : key);
    return out;
}

PlainCorvane Plain(const Input& in) {
    PlainCorvane p;
    MakeSmallFile(p, PairsOf(in.big), in.N);
    MakeOneBigFile(p, in.N, in.client.w * 3 / 4);
    return p;
}

// Corvane in its own folder with the big file, the control on or off; for the merge, the
// small files made first by a first run in automatic mode, and manual mode again.
struct Session {
    const Input& in;
    bool merge;
    Corvane c;
    std::string big;
    Session(const Input& input, bool mergeRun, bool control = true)
        : in(input), merge(mergeRun), c(input.client) {
        c.dlg.SetStepControl(control);
        c.dlg.manualFrameMs = 0;
        big = c.folder.Write("big.txt", in.big);
        if (merge) {
            c.RunSmall(in.N, big);
            c.dlg.OnToggleMode();
            c.dlg.Run().StepGate = 1;  // the automatic run left the gate open
        }
        c.fake.ClearEvents();
    }
    void Start() {
        if (merge) {
            c.fake.ScriptDialog(Corvane::Answer("sorted.txt"));
            c.dlg.OnCommand(IDC_MAKE_BIG);
        } else {
            c.StartSmall(std::to_string(in.N), big);
        }
    }
    // The files of the folder with their content (text/ aside), and how many are temporary.
    std::string Disk() const {
        std::string s;
        int temporary = 0;
        for (const std::string& name : c.folder.Files()) {
            if (name[0] == '.') {
                ++temporary;
            } else {
                s += name + ":\n" + ReadAll(c.folder.Path() / name);
            }
        }
        return s + std::to_string(temporary) + " temporary";
    }
    // What the runs hold besides the screen: k, m, the tree's tables, the records of the
    // files; and the folder from the point `diskFrom` on. Before it the run stepped there has
    // not counted yet, while one jumped back there has, and the count writes every file.
    long diskFrom = 1;
    std::string State() const {
        const CCorvaneDlg& d = c.dlg;
        const auto records = [](const auto& all) {
            std::string s;
            for (const Record& r : all) s += demo::Format("%d,%d ", r.key, r.otherinfo);
            return s;
        };
        std::string s = d.CurrentListing() + ":" + std::to_string(d.CurrentLine());
        s += " k=" + std::to_string(d.k) + " m=" + records(d.m.r) + "ls=";
        for (int v : d.ls) s += std::to_string(v) + " ";
        s += "b=" + records(d.b) + "big=" + records(d.bigFile) + "small=" + records(d.smallFile);
        for (const auto& f : d.files) s += "file=" + records(f);
        s += "output=" + records(d.output) + "\n";
        return d.Step() >= diskFrom ? s + Disk() : s;
    }
    ControlledRun Run() {
        return {&c.fake, &c.dlg, [this] { return State(); }};
    }
};

// Both runs in automatic mode: each point has the plain version's listing, line and counts,
// the total from the point after the run's dialog on, and the events a run without the
// control has; the files hold what the plain version writes, and each dialog was asked once.
TEST(CorvaneStepControl, EveryPointHasTheLineAndTheCountsOfThePlainListing) {
    for (const Input& in : Inputs()) {
        SCOPED_TRACE(std::string(in.name) + ", N = " + std::to_string(in.N));
        const PlainCorvane plain = Plain(in);
        std::vector<demo::TraceEvent> offEvents[2];
        {
            Session off(in, false, false);
            off.c.RunSmall(in.N, off.big);
            offEvents[0] = off.c.fake.Events();
            off.c.fake.ClearEvents();
            off.c.RunMerge("sorted.txt");
            offEvents[1] = off.c.fake.Events();
        }
        Session s(in, false);
        for (const bool merge : {false, true}) {
            SCOPED_TRACE(merge ? "the merge" : "the small files");
            const PlainRun& run = merge ? plain.merge : plain.small;
            s.c.fake.ClearEvents();
            if (merge) {
                s.c.RunMerge("sorted.txt");
            } else {
                s.c.RunSmall(in.N, s.big);
            }
            const auto events = s.c.fake.Events();
            // The point after the dialog still shows the total as it stood: it is counted there.
            const long known = (merge ? plain.mergeKnown : plain.smallKnown) + 1;
            const std::string differences = demo::testing::TapeDifferences(
                demo::testing::TapeOf(events), run.points, known > 1 ? known : 1);
            EXPECT_TRUE(differences.empty()) << differences;
            EXPECT_EQ(s.c.dlg.Total(), run.Points());
            EXPECT_EQ(s.c.dlg.Step(), run.Points());
            EXPECT_EQ(s.c.dlg.Counts().comparisons, run.counts.comparisons);
            EXPECT_EQ(s.c.dlg.Counts().moves, run.counts.moves);
            EXPECT_EQ(demo::testing::WithoutStepFields(events),
                      demo::testing::WithoutStepFields(offEvents[merge]));
        }
        for (size_t i = 0; i < plain.files.size(); ++i)
            EXPECT_EQ(ReadAll(s.c.folder.Path() / std::to_string(i)), plain.files[i]) << i;
        EXPECT_EQ(s.c.dlg.k, static_cast<int>(plain.files.size()));
        const bool merged = plain.mergeKnown > 0;
        if (merged) {
            EXPECT_EQ(ReadAll(s.c.folder.Path() / "sorted.txt"), plain.output);
        }
        const std::vector<int> asked = merged ? std::vector<int>{129, 130} : std::vector<int>{129};
        EXPECT_EQ(s.c.fake.DialogsShown(), asked);
    }
}

// Stepped by hand: until the dialog is answered the total is unknown (0) and a jump may go to
// the steps shown; from the point after it the total is the plain version's, and the count
// that found it has written the run's files as the run writes them.
TEST(CorvaneStepControl, TheTotalIsUnknownUntilTheDialogIsAnswered) {
    const Input in = Inputs()[10];  // seven records, N = 3
    const PlainCorvane plain = Plain(in);
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "the merge" : "the small files");
        const PlainRun& run = merge ? plain.merge : plain.small;
        const long known = merge ? plain.mergeKnown : plain.smallKnown;
        Session s(in, merge);
        s.Start();
        for (long k = 1; k < known; ++k) {
            ASSERT_TRUE(s.c.dlg.WaitForRunPoint(k)) << "waited for point " << k;
            EXPECT_EQ(s.c.dlg.Total(), 0) << "point " << k;
            EXPECT_EQ(s.c.dlg.JumpLimit(), k);
            s.c.dlg.OnNextStep();
        }
        ASSERT_TRUE(s.c.dlg.WaitForRunPoint(known));
        EXPECT_TRUE(Eventually([&] { return s.c.dlg.Total() == run.Points(); }))
            << "waited for the total " << run.Points() << ", have " << s.c.dlg.Total();
        EXPECT_EQ(s.c.dlg.JumpLimit(), run.Points());
        // The count has gone through the run with the answer: its files are there already,
        // with the content the run writes.
        if (merge) {
            EXPECT_EQ(ReadAll(s.c.folder.Path() / "sorted.txt"), plain.output);
        } else {
            for (size_t i = 0; i < plain.files.size(); ++i)
                EXPECT_EQ(ReadAll(s.c.folder.Path() / std::to_string(i)), plain.files[i]) << i;
        }
        EXPECT_TRUE(demo::testing::FinishRun(s.c.dlg, known));
        EXPECT_EQ(s.c.dlg.Counts().comparisons, run.counts.comparisons);
        EXPECT_EQ(s.c.dlg.Counts().moves, run.counts.moves);
        const std::vector<int> asked = merge ? std::vector<int>{129, 130} : std::vector<int>{129};
        EXPECT_EQ(s.c.fake.DialogsShown(), asked) << "a dialog asked twice";
    }
}

// Each run on a few inputs, one per case so that each stays short under the sanitizers.
class CorvaneStepControlOfRun : public ::testing::TestWithParam<bool> {};

TEST_P(CorvaneStepControlOfRun, EveryStepJumpedToShowsWhatSteppingThereShows) {
    const bool merge = GetParam();
    const std::vector<Input> inputs = Inputs();
    for (const Input& in : {inputs[7], inputs[8], inputs[10]}) {
        SCOPED_TRACE(in.name);
        const PlainCorvane plain = Plain(in);
        const long known = std::max(merge ? plain.mergeKnown : plain.smallKnown, 1L);
        std::unique_ptr<Session> direct, jumping;
        const auto start = [&](std::unique_ptr<Session>& s) {
            s = std::make_unique<Session>(in, merge);
            s->diskFrom = known;
            s->Start();
            return s->Run();
        };
        EXPECT_TRUE(demo::testing::JumpsShowWhatSteppingShows(
            [&] { return start(direct); }, [&] { return start(jumping); }, known));
        EXPECT_EQ(jumping->c.fake.DialogsShown(), direct->c.fake.DialogsShown())
            << "the jumps asked a dialog again";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, CorvaneStepControlOfRun, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Merge" : "SmallFiles"; });

// A mark in each of the five listings: both automatic runs turn manual at every point after a
// marked line, whichever listing it shows then, with that listing's marks drawn; 转为自动
// goes on to the next.
TEST(CorvaneStepControl, MarksInEveryListingStopTheRunsInTurn) {
    const Input in = Inputs()[10];
    const PlainCorvane plain = Plain(in);
    const std::map<std::string, std::set<int>> marks = {{"/MakeSmallFile", {19}},
                                                        {"/MakeOneBigFile", {11}},
                                                        {"/K_Merge", {16}},
                                                        {"/CreateLoserTree", {8}},
                                                        {"/Adjust", {7}}};
    Session s(in, false);
    for (const auto& [listing, lines] : marks)
        for (int line : lines) s.c.dlg.ToggleMark(listing, line);
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "the merge" : "the small files");
        const PlainRun& run = merge ? plain.merge : plain.small;
        const std::vector<long> stops = demo::testing::StopsAt(run.points, marks);
        ASSERT_GE(stops.size(), merge ? 8u : 3u);
        s.c.Automatic();
        if (merge) {
            s.c.fake.ScriptDialog(Corvane::Answer("sorted.txt"));
            s.c.dlg.OnCommand(IDC_MAKE_BIG);
        } else {
            s.c.StartSmall(std::to_string(in.N), s.big);
        }
        std::set<std::string> stoppedIn;
        for (long stop : stops) {
            ASSERT_TRUE(s.c.dlg.WaitForRunPoint(stop)) << "waited for a stop at " << stop;
            ASSERT_TRUE(s.c.dlg.RunExists()) << "the run ended before " << stop;
            EXPECT_TRUE(s.c.dlg.Manual()) << stop;
            EXPECT_EQ(s.c.dlg.Step(), stop);
            const std::string listing = s.c.dlg.CurrentListing();
            EXPECT_EQ(listing, run.points[static_cast<size_t>(stop - 1)].listing) << stop;
            stoppedIn.insert(listing);
            EXPECT_EQ(s.c.fake.Control(IDC_LISTING).marks, s.c.dlg.Marks(listing)) << stop;
            s.c.dlg.OnToggleMode();
        }
        ASSERT_TRUE(s.c.dlg.WaitForRunEnd()) << "waited for the run to end after its last stop";
        EXPECT_FALSE(s.c.dlg.Manual());
        if (merge) {
            EXPECT_GE(stoppedIn.size(), 3u) << "stops in the merge's listings";
        }
    }
    EXPECT_EQ(ReadAll(s.c.folder.Path() / "sorted.txt"), plain.output);
    for (const auto& [listing, lines] : marks)
        EXPECT_EQ(s.c.dlg.Marks(listing), std::vector<int>(lines.begin(), lines.end()))
            << listing << " kept its marks through both runs";
}

}  // namespace
}  // namespace corvane::testing
