// The application object: an exception that escapes a command or event handler
// ends that handler and nothing else; it is noted on stderr.
#pragma once

#include <QApplication>

namespace quill {

class TApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;

    // How many exceptions were dropped so far.
    int dropped() const { return dropped_; }

private:
    int dropped_ = 0;
};

} // namespace quill
