/*
 * Starts the heap sort demo: the command line is handled first and may end the program, then the
 * desktop entry is named and the dialog built for the platform it is given.
 */
#include "pellam/pellam_dlg.h"
#include "shell/command_line.h"
#include "shell/qt/qt_app.h"
#include "shell/qt/qt_desktop_entry.h"

namespace pellam {

// The application: runs the main dialog modally; the program ends when it closes.
struct CPellamApp {
    static int InitInstance(int argc, char** argv) {
        return demo::RunDemoProgram(
            argc, argv, [](demo::Platform& p) { return std::make_unique<CPellamDlg>(p); });
    }
};

}  // namespace pellam

int main(int argc, char** argv) {
    demo::ProgramInfo info{"pellam", "Pellam",
                           "heap sort with a small-top or big-top heap, animated step by step"};
    // An engaged result is the exit code, zero included.
    if (const std::optional<int> done = demo::StartFromCommandLine(argc, argv, info)) return *done;
    demo::NameDesktopEntry("org.algorithmdemos.pellam");
    return pellam::CPellamApp::InitInstance(argc, argv);
}
