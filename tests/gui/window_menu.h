// The window menu on Qt (Shift+F10): its entries' states, choosing one, and the pieces of the
// dialogs the programs' own entries open.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <functional>
#include <map>
#include <source_location>
#include <string>

#include "tests/gui/gui_support.h"

namespace demo::gui {

// Opens the window menu with Shift+F10 and hands it to `act`, which closes it or chooses an
// entry; false when no menu opened.
[[nodiscard]] inline bool WithWindowMenu(QtMainWindow* w, const std::function<void(QMenu*)>& act) {
    bool seen = false;
    auto* timer = new QTimer(w);
    QObject::connect(timer, &QTimer::timeout, [timer, act, &seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        seen = true;
        act(menu);
        if (menu->isVisible()) menu->close();
    });
    timer->start(10);
    QTest::keyClick(w, Qt::Key_F10, Qt::ShiftModifier);
    if (!seen) {
        timer->stop();
        timer->deleteLater();
    }
    return seen;
}

// The menu's entries by their text (without the keys), and whether each is enabled.
inline std::map<std::string, bool> MenuStates(QtMainWindow* w) {
    std::map<std::string, bool> states;
    const bool opened = WithWindowMenu(w, [&](QMenu* menu) {
        for (QAction* a : menu->actions())
            states[a->text().section('\t', 0, 0).toStdString()] = a->isEnabled();
    });
    EXPECT_TRUE(opened) << "Shift+F10 opened no menu";
    return states;
}

// Chooses the entry `text` from the window menu; false when there is none or it is off.
[[nodiscard]] inline bool Choose(QtMainWindow* w, const std::string& text) {
    bool chosen = false;
    const bool opened = WithWindowMenu(w, [&](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (a->text().section('\t', 0, 0).toStdString() == text && a->isEnabled()) {
                chosen = true;
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
    });
    return opened && chosen;
}

// The message box a dialog's field check raises over the dialog `dialogCaption`.
inline Expectation ExpectFieldMessage(
    const std::string& dialogCaption, const std::string& caption, const std::string& text,
    std::source_location where = std::source_location::current()) {
    return Expectation(
        "a message box " + Quoted(text) + " over the dialog " + Quoted(dialogCaption),
        [=](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            return box && box->parentWidget() &&
                   box->parentWidget()->windowTitle().toStdString() == dialogCaption &&
                   box->windowTitle().toStdString() == caption && box->text().toStdString() == text;
        },
        [](QWidget* w) {
            const QList<QAbstractButton*> buttons = static_cast<QMessageBox*>(w)->buttons();
            if (buttons.size() == 1) {
                QTest::mouseClick(buttons.front(), Qt::LeftButton);
            } else {
                ADD_FAILURE() << "a message box with " << buttons.size() << " buttons";
                static_cast<QMessageBox*>(w)->reject();
            }
        },
        {}, where);
}

inline QLineEdit* EditOf(QDialog& d, int id) {
    auto* e = d.findChild<QLineEdit*>(QString::number(id));
    if (!e) ADD_FAILURE() << "no edit " << id << " in " << Describe(&d);
    return e;
}

}  // namespace demo::gui
