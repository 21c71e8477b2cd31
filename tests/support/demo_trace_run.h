// Running the demo-trace tool from a test: where it is, and one run of it with its output.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace demo::testing {

// DEMO_TRACE when ctest sets it, else the tool built beside the test binary.
inline std::string DemoTracePath() {
    if (const char* env = std::getenv("DEMO_TRACE"); env && *env) return env;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "demo-trace").string();
}

struct TraceRun {
    int status = -1;  // the tool's exit status; -1 when it did not exit
    std::string out;
};

// Runs demo-trace with `args` in the folder `dir`. A run takes well under a second: one that
// has not ended after a minute is stuck, and fails the test.
inline TraceRun RunDemoTrace(const std::string& args, const std::string& dir = DEMO_SOURCE_DIR) {
    const std::string command =
        "cd '" + dir + "' && timeout -k 5 60 '" + DemoTracePath() + "' " + args;
    TraceRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return run;
    }
    char buf[4096];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, pipe)) > 0;) run.out.append(buf, got);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (run.status == 124) ADD_FAILURE() << "demo-trace did not end within 60 s: " << command;
    return run;
}

}  // namespace demo::testing
