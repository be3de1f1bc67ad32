// The folder the exports and the picture export propose until the user picks
// another: the user's documents folder and "Quillpad". It is made when a file
// is first written to it, so merely proposing it leaves no trace.
#pragma once

#include "export/exportoptions.h"

#include <QString>

namespace quill {

// The user's documents folder (else the home folder) and "Quillpad/".
QString default_output_folder();

// True when `folder` (trailing "/" or not) names the default output folder.
bool is_default_output_folder(const QString& folder);

// Makes `folder` when it is the default output folder and is missing; false
// when it was needed and could not be made.
bool make_default_output_folder(const QString& folder);

// The file system as Start's checks see it: the real one, with the default
// output folder counted as present (it is made before the file is written).
file_probe files_with_default_output_folder();

} // namespace quill
