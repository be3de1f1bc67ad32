// C/C++ sources and headers: which files are which, and the name of a file's
// companion (its header, or its source).
#pragma once

#include <QString>

namespace quill {

bool is_source_file(const QString& path); // .cpp, .c, .cc (any case)
bool is_header_file(const QString& path); // .h, .hpp, .hh (any case) or no extension
// The existing companion file: for a source the same path with ".h", else
// ".hpp"; for a header ".c", ".cpp" or ".cc"; empty when none exists.
QString companion_name(const QString& path);

} // namespace quill
