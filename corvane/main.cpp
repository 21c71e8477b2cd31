#include "corvane/corvane_dlg.h"
#include "shell/command_line.h"
#include "shell/qt/qt_app.h"
#include "shell/qt/qt_desktop_entry.h"

namespace corvane {

// The application: runs the main dialog modally; the program ends when it closes.
struct CCorvaneApp {
    static int InitInstance(int argc, char** argv) {
        return demo::RunDemoProgram(
            argc, argv, [](demo::Platform& p) { return std::make_unique<CCorvaneDlg>(p); });
    }
};

}  // namespace corvane

int main(int argc, char** argv) {
    demo::ProgramInfo info{
        "corvane", "Corvane",
        "external sort by a k-way merge through a loser tree, animated step by step"};
    info.ownWorkFolderOption = true;  // its menu entry gives it a folder of its own
    if (const std::optional<int> done = demo::StartFromCommandLine(argc, argv, info)) return *done;
    demo::NameDesktopEntry("org.algorithmdemos.corvane");
    return corvane::CCorvaneApp::InitInstance(argc, argv);
}
