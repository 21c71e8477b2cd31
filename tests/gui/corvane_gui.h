// What Corvane's GUI tests share: the twenty-record big file and its input dialogs answered.
#pragma once

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <source_location>
#include <string>

#include "corvane/corvane_dlg.h"
#include "tests/gui/gui_support.h"

namespace demo::gui {

inline const char* const kTwenty =
    "51 1\n49 2\n39 3\n46 4\n38 5\n29 6\n14 7\n61 8\n15 9\n30 10\n"
    "1 11\n48 12\n52 13\n3 14\n63 15\n27 16\n4 17\n13 18\n89 19\n24 20\n";

// Dialog `id` over `owner`, answered by typing `text` into edit 1031 and confirming it with
// the Enter key or a click on 确定; it must close accepted. Its caption is kept.
inline Expectation ExpectInput(QWidget* owner, int id, const std::string& text, bool enter,
                               std::string* caption = nullptr,
                               std::source_location where = std::source_location::current()) {
    const QString name = QString::number(id);
    return Expectation(
        "dialog " + std::to_string(id) + " over the main window",
        [owner, name](QWidget* w) { return w->objectName() == name && w->parentWidget() == owner; },
        [=](QWidget* w) {
            if (caption) *caption = w->windowTitle().toStdString();
            auto* dlg = static_cast<QDialog*>(w);
            auto* edit = w->findChild<QLineEdit*>(QString::number(corvane::IDC_INPUT));
            if (!edit) {
                ADD_FAILURE() << "no edit " << corvane::IDC_INPUT << " in " << Describe(w);
                dlg->reject();
                return;
            }
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromStdString(text));
            if (enter) {
                QTest::keyClick(edit, Qt::Key_Return);
            } else {
                auto* ok = w->findChild<QPushButton*>(QStringLiteral("1"));
                EXPECT_TRUE(ok && ok->text().toStdString() == "确定");
                PressButton(*dlg, 1);
            }
        },
        [](QDialog&, int result) -> std::string {
            return result == QDialog::Accepted ? "" : "it closed rejected";
        },
        where);
}

// The file dialog titled `title` over `owner`, closed with its Cancel button; it must close
// rejected.
inline Expectation ExpectFileDialogCancelled(
    QWidget* owner, const std::string& title,
    std::source_location where = std::source_location::current()) {
    const QString caption = QString::fromStdString(title);
    return Expectation(
        "the file dialog " + Quoted(title) + " cancelled",
        [owner, caption](QWidget* w) {
            return qobject_cast<QFileDialog*>(w) && w->parentWidget() == owner &&
                   w->windowTitle() == caption;
        },
        [](QWidget* w) {
            auto* dlg = static_cast<QFileDialog*>(w);
            auto* box = dlg->findChild<QDialogButtonBox*>();
            QPushButton* cancel = box ? box->button(QDialogButtonBox::Cancel) : nullptr;
            if (!cancel) {
                ADD_FAILURE() << "no Cancel button in " << Describe(w);
                dlg->reject();
                return;
            }
            QTest::mouseClick(cancel, Qt::LeftButton);
        },
        [](QDialog&, int result) -> std::string {
            return result == QDialog::Rejected ? "" : "it closed accepted";
        },
        where);
}

}  // namespace demo::gui
