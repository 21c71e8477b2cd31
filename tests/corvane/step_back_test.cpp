// Going back in Corvane's two runs on the recording implementation: a step back shows what the
// point before showed, with the run's tables as they were there; the run then ends as one
// stepped straight to that point does, and the folder holds the same files with the same
// content and nothing else, no temporary file either.
#include <map>

#include "tests/corvane/corvane_fixture.h"
#include "tests/support/fake_screen.h"

namespace corvane::testing {
namespace {

using demo::TraceEvent;
using demo::testing::Differences;
using demo::testing::FinishRun;
using demo::testing::Screen;
using demo::testing::ScreenOf;
using demo::testing::StepTo;

enum class Kind { Small, Merge };

// Where a case goes back from: a point by its number, the point after the nth event that
// `fits` picks in the run's events (plus `later` points), or, with neither, the last point.
struct From {
    long point = 0;
    std::function<bool(const TraceEvent&)> fits;
    int nth = 1;
    long later = 0;
};

From Point(long n) {
    return {n, {}, 1, 0};
}
From After(std::function<bool(const TraceEvent&)> fits, int nth = 1, long later = 0) {
    return {0, std::move(fits), nth, later};
}
std::function<bool(const TraceEvent&)> Message(std::string prefix) {
    return [prefix](const TraceEvent& e) {
        return e.ev == "stepmessage" && e.GetStr("text").rfind(prefix, 0) == 0;
    };
}
std::function<bool(const TraceEvent&)> Event(std::string kind, std::string key, long long value) {
    return
        [kind, key, value](const TraceEvent& e) { return e.ev == kind && e.GetInt(key) == value; };
}

// A run on the twenty-record sample with N = 3 (seven small files), the big file under
// `big` in the work folder; the merge writes `out`.
struct RunCase {
    const char* what;
    Kind kind;
    From from;
    std::string big = "big.txt";
    std::string out = "sorted.txt";
};

// The folder's files other than text/ with their content; names beginning with a dot are
// temporary files, counted.
struct Disk {
    std::map<std::string, std::string> files;
    int temporary = 0;
};

Disk DiskOf(const WorkFolder& folder) {
    Disk d;
    for (const std::string& name : folder.Files()) {
        if (name[0] == '.') {
            ++d.temporary;
        } else {
            d.files[name] = ReadAll(folder.Path() / name);
        }
    }
    return d;
}

// What the run's algorithm holds: the count of small files, the sequential list m, the loser
// tree's tables, and the records the lists show.
std::string TablesOf(const CCorvaneDlg& dlg) {
    const auto records = [](const auto& all) {
        std::string s;
        for (const Record& r : all) s += demo::Format("%d,%d ", r.key, r.otherinfo);
        return s;
    };
    std::string s = "k=" + std::to_string(dlg.k) + " m.length=" + std::to_string(dlg.m.length);
    s += " m.r=" + records(dlg.m.r);
    s += "ls=";
    for (int v : dlg.ls) s += std::to_string(v) + " ";
    s += "b=" + records(dlg.b);
    s += "big=" + records(dlg.bigFile) + "small=" + records(dlg.smallFile);
    for (size_t i = 0; i < dlg.files.size(); ++i)
        s += "file" + std::to_string(i) + "=" + records(dlg.files[i]);
    s += "output=" + records(dlg.output);
    return s;
}

// Corvane in its work folder with the big file; for a merge, the small files already made by
// a first run in automatic mode, and manual mode again.
struct Session {
    const RunCase& rc;
    Corvane c;
    explicit Session(const RunCase& r) : rc(r) {
        c.dlg.manualFrameMs = 0;
        c.folder.Write(rc.big, ReadAll(SourcePath("samples/corvane-twenty-records.txt")));
        if (rc.kind == Kind::Merge) {
            c.RunSmall(3, BigPath());
            // Manual as at the program's start: the automatic run left the gate open.
            c.dlg.OnToggleMode();
            c.dlg.Run().StepGate = 1;
            c.fake.ClearEvents();
        }
    }
    std::string BigPath() const { return (c.folder.Path() / rc.big).string(); }
    void Start() {
        if (rc.kind == Kind::Small) {
            c.StartSmall("3", BigPath());
        } else {
            c.fake.ScriptDialog(Corvane::Answer(rc.out));
            c.dlg.OnCommand(IDC_MAKE_BIG);
        }
    }
};

// The point a case goes back from, in the events of the same run made in automatic mode.
long PointOf(const RunCase& rc) {
    if (rc.from.point > 0) return rc.from.point;
    Session probe(rc);
    probe.c.Automatic();
    probe.Start();
    EXPECT_TRUE(probe.c.dlg.WaitForRunEnd()) << "waited for the run made to find its points";
    long waits = 0;
    int seen = 0;
    for (const TraceEvent& e : probe.c.Named()) {
        if (e.ev == "wait") {
            ++waits;
        } else if (rc.from.fits && rc.from.fits(e) && ++seen == rc.from.nth) {
            return waits + 1 + rc.from.later;
        }
    }
    return rc.from.fits ? -1 : waits;
}

const RunCase kCases[] = {
    {"small files: back to point 1, before the file dialog", Kind::Small, Point(2)},
    {"small files: the replay passes the file dialog", Kind::Small, Point(3)},
    {"small files: standing after a step message", Kind::Small, After(Message("m.length="), 1, 1)},
    {"small files: back from a point where file 0 is open", Kind::Small,
     After(Message("filename=0"))},
    {"small files: after file 0 was written", Kind::Small,
     After(Event("rowsclear", "list", IDC_SMALL_LIST), 1, 1)},
    {"small files: the last point", Kind::Small, From{}},
    {"small files: the big file is named 0, which the run replaces", Kind::Small, From{}, "0"},
    {"merge: back to point 1", Kind::Merge, Point(2)},
    {"merge: standing after dialog 130", Kind::Merge,
     After(Event("text", "id", IDC_BIG_TITLE), 1, 1)},
    {"merge: standing after a swap in Adjust", Kind::Merge, After(Message("s="), 1, 1)},
    // Each record goes out in two moves.
    {"merge: five records out", Kind::Merge,
     After([](const TraceEvent& e) { return e.ev == "moverecord"; }, 10, 1)},
    {"merge: the last point, after the output was written", Kind::Merge, From{}},
    {"merge: the output is named 0, a small file it reads", Kind::Merge, From{}, "big.txt", "0"},
};

TEST(CorvaneStepBack, BackFromKIsKMinusOneAndTheRunEndsAsADirectOne) {
    for (const RunCase& rc : kCases) {
        SCOPED_TRACE(rc.what);
        const long k = PointOf(rc);
        ASSERT_GE(k, 2) << "no such point in the run";
        // Stepped straight to k - 1, then on to the end. One session at a time: each makes
        // its own folder current.
        Screen want, wantEnd;
        std::string wantTables;
        Disk wantDisk, wantEndDisk;
        std::vector<int> wantDialogs;
        {
            Session direct(rc);
            direct.Start();
            ASSERT_TRUE(StepTo(direct.c.dlg, 1, k - 1));
            want = ScreenOf(direct.c.fake);
            wantTables = TablesOf(direct.c.dlg);
            wantDisk = DiskOf(direct.c.folder);
            ASSERT_TRUE(FinishRun(direct.c.dlg, k - 1));
            wantEnd = ScreenOf(direct.c.fake);
            wantEndDisk = DiskOf(direct.c.folder);
            wantDialogs = direct.c.fake.DialogsShown();
        }
        Session back(rc);
        back.Start();
        ASSERT_TRUE(StepTo(back.c.dlg, 1, k));
        back.c.dlg.StepBack();
        ASSERT_TRUE(back.c.dlg.WaitForRunPoint(k - 1)) << "waited for point " << k - 1;
        EXPECT_EQ(Differences(ScreenOf(back.c.fake), want), "");
        EXPECT_EQ(TablesOf(back.c.dlg), wantTables);
        // A file open at k was dropped when the step back unwound the run; one open at k - 1
        // is open again.
        EXPECT_EQ(DiskOf(back.c.folder).temporary, wantDisk.temporary);

        ASSERT_TRUE(FinishRun(back.c.dlg, k - 1));
        EXPECT_EQ(Differences(ScreenOf(back.c.fake), wantEnd), "");
        const Disk disk = DiskOf(back.c.folder);
        EXPECT_EQ(disk.files, wantEndDisk.files);
        EXPECT_EQ(disk.temporary, 0);
        EXPECT_EQ(back.c.fake.DialogsShown(), wantDialogs) << "a dialog was asked again";
    }
}

Pairs PairsOf(const auto& records) {
    Pairs out;
    for (const Record& r : records) out.emplace_back(r.key, r.otherinfo);
    return out;
}

// Where the lists do not show the records the run holds; empty when they do.
std::string Unlike(const Corvane& c, Kind kind) {
    std::string s;
    const auto check = [&](int id, const Pairs& held, const char* what) {
        if (c.Rows(id) != held) s += demo::Format("list %d does not show %s; ", id, what);
    };
    if (kind == Kind::Small) {
        check(IDC_BIG_LIST, PairsOf(c.dlg.bigFile), "the big file's records not yet taken");
        check(IDC_SMALL_LIST, PairsOf(c.dlg.smallFile), "the small file being written");
    } else {
        check(IDC_BIG_LIST, PairsOf(c.dlg.output), "the output");
        for (int i = 0; i < c.dlg.k; ++i)
            check(kListIds[i], PairsOf(c.dlg.files[static_cast<size_t>(i)]),
                  "its small file's records not yet in the tree");
    }
    return s;
}

// The run keeps its records itself and the lists show them: at every point of both runs, and
// again after a step back now and then.
TEST(CorvaneStepBack, TheListsShowTheRecordsTheRunHolds) {
    for (const RunCase& rc : {kCases[0], kCases[7]}) {
        SCOPED_TRACE(rc.what);
        Session s(rc);
        s.Start();
        CCorvaneDlg& dlg = s.c.dlg;
        ASSERT_TRUE(dlg.WaitForRunPoint(1)) << "waited for point 1";
        long n = 1;
        for (; dlg.RunExists(); ++n) {
            ASSERT_LT(n, 5000) << "the run did not end";
            EXPECT_EQ(Unlike(s.c, rc.kind), "") << "point " << n;
            if (n % 25 == 0) {
                dlg.StepBack();
                ASSERT_TRUE(dlg.WaitForRunPoint(n - 1)) << "waited for point " << n - 1;
                EXPECT_EQ(Unlike(s.c, rc.kind), "") << "back at point " << n - 1;
                dlg.OnNextStep();
                ASSERT_TRUE(dlg.WaitForRunPoint(n)) << "waited for point " << n;
            }
            dlg.OnNextStep();
            ASSERT_TRUE(dlg.WaitForRunPoint(n + 1)) << "waited for point " << n + 1;
        }
        EXPECT_GT(n, 100) << "the run went through its records";
        EXPECT_TRUE(dlg.WaitForRunEnd()) << "waited for the run's end";
    }
}

TEST(CorvaneStepBack, BackAtPointOneDoesNothing) {
    for (const RunCase& rc : {kCases[0], kCases[7]}) {
        SCOPED_TRACE(rc.what);
        Session s(rc);
        s.Start();
        ASSERT_TRUE(s.c.dlg.WaitForRunPoint(1)) << "waited for point 1";
        const Screen before = ScreenOf(s.c.fake);
        EXPECT_FALSE(s.c.dlg.CanStepBack());
        s.c.dlg.StepBack();
        s.c.dlg.OnStepKey(false);
        EXPECT_TRUE(s.c.dlg.Run().StandingAt(1));
        EXPECT_EQ(s.c.fake.Holds(), 0) << "the run was gone through again";
        EXPECT_EQ(Differences(ScreenOf(s.c.fake), before), "");
    }
}

// In automatic mode a back turns the run manual, as 转为手动 does, and it stands at the point
// before, as a run stepped there shows it with the slider where the user left it.
TEST(CorvaneStepBack, BackInAnAutomaticRunTurnsItManual) {
    for (const RunCase& rc : {kCases[0], kCases[7]}) {
        SCOPED_TRACE(rc.what);
        Screen want;
        {
            Session direct(rc);
            direct.Start();
            ASSERT_TRUE(StepTo(direct.c.dlg, 1, 2));
            direct.c.fake.SetSliderPos(IDC_SLIDER, 5000);
            want = ScreenOf(direct.c.fake);
        }
        Session s(rc);
        s.Start();
        ASSERT_TRUE(StepTo(s.c.dlg, 1, 2));
        s.c.fake.SetSliderPos(IDC_SLIDER, 5000);  // a long pause at every point
        s.c.dlg.OnToggleMode();
        ASSERT_FALSE(s.c.dlg.Manual());
        ASSERT_TRUE(Eventually([&] { return s.c.dlg.StepBackTarget() == 2; }))
            << "waited for the automatic pause at point 3";
        s.c.dlg.StepBack();
        ASSERT_TRUE(s.c.dlg.WaitForRunPoint(2)) << "waited for point 2";
        EXPECT_TRUE(s.c.dlg.Manual());
        EXPECT_EQ(Differences(ScreenOf(s.c.fake), want), "");
        EXPECT_EQ(s.c.fake.GetText(IDC_MODE), "转为自动");
    }
}

}  // namespace
}  // namespace corvane::testing
