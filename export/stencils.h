// The shipped stencils and templates of the Office exports: the 36 masters of
// the two Visio stencils (one shape per cell kind, named by the kind), the
// Visio drawing template and the workbook, presentation and document
// templates, each with a header line holding the placeholders.
#pragma once

#include "office/package.h"
#include "office/visio.h"

#include <string>
#include <string_view>
#include <vector>

namespace quill {

inline constexpr std::string_view stencil_with_code_file = "qmf_withcode.vssx";
inline constexpr std::string_view stencil_without_code_file = "qmf_withoutcode.vssx";
inline constexpr std::string_view visio_template_file = "q2m.vsdx";
inline constexpr std::string_view workbook_template_file = "qmf.xlsx";
inline constexpr std::string_view presentation_template_file = "qmf.pptx";
inline constexpr std::string_view document_template_file = "qmf.docx";
// The folder of these files and the default output folder, beside the program.
inline constexpr std::string_view stencil_folder = "stencil/";
inline constexpr std::string_view output_folder = "output/";

// The header line of every template.
inline constexpr std::string_view template_header = "Flowchart of #filename# : #functionname#";

// The masters of a stencil: the code stencil's shapes show their text left
// aligned in a fixed-pitch font, the other's centred.
std::vector<office::master_design> stencil_masters(bool with_code);

office::package make_stencil(bool with_code);
office::package make_visio_template();

// Writes every shipped file into `folder` (created when missing) and makes the
// output folder beside it; false with `error` set on failure.
bool write_shipped_files(const std::string& folder, std::string& error);

} // namespace quill
