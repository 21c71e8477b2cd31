// Both runs on the sample files that ./demo puts into the run folder.
#include "tests/corvane/corvane_fixture.h"

namespace corvane::testing {
namespace {

// The teacher's sample: 20 records, which N = 3 cuts into seven runs, merged into the keys
// in ascending order.
TEST(CorvaneSamples, BothRunsOnTheSamples) {
    struct Case {
        const char* sample;
        int N, k;
    };
    for (const Case s :
         {Case{"corvane-twenty-records.txt", 3, 7}, Case{"corvane-equal-keys.txt", 3, 4},
          Case{"corvane-odd-count.txt", 3, 3}}) {
        SCOPED_TRACE(s.sample);
        Corvane c;
        c.RunSmall(s.N, SourcePath(std::string("samples/") + s.sample));
        EXPECT_EQ(c.dlg.k, s.k);
        c.RunMerge("sorted.txt");
        const RecordsRead input =
            ReadRecordsFile(SourcePath(std::string("samples/") + s.sample), SIZE_MAX, 1 << 16);
        ASSERT_EQ(input.status, RecordsRead::Status::Ok);
        const RecordsRead output = ReadRecordsFile("sorted.txt", SIZE_MAX, 1 << 16);
        ASSERT_EQ(output.records.size(), input.records.size());
        EXPECT_TRUE(std::is_sorted(output.records.begin(), output.records.end(),
                                   [](const Record& a, const Record& b) { return a.key < b.key; }));
        EXPECT_TRUE(std::is_permutation(input.records.begin(), input.records.end(),
                                        output.records.begin()));
        EXPECT_TRUE(c.fake.MessageBoxes().empty());
    }
    // The odd count's last key is its own otherinfo.
    EXPECT_EQ(
        ParseRecords(ReadAll(SourcePath("samples/corvane-odd-count.txt")), SIZE_MAX).records.back(),
        (Record{27, 27}));
}

}  // namespace
}  // namespace corvane::testing
