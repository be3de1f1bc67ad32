// The HTML documentation in the desktop program and on its command line:
// runs of the generator with the class-diagram view's pictures, the progress
// window and the hourglass cursor, registered with the class-diagram module
// so that its "Generate project report" and "Preview project report"
// commands and the "-d" switch write the site.
#pragma once

#include "classmodel/model.h"

#include <QString>

#include <functional>

namespace quill {

// One run: into `folder`, or into a fresh temporary folder for a preview.
// False with the reason in `error` when it failed or was cancelled. The
// finished overview opens in the desktop's browser only when the program
// shows its main window on a real display.
// `open_file` opens the overview (default: the desktop services).
bool run_html_documentation(const TObjectModel& model, const QString& folder, bool preview,
                            QString& error,
                            const std::function<void(const QString&)>& open_file = {});

// Registers the runs with the class-diagram module. The finished overview is
// handed to `open_file` (by default the desktop services, which report
// nothing when no program opens it).
void register_html_documentation(std::function<void(const QString&)> open_file = {});

} // namespace quill
