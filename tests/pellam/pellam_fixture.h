// Pellam on the recording implementation: the dialog set up in the source folder (so that
// the listing files are found), data files written to a temporary folder, runs driven to
// their end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pellam/pellam_dlg.h"
#include "shell/fake/fake_platform.h"
#include "tests/support/events.h"
#include "tests/support/run_folder.h"

namespace pellam::testing {

using Pairs = std::vector<std::pair<int, int>>;  // key, otherinfo

inline std::string SourcePath(const std::string& rel) {
    return std::string(DEMO_SOURCE_DIR) + "/" + rel;
}

// A data file of the given records in a folder of its own, removed with the object.
class DataDir {
  public:
    std::string Write(const Pairs& records, const std::string& name = "data.txt") {
        std::string text = std::to_string(records.size()) + "\n";
        for (const auto& [key, info] : records)
            text += std::to_string(key) + " " + std::to_string(info) + "\n";
        return dir_.Write(name, text);
    }
    // Keys 1..n with otherinfo 1..n.
    std::string WriteCount(int n) {
        Pairs p;
        for (int i = 1; i <= n; ++i) p.emplace_back(i, i);
        return Write(p, "n" + std::to_string(n) + ".txt");
    }

  private:
    demo::testing::TempFolder dir_{"pellam-test"};
};

struct Pellam {
    demo::testing::RunFolder folder;  // with the listings, made current
    demo::FakePlatform fake;
    CPellamDlg dlg{fake};

    // Set up in manual mode, as the program starts.
    explicit Pellam(demo::Size client = {1024, 700}) : fake(client, {client.w, client.h + 68}) {
        dlg.RunMainDialog();
    }

    // Automatic mode with no delay: runs end at once.
    void Automatic() {
        if (dlg.Run().RunMode.load() == 0) dlg.OnToggleMode();
        fake.SetSliderPos(IDC_SLIDER, 0);
    }
    // True when the file was accepted (no message box).
    bool Read(const std::string& path) {
        const size_t before = fake.MessageBoxes().size();
        fake.ScriptFile(path);
        dlg.OnReadDataFile();
        return fake.MessageBoxes().size() == before;
    }
    // Presses "演示Pellam" and answers the chooser with OK and `kind`, or Esc for nullopt.
    void Start(std::optional<int> kind) {
        fake.ClearEvents();
        if (kind) {
            demo::DialogData answer;
            answer.radio = *kind;
            fake.ScriptDialog(answer);
        } else {
            fake.ScriptDialog(std::nullopt);
        }
        dlg.OnDemoHeapSort();
    }
    // A whole run in automatic mode; the slider is put back to 1000 by every run's end.
    void RunToEnd(std::optional<int> kind) {
        Automatic();
        Start(kind);
        ASSERT_TRUE(dlg.WaitForRunEnd()) << "waited for the run to end";
    }

    std::string CellText(int row, int col) const { return fake.Cell(IDC_LIST, row, col); }
    std::optional<demo::Rgb> RowRgb(int row) const { return fake.RowColour(IDC_LIST, row); }
    std::vector<demo::TraceEvent> Named() const { return fake.NamedEvents(); }
};

using demo::testing::OfKind;

}  // namespace pellam::testing
