// The programs' command line, read before any window opens: --help and --version answer and
// end the program, an unknown argument is refused, and Corvane's menu entry asks for its own
// work folder.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace demo {

// The version of the suite, set once in CMakeLists.txt.
extern const char* const kVersion;

struct ProgramInfo {
    std::string command;  // "rindle"
    std::string name;     // "Rindle"
    std::string summary;  // one line: what the program shows
    // Corvane: --own-work-folder, which its menu entry passes.
    bool ownWorkFolderOption = false;
};

// The option that makes Corvane work in its own folder rather than in the current one.
extern const char* const kOwnWorkFolderOption;
// Every program's teacher mode: where the run stands and its counts on a strip below the
// window, jumps to any step, and marks on listing lines.
extern const char* const kTeacherOption;

struct CommandLine {
    // Set when the program ends at once with this code (an answer or a refusal).
    std::optional<int> exitCode;
    bool ownWorkFolder = false;
    bool teacher = false;
};

// Reads the arguments; --help and --version write to `out` (exit 0), a refusal to `err`
// (exit 2). `listingDir` and `workFolder` are what the help names.
CommandLine ParseCommandLine(int argc, const char* const* argv, const ProgramInfo& info,
                             const std::string& listingDir, const std::string& workFolder,
                             std::ostream& out, std::ostream& err);

// What main does before the application starts: notes where the program is installed, reads
// the command line, enters Corvane's own work folder when asked to, and turns on the step
// control of the shell the program makes for teacher mode. Set when the program ends at once
// with this code.
std::optional<int> StartFromCommandLine(int argc, char** argv, const ProgramInfo& info);

}  // namespace demo
