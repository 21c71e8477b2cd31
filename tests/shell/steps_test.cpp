// The step vocabulary on the recording implementation: a called function's listing comes and
// goes with its scope, the shell knows the listing and line at every point, comparisons and
// moves are counted, and every pass of a run (first and replays) starts from the program's
// reset of its run state with nothing counted.
#include "shell/steps.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "shell/fake/fake_platform.h"
#include "tests/support/fake_screen.h"
#include "tests/support/generic_shell.h"
#include "tests/support/run_folder.h"

namespace demo::testing {
namespace {

// A run shaped like a program's: an outer listing, a called function with its own listing,
// a comparison and a move per step, and run state the hook puts back.
class VocabularyShell : public GenericShell {
  public:
    using GenericShell::GenericShell;

    struct Seen {
        std::string listing;
        int line;
        RunCounts counts;
    };
    std::mutex mutex;
    std::vector<Seen> seen;          // at each pacing point of every pass
    std::vector<bool> resets;        // the hook's calls, with their replay flag
    std::vector<int> data{3, 1, 2};  // what the run changes
    std::vector<int> dataAtPassStart;

  protected:
    void ResetRunState(bool replay) override {
        resets.push_back(replay);
        data = {3, 1, 2};
    }
    void OnProgramCommand(int id) override {
        if (id != kGenRun) return;
        BeginRun();
        LoadListing("/zhijie");  // before the run, as the record programs load theirs
        StartRun([this] {
            dataAtPassStart = data;
            Steps s(*this);
            Point("outer");
            s.Line(2);
            Point("outer line 2");
            {
                ListingScope callee(*this, "/zheban");
                s.Line(4);
                if (s.Less(data[1], data[0])) s.Move(data[0], data[1]);
                Point("callee");
            }
            Point("back in the caller");
            s.Line(5);
            s.Equal(data[0], data[2]);
            Record to{0, 0, 10, 20}, from{7, 8, 30, 40};
            s.Move(to, from);
            EXPECT_EQ(to.key, 7);
            EXPECT_EQ(to.x, 10) << "a record's place stays with its slot";
            Point("end");
            EndRun();
        });
    }

  private:
    void Point(const char*) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            seen.push_back({CurrentListing(), CurrentLine(), Counts()});
        }
        WaitStep();
    }
};

struct VocabularyRun {
    RunFolder folder;
    FakePlatform fake;
    VocabularyShell shell{fake};
    VocabularyRun() {
        shell.RunMainDialog();
        shell.OnCommand(kGenRun);
    }
};

TEST(StepVocabulary, ScopesListingsAndCountsAtEveryPoint) {
    VocabularyRun r;
    ASSERT_TRUE(FinishRun(r.shell, 1));
    const std::vector<std::tuple<std::string, int, long, long>> want = {
        {"/zhijie", 0, 0, 0}, {"/zhijie", 2, 0, 0}, {"/zheban", 4, 1, 1},
        {"/zhijie", 0, 1, 1}, {"/zhijie", 5, 2, 2},
    };
    ASSERT_EQ(r.shell.seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i + 1));
        const auto& s = r.shell.seen[i];
        EXPECT_EQ(s.listing, std::get<0>(want[i]));
        EXPECT_EQ(s.line, std::get<1>(want[i]));
        EXPECT_EQ(s.counts.comparisons, std::get<2>(want[i]));
        EXPECT_EQ(s.counts.moves, std::get<3>(want[i]));
    }
    // The caller's listing came back when the callee's scope ended: loaded again, as a caller
    // that reloads it by hand shows it.
    std::vector<std::string> listings;
    for (const TraceEvent& e : r.fake.Events())
        if (e.ev == "listing") listings.push_back(e.Json());
    EXPECT_EQ(listings.size(), 3u) << "the caller's, the callee's and the caller's again";
    EXPECT_EQ(r.shell.resets, std::vector<bool>{false});
}

// A step back from inside the callee replays from the start: the hook runs again (as a
// replay), the counts start from nothing, the unwinding scope loads no listing, and the replay
// stands in the listing the run began with, so the callee's scope hands back the caller's.
TEST(StepVocabulary, AReplayStartsFromTheResetStateWithNothingCounted) {
    VocabularyRun r;
    ASSERT_TRUE(StepTo(r.shell, 1, 3));
    ASSERT_EQ(r.shell.CurrentListing(), "/zheban");
    r.shell.StepBack();
    ASSERT_TRUE(r.shell.WaitForRunPoint(2)) << "waited for point 2 of the replay";
    EXPECT_EQ(r.shell.resets, (std::vector<bool>{false, true}));
    EXPECT_EQ(r.shell.dataAtPassStart, (std::vector<int>{3, 1, 2}))
        << "the replay began from the data as the run began";
    EXPECT_EQ(r.shell.CurrentListing(), "/zhijie");
    EXPECT_EQ(r.shell.CurrentLine(), 2);
    EXPECT_EQ(r.shell.Counts().comparisons, 0);
    EXPECT_EQ(r.shell.Counts().moves, 0);
    ASSERT_TRUE(FinishRun(r.shell, 2));
    ASSERT_GE(r.shell.seen.size(), 2u);
    const auto& back = r.shell.seen[r.shell.seen.size() - 2];
    EXPECT_EQ(back.listing, "/zhijie") << "the caller's listing after the callee returned";
    EXPECT_EQ(r.shell.Counts().comparisons, 2) << "the counts of the run's end stay";
    EXPECT_EQ(r.shell.Counts().moves, 2);
}

}  // namespace
}  // namespace demo::testing
