#include "shell/qt/qt_places.h"

#include <QFileDialog>
#include <QListView>
#include <QScrollBar>
#include <QUrl>

#include "shell/install_paths.h"

namespace demo {

void AddSamplePlaces(QFileDialog& dialog) {
    const std::string samples = InstalledSamplesDir();
    if (samples.empty()) return;
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(samples));
    QList<QUrl> places = dialog.sidebarUrls();
    if (places.contains(url)) return;
    places << url;
    dialog.setSidebarUrls(places);
    // Qt keeps a dialog's side bar in settings that every Qt program shares: the place goes
    // before the dialog saves them, so that it stays ours.
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&dialog, url] {
        QList<QUrl> kept = dialog.sidebarUrls();
        kept.removeAll(url);
        dialog.setSidebarUrls(kept);
    });
    // Qt's own dialog starts its side bar narrower than 示例数据: wide enough for every entry.
    if (auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) {
        const int entries = sidebar->sizeHintForColumn(0);
        if (entries > 0)
            sidebar->setMinimumWidth(entries + 2 * sidebar->frameWidth() +
                                     sidebar->verticalScrollBar()->sizeHint().width());
    }
}

}  // namespace demo
