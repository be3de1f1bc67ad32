// No test, benchmark or headless run waits on a dialog: without a user the
// prompts write their text to standard error and take their default answer,
// and windows made by tests open no first-start sample. A dialog that is shown
// anyway is recorded and closed at once, so a fault fails here instead of hanging.
#include "workspace/datamod.h"
#include "workspace/umainform.h"
#include "editor/mysynedit.h"
#include "find/searchengine.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace quill;

namespace {

// Records every dialog that is shown and rejects it as soon as its loop runs.
class dialog_watch : public QObject {
public:
    dialog_watch() { qApp->installEventFilter(this); }
    ~dialog_watch() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog == nullptr) return false;
        const auto* box = qobject_cast<QMessageBox*>(dialog);
        shown << (box != nullptr ? box->text() : dialog->windowTitle());
        QMetaObject::invokeMethod(dialog, [dialog] { dialog->done(QDialog::Rejected); },
                                  Qt::QueuedConnection);
        return false;
    }
};

// Runs `step` inside a running event loop, as a command of the program does.
void in_event_loop(const std::function<void()>& step) {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        step();
        loop.quit();
    });
    loop.exec();
}

} // namespace

TEST(NoUser, OffscreenOrNoEventLoop) {
    struct row {
        const char* platform;
        int loop_level;
        bool no_user;
    } rows[] = {
        {"offscreen", 0, true}, {"offscreen", 1, true}, {"offscreen", 3, true},
        {"xcb", 0, true},       {"xcb", 1, false},      {"wayland", 2, false},
    };
    for (const row& r : rows)
        EXPECT_EQ(no_user(QString::fromLatin1(r.platform), r.loop_level), r.no_user)
            << r.platform << " " << r.loop_level;
    EXPECT_TRUE(no_user()); // the tests run offscreen
}

// Each prompt of the workspace, asked with no one there: its default answer
// and its text on standard error, outside and inside an event loop.
TEST(NoUser, PromptsTakeTheirDefaultAnswer) {
    TPrompts prompts;
    QDialog options;
    options.setWindowTitle(QStringLiteral("Options to ask"));
    struct row {
        const char* name;
        std::function<QString()> ask;
        const char* answer;
        const char* written; // on standard error
    } rows[] = {
        {"confirm",
         [&] {
             return prompts.confirm(nullptr, QStringLiteral("Save to'a.cpp'?")) == answer::cancel
                        ? QStringLiteral("cancel")
                        : QStringLiteral("other");
         },
         "cancel", "Save to'a.cpp'?"},
        {"yes_no",
         [&] {
             return prompts.yes_no(nullptr, QStringLiteral("Warning"), QStringLiteral("Overwrite b?"))
                        ? QStringLiteral("yes")
                        : QStringLiteral("no");
         },
         "no", "Warning (no one to ask, taken: No): Overwrite b?"},
        {"message",
         [&] {
             prompts.message(nullptr, QStringLiteral("file not found:/nowhere/c++.cpp"));
             return QString();
         },
         "", "file not found:/nowhere/c++.cpp"},
        {"error",
         [&] {
             prompts.error(nullptr, QStringLiteral("Invalid regular expression"));
             return QString();
         },
         "", "Invalid regular expression"},
        {"run_dialog",
         [&] { return QString::number(prompts.run_dialog(options)); },
         "0", "Options to ask"},
        {"replace_prompt",
         [&] {
             const replace_hit hit{QStringLiteral("old"), QStringLiteral("new"), 3, 7};
             return prompts.replace_prompt(nullptr, hit) == replace_answer::cancel
                        ? QStringLiteral("cancel")
                        : QStringLiteral("other");
         },
         "cancel", "3:7 old"},
        {"open_files",
         [&] {
             int entry = 5;
             return prompts.open_files(nullptr, {}, entry).join(QLatin1Char('|'));
         },
         "", "Open"},
        {"save_file",
         [&] { return prompts.save_file(nullptr, {}, QStringLiteral("d.cpp")); }, "", "d.cpp"},
        {"image_file",
         [&] { return prompts.image_file(nullptr, QStringLiteral("chart.png")); }, "",
         "chart.png"},
        {"folder",
         [&] { return prompts.folder(nullptr, QStringLiteral("Folder of the project report")); },
         "", "Folder of the project report"},
    };
    for (const row& r : rows) {
        for (const bool looping : {false, true}) {
            dialog_watch watch;
            QString answer;
            testing::internal::CaptureStderr();
            if (looping)
                in_event_loop([&] { answer = r.ask(); });
            else
                answer = r.ask();
            const std::string written = testing::internal::GetCapturedStderr();
            const std::string where = std::string(r.name) + (looping ? " in a loop" : "");
            EXPECT_EQ(watch.shown, QStringList()) << where;
            EXPECT_EQ(answer, QString::fromLatin1(r.answer)) << where;
            EXPECT_NE(written.find(r.written), std::string::npos) << where << ": " << written;
        }
    }
}

class FirstStart : public ::testing::Test {
protected:
    void SetUp() override {
        main = new TMainform;
        new TeditorDataModule(main);
        main->resize(900, 600);
    }
    void TearDown() override {
        for (int i = 0; i < main->EditorCount(); ++i)
            main->EditorAt(i)->setModified(false);
        delete main;
    }
    void show_and_settle() {
        main->show();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    QStringList captions() const {
        QStringList out;
        for (int i = 0; i < main->document_tabs()->count(); ++i)
            out << main->tab_caption(main->EditorAt(i));
        return out;
    }
    TMainform* main = nullptr;
    QTemporaryDir dir;
};

// The test main turns the first-start sample off: a test's window opens none,
// even where the sample is there to open.
TEST_F(FirstStart, TestWindowsOpenNoSample) {
    EXPECT_FALSE(main->first_start_sample());
    main->data()->sample_folder = QStringLiteral(QUILL_SAMPLES "/");
    dialog_watch watch;
    show_and_settle();
    EXPECT_FALSE(captions().contains(QStringLiteral("c++.cpp"))) << captions().join(u' ').toStdString();
    EXPECT_EQ(watch.shown, QStringList());
}

// The benchmark's old hang: a first start whose sample is missing, with the
// program's own prompts. The "file not found" message goes to standard error
// and the start goes on.
TEST_F(FirstStart, MissingSampleWaitsOnNoDialog) {
    main->set_first_start_sample(true);
    main->data()->sample_folder = dir.path() + QStringLiteral("/nothing/");
    dialog_watch watch;
    testing::internal::CaptureStderr();
    show_and_settle();
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(watch.shown, QStringList());
    const std::string missing = "file not found:" + dir.path().toStdString() + "/nothing/c++.cpp";
    EXPECT_NE(written.find(missing), std::string::npos) << written;
    EXPECT_FALSE(captions().contains(QStringLiteral("c++.cpp")));
}
