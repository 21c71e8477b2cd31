// The trace runner prints both runs of Corvane, the merge alone, and a refused N.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "tests/corvane/corvane_fixture.h"
#include "tests/support/demo_trace_run.h"

namespace corvane::testing {
namespace {

using demo::testing::RunDemoTrace;

// The three runs share one folder and their order matters: the second merges the small files that
// the first leaves there.
TEST(CorvaneTraceRunner, PrintsBothRunsAndTheFilesWritten) {
    if (!std::getenv("DEMO_TRACE")) GTEST_SKIP() << "DEMO_TRACE is not set";
    WorkFolder folder;
    const std::string dir = folder.Path().string();
    // With N = 3 the seven records split into 49 38 65, 97 76 13 and 27, each sorted on its own,
    // hence files 0 to 2, k = 3 and a last file of one line.
    folder.Write("big.txt", "49 1\n38 2\n65 3\n97 4\n76 5\n13 6\n27 7\n");
    const auto [status, out] = RunDemoTrace("corvane --big big.txt --N 3 --out sorted.txt", dir);
    EXPECT_EQ(status, 0);
    // Each fragment is looked for anywhere in the output, so their order is not checked; those cut
    // short leave the rest of their event open.
    for (
        const char* line : {
            R"({"ev":"stepmessage","text":"生成了3个有序小文件。","timed":true})",
            R"({"ev":"moverecord","op":"MoveRecord","x0":135,"y0":52,"x1":743,"y1":138,"key":49,"otherinfo":1})",
            R"({"ev":"layout","k":3,"fits":true,"H":3,)",
            R"({"ev":"tree","k":3,"ls":"- - -","b":"- - - -","edges":)",
            R"({"ev":"moverecord","op":"MoveRecordOverTree",)",
            R"({"ev":"file","name":"0","lines":["38 2","49 1","65 3"]})",
            R"({"ev":"file","name":"2","lines":["27 7"]})",
            R"({"ev":"file","name":"sorted.txt","lines":["13 6","27 7","38 2","49 1","65 3","76 5","97 4"]})",
        })
        EXPECT_NE(out.find(line), std::string::npos) << line;
    // The inner rfind finds the last file event; the outer one, held to position 0, is a prefix
    // test, so sorted.txt must be the last file printed.
    EXPECT_EQ(
        out.substr(out.rfind("{\"ev\":\"file\"")).rfind(R"({"ev":"file","name":"sorted.txt")", 0),
        0u);

    // The merge alone, of the small files now in the folder, to the default name.
    const demo::testing::TraceRun merged = RunDemoTrace("corvane --N 3 --run merge", dir);
    EXPECT_EQ(merged.status, 0);
    EXPECT_EQ(merged.out.find(R"("listing","name":"/MakeSmallFile")"), std::string::npos);
    EXPECT_NE(merged.out.find(R"({"ev":"file","name":"out","lines":["13 6","27 7","38 2",)"),
              std::string::npos);

    // N refused before a run begins.
    const demo::testing::TraceRun refused = RunDemoTrace("corvane --big big.txt --N 9", dir);
    EXPECT_EQ(refused.status, 1);
    // Comparing the whole output also proves that no other event was printed.
    EXPECT_EQ(refused.out,
              "{\"ev\":\"msgbox\",\"text\":\"设置的有序小文件中的数据个数太多，无法演示。\"}\n");
}

}  // namespace
}  // namespace corvane::testing
