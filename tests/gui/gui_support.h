// Helpers for driving the real dialogs: a run folder with the listings, widgets by id,
// answering the next modal dialog, waiting with the event loop running.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "shell/demo_shell.h"
#include "shell/qt/qt_platform.h"

namespace demo::gui {

// A temporary working folder holding a copy of the listing files, made current.
class RunFolder {
  public:
    RunFolder() {
        dir_ = std::filesystem::temp_directory_path() /
               ("demo_gui_" + std::to_string(QCoreApplication::applicationPid()) + "_" +
                std::to_string(counter_++));
        std::filesystem::create_directories(dir_);
        std::filesystem::copy(std::filesystem::path(DEMO_SOURCE_DIR) / "text", dir_ / "text",
                              std::filesystem::copy_options::recursive);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~RunFolder() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }

  private:
    static inline int counter_ = 0;
    std::filesystem::path dir_, old_;
};

// Polls `until` with the event loop running; false on time-out.
inline bool Pump(const std::function<bool()>& until, int timeoutMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (!until()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(1);
    }
    return true;
}

// When the next modal dialog opens, hands it to `answer` (which must close it). With
// `className`, waits for a dialog of that class only.
inline void AnswerNextModal(std::function<void(QWidget*)> answer, const char* className = nullptr) {
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, answer, started, className] {
        QWidget* modal = QApplication::activeModalWidget();
        const std::string cls = modal ? modal->metaObject()->className() : "";
        if (modal && modal->isVisible() && cls != "demo::QtMainWindow" &&
            (!className || cls == className)) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        } else if (started->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

inline void AnswerFileDialog(const std::string& path) {
    AnswerNextModal(
        [path](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dlg, nullptr) << "expected the file dialog";
            EXPECT_EQ(dlg->windowTitle().toStdString(), "请选择数据文件");
            dlg->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(dlg, "accept");
        },
        "QFileDialog");
}

// Checks the radio button `radioId` of a chooser and presses its OK button.
inline void AnswerChooser(int radioId, std::string* captionSeen = nullptr) {
    AnswerNextModal([radioId, captionSeen](QWidget* w) {
        if (captionSeen) *captionSeen = w->windowTitle().toStdString();
        auto* radio = w->findChild<QAbstractButton*>(QString::number(radioId));
        ASSERT_NE(radio, nullptr);
        radio->setChecked(true);
        auto* ok = w->findChild<QAbstractButton*>(QStringLiteral("1"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
}

// Closes the next message box with its button, remembering its text and caption.
inline void AnswerMessageBox(std::string* text, std::string* caption = nullptr,
                             std::string* button = nullptr) {
    AnswerNextModal(
        [text, caption, button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr) << "expected a message box";
            *text = box->text().toStdString();
            if (caption) *caption = box->windowTitle().toStdString();
            ASSERT_EQ(box->buttons().size(), 1);
            if (button) *button = box->buttons().front()->text().toStdString();
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        },
        "QMessageBox");
}

// Opens a program's main dialog on the Qt platform without entering its modal loop.
template <typename Dialog>
struct Program {
    QtPlatform platform;
    std::unique_ptr<Dialog> dlg;

    Program() : dlg(std::make_unique<Dialog>(platform)) {
        platform.OpenMainDialog(dlg->Config().mainDialog, *dlg, dlg->Background());
        Pump([] { return false; }, 30);
    }
    ~Program() {
        if (platform.MainWindow() && platform.MainWindow()->isVisible()) {
            platform.MainWindow()->reject();
            // The window closes once the run has ended; the dialog goes after that.
            EXPECT_TRUE(Pump([this] { return dlg->RunFinished(); }, 10000))
                << "the run did not end after the window was closed";
        }
        dlg.reset();
    }
    // Closes the window as its close box would and waits until it has gone.
    bool Close() {
        platform.MainWindow()->reject();
        return Pump([this] { return !platform.MainWindow()->isVisible(); }, 10000);
    }
    template <typename W = QWidget>
    W* Find(int id) {
        return platform.MainWindow()->findChild<W*>(QString::number(id));
    }
    void Click(int id) {
        auto* b = Find<QAbstractButton>(id);
        ASSERT_NE(b, nullptr) << id;
        ASSERT_TRUE(b->isEnabled()) << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

}  // namespace demo::gui
