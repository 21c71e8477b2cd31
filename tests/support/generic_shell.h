// A program straight on the generic shell, shaped like the ones whose workers start their own
// runs: its worker calls BeginRun itself, writes a file line after each pacing point, and
// changes a control after EndRun. Used by the shell's tests on both implementations.
#pragma once

#include <atomic>
#include <fstream>
#include <string>

#include "shell/demo_shell.h"

namespace demo::testing {

enum : int {
    kGenSlider = 1001,
    kGenListing = 1002,
    kGenRun = 1003,    // starts the writing run
    kGenGated = 1004,  // enabled by the run after its EndRun
    kGenMode = 1006,
    kGenNext = 1007,
    kGenSliderLabel = 1009,
    kGenList = 1018,
    kGenExit = 1,
};

inline DialogTemplate GenericDialog() {
    DialogTemplate t;
    t.id = 102;
    t.caption = "Generic";
    t.fontFace = "宋体";
    t.fontPoints = 12;
    t.w = 504;
    t.h = 249;
    t.controls = {
        {kGenSlider, ControlKind::Slider, "", 0, 0, 100, 18},
        {kGenSliderLabel, ControlKind::StaticCentred, "延时控制（快←→慢）", 0, 20, 100, 8},
        {kGenListing, ControlKind::ListBox, "", 0, 30, 100, 100},
        {kGenList, ControlKind::ListView, "", 0, 140, 100, 60},
        {kGenRun, ControlKind::Button, "写文件", 0, 220, 60, 14},
        {kGenGated, ControlKind::Button, "之后", 70, 220, 60, 14},
        {kGenMode, ControlKind::Button, "转为自动", 140, 220, 60, 14},
        {kGenNext, ControlKind::Button, "下一步", 210, 220, 60, 14},
        {kGenExit, ControlKind::DefaultButton, "退  出", 280, 220, 60, 14},
    };
    return t;
}

inline ShellConfig GenericConfig() {
    ShellConfig c;
    c.programName = "Generic";
    c.banner = "Generic";
    c.mainDialog = GenericDialog();
    c.colours = {Fixed(MakeRgb(0, 0, 0)), Fixed(MakeRgb(255, 0, 0)),
                 FromSystem(SysColour::ButtonFace)};
    c.eraseColour = 2;
    c.areaFactor = 0.6;
    c.slider = kGenSlider;
    c.sliderLabel = kGenSliderLabel;
    c.modeButton = kGenMode;
    c.nextButton = kGenNext;
    c.listingBox = kGenListing;
    c.runButtons = {kGenRun, kGenGated};
    return c;
}

class GenericShell : public DemoShell {
  public:
    explicit GenericShell(Platform& p) : DemoShell(p, GenericConfig()) {}
    ~GenericShell() override { Shutdown(); }

    std::string file;  // the run appends one line per step here
    int steps = 5;
    std::atomic<int> runsStarted{0};
    std::atomic<int> linesWritten{0};
    // Set-up ends the program with this code when it is not negative.
    int endAtSetUp = -1;

    void BeginRun() override {
        EnableRunButtons(false);
        EnableModeButton(true);
        if (Manual()) EnableNextButton(true);
    }
    void EndRun() override {
        ClearListingSelection();
        EnableRunButtons(true);
        EnableNextButton(false);
    }

  protected:
    void LayOutControls() override {
        P().SliderSetup(kGenSlider, 0, 5000, 500);
        P().SetSliderPos(kGenSlider, 1000);
        P().ListViewSetup(kGenList, {{"", 40}, {"next", 50}}, {"[ 1]", "[ 2]", "[ 3]"}, false);
        EnableControl(kGenGated, false);
    }
    void AfterInit() override {
        if (endAtSetUp >= 0) {
            MessageBox("主串或模式串为空！");
            EndProgram(endAtSetUp);
        }
    }
    void OnProgramCommand(int id) override {
        if (id != kGenRun) return;
        StartRun([this] {
            runsStarted++;
            BeginRun();  // the worker's own, as in the programs that start their runs so
            for (int k = 1; k <= steps; ++k) {
                WaitStep();
                std::ofstream(file, std::ios::app) << "line " << k << "\n";
                linesWritten++;
            }
            EndRun();
            EnableControl(kGenGated, true);  // after EndRun: a change the GUI must serve
        });
    }
};

}  // namespace demo::testing
