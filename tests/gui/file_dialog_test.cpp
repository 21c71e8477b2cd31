// The programs' file dialog as a user reads it: in Chinese whatever the machine's locale (the
// size in 字节, a folder a 文件夹, the date as zh_CN writes it), and every column wide enough
// for its texts.
#include <gtest/gtest.h>

#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>
#include <cstdlib>

#include "rindle/rindle_dlg.h"
#include "tests/gui/gui_support.h"

namespace demo::gui {
namespace {

struct Seen {
    bool loaded = false;
    QSize dialog;
    // The row of each name: its size, type and date, as shown.
    std::map<std::string, std::vector<std::string>> rows;
    std::vector<std::string> headers;
    std::vector<std::string> cut;  // what does not show whole
};

// Reads the dialog's detail view once the folder is listed, then closes the dialog.
void Read(QFileDialog& dlg, Seen& seen, const std::vector<std::string>& names) {
    auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) {
        ADD_FAILURE() << "no detail view in " << Describe(&dlg);
        return;
    }
    QAbstractItemModel* model = view->model();
    const auto rowOf = [&](const std::string& name) {
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < model->rowCount(root); ++r)
            if (model->index(r, 0, root).data().toString().toStdString() == name)
                return model->index(r, 0, root);
        return QModelIndex();
    };
    seen.loaded = PumpUntil("the folder listed", [&] {
        for (const std::string& n : names) {
            const QModelIndex i = rowOf(n);
            if (!i.isValid() || i.siblingAtColumn(3).data().toString().isEmpty()) return false;
        }
        return true;
    });
    seen.dialog = dlg.size();
    if (std::getenv("DEMO_SCREENSHOTS"))
        dlg.grab().save(QString::fromUtf8(std::getenv("DEMO_SCREENSHOTS")) + "/file-dialog.png");
    QHeaderView* header = view->header();
    for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
        seen.headers.push_back(model->headerData(c, Qt::Horizontal).toString().toStdString());
        if (header->isSectionHidden(c)) continue;
        const int room = header->sectionSize(c);
        if (header->sectionSizeHint(c) > room)
            seen.cut.push_back("the header \"" + seen.headers.back() + "\" needs " +
                               std::to_string(header->sectionSizeHint(c)) + " of " +
                               std::to_string(room));
        if (c == 0) continue;  // names are as long as the user's files
        // What the view needs to show the column's cells whole, padding and margins included.
        const int need = static_cast<QAbstractItemView*>(view)->sizeHintForColumn(c);
        if (need > room) {
            std::string texts;
            for (const std::string& n : names)
                texts += " \"" + rowOf(n).siblingAtColumn(c).data().toString().toStdString() + "\"";
            seen.cut.push_back("column " + std::to_string(c) + " (" + texts + " ) needs " +
                               std::to_string(need) + " of " + std::to_string(room));
        }
    }
    for (const std::string& n : names) {
        const QModelIndex i = rowOf(n);
        for (int c = 1; c <= 3; ++c)
            seen.rows[n].push_back(i.siblingAtColumn(c).data().toString().toStdString());
    }
}

TEST(FileDialogGui, SpeaksChineseAndShowsItsColumnsWhole) {
    RunFolder folder;
    const std::string file = folder.Write("ten.txt", std::string(108, 'x'));
    Program<rindle::CRindleDlg> prog;
    Seen seen;
    const std::vector<std::string> names = {"ten.txt", "text"};
    Expectation dialog(
        "the file dialog, read and closed",
        [&](QWidget* w) {
            return qobject_cast<QFileDialog*>(w) && w->parentWidget() == prog.Window();
        },
        [&](QWidget* w) {
            Read(*static_cast<QFileDialog*>(w), seen, names);
            static_cast<QDialog*>(w)->reject();
        },
        {}, std::source_location::current());
    prog.Click(rindle::IDC_READ_FILE);
    ASSERT_TRUE(dialog.Wait());
    ASSERT_TRUE(seen.loaded);
    const QLocale zh(QLocale::Chinese, QLocale::China);
    const QDateTime modified = QFileInfo(QString::fromStdString(file)).lastModified();
    EXPECT_EQ(seen.rows["ten.txt"][0], zh.formattedDataSize(108).toStdString());
    EXPECT_EQ(seen.rows["ten.txt"][0], "108 字节");
    EXPECT_EQ(seen.rows["text"][1], "文件夹");
    EXPECT_EQ(seen.rows["ten.txt"][2], zh.toString(modified, QLocale::ShortFormat).toStdString());
    for (const std::string& h : seen.headers)
        EXPECT_EQ(h.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
            << "a header in English: " << h;
    EXPECT_TRUE(seen.cut.empty()) << [&] {
        std::string s = "cut at " + std::to_string(seen.dialog.width()) + "x" +
                        std::to_string(seen.dialog.height()) + ":";
        for (const std::string& c : seen.cut) s += "\n  " + c;
        return s;
    }();
    const QSize screen = prog.Window()->screen()->availableGeometry().size();
    EXPECT_LE(seen.dialog.width(), screen.width());
    EXPECT_LE(seen.dialog.height(), screen.height());
}

}  // namespace
}  // namespace demo::gui
