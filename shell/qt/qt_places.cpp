#include "shell/qt/qt_places.h"

#include <QFileDialog>
#include <QUrl>

#include "shell/install_paths.h"

namespace demo {

void AddSamplePlaces(QFileDialog& dialog) {
    const std::string samples = InstalledSamplesDir();
    if (samples.empty()) return;
    QList<QUrl> places = dialog.sidebarUrls();
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(samples));
    if (!places.contains(url)) places << url;
    dialog.setSidebarUrls(places);
}

}  // namespace demo
