// Whole runs of demo-trace against checked-in traces. Each file under golden/ was read step
// by step against the animation's description before it was checked in; a difference here
// is a change of what the student sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/demo_trace_run.h"

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

struct Golden {
    const char* data;  // under tests/rindle/golden/
    int sort;
    const char* expect;  // under tests/rindle/golden/
};
void PrintTo(const Golden& g, std::ostream* os) {
    *os << g.expect;
}

class GoldenTrace : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenTrace, MatchesLineByLine) {
    const Golden& g = GetParam();
    const std::string runner = demo::testing::DemoTracePath();
    ASSERT_TRUE(std::filesystem::exists(runner)) << runner;
    const std::filesystem::path dir =
        std::filesystem::path(DEMO_SOURCE_DIR) / "tests/rindle/golden";

    // From the source folder, so that the runner finds text/.
    const std::string args =
        "rindle --data '" + (dir / g.data).string() + "' --sort " + std::to_string(g.sort);
    const demo::testing::TraceRun run = demo::testing::RunDemoTrace(args);
    ASSERT_EQ(run.status, 0) << args;
    const std::string& output = run.out;

    std::ifstream file(dir / g.expect);
    ASSERT_TRUE(file) << g.expect;
    std::stringstream expected;
    expected << file.rdbuf();

    const std::vector<std::string> got = SplitLines(output);
    const std::vector<std::string> want = SplitLines(expected.str());
    for (size_t k = 0; k < std::min(got.size(), want.size()); ++k)
        ASSERT_EQ(got[k], want[k]) << g.expect << " line " << k + 1;
    EXPECT_EQ(got.size(), want.size()) << g.expect;
}

INSTANTIATE_TEST_SUITE_P(
    Rindle, GoldenTrace,
    ::testing::Values(Golden{"keys-3-1-2.txt", 0, "straight-3-1-2.jsonl"},
                      Golden{"keys-3-1-2.txt", 1, "binary-3-1-2.jsonl"},
                      Golden{"keys-3-1-2.txt", 2, "two-way-3-1-2.jsonl"},
                      Golden{"keys-3-1-2.txt", 3, "improved-3-1-2.jsonl"},
                      // Improved: a shift out of d[0] round the end to d[3], equal keys.
                      Golden{"keys-1-3-3-2.txt", 3, "improved-1-3-3-2.jsonl"},
                      // Improved: two final-side shifts, the second from d[4] round to d[0].
                      Golden{"keys-3-2-1-1-1.txt", 3, "improved-3-2-1-1-1.jsonl"}),
    [](const auto& info) {
        std::string name = info.param.expect;
        name = name.substr(0, name.find('.'));
        std::erase(name, '-');
        return name;
    });

}  // namespace
