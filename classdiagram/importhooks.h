// The window side of an import: an error message box per failing file, the
// progress window, and the status bar and document callbacks of the main
// window (given by the caller).
#pragma once

#include "classmodel/integrator.h"

#include <QString>

#include <functional>

class QWidget;

namespace quill {

import_hooks window_import_hooks(QWidget* owner,
                                 std::function<void(const QString&)> show_status = {},
                                 std::function<void(const QString&)> open_document = {});

} // namespace quill
