/*
 * Turns the arguments into a CommandLine and acts on it before the program starts its dialog.
 * StartFromCommandLine gathers the folders the help has to name, passes them to ParseCommandLine,
 * and then either hands back an exit code or applies the options that were set. Parsing only fills
 * in the result and writes to the streams it is given; changing folder and switching on the step
 * control wait until the whole line has been accepted.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "shell/demo_shell.h"
#include "shell/install_paths.h"

// The one version, set in CMakeLists.txt.
#ifndef DEMO_VERSION
#error "DEMO_VERSION comes from CMakeLists.txt"
#endif

namespace demo {

// DEMO_VERSION has to expand to a quoted string, since it initialises a char pointer.
const char* const kVersion = DEMO_VERSION;
const char* const kOwnWorkFolderOption = "--own-work-folder";
const char* const kTeacherOption = "--teacher";

namespace {

void Help(const ProgramInfo& info, const std::string& listingDir, const std::string& workFolder,
          std::ostream& out) {
    out << "Usage: " << info.command << " [OPTION]...\n"
        << info.name << ": " << info.summary << "\n\n"
        << "Options:\n";
    // Programs without the option do not list it, in step with the parser, which refuses it for
    // them. An empty workFolder means that no home folder was found.
    if (info.ownWorkFolderOption) {
        out << "  " << kOwnWorkFolderOption << "  work in " << info.name << "'s own folder,\n"
            << "                     " << (workFolder.empty() ? "(no home folder)" : workFolder)
            << ",\n"
            << "                     made on first use (its menu entry starts it so); without\n"
            << "                     it " << info.name
            << " reads and writes its files in the current folder\n";
    }
    out << "  " << kTeacherOption << "          teacher mode: a strip below the window shows the\n"
        << "                     step (第 k 步 / 共 M 步) and what the run has counted; Home,\n"
        << "                     End and Ctrl+G jump to a step; F9 or a double click marks a\n"
        << "                     listing line, where an automatic run turns manual\n"
        << "  --help             show this help and exit\n"
        << "  --version          show the version and exit\n\n"
        << "Listings: the folder \"text\" under the current folder when there is one, else\n"
        << "the installed listings. Read now from " << listingDir << "\n";
}

}  // namespace

// Reads from left to right and stops at the first answer or refusal, so later arguments go unread:
// "--help --x" exits with 0, "--x --help" with 2. Options set before that point stay set in the
// result, so callers must look at exitCode first.
CommandLine ParseCommandLine(int argc, const char* const* argv, const ProgramInfo& info,
                             const std::string& listingDir, const std::string& workFolder,
                             std::ostream& out, std::ostream& err) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            Help(info, listingDir, workFolder, out);
            cl.exitCode = 0;
            return cl;
        }
        if (arg == "--version") {
            out << info.command << " (" << kPackageName << ") " << kVersion << "\n";
            cl.exitCode = 0;
            return cl;
        }
        // Where the program lacks this option the argument falls through to the refusal below.
        if (info.ownWorkFolderOption && arg == kOwnWorkFolderOption) {
            cl.ownWorkFolder = true;
            continue;
        }
        if (arg == kTeacherOption) {
            cl.teacher = true;
            continue;
        }
        err << info.command << ": "
            << (arg.starts_with('-') ? "unknown option " : "unexpected argument ") << "'" << arg
            << "'\nTry '" << info.command << " --help' for more information.\n";
        cl.exitCode = 2;
        return cl;
    }
    return cl;
}

std::optional<int> StartFromCommandLine(int argc, char** argv, const ProgramInfo& info) {
    SetProgramFile(RunningProgramFile());
    const std::string workFolder =
        info.ownWorkFolderOption ? OwnWorkFolderFor(std::getenv) : std::string();
    std::error_code ec;
    // With the error code passed in, a current folder that cannot be read gives an empty path
    // instead of an exception.
    const std::string here = std::filesystem::current_path(ec).string();
    // The help names the listing folder of the folder the program would work in.
    const bool own = info.ownWorkFolderOption && !workFolder.empty() &&
                     std::any_of(argv + 1, argv + argc, [](const char* arg) {
                         return std::string_view(arg) == kOwnWorkFolderOption;
                     });
    const std::string start = own ? workFolder : here;
    const CommandLine cl =
        ParseCommandLine(argc, argv, info, FindListingFolder(start, InstalledDataDir()).dir,
                         workFolder, std::cout, std::cerr);
    // Tests whether a code is present, not its value: the 0 of --help ends the program as well.
    if (cl.exitCode) return cl.exitCode;
    // Before the dialog is made: its shell then counts steps and the window has the strip.
    if (cl.teacher) DemoShell::SetStepControlDefault(true);
    if (cl.ownWorkFolder) {
        // Asked for its own folder without a home to put it in, the program ends with 1 and does
        // not fall back to the current folder.
        if (workFolder.empty()) {
            std::cerr << info.command << ": no home folder to make its work folder in\n";
            return 1;
        }
        // EnterWorkFolder reports failure as a message; an empty string means the folder was
        // entered.
        if (const std::string problem = EnterWorkFolder(workFolder); !problem.empty()) {
            std::cerr << info.command << ": " << problem << "\n";
            return 1;
        }
    }
    // No code means that the caller goes on to start the program.
    return std::nullopt;
}

}  // namespace demo
