/*
 * Drives the Rindle main dialog on a recording platform and compares what it recorded with exact
 * positions, texts and control states. A test builds a Rig, which runs the dialog's set-up at
 * once, then loads records and presses the sort chooser. Rig::Run does that press in automatic
 * mode, waits for the worker to end and returns the named events in order. SetUpDrawing cuts those
 * events at the first pause, and Brief turns them into short strings, so a whole drawing can be
 * compared as one list. Tests that must look into a run before it ends call the dialog's handlers
 * themselves and wait at numbered pacing points.
 */
#include <sys/stat.h>

#include <cstdio>

#include "tests/rindle/rindle_rig.h"

namespace rindle::testing {
namespace {

using demo::Format;

// Keys 1..n, reversed, so that every sort has work to do.
std::vector<Rec> Records(int n) {
    std::vector<Rec> out;
    // For n = 3 this gives 3/1, 2/2, 1/3: the last record has key 1 whatever n is, which the limit
    // test relies on.
    for (int i = 1; i <= n; ++i) out.push_back({n + 1 - i, i});
    return out;
}

// Circles and labels drawn by the press of "选择排序算法", before the worker's first pause.
std::vector<demo::TraceEvent> SetUpDrawing(const std::vector<demo::TraceEvent>& ev) {
    std::vector<demo::TraceEvent> out;
    for (const auto& e : ev) {
        // Events are in recorded order, so the first wait ends the set-up; a list without a wait
        // is searched to its end.
        if (e.ev == "wait") break;
        if (e.ev == "circle" || e.ev == "label") out.push_back(e);
    }
    return out;
}

// Gives for example "label 100,454 [1]" or "circle 100,413 fill 1". A circle's key and a label's
// colour are left out, so a comparison of briefs does not cover them.
std::string Brief(const demo::TraceEvent& e) {
    std::string s =
        e.ev + " " + std::to_string(e.GetInt("x")) + "," + std::to_string(e.GetInt("y"));
    if (e.ev == "label") s += " " + e.GetStr("text");
    if (e.ev == "circle") s += " fill " + std::to_string(e.GetInt("fill"));
    return s;
}

// Keeps the order of the events, so comparing the result also checks the order of drawing.
std::vector<std::string> Briefs(const std::vector<demo::TraceEvent>& ev) {
    std::vector<std::string> out;
    for (const auto& e : ev) out.push_back(Brief(e));
    return out;
}

// AreaWidth 800 (1067 × 0.75), AreaHeight 620.
constexpr demo::Size kClient800{1067, 700};
constexpr demo::Size kScreen800{1067, 768};

TEST(RindleLayout, ControlsOfTheRightColumnAndTheButtonRow) {
    Rig rig;  // client 1024 × 700: AreaWidth 768, AreaHeight 620; list font 16 high
    struct Place {
        int id, x, y, w, h;
    };
    // The list is 24 text lines of 16 high, 384 in all. The controls below it follow from that:
    // status at 384 + 75 = 459, listing at 479 with the remaining 221 of the client height.
    const int rows = 24 * 16;
    // The column takes the 1024 - 768 = 256 beside the drawing area, and each control starts where
    // the one above ends: 0 + 35 = 35, 35 + 20 = 55, 55 + 20 = 75.
    for (const Place& p :
         {Place{IDC_SLIDER, 768, 0, 256, 35}, Place{IDC_SLIDER_LABEL, 768, 35, 256, 20},
          Place{IDC_LIST_CAPTION, 768, 55, 256, 20}, Place{IDC_LIST, 768, 75, 256, rows},
          Place{IDC_STATUS, 768, rows + 75, 256, 20},
          Place{IDC_LISTING, 768, rows + 95, 256, 700 - (rows + 95)}}) {
        const demo::FakeControl c = rig.fake.Control(p.id);
        EXPECT_EQ((std::vector<int>{c.x, c.y, c.w, c.h}), (std::vector<int>{p.x, p.y, p.w, p.h}))
            << p.id;
    }
    // Buttons centred on u, 3u, 5u, 7u, 9u with u = 384 / 5 = 76, at y = 625, size kept.
    const demo::FakeControl first = rig.fake.Control(IDC_READ_FILE);
    // The factor 2k + 1 gives the centres 76, 228, 380, 532 and 684. Since x is a left edge, half
    // the button width is taken off, and the width check below makes first.w valid for all five.
    int k = 0;
    for (int id : {IDC_READ_FILE, IDC_CHOOSE_SORT, IDC_MODE, IDC_NEXT, IDC_EXIT}) {
        const demo::FakeControl c = rig.fake.Control(id);
        EXPECT_EQ(c.x, (2 * k + 1) * 76 - first.w / 2) << id;
        EXPECT_EQ(c.y, 625) << id;
        EXPECT_EQ(c.w, first.w) << id;
        ++k;
    }
    const demo::FakeControl slider = rig.fake.Control(IDC_SLIDER);
    EXPECT_EQ(
        (std::vector<int>{slider.sliderMin, slider.sliderMax, slider.sliderTick, slider.sliderPos}),
        (std::vector<int>{0, 5000, 1000, 1000}));
    EXPECT_EQ(rig.fake.Control(IDC_LISTING).extent, 800);
    // Before a data file has been accepted there is nothing to sort, so the chooser starts
    // disabled while reading a file is possible.
    EXPECT_FALSE(rig.fake.Control(IDC_CHOOSE_SORT).enabled);
    EXPECT_TRUE(rig.fake.Control(IDC_READ_FILE).enabled);
    const demo::FakeControl list = rig.fake.Control(IDC_LIST);
    ASSERT_EQ(list.columns.size(), 4u);
    EXPECT_EQ(list.columns[3].header, "排序情况");
    // Row numbers are padded to two characters, so one-digit and two-digit rows line up.
    EXPECT_EQ(list.cells[7][0], "[ 7]");
    EXPECT_EQ(list.cells[20][0], "[20]");
}

TEST(RindleLayout, LayoutAForFourRecordsAtAreaWidth800) {
    Rig rig(kClient800, kScreen800);
    // The coordinates below hold for this width alone; stopping here shows a wrong width as the
    // cause instead of a list of shifted positions.
    ASSERT_EQ(rig.dlg.Geo().AreaWidth, 800);
    ASSERT_TRUE(rig.Load({{4, 1}, {3, 2}, {2, 3}, {1, 4}}));
    const auto ev = rig.Run(kStraight);
    // Four records share the 800 evenly, 200 apiece, with centres at 100, 300, 500 and 700. The
    // sentinel stands at the middle, x = 400, and is hollow (fill 5, the background index), while
    // the records have fill 1.
    EXPECT_EQ(Briefs(SetUpDrawing(ev)),
              (std::vector<std::string>{
                  "label 400,72 直接插入排序算法", "label 400,144 [0]哨兵", "circle 400,206 fill 5",
                  "circle 100,413 fill 1", "label 100,454 [1]", "circle 300,413 fill 1",
                  "label 300,454 [2]", "circle 500,413 fill 1", "label 500,454 [3]",
                  "circle 700,413 fill 1", "label 700,454 [4]"}));
}

TEST(RindleLayout, LayoutBAndTheAuxiliaryRowForFourRecords) {
    Rig rig(kClient800, kScreen800);
    ASSERT_TRUE(rig.Load({{4, 1}, {3, 2}, {2, 3}, {1, 4}}));
    const auto ev = rig.Run(kTwoWay);
    // The set-up here has no sentinel, and the captions stand 50 above the circles (175 against
    // 225) instead of below.
    EXPECT_EQ(Briefs(SetUpDrawing(ev)),
              (std::vector<std::string>{
                  "label 400,72 2_路插入排序算法", "circle 100,225 fill 1", "label 100,175 r[1]",
                  "circle 300,225 fill 1", "label 300,175 r[2]", "circle 500,225 fill 1",
                  "label 500,175 r[3]", "circle 700,225 fill 1", "label 700,175 r[4]"}));
    // The worker draws d[0..3] empty at y = 620 × 24 / 33 = 450, captions 25 below.
    std::vector<std::string> aux;
    // Searches the whole run, not just the set-up, because the worker draws this row after its
    // first pause. The exact match also shows that no other hollow circle event and no second d[]
    // caption comes later; a move is an event of its own and is not counted.
    for (const auto& e : ev)
        if ((e.ev == "circle" && e.GetInt("fill") == demo::kBack) ||
            (e.ev == "label" && e.GetStr("text").rfind("d[", 0) == 0))
            aux.push_back(Brief(e));
    EXPECT_EQ(aux, (std::vector<std::string>{"circle 100,450 fill 5", "label 100,475 d[0]",
                                             "circle 300,450 fill 5", "label 300,475 d[1]",
                                             "circle 500,450 fill 5", "label 500,475 d[2]",
                                             "circle 700,450 fill 5", "label 700,475 d[3]"}));
}

TEST(RindleLayout, PointerLabelPositions) {
    Rig rig(kClient800, kScreen800);
    // Sets the length directly, without a file, since four records are enough to fix the spacing
    // at 200.
    rig.dlg.L.length = 4;
    rig.fake.ClearEvents();
    // AreaHeight 620: 620 × 22 / 30 = 454, 620 / 3 = 206, 620 × 24 / 33 = 450.
    struct P {
        int index, kind;
        std::string want;
    };
    // Kinds 1 to 3 count records from 1 and stand 30, 60 and 90 below 454. Index 0 means the
    // sentinel: x = 400 and y = 206 + 30 = 236, even for kind 3. Kinds 4 to 6 count the auxiliary
    // row from 0, so index 2 is at x = 500, and stand 60, 90 and 120 below 450.
    for (const P& p : {P{1, 1, "label 100,484 ↑low"}, P{3, 2, "label 500,514 ↑m"},
                       P{4, 3, "label 700,544 ↑high"}, P{0, 3, "label 400,236 ↑high"},
                       P{0, 4, "label 100,510 ↑first"}, P{2, 5, "label 500,540 ↑mid"},
                       P{3, 6, "label 700,570 ↑final"}}) {
        rig.fake.ClearEvents();
        rig.dlg.DrawPointer(p.index, p.kind, demo::kBlack);
        const auto ev = rig.fake.NamedEvents();
        ASSERT_EQ(ev.size(), 1u) << p.want;
        EXPECT_EQ(Brief(ev[0]), p.want);
    }
    rig.fake.ClearEvents();
    // A kind outside 1 to 6 draws nothing.
    rig.dlg.DrawPointer(1, 7, demo::kBlack);
    EXPECT_TRUE(rig.fake.NamedEvents().empty());
}

// The second limit is AreaWidth / 40 records; the first is 20 whatever the screen.
TEST(RindleDataFile, LimitsOfTheDrawingArea) {
    struct Limit {
        demo::Size client, screen;
        int accepted;
        std::string refusal;
    };
    // The widths give 768 / 40 = 19, 800 / 40 = 20 and 960 / 40 = 24. In the first case 20 records
    // pass the fixed limit and fail the width. In the second, 21 break both, and the fixed limit's
    // message shows that it is tested first. In the third the fixed limit alone refuses.
    for (const Limit& l : {Limit{{1024, 700},
                                 {1024, 768},
                                 19,
                                 "待排序记录过多，无法在绘图区中显示!(允许最大记录数为：19)"},
                           Limit{kClient800, kScreen800, 20, "允许记录最大数为20!"},
                           Limit{{1280, 900}, {1280, 1024}, 20, "允许记录最大数为20!"}}) {
        SCOPED_TRACE(l.accepted);
        Rig rig(l.client, l.screen);
        ASSERT_TRUE(rig.Load(Records(l.accepted)));
        EXPECT_EQ(rig.fake.Control(IDC_LIST_CAPTION).text, Format("L.r   L.length=%d", l.accepted));
        EXPECT_TRUE(rig.fake.Control(IDC_CHOOSE_SORT).enabled);

        // Drops the events of the accepted load, so the loop below sees just what the refused one
        // caused.
        rig.fake.ClearEvents();
        EXPECT_FALSE(rig.Load(Records(l.accepted + 1)));
        EXPECT_EQ(rig.fake.MessageBoxes().back(), l.refusal);
        // Nothing changed: no cell, caption or drawing, and the data is the earlier file's.
        for (const auto& e : rig.fake.NamedEvents()) EXPECT_EQ(e.ev, "msgbox");
        EXPECT_EQ(rig.dlg.L.length, l.accepted);
        EXPECT_EQ(rig.fake.Control(IDC_LIST_CAPTION).text, Format("L.r   L.length=%d", l.accepted));
        // Tells the two files apart: this row holds key 1 from the accepted file, but would hold 2
        // had the longer one been written to the list.
        EXPECT_EQ(rig.Cell(l.accepted, 1), "1");
    }
}

TEST(RindleDataFile, RefusedFirstFileLeavesTheChooserDisabled) {
    // Too many for the area, and counts the animations cannot run on.
    for (const std::string& text :
         {DataText(Records(20)), std::string("0\n"), std::string("-3\n1 1\n")}) {
        SCOPED_TRACE(text.substr(0, 3));
        // A fresh dialog for each text, because a file accepted earlier would have enabled the
        // chooser. At this default size the limit is 19, so 20 records are one too many.
        Rig rig;
        EXPECT_FALSE(rig.fake.Control(IDC_CHOOSE_SORT).enabled);
        EXPECT_FALSE(rig.LoadFile(rig.WriteDataFile(text)));
        EXPECT_FALSE(rig.fake.Control(IDC_CHOOSE_SORT).enabled);
        EXPECT_EQ(rig.fake.Control(IDC_LIST_CAPTION).text, "L.r");
        EXPECT_EQ(rig.dlg.L.length, 0);
    }
}

TEST(RindleDataFile, RefusalsNameWhatIsWrongAndChangeNothing) {
    Rig rig;
    // Gives the dialog data to lose; without it an unchanged length would prove little.
    ASSERT_TRUE(rig.Load(Records(4)));
    // WriteDataFile serves here to get an unused path in the run folder. The suffix is needed
    // because mkfifo fails on a name that already exists.
    const std::string fifo = rig.WriteDataFile("") + ".fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Items are counted from 1 over the whole file, the count line included: 2, 1, 1, then x as
    // the fourth.
    const std::string bad = rig.WriteDataFile("2\n1 1\nx 2\n");
    // The item must be an integer as a whole; 3.5 is refused, not read as 3.
    const std::string decimal = rig.WriteDataFile("2\n1 1\n3.5 2\n");
    struct Case {
        std::string path, message;
    } cases[] = {
        {bad, "数据文件“" + bad + "”的第4项“x”不是整数。"},
        {decimal, "数据文件“" + decimal + "”的第4项“3.5”不是整数。"},
        {fifo, "无法打开数据文件“" + fifo + "”。"},  // opening it must not block
    };
    for (const Case& c : cases) {
        rig.fake.ClearEvents();
        EXPECT_FALSE(rig.LoadFile(c.path));
        EXPECT_EQ(rig.fake.MessageBoxes().back(), c.message);
        for (const auto& e : rig.fake.NamedEvents()) EXPECT_EQ(e.ev, "msgbox");
        EXPECT_EQ(rig.dlg.L.length, 4);
    }
    std::remove(fifo.c_str());
}

TEST(RindleChooser, EscapeKeepsTheLastChoiceStraightAtFirst) {
    // One dialog serves all the presses, since each Esc must find the choice left by the press
    // before it. The order of the table therefore matters.
    Rig rig;
    ASSERT_TRUE(rig.Load(WithOrder({3, 1, 2})));
    struct Press {
        // nullopt is Esc, which does not cancel the run: it sorts with the choice already in
        // force.
        std::optional<int> answer;
        std::string listing, title;
    };
    for (const Press& p : {Press{std::nullopt, "/zhijie", "直接插入排序算法"},
                           Press{kBinary, "/zheban", "折半插入排序算法"},
                           Press{std::nullopt, "/zheban", "折半插入排序算法"},
                           Press{kImproved, "/2lu", "改进的2_路插入排序算法"},
                           Press{std::nullopt, "/2lu", "改进的2_路插入排序算法"},
                           Press{kTwoWay, "/2lu", "2_路插入排序算法"}}) {
        const auto ev = rig.Run(p.answer);
        const auto listing =
            std::find_if(ev.begin(), ev.end(), [](const auto& e) { return e.ev == "listing"; });
        // Stops the test when no listing was shown, before the iterator is dereferenced.
        ASSERT_NE(listing, ev.end());
        EXPECT_EQ(listing->GetStr("name"), p.listing);
        // The title is the first thing drawn. It is needed beside the listing name because both
        // two-way sorts show "/2lu".
        EXPECT_EQ(SetUpDrawing(ev).front().GetStr("text"), p.title);
        EXPECT_EQ(rig.fake.DialogsShown().back(), 129);
    }
}

TEST(RindleChooser, EveryRunSortsTheDataAsRead) {
    Rig rig;
    const std::vector<Rec> input = WithOrder({3, 1, 2});
    ASSERT_TRUE(rig.Load(input));
    // Straight insertion comes twice so that a run also follows one of the same kind; sorting in
    // place would make the second start from 1 2 3.
    for (int sort : {kStraight, kStraight, kImproved, kBinary}) {
        const auto ev = rig.Run(sort);
        // The run starts from the file's order: list cells and circles show 3 1 2 again.
        std::vector<long long> keys;
        // The fill test leaves out the hollow sentinel circle, which some of these sorts draw and
        // which holds no record.
        for (const auto& e : SetUpDrawing(ev))
            if (e.ev == "circle" && e.GetInt("fill") == demo::kInitial)
                keys.push_back(e.GetInt("key"));
        EXPECT_EQ(keys, (std::vector<long long>{3, 1, 2}));
        // Counts the filled key cells and is at the same time the index of the record expected
        // next, so the cells must be written in file order.
        int cells = 0;
        for (const auto& e : ev) {
            // After the first pause the worker rewrites cells as it sorts, and those no longer
            // show the input.
            if (e.ev == "wait") break;
            if (e.ev == "cell" && e.GetInt("col") == 1 && !e.GetStr("text").empty()) {
                EXPECT_EQ(e.GetStr("text"), std::to_string(input[static_cast<size_t>(cells)].key));
                ++cells;
            }
        }
        EXPECT_EQ(cells, 3);
        // Records start at r[1]. L keeps the file's order, 3 first, while the sort works on
        // WorkCopy, whose first key ends as 1; the list shows the latter.
        EXPECT_EQ(rig.dlg.L.r[1].key, 3);
        EXPECT_EQ(rig.dlg.WorkCopy.r[1].key, 1);
        EXPECT_EQ(rig.Cell(1, 1), "1");
    }
}

TEST(RindleRun, ManualRunWaitsBeforeDrawingAndControlsFollowTheRun) {
    for (int sort : {kStraight, kBinary, kTwoWay, kImproved}) {
        SCOPED_TRACE(sort);
        Rig rig;
        rig.dlg.manualFrameMs = 0;
        ASSERT_TRUE(rig.Load(WithOrder({2, 1})));
        rig.fake.ClearEvents();
        demo::DialogData answer;
        answer.radio = sort;
        rig.fake.ScriptDialog(answer);
        // Calls the handler directly, because Rig::Run would switch to automatic mode and return
        // after the end of the run.
        rig.dlg.OnChooseSort();
        // Blocks until the worker has stopped at its first point, so the states and events read
        // below are not changing meanwhile.
        ASSERT_TRUE(rig.dlg.WaitForManualPoint(1))
            << "waited for the run to stop at pacing point " << 1;

        // Run, manual mode: only the mode button and "下一步" can be pressed.
        EXPECT_FALSE(rig.fake.Control(IDC_READ_FILE).enabled);
        EXPECT_FALSE(rig.fake.Control(IDC_CHOOSE_SORT).enabled);
        EXPECT_TRUE(rig.fake.Control(IDC_MODE).enabled);
        // The button names the mode it would switch to, so in manual mode it offers the automatic
        // one.
        EXPECT_EQ(rig.fake.Control(IDC_MODE).text, "转为自动");
        EXPECT_TRUE(rig.fake.Control(IDC_NEXT).enabled);
        EXPECT_FALSE(rig.fake.Control(IDC_SLIDER).shown);
        EXPECT_TRUE(rig.fake.Control(IDC_EXIT).enabled);
        EXPECT_EQ(rig.fake.Control(IDC_LISTING).selection, 0);

        // Nothing of the worker is drawn before the first "下一步".
        const auto before = rig.fake.NamedEvents();
        // Counts circles and labels up to the first wait, while drawn counts them over everything
        // so far, moves included. Equal numbers mean that the worker has drawn none of these yet.
        const size_t setUp = SetUpDrawing(before).size();
        size_t drawn = 0;
        for (const auto& e : before)
            drawn += (e.ev == "circle" || e.ev == "label" || e.ev == "move") ? 1 : 0;
        EXPECT_EQ(drawn, setUp);
        rig.dlg.OnNextStep();
        // Points are numbered from the start of the run, so one step leads from 1 to 2.
        ASSERT_TRUE(rig.dlg.WaitForManualPoint(2))
            << "waited for the run to stop at pacing point " << 2;
        EXPECT_GT(rig.fake.NamedEvents().size(), before.size());

        // Automatic: the run goes on by itself to its end.
        rig.fake.SetSliderPos(IDC_SLIDER, 0);
        // Must also release the worker from its manual stop, as no further step is pressed before
        // the wait for the end.
        rig.dlg.OnToggleMode();
        EXPECT_FALSE(rig.fake.Control(IDC_NEXT).enabled);
        EXPECT_EQ(rig.fake.Control(IDC_MODE).text, "转为手动");
        ASSERT_TRUE(rig.dlg.WaitForRunEnd()) << "waited for the run to end";
        EXPECT_TRUE(rig.fake.Control(IDC_READ_FILE).enabled);
        EXPECT_TRUE(rig.fake.Control(IDC_CHOOSE_SORT).enabled);
        EXPECT_FALSE(rig.fake.Control(IDC_MODE).enabled);
        EXPECT_FALSE(rig.fake.Control(IDC_NEXT).enabled);
        EXPECT_TRUE(rig.fake.Control(IDC_SLIDER).shown);
        EXPECT_EQ(rig.fake.Control(IDC_SLIDER).sliderPos, 1000);
        EXPECT_EQ(rig.fake.Control(IDC_LISTING).selection, -1);
        EXPECT_EQ(rig.Cell(1, 1), "1");
    }
}

TEST(RindleRun, AutomaticRunStartsWithNextDisabled) {
    Rig rig;
    ASSERT_TRUE(rig.Load(WithOrder({2, 1})));
    rig.Automatic();
    rig.fake.SetSliderPos(IDC_SLIDER, 0);
    demo::DialogData answer;
    answer.radio = kBinary;
    rig.fake.ScriptDialog(answer);
    // Comes after the mode switch and the slider, so that ev[0] is the first event of the press
    // itself.
    rig.fake.ClearEvents();
    rig.dlg.OnChooseSort();
    ASSERT_TRUE(rig.dlg.WaitForRunEnd()) << "waited for the run to end";
    const auto ev = rig.fake.NamedEvents();
    // Guards the three indexed reads below.
    ASSERT_GE(ev.size(), 3u);
    // Comparing the JSON text fixes the ids, the states and the order: two controls go off before
    // one comes on.
    EXPECT_EQ(ev[0].Json(), R"({"ev":"enable","id":1001,"on":false})");
    EXPECT_EQ(ev[1].Json(), R"({"ev":"enable","id":1002,"on":false})");
    EXPECT_EQ(ev[2].Json(), R"({"ev":"enable","id":1009,"on":true})");
    // Looks through the whole run, its end included, since a brief enabling of the step button
    // would not show in the final state.
    for (const auto& e : ev)
        EXPECT_FALSE(e.ev == "enable" && e.GetInt("id") == IDC_NEXT && e.GetBool("on"));
}

}  // namespace
}  // namespace rindle::testing
