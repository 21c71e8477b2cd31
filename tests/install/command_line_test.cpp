// The command line, read before any window: --help and --version answer on standard output
// and end with 0, anything unknown is refused on standard error with 2, and only Corvane
// takes the option its menu entry passes.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "shell/install_paths.h"

namespace demo::testing {
namespace {

// Each test goes through Parse, which hands ParseCommandLine a made-up argument list, fixed folder
// paths and string streams in place of the real outputs. The result and both captured texts come
// back together in a Parsed, so a test can check what was decided and on which stream it was said.
// One table covers the accepted and refused arguments; the two tests after it look closer at the
// version line and the help text.
const ProgramInfo kRindle{"rindle", "Rindle", "insertion sorts", false};
const ProgramInfo kCorvane{"corvane", "Corvane", "external sort", true};

struct Parsed {
    CommandLine cl;
    std::string out, err;
};

Parsed Parse(const ProgramInfo& info, std::vector<const char*> args) {
    // The command takes the place of argv[0], so {"--help"} becomes {"rindle", "--help"} with a
    // count of 2. The list is taken by value, which leaves the caller's row unchanged.
    args.insert(args.begin(), info.command.c_str());
    std::ostringstream out, err;
    Parsed p;
    p.cl = ParseCommandLine(static_cast<int>(args.size()), args.data(), info, "/x/share/text",
                            "/home/u/.local/share/algorithm-demos/corvane", out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(CommandLine, AnswersRefusesOrStartsTheProgram) {
    struct Case {
        const char* what;
        const ProgramInfo& info;
        std::vector<const char*> args;
        // Empty means the program goes on to start; a number is the code it ends with at once.
        std::optional<int> exit;
        // Expected even when the line is refused or answered: {"--own-work-folder", "-v"} ends
        // with 2 and still has this set.
        bool own;
        const char* outHas;  // nullptr: nothing on standard output
        const char* errHas;  // nullptr: nothing on standard error
        // Last and defaulted, so only the rows with an accepted --teacher need to name it.
        bool teacher = false;
    };
    const Case cases[] = {
        {"no argument starts the program", kRindle, {}, std::nullopt, false, nullptr, nullptr},
        {"--help", kRindle, {"--help"}, 0, false, "Usage: rindle", nullptr},
        {"--version", kRindle, {"--version"}, 0, false, "rindle (", nullptr},
        {"an unknown option",
         kRindle,
         {"--frobnicate"},
         2,
         false,
         nullptr,
         "unknown option '--frobnicate'"},
        {"a single-dash option", kRindle, {"-x"}, 2, false, nullptr, "unknown option '-x'"},
        {"a file name", kRindle, {"data.txt"}, 2, false, nullptr, "unexpected argument 'data.txt'"},
        {"Corvane's option is not Rindle's",
         kRindle,
         {"--own-work-folder"},
         2,
         false,
         nullptr,
         "unknown option '--own-work-folder'"},
        {"Corvane from its menu entry",
         kCorvane,
         {"--own-work-folder"},
         std::nullopt,
         true,
         nullptr,
         nullptr},
        {"--help after the option",
         kCorvane,
         {"--own-work-folder", "--help"},
         0,
         true,
         "--own-work-folder",
         nullptr},
        {"a refusal after the option",
         kCorvane,
         {"--own-work-folder", "-v"},
         2,
         true,
         nullptr,
         "unknown option '-v'"},
        {"teacher mode", kRindle, {"--teacher"}, std::nullopt, false, nullptr, nullptr, true},
        {"Corvane's teacher entry",
         kCorvane,
         {"--own-work-folder", "--teacher"},
         std::nullopt,
         true,
         nullptr,
         nullptr,
         true},
        {"teacher mode takes no value",
         kRindle,
         {"--teacher=1"},
         2,
         false,
         nullptr,
         "unknown option '--teacher=1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed p = Parse(c.info, c.args);
        // Compares optionals, so an exit code of 0 does not pass for an empty one.
        EXPECT_EQ(p.cl.exitCode, c.exit);
        EXPECT_EQ(p.cl.ownWorkFolder, c.own);
        EXPECT_EQ(p.cl.teacher, c.teacher);
        if (c.outHas) {
            EXPECT_NE(p.out.find(c.outHas), std::string::npos) << p.out;
        } else {
            // An answer that belongs on standard error must leave nothing here, and the other way
            // round below.
            EXPECT_EQ(p.out, "");
        }
        if (c.errHas) {
            EXPECT_NE(p.err.find(c.errHas), std::string::npos) << p.err;
            // No refused argument in the table contains --help, so a match can't come from the
            // message quoting it back.
            EXPECT_NE(p.err.find("--help"), std::string::npos) << "points to the help: " << p.err;
        } else {
            EXPECT_EQ(p.err, "");
        }
    }
}

TEST(CommandLine, TheVersionIsTheOneCMakeSets) {
    const Parsed p = Parse(kRindle, {"--version"});
    // The whole output is compared, so an extra line or a missing newline fails too.
    EXPECT_EQ(p.out, std::string("rindle (") + kPackageName + ") " + DEMO_PROJECT_VERSION + "\n");
    // Compares the characters; EXPECT_EQ on C strings would compare addresses.
    EXPECT_STREQ(kVersion, DEMO_PROJECT_VERSION);
}

TEST(CommandLine, TheHelpNamesTheListingsAndCorvanesWorkFolder) {
    const Parsed rindle = Parse(kRindle, {"--help"});
    EXPECT_NE(rindle.out.find("/x/share/text"), std::string::npos) << rindle.out;
    // Rindle refuses this option, so its help must not offer it.
    EXPECT_EQ(rindle.out.find("--own-work-folder"), std::string::npos) << rindle.out;
    EXPECT_NE(rindle.out.find("--teacher"), std::string::npos) << rindle.out;
    const Parsed corvane = Parse(kCorvane, {"--help"});
    // Parse passes this folder for both programs; it is looked for only in Corvane's help.
    EXPECT_NE(corvane.out.find("/home/u/.local/share/algorithm-demos/corvane"), std::string::npos)
        << corvane.out;
}

}  // namespace
}  // namespace demo::testing
