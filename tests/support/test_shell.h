// A minimal program on the shell for tests: Rindle's control ids, no controls of its own.
#pragma once

#include <functional>

#include "shell/demo_shell.h"
#include "shell/fake/fake_platform.h"

namespace demo::testing {

inline ShellConfig TestConfig() {
    ShellConfig c;
    c.programName = "Test";
    c.bannerTitle = "Test";
    c.legendLabels = {"----初始状态", "----已排序   ", "----哨兵       ", "----对比状态",
                      "----移出后   "};
    c.slider = 1010;
    c.sliderLabel = 1012;
    c.modeButton = 1009;
    c.nextButton = 1018;
    c.listingBox = 1017;
    c.listView = 1000;
    c.runButtons = {1001, 1002};
    c.mainDialog.controls = {{1001, ControlKind::Button, "读取数据文件", 0, 0, 53, 14},
                             {1002, ControlKind::Button, "选择排序算法", 0, 0, 53, 14}};
    return c;
}

class TestShell : public DemoShell {
  public:
    explicit TestShell(Platform& p, ShellConfig c = TestConfig()) : DemoShell(p, std::move(c)) {}
    std::function<void(int)> onCommand;

  protected:
    void LayOutControls() override {
        P().SetSliderPos(1010, 1000);
        SetUpRecordList(true);
    }
    void OnProgramCommand(int id) override {
        if (onCommand) onCommand(id);
    }
};

// Events of one kind, in order.
inline std::vector<TraceEvent> OfKind(const std::vector<TraceEvent>& all, std::string_view ev) {
    std::vector<TraceEvent> out;
    for (const auto& e : all)
        if (e.ev == ev) out.push_back(e);
    return out;
}

}  // namespace demo::testing
