// The busy cursor for the whole application while an object of this class
// lives; the previous cursor comes back also when the work fails.
#pragma once

#include <QApplication>

namespace quill {

class busy_cursor {
public:
    busy_cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~busy_cursor() { QApplication::restoreOverrideCursor(); }
    busy_cursor(const busy_cursor&) = delete;
    busy_cursor& operator=(const busy_cursor&) = delete;
};

} // namespace quill
