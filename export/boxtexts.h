// The box diagram's plan, without any widget: the text of every cell's box, the
// sizes and centres of the grid's rows and columns, and the corner through
// which a bent connector runs.
#pragma once

#include "layout/chartstate.h"
#include "layout/xmls2script.h"

#include <string>
#include <string_view>
#include <vector>

namespace quill {

inline constexpr std::string_view line_caption_prefix = "Line ";
inline constexpr std::string_view end_box_caption = "Flowchart END";

// Pixel sizes of the box diagram's grid.
inline constexpr int box_empty_row_height = 40;
inline constexpr int box_empty_col_width = 20;
inline constexpr int box_line_height = 18;
inline constexpr int box_char_width = 8;

struct box_text {
    std::string text;
    int lines = 0;
    int widest = 0;
    bool filled = false; // dots and switch ends are not
};

// The text of each cell's box, in cell order. `mode` is the display text mode
// (2 puts keyword and line caption before each comment), `begin_line` the
// editor line of the region's first line.
std::vector<box_text> compose_box_texts(const document_chart_state& chart,
                                        const std::vector<layout_cell>& cells, int begin_line,
                                        int mode, std::string_view function_name);

struct box_grid {
    int col_count = 0, row_count = 0, col_offset = 0;
    std::vector<int> col_width, row_height; // per column index and row
    std::vector<int> col_centre, row_centre;
    std::vector<char> filled; // [col index * row_count + row]

    bool contains(int col_index, int row) const {
        return col_index >= 0 && col_index < col_count && row >= 0 && row < row_count;
    }
    bool is_filled(int col_index, int row) const {
        return contains(col_index, row) && filled[col_index * row_count + row] != 0;
    }
    void set_filled(int col_index, int row) {
        if (contains(col_index, row)) filled[col_index * row_count + row] = 1;
    }
};

// Row heights, column widths and centres from the filled cells' texts; cells
// outside the grid are left out.
box_grid size_box_grid(const std::vector<layout_cell>& cells, const std::vector<box_text>& texts,
                       int col_count, int row_count, int col_offset);

struct grid_position {
    int col = 0; // layout column
    int row = 0;
    bool operator==(const grid_position&) const = default;
};

// Whether a connector runs straight (both ends in one column or one row).
bool is_straight(const layout_connector& c);

// The corner cell a bent connector runs through.
grid_position corner_of(const layout_connector& c);

} // namespace quill
