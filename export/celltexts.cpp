/*
 * Builds what each flowchart cell's shape says in an Office export and sizes the grid in the
 * export's own unit. compose_shape_texts joins keyword, "Line" caption and code according to
 * shape_text_options. size_chart_grid turns the filled cells' measures into row heights, column
 * widths and centres under a grid_rule. When the rule hides code, a row or column is sized only by
 * whether it holds any filled cell.
 */
#include "export/celltexts.h"

#include "layout/celltext.h"

#include <algorithm>

namespace quill {

namespace {

int length_of(std::string_view s) {
    return static_cast<int>(s.size());
}

} // namespace

std::string_view trim_blanks(std::string_view s) {
    // Every byte up to and including space is trimmed, control characters among them. The unsigned
    // cast keeps bytes of 0x80 and above.
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

std::vector<box_text> compose_shape_texts(const document_chart_state& chart,
                                          const std::vector<layout_cell>& cells,
                                          const keyword_table& keywords,
                                          const shape_text_options& options) {
    std::vector<box_text> shapes(cells.size());
    const cell_text_reader reader(chart, options.mode, options.begin_line);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const layout_cell& cell = cells[i];
        box_text& shape = shapes[i];
        if (cell.kind == skSwitchEnd || cell.kind == skDot) continue;
        cell_text_result code;
        // The reader cuts each cell's code to char_limit characters, with -1 meaning no limit.
        reader.read(options.char_limit, cell.range, code);
        const std::string caption = std::string(line_caption_prefix) + code.caption;
        const std::string& keyword = keywords[cell.kind];
        int lines = code.lines, widest = code.widest;
        std::string text;
        if (options.show_keyword) {
            text = keyword;
            lines += 1;
            widest = std::max(widest, length_of(keyword));
        }
        // The caption is always joined after a line break, and its width gets two characters of
        // margin.
        if (options.show_line_numbers) {
            text += "\r\n" + caption;
            lines += 1;
            widest = std::max(widest, length_of(caption) + 2);
        }
        if (options.show_code) text += "\r\n" + code.text;
        // Trimming removes the leading line break left when the keyword is hidden, but the line
        // counts already added are not reduced.
        text = std::string(trim_blanks(text));
        // A shape left with no text falls back to its keyword, counted as at least one line.
        if (text.empty()) {
            text = keyword;
            lines = std::max(lines, 1);
            widest = std::max(widest, length_of(keyword) + 2);
        }
        // Tabs become single spaces after widest was measured, so the width is not recomputed.
        std::replace(text.begin(), text.end(), '\t', ' ');
        shape.text = std::move(text);
        shape.lines = lines;
        shape.widest = widest;
        shape.filled = true;
    }
    return shapes;
}

chart_grid size_chart_grid(const std::vector<layout_cell>& cells,
                           const std::vector<box_text>& texts, int col_count, int row_count,
                           int col_offset, const grid_rule& rule) {
    chart_grid grid;
    grid.col_count = std::max(0, col_count);
    grid.row_count = std::max(0, row_count);
    grid.col_offset = col_offset;
    grid.filled.assign(static_cast<std::size_t>(grid.col_count) * grid.row_count, 0);
    std::vector<int> most_lines(grid.row_count, 0), most_widest(grid.col_count, 0);
    std::vector<char> row_filled(grid.row_count, 0), col_filled(grid.col_count, 0);
    for (std::size_t i = 0; i < cells.size() && i < texts.size(); ++i) {
        const int c = cells[i].col - col_offset, r = cells[i].row;
        if (!texts[i].filled || !grid.contains(c, r)) continue;
        grid.filled[c * grid.row_count + r] = 1;
        row_filled[r] = col_filled[c] = 1;
        most_lines[r] = std::max(most_lines[r], texts[i].lines);
        most_widest[c] = std::max(most_widest[c], texts[i].widest);
    }
    // With code shown, a row is the line height times its most lines plus text_extra, never under
    // empty_row. With the defaults, three lines give 0.36 + 0.15 = 0.51.
    for (int r = 0; r < grid.row_count; ++r)
        grid.row_height.push_back(
            rule.show_code
                ? std::max(rule.empty_row, rule.line_height * most_lines[r] + rule.text_extra)
                : (row_filled[r] ? rule.shape_height : rule.empty_row));
    for (int c = 0; c < grid.col_count; ++c)
        grid.col_width.push_back(rule.show_code
                                     ? std::max(rule.empty_col, rule.char_width * most_widest[c])
                                     : (col_filled[c] ? rule.shape_width : rule.empty_col));
    // These centres use the same running sum in doubles: widths 1 and 0.2 give centres 0.5 and
    // 1.1.
    const auto centres = [](const std::vector<double>& sizes) {
        std::vector<double> centre(sizes.size());
        double sum = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            sum += sizes[i];
            centre[i] = sum - sizes[i] / 2;
        }
        return centre;
    };
    grid.row_centre = centres(grid.row_height);
    grid.col_centre = centres(grid.col_width);
    return grid;
}

} // namespace quill
