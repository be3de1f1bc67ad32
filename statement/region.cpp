/*
 * Cuts a run of lines out of a text and maps 1-based character positions back to a line and
 * column. Both scan forward from the start and count only '\n', so a '\r' is an ordinary character
 * of its line.
 */
#include "statement/region.h"

#include <algorithm>

namespace quill {

namespace {

// Offset of the first character of a 1-based line; npos when it does not exist.
size_t line_start(std::string_view text, int line) {
    size_t at = 0;
    for (int l = 1; l < line; ++l) {
        const size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) return std::string_view::npos;
        at = lf + 1;
    }
    return at;
}

} // namespace

bool region_of_lines(std::string_view text, int first, int last, code_region& region) {
    if (first < 1 || last < first) return false;
    const size_t begin = line_start(text, first);
    if (begin == std::string_view::npos || (begin >= text.size() && first > 1)) return false;
    size_t end = line_start(text, last + 1);
    if (end == std::string_view::npos) end = text.size();
    region.text.assign(text.substr(begin, end - begin));
    region.start_offset = static_cast<int>(begin);
    region.first_line = first;
    return true;
}

line_column line_column_of(std::string_view text, int position) {
    const size_t target =
        static_cast<size_t>(std::clamp(position, 1, static_cast<int>(text.size()) + 1)) - 1;
    line_column lc;
    size_t line_begin = 0;
    for (size_t i = 0; i < target; ++i) {
        if (text[i] == '\n') {
            ++lc.line;
            line_begin = i + 1;
        }
    }
    lc.column = static_cast<int>(target - line_begin) + 1;
    return lc;
}

} // namespace quill
