/*
 * Starts a demo program and turns its main dialog's run into a process exit code. The
 * application-wide settings (font substitutes, locale, Qt's translations, window icon) are made
 * once the QApplication exists and before the platform and shell are built, so that windows opened
 * later find them in place.
 */
#include "shell/qt/qt_app.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QTranslator>

#include "shell/qt/qt_platform.h"
#include "shell/qt/qt_resources.h"

namespace demo {

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, size / 16.0));
        const double r = size * 0.22;
        const QColor colours[] = {QColor(0, 128, 255), QColor(255, 200, 0), QColor(255, 0, 0)};
        for (int k = 0; k < 3; ++k) {
            p.setBrush(colours[k]);
            // At size 32 the centres are (8, 22.4), (16, 16) and (24, 9.6) with radius 7.04:
            // neighbours overlap, and the later disc covers the earlier.
            p.drawEllipse(QPointF(size * (0.25 + 0.25 * k), size * (0.7 - 0.2 * k)), r, r);
        }
        icon.addPixmap(pm);
    }
    return icon;
}

namespace {

// The programs name Windows fonts; these are the faces that stand for them here.
void MapFonts() {
    const QString song = QStringLiteral("AR PL UMing CN");
    QFont::insertSubstitution(QString::fromUtf8("宋体"), song);
    QFont::insertSubstitution(QStringLiteral("SimSun"), song);
    QFont::insertSubstitution(QStringLiteral("System"), song);
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
}

}  // namespace

void PrepareApplication() {
    MapFonts();
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Static because installTranslator takes no ownership: the translator must outlive this call.
    static QTranslator qtChinese;
    if (qtChinese.load(QStringLiteral("qtbase_zh_CN"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtChinese);
    QApplication::setWindowIcon(ProgramIcon());
}

int RunDemoProgram(int argc, char** argv, const ShellFactory& make) {
    QApplication app(argc, argv);
    PrepareApplication();

    // Declared before the shell, which is made from a reference to it, and so destroyed after it.
    QtPlatform platform;
    std::unique_ptr<DemoShell> shell = make(platform);
    shell->RunMainDialog();
    shell.reset();  // joins a worker that has already ended
    return platform.ExitCode();
}

}  // namespace demo
