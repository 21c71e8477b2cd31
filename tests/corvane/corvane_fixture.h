// Corvane on the recording implementation, in a temporary folder of its own made current
// (Corvane writes its small files and its output there) with a copy of the listings.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "corvane/corvane_dlg.h"
#include "shell/fake/fake_platform.h"
#include "shell/format.h"
#include "tests/support/events.h"
#include "tests/support/eventually.h"
#include "tests/support/run_folder.h"

namespace corvane::testing {

using Pairs = std::vector<std::pair<int, int>>;  // key, otherinfo

inline std::string SourcePath(const std::string& rel) {
    return std::string(DEMO_SOURCE_DIR) + "/" + rel;
}

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// "k o\n" lines of the records.
inline std::string Lines(const Pairs& records) {
    std::string s;
    for (const auto& [key, info] : records)
        s += std::to_string(key) + " " + std::to_string(info) + "\n";
    return s;
}

// The names in a folder, sorted.
inline std::vector<std::string> FolderNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The run folder (text/ copied in, current while the object lives), whose names it lists.
class WorkFolder : public demo::testing::RunFolder {
  public:
    // The folder's names other than text/.
    std::vector<std::string> Files() const {
        std::vector<std::string> names = FolderNames(Path());
        std::erase(names, "text");
        return names;
    }
};

struct Corvane {
    WorkFolder folder;
    demo::FakePlatform fake;
    CCorvaneDlg dlg{fake};

    // Set up in manual mode, as the program starts.
    explicit Corvane(demo::Size client = {1024, 700}) : fake(client, {client.w, client.h + 68}) {
        dlg.RunMainDialog();
    }

    // Automatic mode with no delay: runs end at once. The slider first, so that a worker the
    // switch releases finds it at 0.
    void Automatic() {
        fake.SetSliderPos(IDC_SLIDER, 0);
        if (dlg.Run().RunMode.load() == 0) dlg.OnToggleMode();
    }
    static demo::DialogData Answer(const std::string& text) {
        return demo::DialogData{0, {{IDC_INPUT, text}}};
    }
    // Presses "构造有序小文件" with N typed into dialog 129 and `big` chosen (nullopt: the
    // file dialog cancelled).
    void StartSmall(const std::string& n, std::optional<std::string> big) {
        fake.ScriptDialog(Answer(n));
        fake.ScriptFile(std::move(big));
        dlg.OnCommand(IDC_MAKE_SMALL);
    }
    // The first run to its end in automatic mode.
    void RunSmall(int n, std::optional<std::string> big) {
        Automatic();
        StartSmall(std::to_string(n), std::move(big));
        ASSERT_TRUE(dlg.WaitForRunEnd()) << "waited for MakeSmallFile to end";
    }
    // The second run to its end in automatic mode; nullopt answers dialog 130 with Esc.
    void RunMerge(std::optional<std::string> out) {
        Automatic();
        if (out) {
            fake.ScriptDialog(Answer(*out));
        } else {
            fake.ScriptDialog(std::nullopt);
        }
        dlg.OnCommand(IDC_MAKE_BIG);
        ASSERT_TRUE(dlg.WaitForRunEnd()) << "waited for MakeOneBigFile to end";
    }
    // Steps a manual run on from its first point while `more` holds; fails with `what` when
    // that takes `most` points.
    ::testing::AssertionResult StepWhile(const std::function<bool()>& more, long most,
                                         const std::string& what) {
        long n = 1;
        if (!dlg.WaitForManualPoint(n))
            return ::testing::AssertionFailure() << "waited for point 1";
        while (more()) {
            if (n >= most) return ::testing::AssertionFailure() << what;
            dlg.OnNextStep();
            if (!dlg.WaitForManualPoint(++n))
                return ::testing::AssertionFailure() << "waited for point " << n;
        }
        return ::testing::AssertionSuccess();
    }
    // Small files written by the test itself, for a merge on its own.
    void GivenSmallFiles(const std::vector<Pairs>& files, int n) {
        for (size_t i = 0; i < files.size(); ++i) folder.Write(std::to_string(i), Lines(files[i]));
        dlg.N = n;
        dlg.k = static_cast<int>(files.size());
    }

    std::vector<demo::TraceEvent> Named() const { return fake.NamedEvents(); }
    std::vector<std::string> StepTexts() const {
        std::vector<std::string> out;
        for (const auto& e : fake.NamedEvents())
            if (e.ev == "stepmessage") out.push_back(e.GetStr("text"));
        return out;
    }
    // Rows of a list view as "key other" pairs.
    Pairs Rows(int id) const {
        Pairs out;
        for (const auto& row : fake.Control(id).cells)
            out.emplace_back(std::stoi(row.at(0)), std::stoi(row.at(1)));
        return out;
    }
};

using demo::testing::OfKind;

inline long Count(const std::vector<demo::TraceEvent>& all, const std::string& ev) {
    return static_cast<long>(OfKind(all, ev).size());
}

using demo::testing::Eventually;

}  // namespace corvane::testing
