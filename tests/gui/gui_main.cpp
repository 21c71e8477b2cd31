// GUI tests run the real Qt dialogs offscreen on a 1024 x 768 screen (DEMO_GUI_SCREEN=WxH gives
// another). What Qt writes for the process (the screen description, the file dialog's
// settings, its runtime folder) goes to a temporary folder of the process's own, removed at
// the end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "shell/qt/qt_app.h"
#include "tests/support/temp_folder.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::optional<demo::testing::TempFolder> own;
    own.emplace("demo-gui-process");
    const std::filesystem::path dir = own->Path();
    std::filesystem::create_directories(dir / "config");
    std::filesystem::create_directories(dir / "runtime");
    std::filesystem::permissions(dir / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "config").string()));
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((dir / "runtime").string()));
    // A test that checks another screen size runs itself again with DEMO_GUI_SCREEN=WxH.
    int width = 1024, height = 768;
    if (const char* screen = std::getenv("DEMO_GUI_SCREEN"))
        if (std::sscanf(screen, "%dx%d", &width, &height) != 2) width = 1024, height = 768;
    const std::string config = own->Write(
        "screen.json", R"({"windowFrameMargins": false, "screens": [{"name": "s", "x": 0, "y": 0,
        "width": )" + std::to_string(width) +
                           R"(, "height": )" + std::to_string(height) + R"(,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    const QByteArray platform = QByteArray("offscreen:configfile=") + config.c_str();
    if (!std::getenv("DEMO_GUI_REAL_DISPLAY")) qputenv("QT_QPA_PLATFORM", platform);
    int rc = 0;
    {
        QApplication app(argc, argv);
        demo::PrepareApplication();
        rc = RUN_ALL_TESTS();
    }
    own.reset();
    return rc;
}
