// The second run: the loser tree built and replayed, the k-way merge on a table of small
// files, the order of its steps, its refusals and failures, and its end when the program
// closes.
#include <algorithm>

#include "tests/corvane/corvane_fixture.h"

namespace corvane::testing {
namespace {

// The tables as MakeOneBigFile leaves them for K_Merge, with the leaves filled.
struct Built {
    Corvane c;
    explicit Built(const std::vector<int>& keys) {
        const int k = static_cast<int>(keys.size());
        c.Automatic();
        EXPECT_TRUE(c.dlg.LayoutTree(k));
        c.dlg.ls.assign(static_cast<size_t>(k), EMPTY_KEY);
        c.dlg.b.assign(static_cast<size_t>(k) + 1, Record{EMPTY_KEY, 0});
        for (int i = 0; i < k; ++i)
            c.dlg.b[static_cast<size_t>(i)] = {keys[static_cast<size_t>(i)], i};
        CreateLoserTree(c.dlg, c.dlg.ls, c.dlg.b, k);
    }
};

TEST(CorvaneLoserTree, CreateLoserTreeLeavesTheLosersAndTheWinner) {
    struct Case {
        std::vector<int> keys;
        std::vector<int> ls;
        // The step messages: "i=" before each Adjust, its first node t and leaf s, and the
        // new winner s after each exchange; joined by "|".
        std::string messages;
        long matches;
    };
    const Case cases[] = {
        // One file: no internal node, one Adjust that stores ls[0] = 0 at once.
        {{7}, {0}, "i=0|t=0 s=0", 0},
        // The three-file example: no node points at the extra leaf any more.
        {{1, 2, 4}, {0, 1, 2}, "i=2|t=2 s=2|s=3|i=1|t=2 s=1|s=3|i=0|t=1 s=0", 5},
        {{4, 2, 1}, {2, 0, 1}, "i=2|t=2 s=2|s=3|i=1|t=2 s=1|s=2|s=3|i=0|t=1 s=0|s=2", 5},
        // Equal keys: the leaf that climbs wins against the loser stored at the node.
        {{5, 5}, {0, 1}, "i=1|t=1 s=1|s=2|i=0|t=1 s=0", 2},
        {{MAXKEY, 3}, {1, 0}, "i=1|t=1 s=1|s=2|i=0|t=1 s=0|s=1", 2},
        {{9, 3, 7, 1, 8},
         {3, 1, 0, 2, 4},
         "i=4|t=4 s=4|s=5|i=3|t=4 s=3|s=5|i=2|t=3 s=2|s=5|i=1|t=3 s=1|s=5|i=0|t=2 s=0|s=3",
         12},
        // Four files: leaves 0 to 2 start below a node of another number (t = 2, 2, 3), and
        // two exchanges follow one another in the Adjust of leaf 2.
        {{6, 2, 8, 4},
         {1, 3, 0, 2},
         "i=3|t=3 s=3|s=4|i=2|t=3 s=2|s=3|s=4|i=1|t=2 s=1|s=4|i=0|t=2 s=0|s=1",
         8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::PrintToString(k.keys));
        Built b(k.keys);
        EXPECT_EQ(b.c.dlg.ls, k.ls);
        EXPECT_EQ(b.c.dlg.b.back().key, MINKEY);
        // ls[0] is the smallest key's leaf; every other leaf is a loser exactly once.
        const auto smallest = std::min_element(k.keys.begin(), k.keys.end()) - k.keys.begin();
        EXPECT_EQ(b.c.dlg.ls[0], smallest);
        std::vector<int> leaves(b.c.dlg.ls);
        std::sort(leaves.begin(), leaves.end());
        std::vector<int> all(k.keys.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
        EXPECT_EQ(leaves, all);
        std::string messages;
        for (const std::string& t : b.c.StepTexts()) messages += (messages.empty() ? "" : "|") + t;
        EXPECT_EQ(messages, k.messages);
        EXPECT_EQ(b.c.dlg.Counts().comparisons, k.matches);
    }
}

struct MergeCase {
    const char* what;
    std::vector<Pairs> files;
    int N;
    Pairs output;  // in the order the tree delivers them
    // The matches of the tree (each Adjust from leaf q plays one at every node above it) and
    // the loop's tests of the winner's key; the records read into the leaves and written out.
    long comparisons, moves;
    demo::Size client = {1024, 700};
};

TEST(CorvaneMerge, ATableOfSmallFiles) {
    const MergeCase cases[] = {
        {"one file is copied", {{{1, 1}, {2, 2}, {4, 3}}}, 3, {{1, 1}, {2, 2}, {4, 3}}, 4, 6},
        {"the three-file example",
         {{{1, 1}, {5, 2}}, {{2, 3}, {3, 4}}, {{4, 5}}},
         2,
         {{1, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 2}},
         5 + 8 + 6,
         10},
        // The record whose leaf climbs in Adjust wins the tie against the stored loser.
        {"equal keys across files",
         {{{5, 1}, {7, 2}}, {{5, 3}, {7, 4}}},
         2,
         {{5, 1}, {5, 3}, {7, 4}, {7, 2}},
         2 + 4 + 5,
         8},
        {"a file that runs out",
         {{{1, 1}}, {{2, 2}, {3, 3}, {4, 4}}},
         3,
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}},
         2 + 4 + 5,
         8},
        {"an empty file", {{}, {{3, 1}}}, 3, {{3, 1}}, 2 + 1 + 2, 2},
        // One file empty from the start, one that runs out after its only record, one that
        // runs out while the others are done.
        {"files that run out one after another",
         {{{4, 1}}, {}, {{1, 2}, {2, 3}, {3, 4}}},
         3,
         {{1, 2}, {2, 3}, {3, 4}, {4, 1}},
         5 + 7 + 5,
         8},
        {"negative keys",
         {{{-9, 1}, {0, 2}}, {{-10, 3}, {2147483645, 4}}},
         2,
         {{-10, 3}, {-9, 1}, {0, 2}, {2147483645, 4}},
         2 + 4 + 5,
         8},
        {"ten files on a wide screen",
         {{{10, 0}, {110, 0}},
          {{9, 1}, {109, 1}},
          {{8, 2}, {108, 2}},
          {{7, 3}, {107, 3}},
          {{6, 4}, {106, 4}},
          {{5, 5}, {105, 5}},
          {{4, 6}, {104, 6}},
          {{3, 7}, {103, 7}},
          {{2, 8}, {102, 8}},
          {{1, 9}, {101, 9}}},
         2,
         {{1, 9},   {2, 8},   {3, 7},   {4, 6},   {5, 5},   {6, 4},   {7, 3},
          {8, 2},   {9, 1},   {10, 0},  {101, 9}, {102, 8}, {103, 7}, {104, 6},
          {105, 5}, {106, 4}, {107, 3}, {108, 2}, {109, 1}, {110, 0}},
         // Leaves 0 to 5 stand three matches below the root, 6 to 9 four; each leaf plays
         // its way up once for the tree and once after each of its two records.
         34 + 68 + 21,
         40,
         {1600, 900}},
    };
    for (const MergeCase& m : cases) {
        SCOPED_TRACE(m.what);
        Corvane c(m.client);
        c.GivenSmallFiles(m.files, m.N);
        c.RunMerge("sorted.txt");
        EXPECT_TRUE(c.fake.MessageBoxes().empty());
        EXPECT_EQ(ReadAll(c.folder.Path() / "sorted.txt"), Lines(m.output));
        EXPECT_EQ(c.Rows(IDC_BIG_LIST), m.output) << "list 1001 shows the output";
        EXPECT_EQ(c.dlg.Counts().comparisons, m.comparisons);
        EXPECT_EQ(c.dlg.Counts().moves, m.moves);
        Pairs all;
        for (const Pairs& f : m.files) all.insert(all.end(), f.begin(), f.end());
        EXPECT_TRUE(std::is_permutation(all.begin(), all.end(), m.output.begin(), m.output.end()));

        const auto named = c.Named();
        // Each winner drops from its leaf to the height of the output's next row and slides
        // left to list 1001; after it the leaf shows the file's next record or "MAX".
        const auto moves = OfKind(named, "moverecord");
        ASSERT_EQ(moves.size(), 2 * m.output.size());
        for (size_t j = 0; j < m.output.size(); ++j) {
            const auto& down = moves[2 * j];
            const auto& left = moves[2 * j + 1];
            const long long y1 = static_cast<long long>(j + 2) * 16 + 20;
            EXPECT_EQ(down.GetInt("key"), m.output[j].first);
            EXPECT_EQ(down.GetInt("otherinfo"), m.output[j].second);
            EXPECT_EQ(down.GetInt("x1"), down.GetInt("x0"));
            EXPECT_EQ(down.GetInt("y1"), y1);
            EXPECT_EQ(left.GetInt("x0"), down.GetInt("x0"));
            EXPECT_EQ(left.GetInt("y0"), y1);
            EXPECT_EQ(left.GetInt("x1"), R + 110);
            EXPECT_EQ(left.GetInt("y1"), y1);
        }
        // K_Merge draws a leaf in the leaf colour, with the record it takes or with "MAX" for a
        // file that has run out; only Adjust highlights leaves, the two contestants.
        std::string listing;
        long exhausted = 0;
        for (const auto& e : named) {
            if (e.ev == "listing") listing = e.GetStr("name");
            if (e.ev != "leaf" || listing != "/K_Merge") continue;
            EXPECT_EQ(e.GetInt("fill"), kLeafFill) << e.Json();
            if (e.GetStr("value") == "MAX") ++exhausted;
        }
        EXPECT_EQ(exhausted, static_cast<long>(m.files.size())) << "each file runs out once";
        // The merge ends when every leaf shows "MAX".
        const auto trees = OfKind(named, "tree");
        ASSERT_FALSE(trees.empty());
        std::vector<std::string> leaves;
        for (size_t i = 0; i < m.files.size(); ++i) {
            std::string last;
            for (const auto& e : OfKind(named, "leaf"))
                if (e.GetInt("i") == static_cast<long long>(i)) last = e.GetStr("value");
            EXPECT_EQ(last, "MAX") << "leaf " << i;
        }
        // The tree stays drawn; the lists are hidden; only "退  出" is left.
        for (size_t i = 0; i < m.files.size(); ++i) EXPECT_FALSE(c.fake.IsShown(kListIds[i])) << i;
        EXPECT_FALSE(c.fake.IsShown(IDC_BIG_LIST));
        EXPECT_FALSE(c.fake.IsShown(IDC_BIG_TITLE));
        EXPECT_EQ(c.fake.Control(IDC_BIG_TITLE).text, "排序大文件");
        EXPECT_FALSE(c.fake.IsEnabled(IDC_MAKE_BIG));
        std::vector<std::string> expectedFiles = {"sorted.txt"};
        for (size_t i = 0; i < m.files.size(); ++i) expectedFiles.push_back(std::to_string(i));
        std::sort(expectedFiles.begin(), expectedFiles.end());
        EXPECT_EQ(c.folder.Files(), expectedFiles);
    }
}

// The order of listings, lines, pacing points, step messages and moves of a whole merge of
// one file of one record, written out by hand. L<name>: a listing loaded; W: a pacing point;
// a number: the line selected; M<text>: a step message; V: a record moving over the tree.
TEST(CorvaneMerge, StepOrderOfTheSmallestMerge) {
    Corvane c;
    c.GivenSmallFiles({{{7, 1}}}, 3);
    c.RunMerge("out");
    std::string steps;
    for (const auto& e : c.Named()) {
        std::string s;
        if (e.ev == "listing") s = "L" + e.GetStr("name").substr(1);
        if (e.ev == "wait") s = "W";
        if (e.ev == "line") s = std::to_string(e.GetInt("n"));
        if (e.ev == "stepmessage") s = "M" + e.GetStr("text");
        if (e.ev == "moverecord") s = "V";
        if (!s.empty()) steps += (steps.empty() ? "" : " ") + s;
    }
    const std::string expected =
        "LMakeOneBigFile W 8 W 11 W 8 W 13 14 W 15 W "
        "LK_Merge W 4 W 6 W 7 W 4 W 10 W "
        "LCreateLoserTree W 4 W 5 W 6 W 7 W 8 Mi=0 LAdjust W 3 Mt=0 s=0 4 W 10 W "
        "LCreateLoserTree 7 W LK_Merge 11 W "
        "13 V V W 14 W 15 W 16 W 17 W LAdjust W 3 Mt=0 s=0 4 W 10 W LK_Merge 11 W "
        "LMakeOneBigFile 16 W 17 W -1";
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(ReadAll(c.folder.Path() / "out"), "7 1\n");
}

// A contest at a node: both contestants highlighted, the loser parked, the node redrawn.
TEST(CorvaneMerge, AdjustHighlightsTheContestAndParksTheLoser) {
    Built b({4, 2});
    b.c.fake.ClearEvents();
    b.c.dlg.b[1] = {9, 1};  // leaf 1 takes a larger key and climbs again
    Adjust(b.c.dlg, b.c.dlg.ls, b.c.dlg.b, 2, 1);
    EXPECT_EQ(b.c.dlg.ls, (std::vector<int>{0, 1}));
    std::string drawn;
    for (const auto& e : b.c.Named()) {
        if (e.ev == "node" || e.ev == "leaf")
            drawn += demo::Format("%s%lld/%lld ", e.ev == "node" ? "N" : "B", e.GetInt("i"),
                                  e.GetInt("fill"));
        if (e.ev == "stepmessage") drawn += "M" + e.GetStr("text") + " ";
    }
    // t = 1 highlighted; leaves 0 and 1 contest; 9 > 4, so s and ls[1] change places: the
    // message names the new winner 0; node 1 back to normal now holding 1; node 0 highlighted,
    // then ls[0] = 0 shown highlighted and back to normal.
    EXPECT_EQ(drawn, "N1/5 Mt=1 s=1 B0/5 B1/5 B0/2 B1/2 Ms=0 N1/1 B1/2 B0/2 N0/5 N0/5 N0/1 ");
}

// Each run reads its files afresh: the first run replaced the big file "0" (named as the
// merge names its small files) with small file 0, and the merge reads what it wrote there,
// not what the first run read.
TEST(CorvaneMerge, TheMergeReadsTheSmallFilesTheFirstRunWrote) {
    Corvane c;
    c.folder.Write("0", "9 1\n8 2\n7 3\n");
    c.RunSmall(2, "0");
    ASSERT_EQ(c.dlg.k, 2);
    ASSERT_EQ(ReadAll(c.folder.Path() / "0"), "8 2\n9 1\n");
    c.RunMerge("out");
    EXPECT_EQ(ReadAll(c.folder.Path() / "out"), "7 3\n8 2\n9 1\n");
    EXPECT_TRUE(c.fake.MessageBoxes().empty());
}

TEST(CorvaneMerge, NothingToMergeAndTooManyFiles) {
    // No small file: a message, and the tree's tables are not touched.
    Corvane none;
    none.RunMerge("out");
    EXPECT_EQ(
        none.fake.MessageBoxes(),
        std::vector<std::string>{"还没有有序小文件，没有可以归并的文件：请先构造有序小文件。"});
    EXPECT_TRUE(none.dlg.ls.empty());
    EXPECT_TRUE(none.dlg.b.empty());
    EXPECT_EQ(Count(none.Named(), "layout"), 0);
    EXPECT_TRUE(none.fake.DialogsShown().empty()) << "no output name is asked for";
    EXPECT_FALSE(none.fake.IsEnabled(IDC_MAKE_BIG));

    // Eleven files never fit; nine need a wider screen than 1024.
    for (int k : {11, 9}) {
        SCOPED_TRACE(k);
        Corvane c;
        std::vector<Pairs> files(static_cast<size_t>(k), Pairs{{1, 1}});
        c.GivenSmallFiles(files, 1);
        c.RunMerge("out");
        EXPECT_EQ(c.fake.MessageBoxes(),
                  std::vector<std::string>{"文件太多，无法演示败者树算法。"});
        EXPECT_EQ(Count(c.Named(), "tree"), 0);
        EXPECT_TRUE(c.fake.DialogsShown().empty());
        EXPECT_FALSE(std::filesystem::exists(c.folder.Path() / "out"));
        EXPECT_FALSE(c.fake.IsEnabled(IDC_MAKE_BIG));
        EXPECT_FALSE(c.fake.IsEnabled(IDC_MODE));
    }
}

// A small file that has gone or cannot be read, or an output file that cannot be created:
// a message naming it, nothing written, the run ended as a finished one.
TEST(CorvaneMerge, FilesThatCannotBeUsedEndTheRunWithAMessage) {
    struct Case {
        const char* what;
        std::function<void(WorkFolder&)> prepare;
        std::optional<std::string> out;
        std::string message;
        bool asked;  // dialog 130 was shown
    };
    const Case cases[] = {
        {"a small file has gone", [](WorkFolder& f) { std::filesystem::remove(f.Path() / "1"); },
         "out", "无法读取有序小文件“1”，不能构造有序大文件。", false},
        {"a small file is a folder",
         [](WorkFolder& f) {
             std::filesystem::remove(f.Path() / "1");
             std::filesystem::create_directory(f.Path() / "1");
         },
         "out", "无法读取有序小文件“1”，不能构造有序大文件。", false},
        {"a small file holds something else", [](WorkFolder& f) { f.Write("0", "1 1\n2 two\n"); },
         "out", "有序小文件“0”第2行的第2个数“two”不是整数，不能构造有序大文件。", false},
        {"dialog 130 cancelled", [](WorkFolder&) {}, std::nullopt,
         "没有输入排序后的大文件名，不能构造有序大文件。", true},
        {"an empty name", [](WorkFolder&) {}, "", "没有输入排序后的大文件名，不能构造有序大文件。",
         true},
        {"the name of a folder",
         [](WorkFolder& f) { std::filesystem::create_directory(f.Path() / "out"); }, "out",
         "无法创建排序后的大文件“out”，不能构造有序大文件。", true},
        {"a folder that does not exist", [](WorkFolder&) {}, "no/such/folder/out",
         "无法创建排序后的大文件“no/such/folder/out”，不能构造有序大文件。", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Corvane c;
        c.GivenSmallFiles({{{1, 1}, {3, 3}}, {{2, 2}}}, 2);
        k.prepare(c.folder);
        const std::vector<std::string> before = c.folder.Files();
        c.RunMerge(k.out);
        EXPECT_EQ(c.fake.MessageBoxes(), std::vector<std::string>{k.message});
        EXPECT_EQ(c.fake.DialogsShown().size(), k.asked ? 1u : 0u);
        EXPECT_EQ(c.folder.Files(), before) << "nothing written";
        EXPECT_EQ(Count(c.Named(), "moverecord"), 0);
        for (int id : kListIds) EXPECT_FALSE(c.fake.IsShown(id)) << id;
        EXPECT_FALSE(c.fake.IsEnabled(IDC_MAKE_BIG));
        EXPECT_FALSE(c.fake.IsEnabled(IDC_MODE));
        EXPECT_EQ(c.fake.Control(IDC_LISTING).selection, -1) << "EndRun ran";
    }
}

// Closing in the middle of the merge, or while a step message is open: the run ends, and no
// output file is written, not even in part.
TEST(CorvaneMerge, ClosingDuringTheMergeWritesNoOutput) {
    Corvane c;
    c.dlg.manualFrameMs = 1;
    c.GivenSmallFiles({{{1, 1}, {3, 3}}, {{2, 2}, {4, 4}}}, 2);
    c.fake.ScriptDialog(Corvane::Answer("out"));
    c.dlg.OnCommand(IDC_MAKE_BIG);
    // The small files' rows, then two outputs.
    ASSERT_TRUE(c.StepWhile([&] { return Count(c.Named(), "rowinsert") < 4 + 2; }, 2000,
                            "the merge never wrote two records"));
    EXPECT_EQ(c.Rows(IDC_BIG_LIST), (Pairs{{1, 1}, {2, 2}}));
    const std::vector<std::string> smallFiles = {"0", "1"};
    EXPECT_EQ(c.folder.Files().size(), 3u) << "the small files and the output being written";
    c.fake.CloseMainDialog();
    ASSERT_TRUE(c.dlg.WaitForRunEnd(5000)) << "the run must end once the program closes";
    EXPECT_EQ(c.folder.Files(), smallFiles);

    // Stepped to the first step message after the output file was created, which is then
    // shown in automatic mode for a minute.
    Corvane timed;
    timed.GivenSmallFiles({{{1, 1}}, {{2, 2}}}, 1);
    timed.fake.ScriptDialog(Corvane::Answer("out"));
    timed.dlg.OnCommand(IDC_MAKE_BIG);
    const auto beforeFirstMessage = [&] {
        const auto named = timed.Named();
        const auto lines = OfKind(named, "line");
        return OfKind(named, "listing").back().GetStr("name") == "/CreateLoserTree" &&
               lines.back().GetInt("n") == 7;
    };
    ASSERT_TRUE(timed.StepWhile([&] { return !beforeFirstMessage(); }, 200,
                                "the merge never reached CreateLoserTree's loop"));
    EXPECT_EQ(timed.folder.Files().size(), 3u);
    timed.fake.SetSliderPos(IDC_SLIDER, 60000);
    timed.dlg.OnToggleMode();
    ASSERT_TRUE(Eventually([&] { return !timed.fake.OpenBoxes().empty(); }))
        << "waited for the step message to open";
    EXPECT_EQ(timed.fake.OpenBoxes()[0].data.edits[0].second, "i=1");
    timed.fake.CloseMainDialog();
    ASSERT_TRUE(timed.dlg.WaitForRunEnd(5000)) << "the minute-long message must not hold the close";
    EXPECT_EQ(timed.folder.Files(), smallFiles);
    EXPECT_TRUE(timed.fake.OpenBoxes().empty());
}

}  // namespace
}  // namespace corvane::testing
