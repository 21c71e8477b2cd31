#include "corvane/corvane_dlg.h"
#include "shell/qt/qt_app.h"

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
    return corvane::CCorvaneApp::InitInstance(argc, argv);
}
