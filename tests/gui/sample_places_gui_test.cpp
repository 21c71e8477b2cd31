// The data-file dialog of an installed program offers the installed samples in its side bar,
// named 示例数据 and shown whole, whatever folder it opens in; a sample chosen there loads.
// A program without installed data (a build tree) offers no such place.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFontMetrics>
#include <QListView>
#include <QSettings>
#include <QTableWidget>
#include <QUrl>
#include <filesystem>

#include "pellam/pellam_dlg.h"
#include "shell/install_paths.h"
#include "tests/gui/gui_support.h"

namespace demo::gui {
namespace {

namespace fs = std::filesystem;
using namespace demo::testing;

// What the side bar showed when the dialog opened.
struct SideBar {
    QList<QUrl> places;
    int width = 0;      // the side bar's least width
    int textWidth = 0;  // what 示例数据 needs in its font
};

// The data-file dialog: its side bar noted, then `path` typed and accepted.
Expectation NoteSideBarAndChoose(QWidget* owner, const std::string& path, SideBar& seen) {
    const QString file = QString::fromStdString(path);
    return Expectation(
        "the data-file dialog, its side bar noted",
        [owner](QWidget* w) { return qobject_cast<QFileDialog*>(w) && w->parentWidget() == owner; },
        [file, &seen](QWidget* w) {
            auto* dlg = static_cast<QFileDialog*>(w);
            seen.places = dlg->sidebarUrls();
            if (auto* bar = dlg->findChild<QListView*>(QStringLiteral("sidebar"))) {
                seen.width = bar->minimumWidth();
                seen.textWidth = QFontMetrics(bar->font())
                                     .horizontalAdvance(QString::fromUtf8(kSamplesFolderName));
            }
            if (auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(file);
            QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
        },
        [](QDialog&, int result) -> std::string {
            return result == QDialog::Accepted ? "" : "it closed rejected";
        },
        std::source_location::current());
}

class SamplePlaces : public ::testing::Test {
  protected:
    RunFolder folder;  // the folder the dialog opens in: no samples there
    TempFolder prefix{"sample-places"};
    fs::path samples = prefix.Path() / "share" / kPackageName / kSamplesFolderName;

    void SetUp() override {
        fs::create_directories(samples);
        fs::copy_file(fs::path(DEMO_SOURCE_DIR) / "samples" / "pellam-eight-records.txt",
                      samples / "pellam-eight-records.txt");
    }
    void TearDown() override { SetProgramFile(""); }
};

TEST_F(SamplePlaces, TheInstalledSamplesAreInTheSideBarAndASampleFromThereLoads) {
    SetProgramFile((prefix.Path() / "bin" / "pellam").string());
    Program<pellam::CPellamDlg> prog;
    SideBar seen;
    Expectation file =
        NoteSideBarAndChoose(prog.Window(), (samples / "pellam-eight-records.txt").string(), seen);
    prog.Click(pellam::IDC_READ_FILE);
    ASSERT_TRUE(file.Wait());
    EXPECT_TRUE(seen.places.contains(QUrl::fromLocalFile(QString::fromStdString(samples.string()))))
        << "the side bar offers " << samples;
    EXPECT_GT(seen.width, seen.textWidth) << "示例数据 is shown whole";
    EXPECT_EQ(prog.Find<QTableWidget>(pellam::IDC_LIST)->item(1, 1)->text().toStdString(), "49");
    // Qt's file-dialog settings, which every Qt program shares, keep no trace of the place.
    QSettings shared(QSettings::UserScope, QStringLiteral("QtProject"));
    const QString kept =
        shared.value(QStringLiteral("FileDialog/shortcuts")).toStringList().join(' ');
    EXPECT_FALSE(kept.contains(QString::fromUtf8(kSamplesFolderName))) << kept.toStdString();
}

TEST_F(SamplePlaces, AProgramWithoutInstalledDataOffersNoSamplesPlace) {
    Program<pellam::CPellamDlg> prog;
    SideBar seen;
    Expectation file =
        NoteSideBarAndChoose(prog.Window(), folder.Write("three.txt", "3\n3 1\n1 2\n2 3\n"), seen);
    prog.Click(pellam::IDC_READ_FILE);
    ASSERT_TRUE(file.Wait());
    for (const QUrl& place : seen.places)
        EXPECT_NE(place.fileName().toStdString(), kSamplesFolderName);
}

}  // namespace
}  // namespace demo::gui
