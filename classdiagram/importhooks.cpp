/*
 * Builds the import hooks for a window. Warnings become modal message boxes parented to the owner,
 * with the path as informative text. The status and document callbacks are wrapped so the
 * importer's std::string values reach them as QString. Each progress request makes a
 * window_progress that is owned by the returned pointer.
 */
#include "classdiagram/importhooks.h"

#include "classdiagram/progresswindow.h"

#include <QApplication>
#include <QMessageBox>

namespace quill {

import_hooks window_import_hooks(QWidget* owner, std::function<void(const QString&)> show_status,
                                 std::function<void(const QString&)> open_document) {
    import_hooks hooks;
    hooks.show_message = [owner](const std::string& message, const std::string& path) {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                        QString::fromStdString(message), QMessageBox::Ok, owner);
        // An empty path leaves the box with the message alone.
        if (!path.empty()) box.setInformativeText(QString::fromStdString(path));
        box.exec();
    };
    // Left unset when no callback is given, so the hook stays empty instead of wrapping an empty
    // function.
    if (show_status)
        hooks.show_status = [show_status](const std::string& text) {
            show_status(QString::fromStdString(text));
        };
    if (open_document)
        hooks.open_document = [open_document](const std::string& path) {
            open_document(QString::fromStdString(path));
        };
    hooks.start_progress = [owner](const std::string& caption, int steps) {
        return std::make_unique<window_progress>(owner, QString::fromStdString(caption), steps);
    };
    return hooks;
}

} // namespace quill
