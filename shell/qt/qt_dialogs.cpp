// The modal boxes and dialogs: the program's message box, the file dialogs, dialogs built
// from templates (modal, or open beside the main window).
#include <QButtonGroup>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

#include "shell/qt/first_paint_stamp.h"
#include "shell/qt/qt_internal.h"
#include "shell/qt/qt_places.h"
#include "shell/qt/qt_platform.h"
#include "shell/qt/qt_resources.h"

namespace demo {
using namespace qt_internal;

namespace {

// The programs' language, also where the machine has no locale.
const QLocale& Chinese() {
    static const QLocale zh(QLocale::Chinese, QLocale::China);
    return zh;
}

// The file dialog's size, type and date columns in the programs' language: Qt's file model
// writes them in the machine's locale, and calls a folder "Folder" where it has none.
class ChineseFileColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const bool folder = files->isDir(source);
        if (index.column() == 1 && !folder) return Chinese().formattedDataSize(files->size(source));
        if (index.column() == 2 && folder) return QString::fromUtf8("文件夹");
        if (index.column() == 3) {
            const QDateTime modified = files->lastModified(source);
            if (modified.isValid()) return Chinese().toString(modified, QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The detail view's size, type and date columns made as wide as their longest usual texts
// (and their headers), and the dialog large enough for them: at its own size (600 x 412) Qt
// cuts them.
void WidenColumns(QFileDialog& dlg) {
    auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    const QFontMetrics fm(view->font());
    // An item's text has a focus frame's margin on either side, and one pixel more.
    const int pad =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const QLocale& zh = Chinese();
    const QDateTime late(QDate(2088, 12, 28), QTime(23, 58));
    const std::pair<int, QStringList> columns[] = {
        {1, {zh.formattedDataSize(1023), zh.formattedDataSize(1023LL << 30)}},
        {2,
         {QString::fromUtf8("文件夹"), QString::fromUtf8("纯文本文档"),
          QString::fromUtf8("PNG 图像")}},
        {3, {zh.toString(late, QLocale::ShortFormat)}},
    };
    QHeaderView* header = view->header();
    int grown = 0;
    for (const auto& [column, texts] : columns) {
        int need = header->sectionSizeHint(column);
        for (const QString& t : texts) need = std::max(need, fm.horizontalAdvance(t) + pad + 4);
        if (need > header->sectionSize(column)) {
            grown += need - header->sectionSize(column);
            header->resizeSection(column, need);
        }
    }
    // Room for longer names too, within the screen; the names' column takes it.
    QSize size = (dlg.size() + QSize(grown, 0)).expandedTo(QSize(800, 500));
    if (const QScreen* screen = dlg.screen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 40));
    const int extra = size.width() - dlg.width() - grown;
    if (extra > 0) header->resizeSection(0, header->sectionSize(0) + extra);
    dlg.resize(size);
}

}  // namespace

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
    // Not exec(): an answer that comes while the box is being shown (an assistive tool's, a
    // test's) would close it before exec's loop begins, and the loop would then wait for an
    // answer that has already been given.
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, [&loop] { loop.exit(); });
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    if (box.isVisible()) loop.exec(QEventLoop::DialogExec);
    std::erase_if(openBoxes_, [&](const QPointer<QDialog>& p) { return !p || p == &box; });
}

void QtPlatform::MessageBox(std::string_view caption, std::string_view text) {
    const QString title = Q(caption), body = Q(text);
    Invoke([&] { ShowMessage(window_, title, body); });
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
        dlg.setLocale(Chinese());
        dlg.setProxyModel(new ChineseFileColumns(&dlg));
        WidenColumns(dlg);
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
        // For the start benchmark: Match's start ends with its strings' dialog painted.
        FirstPaintStamp::Watch(dlg.get(), "dialog-paint");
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
