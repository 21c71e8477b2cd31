#include "corvane/work_folder.h"

#include <algorithm>

#include "corvane/corvane_dlg.h"

namespace corvane {
namespace {

// About how wide a line of the box's 9-point font is in dialog units: a Chinese character
// counts twice an ASCII one.
int TextUnits(const std::string& text) {
    int units = 0;
    for (unsigned char c : text) {
        if (c < 0x80) {
            units += 5;
        } else if (c >= 0xC0) {
            units += 10;  // the lead byte of a multi-byte character
        }
    }
    return units;
}

}  // namespace

demo::DialogTemplate AboutNamingWorkFolder(const std::string& folder) {
    demo::DialogTemplate t = CAboutDlg::Template();
    const std::string label = "有序小文件和排序后的大文件保存在：";
    t.w = std::clamp(std::max(TextUnits(label), TextUnits(folder)) + 20, t.w, 600);
    t.h = 75;
    t.controls = {
        {IDC_MESSAGE, demo::ControlKind::StaticCentred, "", 5, 8, t.w - 10, 10},
        {0, demo::ControlKind::StaticCentred, label, 5, 22, t.w - 10, 10},
        {0, demo::ControlKind::StaticCentred, folder, 5, 34, t.w - 10, 10},
        {1, demo::ControlKind::DefaultButton, "确定", (t.w - 50) / 2, 54, 50, 14},
    };
    return t;
}

}  // namespace corvane
