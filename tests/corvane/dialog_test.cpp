// The main dialog after set-up, its input dialogs, the run control of both runs and the
// step messages.
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "tests/corvane/corvane_fixture.h"

namespace corvane::testing {
namespace {

struct Place {
    int x, y, w, h;
    bool operator==(const Place&) const = default;
};

Place At(const demo::FakePlatform& fake, int id) {
    const demo::FakeControl c = fake.Control(id);
    return {c.x, c.y, c.w, c.h};
}

// Client 1024 x 700: AreaWidth 768, AreaHeight 620, C = (700 - 110) / 3 = 196, d = 76. The
// buttons are 61 x 14 units, 122 x 28 pixels on the recording implementation.
TEST(CorvaneDialog, ControlsStandWhereTheLayoutPutsThem) {
    Corvane c;
    const std::pair<int, Place> places[] = {
        {IDC_BIG_TITLE, {0, 0, 110, 20}},         {IDC_BIG_LIST, {0, 20, 110, 600}},
        {IDC_SLIDER, {768, 0, 256, 50}},          {IDC_SLIDER_LABEL, {768, 50, 256, 20}},
        {IDC_M_TITLE, {768, 70, 105, 20}},        {IDC_M_LIST, {768, 90, 110, 196}},
        {IDC_SMALL_TITLE, {883, 70, 105, 20}},    {IDC_SMALL_LIST, {883, 90, 110, 196}},
        {IDC_LISTING_TITLE, {768, 286, 256, 20}}, {IDC_LISTING, {768, 306, 256, 392}},
        {IDC_MAKE_SMALL, {15, 625, 122, 28}},     {IDC_MAKE_BIG, {167, 625, 122, 28}},
        {IDC_MODE, {319, 625, 122, 28}},          {IDC_NEXT, {471, 625, 122, 28}},
        {IDC_EXIT, {623, 625, 122, 28}},
    };
    for (const auto& [id, place] : places) EXPECT_EQ(At(c.fake, id), place) << id;

    const demo::FakeControl slider = c.fake.Control(IDC_SLIDER);
    EXPECT_EQ(slider.sliderMin, 0);
    EXPECT_EQ(slider.sliderMax, 5000);
    EXPECT_EQ(slider.sliderTick, 1000);
    EXPECT_EQ(slider.sliderPos, 1000);
    EXPECT_EQ(c.fake.Control(IDC_LISTING).extent, 1000);
    EXPECT_EQ(c.dlg.FontH, 16);
    for (int id : {IDC_BIG_LIST, IDC_M_LIST, IDC_SMALL_LIST}) {
        const auto cols = c.fake.Control(id).columns;
        ASSERT_EQ(cols.size(), 2u) << id;
        EXPECT_EQ(cols[0].header, "key");
        EXPECT_EQ(cols[0].width, 45);
        EXPECT_EQ(cols[1].header, "other");
        EXPECT_EQ(cols[1].width, 60);
        EXPECT_TRUE(c.fake.Control(id).cells.empty()) << id;
    }
}

TEST(CorvaneDialog, OpensWithOnlyTheFirstRunAndExitUsable) {
    Corvane c;
    EXPECT_TRUE(c.fake.IsEnabled(IDC_MAKE_SMALL));
    EXPECT_TRUE(c.fake.IsEnabled(IDC_EXIT));
    for (int id : {IDC_MAKE_BIG, IDC_MODE, IDC_NEXT}) EXPECT_FALSE(c.fake.IsEnabled(id)) << id;
    EXPECT_EQ(c.fake.Control(IDC_MODE).text, "转为自动");
    EXPECT_EQ(c.dlg.Run().RunMode.load(), 0);
    for (int id : kListIds) EXPECT_FALSE(c.fake.IsShown(id)) << id;
    for (int id : {IDC_BIG_TITLE, IDC_M_TITLE, IDC_LISTING_TITLE, IDC_SMALL_TITLE, IDC_SLIDER,
                   IDC_SLIDER_LABEL})
        EXPECT_FALSE(c.fake.IsShown(id)) << id;
    EXPECT_TRUE(c.fake.IsShown(IDC_LISTING));
    EXPECT_TRUE(c.fake.Control(IDC_LISTING).entries.empty());
    const std::pair<int, const char*> texts[] = {{IDC_BIG_TITLE, "无序大文件"},
                                                 {IDC_M_TITLE, "顺序表m"},
                                                 {IDC_SMALL_TITLE, "有序小文件"},
                                                 {IDC_LISTING_TITLE, "算法"},
                                                 {IDC_MAKE_SMALL, "构造有序小文件"},
                                                 {IDC_MAKE_BIG, "构造有序大文件"},
                                                 {IDC_NEXT, "下一步"},
                                                 {IDC_EXIT, "退  出"},
                                                 {IDC_SLIDER_LABEL, "延时控制(快←→慢)"}};
    for (const auto& [id, text] : texts) EXPECT_EQ(c.fake.Control(id).text, text) << id;
    EXPECT_EQ(MainDialogTemplate().caption, "利用败者树实现外部排序算法");

    // Seven colours, the last the system's face colour that erases; the drawing region right
    // of list 1001 erased once; no legend.
    const std::vector<demo::Rgb> colours = {demo::MakeRgb(0, 0, 0),
                                            demo::MakeRgb(245, 73, 99),
                                            demo::MakeRgb(0, 255, 255),
                                            demo::MakeRgb(255, 0, 0),
                                            demo::MakeRgb(150, 150, 255),
                                            demo::MakeRgb(255, 200, 0),
                                            c.fake.SystemColour(demo::SysColour::ButtonFace)};
    EXPECT_EQ(c.dlg.Colours(), colours);
    const auto rects = OfKind(c.fake.Events(), "rectangle");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].GetInt("l"), 110);
    EXPECT_EQ(rects[0].GetInt("t"), 0);
    EXPECT_EQ(rects[0].GetInt("r"), 768);
    EXPECT_EQ(rects[0].GetInt("b"), 620);
    EXPECT_EQ(rects[0].GetInt("brush"), static_cast<long long>(colours[6]));
    EXPECT_EQ(rects[0].GetInt("pen"), static_cast<long long>(colours[6]));

    // A paint draws the banner in Corvane's 25-pixel text, and nothing else.
    c.fake.ClearEvents();
    c.dlg.OnPaint(false, {0, 0, 1024, 700});
    const auto drawn = c.fake.Events();
    ASSERT_EQ(Count(drawn, "textout"), 1);
    const demo::TraceEvent banner = OfKind(drawn, "textout")[0];
    EXPECT_EQ(banner.GetStr("text").rfind("利用败者树实现外部排序算法演示     ", 0), 0u);
    EXPECT_EQ(banner.GetInt("x"), 384);
    EXPECT_EQ(banner.GetInt("y"), 670);
    EXPECT_EQ(banner.GetInt("height"), 25);
    EXPECT_EQ(banner.GetStr("font"), "Times New Roman");
    EXPECT_EQ(banner.GetStr("align"), "centre");
}

TEST(CorvaneDialog, AboutBoxAndTimedBoxAreDialog100) {
    const demo::DialogTemplate about = CAboutDlg::Template();
    EXPECT_EQ(about.id, 100);
    EXPECT_EQ(about.caption, "利用败者树实现外部排序");
    EXPECT_EQ(about.w, 130);
    EXPECT_EQ(about.h, 55);
    ASSERT_EQ(about.controls.size(), 2u);
    EXPECT_EQ(about.controls[0].id, IDC_MESSAGE);
    EXPECT_EQ(about.controls[0].text, "");
    EXPECT_EQ(about.controls[1].text, "确定");
    EXPECT_FALSE(about.controls[1].hidden);
    EXPECT_TRUE(CAboutDlg::TimedTemplate().controls[1].hidden);

    Corvane c;
    EXPECT_EQ(c.dlg.AboutEntryText(), "关于 Corvane(&A)...");
    c.dlg.OnAboutEntry();
    EXPECT_EQ(c.fake.DialogsShown(), std::vector<int>{100});
}

// Dialog 129 takes 1 to 10, the platform refusing anything else with its range message;
// 9 and 10 are then refused by Corvane, whose list m holds eight records.
TEST(CorvaneDialog, RunSizeDialogAndItsRefusals) {
    const demo::DialogTemplate t = CRunSizeDlg::Template();
    EXPECT_EQ(t.id, 129);
    EXPECT_EQ(t.caption, "构造有序小文件");
    EXPECT_EQ(t.controls[0].text, "请输入每个小文件最多可容纳记录的数量N：");
    demo::FakePlatform fake;
    EXPECT_EQ(CRunSizeDlg(fake).N, 3);

    const std::string range = "请输入一个介于 1 和 10 之间的整数。";
    const std::string tooMany = "设置的有序小文件中的数据个数太多，无法演示。";
    struct Case {
        std::vector<std::string> typed;  // tried in turn; the dialog stays open on a refusal
        std::vector<std::string> messages;
        bool runs;
    };
    const Case cases[] = {
        {{"0", "11", "x", "3"}, {range, range, range}, true},
        {{"8"}, {}, true},
        {{"1"}, {}, true},
        {{"9"}, {tooMany}, false},
        {{"10"}, {tooMany}, false},
        {{"-1"}, {range}, false},  // then Esc
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed.front());
        Corvane c;
        for (const std::string& t : k.typed) c.fake.ScriptDialog(Corvane::Answer(t));
        c.fake.ScriptDialog(std::nullopt);
        c.fake.ScriptFile(std::nullopt);
        c.dlg.OnCommand(IDC_MAKE_SMALL);
        EXPECT_TRUE(c.fake.IsShown(IDC_LISTING_TITLE)) << "shown by the click itself";
        EXPECT_EQ(c.dlg.RunExists(), k.runs);
        if (k.runs) {
            EXPECT_EQ(c.dlg.N, std::stoi(k.typed.back()));
            c.Automatic();
            ASSERT_TRUE(c.dlg.WaitForRunEnd());
        } else {
            EXPECT_TRUE(c.fake.IsEnabled(IDC_MAKE_SMALL));
            EXPECT_FALSE(c.fake.IsEnabled(IDC_MODE));
        }
        EXPECT_EQ(c.fake.MessageBoxes(), k.messages);
    }
}

TEST(CorvaneDialog, OutputFileDialog) {
    const demo::DialogTemplate t = COutputFileDlg::Template();
    EXPECT_EQ(t.id, 130);
    EXPECT_EQ(t.caption, "构造有序大文件");
    EXPECT_EQ(t.controls[0].text, "请输入排序后的大文件名：");
    EXPECT_FALSE(t.controls[1].field.integer);
    Corvane c;
    COutputFileDlg dlg(c.dlg);
    c.fake.ScriptDialog(Corvane::Answer("sorted.txt"));
    ASSERT_TRUE(dlg.DoModal());
    EXPECT_EQ(dlg.m_strName, "sorted.txt");
    COutputFileDlg cancelled(c.dlg);
    c.fake.ScriptDialog(std::nullopt);
    EXPECT_FALSE(cancelled.DoModal());
    EXPECT_EQ(cancelled.m_strName, "");
}

// The worker calls BeginRun, which ends with a pacing point; both runs end with the buttons
// the steps say, and after both only "退  出" is left.
TEST(CorvaneDialog, RunControlOfBothRuns) {
    Corvane c;
    const std::string big = c.folder.Write("big.txt", "5 1\n3 2\n4 3\n");
    c.StartSmall("2", big);
    ASSERT_TRUE(c.dlg.WaitForManualPoint(1)) << "waited for BeginRun's pacing point";
    EXPECT_TRUE(c.fake.IsEnabled(IDC_NEXT));
    EXPECT_TRUE(c.fake.IsEnabled(IDC_MODE));
    EXPECT_FALSE(c.fake.IsEnabled(IDC_MAKE_SMALL));
    EXPECT_FALSE(c.fake.IsEnabled(IDC_MAKE_BIG));
    EXPECT_EQ(c.fake.Control(IDC_LISTING).selection, 0) << "the listing loaded before the wait";
    EXPECT_FALSE(c.fake.IsShown(IDC_BIG_LIST)) << "nothing of the run before the first step";
    c.dlg.OnCommand(IDC_MAKE_SMALL);  // a click queued before BeginRun took effect
    c.Automatic();
    ASSERT_TRUE(c.dlg.WaitForRunEnd());
    EXPECT_FALSE(c.fake.IsEnabled(IDC_NEXT));
    EXPECT_FALSE(c.fake.IsEnabled(IDC_MODE));
    EXPECT_FALSE(c.fake.IsEnabled(IDC_MAKE_SMALL));
    EXPECT_TRUE(c.fake.IsEnabled(IDC_MAKE_BIG));
    EXPECT_EQ(c.fake.Control(IDC_LISTING).selection, -1);
    EXPECT_FALSE(c.fake.Control(IDC_LISTING).entries.empty()) << "the listing stays";
    EXPECT_EQ(c.fake.Control(IDC_SLIDER).sliderPos, 1000);
    EXPECT_EQ(c.dlg.k, 2);

    // The mode outlives the run: the merge starts automatic, with "下一步" left off.
    c.RunMerge("out");
    EXPECT_EQ(c.dlg.Run().RunMode.load(), 1);
    for (int id : {IDC_MAKE_SMALL, IDC_MAKE_BIG, IDC_MODE, IDC_NEXT})
        EXPECT_FALSE(c.fake.IsEnabled(id)) << id;
    EXPECT_TRUE(c.fake.IsEnabled(IDC_EXIT));
    EXPECT_EQ(ReadAll(c.folder.Path() / "out"), "3 2\n4 3\n5 1\n");

    // In manual mode EndRun turns "下一步" off again.
    Corvane m;
    m.StartSmall("3", m.folder.Write("empty.txt", ""));
    ASSERT_TRUE(m.StepWhile([&] { return m.dlg.RunExists(); }, 50,
                            "the run of an empty file took 50 steps"));
    ASSERT_TRUE(m.dlg.WaitForRunEnd());
    EXPECT_FALSE(m.fake.IsEnabled(IDC_NEXT));
    EXPECT_EQ(m.fake.MessageBoxes(), std::vector<std::string>{"生成了0个有序小文件。"})
        << "in manual mode a step message is a message box";
}

// A big file that cannot be read is named in a message; nothing is written from it.
TEST(CorvaneDialog, ABigFileThatCannotBeReadIsNamedInAMessage) {
    const std::pair<const char*, std::function<void(const std::string&)>> cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"a link to /dev/zero",
         [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        Corvane c;
        const std::string big = (c.folder.Path() / "big.txt").string();
        make(big);
        const std::vector<std::string> before = c.folder.Files();
        c.RunSmall(3, big);
        const std::vector<std::string> boxes = c.fake.MessageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0], "无法打开无序大文件“" + big + "”。没有读入任何记录。");
        EXPECT_EQ(c.folder.Files(), before) << "no small file written";
        EXPECT_TRUE(c.fake.Control(IDC_BIG_LIST).cells.empty());
    }
}

// The output's name: never one of the listings, whatever the spelling (the dialog asks
// again); a file of the user's replaced only once dialog 131 says 确定, its 取消 asking for
// another name; the run's own small files and new names without a question. Most cases run
// in the folder "run" inside the test's folder, so that ".." leads to a folder of the test's;
// the listings stay in the test's folder, where the program found them at set-up.
TEST(CorvaneDialog, TheOutputNameNeverReplacesAListingAndAsksBeforeAUsersFile) {
    const std::string listing =
        "“%s”是本程序的算法文件，不能用作排序后的大文件。请输入另一个文件名。";
    const std::string none = "没有输入排序后的大文件名，不能构造有序大文件。";
    struct Case {
        const char* what;
        const char* folder;  // the current folder in the test's: "run" or "."
        // Typed into dialog 130 or, after the name of a user's file, the answer of dialog 131
        // (any text confirms); nullopt answers Esc or 取消. %s is the test's folder.
        std::vector<std::optional<std::string>> answers;
        std::vector<int> dialogs;
        std::vector<std::string> messages;  // %s for the first name typed
        std::string written;                // the output's path, %s the test's folder
    };
    const Case cases[] = {
        {"a listing", ".", {"text/Adjust", "out"}, {130, 130}, {listing}, "%s/out"},
        {"a listing from another folder",
         "run",
         {"../text/Adjust", "out"},
         {130, 130},
         {listing},
         "%s/run/out"},
        {"a listing spelled otherwise",
         "run",
         {"../run/../text/./K_Merge", "out"},
         {130, 130},
         {listing},
         "%s/run/out"},
        {"a listing by its absolute path",
         "run",
         {"%s/text/MakeOneBigFile", "out"},
         {130, 130},
         {listing},
         "%s/run/out"},
        {"a link to a listing", "run", {"link", "out"}, {130, 130}, {listing}, "%s/run/out"},
        {"another name of a listing", "run", {"hard", "out"}, {130, 130}, {listing}, "%s/run/out"},
        {"a listing, then Esc",
         ".",
         {"text/Adjust", std::nullopt},
         {130, 130},
         {listing, none},
         ""},
        {"a file of the user's, replaced",
         "run",
         {"mine.txt", "yes"},
         {130, 131},
         {},
         "%s/run/mine.txt"},
        {"a file of the user's kept, another name",
         "run",
         {"mine.txt", std::nullopt, "out"},
         {130, 131, 130},
         {},
         "%s/run/out"},
        {"a file of the user's kept, then Esc",
         "run",
         {"mine.txt", std::nullopt, std::nullopt},
         {130, 131, 130},
         {none},
         ""},
        {"outside the folder, new", "run", {"../x"}, {130}, {}, "%s/x"},
        {"outside the folder, a file of the user's",
         "run",
         {"../theirs.txt", "yes"},
         {130, 131},
         {},
         "%s/theirs.txt"},
        {"an absolute path, a file of the user's",
         "run",
         {"%s/theirs.txt", "yes"},
         {130, 131},
         {},
         "%s/theirs.txt"},
        {"a small file of the run", "run", {"1"}, {130}, {}, "%s/run/1"},
        {"a small file of the run spelled otherwise", "run", {"../run/0"}, {130}, {}, "%s/run/0"},
        {"named like a small file of no run", "run", {"2", "yes"}, {130, 131}, {}, "%s/run/2"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Corvane c;
        const std::string top = c.folder.Path().string();
        const std::filesystem::path run = c.folder.Path() / "run";
        std::filesystem::create_directory(run);
        std::filesystem::current_path(c.folder.Path() / k.folder);
        c.dlg.N = 2;
        c.dlg.k = 2;
        std::ofstream("0") << "1 1\n3 3\n";
        std::ofstream("1") << "2 2\n";
        std::ofstream("2") << "an old file\n";
        std::ofstream(run / "mine.txt") << "mine\n";
        std::ofstream(c.folder.Path() / "theirs.txt") << "theirs\n";
        ASSERT_EQ(::symlink("../text/Adjust", (run / "link").c_str()), 0);
        ASSERT_EQ(::link((c.folder.Path() / "text/Adjust").c_str(), (run / "hard").c_str()), 0);
        std::map<std::string, std::string> before;
        for (const auto& e : std::filesystem::recursive_directory_iterator(c.folder.Path()))
            if (e.is_regular_file()) before[e.path().string()] = ReadAll(e.path());

        c.Automatic();
        for (const auto& a : k.answers) {
            if (a) {
                c.fake.ScriptDialog(Corvane::Answer(demo::Format(a->c_str(), top.c_str())));
            } else {
                c.fake.ScriptDialog(std::nullopt);
            }
        }
        c.dlg.OnCommand(IDC_MAKE_BIG);
        ASSERT_TRUE(c.dlg.WaitForRunEnd()) << "waited for MakeOneBigFile to end";
        EXPECT_EQ(c.fake.DialogsShown(), k.dialogs);
        std::vector<std::string> messages;
        const std::string first = demo::Format(k.answers[0]->c_str(), top.c_str());
        for (const std::string& m : k.messages)
            messages.push_back(demo::Format(m.c_str(), first.c_str()));
        EXPECT_EQ(c.fake.MessageBoxes(), messages);
        const std::string written = demo::Format(k.written.c_str(), top.c_str());
        for (const auto& [path, text] : before)
            if (path != written) {
                EXPECT_EQ(ReadAll(path), text) << path << " was changed";
            }
        if (!written.empty()) {
            EXPECT_EQ(ReadAll(written), "1 1\n2 2\n3 3\n") << written;
        }
    }
}

// The question 131 asks, and its buttons: 确定 confirms, 取消 refuses.
TEST(CorvaneDialog, ReplaceQuestionDialog) {
    const demo::DialogTemplate t = COutputFileDlg::ReplaceTemplate("mine.txt");
    EXPECT_EQ(t.id, 131);
    EXPECT_EQ(t.caption, "构造有序大文件");
    ASSERT_EQ(t.controls.size(), 4u);
    EXPECT_EQ(t.controls[0].text, "文件“mine.txt”已经存在。");
    EXPECT_EQ(t.controls[1].text, "要用排序后的大文件替换它吗？");
    EXPECT_EQ(t.controls[2].id, 1);
    EXPECT_EQ(t.controls[2].text, "确定");
    EXPECT_EQ(t.controls[3].id, 2);
    EXPECT_EQ(t.controls[3].text, "取消");
}

// A step back from the end of a merge goes through the name again as the run first found
// it: the output the run has written since is not taken for a file of the user's, and a
// question answered once is not asked again.
TEST(CorvaneDialog, AStepBackAsksNoQuestionAgain) {
    for (const char* out : {"sorted.txt", "mine.txt"}) {
        SCOPED_TRACE(out);
        Corvane c;
        c.dlg.manualFrameMs = 0;
        c.GivenSmallFiles({{{1, 1}, {3, 3}}, {{2, 2}}}, 2);
        c.folder.Write("mine.txt", "mine\n");
        c.fake.ScriptDialog(Corvane::Answer(out));
        c.fake.ScriptDialog(Corvane::Answer("yes"));  // 131, if it is asked
        c.dlg.OnCommand(IDC_MAKE_BIG);
        const auto written = [&] { return ReadAll(c.folder.Path() / out) == "1 1\n2 2\n3 3\n"; };
        ASSERT_TRUE(c.StepWhile([&] { return !written(); }, 2000, "the merge never wrote out"));
        const std::vector<int> asked = c.fake.DialogsShown();
        ASSERT_TRUE(c.dlg.RunExists()) << "the run stands at its last point";
        const long target = c.dlg.StepBackTarget();
        ASSERT_GE(target, 2);
        c.dlg.StepBack();
        ASSERT_TRUE(c.dlg.WaitForRunPoint(target)) << "waited for point " << target;
        c.Automatic();
        ASSERT_TRUE(c.dlg.WaitForRunEnd()) << "waited for the merge to end";
        EXPECT_EQ(c.fake.DialogsShown(), asked) << "a dialog was asked again";
        for (const std::string& m : c.fake.MessageBoxes())
            EXPECT_NE(m.find('='), std::string::npos) << "only step messages, not " << m;
        EXPECT_TRUE(written());
    }
}

TEST(CorvaneDialog, StepMessageTimedInAutomaticModeAndABoxInManualMode) {
    Corvane c;
    c.dlg.StepMessage("m.length=3");
    EXPECT_EQ(c.fake.MessageBoxes(), std::vector<std::string>{"m.length=3"});
    EXPECT_TRUE(c.fake.BoxesOpened().empty());

    c.Automatic();
    c.fake.SetSliderPos(IDC_SLIDER, 5);
    c.dlg.StepMessage("filename=0");
    const auto boxes = c.fake.BoxesOpened();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].dialog, 100);
    EXPECT_EQ(boxes[0].data.edits,
              (std::vector<std::pair<int, std::string>>{{IDC_MESSAGE, "filename=0"}}));
    EXPECT_TRUE(c.fake.OpenBoxes().empty()) << "closed after the slider's delay";
    const auto timed = OfKind(c.Named(), "timedbox");
    ASSERT_EQ(timed.size(), 0u) << "a step message is one event";
    const auto steps = OfKind(c.Named(), "stepmessage");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_FALSE(steps[0].GetBool("timed"));
    EXPECT_TRUE(steps[1].GetBool("timed"));
    EXPECT_EQ(c.fake.MessageBoxes().size(), 1u);

    // Minimizing leaves the mode as it is.
    c.dlg.OnMinimize();
    EXPECT_EQ(c.dlg.Run().RunMode.load(), 1);
}

}  // namespace
}  // namespace corvane::testing
