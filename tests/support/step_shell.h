// A program on the generic shell whose run changes everything a step back must put back:
// drawing made of frames, list-view cells and colours, the listing's line, a control's text,
// a dialog answered on the worker and a message box. Used by the shell's tests of going back
// on both implementations.
#pragma once

#include <optional>
#include <string>

#include "shell/format.h"
#include "tests/support/generic_shell.h"

namespace demo::testing {

inline constexpr int kStepEdit = 1100;

inline DialogTemplate StepQuestion() {
    DialogTemplate t;
    t.id = 130;
    t.caption = "问题";
    t.fontFace = "System";
    t.w = 200;
    t.h = 70;
    t.controls = {
        {0, ControlKind::Static, "名字：", 10, 10, 180, 10},
        {kStepEdit, ControlKind::Edit, "", 10, 28, 180, 12},
        {1, ControlKind::DefaultButton, "确定", 75, 48, 50, 14},
    };
    return t;
}

class StepShell : public GenericShell {
  public:
    using GenericShell::GenericShell;

    int steps = 6;
    int askAt = 2;   // the step whose dialog the worker asks
    int boxAt = 3;   // the step that shows a message box
    int fileAt = 0;  // the step whose file dialog the worker asks; 0 for none
    int frames = 4;
    std::atomic<int> passes{0};

  protected:
    void OnProgramCommand(int id) override {
        if (id != kGenRun) return;
        BeginRun();
        LoadListing("/zhijie");
        StartRun([this] {
            passes++;
            CColorListCtrl list = ListView(kGenList);
            std::string answer;
            for (int k = 1; k <= steps; ++k) {
                for (int f = 1; f <= frames; ++f) {
                    DrawCircle(30 * k + 4 * f, 40, 10, k % 2, 0);
                    FrameDelay();
                }
                list.SetItemText(k % 3, 1, Format("%d", k));
                list.SetRowColor(k % 3, k % 2);
                SelectListingLine(k % 2 == 0 ? 0 : -1);
                SetControlText(kGenGated, Format("第%d步", k));
                if (k == askAt) {
                    DialogData d;
                    d.edits = {{kStepEdit, ""}};
                    if (AskDialog(StepQuestion(), d)) answer = d.edits[0].second;
                    DrawText(10, 80, answer, 1, {});
                }
                if (k == fileAt) {
                    const std::optional<std::string> file =
                        AskFile("打开", {{"文本(*.txt)", "*.txt"}});
                    DrawText(10, 100, file.value_or("（无）"), 0, {});
                }
                if (k == boxAt) MessageBox(Format("第%d步", k));
                WaitStep();
            }
            EndRun();
        });
    }
};

}  // namespace demo::testing
