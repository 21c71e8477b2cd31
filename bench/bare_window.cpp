// A bare maximized Qt Widgets window with the kinds of controls and the Chinese text of the
// programs' main dialog (buttons, labels, a slider, a list box, a report list), in the same
// face and size, and nothing of ours: the start benchmark's measure of Qt's own start. With
// DEMO_FIRST_PAINT_STAMP set it prints when its first frame went to the screen, as the
// programs do.
#include <time.h>

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTableWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class Window : public QDialog {
  protected:
    void paintEvent(QPaintEvent*) override {
        if (painted_) return;
        painted_ = true;
        if (!std::getenv("DEMO_FIRST_PAINT_STAMP")) return;
        QMetaObject::invokeMethod(
            this,
            [] {
                timespec ts{};
                clock_gettime(CLOCK_MONOTONIC, &ts);
                std::printf("first-paint %lld\n",
                            static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
                std::fflush(stdout);
            },
            Qt::QueuedConnection);
    }

  private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("AR PL UMing CN"));
    font.setPixelSize(16);
    Window w;
    w.setWindowTitle(QStringLiteral("Bare"));
    w.setFont(font);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int aw = screen.width() * 3 / 4, cw = screen.width() - aw;

    auto* slider = new QSlider(Qt::Horizontal, &w);
    slider->setTickPosition(QSlider::TicksAbove);
    slider->setRange(0, 5000);
    slider->setGeometry(aw, 0, cw, 35);
    const char* captions[] = {"延时控制(快←→慢)", "L.r   L.length=19"};
    for (int k = 0; k < 2; ++k) {
        auto* l = new QLabel(QString::fromUtf8(captions[k]), &w);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(aw, 35 + 20 * k, cw, 20);
    }
    auto* table = new QTableWidget(21, 4, &w);
    table->setHorizontalHeaderLabels({"", "key", "otherinfo", QString::fromUtf8("排序情况")});
    table->verticalHeader()->hide();
    for (int r = 0; r < 21; ++r) {
        table->setRowHeight(r, 17);
        table->setItem(r, 0, new QTableWidgetItem(QStringLiteral("[%1]").arg(r, 2)));
    }
    table->setGeometry(aw, 75, cw, 24 * 16);
    auto* title = new QLabel(QString::fromUtf8("算法"), &w);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(aw, 75 + 24 * 16, cw, 20);
    auto* listing = new QListWidget(&w);
    listing->addItem(QString::fromUtf8("void InsertSort(SqList &L) {  // 对顺序表L作直接插入排序"));
    listing->setGeometry(aw, 95 + 24 * 16, cw, screen.height() - (95 + 24 * 16));
    const char* buttons[] = {"读取数据文件", "选择排序算法", "转为手动", "下一步", "退   出"};
    for (int k = 0; k < 5; ++k) {
        auto* b = new QPushButton(QString::fromUtf8(buttons[k]), &w);
        b->setAutoDefault(false);
        b->setGeometry((2 * k + 1) * (aw / 10) - 53, screen.height() - 75, 106, 28);
    }
    w.setGeometry(screen);
    w.showMaximized();
    return app.exec();
}
