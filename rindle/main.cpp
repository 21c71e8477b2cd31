/*
 * Starts the insertion sort demo: a launch that the command line settles returns its exit code at
 * once, and any other names the desktop entry and then runs the dialog.
 */
#include "rindle/rindle_dlg.h"
#include "shell/command_line.h"
#include "shell/qt/qt_app.h"
#include "shell/qt/qt_desktop_entry.h"

namespace rindle {

// The application: runs the main dialog modally; the program ends when it closes.
struct CRindleApp {
    static int InitInstance(int argc, char** argv) {
        return demo::RunDemoProgram(
            argc, argv, [](demo::Platform& p) { return std::make_unique<CRindleDlg>(p); });
    }
};

}  // namespace rindle

int main(int argc, char** argv) {
    demo::ProgramInfo info{
        "rindle", "Rindle",
        "straight insertion, binary insertion and 2-way insertion sort, animated step by step"};
    // Tested for presence, not value, so an exit code of 0 also returns.
    if (const std::optional<int> done = demo::StartFromCommandLine(argc, argv, info)) return *done;
    demo::NameDesktopEntry("org.algorithmdemos.rindle");
    return rindle::CRindleApp::InitInstance(argc, argv);
}
