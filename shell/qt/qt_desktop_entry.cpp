/*
 * Passes the menu entry's name to Qt's application-wide setting.
 */
#include "shell/qt/qt_desktop_entry.h"

#include <QGuiApplication>

namespace demo {

void NameDesktopEntry(const std::string& id) {
    QGuiApplication::setDesktopFileName(QString::fromStdString(id));
}

}  // namespace demo
