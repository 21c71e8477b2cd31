// The five listing files hold, at the line indices the runs select, the statements being
// executed.
#include "shell/listing.h"
#include "tests/corvane/corvane_fixture.h"

namespace corvane::testing {
namespace {

// Reads the listing from the source tree through SourcePath, not from the copy in a run folder.
// getline strips the '\n' of each line, and a newline at the end of the file adds no empty last
// line. A file that cannot be opened gives an empty vector, not an error.
std::vector<std::string> ListingLines(const std::string& name) {
    std::ifstream in(SourcePath("text/" + name));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(CorvaneListingFiles, StatementsAtTheSelectedLines) {
    struct Case {
        const char* file;
        // Counted from 0, so index 6 is the seventh line of the file.
        int index;
        const char* statement;
    };
    // A line inserted into or removed from a listing shifts every statement below it, so these
    // indices and the ones the runs select have to change together with the text.
    const Case cases[] = {
        {"MakeSmallFile", 6, "LoadBigFile();"},
        {"MakeSmallFile", 7, "i = 0;"},
        {"MakeSmallFile", 9, "while (!BigFileEmpty())"},
        {"MakeSmallFile", 13, "taken = TakeFirstRow(rec);"},
        {"MakeSmallFile", 14, "if (taken)"},
        {"MakeSmallFile", 15, "m.r[++i] = rec;"},
        {"MakeSmallFile", 16, "} while (taken && i < N);"},
        {"MakeSmallFile", 17, "m.length = i;"},
        {"MakeSmallFile", 18, "InsertSort(m);"},
        {"MakeSmallFile", 19, "if (m.length > 0)"},
        {"MakeSmallFile", 21, "sprintf(filename, \"%d\", k);"},
        {"MakeSmallFile", 22, "fp = fopen(filename, \"w\");"},
        {"MakeSmallFile", 23, "for (j = 1; j <= m.length; ++j)"},
        {"MakeSmallFile", 24, "fprintf(fp, \"%d %d\\n\", m.r[j].key, m.r[j].otherinfo);"},
        {"MakeSmallFile", 25, "fclose(fp);"},
        {"MakeSmallFile", 26, "++k;"},
        {"MakeSmallFile", 27, "i = 0;  m.length = 0;"},
        {"MakeSmallFile", 30, "printf(\"生成了%d个有序小文件。\", k);"},
        {"MakeOneBigFile", 8, "for (i = 0; i < k; ++i)"},
        {"MakeOneBigFile", 11, "fp[i] = fopen(filename, \"r\");"},
        {"MakeOneBigFile", 13, "InputFileName(outname);"},
        {"MakeOneBigFile", 14, "out = fopen(outname, \"w\");"},
        {"MakeOneBigFile", 15, "K_Merge(ls, b, fp, k, out);"},
        {"MakeOneBigFile", 17, "fclose(out);"},
        {"K_Merge", 4, "for (i = 0; i < k; ++i)"},
        {"K_Merge", 6, "if (input(fp[i], b[i]))"},
        {"K_Merge", 7, "DeleteFirst(fp[i]);"},
        {"K_Merge", 8, "else  b[i].key = MAXKEY;"},
        {"K_Merge", 10, "CreateLoserTree(ls, b, k);"},
        {"K_Merge", 11, "while (b[ls[0]].key != MAXKEY)"},
        {"K_Merge", 13, "q = ls[0];  output(out, b[q]);"},
        {"K_Merge", 14, "if (input(fp[q], b[q]))"},
        {"K_Merge", 15, "DeleteFirst(fp[q]);"},
        {"K_Merge", 16, "else  b[q].key = MAXKEY;"},
        {"K_Merge", 17, "Adjust(ls, b, k, q);"},
        {"CreateLoserTree", 4, "b[k].key = MINKEY;"},
        {"CreateLoserTree", 6, "for (i = 1; i < k; ++i)  ls[i] = k;"},
        {"CreateLoserTree", 7, "for (i = k - 1; i >= 0; --i)"},
        {"CreateLoserTree", 8, "Adjust(ls, b, k, i);"},
        {"Adjust", 3, "t = (s + k) / 2;"},
        {"Adjust", 4, "while (t > 0)"},
        {"Adjust", 6, "if (b[s].key > b[ls[t]].key)"},
        {"Adjust", 7, "temp = s;  s = ls[t];  ls[t] = temp;"},
        {"Adjust", 8, "t = t / 2;"},
        {"Adjust", 10, "ls[0] = s;"},
    };
    for (const Case& c : cases) {
        const auto lines = ListingLines(c.file);
        // Must come before the indexing below. A listing that could not be read has size 0 and
        // stops the test here with its name.
        ASSERT_LT(static_cast<size_t>(c.index), lines.size()) << c.file;
        // A substring search, so indentation and text after the statement do not matter, but the
        // spacing inside the statement does.
        EXPECT_NE(lines[static_cast<size_t>(c.index)].find(c.statement), std::string::npos)
            << c.file << " line " << c.index << ": " << lines[static_cast<size_t>(c.index)];
    }
    // Each minimum is the highest index checked above plus one: MakeSmallFile is selected up to
    // index 30 and so needs 31 lines.
    const std::pair<const char*, size_t> least[] = {{"MakeSmallFile", 31},
                                                    {"MakeOneBigFile", 18},
                                                    {"K_Merge", 18},
                                                    {"CreateLoserTree", 9},
                                                    {"Adjust", 11}};
    for (const auto& [name, lines] : least) EXPECT_GE(ListingLines(name).size(), lines) << name;
}

// Each line one entry of the 210-byte reader, with its newline, as a run loads it.
TEST(CorvaneListingFiles, EveryLineIsOneEntryOfValidText) {
    for (const char* name :
         {"MakeSmallFile", "MakeOneBigFile", "K_Merge", "CreateLoserTree", "Adjust"}) {
        const auto lines = ListingLines(name);
        for (const std::string& line : lines) {
            // size() counts bytes, not characters, and a Chinese character takes three in UTF-8.
            // 208 bytes and the newline make 209, which stays below the reader's 210, so no line
            // is split over two entries.
            EXPECT_LE(line.size(), 208u) << name << ": " << line;
            EXPECT_TRUE(demo::IsValidUtf8(line)) << name;
            // getline splits at '\n' alone, so a CRLF ending would leave its '\r' here.
            EXPECT_EQ(line.find('\r'), std::string::npos) << name;
        }
        // A new dialog for each name starts with an empty listing, so the entries read below come
        // from this one load.
        Corvane c;
        c.dlg.LoadListing(std::string("/") + name);
        const auto entries = c.fake.Control(IDC_LISTING).entries;
        // Equal counts make entries[k] below valid for each k.
        ASSERT_EQ(entries.size(), lines.size()) << name;
        // Puts back the newline that ListingLines dropped.
        for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(entries[k], lines[k] + "\n") << name;
    }
}

}  // namespace
}  // namespace corvane::testing
