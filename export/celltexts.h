// What each flowchart cell's shape says in an Office export, and how large
// the grid's rows and columns are: shared by the Visio, Word, Excel and
// PowerPoint drawings.
#pragma once

#include "export/boxtexts.h"
#include "export/keywords.h"
#include "layout/chartstate.h"
#include "layout/layouttypes.h"

#include <vector>

namespace quill {

// A text without the blanks and control characters at its ends.
std::string_view trim_blanks(std::string_view text);

struct shape_text_options {
    bool show_keyword = false;
    bool show_line_numbers = false;
    bool show_code = true;
    int char_limit = -1; // code characters per shape; -1 for no limit
    int mode = 0;        // the document's display text mode
    int begin_line = 1;  // editor line of the region's first line
};

// The text, line count and widest line of each cell's shape, in cell order.
// Switch ends and dots stay empty and are not filled.
std::vector<box_text> compose_shape_texts(const document_chart_state& chart,
                                          const std::vector<layout_cell>& cells,
                                          const keyword_table& keywords,
                                          const shape_text_options& options);

// How rows and columns are sized, in the unit of the export (inches for
// Visio, points for the others).
struct grid_rule {
    bool show_code = true;
    double empty_row = 0.4; // vertical space: an empty row, and the least row height
    double empty_col = 0.2; // horizontal space: an empty column, and the least column width
    double line_height = 0.12;
    double char_width = 0.07;
    double text_extra = 0.15; // added to the height of a row of text
    double shape_width = 1;   // without code: a column with a filled cell
    double shape_height = 0.4;
};

struct chart_grid {
    int col_count = 0, row_count = 0, col_offset = 0;
    std::vector<double> col_width, row_height; // per column index and row
    std::vector<double> col_centre, row_centre;
    std::vector<char> filled; // [col index * row_count + row]

    bool contains(int col_index, int row) const {
        return col_index >= 0 && col_index < col_count && row >= 0 && row < row_count;
    }
    bool is_filled(int col_index, int row) const {
        return contains(col_index, row) && filled[col_index * row_count + row] != 0;
    }
};

// Row heights, column widths and centres from the filled cells' texts; cells
// outside the grid are left out.
chart_grid size_chart_grid(const std::vector<layout_cell>& cells,
                           const std::vector<box_text>& texts, int col_count, int row_count,
                           int col_offset, const grid_rule& rule);

} // namespace quill
