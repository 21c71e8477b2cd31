// The four listing files hold, at the line indices the animation selects, the statements it
// is executing; and the trace runner prints Pellam's runs.
#include <cstdlib>
#include <fstream>

#include "shell/listing.h"
#include "tests/pellam/pellam_fixture.h"
#include "tests/support/demo_trace_run.h"

namespace pellam::testing {
namespace {

// Index 0 is the file's first line, the same numbering the animation's line selection uses.
// std::getline drops each newline, and one at the very end of the file adds no empty entry. A file
// that cannot be opened gives an empty vector, which the size checks in the tests then report.
std::vector<std::string> Lines(const std::string& name) {
    std::ifstream in(SourcePath("text/" + name));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(HeapListingFiles, StatementsAtTheSelectedLines) {
    struct Case {
        const char* file;
        int index;
        const char* statement;
    };
    const Case cases[] = {
        {"HeapSort", 3, "for (i = H.length / 2; i > 0; --i)"},
        {"HeapSort", 4, "HeapAdjust(H, i, H.length);"},
        {"HeapSort", 5, "for (i = H.length; i > 1; --i)"},
        {"HeapSort", 7, "H.r[0] = H.r[1];"},
        {"HeapSort", 8, "H.r[1] = H.r[i];"},
        {"HeapSort", 9, "H.r[i] = H.r[0];"},
        {"HeapSort", 10, "HeapAdjust(H, 1, i - 1);"},
        {"HeapAdjust", 4, "rc = H.r[s];"},
        {"HeapAdjust", 5, "for (j = 2 * s; j <= m; j *= 2)"},
        {"HeapAdjust", 7, "if (j < m && H.r[j].key < H.r[j+1].key)"},
        {"HeapAdjust", 8, "++j;"},
        {"HeapAdjust", 9, "if (rc.key >= H.r[j].key)"},
        {"HeapAdjust", 10, "break;"},
        {"HeapAdjust", 11, "H.r[s] = H.r[j];"},
        {"HeapAdjust", 12, "s = j;"},
        {"HeapAdjust", 14, "H.r[s] = rc;"},
        {"HeapAdjustSmall", 7, "if (j < m && H.r[j].key > H.r[j+1].key)"},
        {"HeapAdjustSmall", 9, "if (rc.key <= H.r[j].key)"},
    };
    for (const Case& c : cases) {
        const auto lines = Lines(c.file);
        // Must stay an ASSERT: the next check indexes lines with c.index.
        ASSERT_LT(static_cast<size_t>(c.index), lines.size()) << c.file;
        // A substring search, so indentation and a trailing comment may change freely.
        EXPECT_NE(lines[static_cast<size_t>(c.index)].find(c.statement), std::string::npos)
            << c.file << " line " << c.index << ": " << lines[static_cast<size_t>(c.index)];
    }
    // The small-top files differ from the big-top ones only in the comparisons and comments.
    const auto code = [](const std::string& line) { return line.substr(0, line.find("//")); };
    const std::pair<const char*, std::vector<int>> pairs[] = {
        {"HeapSort", {3, 4, 5, 7, 8, 9, 10}}, {"HeapAdjust", {4, 5, 8, 10, 11, 12, 14}}};
    for (const auto& [name, same] : pairs) {
        const auto big = Lines(name), small = Lines(std::string(name) + "Small");
        // Equal lengths make the indices valid in the small-top file too.
        ASSERT_EQ(big.size(), small.size()) << name;
        for (int k : same)
            EXPECT_EQ(code(big[static_cast<size_t>(k)]), code(small[static_cast<size_t>(k)]))
                << name << " line " << k;
    }
}

TEST(HeapListingFiles, EveryLineIsOneEntryOfValidText) {
    for (const char* name : {"HeapSort", "HeapSortSmall", "HeapAdjust", "HeapAdjustSmall"}) {
        for (const std::string& line : Lines(name)) {
            // size() counts bytes, so a Chinese character in a comment takes three of the 86.
            EXPECT_LE(line.size(), 86u) << name << ": " << line;
            EXPECT_TRUE(demo::IsValidUtf8(line)) << name;
            EXPECT_EQ(line.find('\r'), std::string::npos) << name;
        }
    }
    // As loaded by a run: one entry per line, each with its newline.
    Pellam p;
    ASSERT_TRUE(p.Read(SourcePath("samples/pellam-two-records.txt")));
    p.RunToEnd(kBigTop);
    // A run loads the sort listing again after its last sifting, so at the end the control holds
    // HeapSort, not HeapAdjust.
    const auto entries = p.fake.Control(IDC_LISTING).entries;
    const auto lines = Lines("HeapSort");
    ASSERT_EQ(entries.size(), lines.size());
    for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(entries[k], lines[k] + "\n");
}

TEST(PellamTraceRunner, PrintsPellamRunsAndRefusals) {
    if (!std::getenv("DEMO_TRACE")) GTEST_SKIP() << "DEMO_TRACE is not set";
    const demo::testing::TraceRun run =
        demo::testing::RunDemoTrace("pellam --data samples/pellam-eight-records.txt --kind 1");
    EXPECT_EQ(run.status, 0);
    const std::string& out = run.out;
    // Building starts at node 8 / 2 = 4, whose key in this sample is 97.
    EXPECT_NE(out.find(R"({"ev":"route","op":"MoveNodeToTemp","node":4,"fill":3,"key":97,)"),
              std::string::npos);
    // Node 8 leaves the heap first: its edge to parent 8 / 2 = 4 is drawn in the background
    // colour, and later redraws stop at node 7.
    EXPECT_NE(out.find(R"({"ev":"edge","pen":5,"node":8,"parent":4,)"), std::string::npos);
    EXPECT_NE(out.find(R"({"ev":"edges","upTo":7})"), std::string::npos);
    const std::string last = out.substr(out.rfind("{\"ev\":\"end\""));
    // rfind from position 0 tests for a prefix, leaving later fields of the event open. The two
    // 49s are told apart by otherinfo, 1 before 8.
    EXPECT_EQ(
        last.rfind(R"({"ev":"end","keys":[13,27,38,49,49,65,76,97],"otherinfo":[6,7,2,1,8,3,5,4],)",
                   0),
        0u)
        << last;

    // 20 records need five levels of 80 pixels: an area 390 high refuses them.
    const demo::testing::TraceRun refused = demo::testing::RunDemoTrace(
        "pellam --data samples/pellam-max-20-records.txt --kind 0 --client 1024x470");
    // The area is 80 less than the client height, 470 - 80 = 390, while five levels take 400.
    EXPECT_EQ(refused.status, 1);
    // Comparing the whole output also shows that no event of a run is printed after a refusal.
    EXPECT_EQ(refused.out, "{\"ev\":\"msgbox\",\"text\":\"生成的二叉树层数太多，无法显示。\"}\n");
}

}  // namespace
}  // namespace pellam::testing
