// Tool button pictures for the commands, drawn in code.
#pragma once

#include <QIcon>
#include <QString>

namespace quill {

// The picture of a command; an empty icon for commands without one.
QIcon command_icon(const QString& command);

} // namespace quill
