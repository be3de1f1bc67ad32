// Handing a written file, a help page or a web address to the desktop's
// program for it (xdg-open), and noticing when no program opened it.
#pragma once

#include <QObject>
#include <QString>

namespace quill {

class TDesktopOpener : public QObject {
    Q_OBJECT
public:
    // The one opener of the program; it belongs to the application object.
    static TDesktopOpener& instance();

    // Starts the desktop's opener on `target` (a file path or a web address).
    // When the opener is missing or reports that no program opened the
    // target, not_opened(target) follows on the GUI thread.
    void open(const QString& target);

signals:
    void not_opened(const QString& target);

private:
    using QObject::QObject;
};

} // namespace quill
