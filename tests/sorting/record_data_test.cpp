// Records without a data file: the typed line, the random keys, the data file's text that
// saving writes, the dialogs' fields, and records given to the shell directly against the
// same records read from a file.
#include "sorting/record_data.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/format.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_shell.h"

namespace demo::testing {
namespace {

// Checks that records come out the same whichever way they are made: parsed from a typed line,
// drawn at random, read back from saved text, or handed to the shell. Keys reduces records to what
// a typed line can express, ExpectNumbered checks the numbering beside it, and ListOf builds the
// lists to be saved. The parsing and text tests call plain functions, while the UseRecordsTest
// fixture drives a shell on a FakePlatform and compares recorded events, controls and list slots.
// Its rules are set up afresh for each test.
std::vector<int> Keys(const std::vector<Record>& recs) {
    std::vector<int> out;
    for (const Record& r : recs) out.push_back(r.key);
    return out;
}

// otherinfo 1..n in the order given.
void ExpectNumbered(const std::vector<Record>& recs) {
    for (size_t i = 0; i < recs.size(); ++i)
        EXPECT_EQ(recs[i].otherinfo, static_cast<int>(i) + 1) << "record " << i + 1;
}

// The separator goes between items and not after the last: Repeat(3, "1", " ") gives "1 1 1". With
// n at 0 the result is empty.
std::string Repeat(int n, const std::string& item, const std::string& sep) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i > 0 ? sep : "") + item;
    return s;
}

// The expected otherinfo is not listed, because it follows from the position of each key.
struct GoodLine {
    const char* name;
    std::string line;
    std::vector<int> keys;
};

// A comma with blanks around it is one separator, and a single comma after the last key is
// allowed. Leading zeros do not mean octal: "010" is 10.
TEST(ParseKeyLine, AcceptsWholeNumbersSeparatedByBlanksOrCommas) {
    const GoodLine cases[] = {
        {"blanks", "49 38 65", {49, 38, 65}},
        {"commas", "49,38,65", {49, 38, 65}},
        {"blanks around commas", " 49 , 38 ,65  ", {49, 38, 65}},
        {"tabs and several blanks", "49\t\t38    65", {49, 38, 65}},
        {"Chinese commas", "49，38，65", {49, 38, 65}},
        {"Chinese commas and blanks", "49， 38 ，65", {49, 38, 65}},
        {"enumeration commas", "49、38、65", {49, 38, 65}},
        {"full-width blank",
         "49\xE3\x80\x80"
         "38",
         {49, 38}},
        {"a trailing comma", "3,4,", {3, 4}},
        {"a trailing Chinese comma and blanks", "3，4，  ", {3, 4}},
        {"one key", "7", {7}},
        {"signs and zero", "-5 +7 0 -0", {-5, 7, 0, 0}},
        {"the ends of the range", "-2147483648 2147483647", {-2147483648, 2147483647}},
        {"leading zeros", "007 010", {7, 10}},
        {"repeats", "5 5 5", {5, 5, 5}},
        // The count is the list's and the drawing area's to judge, not the line's.
        {"21 keys", Repeat(21, "1", " "), std::vector<int>(21, 1)},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.name);
        const TypedKeys typed = ParseKeyLine(c.line);
        // An empty refusal is how an accepted line is told from a refused one.
        EXPECT_EQ(typed.refusal, "");
        EXPECT_EQ(Keys(typed.records), c.keys);
        ExpectNumbered(typed.records);
    }
}

// The message is compared whole, so a change to its wording or to the item number has to be made
// here too.
struct BadLine {
    const char* name;
    std::string line;
    std::string message;
};

// The number in a message is the item's place counted from 1, empty items included. In "3,4,," the
// first trailing comma closes the 4 and the second closes an empty third item. A long item is
// shown by its first 16 characters and an ellipsis, and a control character is shown as a question
// mark.
TEST(ParseKeyLine, RefusesABadLineNamingTheBadItem) {
    const BadLine cases[] = {
        {"empty", "", "请输入关键字：整数，以空格或逗号分隔。"},
        {"blanks only", "  \t ", "请输入关键字：整数，以空格或逗号分隔。"},
        {"two commas", "3,,4", "第2个关键字是空的：逗号之前没有整数。"},
        {"two commas with a blank", "3, ,4", "第2个关键字是空的：逗号之前没有整数。"},
        {"two Chinese commas", "3，，4", "第2个关键字是空的：逗号之前没有整数。"},
        {"a leading comma", ",3", "第1个关键字是空的：逗号之前没有整数。"},
        {"a comma alone", ",", "第1个关键字是空的：逗号之前没有整数。"},
        {"two trailing commas", "3,4,,", "第3个关键字是空的：逗号之前没有整数。"},
        {"an exponent", "1e3", "第1个关键字“1e3”不是整数。"},
        {"a fraction", "5 3.5", "第2个关键字“3.5”不是整数。"},
        {"past the largest", "2147483648",
         "第1个关键字“2147483648”超出整数范围(-2147483648～2147483647)。"},
        {"past the smallest", "1 -2147483649",
         "第2个关键字“-2147483649”超出整数范围(-2147483648～2147483647)。"},
        {"a sign alone", "4 -", "第2个关键字“-”不是整数。"},
        {"a semicolon", "5;6", "第1个关键字“5;6”不是整数。"},
        {"a full-width digit", "5 ３", "第2个关键字“３”不是整数。"},
        {"a word", "1 2 three", "第3个关键字“three”不是整数。"},
        {"a long item, shortened", "1 abcdefghijklmnopqrst",
         "第2个关键字“abcdefghijklmnop…”不是整数。"},
        {"a control character",
         "1 \x01"
         "2",
         "第2个关键字“?2”不是整数。"},
        {"the first bad item is named", "1 x 2 y", "第2个关键字“x”不是整数。"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.name);
        const TypedKeys typed = ParseKeyLine(c.line);
        EXPECT_EQ(typed.refusal, c.message);
        // Keys read before the bad item are dropped as well: "1 x 2 y" gives no records, not a
        // list holding 1.
        EXPECT_TRUE(typed.records.empty());
    }
}

TEST(RandomRecords, OfTheAskedLengthWithTwoDigitKeysAndNumberedOtherinfo) {
    // Collects keys across all seeds and lengths, since a single short list could not show that
    // the whole range is reached.
    std::set<int> seen;
    for (std::uint32_t seed : {1u, 2u, 12345u}) {
        std::mt19937 gen(seed);
        for (int n = 1; n <= kMaxRecords; ++n) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", n " + std::to_string(n));
            // The copy must be taken before the draw, because RandomRecords advances gen. Drawing
            // from it below repeats the same keys.
            std::mt19937 again = gen;
            const std::vector<Record> recs = RandomRecords(n, gen);
            ASSERT_EQ(recs.size(), static_cast<size_t>(n));
            for (const Record& r : recs) {
                EXPECT_GE(r.key, kRandomKeyMin);
                EXPECT_LE(r.key, kRandomKeyMax);
                seen.insert(r.key);
            }
            ExpectNumbered(recs);
            // The same state gives the same records.
            EXPECT_EQ(Keys(RandomRecords(n, again)), Keys(recs));
        }
    }
    // Over 630 keys both ends of the range come up, and most keys between them.
    EXPECT_TRUE(seen.count(kRandomKeyMin));
    EXPECT_TRUE(seen.count(kRandomKeyMax));
    // The total is 3 seeds times 1 + 2 + ... + 20, or 630 draws. The seeds are fixed, so a change
    // in how keys are drawn may move this count even when the range is still right.
    EXPECT_GT(seen.size(), 80u);
}

TEST(RandomRecords, DifferentSeedsGiveDifferentKeys) {
    std::mt19937 a(1), b(2);
    EXPECT_NE(Keys(RandomRecords(20, a)), Keys(RandomRecords(20, b)));
}

// Records sit in r[1] to r[length], so length is raised before each write and the first pair lands
// in r[1]. Slot 0 keeps its default. Pass at most kMaxRecords pairs, as nothing here checks the
// bound.
SeqList ListOf(const std::vector<std::pair<int, int>>& pairs) {
    SeqList l;
    for (const auto& [key, info] : pairs) {
        ++l.length;
        l.r[static_cast<size_t>(l.length)].key = key;
        l.r[static_cast<size_t>(l.length)].otherinfo = info;
    }
    return l;
}

// The last two lists have otherinfo that does not run 1, 2, 3, so the test fails if saving or
// reading renumbers records instead of keeping the stored value. The third also takes both fields
// to the ends of the int range.
TEST(DataFileText, ReadsBackEqualAndIsRefusedByNothing) {
    const std::vector<std::vector<std::pair<int, int>>> lists = {
        {{49, 1}},
        {{49, 1}, {38, 2}, {65, 3}},
        {{-2147483648, 2147483647}, {2147483647, -2147483648}, {0, 0}},
        {{5, 9}, {5, 3}, {5, 1}},
    };
    for (const auto& pairs : lists) {
        const SeqList list = ListOf(pairs);
        const std::string text = DataFileText(list);
        SCOPED_TRACE(text);
        const DataFile file = ParseDataFile(text);
        // An empty message means the parsed text is acceptable. The text goes straight to the
        // parser, and this test writes no file.
        EXPECT_EQ(DataFileMessage("saved.txt", file), "");
        ASSERT_EQ(file.records.size(), pairs.size());
        for (size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(file.records[i].key, pairs[i].first);
            EXPECT_EQ(file.records[i].otherinfo, pairs[i].second);
        }
    }
    // Twenty records, the most the list holds, in the shape the readers know.
    SeqList twenty;
    std::mt19937 gen(7);
    const std::vector<Record> recs = RandomRecords(kMaxRecords, gen);
    // The increment comes before the indexing, so the records fill r[1] to r[20] and length ends
    // at 20.
    for (const Record& r : recs) twenty.r[static_cast<size_t>(++twenty.length)] = r;
    const std::string text = DataFileText(twenty);
    EXPECT_EQ(text.substr(0, 3), "20\n");
    EXPECT_EQ(text.back(), '\n');
    const DataFile file = ParseDataFile(text);
    EXPECT_EQ(DataFileMessage("saved.txt", file), "");
    EXPECT_EQ(Keys(file.records), Keys(recs));
}

// The line carries keys alone. The otherinfo values 7, 8 and 9 are lost, and parsing would number
// the records 1, 2, 3, so just the keys are compared.
TEST(KeyLine, IsTheKeysInOrderAndParsesBackToThem) {
    const SeqList list = ListOf({{49, 7}, {-3, 8}, {65, 9}});
    EXPECT_EQ(KeyLine(list), "49 -3 65");
    EXPECT_EQ(Keys(ParseKeyLine(KeyLine(list)).records), (std::vector<int>{49, -3, 65}));
    // An empty list gives an empty line, which ParseKeyLine refuses, so the way back holds only
    // for lists with records.
    EXPECT_EQ(KeyLine(SeqList{}), "");
}

TEST(RecordDialogs, TheCountFieldTakesOneToTheMostAndTheKeysFieldAnything) {
    const DialogTemplate random = RandomDataTemplate(15);
    // Fills in the count field alone and returns the problem found, or nothing when the text is
    // accepted.
    const auto count = [&](const std::string& text) {
        DialogData d;
        d.edits = {{IDC_RECORD_COUNT, text}};
        return CheckFields(random, d);
    };
    for (const char* good : {"1", "10", "15", " 7 "}) EXPECT_FALSE(count(good)) << good;
    // These fall just outside 1 to 15 or are not plain integers. The last is a full-width digit,
    // which is refused here as it is in a typed line.
    for (const char* bad : {"0", "16", "-1", "", "abc", "1e1", "２"}) {
        const std::optional<FieldProblem> problem = count(bad);
        ASSERT_TRUE(problem) << bad;
        EXPECT_EQ(problem->id, IDC_RECORD_COUNT);
        EXPECT_EQ(problem->message, "请输入一个介于 1 和 15 之间的整数。");
    }
    // Buttons 1 and 2 are OK and Cancel on both implementations; the limit is shown.
    for (const DialogTemplate& t : {random, TypedDataTemplate(15)}) {
        SCOPED_TRACE(t.caption);
        std::set<int> ids;
        for (const ControlTemplate& c : t.controls) ids.insert(c.id);
        EXPECT_TRUE(ids.count(1) && ids.count(2));
        bool limitShown = false;
        for (const ControlTemplate& c : t.controls)
            limitShown = limitShown || c.text.find("15") != std::string::npos;
        EXPECT_TRUE(limitShown);
    }
    // The double comma and the words would be refused by ParseKeyLine, yet the field check lets
    // them pass.
    DialogData keys;
    keys.edits = {{IDC_RECORD_KEYS, "3,,4 是什么"}};
    EXPECT_FALSE(CheckFields(TypedDataTemplate(15), keys)) << "the program judges the line";
}

// Records given to the shell without a file end exactly as the same records read from one,
// and are refused by the same messages.
class UseRecordsTest : public ::testing::Test {
  protected:
    // The position mixes the count and the index, so an error in either shows up: place(3, 8, r)
    // gives x = 8003 and y = -3. The applied hook logs each count it receives, which lets a test
    // see both that it ran and with what.
    void SetUp() override {
        shell.RunMainDialog();
        rules = TestShellRules();
        rules.place = [](int i, int n, Record& r) {
            r.x = 1000 * n + i;
            r.y = -i;
        };
        rules.applied = [this](int n) { applied.push_back(n); };
    }

    TempFolder temp{"record-data"};
    FakePlatform fake;
    // The shell is built on fake, so fake has to stay declared above it: members are constructed
    // in this order and destroyed in reverse.
    TestShell shell{fake};
    SeqList loaded;
    DataFileRules rules;
    std::vector<int> applied;
};

TEST_F(UseRecordsTest, GivesWhatReadingTheFileGives) {
    const std::vector<std::string> lines = {"49 38 65 97 76 13 27 49", "5", "-1，2，-3"};
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const std::vector<Record> recs = ParseKeyLine(line).records;
        // Both copies start from the list the previous round left, so the two ways are also
        // compared when a shorter list replaces a longer one, as with 8 records followed by 1.
        SeqList viaFile = loaded;
        SeqList typed = loaded;
        SeqList save;
        save.length = static_cast<int>(recs.size());
        // recs counts from 0 and the list from 1, hence the shift by one.
        for (size_t i = 0; i < recs.size(); ++i) save.r[i + 1] = recs[i];
        fake.ScriptFile(temp.Write("data.txt", DataFileText(save)));
        // Cleared before each of the two loads, so each trace holds the events of its own load and
        // they can be compared index by index.
        fake.ClearEvents();
        ASSERT_TRUE(shell.ReadDataFile(viaFile, rules));
        const std::vector<TraceEvent> fileEvents = fake.Events();
        const auto fileControls = fake.Controls();
        fake.ClearEvents();
        ASSERT_TRUE(shell.UseRecords(typed, recs, rules));
        const std::vector<TraceEvent> typedEvents = fake.Events();
        ASSERT_EQ(typedEvents.size(), fileEvents.size());
        for (size_t k = 0; k < fileEvents.size(); ++k)
            EXPECT_EQ(typedEvents[k].Json(), fileEvents[k].Json()) << "event " << k;
        EXPECT_EQ(fake.Controls(), fileControls);
        EXPECT_EQ(typed.length, viaFile.length);
        // Runs over slot 0 and the slots past length too, so whatever the two ways leave in unused
        // slots must also agree.
        for (int i = 0; i <= kMaxRecords; ++i) {
            const Record &a = typed.r[static_cast<size_t>(i)],
                         &b = viaFile.r[static_cast<size_t>(i)];
            EXPECT_TRUE(a.key == b.key && a.otherinfo == b.otherinfo && a.x == b.x && a.y == b.y)
                << "r[" << i << "]";
        }
        // Carries the result into the next round as its starting list.
        loaded = typed;
    }
    // Each line is applied twice, first from the file and then directly: 8 keys, then 1, then 3.
    EXPECT_EQ(applied, (std::vector<int>{8, 8, 1, 1, 3, 3}));
    EXPECT_TRUE(fake.MessageBoxes().empty());
}

// 21 and 100 exceed the 20 records a list holds and get that message, though they are past the
// drawing area's limit too. 16 fits the list but not the 15 the area takes, so it gets the other
// message.
TEST_F(UseRecordsTest, TooManyGetTheFilesMessagesAndChangeNothing) {
    // Loads three records first, so that a refused call which altered the list or the controls
    // would show against a state that is not empty.
    ASSERT_TRUE(shell.UseRecords(loaded, ParseKeyLine("1 2 3").records, rules));
    const SeqList before = loaded;
    const auto controls = fake.Controls();
    struct Case {
        int n;
        std::string message;
    } cases[] = {
        {21, "允许记录最大数为20!"},
        {100, "允许记录最大数为20!"},
        {16, "待排序记录过多，无法在绘图区中显示!(允许最大记录数为：15)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // The file with as many records says the same.
        std::string text = std::to_string(c.n) + "\n" + Repeat(c.n, "1 1", "\n") + "\n";
        fake.ScriptFile(temp.Write("many.txt", text));
        EXPECT_FALSE(shell.ReadDataFile(loaded, rules));
        ASSERT_FALSE(fake.MessageBoxes().empty());
        EXPECT_EQ(fake.MessageBoxes().back(), c.message);
        // Drops the events of the file attempt, so the counts below belong to UseRecords alone.
        fake.ClearEvents();
        EXPECT_FALSE(
            shell.UseRecords(loaded, std::vector<Record>(static_cast<size_t>(c.n)), rules));
        EXPECT_EQ(fake.MessageBoxes().back(), c.message);
        EXPECT_EQ(OfKind(fake.NamedEvents(), "msgbox").size(), 1u);
        EXPECT_EQ(fake.NamedEvents().size(), 1u) << "nothing but the message";
        EXPECT_EQ(loaded.length, before.length);
        EXPECT_EQ(fake.Controls(), controls);
    }
    // Just the opening load of three is logged: none of the six refused calls reached the applied
    // hook.
    EXPECT_EQ(applied, (std::vector<int>{3}));
}

// The area check returns a message for a count it refuses and nothing for one it accepts.
// MostRecords gives the limit it sets, the list's own limit when there is no check, and 0 when any
// count above 0 is refused.
TEST_F(UseRecordsTest, MostRecordsIsTheAreaCheckLimit) {
    EXPECT_EQ(RecordShell::MostRecords(rules), 15);
    rules.areaCheck = nullptr;
    EXPECT_EQ(RecordShell::MostRecords(rules), kMaxRecords);
    rules.areaCheck = [](int n) -> std::optional<std::string> {
        if (n > 0) return std::string("no");
        return std::nullopt;
    };
    EXPECT_EQ(RecordShell::MostRecords(rules), 0);
}

}  // namespace
}  // namespace demo::testing
