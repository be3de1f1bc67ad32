// What the Word export changes in a word-processing document besides its
// texts: the page size and margins of every section, the display of spelling
// errors, and a floating drawing anchored at the start of the body.
#pragma once

#include "office/package.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill::office {

inline constexpr double twips_per_point = 20;
// Word's page when a document names none: Letter, in points.
inline constexpr double default_word_page_width = 612, default_word_page_height = 792;

inline constexpr std::string_view wordprocessing_ns =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view wp_drawing_ns =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
inline constexpr std::string_view wp_group_ns =
    "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup";
inline constexpr std::string_view wp_shape_ns =
    "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";

// The main part of a word-processing document; office_error when the package
// is not one (a workbook, a presentation, a drawing).
std::string word_main_part(const package& pkg, const std::string& what);

// The page size of the body's last section, in points; Letter when it has none.
std::pair<double, double> word_page_points(const package& pkg);

// Page margins in points; the header and footer distances stay as they are.
struct word_margins {
    double top = 0, right = 0, bottom = 0, left = 14, gutter = 0;
};

// Sets the page size (points) of every section.
void set_word_page_points(package& pkg, double width, double height);
// Sets the margins of every section and its layout mode to the default grid.
void set_word_margins(package& pkg, const word_margins& margins);

// Switches off the display of spelling errors in the document's settings
// part (made when the document has none).
void hide_spelling_errors(package& pkg);
bool spelling_errors_hidden(const package& pkg);

// The least drawing object id above every id the document's body, headers
// and footers use (picture, shape and drawing ids share one count).
int next_drawing_id(const package& pkg);

// Puts `drawing` (one w:drawing element, as XML that declares every prefix it
// uses) into a paragraph of its own at the start of the body: left aligned,
// one point high, so that the text after it does not move.
void insert_body_drawing(package& pkg, std::string_view drawing);
// Puts each drawing into such a paragraph at the end of the body (before the
// section properties) that starts a new page: a drawing's continuation pages.
void append_page_drawings(package& pkg, const std::vector<std::string>& drawings);

} // namespace quill::office
