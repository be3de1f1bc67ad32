// The text of one flowchart cell: the code of its position range in the chosen
// text of the document, as the box view and the exporters show it.
#pragma once

#include "layout/chartstate.h"

#include <string>
#include <string_view>
#include <vector>

namespace quill {

struct cell_text_result {
    std::string caption; // "A-B": first and last editor line of the range
    std::string text;    // trimmed lines joined with "\r\n", empty lines dropped
    int lines = 0;
    int widest = 0; // characters of the longest line
};

// Appended in place of the rest of a text cut at the character limit.
inline constexpr std::string_view cell_text_cut_mark = "\r\n ...";

// The text the mode selects: 0 the region's code, 1 the code with comments
// blanked, 2 the comments only.
const std::string& text_of_mode(const document_chart_state& chart, int mode);

// The cell text of `range` ("S-E", 1-based and inclusive) in the text of
// `mode`; `begin_line` is the editor line of the region's first line. A
// positive `limit` cuts a longer range to limit - 5 characters and the cut
// mark. False for a range that is not "S-E" with 1 <= S <= E; `out` is then
// left as it was.
bool cell_text(const document_chart_state& chart, int mode, int begin_line, int limit,
               std::string_view range, cell_text_result& out);

// The same for many cells of one text: its line feeds are found once, so
// reading every cell of a chart costs time in proportion to the text.
class cell_text_reader {
public:
    cell_text_reader(const document_chart_state& chart, int mode, int begin_line);
    bool read(int limit, std::string_view range, cell_text_result& out) const;

private:
    int line_of(int position) const;

    std::string_view text_;
    int mode_;
    int begin_line_;
    std::vector<int> feeds_; // 0-based offsets of the line feeds
};

// Splits "S-E" into its two numbers; false when it is not two decimal numbers
// with 1 <= S <= E.
bool parse_range(std::string_view range, int& first, int& last);

} // namespace quill
