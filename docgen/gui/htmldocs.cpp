/*
 * Runs the HTML generator from the desktop program. Each run draws diagrams with the Qt picturer,
 * shows an hourglass and a progress window, and turns a cancellation or any std::exception into a
 * message in `error`. register_html_documentation gives the class-diagram module two runs: one
 * into a given folder and one as a preview. Opening the finished overview is wired up only when a
 * visible main window exists on a real display.
 */
#include "docgen/gui/htmldocs.h"

#include "classdiagram/docgenerator.h"
#include "classdiagram/progresswindow.h"
#include "docgen/gui/qtpicturer.h"
#include "docgen/htmldocgen.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMainWindow>
#include <QUrl>

namespace quill {

namespace {

// The hourglass while the run lasts, also when it fails.
class wait_cursor {
public:
    // The cursor is set here and restored in the destructor, so it comes back even when the run
    // throws.
    wait_cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~wait_cursor() { QApplication::restoreOverrideCursor(); }
    wait_cursor(const wait_cursor&) = delete;
    wait_cursor& operator=(const wait_cursor&) = delete;
};

// The visible main window on a real display, or none (the command line's
// windowless run, tests on the offscreen platform).
QWidget* main_window() {
    // Nothing is shown on these platforms, so no window may own the progress window or open a
    // browser.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

} // namespace

bool run_html_documentation(const TObjectModel& model, const QString& folder, bool preview,
                            QString& error,
                            const std::function<void(const QString&)>& open_file) {
    wait_cursor cursor;
    QWidget* owner = main_window();
    doc_hooks hooks;
    // The progress window is always provided; without a main window it is created with no owner.
    hooks.start_progress = [owner](const std::string& caption, int steps) {
        return std::make_unique<window_progress>(owner, QString::fromStdString(caption), steps);
    };
    // Without a main window this hook stays empty, so finish() opens nothing.
    if (owner != nullptr)
        hooks.open_file = [open_file](const std::string& path) {
            const QString file = QString::fromStdString(path);
            if (open_file)
                open_file(file);
            else
                QDesktopServices::openUrl(QUrl::fromLocalFile(file));
        };
    TQtDiagramPicturer picturer(model);
    THtmlDocGen generator(model, picturer, hooks);
    generator.preview = preview;
    try {
        // False means the folder browser or progress window was cancelled; failures arrive as
        // exceptions instead.
        if (generator.run(folder.toStdString())) return true;
        error = QStringLiteral("Generating documentation was cancelled.");
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return false;
}

void register_html_documentation(std::function<void(const QString&)> open_file) {
    uml::documentation_generator generator;
    generator.generate = [open_file](TObjectModel& model, const QString& folder, QString& error) {
        return run_html_documentation(model, folder, false, error, open_file);
    };
    // With preview set, the run writes into a fresh temporary folder, so no folder is passed.
    generator.preview = [open_file](TObjectModel& model, QString& error) {
        return run_html_documentation(model, QString(), true, error, open_file);
    };
    uml::set_documentation_generator(std::move(generator));
}

} // namespace quill
