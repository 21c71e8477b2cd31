// What Match's GUI tests share: dialog 127 answered by typing, and Match's message boxes.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <source_location>
#include <string>

#include "match/match_dlg.h"
#include "tests/gui/gui_support.h"

namespace demo::gui {

// Types the three texts into dialog 127 and presses its OK button.
inline void FillInput(QWidget* dlg, const std::string& s, const std::string& t,
                      const std::string& pos) {
    ASSERT_EQ(dlg->windowTitle().toStdString(), "请输入主串和模式串");
    const std::pair<int, const std::string*> fields[] = {
        {match::IDC_MAIN_TEXT, &s}, {match::IDC_PATTERN_TEXT, &t}, {match::IDC_START_POS, &pos}};
    for (const auto& [id, text] : fields) {
        auto* edit = dlg->findChild<QLineEdit*>(QString::number(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->selectAll();
        const QString typed = QString::fromStdString(*text);
        // Key clicks exist for the keys of a keyboard; other characters come as input would.
        if (std::all_of(text->begin(), text->end(), [](char c) { return c > 0; })) {
            QTest::keyClicks(edit, typed);
        } else {
            edit->insert(typed);
        }
    }
    auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("1"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
}

// Dialog 127, over whatever window: set-up opens it before the test has the main window.
inline Expectation ExpectInput(std::function<void(QDialog&)> answer, int result,
                               std::source_location where = std::source_location::current()) {
    return Expectation(
        "dialog 127 \"请输入主串和模式串\"",
        [](QWidget* w) {
            return w->objectName() == "127" && w->windowTitle() == "请输入主串和模式串";
        },
        [answer](QWidget* w) { answer(*static_cast<QDialog*>(w)); },
        [result](QDialog&, int got) -> std::string {
            if (got == result) return {};
            return "it closed with result " + std::to_string(got);
        },
        where);
}

// A message box of Match, over whatever window; its text is kept in `text`.
inline Expectation ExpectMatchBox(std::string* text, std::function<void(QMessageBox&)> answer = {},
                                  std::source_location where = std::source_location::current()) {
    return Expectation(
        "a message box \"Match\"",
        [](QWidget* w) { return qobject_cast<QMessageBox*>(w) && w->windowTitle() == "Match"; },
        [text, answer](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            *text = box->text().toStdString();
            if (answer) {
                answer(*box);
            } else {
                QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
            }
        },
        {}, where);
}

}  // namespace demo::gui
