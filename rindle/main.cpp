#include "rindle/rindle_dlg.h"
#include "shell/qt/qt_app.h"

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
    return rindle::CRindleApp::InitInstance(argc, argv);
}
