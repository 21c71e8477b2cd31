// Where an installed program finds its listings and samples, and where Corvane's own work
// folder lies: the order of the listing folders (the current folder's text/ first, the
// installed listings second, a message naming both when neither exists) on the recording
// implementation, the installed data beside bin/, and the XDG rules for the work folder.
#include "shell/install_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "shell/fake/fake_platform.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_shell.h"

namespace demo::testing {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A prefix with a program in bin/ and the installed data under share/, a folder to start in,
// made current for the test's life; the installed data of the process is that prefix's.
class Installed : public ::testing::Test {
  protected:
    TempFolder root{"install-paths"};
    fs::path prefix = root.Path() / "prefix";
    fs::path start = root.Path() / "start";
    fs::path installedText = prefix / "share" / kPackageName / "text";
    fs::path old = fs::current_path();

    void SetUp() override {
        fs::create_directories(start);
        fs::current_path(start);
        SetProgramFile((prefix / "bin" / "rindle").string());
    }
    void TearDown() override {
        SetProgramFile("");
        fs::current_path(old);
    }

    // The listing box after LoadListing("/zhijie") of a shell set up in `start`.
    std::vector<std::string> ShownListing() {
        FakePlatform fake;
        TestShell shell(fake);
        shell.RunMainDialog();
        shell.LoadListing("/zhijie");
        return fake.Control(1017).entries;
    }
};

TEST_F(Installed, TheListingFolderIsTheCurrentFoldersTextFirstThenTheInstalledOne) {
    struct Case {
        const char* what;
        bool here, installed;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"both: a user's own listings win", true, true, {"own listing\n"}},
        {"only the current folder's", true, false, {"own listing\n"}},
        {"only the installed ones", false, true, {"installed listing\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(start / "text");
        fs::remove_all(prefix);
        if (c.here) WriteFile(start / "text" / "zhijie", "own listing\n");
        if (c.installed) WriteFile(installedText / "zhijie", "installed listing\n");
        EXPECT_EQ(ShownListing(), c.shown);
        const ListingFolder found = FindListingFolder(start.string(), InstalledDataDir());
        EXPECT_EQ(found.dir, (c.here ? start / "text" : installedText).string());
        EXPECT_TRUE(found.tried.empty());
    }
}

TEST_F(Installed, WithNeitherFolderTheMessageNamesBothPlacesLookedIn) {
    const std::vector<std::string> shown = ShownListing();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("zhijie"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find((start / "text").string()), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find(installedText.string()), std::string::npos) << shown[0];
}

TEST_F(Installed, AFileMissingFromAFolderThatExistsIsNamedAsBefore) {
    WriteFile(installedText / "zheban", "another\n");
    const std::vector<std::string> shown = ShownListing();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "（找不到算法文件：" + (installedText / "zhijie").string() + "）");
}

TEST(InstalledData, LiesInShareBesideTheProgramsBinFolder) {
    const std::string share = std::string("/share/") + kPackageName;
    EXPECT_EQ(InstalledDataDirFor("/usr/bin/rindle"), "/usr" + share);
    EXPECT_EQ(InstalledDataDirFor("/tmp/destdir/opt/demos/bin/match"),
              "/tmp/destdir/opt/demos" + share);
    EXPECT_EQ(InstalledDataDirFor("bin/pellam"),
              (fs::current_path() / ("." + share)).lexically_normal().string());
    EXPECT_EQ(InstalledDataDirFor(""), "");
    // No program file set: nothing installed to fall back on, as in the tests and the tracer.
    SetProgramFile("");
    EXPECT_EQ(InstalledDataDir(), "");
    EXPECT_EQ(InstalledSamplesDir(), "");
}

TEST(InstalledData, TheSamplesFolderIsOfferedOnlyWhenItExists) {
    TempFolder root("install-samples");
    SetProgramFile((root.Path() / "bin" / "corvane").string());
    EXPECT_EQ(InstalledSamplesDir(), "") << "no samples installed";
    const fs::path samples = root.Path() / "share" / kPackageName / kSamplesFolderName;
    fs::create_directories(samples);
    EXPECT_EQ(InstalledSamplesDir(), samples.string());
    EXPECT_EQ(samples.filename().string(), "示例数据");
    SetProgramFile("");
}

TEST(OwnWorkFolder, FollowsTheXdgDataHomeElseTheHomeFolder) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::string folder;
    };
    const std::string tail = std::string("/") + kPackageName + "/corvane";
    const Case cases[] = {
        {"XDG_DATA_HOME set",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data/u"}},
         "/data/u" + tail},
        {"XDG_DATA_HOME unset", {{"HOME", "/home/u"}}, "/home/u/.local/share" + tail},
        {"XDG_DATA_HOME empty",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", ""}},
         "/home/u/.local/share" + tail},
        {"a relative XDG_DATA_HOME is ignored",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "data"}},
         "/home/u/.local/share" + tail},
        {"a trailing slash", {{"HOME", "/home/u/"}}, "/home/u/.local/share" + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = OwnWorkFolderFor([&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(folder, c.folder);
        EXPECT_NE(folder, c.env.at("HOME")) << "never the home folder itself";
    }
}

TEST(OwnWorkFolder, EnteringItMakesItAndReportsWhatStandsInTheWay) {
    TempFolder root("work-folder");
    const fs::path old = fs::current_path();
    const fs::path folder = root.Path() / "data" / kPackageName / "corvane";
    EXPECT_EQ(EnterWorkFolder(folder.string()), "");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(fs::current_path(), folder);
    EXPECT_EQ(OwnWorkFolder(), folder.string());
    fs::current_path(old);
    NoteWorkFolder("");

    // A file where the folder should be: refused, nothing noted, the current folder kept.
    std::ofstream(root.Path() / "file") << "x";
    const std::string problem = EnterWorkFolder((root.Path() / "file" / "corvane").string());
    EXPECT_NE(problem.find("file"), std::string::npos) << problem;
    EXPECT_EQ(OwnWorkFolder(), "");
    EXPECT_EQ(fs::current_path(), old);
}

}  // namespace
}  // namespace demo::testing
