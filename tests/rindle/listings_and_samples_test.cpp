// The shipped listing files and sample data files, read the way the program reads them.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/rindle/rindle_rig.h"

namespace rindle::testing {
namespace {

// Binary mode keeps any carriage return in the result, which the listing test looks for. A file
// that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The line counts from 0, as an index into the list box entries; the text need only occur
// somewhere in that entry.
struct Statement {
    int line;
    const char* text;
};

struct Listing {
    const char* name;
    int highest;  // the highest line the animation selects
    std::vector<Statement> statements;
};

TEST(ListingFiles, EveryLineIsOneEntryAndHoldsItsStatement) {
    const std::vector<Listing> listings = {
        {"/zhijie",
         9,
         {{3, "for (i = 2; i <= L.length; ++i)"},
          {4, "if (L.r[i].key < L.r[i-1].key)"},
          {6, "L.r[0] = L.r[i];"},
          {7, "for (j = i - 1; L.r[0].key < L.r[j].key; --j)"},
          {8, "L.r[j+1] = L.r[j];"},
          {9, "L.r[j+1] = L.r[0];"}}},
        {"/zheban",
         18,
         {{3, "for (i = 2; i <= L.length; ++i)"},
          {4, "if (L.r[i].key < L.r[i-1].key)"},
          {6, "L.r[0] = L.r[i];"},
          {7, "low = 1; high = i - 1;"},
          {8, "while (low <= high)"},
          {10, "m = (low + high) / 2;"},
          {11, "if (L.r[0].key < L.r[m].key)"},
          {12, "high = m - 1;"},
          {14, "low = m + 1;"},
          {16, "for (j = i - 1; j >= high + 1; --j)"},
          {17, "L.r[j+1] = L.r[j];"},
          {18, "L.r[high+1] = L.r[0];"}}},
        {"/2lu",
         40,
         {{2, "mid = 0;"},
          {3, "malloc(L.length * sizeof(RedType))"},
          {4, "d[0] = L.r[1];"},
          {5, "first = final = 0;"},
          {6, "for (i = 2; i <= L.length; ++i)"},
          {11, "j = L.length;"},
          {13, "j = 0;"},
          {14, "mid = ((first + final + j) / 2) % L.length;"},
          {16, "if (L.r[i].key < d[mid].key)"},
          {18, "j = first;"},
          {19, "first = (first - 1 + L.length) % L.length;"},
          {20, "while (L.r[i].key > d[j].key)"},
          {22, "d[(j - 1 + L.length) % L.length] = d[j];"},
          {23, "j = (j + 1) % L.length;"},
          {25, "d[(j - 1 + L.length) % L.length] = L.r[i];"},
          {29, "j = final; final = final + 1;"},
          {30, "while (L.r[i].key < d[j].key)"},
          {32, "d[(j + 1) % L.length] = d[j];"},
          {33, "j = (j - 1 + L.length) % L.length;"},
          {35, "d[(j + 1) % L.length] = L.r[i];"},
          {38, "for (i = 1; i <= L.length; ++i)"},
          {39, "L.r[i] = d[(i + first - 1) % L.length];"},
          {40, "free(d);"}}},
    };
    // One Rig serves all the listings in turn, so each load must also replace the entries of the
    // listing before it, or the entry count below no longer matches.
    Rig rig;
    for (const Listing& l : listings) {
        SCOPED_TRACE(l.name);
        // The name carries its own leading slash: it is appended to the text folder here and
        // handed to LoadListing unchanged.
        const std::string bytes = ReadFile(std::string(DEMO_SOURCE_DIR) + "/text" + l.name);
        ASSERT_FALSE(bytes.empty());
        std::vector<std::string> lines;
        // Splits by hand so that a final newline adds no empty line, while a last line without one
        // still counts: both "a\nb\n" and "a\nb" give two lines.
        for (size_t at = 0; at < bytes.size();) {
            size_t end = bytes.find('\n', at);
            if (end == std::string::npos) end = bytes.size();
            lines.push_back(bytes.substr(at, end - at));
            at = end + 1;
        }
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), 86u) << line;  // one entry of the 88-byte line buffer
            EXPECT_EQ(line.find('\t'), std::string::npos) << line;
            EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        }

        rig.dlg.LoadListing(l.name);
        const std::vector<std::string> entries = rig.fake.Control(IDC_LISTING).entries;
        // The animation selects lines by number, so a file line that took two entries, or none,
        // would move every later highlight onto the wrong statement.
        ASSERT_EQ(entries.size(), lines.size());
        // Strictly greater because entries count from 0: highest 9 needs ten entries. It also
        // keeps the statement lookups below in range, as no statement in the table lies beyond its
        // listing's highest line.
        ASSERT_GT(static_cast<int>(entries.size()), l.highest);
        // Only the beginning of each entry is compared, so an entry may hold more after the text
        // of its line.
        for (size_t k = 0; k < entries.size(); ++k)
            EXPECT_EQ(entries[k].substr(0, lines[k].size()), lines[k]) << "entry " << k;
        for (const Statement& s : l.statements)
            EXPECT_NE(entries[static_cast<size_t>(s.line)].find(s.text), std::string::npos)
                << "line " << s.line << " should hold " << s.text << ", holds "
                << entries[static_cast<size_t>(s.line)];
    }
}

// The pairs of a data file, read independently of the program.
std::vector<Rec> ReadPairs(const std::filesystem::path& path) {
    // Expects the count first, then that many pairs of key and info. If the file cannot be opened,
    // n stays 0 and the list is empty, which the caller's check of the count reports.
    std::ifstream in(path);
    int n = 0;
    in >> n;
    std::vector<Rec> out(static_cast<size_t>(n));
    for (Rec& r : out) in >> r.key >> r.info;
    return out;
}

TEST(SampleFiles, FiveRecordExampleAsDescribed) {
    // Compares the exact bytes, so a changed line ending or a missing final newline fails as well
    // as a changed number.
    EXPECT_EQ(ReadFile(std::string(DEMO_SOURCE_DIR) + "/samples/rindle-five-records.txt"),
              "5\n49 1\n38 2\n65 3\n97 4\n76 5\n");
}

TEST(SampleFiles, EachLoadsOnTheDefaultScreenAndEverySortSortsIt) {
    const std::filesystem::path dir = std::filesystem::path(DEMO_SOURCE_DIR) / "samples";
    const std::vector<std::pair<std::string, int>> samples = {{"rindle-five-records.txt", 5},
                                                              {"rindle-ten-mixed.txt", 10},
                                                              {"rindle-descending.txt", 8},
                                                              {"rindle-equal-keys.txt", 8},
                                                              {"rindle-max-19-records.txt", 19}};
    // The count is written here as well as in the file, so a sample that loses or gains a record
    // is noticed instead of being taken at its own word.
    for (const auto& [name, count] : samples) {
        SCOPED_TRACE(name);
        const std::vector<Rec> input = ReadPairs(dir / name);
        // Must hold before the row checks, which index input up to count - 1.
        ASSERT_EQ(static_cast<int>(input.size()), count);
        Rig rig;  // AreaWidth 768: 19 records at most
        ASSERT_TRUE(rig.LoadFile((dir / name).string()));
        EXPECT_EQ(rig.fake.Control(IDC_LIST_CAPTION).text,
                  demo::Format("L.r   L.length=%d", count));
        // Rows and records count from 1 while input counts from 0, hence i - 1: row 1 shows
        // input[0].
        for (int i = 1; i <= count; ++i)
            EXPECT_EQ(rig.Cell(i, 1) + " " + rig.Cell(i, 2),
                      std::to_string(input[static_cast<size_t>(i - 1)].key) + " " +
                          std::to_string(input[static_cast<size_t>(i - 1)].info));
        // The sort tables already run 19 records with every sort.
        if (count == 19) continue;
        const std::vector<Rec> stable = StableSorted(input);
        // The sorts run one after another on the same Rig without loading the file again, so a run
        // must also work after another has ended.
        for (int sort : {kStraight, kBinary, kTwoWay, kImproved}) {
            rig.Run(sort);
            std::vector<Rec> out;
            // Starts at 1 because r[0] is the sentinel and not one of the sorted records.
            for (int i = 1; i <= count; ++i) {
                const demo::Record& r = rig.dlg.WorkCopy.r[static_cast<size_t>(i)];
                out.push_back({r.key, r.otherinfo});
            }
            if (sort == kStraight || sort == kBinary) {
                EXPECT_EQ(out, stable) << "sort " << sort;
            } else {
                // The two-way sorts need not keep equal keys in order. With keys 3, 1, 1 the third
                // record is below d[0] = 3, the loop looking for a greater key stops at once on
                // the equal 1, and the record is placed before the second one.
                EXPECT_EQ(KeysOf(out), KeysOf(stable)) << "sort " << sort;
                // Equal key lists alone would not show a lost or doubled info value, so the whole
                // records must be a rearrangement of the input.
                EXPECT_TRUE(
                    std::is_permutation(out.begin(), out.end(), input.begin(), input.end()));
            }
        }
    }
}

TEST(SampleFiles, EqualKeysSampleShowsStability) {
    // Distinct otherinfo for equal keys: the stable sorts keep file order among them.
    const std::vector<Rec> input =
        ReadPairs(std::filesystem::path(DEMO_SOURCE_DIR) / "samples/rindle-equal-keys.txt");
    // Counts how often each key occurs. The sample must repeat some key at least three times, or
    // the stability check on it would have little to show.
    std::map<int, int> seen;
    for (const Rec& r : input) ++seen[r.key];
    EXPECT_TRUE(
        std::any_of(seen.begin(), seen.end(), [](const auto& kv) { return kv.second >= 3; }));
}

}  // namespace
}  // namespace rindle::testing
