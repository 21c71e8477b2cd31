// Corvane started as its menu entry starts it (--own-work-folder, the current folder being
// the home folder): it makes its own folder under the data home, works there with the
// installed listings and samples, names the folder in its About box, and writes nothing into
// the home folder itself. Started from a terminal its About box stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "corvane/corvane_dlg.h"
#include "shell/fake/fake_platform.h"
#include "shell/install_paths.h"
#include "tests/support/temp_folder.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

// Every path under `dir`, relative to it, sorted.
std::vector<std::string> Tree(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.push_back(e.path().lexically_relative(dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

int LineCount(const fs::path& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

demo::DialogData Answer(const std::string& text) {
    return demo::DialogData{0, {{IDC_INPUT, text}}};
}

class FromTheMenu : public ::testing::Test {
  protected:
    demo::testing::TempFolder root{"corvane-menu"};
    fs::path home = root.Path() / "home";
    fs::path prefix = root.Path() / "prefix";
    fs::path share = prefix / "share" / demo::kPackageName;
    fs::path old = fs::current_path();

    void SetUp() override {
        // The installed listings and samples, and the home folder a menu starts programs in.
        fs::create_directories(share);
        fs::copy(fs::path(DEMO_SOURCE_DIR) / "text", share / "text", fs::copy_options::recursive);
        fs::create_directories(share / demo::kSamplesFolderName);
        fs::copy_file(fs::path(DEMO_SOURCE_DIR) / "samples" / "corvane-twenty-records.txt",
                      share / demo::kSamplesFolderName / "corvane-twenty-records.txt");
        fs::create_directories(home);
        fs::current_path(home);
        demo::SetProgramFile((prefix / "bin" / "corvane").string());
    }
    void TearDown() override {
        fs::current_path(old);
        demo::SetProgramFile("");
        demo::NoteWorkFolder("");
    }
};

TEST_F(FromTheMenu, WorksInItsOwnFolderAndWritesNothingIntoTheHomeFolder) {
    const std::map<std::string, std::string> env = {{"HOME", home.string()}};
    const std::string folder = demo::OwnWorkFolderFor([&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
    ASSERT_EQ(folder, (home / ".local" / "share" / demo::kPackageName / "corvane").string());
    ASSERT_FALSE(fs::exists(folder));
    ASSERT_EQ(demo::EnterWorkFolder(folder), "");
    EXPECT_TRUE(fs::is_directory(folder)) << "made on first use";
    // The file dialogs open in the current folder: the work folder.
    EXPECT_EQ(fs::current_path().string(), folder);

    demo::FakePlatform fake({1024, 700}, {1024, 768});
    CCorvaneDlg dlg(fake);
    dlg.RunMainDialog();
    // The About box names the folder.
    bool named = false;
    for (const demo::ControlTemplate& c : dlg.Config().aboutBox.controls)
        named = named || c.text == folder;
    EXPECT_TRUE(named) << "the About box names " << folder;

    fake.SetSliderPos(IDC_SLIDER, 0);
    dlg.OnToggleMode();
    fake.ScriptDialog(Answer("3"));
    fake.ScriptFile((share / demo::kSamplesFolderName / "corvane-twenty-records.txt").string());
    dlg.OnCommand(IDC_MAKE_SMALL);
    ASSERT_TRUE(dlg.WaitForRunEnd()) << "waited for MakeSmallFile to end";
    ASSERT_EQ(dlg.k, 7);
    // The installed listing is shown, not a message that it is missing.
    const std::vector<std::string> listing = fake.Control(IDC_LISTING).entries;
    ASSERT_FALSE(listing.empty());
    EXPECT_NE(listing[0].find("MakeSmallFile"), std::string::npos) << listing[0];

    fake.SetSliderPos(IDC_SLIDER, 0);  // the end of the run set it back
    fake.ScriptDialog(Answer("sorted.txt"));
    dlg.OnCommand(IDC_MAKE_BIG);
    ASSERT_TRUE(dlg.WaitForRunEnd()) << "waited for MakeOneBigFile to end";
    EXPECT_EQ(LineCount(fs::path(folder) / "sorted.txt"), 20);

    const std::vector<std::string> expected = {
        ".local",
        ".local/share",
        std::string(".local/share/") + demo::kPackageName,
        std::string(".local/share/") + demo::kPackageName + "/corvane",
    };
    std::vector<std::string> inFolder;
    for (const char* name : {"0", "1", "2", "3", "4", "5", "6", "sorted.txt"})
        inFolder.push_back(expected.back() + "/" + name);
    std::vector<std::string> all = expected;
    all.insert(all.end(), inFolder.begin(), inFolder.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(Tree(home), all) << "the home folder holds the work folder and nothing else";
}

TEST_F(FromTheMenu, StartedFromATerminalTheAboutBoxIsAsBefore) {
    demo::FakePlatform fake({1024, 700}, {1024, 768});
    CCorvaneDlg dlg(fake);
    const demo::DialogTemplate about = dlg.Config().aboutBox;
    const demo::DialogTemplate plain = CAboutDlg::Template();
    EXPECT_EQ(about.w, plain.w);
    EXPECT_EQ(about.h, plain.h);
    ASSERT_EQ(about.controls.size(), plain.controls.size());
    for (size_t i = 0; i < plain.controls.size(); ++i)
        EXPECT_EQ(about.controls[i].text, plain.controls[i].text);
}

}  // namespace
}  // namespace corvane::testing
