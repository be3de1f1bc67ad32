// Where the programs find their data: the flowchart pictures, the stencils and
// templates, the samples and the help pages. A build keeps them beside the
// programs; an installed copy keeps them in ../share/quillpad beside bin/.
#pragma once

#include <string>

namespace quill {

// The data folder of a program in `program_folder` (which ends in "/"), with
// a trailing "/": the program folder itself when it holds "stencil/" (the
// build tree), else "../share/quillpad/" when that folder exists, else the
// program folder (so that messages name the place the data was looked for).
std::string data_folder_of(const std::string& program_folder);

} // namespace quill
