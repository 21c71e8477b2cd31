// A bare maximized Qt Widgets window with the kinds and number of controls and the Chinese
// text of a program's main dialog, in the same face and size, and nothing of ours: the start
// benchmark's measure of Qt's own start. Its shape is the first argument:
//   records  (the default) Rindle's and Pellam's: a record list, the listing, five buttons;
//   match    Match's: two small lists, the listing, eight buttons, and at start the box asking
//            for the two strings, over the window;
//   corvane  Corvane's: eleven hidden record lists, the listing, five buttons.
// With DEMO_FIRST_PAINT_STAMP set it prints when its first frame (and Match's box) is on the
// X server, and where, by the same lines as the programs (shell/qt/first_paint_stamp.h, Qt
// and xcb alone).
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTableWidget>
#include <cstring>
#include <vector>

#include "shell/qt/first_paint_stamp.h"

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

void Label(const char* text, QWidget* parent, const QRect& at, bool hidden = false) {
    auto* l = new QLabel(U(text), parent);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(at);
    if (hidden) l->hide();
}

// A report list of `rows` labelled rows under `headers`.
void Table(QWidget* parent, const QStringList& headers, int rows, const QRect& at,
           bool hidden = false) {
    auto* table = new QTableWidget(rows, static_cast<int>(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    for (int r = 0; r < rows; ++r) {
        table->setRowHeight(r, 17);
        table->setItem(r, 0, new QTableWidgetItem(QStringLiteral("[%1]").arg(r, 2)));
    }
    table->setGeometry(at);
    if (hidden) table->hide();
}

void Slider(QWidget* parent, const QRect& at) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setTickPosition(QSlider::TicksAbove);
    slider->setRange(0, 5000);
    slider->setGeometry(at);
}

void Listing(QWidget* parent, const QRect& at) {
    auto* listing = new QListWidget(parent);
    listing->addItem(U("void InsertSort(SqList &L) {  // 对顺序表L作直接插入排序"));
    listing->setGeometry(at);
}

// A row of buttons 106 pixels wide, spread evenly over `width`.
void Buttons(QWidget* parent, const std::vector<const char*>& texts, int width, int y) {
    const int n = static_cast<int>(texts.size());
    for (int k = 0; k < n; ++k) {
        auto* b = new QPushButton(U(texts[static_cast<size_t>(k)]), parent);
        b->setAutoDefault(false);
        b->setGeometry((2 * k + 1) * (width / (2 * n)) - 53, y, 106, 28);
    }
}

void Records(QWidget& w, const QRect& screen) {
    const int aw = screen.width() * 3 / 4, cw = screen.width() - aw;
    Slider(&w, {aw, 0, cw, 35});
    Label("延时控制(快←→慢)", &w, {aw, 35, cw, 20});
    Label("L.r   L.length=19", &w, {aw, 55, cw, 20});
    Table(&w, {"", "key", "otherinfo", U("排序情况")}, 21, {aw, 75, cw, 24 * 16});
    Label("算法", &w, {aw, 75 + 24 * 16, cw, 20});
    Listing(&w, {aw, 95 + 24 * 16, cw, screen.height() - (95 + 24 * 16)});
    Buttons(&w, {"读取数据文件", "选择排序算法", "转为手动", "下一步", "退   出"}, aw,
            screen.height() - 75);
}

void Match(QWidget& w, const QRect& screen) {
    const int aw = screen.width() * 6 / 10, cw = screen.width() - aw;
    Slider(&w, {aw, 0, cw, 35});
    Label("延时控制（快←→慢）", &w, {aw, 35, cw, 20});
    Label("算  法", &w, {aw, 60, cw, 20});
    Listing(&w, {aw, 80, cw, screen.height() - 280});
    Table(&w, {"", "next"}, 5, {aw, screen.height() - 190, 105, 120});
    Table(&w, {"", "nextval"}, 5, {aw + 110, screen.height() - 190, 135, 120});
    Buttons(&w,
            {"普通的模式匹配", "求next函数", "KMP匹配", "求nextval函数", "改进的KMP匹配",
             "转为自动", "下一步", "退  出"},
            screen.width(), screen.height() - 70);
}

// The box Match asks its strings with at start, over the window.
void AskStrings(QWidget& w) {
    QDialog box(&w);
    box.setWindowTitle(U("请输入主串和模式串"));
    QFont small(QStringLiteral("AR PL UMing CN"));
    small.setPixelSize(13);  // 10 points
    box.setFont(small);
    const char* labels[] = {"主        串", "模  式  串", "起始位置"};
    const char* texts[] = {"aaabaaaab", "aaaab", "1"};
    for (int k = 0; k < 3; ++k) {
        (new QLabel(U(labels[k]), &box))->setGeometry(24, 30 + 40 * k, 80, 20);
        (new QLineEdit(U(texts[k]), &box))->setGeometry(120, 28 + 40 * k, 240, 24);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setGeometry(150, 160, 90, 28);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    box.resize(400, 220);
    demo::FirstPaintStamp::Watch(&box, "dialog-paint");
    box.exec();
}

void Corvane(QWidget& w, const QRect& screen) {
    const int aw = screen.width() * 3 / 4, cw = screen.width() - aw;
    const int c = (screen.height() - 110) / 3;
    Label("无序大文件", &w, {0, 0, 110, 20}, true);
    Table(&w, {"key", "other"}, 0, {0, 20, 110, screen.height() - 100}, true);
    Label("顺序表m", &w, {aw, 70, 105, 20}, true);
    Table(&w, {"key", "other"}, 0, {aw, 90, 110, c}, true);
    Label("有序小文件", &w, {aw + 115, 70, 105, 20}, true);
    Table(&w, {"key", "other"}, 0, {aw + 115, 90, 110, c}, true);
    for (int k = 2; k < 10; ++k) Table(&w, {}, 0, {60 + 80 * (k - 2), 300, 66, 80}, true);
    Slider(&w, {aw, 0, cw, 50});
    Label("延时控制(快←→慢)", &w, {aw, 50, cw, 20});
    Label("算法", &w, {aw, c + 90, cw, 20}, true);
    Listing(&w, {aw, c + 110, cw, 2 * c});
    Buttons(&w, {"构造有序小文件", "构造有序大文件", "转为手动", "下一步", "退  出"}, aw,
            screen.height() - 75);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* shape = argc > 1 ? argv[1] : "records";
    QFont font(QStringLiteral("AR PL UMing CN"));
    font.setPixelSize(16);
    QDialog w;
    demo::FirstPaintStamp::Watch(&w, "first-paint");
    w.setWindowTitle(QStringLiteral("Bare"));
    w.setFont(font);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (std::strcmp(shape, "match") == 0) {
        Match(w, screen);
    } else if (std::strcmp(shape, "corvane") == 0) {
        Corvane(w, screen);
    } else {
        Records(w, screen);
    }
    w.setGeometry(screen);
    w.showMaximized();
    if (std::strcmp(shape, "match") == 0) AskStrings(w);
    return app.exec();
}
