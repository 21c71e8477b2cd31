// GUI tests run the real Qt dialogs offscreen on a 1024 x 768 screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdlib>

#include "shell/qt/qt_app.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const QString config = QDir::temp().filePath(
        QStringLiteral("demo_gui_screen_%1.json").arg(QCoreApplication::applicationPid()));
    {
        QFile f(config);
        if (f.open(QIODevice::WriteOnly))
            f.write(R"({"windowFrameMargins": false, "screens": [{"name": "s", "x": 0, "y": 0,
                "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    const QByteArray platform = ("offscreen:configfile=" + config).toUtf8();
    if (!std::getenv("DEMO_GUI_REAL_DISPLAY")) qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);
    demo::PrepareApplication();
    const int rc = RUN_ALL_TESTS();
    QFile::remove(config);
    return rc;
}
