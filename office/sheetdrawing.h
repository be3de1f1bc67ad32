// A DrawingML drawing put on the active sheet of a workbook: a drawing part
// of absolutely anchored shapes and connectors, related from the sheet (or
// the sheet's own drawing part, when it has one, gets them appended).
#pragma once

#include "office/drawingml.h"
#include "office/package.h"

#include <string>

namespace quill::office {

// The part of the workbook's active sheet (the workbook view's active tab,
// else the first sheet); office_error when the package holds no worksheet.
std::string active_sheet_part(const package& workbook);

// The first shape id the active sheet's drawing has not used yet.
int next_sheet_drawing_id(const package& workbook);

// Adds every shape and connector of `drawing` to the active sheet, each in an
// anchor of its own at its place (points from the sheet's top-left corner).
void add_sheet_drawing(package& workbook, const dml_drawing& drawing);

} // namespace quill::office
