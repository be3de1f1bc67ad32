// The Excel export: the flowchart drawn on the active sheet of a workbook (a
// copy of the template, or a new workbook) as Office shapes joined by elbow
// connectors, from the sheet's left edge below the header area, with the
// template's cell placeholders filled; then saved.
#pragma once

#include "export/officedrawing.h"

#include <string>

namespace quill {

class txml2script;

// One run: the request's template (or a new workbook) drawn with code shown
// or not and saved as `path`; an existing file is replaced only with
// `replace`, and a failed run leaves no file.
office_run_result export_excel(const drawing_request& request, txml2script& engine,
                               const std::string& path, bool show_code, bool replace = false);

// The runs of one Start: the companion copy with the code choice inverted,
// then the output file.
office_start_result run_excel_start(const drawing_request& request, txml2script& engine);

} // namespace quill
