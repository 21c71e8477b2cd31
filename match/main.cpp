#include "match/match_dlg.h"
#include "shell/command_line.h"
#include "shell/qt/qt_app.h"
#include "shell/qt/qt_desktop_entry.h"

namespace match {

// The application: runs the main dialog modally; the program ends when it closes, with the
// code set-up gave it when the strings were empty.
struct CMatchApp {
    static int InitInstance(int argc, char** argv) {
        return demo::RunDemoProgram(
            argc, argv, [](demo::Platform& p) { return std::make_unique<CMatchDlg>(p); });
    }
};

}  // namespace match

int main(int argc, char** argv) {
    demo::ProgramInfo info{
        "match", "Match",
        "naive and KMP pattern matching, next and nextval, animated step by step"};
    if (const std::optional<int> done = demo::StartFromCommandLine(argc, argv, info)) return *done;
    demo::NameDesktopEntry("org.algorithmdemos.match");
    return match::CMatchApp::InitInstance(argc, argv);
}
