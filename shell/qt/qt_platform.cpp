#include "shell/qt/qt_platform.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QSlider>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <future>

#include "shell/qt/qt_places.h"
#include "shell/qt/qt_resources.h"

namespace demo {
namespace {

QColor ToQColor(Rgb c) {
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}
Rgb FromQColor(const QColor& c) {
    return MakeRgb(c.red(), c.green(), c.blue());
}
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The helper drawing the picture the first paint shows: the paint that follows shows it all.
thread_local bool g_startPicture = false;

bool OnGuiThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Windows' dialog base units for a font: average character width and cell height.
struct BaseUnits {
    int x = 8, y = 16;
};
BaseUnits UnitsOf(const QFont& f) {
    const QFontMetrics fm(f);
    BaseUnits u;
    u.x =
        (fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    u.y = fm.height();
    return u;
}
QRect DluRect(const BaseUnits& u, int x, int y, int w, int h) {
    return QRect(x * u.x / 4, y * u.y / 8, w * u.x / 4, h * u.y / 8);
}

// The drawing font for a face and cell height, made once per pair (the look is what counts).
QFont DrawingFont(std::string_view face, int cellHeight) {
    static std::mutex mu;
    static std::map<std::pair<std::string, int>, QFont> cache;
    std::lock_guard lk(mu);
    auto key = std::make_pair(std::string(face), cellHeight);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // No face: the default font of a drawing context, the application's own.
    QFont f = face.empty() ? QApplication::font() : QFont(QFont::substitute(Q(face)));
    // Erasing is drawing again in the background colour: that needs exact, unblended pixels.
    // Set before measuring, so that the font measured is the one drawn with.
    f.setStyleStrategy(QFont::NoAntialias);
    f.setPixelSize(cellHeight);
    const int h = QFontMetrics(f).height();
    if (h > 0 && h != cellHeight) f.setPixelSize(std::max(1, cellHeight * cellHeight / h));
    cache.emplace(key, f);
    return f;
}

// Draws a cell's text centred in its colour: the standard delegate lays the text out twice
// per paint, which a row repainted at every step cannot afford.
class CellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) p->fillRect(option.rect, option.palette.highlight());
        const QVariant fg = index.data(Qt::ForegroundRole);
        QColor colour =
            fg.canConvert<QBrush>() ? fg.value<QBrush>().color() : option.palette.text().color();
        if (selected) colour = option.palette.highlightedText().color();
        p->setPen(colour);
        p->setFont(option.font);
        p->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    }
};

// The report-style list view: a table with grid lines, full-row selection and a text colour
// per row.
class RecordTable : public QTableWidget {
  public:
    explicit RecordTable(QWidget* parent) : QTableWidget(parent) {
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setShowGrid(true);
        verticalHeader()->hide();
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setHighlightSections(false);
        setFocusPolicy(Qt::NoFocus);
        setWordWrap(false);
        setItemDelegate(new CellDelegate(this));
    }
    QTableWidgetItem* Item(int row, int col) {
        QTableWidgetItem* it = item(row, col);
        if (!it) {
            it = new QTableWidgetItem;
            it->setTextAlignment(Qt::AlignCenter);
            if (rowColours.count(row)) it->setForeground(rowColours[row]);
            setItem(row, col, it);
        }
        return it;
    }
    // Colours belong to row indices: rows that moved take the colour of their new index.
    void ReapplyColours(int fromRow) {
        for (int r = fromRow; r < rowCount(); ++r) {
            auto c = rowColours.find(r);
            for (int col = 0; col < columnCount(); ++col) {
                if (c != rowColours.end()) {
                    Item(r, col)->setForeground(c->second);
                } else if (QTableWidgetItem* it = item(r, col)) {
                    it->setData(Qt::ForegroundRole, QVariant());
                }
            }
        }
    }
    std::map<int, QColor> rowColours;
};

// A static text that always shows its whole text. Where the dialog's font makes it wider
// than the label, it gets a smaller size, down to the size of an ordinary dialog's text;
// where even that is too wide, two lines if the label is high enough.
class FitLabel : public QLabel {
  public:
    using QLabel::QLabel;
    static constexpr int kMinPixels = 12;  // 9 points

    void Fit() {
        const QFont base = parentWidget() ? parentWidget()->font() : font();
        const int basePx = base.pixelSize() > 0 ? base.pixelSize() : QFontInfo(base).pixelSize();
        const QRect room = contentsRect();
        const QString s = text();
        QFont f = base;
        bool wrap = false;
        int px = basePx;
        for (; px > kMinPixels; --px) {
            f.setPixelSize(px);
            if (QFontMetrics(f).horizontalAdvance(s) <= room.width()) break;
        }
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(s) > room.width()) {
            wrap = true;  // the smallest size if no two lines fit either
            for (int p2 = basePx; p2 >= kMinPixels; --p2) {
                f.setPixelSize(p2);
                const QRect need = QFontMetrics(f).boundingRect(QRect(0, 0, room.width(), INT_MAX),
                                                                Qt::TextWordWrap | alignment(), s);
                if (need.height() <= room.height() && need.width() <= room.width()) break;
            }
        }
        if (px == basePx && !wrap) f = base;
        if (font() != f) setFont(f);
        if (wordWrap() != wrap) setWordWrap(wrap);
    }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        Fit();
    }
};

// The label whose text names a list (the caption just above it), as a property of the label.
constexpr const char* kNamesList = "demoNamesList";

// A control about to be disabled or hidden while it has the focus gives the focus to its
// window: Qt would hand it to the next control, which may be 退出, so that the student's next
// Space would end the program.
void ParkFocus(QWidget* w) {
    QWidget* win = w->window();
    QWidget* f = win->focusWidget();
    if (f && f != win && (f == w || w->isAncestorOf(f))) win->setFocus(Qt::OtherFocusReason);
}

// The main window's node on the accessibility tree: its controls, and the window menu while
// it is open (Qt leaves popups out of their parent's children).
class MainWindowAccessible : public QAccessibleWidget {
  public:
    explicit MainWindowAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Dialog) {}
    int childCount() const override { return QAccessibleWidget::childCount() + (Menu() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override {
        QMenu* menu = Menu();
        if (menu && index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(menu);
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        QMenu* menu = Menu();
        if (menu && c && c->object() == menu) return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(c);
    }

  private:
    QMenu* Menu() const {
        for (QMenu* m : widget()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            if (m->isVisible()) return m;
        return nullptr;
    }
};

// An entry of the window menu: its text without the mnemonic's ampersand, and a press.
class MenuEntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    MenuEntryAccessible(QMenu* menu, QAction* action) : menu_(menu), action_(action) {}
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }
    bool isValid() const override { return menu_ && action_; }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(menu_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !action_) return {};
        // The entry's text; the keys shown beside it (after the tab) are not its name.
        return action_->text().section('\t', 0, 0).remove('&');
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = menu_->actionGeometry(action_);
        return {menu_->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.focused = s.selected = isValid() && menu_->activeAction() == action_;
        s.disabled = !action_ || !action_->isEnabled();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name != pressAction() || !isValid()) return;
        menu_->setActiveAction(action_);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu_, &press);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<QMenu> menu_;
    QPointer<QAction> action_;
};

// The window menu's node: a child of the window (as a popup, Qt would make it a child of the
// application, which leaves popups out of its children), its entries as children.
class WindowMenuAccessible : public QAccessibleWidget {
  public:
    explicit WindowMenuAccessible(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(widget()->parentWidget());
    }
    int childCount() const override { return static_cast<int>(widget()->actions().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> actions = widget()->actions();
        if (index < 0 || index >= actions.size()) return nullptr;
        QAction* action = actions[index];
        if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(action))
            return known;
        QAccessibleInterface* entry =
            new MenuEntryAccessible(static_cast<QMenu*>(widget()), action);
        QAccessible::registerAccessibleInterface(entry);
        return entry;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        return c ? static_cast<int>(widget()->actions().indexOf(c->object())) : -1;
    }
};

QAccessibleInterface* MainWindowAccessibleFactory(const QString&, QObject* object) {
    if (auto* w = dynamic_cast<QtMainWindow*>(object)) return new MainWindowAccessible(w);
    auto* menu = qobject_cast<QMenu*>(object);
    if (menu && dynamic_cast<QtMainWindow*>(menu->parentWidget()))
        return new WindowMenuAccessible(menu);
    return nullptr;
}

}  // namespace

// ----- the main window ----------------------------------------------------------------------

QtMainWindow::QtMainWindow(QtPlatform& platform, DialogHost& host)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      platform_(platform),
      host_(host) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    static const bool factory = [] {
        QAccessible::installFactory(MainWindowAccessibleFactory);
        return true;
    }();
    (void)factory;
}

void QtMainWindow::paintEvent(QPaintEvent* e) {
    {
        QPainter p(this);
        // The parts of a region, not its bounding rectangle: a redrawn tree asks for many
        // small areas spread over the drawing area.
        const bool overDrawn = platform_.StartPictureShown();
        for (const QRect& r : e->region()) platform_.PaintCanvas(p, r, isMinimized(), overDrawn);
    }
    if (painted_) return;
    painted_ = true;
    // For the start benchmark: the time at which the first frame has gone to the screen (the
    // queued call runs once this paint and its flush are done).
    if (std::getenv("DEMO_FIRST_PAINT_STAMP")) {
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
}

void QtMainWindow::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(e);
        if ((windowState() & Qt::WindowMinimized) && !(change->oldState() & Qt::WindowMinimized) &&
            platform_.initialized_ && !closingBegun_)
            host_.OnMinimize();
        // The window has no restored size (a window manager may offer "restore" all the
        // same, or un-maximize on a double click on the title bar): it goes back to maximized.
        // Also during set-up: a dialog that set-up opens keeps the window in its loop.
        const auto kept = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
        if (!(windowState() & kept) && !closingBegun_) {
            QTimer::singleShot(0, this, [this] {
                if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) &&
                    !closingBegun_) {
                    setWindowState(windowState() | Qt::WindowMaximized);
                    if (QScreen* s = screen()) move(s->availableGeometry().topLeft());
                }
            });
        }
    }
    QDialog::changeEvent(e);
}

void QtMainWindow::contextMenuEvent(QContextMenuEvent* e) {
    OpenWindowMenu(e->globalPos());
}

void QtMainWindow::OpenWindowMenu(const QPoint& globalPos) {
    if (closingBegun_ || !platform_.initialized_) return;
    QMenu menu(this);
    QAction* about = nullptr;
    if (const std::string entry = host_.AboutEntryText(); !entry.empty()) {
        about = menu.addAction(Q(entry));
        about->setObjectName("IDM_ABOUTBOX");
    }
    std::map<QAction*, int> commands;
    for (const MenuEntry& e : host_.MenuEntries()) {
        QAction* a = menu.addAction(e.keys.empty() ? Q(e.text) : Q(e.text) + '\t' + Q(e.keys));
        a->setObjectName(QString("menu-%1").arg(e.command));
        a->setEnabled(e.enabled);
        commands[a] = e.command;
    }
    if (menu.isEmpty()) return;
    QAction* chosen = menu.exec(globalPos);
    if (!chosen || closingBegun_) return;
    if (chosen == about) {
        host_.OnAboutEntry();
    } else if (auto it = commands.find(chosen); it != commands.end()) {
        host_.OnMenuEntry(it->second);
    }
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress || closingBegun_ || !platform_.initialized_)
        return QDialog::eventFilter(watched, e);
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return QDialog::eventFilter(watched, e);
    const auto* key = static_cast<QKeyEvent*>(e);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QDialog::eventFilter(watched, e);
    // A presenter remote's keys, wherever the focus is; the slider keeps its arrows.
    const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
    if (arrow && qobject_cast<QSlider*>(w)) return QDialog::eventFilter(watched, e);
    switch (key->key()) {
        case Qt::Key_PageDown:
        case Qt::Key_Right:
            host_.OnStepKey(true);
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_Left:
            host_.OnStepKey(false);
            return true;
        default:
            return QDialog::eventFilter(watched, e);
    }
}

void QtMainWindow::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // Enter presses the focused button. Elsewhere it does nothing: the buttons are no
        // default buttons, so that Enter can never end the program unasked.
        auto* b = qobject_cast<QAbstractButton*>(focusWidget());
        if (b && b->window() == this && b->isEnabled() && b->isVisible()) b->click();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_F10 && mods == Qt::ShiftModifier) {
        // As the Menu key: at the focused control, or in the middle of the window.
        QWidget* f = focusWidget();
        OpenWindowMenu(f && f != this ? f->mapToGlobal(f->rect().center())
                                      : mapToGlobal(rect().center()));
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void QtMainWindow::done(int result) {
    if (!closingBegun_) {
        closingBegun_ = true;
        platform_.BeginClosing();
        host_.OnClosing();
    }
    if (host_.RunFinished()) {
        QDialog::done(result);
        return;
    }
    // Keep serving the worker's requests until it has ended, then close. The wait runs in
    // the dialog's own loop, not a nested one: a box the worker opened must be able to
    // return from its loop first.
    if (closeTimer_) return;
    closeTimer_ = new QTimer(this);
    QObject::connect(closeTimer_, &QTimer::timeout, this, [this, result] {
        if (!host_.RunFinished()) return;
        closeTimer_->stop();
        QDialog::done(result);
    });
    closeTimer_->start(2);
}

// ----- platform -----------------------------------------------------------------------------

QtPlatform::QtPlatform() = default;

QtPlatform::~QtPlatform() {
    AwaitStartPicture();
    if (startHelper_.valid()) startHelper_.wait();
    delete window_;
}

void QtPlatform::Invoke(const std::function<void()>& fn) {
    if (closing_) return;
    if (OnGuiThread()) {
        fn();
        return;
    }
    if (!window_) return;
    QMetaObject::invokeMethod(
        window_,
        [this, &fn] {
            if (!closing_) fn();
        },
        Qt::BlockingQueuedConnection);
}

void QtPlatform::Change(std::function<void()> fn) {
    if (closing_) return;
    if (held_ && !OnGuiThread() && window_) {
        // Nothing is shown while the picture is held: the worker need not wait for each
        // change. Changes keep their order, and any later wait for the GUI thread comes
        // after them.
        QMetaObject::invokeMethod(
            window_,
            [this, fn = std::move(fn)] {
                if (!closing_) fn();
            },
            Qt::QueuedConnection);
        return;
    }
    Invoke(fn);
}

QWidget* QtPlatform::Widget(int id) const {
    auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

QFont QtPlatform::DialogFont(const DialogTemplate& tpl) const {
    QFont f(QFont::substitute(Q(tpl.fontFace)));
    f.setPixelSize(tpl.fontPoints * 96 / 72);  // points at 96 dots per inch
    return f;
}

void QtPlatform::OpenMainDialog(const DialogTemplate& tpl, DialogHost& host, Rgb background) {
    host_ = &host;
    std::future<QImage> blank = BeginStartPicture(host, background);
    window_ = new QtMainWindow(*this, host);
    window_->setObjectName(QString::number(tpl.id));
    window_->setWindowTitle(Q(tpl.caption));
    window_->setAccessibleName(Q(tpl.caption));
    // The application's icon is the window's; a window opened without one draws it.
    if (QApplication::windowIcon().isNull()) window_->setWindowIcon(ProgramIcon());
    const QFont font = DialogFont(tpl);
    window_->setFont(font);
    QPalette pal = window_->palette();
    pal.setColor(QPalette::Window, ToQColor(background));
    window_->setPalette(pal);
    const BaseUnits units = UnitsOf(font);

    for (const ControlTemplate& c : tpl.controls) {
        QWidget* w = nullptr;
        const QString text = Q(c.text);
        switch (c.kind) {
            case ControlKind::Button:
            case ControlKind::DefaultButton: {
                auto* b = new QPushButton(text, window_);
                b->setAutoDefault(false);
                const int id = c.id;
                QObject::connect(b, &QPushButton::clicked, window_, [this, id] {
                    if (!closing_ && host_) host_->OnCommand(id);
                });
                w = b;
                break;
            }
            case ControlKind::Static:
            case ControlKind::StaticCentred: {
                auto* l = new FitLabel(text, window_);
                l->setAlignment(c.kind == ControlKind::StaticCentred
                                    ? Qt::AlignCenter
                                    : Qt::AlignLeft | Qt::AlignVCenter);
                w = l;
                break;
            }
            case ControlKind::Slider: {
                auto* s = new QSlider(Qt::Horizontal, window_);
                s->setTickPosition(QSlider::TicksAbove);
                auto value = std::make_unique<std::atomic<int>>(s->value());
                std::atomic<int>* cache = value.get();
                QObject::connect(s, &QSlider::valueChanged, s, [cache](int v) { cache->store(v); });
                sliderValues_[c.id] = std::move(value);
                s->setAccessibleName(Q("延时控制(快←→慢)"));
                w = s;
                break;
            }
            case ControlKind::ListBox: {
                auto* lb = new QListWidget(window_);
                lb->setSelectionMode(QAbstractItemView::SingleSelection);
                lb->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
                lb->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                lb->setUniformItemSizes(true);
                w = lb;
                break;
            }
            case ControlKind::ListView:
                w = new RecordTable(window_);
                break;
            case ControlKind::Radio:
                w = new QRadioButton(text, window_);
                break;
            case ControlKind::Edit:
                w = new QLineEdit(text, window_);
                break;
            case ControlKind::Icon: {
                auto* l = new QLabel(window_);
                l->setPixmap(ProgramIcon().pixmap(32, 32));
                w = l;
                break;
            }
        }
        w->setGeometry(DluRect(units, c.x, c.y, c.w, c.h));
        w->setObjectName(QString::number(c.id));
        if (!text.isEmpty()) w->setAccessibleName(text);
        if (c.hidden) w->hide();
        w->installEventFilter(window_);
        widgets_[c.id] = w;
    }
    window_->installEventFilter(window_);

    // Maximized over the screen's available area; a bare X server has no window manager to
    // do it, so the geometry is set first. Nothing is painted before set-up has placed the
    // controls and made the canvas: the first frame shown is the finished dialog.
    QScreen* screen = QGuiApplication::primaryScreen();
    window_->setGeometry(screen->availableGeometry());
    window_->setUpdatesEnabled(false);
    window_->showMaximized();
    QElapsedTimer t;
    t.start();
    while (!(window_->windowHandle() && window_->windowHandle()->isExposed()) && t.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    client_ = {window_->width(), window_->height()};
    // Fixed at the maximized size: there is no other size to restore or resize to. A window
    // manager may then take away maximizing (openbox does) and put the window back where it
    // was before, its title bar above the screen: the frame goes to the available area's
    // corner, so the window still covers exactly that area.
    window_->setFixedSize(client_.w, client_.h);
    window_->move(screen->availableGeometry().topLeft());
    {
        QImage filled = blank.get();
        std::lock_guard lk(canvasMu_);
        if (filled.size() == QSize(client_.w, client_.h)) {
            canvas_ = std::move(filled);
        } else if (filled.width() >= client_.w && filled.height() >= client_.h) {
            // The top left part of it, the rows as long as they were filled.
            auto* whole = new QImage(std::move(filled));
            canvas_ = QImage(
                whole->bits(), client_.w, client_.h, whole->bytesPerLine(), QImage::Format_RGB32,
                [](void* image) { delete static_cast<QImage*>(image); }, whole);
        } else {
            canvas_ = QImage(client_.w, client_.h, QImage::Format_RGB32);
            canvas_.fill(ToQColor(background));
        }
    }
    host.OnInitDialog();
    initialized_ = true;
    EndStartPicture(!endBeforeExec_);

    // A list is named by the caption just above it, and the name follows the caption.
    for (const auto& [id, list] : widgets_) {
        if (!qobject_cast<QAbstractItemView*>(list)) continue;
        const QRect g = list->geometry();
        for (const auto& [labelId, w] : widgets_) {
            auto* label = qobject_cast<QLabel*>(w);
            const QRect lg = w->geometry();
            if (!label || std::abs(lg.bottom() + 1 - g.top()) > 2 || lg.right() < g.left() ||
                g.right() < lg.left())
                continue;
            label->setProperty(kNamesList, QVariant::fromValue<QObject*>(list));
            list->setAccessibleName(label->text());
        }
    }
    if (endBeforeExec_) return;
    window_->setUpdatesEnabled(true);
    // Whatever a dialog of set-up let paint before, the finished dialog is painted whole.
    window_->update();
}

void QtPlatform::RunMainDialog(const DialogTemplate& tpl, DialogHost& host, Rgb background) {
    OpenMainDialog(tpl, host, background);
    if (endBeforeExec_) {
        window_->hide();
        return;
    }
    window_->exec();
}

void QtPlatform::CloseMainDialog(int exitCode) {
    if (!window_) return;
    exitCode_ = exitCode;
    if (!initialized_ && OnGuiThread()) {
        endBeforeExec_ = true;  // set-up ends the program: the dialog is never run
        return;
    }
    if (OnGuiThread()) {
        window_->accept();
    } else {
        QMetaObject::invokeMethod(
            window_, [w = window_] { w->accept(); }, Qt::QueuedConnection);
    }
}

void QtPlatform::BeginClosing() {
    closing_ = true;
    for (auto& box : openBoxes_)
        if (box) box->reject();
    for (auto& [handle, box] : modeless_)
        if (box) box->close();
}

Size QtPlatform::ScreenSize() {
    const QRect g = QGuiApplication::primaryScreen()->geometry();
    return {g.width(), g.height()};
}

int QtPlatform::ListFontHeight() {
    return window_ ? window_->font().pixelSize() : 16;
}

Rgb QtPlatform::SystemColour(SysColour which) {
    if (which == SysColour::Window) return MakeRgb(255, 255, 255);
    return FromQColor(QApplication::palette().color(QPalette::Button));
}

void QtPlatform::Post(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

// ----- canvas -------------------------------------------------------------------------------

void QtPlatform::Dirty(const QRect& r) {
    ++draws_;
    if (g_startPicture) return;
    // What the paint in progress draws itself (the legend and the banner, the same pixels
    // every time) needs no further update.
    if (inPaint_ && OnGuiThread()) return;
    // A held picture is painted whole when it is released.
    if (held_) return;
    bool schedule = false;
    {
        std::lock_guard lk(canvasMu_);
        dirty_ |= r;
        if (!updatePending_) {
            updatePending_ = true;
            schedule = true;
        }
    }
    if (schedule && window_) {
        QMetaObject::invokeMethod(
            window_,
            [this] {
                QRegion area;
                {
                    std::lock_guard lk(canvasMu_);
                    area = dirty_;
                    dirty_ = QRegion();
                    updatePending_ = false;
                }
                window_->update(area);
            },
            Qt::QueuedConnection);
    }
}

std::future<QImage> QtPlatform::BeginStartPicture(const DialogHost& host, Rgb background) {
    // The available area holds any client area the window gets.
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    const auto fill = [room, colour = ToQColor(background)] {
        QImage image(room, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    };
    std::promise<QImage> blank;
    std::future<QImage> filled = blank.get_future();
    try {
        setUpDrawing_ = true;
        std::promise<std::optional<std::uint64_t>> done;
        startPicture_ = done.get_future();
        startHelper_ = std::async(std::launch::async, [this, fill, blank = std::move(blank),
                                                       done = std::move(done),
                                                       texts = host.StartTexts()]() mutable {
            g_startPicture = true;
            blank.set_value(fill());
            // Laid out and drawn once, so that the fonts are loaded and the glyphs made.
            for (const auto& [font, text] : texts) {
                const LaidOutText& t = LayOut(font, text);
                QImage scratch(std::max(1, t.width), std::max(1, t.height), QImage::Format_RGB32);
                QPainter p(&scratch);
                p.setFont(t.font);
                p.drawStaticText(0, 0, t.text);
            }
            // Ready before the thread's own fonts and texts are released.
            done.set_value(RunSetUpDrawing());
        });
    } catch (const std::system_error&) {
        // No thread to spare: the canvas is filled here, and set-up and paint draw as ever.
        setUpDrawing_ = false;
        startPicture_ = {};
        filled = std::async(std::launch::deferred, fill);
    }
    return filled;
}

std::optional<std::uint64_t> QtPlatform::RunSetUpDrawing() {
    std::unique_lock lk(startPictureMu_);
    for (;;) {
        setUpDrawn_.wait(lk, [this] { return !setUpJobs_.empty() || setUpEnd_; });
        if (setUpJobs_.empty()) break;
        const std::function<void()> job = std::move(setUpJobs_.front());
        setUpJobs_.pop_front();
        lk.unlock();
        job();
        lk.lock();
    }
    if (!*setUpEnd_) return std::nullopt;
    lk.unlock();
    host_->OnPaint(false, {0, 0, client_.w, client_.h});
    return draws_.load();
}

bool QtPlatform::DrawnBySetUpHelper(std::function<void()> draw) {
    if (!OnGuiThread()) return false;
    std::lock_guard lk(startPictureMu_);
    if (!setUpDrawing_ || setUpEnd_) return false;
    setUpJobs_.push_back(std::move(draw));
    setUpDrawn_.notify_all();
    return true;
}

void QtPlatform::EndStartPicture(bool draw) {
    std::lock_guard lk(startPictureMu_);
    if (setUpEnd_) return;
    setUpEnd_ = draw;
    setUpDrawn_.notify_all();
}

void QtPlatform::AwaitStartPicture() {
    EndStartPicture(false);  // set-up has not got to its end: the helper draws no more
    std::lock_guard lk(awaitMu_);
    if (!startPicture_.valid()) return;
    const std::optional<std::uint64_t> drawn = startPicture_.get();
    std::lock_guard state(startPictureMu_);
    startDraws_ = drawn;
}

bool QtPlatform::StartPictureShown() {
    // A paint during set-up (behind a dialog it opened) shows what set-up has drawn so far.
    AwaitStartPicture();
    std::lock_guard lk(startPictureMu_);
    const bool fresh = initialized_ && startDraws_ && *startDraws_ == draws_.load();
    if (initialized_) startDraws_.reset();
    return fresh;
}

void QtPlatform::PaintCanvas(QPainter& p, const QRect& area, bool minimized, bool overDrawn) {
    if (initialized_ && host_ && !closing_ && !overDrawn) {
        inPaint_ = true;
        host_->OnPaint(minimized, {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
        inPaint_ = false;
    }
    std::lock_guard lk(canvasMu_);
    p.drawImage(area, canvas_, area);
}

const QtPlatform::LaidOutText& QtPlatform::LayOut(const TextFont& font, std::string_view text) {
    // A laid-out text holds font engines of the thread that laid it out: each thread keeps
    // its own. The GUI thread's go with the platform, before the application's fonts do.
    thread_local TextCache workerTexts;
    TextCache& cache = OnGuiThread() ? guiTexts_ : workerTexts;
    auto key = std::make_tuple(font.face, font.height, std::string(text));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // The programs draw the same few labels again and again: each is laid out once.
    if (cache.size() >= 4096) cache.clear();
    LaidOutText t;
    t.font = DrawingFont(font.face, font.height);
    const QFontMetrics fm(t.font);
    const QString s = Q(text);
    t.width = fm.horizontalAdvance(s);
    t.height = fm.height();
    t.text = QStaticText(s);
    t.text.setTextFormat(Qt::PlainText);
    t.text.prepare(QTransform(), t.font);
    return cache.emplace(std::move(key), std::move(t)).first->second;
}

Rgb QtPlatform::CanvasPixel(int x, int y) {
    AwaitStartPicture();
    std::lock_guard lk(canvasMu_);
    if (!canvas_.valid(x, y)) return 0;
    return canvas_.pixel(x, y) & 0xFFFFFF;
}

QImage QtPlatform::CanvasCopy() {
    AwaitStartPicture();
    std::lock_guard lk(canvasMu_);
    return canvas_.copy();
}

void QtPlatform::Ellipse(int l, int t, int r, int b, Rgb pen, std::optional<Rgb> brush) {
    if (closing_) return;
    if (DrawnBySetUpHelper([=, this] { Ellipse(l, t, r, b, pen, brush); })) return;
    {
        std::lock_guard lk(canvasMu_);
        QPainter p(&canvas_);
        p.setPen(QPen(ToQColor(pen), 1));
        p.setBrush(brush ? QBrush(ToQColor(*brush)) : QBrush(Qt::NoBrush));
        p.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
    }
    Dirty(QRect(l, t, r - l, b - t));
}

void QtPlatform::Rectangle(int l, int t, int r, int b, Rgb pen, std::optional<Rgb> brush) {
    if (closing_) return;
    if (DrawnBySetUpHelper([=, this] { Rectangle(l, t, r, b, pen, brush); })) return;
    {
        std::lock_guard lk(canvasMu_);
        QPainter p(&canvas_);
        p.setPen(QPen(ToQColor(pen), 1));
        p.setBrush(brush ? QBrush(ToQColor(*brush)) : QBrush(Qt::NoBrush));
        p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
    }
    Dirty(QRect(l, t, r - l, b - t));
}

void QtPlatform::Polygon(const std::vector<Point>& pts, Rgb pen, Rgb brush) {
    if (closing_ || pts.empty()) return;
    if (DrawnBySetUpHelper([=, this] { Polygon(pts, pen, brush); })) return;
    QPolygon poly;
    for (const Point& pt : pts) poly << QPoint(pt.x, pt.y);
    {
        std::lock_guard lk(canvasMu_);
        QPainter p(&canvas_);
        p.setPen(QPen(ToQColor(pen), 1));
        p.setBrush(QBrush(ToQColor(brush)));
        p.drawPolygon(poly);
    }
    Dirty(poly.boundingRect().adjusted(-1, -1, 1, 1));
}

void QtPlatform::Line(int x0, int y0, int x1, int y1, Rgb pen) {
    if (closing_) return;
    if (DrawnBySetUpHelper([=, this] { Line(x0, y0, x1, y1, pen); })) return;
    const QRgb c = ToQColor(pen).rgb();
    QRect changed;  // edges are redrawn over themselves after every move: most pixels stay
    {
        std::lock_guard lk(canvasMu_);
        // Bresenham, end point excluded, as a pen of width 1 draws it.
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy, x = x0, y = y0;
        const QRect bounds = canvas_.rect();
        while (!(x == x1 && y == y1)) {
            if (bounds.contains(x, y)) {
                QRgb& px = reinterpret_cast<QRgb*>(canvas_.scanLine(y))[x];
                if (px != c) {
                    px = c;
                    changed |= QRect(x, y, 1, 1);
                }
            }
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }
    if (!changed.isEmpty()) Dirty(changed);
}

void QtPlatform::Text(int x, int y, std::string_view text, const TextFont& font, TextAlign align,
                      Rgb colour, std::optional<Rgb> background) {
    Texts({TextItem{x, y, std::string(text), font, align, colour, background}});
}

void QtPlatform::Texts(const std::vector<TextItem>& items) {
    if (closing_ || items.empty()) return;
    if (DrawnBySetUpHelper([=, this] { Texts(items); })) return;
    // One painter and one update for the lot, each text laid out once for all the frames that
    // draw it again.
    QRect changed;
    {
        std::lock_guard lk(canvasMu_);
        QPainter p(&canvas_);
        const TextFont* font = nullptr;  // the painter's, set again only when it changes
        std::optional<Rgb> pen;
        for (const TextItem& item : items) {
            const LaidOutText& t = LayOut(item.font, item.text);
            const int left = item.align == TextAlign::Left     ? item.x
                             : item.align == TextAlign::Centre ? item.x - t.width / 2
                                                               : item.x - t.width;
            const QRect box(left, item.y, t.width, t.height);
            if (item.background) p.fillRect(box, ToQColor(*item.background));
            if (!font || font->face != item.font.face || font->height != item.font.height) {
                p.setFont(t.font);
                font = &item.font;
            }
            if (pen != item.colour) {
                p.setPen(ToQColor(item.colour));
                pen = item.colour;
            }
            p.drawStaticText(box.topLeft(), t.text);
            changed |= box.adjusted(-2, -1, 2, 1);
        }
    }
    Dirty(changed);
}

// ----- controls -----------------------------------------------------------------------------

namespace {

// A control's text, and the accessible names that carry it.
void ApplyText(QWidget* w, const QString& s) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text() == s) return;
        b->setText(s);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text() == s) return;
        l->setText(s);
        if (auto* fit = dynamic_cast<FitLabel*>(l)) fit->Fit();
        if (auto* list = qobject_cast<QWidget*>(l->property(kNamesList).value<QObject*>()))
            list->setAccessibleName(s);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() == s) return;
        e->setText(s);
    } else {
        return;
    }
    w->setAccessibleName(s);
}

QString TextOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return {};
}

void SelectRow(QListWidget* lb, int index) {
    if (index >= 0 && index < lb->count()) {
        lb->setCurrentRow(index);
        lb->scrollToItem(lb->item(index));
    } else {
        lb->setCurrentRow(-1);
        lb->clearSelection();
    }
}

}  // namespace

void QtPlatform::SetText(int id, std::string_view text) {
    const QString s = Q(text);
    Change([=, this] { ApplyText(Widget(id), s); });
}

std::string QtPlatform::GetText(int id) {
    std::string out;
    Invoke([&] { out = TextOf(Widget(id)).toStdString(); });
    return out;
}

void QtPlatform::Enable(int id, bool on) {
    Change([=, this] {
        QWidget* w = Widget(id);
        if (!w) return;
        if (!on) ParkFocus(w);
        w->setEnabled(on);
    });
}

bool QtPlatform::IsEnabled(int id) {
    bool on = false;
    Invoke([&] {
        if (QWidget* w = Widget(id)) on = w->isEnabled();
    });
    return on;
}

void QtPlatform::Show(int id, bool on) {
    Change([=, this] {
        QWidget* w = Widget(id);
        if (!w) return;
        if (!on) ParkFocus(w);
        w->setVisible(on);
    });
}

bool QtPlatform::IsShown(int id) {
    bool on = false;
    Invoke([&] {
        if (QWidget* w = Widget(id)) on = !w->isHidden();
    });
    return on;
}

void QtPlatform::MoveControl(int id, int x, int y, int w, int h) {
    Change([=, this] {
        if (QWidget* wd = Widget(id)) wd->setGeometry(x, y, w, h);
    });
}

Size QtPlatform::ControlSize(int id) {
    Size s;
    Invoke([&] {
        if (QWidget* w = Widget(id)) s = {w->width(), w->height()};
    });
    return s;
}

void QtPlatform::SliderSetup(int id, int min, int max, int tick) {
    Invoke([&] {
        if (auto* s = qobject_cast<QSlider*>(Widget(id))) {
            s->setRange(min, max);
            s->setTickInterval(tick);
            s->setPageStep(tick);
            s->setSingleStep(tick / 20 > 0 ? tick / 20 : 1);
        }
    });
}

void QtPlatform::SetSliderPos(int id, int pos) {
    Invoke([&] {
        if (auto* s = qobject_cast<QSlider*>(Widget(id))) s->setValue(pos);
    });
}

int QtPlatform::SliderPos(int id) {
    auto it = sliderValues_.find(id);
    return it == sliderValues_.end() ? 0 : it->second->load();
}

void QtPlatform::ListBoxReset(int id) {
    Change([=, this] {
        if (auto* lb = qobject_cast<QListWidget*>(Widget(id))) lb->clear();
    });
}

void QtPlatform::ListBoxAdd(int id, std::string_view text) {
    // An entry keeps its newline; the box shows the text before it.
    std::string_view shown = text;
    if (!shown.empty() && shown.back() == '\n') shown.remove_suffix(1);
    const QString s = Q(shown);
    Change([=, this] {
        auto* lb = qobject_cast<QListWidget*>(Widget(id));
        if (!lb) return;
        AddEntry(id, lb, s);
    });
}

void QtPlatform::AddEntry(int id, QListWidget* lb, const QString& s) {
    auto* item = new QListWidgetItem(s, lb);
    const int extent = listExtents_[id];
    if (extent > 0) item->setSizeHint(QSize(extent, lb->fontMetrics().height() + 2));
}

void QtPlatform::ListBoxSelect(int id, int index) {
    Change([=, this] {
        if (auto* lb = qobject_cast<QListWidget*>(Widget(id))) SelectRow(lb, index);
    });
}

void QtPlatform::ListBoxSetHorizontalExtent(int id, int pixels) {
    Invoke([&] { listExtents_[id] = pixels; });
}

void QtPlatform::ListViewSetup(int id, const std::vector<ListColumn>& columns,
                               const std::vector<std::string>& rowLabels, bool scrollBars) {
    Invoke([&] {
        auto* t = dynamic_cast<RecordTable*>(Widget(id));
        if (!t) return;
        // Rows as tight as a list view's, so that all 21 fit the height the dialog gives.
        const int em =
            t->font().pixelSize() > 0 ? t->font().pixelSize() : t->fontMetrics().height();
        const int rowHeight = em + 1;
        // The header's height before its sections: set after them, it lays them all out again.
        t->horizontalHeader()->setFixedHeight(em + 8);
        t->setColumnCount(static_cast<int>(columns.size()));
        QStringList headers;
        for (const ListColumn& c : columns) headers << Q(c.header);
        t->setHorizontalHeaderLabels(headers);
        for (size_t c = 0; c < columns.size(); ++c)
            t->setColumnWidth(static_cast<int>(c), columns[c].width);
        t->setRowCount(static_cast<int>(rowLabels.size()));
        t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        t->verticalHeader()->setMinimumSectionSize(rowHeight);
        t->verticalHeader()->setDefaultSectionSize(rowHeight);
        for (int r = 0; r < t->rowCount(); ++r) t->setRowHeight(r, rowHeight);
        for (size_t r = 0; r < rowLabels.size(); ++r)
            t->Item(static_cast<int>(r), 0)->setText(Q(rowLabels[r]));
        if (!scrollBars) {
            t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
    });
}

void QtPlatform::ListViewInsertRow(int id, int row) {
    Change([=, this] {
        auto* t = dynamic_cast<RecordTable*>(Widget(id));
        if (!t || row < 0 || row > t->rowCount()) return;
        t->insertRow(row);
        t->setRowHeight(row, t->verticalHeader()->defaultSectionSize());
        t->ReapplyColours(row);
    });
}

void QtPlatform::ListViewDeleteRow(int id, int row) {
    Change([=, this] {
        auto* t = dynamic_cast<RecordTable*>(Widget(id));
        if (!t || row < 0 || row >= t->rowCount()) return;
        t->removeRow(row);
        t->ReapplyColours(row);
    });
}

void QtPlatform::ListViewDeleteAll(int id) {
    Change([=, this] {
        if (auto* t = dynamic_cast<RecordTable*>(Widget(id))) t->setRowCount(0);
    });
}

int QtPlatform::ListViewRowCount(int id) {
    int n = 0;
    Invoke([&] {
        if (auto* t = dynamic_cast<RecordTable*>(Widget(id))) n = t->rowCount();
    });
    return n;
}

std::string QtPlatform::GetCell(int id, int row, int col) {
    std::string out;
    Invoke([&] {
        auto* t = dynamic_cast<RecordTable*>(Widget(id));
        if (!t || row < 0 || row >= t->rowCount() || col < 0 || col >= t->columnCount()) return;
        if (QTableWidgetItem* it = t->item(row, col)) out = it->text().toStdString();
    });
    return out;
}

void QtPlatform::SetCell(int id, int row, int col, std::string_view text) {
    const QString s = Q(text);
    Change([=, this] {
        auto* t = dynamic_cast<RecordTable*>(Widget(id));
        if (!t || row < 0 || row >= t->rowCount() || col < 0 || col >= t->columnCount()) return;
        t->Item(row, col)->setText(s);
    });
}

void QtPlatform::SetRowColour(int id, int row, Rgb colour) {
    const QColor c = ToQColor(colour);
    Change([=, this] {
        auto* t = dynamic_cast<RecordTable*>(Widget(id));
        if (!t || row < 0 || row >= t->rowCount()) return;
        if (auto it = t->rowColours.find(row); it != t->rowColours.end() && it->second == c) return;
        t->rowColours[row] = c;
        for (int col = 0; col < t->columnCount(); ++col) t->Item(row, col)->setForeground(c);
        // The new colour shows before the call returns.
        QRect rowRect;
        for (int col = 0; col < t->columnCount(); ++col)
            rowRect |= t->visualItemRect(t->item(row, col));
        if (t->isVisible() && !rowRect.isEmpty()) t->viewport()->repaint(rowRect);
    });
}

// ----- modal dialogs ------------------------------------------------------------------------

void QtPlatform::ShowBehindModal() {
    // A box that set-up opens (Match asks for its strings) stands before the dialog as far
    // as it is set up, its controls placed, not before an unpainted window.
    if (window_ && !initialized_ && !window_->updatesEnabled()) window_->setUpdatesEnabled(true);
}

void QtPlatform::ShowMessage(QWidget* parent, const QString& caption, const QString& text) {
    ShowBehindModal();
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon(QMessageBox::NoIcon);
    QPushButton* ok = box.addButton(QString::fromUtf8("确定"), QMessageBox::AcceptRole);
    ok->setAccessibleName(QString::fromUtf8("确定"));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    openBoxes_.emplace_back(&box);
    box.exec();
    std::erase_if(openBoxes_, [&](const QPointer<QDialog>& p) { return !p || p == &box; });
}

void QtPlatform::MessageBox(std::string_view caption, std::string_view text) {
    const QString title = Q(caption), body = Q(text);
    Invoke([&] { ShowMessage(window_, title, body); });
}

// ----- going back in a run, and the picture ---------------------------------------------------

namespace {

struct QtSnapshot : ScreenSnapshot {
    QImage canvas;
    struct Control {
        int id = 0;
        QString text;
        bool enabled = true;
        bool hidden = false;
        QStringList entries;  // a list box's
        int current = -1;
        std::vector<std::vector<std::optional<QString>>> rows;  // a list view's cells
        std::map<int, QColor> colours;
        std::vector<std::pair<QString, int>> columns;  // a list view's headers and widths
    };
    std::vector<Control> controls;
};

}  // namespace

std::unique_ptr<ScreenSnapshot> QtPlatform::TakeSnapshot() {
    AwaitStartPicture();
    auto snap = std::make_unique<QtSnapshot>();
    {
        std::lock_guard lk(canvasMu_);
        snap->canvas = canvas_.copy();
    }
    Invoke([&] {
        for (const auto& [id, w] : widgets_) {
            QtSnapshot::Control c;
            c.id = id;
            c.text = TextOf(w);
            c.enabled = w->isEnabled();
            c.hidden = w->isHidden();
            if (auto* lb = qobject_cast<QListWidget*>(w)) {
                for (int i = 0; i < lb->count(); ++i) c.entries << lb->item(i)->text();
                c.current = lb->currentRow();
            } else if (auto* t = dynamic_cast<RecordTable*>(w)) {
                for (int r = 0; r < t->rowCount(); ++r) {
                    std::vector<std::optional<QString>> row;
                    for (int col = 0; col < t->columnCount(); ++col) {
                        const QTableWidgetItem* it = t->item(r, col);
                        row.push_back(it ? std::optional<QString>(it->text()) : std::nullopt);
                    }
                    c.rows.push_back(std::move(row));
                }
                c.colours = t->rowColours;
                for (int col = 0; col < t->columnCount(); ++col) {
                    const QTableWidgetItem* h = t->horizontalHeaderItem(col);
                    c.columns.emplace_back(h ? h->text() : QString(), t->columnWidth(col));
                }
            }
            snap->controls.push_back(std::move(c));
        }
    });
    return snap;
}

void QtPlatform::RestoreSnapshot(const ScreenSnapshot& snapshot) {
    AwaitStartPicture();
    const auto& snap = dynamic_cast<const QtSnapshot&>(snapshot);
    {
        std::lock_guard lk(canvasMu_);
        if (snap.canvas.size() == canvas_.size()) canvas_ = snap.canvas.copy();
    }
    Dirty(QRect(QPoint(0, 0), QSize(client_.w, client_.h)));
    Invoke([&] {
        for (const QtSnapshot::Control& c : snap.controls) {
            QWidget* w = Widget(c.id);
            if (!w) continue;
            ApplyText(w, c.text);
            if (auto* lb = qobject_cast<QListWidget*>(w)) {
                bool same = lb->count() == c.entries.size();
                for (int i = 0; same && i < lb->count(); ++i)
                    same = lb->item(i)->text() == c.entries[i];
                if (!same) {
                    lb->clear();
                    for (const QString& e : c.entries) AddEntry(c.id, lb, e);
                }
                SelectRow(lb, c.current);
            } else if (auto* t = dynamic_cast<RecordTable*>(w)) {
                // A run may set a list's columns up anew after the point gone back to.
                t->setColumnCount(static_cast<int>(c.columns.size()));
                for (int col = 0; col < t->columnCount(); ++col) {
                    const auto& [header, width] = c.columns[static_cast<size_t>(col)];
                    QTableWidgetItem* h = t->horizontalHeaderItem(col);
                    if (!h || h->text() != header)
                        t->setHorizontalHeaderItem(col, new QTableWidgetItem(header));
                    if (t->columnWidth(col) != width) t->setColumnWidth(col, width);
                }
                t->setRowCount(static_cast<int>(c.rows.size()));
                t->rowColours = c.colours;
                for (int r = 0; r < t->rowCount(); ++r) {
                    const auto& row = c.rows[static_cast<size_t>(r)];
                    for (int col = 0; col < t->columnCount(); ++col) {
                        const auto& text = static_cast<size_t>(col) < row.size()
                                               ? row[static_cast<size_t>(col)]
                                               : std::nullopt;
                        if (!text) {
                            delete t->takeItem(r, col);
                        } else if (QTableWidgetItem* it = t->Item(r, col); it->text() != *text) {
                            it->setText(*text);
                        }
                    }
                }
                t->ReapplyColours(0);
            }
            if (!c.enabled) ParkFocus(w);
            w->setEnabled(c.enabled);
            if (c.hidden) ParkFocus(w);
            w->setVisible(!c.hidden);
        }
    });
}

void QtPlatform::HoldPicture(bool hold) {
    Invoke([&] {
        // Held, no part of the window paints: the screen keeps what it showed. Released, the
        // whole window paints what stands now, at once: a menu closed during the hold (上一步
        // chosen from it) left its place on the X screen unpainted, and an update alone did
        // not paint it again.
        if (!window_) return;
        held_ = hold;
        window_->setUpdatesEnabled(!hold);
        if (!hold) window_->repaint();
    });
}

std::string QtPlatform::PicturePng(const Rect& area) {
    AwaitStartPicture();
    const QRect r(area.l, area.t, area.r - area.l, area.b - area.t);
    QImage picture;
    if (OnGuiThread() && window_) {
        // As the window shows it: a list view standing on the drawing area is in the picture.
        picture = window_->grab(r).toImage();
    } else {
        std::lock_guard lk(canvasMu_);
        picture = canvas_.copy(r);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::optional<std::string> QtPlatform::SaveFileDialog(
    std::string_view title, const std::string& defaultPath,
    const std::vector<std::pair<std::string, std::string>>& filters) {
    return FileDialog(title, filters, Q(defaultPath));
}

std::optional<std::string> QtPlatform::OpenFileDialog(
    std::string_view title, const std::vector<std::pair<std::string, std::string>>& filters) {
    return FileDialog(title, filters, std::nullopt);
}

std::optional<std::string> QtPlatform::FileDialog(
    std::string_view title, const std::vector<std::pair<std::string, std::string>>& filters,
    const std::optional<QString>& saveAs) {
    std::optional<std::string> chosen;
    QStringList nameFilters;
    for (const auto& [label, pattern] : filters) {
        // "文本文件(*.txt)" already names its pattern; Qt reads it from the parentheses.
        nameFilters << (Q(label).contains('(') ? Q(label) : Q(label) + " (" + Q(pattern) + ")");
    }
    const QString caption = Q(title);
    Invoke([&] {
        ShowBehindModal();
        QFileDialog dlg(window_, caption, QDir::currentPath());
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setFileMode(saveAs ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dlg.setAcceptMode(saveAs ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setNameFilters(nameFilters);
        if (!saveAs) AddSamplePlaces(dlg);
        if (saveAs) {
            // A name typed without its extension gets the first filter's: "*.png" gives png.
            if (!filters.empty()) dlg.setDefaultSuffix(Q(filters.front().second).section('.', -1));
            dlg.selectFile(*saveAs);
        }
        openBoxes_.emplace_back(&dlg);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            chosen = dlg.selectedFiles().front().toStdString();
        std::erase_if(openBoxes_, [&](const QPointer<QDialog>& p) { return !p || p == &dlg; });
    });
    return chosen;
}

QDialog* QtPlatform::BuildDialog(const DialogTemplate& tpl, const DialogData& data,
                                 std::vector<QRadioButton*>& radios,
                                 std::vector<std::pair<int, QLineEdit*>>& edits) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    flags |= tpl.closeButton ? Qt::WindowCloseButtonHint : Qt::CustomizeWindowHint;
    auto* dlg = new QDialog(window_, flags);
    dlg->setObjectName(QString::number(tpl.id));
    dlg->setWindowTitle(Q(tpl.caption));
    dlg->setAccessibleName(Q(tpl.caption));
    const QFont font = DialogFont(tpl);
    dlg->setFont(font);
    const BaseUnits units = UnitsOf(font);
    const auto textOf = [&](int id, const std::string& fallback) {
        for (const auto& [key, value] : data.edits)
            if (key == id && id != 0) return Q(value);
        return Q(fallback);
    };
    QButtonGroup* group = nullptr;
    for (const ControlTemplate& c : tpl.controls) {
        QWidget* w = nullptr;
        const QString text = textOf(c.id, c.text);
        switch (c.kind) {
            case ControlKind::Button:
            case ControlKind::DefaultButton: {
                auto* b = new QPushButton(text, dlg);
                b->setDefault(c.kind == ControlKind::DefaultButton);
                b->setAutoDefault(c.kind == ControlKind::DefaultButton);
                if (c.id == 2) QObject::connect(b, &QPushButton::clicked, dlg, &QDialog::reject);
                w = b;
                break;
            }
            case ControlKind::Radio: {
                auto* r = new QRadioButton(text, dlg);
                if (c.groupStart || !group) group = new QButtonGroup(dlg);
                group->addButton(r);
                radios.push_back(r);
                w = r;
                break;
            }
            case ControlKind::Edit: {
                auto* e = new QLineEdit(text, dlg);
                edits.emplace_back(c.id, e);
                w = e;
                break;
            }
            case ControlKind::Icon: {
                auto* l = new QLabel(dlg);
                l->setPixmap(ProgramIcon().pixmap(32, 32));
                w = l;
                break;
            }
            default: {
                auto* l = new QLabel(text, dlg);
                if (c.kind == ControlKind::StaticCentred) l->setAlignment(Qt::AlignCenter);
                w = l;
                break;
            }
        }
        w->setGeometry(DluRect(units, c.x, c.y, c.w, c.h));
        if (c.id != 0) w->setObjectName(QString::number(c.id));
        if (!text.isEmpty()) w->setAccessibleName(text);
        if (c.hidden) w->hide();
    }
    if (data.radio >= 0 && static_cast<size_t>(data.radio) < radios.size())
        radios[static_cast<size_t>(data.radio)]->setChecked(true);
    const QRect size = DluRect(units, 0, 0, tpl.w, tpl.h);
    dlg->setFixedSize(size.width(), size.height());
    return dlg;
}

bool QtPlatform::RunDialog(const DialogTemplate& tpl, DialogData& data) {
    bool accepted = false;
    Invoke([&] {
        std::vector<QRadioButton*> radios;
        std::vector<std::pair<int, QLineEdit*>> edits;
        ShowBehindModal();
        std::unique_ptr<QDialog> dlg(BuildDialog(tpl, data, radios, edits));
        const auto answers = [&] {
            DialogData out;
            out.radio = data.radio;
            for (size_t k = 0; k < radios.size(); ++k)
                if (radios[k]->isChecked()) out.radio = static_cast<int>(k);
            for (const auto& [id, e] : edits) out.edits.emplace_back(id, e->text().toStdString());
            return out;
        };
        // OK checks the fields first: a refused one gets its message and the dialog stays.
        if (auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("1"))) {
            QObject::connect(ok, &QPushButton::clicked, dlg.get(), [&, d = dlg.get()] {
                if (std::optional<FieldProblem> problem = CheckFields(tpl, answers())) {
                    ShowMessage(d, Q(host_ ? host_->ProgramName() : tpl.caption),
                                Q(problem->message));
                    for (const auto& [id, e] : edits)
                        if (id == problem->id) {
                            e->setFocus();
                            e->selectAll();
                        }
                    return;
                }
                d->accept();
            });
        }
        openBoxes_.emplace_back(dlg.get());
        accepted = dlg->exec() == QDialog::Accepted && !closing_;
        std::erase_if(openBoxes_, [&](const QPointer<QDialog>& p) { return !p || p == dlg.get(); });
        if (accepted) data = answers();
    });
    return accepted;
}

int QtPlatform::OpenModeless(const DialogTemplate& tpl, const DialogData& data) {
    int handle = 0;
    Invoke([&] {
        std::vector<QRadioButton*> radios;
        std::vector<std::pair<int, QLineEdit*>> edits;
        QDialog* dlg = BuildDialog(tpl, data, radios, edits);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->setModal(false);
        // The main window keeps the activation, and the step keys with it.
        dlg->setAttribute(Qt::WA_ShowWithoutActivating);
        if (auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("1")))
            QObject::connect(ok, &QPushButton::clicked, dlg, &QDialog::close);
        dlg->show();
        dlg->repaint();  // shown before the worker goes on
        handle = nextModeless_++;
        modeless_[handle] = dlg;
    });
    return handle;
}

void QtPlatform::CloseModeless(int handle) {
    // Also after closing has begun: the box must not outlive the program's window.
    const auto close = [this, handle] {
        auto it = modeless_.find(handle);
        if (it == modeless_.end()) return;
        if (it->second) it->second->close();
        modeless_.erase(it);
    };
    if (OnGuiThread()) {
        close();
    } else if (window_) {
        QMetaObject::invokeMethod(window_, close, Qt::QueuedConnection);
    }
}

}  // namespace demo
