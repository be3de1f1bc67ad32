// Quillpad, the desktop program: the main window, its data module and the
// event loop.
#include "datamod.h"
#include "umainform.h"

#include <QApplication>

#include <exception>
#include <functional>

namespace {

// An exception that escapes a command or event handler ends that handler and
// nothing else; it is noted on stderr.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            qWarning("quillpad: %s", e.what());
        } catch (...) {
            qWarning("quillpad: unknown exception in an event handler");
        }
        return false;
    }
};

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
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillpad"));

    auto* main_window = guarded<quill::TMainform>([] { return new quill::TMainform; });
    if (main_window == nullptr) return 1;
    guarded<quill::TeditorDataModule>(
        [main_window] { return new quill::TeditorDataModule(main_window); });
    if (main_window->data() == nullptr) return 1;

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    main_window->set_arguments(arguments);
    main_window->setAttribute(Qt::WA_DeleteOnClose);
    main_window->show();
    return app.exec();
}
