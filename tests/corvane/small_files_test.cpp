// The first run on a table of big files and capacities: the small files byte for byte, the
// step messages, what the lists show, the pacing points; and its failures and its end when the
// program closes.
#include <map>

#include "tests/corvane/corvane_fixture.h"

namespace corvane::testing {
namespace {

// The list views as the events left them: rows of cells, and row colours by index.
struct Screen {
    std::map<long long, std::vector<std::vector<std::string>>> rows;
    std::map<long long, std::map<long long, long long>> colours;

    void Apply(const demo::TraceEvent& e) {
        const long long id = e.GetInt("list");
        auto& list = rows[id];
        if (e.ev == "rowinsert") {
            const auto at = static_cast<size_t>(e.GetInt("row"));
            ASSERT_LE(at, list.size()) << "a row inserted past the end";
            list.insert(list.begin() + static_cast<long>(at), {e.GetStr("text"), ""});
        } else if (e.ev == "cell") {
            const auto at = static_cast<size_t>(e.GetInt("row"));
            ASSERT_LT(at, list.size()) << "a cell of a row that does not exist";
            list[at].at(static_cast<size_t>(e.GetInt("col"))) = e.GetStr("text");
        } else if (e.ev == "rowdelete") {
            const auto at = static_cast<size_t>(e.GetInt("row"));
            ASSERT_LT(at, list.size()) << "a row deleted that does not exist";
            list.erase(list.begin() + static_cast<long>(at));
        } else if (e.ev == "rowsclear" || e.ev == "columns") {
            list.clear();
        } else if (e.ev == "rowcolour") {
            colours[id][e.GetInt("row")] = e.GetInt("colour");
        }
    }
    std::string Text(long long id) const {
        std::string s;
        auto it = rows.find(id);
        if (it == rows.end()) return s;
        for (const auto& r : it->second) s += (s.empty() ? "" : "|") + r[0] + " " + r[1];
        return s;
    }
};

struct Case {
    const char* what;
    std::string big;
    int N;
    std::vector<std::string> files;
    // List m (row 0 the sentinel) as each file is named, and what the list of the file shows
    // when it is closed: "key other" rows joined by "|".
    std::vector<std::string> mShown;
    long waits;
    // The sort's key comparisons; the moves: records read into m and records written to the
    // small files (the sort's assignments in memory are not counted).
    long comparisons, moves;
};

TEST(CorvaneSmallFiles, ATableOfBigFilesAndCapacities) {
    const Case cases[] = {
        {"seven records, N = 3",
         "49 1\n38 2\n65 3\n97 4\n76 5\n13 6\n27 7\n",
         3,
         {"38 2\n49 1\n65 3\n", "13 6\n76 5\n97 4\n", "27 7\n"},
         {"38 2|38 2|49 1|65 3", "13 6|13 6|76 5|97 4", " |27 7"},
         61,
         11,
         7 + 7},
        // One record per file: nothing moves and row 0 stays empty.
        {"N = 1",
         "5 1\n3 2\n4 3\n",
         1,
         {"5 1\n", "3 2\n", "4 3\n"},
         {" |5 1", " |3 2", " |4 3"},
         42,
         0,
         3 + 3},
        // Exactly 2N records: two full files and no empty third one.
        {"2N records",
         "6 1\n5 2\n4 3\n3 4\n2 5\n1 6\n",
         3,
         {"4 3\n5 2\n6 1\n", "1 6\n2 5\n3 4\n"},
         {"4 3|4 3|5 2|6 1", "1 6|1 6|2 5|3 4"},
         45,
         14,
         6 + 6},
        {"empty file", "", 3, {}, {}, 3, 0, 0},
        {"only blanks", " \n\n\t\n", 2, {}, {}, 3, 0, 0},
        // An odd count of numbers: the last key is its own otherinfo.
        {"odd count",
         "49 1\n38 2\n65 3\n27\n",
         3,
         {"38 2\n49 1\n65 3\n", "27 27\n"},
         {"38 2|38 2|49 1|65 3", " |27 27"},
         40,
         4,
         4 + 4},
        // Equal keys keep their input order, within a file and so in every file.
        {"equal keys",
         "7 1\n5 2\n7 3\n5 4\n5 5\n7 6\n",
         4,
         {"5 2\n5 4\n7 1\n7 3\n", "5 5\n7 6\n"},
         {"5 4|5 2|5 4|7 1|7 3", " |5 5|7 6"},
         48,
         9,
         6 + 6},
        // The largest capacity, descending keys: every step of the sort moves, and row 0 keeps
        // the record placed last.
        {"N = 8, descending",
         "8 1\n7 2\n6 3\n5 4\n4 5\n3 6\n2 7\n1 8\n",
         8,
         {"1 8\n2 7\n3 6\n4 5\n5 4\n6 3\n7 2\n8 1\n"},
         {"1 8|1 8|2 7|3 6|4 5|5 4|6 3|7 2|8 1"},
         44,
         42,
         8 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Corvane cv;
        cv.folder.Write("0", "an older file of that name\n");
        cv.RunSmall(c.N, cv.folder.Write("big.txt", c.big));
        const int k = static_cast<int>(c.files.size());
        EXPECT_EQ(cv.dlg.k, k);
        for (int i = 0; i < k; ++i)
            EXPECT_EQ(ReadAll(cv.folder.Path() / std::to_string(i)),
                      c.files[static_cast<size_t>(i)])
                << "file " << i;
        std::vector<std::string> expectedFiles = {"big.txt"};
        for (int i = 0; i < std::max(k, 1); ++i) expectedFiles.push_back(std::to_string(i));
        std::sort(expectedFiles.begin(), expectedFiles.end());
        EXPECT_EQ(cv.folder.Files(), expectedFiles) << "the small files and nothing else";

        // The messages: m's length before each sort, each file's name, the count at the end.
        std::vector<std::string> messages;
        size_t taken = 0;
        for (const std::string& f : c.files) {
            const size_t lines = static_cast<size_t>(std::count(f.begin(), f.end(), '\n'));
            messages.push_back(demo::Format("m.length=%zu", lines));
            messages.push_back(demo::Format("filename=%zu", taken++));
        }
        messages.push_back(demo::Format("生成了%d个有序小文件。", k));
        EXPECT_EQ(cv.StepTexts(), messages);
        EXPECT_EQ(cv.dlg.Run().PacingPoints(), c.waits);
        EXPECT_EQ(cv.dlg.Counts().comparisons, c.comparisons);
        EXPECT_EQ(cv.dlg.Counts().moves, c.moves);

        // What the lists showed: m sorted as each file is named, the file's list as it closes.
        Screen screen;
        std::vector<std::string> mShown, fileShown;
        for (const auto& e : cv.Named()) {
            if (e.ev == "stepmessage" && e.GetStr("text").rfind("filename=", 0) == 0)
                mShown.push_back(screen.Text(IDC_M_LIST));
            if (e.ev == "rowsclear" && e.GetInt("list") == IDC_SMALL_LIST)
                fileShown.push_back(screen.Text(IDC_SMALL_LIST));
            screen.Apply(e);
            if (e.ev == "rowcolour" && e.GetInt("colour") == kTakenRow) {
                // Marked red: row 0 of the big file as it is taken, the last row of m as it
                // arrives; nothing else.
                const bool big = e.GetInt("list") == IDC_BIG_LIST && e.GetInt("row") == 0;
                const bool arrived =
                    e.GetInt("list") == IDC_M_LIST &&
                    static_cast<size_t>(e.GetInt("row")) + 1 == screen.rows[IDC_M_LIST].size();
                EXPECT_TRUE(big || arrived) << e.Json();
            }
        }
        EXPECT_EQ(mShown, c.mShown);
        ASSERT_EQ(fileShown.size(), c.files.size());
        for (size_t i = 0; i < c.files.size(); ++i) {
            std::string rows = c.files[i];
            std::replace(rows.begin(), rows.end(), '\n', '|');
            rows.pop_back();
            EXPECT_EQ(fileShown[i], rows) << "file " << i;
        }
        for (const auto& [id, byRow] : screen.colours)
            for (const auto& [row, colour] : byRow)
                EXPECT_EQ(colour, kBlack) << "list " << id << " row " << row << " left coloured";

        // The end: the lists hidden and empty, m and the file's list without columns.
        for (int id : kListIds) EXPECT_FALSE(cv.fake.IsShown(id)) << id;
        for (int id : {IDC_BIG_TITLE, IDC_M_TITLE, IDC_SMALL_TITLE})
            EXPECT_FALSE(cv.fake.IsShown(id)) << id;
        EXPECT_TRUE(cv.fake.Control(IDC_BIG_LIST).cells.empty());
        EXPECT_EQ(cv.fake.Control(IDC_BIG_LIST).columns.size(), 2u);
        EXPECT_TRUE(cv.fake.Control(IDC_M_LIST).columns.empty());
        EXPECT_TRUE(cv.fake.Control(IDC_SMALL_LIST).columns.empty());
        EXPECT_TRUE(cv.fake.MessageBoxes().empty());
    }
}

// Each record travels from beside list 1001's first row to the left edge of list 1102, level
// with the row it will take (rows counted with the one of r[0]).
TEST(CorvaneSmallFiles, RecordsTravelToTheirRowOfM) {
    Corvane cv;
    cv.RunSmall(2, cv.folder.Write("big.txt", "5 1\n3 2\n4 3\n"));
    const auto moves = OfKind(cv.Named(), "moverecord");
    ASSERT_EQ(moves.size(), 3u);
    const int rowsBefore[] = {1, 2, 1};
    const int keys[] = {5, 3, 4};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(moves[i].GetStr("op"), "MoveRecord");
        EXPECT_EQ(moves[i].GetInt("x0"), R + 110);
        EXPECT_EQ(moves[i].GetInt("y0"), 2 * 16 + 20);
        EXPECT_EQ(moves[i].GetInt("x1"), 768 - R);
        EXPECT_EQ(moves[i].GetInt("y1"), (rowsBefore[i] + 2) * 16 + 90);
        EXPECT_EQ(moves[i].GetInt("key"), keys[i]);
    }
    // Ten frames: drawn in the moving colour at the start and nine points short of the end,
    // each erased in the face colour; the end point itself never drawn.
    std::vector<long long> drawnX;
    const demo::Rgb moving = cv.dlg.Colour(kMovingFill), face = cv.dlg.Colour(kFace);
    for (const auto& e : OfKind(cv.fake.Events(), "ellipse")) {
        if (e.GetInt("brush") == static_cast<long long>(moving))
            drawnX.push_back(e.GetInt("l") + R);
        EXPECT_TRUE(e.GetInt("brush") == static_cast<long long>(moving) ||
                    (e.GetInt("brush") == static_cast<long long>(face) &&
                     e.GetInt("pen") == static_cast<long long>(face)));
    }
    ASSERT_EQ(drawnX.size(), 30u);
    EXPECT_EQ(drawnX[0], R + 110);
    EXPECT_EQ(drawnX[9], 135 + (743 - 135) * 9 / 10);
    EXPECT_EQ(Count(cv.fake.Events(), "ellipse"), 60);
}

// A big file cancelled or refused changes nothing: the run ends there, and the first run is
// offered again, which then makes its small files of the file put right.
TEST(CorvaneSmallFiles, ABigFileThatCannotBeUsedChangesNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> text;  // nullopt: the file dialog is cancelled
        std::string name;                 // the name chosen, when not a written file
        std::string refusal;              // its message, %s for the path; empty: none
        bool listShown;
    };
    const Case cases[] = {
        {"not an integer", "49 1\n38 2\n6S 3\n", "",
         "无序大文件“%s”第3行的第1个数“6S”不是整数。没有读入任何记录。", true},
        {"out of range", "49 1\n4294967296 2\n", "",
         "无序大文件“%s”第2行的第1个数4294967296超出了32位整数的范围。没有读入任何记录。", true},
        {"a reserved key", "49 1\n-2147483648 2\n", "",
         "无序大文件“%s”第2行的第1个数是关键字-2147483648，而2147483646、2147483647和"
         "-2147483648留给归并算法使用。没有读入任何记录。",
         true},
        {"cancelled", std::nullopt, "", "", false},
        {"missing", std::nullopt, "missing.txt", "无法打开无序大文件“%s”。没有读入任何记录。",
         true},
        {"a folder", std::nullopt, "text", "无法打开无序大文件“%s”。没有读入任何记录。", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Corvane cv;
        std::optional<std::string> path;
        if (c.text) path = cv.folder.Write("big.txt", *c.text);
        if (!c.name.empty()) path = (cv.folder.Path() / c.name).string();
        const std::vector<std::string> before = cv.folder.Files();
        cv.RunSmall(3, path);
        std::vector<std::string> messages;
        if (!c.refusal.empty()) messages.push_back(demo::Format(c.refusal.c_str(), path->c_str()));
        EXPECT_EQ(cv.fake.MessageBoxes(), messages);
        // No step after the file's: BeginRun's pacing point alone, the line of the file, then
        // EndRun's clearing; no message of files made, no file written.
        EXPECT_TRUE(cv.StepTexts().empty());
        EXPECT_EQ(cv.dlg.Run().PacingPoints(), 1);
        std::vector<long long> lines;
        for (const auto& e : OfKind(cv.Named(), "line")) lines.push_back(e.GetInt("n"));
        EXPECT_EQ(lines, (std::vector<long long>{6, -1}));
        EXPECT_EQ(cv.folder.Files(), before);
        EXPECT_EQ(cv.dlg.k, 0);
        EXPECT_EQ(Count(cv.Named(), "rowinsert"), 0) << "nothing is loaded";
        bool shown = false;
        for (const auto& e : OfKind(cv.Named(), "show"))
            if (e.GetInt("id") == IDC_BIG_LIST && e.GetBool("on")) shown = true;
        EXPECT_EQ(shown, c.listShown) << "list 1001 is shown once a file is chosen";
        // The screen as the run found it, and only the first run to press.
        EXPECT_FALSE(cv.fake.IsShown(IDC_BIG_LIST));
        EXPECT_FALSE(cv.fake.IsShown(IDC_BIG_TITLE));
        EXPECT_EQ(cv.fake.Control(IDC_M_LIST).columns.size(), 2u);
        EXPECT_TRUE(cv.fake.IsEnabled(IDC_MAKE_SMALL));
        EXPECT_FALSE(cv.fake.IsEnabled(IDC_MAKE_BIG));
        EXPECT_FALSE(cv.fake.IsEnabled(IDC_MODE));

        // Pressed again with the file put right: the run reads it as it is now.
        cv.RunSmall(3, cv.folder.Write("big.txt", "5 1\n3 2\n"));
        EXPECT_EQ(cv.dlg.k, 1);
        EXPECT_EQ(ReadAll(cv.folder.Path() / "0"), "3 2\n5 1\n");
        EXPECT_EQ(cv.StepTexts().back(), "生成了1个有序小文件。");
        EXPECT_EQ(cv.fake.MessageBoxes(), messages);
        EXPECT_TRUE(cv.fake.IsEnabled(IDC_MAKE_BIG));
        EXPECT_FALSE(cv.fake.IsEnabled(IDC_MAKE_SMALL));
    }
}

// A small file that cannot be created stops the run after its message; the files made so far
// stay, and the buttons stand as after a finished run.
TEST(CorvaneSmallFiles, ASmallFileThatCannotBeCreatedEndsTheRun) {
    Corvane cv;
    std::filesystem::create_directory(cv.folder.Path() / "1");
    cv.RunSmall(2, cv.folder.Write("big.txt", "5 1\n3 2\n4 3\n9 4\n1 5\n"));
    EXPECT_EQ(cv.fake.MessageBoxes(),
              std::vector<std::string>{"无法创建有序小文件“1”，后面的记录没有写入小文件。"});
    EXPECT_EQ(cv.StepTexts().back(), "生成了1个有序小文件。");
    EXPECT_EQ(cv.dlg.k, 1);
    EXPECT_EQ(ReadAll(cv.folder.Path() / "0"), "3 2\n5 1\n");
    EXPECT_TRUE(std::filesystem::is_empty(cv.folder.Path() / "1"));
    EXPECT_EQ(cv.folder.Files(), (std::vector<std::string>{"0", "1", "big.txt"}));
    EXPECT_TRUE(cv.fake.IsEnabled(IDC_MAKE_BIG));
    EXPECT_FALSE(cv.fake.IsEnabled(IDC_MAKE_SMALL));
    EXPECT_FALSE(cv.fake.IsEnabled(IDC_MODE));
    for (int id : kListIds) {
        EXPECT_FALSE(cv.fake.IsShown(id)) << id;
        EXPECT_TRUE(cv.fake.Control(id).cells.empty()) << id;
    }
    EXPECT_FALSE(cv.fake.IsShown(IDC_SMALL_TITLE));
}

// Closing while a small file is being written: the run ends at its pacing point, the file is
// not left half-written, and nothing is written after.
TEST(CorvaneSmallFiles, ClosingWhileAFileIsWrittenLeavesNoPartOfIt) {
    Corvane cv;
    cv.dlg.manualFrameMs = 1;
    const std::string big = cv.folder.Write("big.txt", "5 1\n3 2\n4 3\n9 4\n");
    cv.StartSmall("2", big);
    // Step by step until the first file's records are in its list, not yet closed.
    ASSERT_TRUE(cv.StepWhile(
        [&] {
            const auto lines = OfKind(cv.Named(), "line");
            return lines.empty() || lines.back().GetInt("n") != 24;
        },
        200, "the run never wrote a record"));
    EXPECT_EQ(cv.fake.Control(IDC_SMALL_LIST).cells.size(), 2u);
    EXPECT_EQ(cv.folder.Files().size(), 2u) << "big.txt and the file being written";
    cv.fake.CloseMainDialog();
    ASSERT_TRUE(cv.dlg.WaitForRunEnd(5000)) << "the run must end once the program closes";
    EXPECT_EQ(cv.folder.Files(), std::vector<std::string>{"big.txt"});
    EXPECT_EQ(cv.dlg.k, 0);
    EXPECT_FALSE(cv.fake.IsEnabled(IDC_MAKE_BIG)) << "the run did not go on to its end";
}

}  // namespace
}  // namespace corvane::testing
