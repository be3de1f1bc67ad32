// Quillpad, the desktop program: the main window, its data module and the
// event loop. A command line whose only work is documentation or XMI output
// ("-d", "-x") runs the class-diagram module without any window, on Qt's
// offscreen platform, so that it also runs where there is no display.
// "-?", "-h", "--help" and "--version" print their text and end before any
// window or display is needed.
#include "boxview/connectpanel.h"
#include "classdiagram/commandline.h"
#include "classdiagram/mainmodule.h"
#include "classdiagram/tracewindow.h"
#include "docgen/gui/htmldocs.h"
#include "workspace/application.h"
#include "workspace/datamod.h"
#include "workspace/umainform.h"

#include <QDir>

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace {

// Creates one part of the program; a failure leaves it out and the start goes on.
template <typename T> T* guarded(const std::function<T*()>& create) {
    try {
        return create();
    } catch (const std::exception& e) {
        qWarning("quillpad: %s", e.what());
    } catch (...) {
        qWarning("quillpad: a part of the program could not be created");
    }
    return nullptr;
}

// What quillpad --help prints: the class-diagram module's syntax message,
// then the desktop program's own arguments.
QString help_text() {
    QString syntax = quill::uml::syntax_text(QStringLiteral("quillpad"));
    syntax.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return QStringLiteral("Usage: quillpad [options] [@list] [files...]\n"
                          "Quillpad is a source-code editor that turns program code into "
                          "flowcharts,\nwith a class diagram of Java sources, class files and "
                          "jars.\n\n"
                          "The first file opens as a document (without files the C++ sample "
                          "opens);\nJava sources, class files and jars also go to the class "
                          "diagram.\n\n") +
           syntax +
           QStringLiteral("\n    -traceon\tShow the class-diagram module's trace window\n"
                          "    -?, -h, --help\tShow this text and exit\n"
                          "    --version\tShow the version and exit\n\n"
                          "With only -d or -x to do, quillpad writes the output without a window "
                          "and\nexits with 0, 1 when an import or the output failed, or 2 when\n"
                          "documentation output is not available.\n");
}

// Prints the help or the version when an argument asks for one; true then.
bool print_help_or_version(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-?" || a == "-h" || a == "--help" || a == "-help") {
            std::fputs(help_text().toLocal8Bit().constData(), stdout);
            return true;
        }
        if (a == "--version") {
            std::fputs("quillpad " QUILL_VERSION "\n", stdout);
            return true;
        }
    }
    return false;
}

void to_stderr(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Imports, writes the asked output and ends 200 ms later with the module's
// exit code; messages go to standard error.
int run_windowless(quill::TApplication& app, const QStringList& arguments) {
    quill::TConnectPanel panel; // never shown: the diagram is drawn off screen
    quill::uml::TMainModule module(&panel);
    module.show_message = to_stderr;
    module.hooks.show_message = [](const std::string& message, const std::string& path) {
        // One line per failed file, naming the file first.
        to_stderr(QString::fromStdString(path.empty() ? message : path + ": " + message));
    };
    QObject::connect(&module, &quill::uml::TMainModule::close_requested, &app,
                     [&app](int code) { app.exit(code); });
    module.run_command_line(arguments, QDir::currentPath());
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    if (print_help_or_version(argc, argv)) return 0;
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    const bool windowless = quill::uml::only_output_work(raw);
    // Chosen before the application object exists, which is when Qt picks its
    // platform; a platform the user set explicitly stays.
    if (windowless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    quill::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillpad"));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // The class-diagram module's report commands and "-d" write the HTML site.
    quill::register_html_documentation([](const QString& file) { quill::TMainform::ShellOpen(file); });
    if (windowless) return run_windowless(app, arguments);

    auto* main_window = guarded<quill::TMainform>([] { return new quill::TMainform; });
    if (main_window == nullptr) return 1;
    guarded<quill::TeditorDataModule>(
        [main_window] { return new quill::TeditorDataModule(main_window); });
    if (main_window->data() == nullptr) return 1;

    // "-traceon" shows the class-diagram module's trace lines in a window.
    const std::unique_ptr<quill::TTraceWindow> trace_window =
        quill::open_trace_window_if_asked(arguments);
    main_window->set_arguments(arguments);
    main_window->setAttribute(Qt::WA_DeleteOnClose);
    main_window->show();
    return app.exec();
}
