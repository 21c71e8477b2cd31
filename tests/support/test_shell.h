// A minimal record-sorting program for tests: Rindle's control ids, no controls of its own.
#pragma once

#include <functional>
#include <optional>

#include "shell/fake/fake_platform.h"
#include "shell/format.h"
#include "sorting/record_shell.h"
#include "tests/support/events.h"

namespace demo::testing {

inline RecordProgram TestProgram() {
    RecordProgram p;
    p.column = {"Test",
                1010,
                1012,
                1013,
                "L.r",
                1000,
                true,
                1014,
                "算法",
                1017,
                {1001, 1002, 1009, 1018, 1},
                {"读取数据文件", "选择排序算法", "转为手动", "下一步", "退   出"}};
    p.legendLabels = RecordLegend("----哨兵       ");
    p.pathFrames = {1, 10, 1};
    return p;
}

// The rules of the test shell's data file: caption 1013, run button 1002, at most 15 records
// in the drawing area.
inline DataFileRules TestShellRules() {
    DataFileRules rules;
    rules.captionId = 1013;
    rules.captionFormat = "L.r   L.length=%d";
    rules.runButton = 1002;
    rules.areaCheck = [](int n) -> std::optional<std::string> {
        if (n > 15) return Format("待排序记录过多，无法在绘图区中显示!(允许最大记录数为：%d)", 15);
        return std::nullopt;
    };
    return rules;
}

class TestShell : public RecordShell {
  public:
    explicit TestShell(Platform& p, RecordProgram program = TestProgram())
        : RecordShell(p, std::move(program)) {}
    std::function<void(int)> onCommand;

  protected:
    void LayOutControls() override {
        P().SetSliderPos(1010, 1000);
        SetUpRecordList(true);
    }
    void OnProgramCommand(int id) override {
        if (onCommand) onCommand(id);
    }
    // As Rindle: the legend at every paint.
    void PaintOver(const Rect& area) override {
        PaintLegend(area);
        RecordShell::PaintOver(area);
    }
};

}  // namespace demo::testing
