// The Word exporter: the current document's flowchart as one group of
// shapes and connectors floating on the first page of a copy of the template
// (or of a new document), the template's placeholders filled, the page set
// up for the drawing and fitted to it; then saved.
#pragma once

#include "export/exportoptions.h"

#include <string>
#include <string_view>
#include <vector>

namespace quill {

class txml2script;

// Word's largest page side, and the largest drawing it takes, in points.
inline constexpr double word_max_page_side = 1584;
inline constexpr double word_max_drawing_width = 1576;
inline constexpr double word_max_drawing_height = 1580; // less the header area
// The left page margin the export sets, in points.
inline constexpr double word_left_margin = 14;
// The smallest text size a drawing squeezed to Word's largest page keeps, in
// points; a drawing that would need smaller text continues on further pages.
inline constexpr double word_smallest_text = 6;

namespace word_messages {
inline constexpr std::string_view max_width = "the Maximal Page width is 55.87 cm ";
inline constexpr std::string_view max_height = "the Maximal Page height is 55.87 cm ";
} // namespace word_messages

// Where the drawing goes on the page and how large the page becomes, in
// points. The drawing's own size is its group's, as drawn.
struct word_fit_request {
    double page_width = 576, page_height = 792;
    double drawing_width = 0, drawing_height = 0;
    double header = 36; // the header area kept free at the top
    bool fit_width = true, only_if_narrow = true;
    bool fit_height = true, only_if_short = true;
    bool centre = false;
};

struct word_fit {
    double page_width = 0, page_height = 0;
    double width = 0, height = 0; // the drawing, squeezed to Word's limits
    double left = 0, top = 0;     // its top left corner, from the page's edges
    bool width_changed = false, height_changed = false;
    std::vector<std::string> messages; // the limit messages, in the order given
};

word_fit fit_word_page(const word_fit_request& request);

struct word_export_result {
    bool saved = false;
    std::string error;                 // why nothing was saved
    std::vector<std::string> messages; // Word's page limits, when reached
    bool chart_drawn = false;          // false: the document had no flowchart to draw
    int shapes = 0, connectors = 0;
    int placeholders = 0; // texts in which a placeholder was replaced
    word_fit placed;      // the page and the drawing on it
    double text_scale = 1; // below 1: the texts shrank with a squeezed drawing
    int pages = 1;         // above 1: the drawing continues on further pages
    int page_marks = 0;    // the connector marks where lines go on to the next page
};

// Draws and saves. The template is only read; the output is written
// complete or not at all, and never over an existing file unless `replace`.
word_export_result export_word(const drawing_request& request, txml2script& engine,
                               bool replace = false);

} // namespace quill
