// The window side of the importers on the offscreen platform: the progress
// window, the error message box and the trace window.
#include "classdiagram/importhooks.h"
#include "classdiagram/progresswindow.h"
#include "classdiagram/tracewindow.h"
#include "classmodel/iterators.h"
#include "classmodel/javaimporter.h"
#include "classmodel/trace.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

using namespace quill;

// The window sizes itself at 390 by 22 with the bar filling its whole height. It has neither a
// close button nor a system menu, so the only way out is Escape, which is reject.
TEST(ProgressWindow, SizePlaceAndSteps) {
    QMainWindow main_window;
    TProgressWindow w(&main_window, QStringLiteral("Reading files..."), 3);
    w.show();
    EXPECT_EQ(w.parentWidget(), &main_window);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Reading files..."));
    EXPECT_EQ(w.size(), QSize(390, 22));
    EXPECT_EQ(w.bar()->height(), 22);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowSystemMenuHint);
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    // Centre check: the frame's centre and the primary screen's centre may be at most 2 pixels
    // apart in x plus y. On failure, the message prints both geometries.
    EXPECT_LE((w.frameGeometry().center() - centre).manhattanLength(), 2)
        << w.frameGeometry().x() << "," << w.frameGeometry().y() << " " << w.geometry().x() << ","
        << w.geometry().y() << " " << centre.x() << "," << centre.y();
    w.step();
    w.step();
    // After two steps out of a maximum of 3, the bar shows 2.
    EXPECT_EQ(w.bar()->value(), 2);
    EXPECT_EQ(w.bar()->maximum(), 3);
    w.reject(); // Escape marks it cancelled
    // Once the window is rejected, the next step throws import_aborted before it advances, so the
    // bar stays at 2.
    EXPECT_THROW(w.step(), import_aborted);
    EXPECT_EQ(w.bar()->value(), 2);
}

TEST(TraceWindow, OnlyWithTheSwitch) {
    // The window is only made when "-TRACEON" is among the arguments. A plain file name gives
    // nullptr and leaves tracing off.
    EXPECT_EQ(open_trace_window_if_asked({QStringLiteral("a.java")}), nullptr);
    EXPECT_FALSE(trace_enabled());
    std::unique_ptr<TTraceWindow> w = open_trace_window_if_asked({QStringLiteral("-TRACEON")});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    trace_line("first");
    trace_line("second");
    // Traced lines go into the window's text one per line, in call order.
    EXPECT_EQ(w->text()->toPlainText(), QStringLiteral("first\nsecond"));
    EXPECT_EQ(w->text()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    // Size check: the window is 100 pixels narrower than the screen and a third of its height, and
    // it lies wholly on the screen.
    EXPECT_EQ(w->width(), s.width() - 100);
    EXPECT_EQ(w->height(), s.height() / 3);
    EXPECT_TRUE(s.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
    w.reset();
    // Destroying the window turns tracing off again.
    EXPECT_FALSE(trace_enabled());
}

// An import of five files with one that cannot be read: the progress window
// goes through all five, the message box names the error.
TEST(ImportHooks, ProgressAndMessageBox) {
    QTemporaryDir dir;
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) {
        const std::string path = dir.filePath(QStringLiteral("C%1.java").arg(i)).toStdString();
        std::ofstream(path) << "class C" << i << " { }";
        files.push_back(path);
    }
    const std::string missing = dir.filePath(QStringLiteral("Missing.java")).toStdString();
    // The unreadable path goes in third place, so the import meets it between readable files.
    files.insert(files.begin() + 2, missing);

    QMainWindow main_window;
    QStringList status, documents, boxes;
    int progress_value = -1;
    QTimer watcher;
    // The zero-interval timer runs while the import's own event loops spin. It accepts each modal
    // message box, which lets the import go on, and it records the highest value the progress bar
    // reached.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text() + "|" + box->informativeText();
            box->accept();
        }
        if (auto* w = main_window.findChild<TProgressWindow*>())
            progress_value = std::max(progress_value, w->bar()->value());
    });
    watcher.start(0);
    TObjectModel model;
    {
        TJavaImporter importer(model, window_import_hooks(
                                          &main_window, [&](const QString& s) { status << s; },
                                          [&](const QString& p) { documents << p; }));
        // The importer lives only in this block, so the checks below run after it and its hooks
        // are gone.
        importer.BuildModelFrom(files);
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QString::fromStdString("Cannot open " + missing)));
    EXPECT_TRUE(boxes[0].endsWith(QString::fromStdString("|" + missing)));
    EXPECT_EQ(documents.size(), 4);
    // The count in the status line includes the file that could not be read.
    EXPECT_EQ(status.last(), QStringLiteral("5 files read."));
    EXPECT_GE(progress_value, 2);
    EXPECT_EQ(main_window.findChild<TProgressWindow*>(), nullptr); // gone after the import
    EXPECT_EQ(model.root().find_unit_package("Default")->classifiers().count(), 4u);
}
