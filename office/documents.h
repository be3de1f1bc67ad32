// Workbooks, presentations and word-processing documents as packages: new
// ones with a header line, their page or slide size, and the placeholders in
// every text they show (shape texts, cell texts, document text).
#pragma once

#include "office/package.h"
#include "office/placeholders.h"

#include <string_view>
#include <utility>

namespace quill::office {

enum class document_kind { unknown, visio, workbook, presentation, word };

// The kind of a package, from the content type of its main part.
document_kind kind_of(const package& pkg);

// A workbook of one sheet whose cell A1 holds `header` (a shared string).
package new_workbook(std::string_view header);
// A presentation of one slide of this size (inches) with `header` in a text
// box at the top.
package new_presentation(double width, double height, std::string_view header);
// A document of one page of this size (inches) whose page header holds `header`.
package new_document(double width, double height, std::string_view header);

// Replaces the placeholders wherever the package's kind keeps text: the
// shapes of every Visio page; the shared strings, inline strings and page
// headers and footers of a workbook; the slides of a presentation; the body,
// text boxes, headers and footers of a document (a paragraph's runs are read
// as one text, so a placeholder split over runs is found too). The count of
// texts changed.
int replace_document_placeholders(package& pkg, const placeholder_values& values);

// The slide size of a presentation and the first page size of a document, in
// inches; office_error when the package has none.
std::pair<double, double> slide_size(const package& pkg);
void set_slide_size(package& pkg, double width, double height);
std::pair<double, double> page_size(const package& pkg);
void set_page_size(package& pkg, double width, double height);

inline constexpr double emu_per_inch = 914400;
inline constexpr double twips_per_inch = 1440;

} // namespace quill::office
