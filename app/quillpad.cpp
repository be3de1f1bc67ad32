// Quillpad, the desktop program: the main window, its data module and the
// event loop.
#include "classdiagram/tracewindow.h"
#include "workspace/application.h"
#include "workspace/datamod.h"
#include "workspace/umainform.h"

#include <exception>
#include <functional>
#include <memory>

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

} // namespace

int main(int argc, char** argv) {
    quill::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillpad"));

    auto* main_window = guarded<quill::TMainform>([] { return new quill::TMainform; });
    if (main_window == nullptr) return 1;
    guarded<quill::TeditorDataModule>(
        [main_window] { return new quill::TeditorDataModule(main_window); });
    if (main_window->data() == nullptr) return 1;

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // "-traceon" shows the class-diagram module's trace lines in a window.
    const std::unique_ptr<quill::TTraceWindow> trace_window =
        quill::open_trace_window_if_asked(arguments);
    main_window->set_arguments(arguments);
    main_window->setAttribute(Qt::WA_DeleteOnClose);
    main_window->show();
    return app.exec();
}
