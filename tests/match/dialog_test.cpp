// Set-up of Match: dialog 127 and its refusals, the layout, the start picture, the lists,
// the buttons' states across runs, and the listing files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shell/listing.h"
#include "tests/match/match_rig.h"

namespace match::testing {
namespace {

// Checks the state right after set-up, before any run: what was drawn, what the two lists hold,
// and which buttons can be pressed.
TEST(MatchDialog, DefaultsGiveTheStartPictureTheListsAndTheButtonStates) {
    Rig r("aaabaaaab", "aaaab", 1);
    EXPECT_FALSE(r.fake.Closed());
    EXPECT_EQ(r.fake.DialogsShown(), std::vector<int>{127});
    EXPECT_TRUE(r.fake.MessageBoxes().empty());
    EXPECT_EQ(Len(r.dlg.S), 9);
    EXPECT_EQ(Len(r.dlg.T), 5);
    EXPECT_EQ(r.dlg.pos, 1);

    std::vector<std::tuple<long long, long long, std::string>> strings;
    for (const auto& e : OfKind(r.fake.Events(), "string"))
        strings.emplace_back(e.GetInt("x"), e.GetInt("y"), e.GetStr("text"));
    EXPECT_EQ(strings, (decltype(strings){{110, 50, "aaabaaaab"}, {110, 150, "aaaab"}}));
    // One character per 40-pixel cell.
    std::vector<long long> xs;
    for (const auto& e : OfKind(r.fake.Events(), "textout"))
        if (e.GetInt("y") == 50 && e.GetInt("x") >= 110) xs.push_back(e.GetInt("x"));
    // Cell k starts at 110 + 40 * (k - 1), so the ninth character stands at 430.
    EXPECT_EQ(xs, (std::vector<long long>{110, 150, 190, 230, 270, 310, 350, 390, 430}));
    std::vector<std::string> captions;
    for (const auto& e : OfKind(r.fake.Events(), "drawtext"))
        captions.push_back(e.GetStr("text") + "@" + std::to_string(e.GetInt("x")) + "," +
                           std::to_string(e.GetInt("y")));
    EXPECT_EQ(captions, (std::vector<std::string>{"主串S：@30,50", "模式串T：@30,150"}));

    for (int list : {IDC_NEXT_LIST, IDC_NEXTVAL_LIST}) {
        const demo::FakeControl c = r.fake.Control(list);
        // Each list has one row per pattern character, five for aaaab. The index column is filled
        // at once, padded to two places as in "[ 1]", while the value column stays empty until a
        // run writes it.
        ASSERT_EQ(c.cells.size(), 5u);
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(c.cells[static_cast<size_t>(row)][0], demo::Format("[%2d]", row + 1));
            EXPECT_EQ(c.cells[static_cast<size_t>(row)][1], "");
        }
        EXPECT_TRUE(c.shown);
    }
    EXPECT_EQ(r.fake.Control(IDC_NEXT_LIST).columns[1].header, "next");
    EXPECT_EQ(r.fake.Control(IDC_NEXTVAL_LIST).columns[1].header, "nextval");

    // Manual mode: "下一步" enabled, the mode button not until a run starts.
    for (int id : {IDC_NAIVE, IDC_GET_NEXT, IDC_GET_NEXTVAL, IDC_NEXT, IDC_EXIT})
        EXPECT_TRUE(r.Enabled(id)) << id;
    // The KMP buttons wait for the array they read: next for one, nextval for the other.
    for (int id : {IDC_KMP, IDC_KMP_NEXTVAL, IDC_MODE}) EXPECT_FALSE(r.Enabled(id)) << id;
    EXPECT_EQ(r.fake.Control(IDC_MODE).text, "转为自动");
    // The slider is hidden in manual mode, yet its range and position are already set, as checked
    // below.
    EXPECT_FALSE(r.fake.Control(IDC_SLIDER).shown);
    EXPECT_FALSE(r.fake.Control(IDC_SLIDER_LABEL).shown);
    const demo::FakeControl slider = r.fake.Control(IDC_SLIDER);
    EXPECT_EQ(
        std::make_tuple(slider.sliderMin, slider.sliderMax, slider.sliderTick, slider.sliderPos),
        std::make_tuple(0, 5000, 500, 1000));
    EXPECT_EQ(r.fake.Control(IDC_LISTING).extent, 800);
    EXPECT_TRUE(r.fake.Control(IDC_LISTING).entries.empty());
}

TEST(MatchDialog, ControlsStandWhereTheGeometryPutsThem) {
    Rig r("aaabaaaab", "aaaab", 1);  // client 1024 x 700: AreaWidth 614, AreaHeight 620
    const auto place = [&](int id) {
        const demo::FakeControl c = r.fake.Control(id);
        return std::make_tuple(c.x, c.y, c.w, c.h);
    };
    // The controls fill the strip right of the drawing area: it begins at x = 614 and is 1024 -
    // 614 = 410 wide.
    EXPECT_EQ(place(IDC_SLIDER), std::make_tuple(614, 0, 410, 40));
    EXPECT_EQ(place(IDC_SLIDER_LABEL), std::make_tuple(614, 40, 410, 20));
    EXPECT_EQ(place(IDC_LISTING_TITLE), std::make_tuple(614, 60, 410, 20));
    // The listing takes what is left between its title, which ends at y = 80, and the lists, which
    // begin at 620 - 119 = 501, so it is 421 high.
    EXPECT_EQ(place(IDC_LISTING), std::make_tuple(614, 80, 410, 620 - 80 - 119));
    EXPECT_EQ(place(IDC_NEXT_LIST), std::make_tuple(614, 620 - 119, 105, 119));
    // The next list ends at 614 + 105 = 719, which leaves a gap of 5 before this one.
    EXPECT_EQ(place(IDC_NEXTVAL_LIST), std::make_tuple(724, 620 - 119, 135, 119));
    // Eight buttons centred on the odd sixteenths of 1024.
    const int bw = r.fake.Control(IDC_NAIVE).w;
    const int buttons[] = {IDC_NAIVE,       IDC_GET_NEXT, IDC_KMP,  IDC_GET_NEXTVAL,
                           IDC_KMP_NEXTVAL, IDC_MODE,     IDC_NEXT, IDC_EXIT};
    for (int k = 0; k < 8; ++k) {
        const demo::FakeControl c = r.fake.Control(buttons[k]);
        // A sixteenth of 1024 is 64, so the centres are 64, 192, 320 and so on, 128 apart. That is
        // why a width below 128 keeps neighbours from overlapping. The width of the first button
        // stands for all eight here.
        EXPECT_EQ(c.x, 64 * (2 * k + 1) - bw / 2) << k;
        EXPECT_EQ(c.y, 625) << k;
        EXPECT_LT(c.w, 128) << "buttons would overlap";
    }
}

// The lists grow upwards from a fixed bottom edge, so a longer pattern shortens the listing above
// them. With 24 characters the lists start at 620 - 443 = 177.
TEST(MatchDialog, ListHeightFollowsThePatternLength) {
    struct Case {
        std::string pattern;
        int listH;
    } cases[] = {{"a", 51}, {"aaaab", 119}, {std::string(24, 'x'), 443}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The main string and the longest pattern have 24 characters, which pass only on a client
        // whose drawing area has room for them.
        Rig r(std::string(24, 'x'), c.pattern, 1, kWideClient);
        EXPECT_EQ(r.dlg.FontH, 16);
        EXPECT_EQ(r.dlg.ListH, c.listH);
        const demo::FakeControl next = r.fake.Control(IDC_NEXT_LIST);
        EXPECT_EQ(next.y + next.h, 620) << "the lists stand on AreaHeight";
        EXPECT_EQ(next.cells.size(), c.pattern.size());
        const demo::FakeControl listing = r.fake.Control(IDC_LISTING);
        // The listing ends exactly where the lists begin, with neither gap nor overlap.
        EXPECT_EQ(listing.y + listing.h, next.y);
    }
}

// Cancelling the dialog and leaving either string empty are treated alike: one message, then the
// window closes. Unlike input that is too long, an empty string is not asked for again.
TEST(MatchDialog, EmptyStringOrEscEndsTheProgramWithCodeZero) {
    struct Case {
        const char* name;
        std::optional<demo::DialogData> answer;
    } cases[] = {
        {"Esc", std::nullopt},
        {"empty main string", Answer("", "aaaab", "1")},
        {"empty pattern", Answer("aaabaaaab", "", "1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An answer of nullopt stands for a dialog left with Esc; the other two cases are
        // confirmed with a valid start position, so the empty string alone decides.
        Rig r({c.answer});
        EXPECT_EQ(r.fake.MessageBoxes(), std::vector<std::string>{"主串或模式串为空！"});
        EXPECT_TRUE(r.fake.Closed());
        EXPECT_EQ(r.fake.ExitCode(), 0);
        // Nothing else is shown.
        EXPECT_TRUE(OfKind(r.fake.Events(), "textout").empty());
        EXPECT_FALSE(r.fake.Control(IDC_NEXT_LIST).shown);
        EXPECT_FALSE(r.fake.Control(IDC_LISTING).shown);
    }
}

TEST(MatchDialog, TooLongOrNonIntegerInputIsRefusedAndAskedAgain) {
    // 24 characters of three UTF-8 bytes each, exactly at the limit when characters are counted
    // and far past it if bytes were.
    const std::string chinese24 = [] {
        std::string s;
        for (int k = 0; k < 24; ++k) s += "串";
        return s;
    }();
    struct Case {
        const char* name;
        demo::DialogData refused;
        std::string message;
    } cases[] = {
        {"main string of 25", Answer(std::string(25, 'a'), "ab", "1"),
         "主串最多只能有24个字符（输入了25个），请重新输入。"},
        {"pattern of 25 Chinese characters", Answer("ab", chinese24 + "串", "1"),
         "模式串最多只能有24个字符（输入了25个），请重新输入。"},
        {"start position not an integer", Answer("ab", "b", "1.5"), "请输入一个整数。"},
        {"start position empty", Answer("ab", "b", ""), "请输入一个整数。"},
    };
    for (const Case& c : cases) {
        // Each case gives a refused answer first and an acceptable one second, so the values read
        // at the end must come from the second dialog. On the wide client the limit is MAXSTRLEN
        // and not the width of the area, which decides the wording of the message.
        SCOPED_TRACE(c.name);
        // The user then types 24 Chinese characters: 72 bytes, but 24 characters.
        Rig r({c.refused, Answer("aaabaaaab", chinese24, "-2")}, kWideClient);
        // Exactly one message also shows that the second answer passed without complaint.
        EXPECT_EQ(r.fake.MessageBoxes(), std::vector<std::string>{c.message});
        EXPECT_FALSE(r.fake.Closed());
        EXPECT_EQ(Len(r.dlg.T), 24);
        // Strings are indexed from 1, so the last of 24 characters is at 24.
        EXPECT_EQ(r.dlg.T[24], "串");
        // A start position outside the string is accepted at input as long as it is an integer; it
        // is not corrected either.
        EXPECT_EQ(r.dlg.pos, -2);
        EXPECT_EQ(r.dlg.ListH, 443);
    }
}

TEST(MatchDialog, ChineseCharactersStandWholeInTheirCells) {
    Rig r("数据结构与算法", "算法", 1);
    EXPECT_EQ(Len(r.dlg.S), 7);
    // The fifth character counting from 1, not the fifth byte, which would fall inside the second
    // character.
    EXPECT_EQ(r.dlg.S[5], "与");
    EXPECT_EQ(r.fake.Control(IDC_NEXT_LIST).cells.size(), 2u);
    std::vector<std::string> row;
    for (const auto& e : OfKind(r.fake.Events(), "textout"))
        if (e.GetInt("y") == 150 && e.GetInt("x") >= 110)
            row.push_back(e.GetStr("text") + "@" + std::to_string(e.GetInt("x")));
    EXPECT_EQ(row, (std::vector<std::string>{"算@110", "法@150"}));
}

// MakeSString cuts what does not fit: of 30 characters the first 24 remain, and the last place is
// still filled.
TEST(MatchDialog, AStringHoldsAtMostItsRoom) {
    const SString s = MakeSString(std::string(30, 'z'));
    EXPECT_EQ(Len(s), MAXSTRLEN);
    EXPECT_EQ(s[MAXSTRLEN], "z");
}

// The buttons through runs: BeginRun from the worker, EndRun gating the KMP buttons.
TEST(MatchDialog, KmpButtonsOpenOnceTheirArrayExists) {
    Rig r("aaabaaaab", "aaaab", 1);
    // A run held at its first pacing point, in manual mode.
    r.Press(IDC_NAIVE);
    // The button states below hold only while the run is under way, so the test waits until the
    // run stands still at a known point before it reads them.
    ASSERT_TRUE(r.dlg.WaitForManualPoint(1)) << "the naive run's first pacing point";
    for (int id : {IDC_NAIVE, IDC_GET_NEXT, IDC_KMP, IDC_GET_NEXTVAL, IDC_KMP_NEXTVAL})
        EXPECT_FALSE(r.Enabled(id)) << id;
    EXPECT_TRUE(r.Enabled(IDC_MODE));
    EXPECT_TRUE(r.Enabled(IDC_NEXT));
    // A click that reached the dialog before the buttons were disabled starts nothing.
    const size_t before = r.fake.Events().size();
    // Calls the handler directly, past the disabled button. An unchanged number of events shows
    // that the click was dropped without drawing or changing anything.
    r.dlg.OnCommand(IDC_GET_NEXT);
    EXPECT_EQ(r.fake.Events().size(), before);
    // In automatic mode with the slider at 0 the run goes to its end without further presses.
    r.dlg.OnToggleMode();
    r.fake.SetSliderPos(IDC_SLIDER, 0);
    ASSERT_TRUE(r.dlg.WaitForRunEnd());

    const auto states = [&] {
        std::vector<bool> out;
        for (int id : {IDC_NAIVE, IDC_GET_NEXT, IDC_GET_NEXTVAL, IDC_KMP, IDC_KMP_NEXTVAL, IDC_MODE,
                       IDC_NEXT})
            out.push_back(r.Enabled(id));
        return out;
    };
    using B = std::vector<bool>;
    // In the order of the list above: the three runs that need no array are open, both KMP buttons
    // are closed because naive matching computes none, the mode button is open, and the step
    // button is closed since the mode is now automatic.
    EXPECT_EQ(states(), (B{true, true, true, false, false, true, false}));
    EXPECT_EQ(r.fake.Control(IDC_LISTING).selection, -1);
    // EndRun leaves the slider where it was.
    EXPECT_EQ(r.fake.Control(IDC_SLIDER).sliderPos, 0);

    r.RunToEnd(IDC_GET_NEXTVAL);
    EXPECT_TRUE(r.dlg.NextvalDone);
    EXPECT_FALSE(r.dlg.NextDone);
    // Only the KMP button for nextval has opened; each array opens its own button.
    EXPECT_EQ(states(), (B{true, true, true, false, true, true, false}));
    r.RunToEnd(IDC_KMP_NEXTVAL);
    EXPECT_EQ(states(), (B{true, true, true, false, true, true, false}));
    // KMP with next is not started while next is not computed, even if pressed.
    r.Press(IDC_KMP);
    // A refused press leaves neither a run nor a single event behind.
    EXPECT_FALSE(r.dlg.RunExists());
    EXPECT_TRUE(r.fake.Events().empty());
    r.RunToEnd(IDC_GET_NEXT);
    EXPECT_EQ(states(), (B{true, true, true, true, true, true, false}));
    r.RunToEnd(IDC_NAIVE);
    // Another run does not discard the arrays, so both KMP buttons stay open.
    EXPECT_EQ(states(), (B{true, true, true, true, true, true, false}));
}

TEST(MatchDialog, NextStepBeforeAnyRunLetsItsFirstManualStepPass) {
    Rig r("aaabaaaab", "aaaab", 1);
    // No run exists yet, so this press is kept for the first pacing point of the run that follows.
    r.dlg.OnCommand(IDC_NEXT);
    r.Press(IDC_NAIVE);
    // The first pacing point passed without a press; the second waits.
    ASSERT_TRUE(r.dlg.WaitForManualPoint(2)) << "the naive run's second pacing point";
    EXPECT_EQ(Steps(r.fake.Events()), "w 4 w");
    r.dlg.OnToggleMode();
    r.fake.SetSliderPos(IDC_SLIDER, 0);
    ASSERT_TRUE(r.dlg.WaitForRunEnd());
}

// Closing must end a run even in the middle of an animation. The test steps the run to its first
// slide, slows that slide down and closes the window while it is in progress.
TEST(MatchDialog, ClosingDuringASlideStopsTheRun) {
    Rig r("aaabaaaab", "aaaab", 1);
    r.Press(IDC_GET_NEXT);
    ASSERT_TRUE(r.dlg.WaitForManualPoint(1)) << "the next run's first pacing point";
    r.dlg.OnNextStep();
    ASSERT_TRUE(r.dlg.WaitForManualPoint(2)) << "the next run's second pacing point";
    // The pattern now slides a cell: 40 frames of 166 ms at the slider's 5000.
    r.fake.SetSliderPos(IDC_SLIDER, 5000);
    // The slider has to be at 5000 before this press starts the slide: 40 frames of 166 ms take
    // about 6.6 seconds, long enough for the exit command to arrive in between.
    r.dlg.OnNextStep();
    r.dlg.OnCommand(IDC_EXIT);
    EXPECT_TRUE(r.fake.Closed());
    ASSERT_TRUE(r.dlg.WaitForRunEnd()) << "the run's end after closing";
    const auto events = r.fake.Events();
    // The run went no further: the slide was cut short, and no EndRun cleared the listing.
    for (const auto& e : OfKind(events, "line")) EXPECT_NE(e.GetInt("n"), -1);
    // Five cells are the five rows of aaaab, emptied when the run was started; a value written by
    // the run would add a sixth.
    EXPECT_TRUE(OfKind(events, "cell").size() == 5u) << "only the handler's clearing";
    // The array was not completed, so it must not count as computed.
    EXPECT_FALSE(r.dlg.NextDone);
}

// Each listing holds at the indices its animation selects the statement that index names,
// one line per entry within the 110-byte reader's bound.
TEST(MatchListings, LinesHoldTheStatementsTheRunsSelect) {
    // Pairs an entry's index, counted from 0, with text that must occur in it. Inserting or
    // removing a line in a listing shifts the later indices, and the runs would then highlight the
    // wrong statements.
    struct Listing {
        const char* name;
        std::vector<std::pair<int, const char*>> lines;
    } listings[] = {
        {"index1",
         {{4, "if (pos >= 1 && pos <= S[0])"},
          {6, "i = pos; j = 1;"},
          {7, "while (i <= S[0] && j <= T[0])"},
          {8, "if (S[i] == T[j])"},
          {9, "++i; ++j;"},
          {11, "i = i - j + 2; j = 1;"},
          {12, "if (j > T[0])"},
          {13, "return i - T[0];"},
          {15, "return 0;"},
          {18, "return 0;"}}},
        {"IndexKMP",
         {{3, "i = pos, j = 1;"},
          {4, "while (i <= S[0] && j <= T[0])"},
          {5, "if (j == 0 || S[i] == T[j])"},
          {6, "++i; ++j;"},
          {8, "j = next[j];"},
          {9, "if (j > T[0])"},
          {10, "return i - T[0];"},
          {12, "return 0;"}}},
        {"getnext",
         {{2, "i = 1, j = 0;"},
          {3, "next[1] = 0;"},
          {4, "while (i < T[0])"},
          {5, "if (j == 0 || T[i] == T[j])"},
          {7, "++i; ++j;"},
          {8, "next[i] = j;"},
          {11, "j = next[j];"}}},
        {"getnextval",
         {{2, "i = 1, j = 0;"},
          {3, "nextval[1] = 0;"},
          {4, "while (i < T[0])"},
          {5, "if (j == 0 || T[i] == T[j])"},
          {7, "++i; ++j;"},
          {8, "if (T[i] != T[j])"},
          {9, "nextval[i] = j;"},
          {11, "nextval[i] = nextval[j];"},
          {14, "j = nextval[j];"}}},
    };
    for (const Listing& l : listings) {
        SCOPED_TRACE(l.name);
        std::ifstream in(std::string(DEMO_SOURCE_DIR) + "/text/" + l.name, std::ios::binary);
        ASSERT_TRUE(in) << l.name;
        std::stringstream ss;
        ss << in.rdbuf();
        // Counts the lines independently of SplitListing, so that the two counts can be compared
        // below.
        std::istringstream lines(ss.str());
        size_t count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_LE(line.size(), 108u) << "line " << count << " would be cut";
        // 108 bytes and a line end stay below the 110 given here. A longer line would be cut, and
        // an additional entry would move every index after it.
        const std::vector<std::string> entries = demo::SplitListing(ss.str(), 110);
        EXPECT_EQ(entries.size(), count) << "one entry per line";
        for (const auto& [index, statement] : l.lines) {
            // Stops the test before an index past the end is used to read an entry.
            ASSERT_LT(static_cast<size_t>(index), entries.size());
            // Looks for the statement anywhere in the entry, so indentation and text around it do
            // not matter.
            EXPECT_NE(entries[static_cast<size_t>(index)].find(statement), std::string::npos)
                << "line " << index << ": " << entries[static_cast<size_t>(index)];
        }
    }
}

}  // namespace
}  // namespace match::testing
