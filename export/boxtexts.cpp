/*
 * Plans the box diagram in pixels. compose_box_texts turns each layout cell into box text with its
 * line count and widest line. size_box_grid turns those measures into row heights, column widths
 * and centres. is_straight and corner_of decide where a connector bends. size_box_grid pairs
 * cells[i] with texts[i], so the texts must stay in cell order.
 */
#include "export/boxtexts.h"

#include "layout/celltext.h"
#include "export/keywords.h"

#include <algorithm>

namespace quill {

namespace {

// Puts `head` on a line of its own before the text.
void put_in_front(box_text& box, std::string_view head) {
    // An empty box gets the head alone, with no trailing line break; in both cases one line is
    // added.
    box.text = box.text.empty() ? std::string(head) : std::string(head) + "\r\n" + box.text;
    box.lines += 1;
    box.widest = std::max(box.widest, static_cast<int>(head.size()));
}

} // namespace

std::vector<box_text> compose_box_texts(const document_chart_state& chart,
                                        const std::vector<layout_cell>& cells, int begin_line,
                                        int mode, std::string_view function_name) {
    std::vector<box_text> boxes(cells.size());
    const bool comments_only = mode == 2;
    const cell_text_reader reader(chart, mode, begin_line);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const layout_cell& cell = cells[i];
        box_text& box = boxes[i];
        // Switch ends and dots keep a default, unfilled box_text, so size_box_grid leaves them out
        // of the sizing.
        if (cell.kind == skSwitchEnd || cell.kind == skDot) continue;
        cell_text_result code;
        reader.read(0, cell.range, code);
        box.text = code.text;
        box.lines = code.lines;
        box.widest = code.widest;
        // Each put_in_front goes above what is already there. In comments-only mode an ordinary
        // cell therefore reads keyword, then the "Line ..." caption, then the code.
        if (comments_only) put_in_front(box, std::string(line_caption_prefix) + code.caption);
        if (cell.kind == skEnd) {
            put_in_front(box, end_box_caption);
        } else if (cell.kind == skStart) {
            // A start cell shows the function name when there is one; otherwise it shows its
            // keyword only in comments-only mode or when it has no code text.
            if (!function_name.empty())
                put_in_front(box, function_name);
            else if (comments_only || box.text.empty())
                put_in_front(box, default_keyword(cell.kind));
        } else if (comments_only) {
            put_in_front(box, default_keyword(cell.kind));
        }
        box.filled = true;
    }
    return boxes;
}

box_grid size_box_grid(const std::vector<layout_cell>& cells, const std::vector<box_text>& texts,
                       int col_count, int row_count, int col_offset) {
    box_grid grid;
    grid.col_count = std::max(0, col_count);
    grid.row_count = std::max(0, row_count);
    grid.col_offset = col_offset;
    std::vector<int> most_lines(grid.row_count, 0), most_widest(grid.col_count, 0);
    // Cells are stored column by column: index col * row_count + row.
    grid.filled.assign(static_cast<std::size_t>(grid.col_count) * grid.row_count, 0);
    for (std::size_t i = 0; i < cells.size() && i < texts.size(); ++i) {
        // Layout columns are shifted by col_offset into grid indexes; cells that land outside the
        // grid are ignored.
        const int c = cells[i].col - col_offset, r = cells[i].row;
        if (!texts[i].filled || !grid.contains(c, r)) continue;
        grid.set_filled(c, r);
        most_lines[r] = std::max(most_lines[r], texts[i].lines);
        most_widest[c] = std::max(most_widest[c], texts[i].widest);
    }
    const auto centres = [](const std::vector<int>& sizes) {
        std::vector<int> centre(sizes.size());
        int sum = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            sum += sizes[i];
            // Each centre is the running sum minus half the item's own size. With heights 40 and
            // 54 the centres are 20 and 67 (94 - 27).
            centre[i] = sum - sizes[i] / 2;
        }
        return centre;
    };
    for (int r = 0; r < grid.row_count; ++r)
        grid.row_height.push_back(std::max(box_empty_row_height, box_line_height * most_lines[r]));
    for (int c = 0; c < grid.col_count; ++c)
        grid.col_width.push_back(std::max(box_empty_col_width, box_char_width * most_widest[c]));
    grid.row_centre = centres(grid.row_height);
    grid.col_centre = centres(grid.col_width);
    return grid;
}

bool is_straight(const layout_connector& c) {
    return c.from_col == c.to_col || c.from_row == c.to_row;
}

// An upward connector turns in its start column at the target row when it leaves from the top,
// else in the target column at the start row. A downward one turns at the start row unless it
// leaves from the bottom. It turns in the start column at the target row unless it also enters at
// the top. Otherwise it turns one row above the target, or at the start row when that row would be
// 0.
grid_position corner_of(const layout_connector& c) {
    if (c.to_row < c.from_row)
        return c.from_side == Aligntop ? grid_position{c.from_col, c.to_row}
                                       : grid_position{c.to_col, c.from_row};
    if (c.from_side != Alignbottom) return {c.to_col, c.from_row};
    if (c.to_side != Aligntop) return {c.from_col, c.to_row};
    return c.to_row - 1 == 0 ? grid_position{c.to_col, c.from_row}
                             : grid_position{c.to_col, c.to_row - 1};
}

} // namespace quill
