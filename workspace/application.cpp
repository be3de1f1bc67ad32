/*
 * Wraps each event delivery in a try block; an escaping exception is logged with qWarning and
 * counted, and the event is reported as unhandled.
 */
#include "workspace/application.h"

#include <exception>

namespace quill {

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        qWarning("quillpad: %s", e.what());
    } catch (...) {
        qWarning("quillpad: unknown exception in an event handler");
    }
    ++dropped_;
    return false;
}

} // namespace quill
