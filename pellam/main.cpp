#include "pellam/pellam_dlg.h"
#include "shell/qt/qt_app.h"

int main(int argc, char** argv) {
    return demo::RunDemoProgram(argc, argv, [](demo::Platform& p) {
        return std::make_unique<pellam::CPellamDlg>(p);
    });
}
