// Corvane's loser tree drawn on the real platform, its texts measured in the font they are
// drawn in: at every client size and for every count of files that fits, no name or value
// reaches under a control, out of the drawing region or over another text, and every value
// stays inside its circle or box.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <mutex>
#include <string>
#include <vector>

#include "corvane/corvane_dlg.h"
#include "tests/gui/gui_support.h"

namespace demo::gui {
namespace {

using namespace corvane;

// The Qt platform at a client size of the test's choosing, keeping every text it draws.
class SizedQtPlatform : public QtPlatform {
  public:
    explicit SizedQtPlatform(Size client) : size_(client) {}
    Size ClientSize() override { return size_; }
    Size ScreenSize() override { return {size_.w, size_.h + 68}; }
    void Texts(const std::vector<TextItem>& items) override {
        {
            std::lock_guard lk(mu_);
            drawn_.insert(drawn_.end(), items.begin(), items.end());
        }
        QtPlatform::Texts(items);
    }
    std::vector<TextItem> TakeDrawn() {
        std::lock_guard lk(mu_);
        return std::exchange(drawn_, {});
    }

  private:
    Size size_;
    std::mutex mu_;
    std::vector<TextItem> drawn_;
};

// The font a text is drawn in, made as the platform makes it: the face's substitute without
// antialiasing, sized so that its cell is the height asked for.
QFont DrawnFont(const TextFont& font) {
    QFont f(QFont::substitute(QString::fromStdString(font.face)));
    f.setStyleStrategy(QFont::NoAntialias);
    f.setPixelSize(font.height);
    const int h = QFontMetrics(f).height();
    if (h > 0 && h != font.height) f.setPixelSize(std::max(1, font.height * font.height / h));
    return f;
}

// Where a text shows: across, its advance and any ink past it (a serif); up and down, its
// ink, which is what a reader sees of it (the cell above and below it is empty).
QRect BoxOf(const TextItem& t) {
    const QFontMetrics fm(DrawnFont(t.font));
    const QString s = QString::fromStdString(t.text);
    const int w = fm.horizontalAdvance(s);
    const int left = t.align == TextAlign::Left     ? t.x
                     : t.align == TextAlign::Centre ? t.x - w / 2
                                                    : t.x - w;
    const QRect ink = fm.tightBoundingRect(s).translated(left, t.y + fm.ascent());
    return QRect(left, ink.top(), w, ink.height()).united(ink);
}

std::string Shown(const QRect& r) {
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " +
           std::to_string(r.width()) + "x" + std::to_string(r.height());
}

// Values a merge shows: the widest records of the samples, an exhausted file, and records of
// any width, which a smaller face keeps inside their boxes.
Record LeafValue(int i) {
    const Record values[] = {{30, 10},
                             {MAXKEY, 0},
                             {89, 19},
                             {5, 1},
                             {-30, -10},
                             {1000, 20},
                             {4, 17},
                             {123456, -7890},
                             {61, 8},
                             {MAXKEY, 0},
                             {2147483645, -2147483647 - 1}};
    return values[static_cast<size_t>(i) % std::size(values)];
}

TEST(CorvaneLayoutGui, EveryTextOfTheTreeStaysInItsPlace) {
    const Size sizes[] = {{1024, 700}, {1022, 747}, {1920, 1050}};
    for (const Size size : sizes) {
        ModalGuard guard;
        SizedQtPlatform platform(size);
        auto dlg = std::make_unique<CCorvaneDlg>(platform);
        platform.OpenMainDialog(dlg->Config().mainDialog, *dlg, dlg->Background());
        QtMainWindow* w = platform.MainWindow();
        ASSERT_TRUE(PumpUntil("the main window to be shown and exposed", [w] {
            return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
        }));
        Drain();
        const Geometry& g = dlg->Geo();
        ASSERT_EQ(g.ClientWidth, size.w);
        const QRect region(110, 0, g.AreaWidth - 110, g.AreaHeight);
        // The merge shows its output in list 1001, under its title.
        dlg->ShowControl(IDC_BIG_TITLE, true);
        dlg->ShowControl(IDC_BIG_LIST, true);
        for (int k = 1; k <= kMaxFiles; ++k) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) +
                         ", k = " + std::to_string(k));
            dlg->N = kMaxN;  // the tallest lists under the leaves
            dlg->k = k;
            for (int id : kListIds)
                if (id != IDC_BIG_LIST) dlg->ShowControl(id, false);
            if (!dlg->LayoutTree(k)) {
                EXPECT_GE(k, 9) << "only nine or ten files may not fit";
                continue;
            }
            dlg->ls.assign(static_cast<size_t>(k), 0);
            for (int i = 0; i < k; ++i) dlg->ls[static_cast<size_t>(i)] = (k - i) % (k + 1);
            dlg->b.assign(static_cast<size_t>(k) + 1, Record{});
            for (int i = 0; i < k; ++i) dlg->b[static_cast<size_t>(i)] = LeafValue(i + k);
            dlg->b[static_cast<size_t>(k)] = {MINKEY, 0};
            for (int i = 0; i < k; ++i) {
                dlg->PlaceFileList(i);
                dlg->ShowControl(kListIds[i], true);
            }
            std::vector<std::pair<int, QRect>> controls;
            for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                bool isId = false;
                const int id = c->objectName().toInt(&isId);
                if (isId && !c->isHidden()) controls.emplace_back(id, c->geometry());
            }
            platform.TakeDrawn();
            dlg->DrawTree();
            const std::vector<TextItem> drawn = platform.TakeDrawn();
            ASSERT_FALSE(drawn.empty());

            // What a value belongs to: the node or the leaf named just before it.
            QRect owner;
            std::vector<std::pair<std::string, QRect>> boxes;
            for (const TextItem& t : drawn) {
                const QRect box = BoxOf(t);
                const std::string what = t.text + " at " + Shown(box);
                EXPECT_TRUE(region.contains(box)) << what << " leaves the drawing region";
                for (const auto& [id, r] : controls)
                    EXPECT_FALSE(r.intersects(box)) << what << " is under control " << id;
                for (const auto& [other, r] : boxes)
                    EXPECT_FALSE(r.intersects(box)) << what << " is over " << other;
                boxes.emplace_back(what, box);
                if (t.text.rfind("ls[", 0) == 0) {
                    const Point p = dlg->NodePos[static_cast<size_t>(std::stoi(t.text.substr(3)))];
                    owner = QRect(p.x - R, p.y - R, 2 * R, 2 * R);
                } else if (t.text.rfind("b[", 0) == 0) {
                    const int i = std::stoi(t.text.substr(2));
                    const Point p = dlg->NodePos[static_cast<size_t>(i == k ? 2 * k : k + i)];
                    owner = QRect(p.x - R, p.y - R, 2 * R, R);
                } else {
                    EXPECT_TRUE(owner.contains(box))
                        << what << " is not inside its node or box " << Shown(owner);
                }
            }
        }
        guard.Finish();
        w->reject();
        EXPECT_TRUE(PumpUntil("the window to close", [&] { return dlg->RunFinished(); }));
        dlg.reset();
    }
}

// Dialog 131 on the real platform: 确定 confirms and 取消 refuses; its question is never cut
// off, a short name and a long one shown whole, an endless one by its end.
TEST(CorvaneLayoutGui, ReplaceQuestionConfirmsAndRefuses) {
    Program<CCorvaneDlg> prog;
    const std::string longName = "a long folder name/a long file name.txt";
    std::string endless = "/";
    for (int i = 0; i < 30; ++i) endless += "一个很长的文件夹名/";
    endless += "sorted.txt";
    struct Case {
        std::string name;
        std::string start, end;  // of the name as shown
        int button;
        int result;
    };
    const Case cases[] = {
        {"m.txt", "m.txt", "m.txt", 1, QDialog::Accepted},
        {longName, longName, longName, 2, QDialog::Rejected},
        {endless, "…", "文件夹名/sorted.txt", 1, QDialog::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> texts;
        auto question = ExpectDialog(
            prog.Window(), "构造有序大文件",
            [&](QDialog& dlg) {
                for (QLabel* l : dlg.findChildren<QLabel*>()) {
                    texts.push_back(l->text().toStdString());
                    EXPECT_LE(l->sizeHint().width(), l->width())
                        << l->text().toStdString() << " is cut off";
                }
                PressButton(dlg, c.button);
            },
            c.result);
        DialogData none;
        EXPECT_EQ(prog.platform.RunDialog(COutputFileDlg::ReplaceTemplate(c.name), none),
                  c.result == QDialog::Accepted);
        ASSERT_TRUE(question.Wait());
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].rfind("文件“" + c.start, 0), 0u) << texts[0];
        const std::string end = c.end + "”已经存在。";
        EXPECT_TRUE(texts[0].ends_with(end)) << texts[0];
        EXPECT_LT(texts[0].size(), 300u) << "a name of any length in a line of a few words";
        EXPECT_EQ(texts[1], "要用排序后的大文件替换它吗？");
    }
}

}  // namespace
}  // namespace demo::gui
