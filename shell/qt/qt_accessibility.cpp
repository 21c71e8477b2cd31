// The accessibility tree of the main window: its node, the window menu's node and the menu's
// entries, and the cells of a list view announced before they go, for screen readers and
// automation tools.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QWindow>
#include <vector>

#include "shell/qt/qt_internal.h"
#include "shell/qt/qt_platform.h"

namespace demo::qt_internal {
namespace {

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
}  // namespace

namespace {

// The children of `view` in rows (or columns) `first` to `last`, announced as destroyed.
void AnnounceGone(QAbstractItemView* view, Qt::Orientation lines, int first, int last) {
    if (!QAccessible::isActive() || first > last) return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    if (!list || !list->tableInterface()) return;
    // Qt lays the children out row by row, a table's header row first; a row of a table also
    // counts its header cell. Rows and columns are the model's as they are before the change.
    const int headerRows = qobject_cast<QTableView*>(view) ? 1 : 0;
    const int rows = view->model()->rowCount() + headerRows;
    const int count = list->childCount();
    if (rows <= 0 || count % rows != 0) return;
    const int perRow = count / rows;
    const int headerColumns = perRow - view->model()->columnCount();
    std::vector<QAccessibleInterface*> gone;
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow - headerRows, column = i % perRow - headerColumns;
        const int line = lines == Qt::Horizontal ? row : column;
        if (line >= first && line <= last)
            if (QAccessibleInterface* child = list->child(i)) gone.push_back(child);
    }
    for (QAccessibleInterface* child : gone) {
        QAccessibleEvent ev(child, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&ev);
    }
}

}  // namespace

void AnnounceGoneEntries(QAbstractItemView* view) {
    // A view that is being destroyed deletes its model, which empties itself on the way: by
    // then the view is a view no more, and it tells nothing.
    QObject* list = view;
    const auto announce = [list](Qt::Orientation lines, int first, int last) {
        if (auto* v = qobject_cast<QAbstractItemView*>(list))
            AnnounceGone(v, lines, first, last < 0 ? v->model()->rowCount() - 1 : last);
    };
    QAbstractItemModel* model = view->model();
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, view,
                     [announce](const QModelIndex&, int first, int last) {
                         announce(Qt::Horizontal, first, last);
                     });
    QObject::connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, view,
                     [announce](const QModelIndex&, int first, int last) {
                         announce(Qt::Vertical, first, last);
                     });
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, view,
                     [announce] { announce(Qt::Horizontal, 0, -1); });
}

QAccessibleInterface* MainWindowAccessibleFactory(const QString&, QObject* object) {
    if (auto* w = dynamic_cast<QtMainWindow*>(object)) return new MainWindowAccessible(w);
    auto* menu = qobject_cast<QMenu*>(object);
    if (menu && dynamic_cast<QtMainWindow*>(menu->parentWidget()))
        return new WindowMenuAccessible(menu);
    return nullptr;
}

}  // namespace demo::qt_internal
