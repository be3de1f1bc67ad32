// Code regions: the text of a range of lines, and positions within it mapped
// back to lines and columns of the whole text.
#pragma once

#include <string>
#include <string_view>

namespace quill {

struct code_region {
    std::string text;
    int start_offset = 0; // characters of the whole text before the region
    int first_line = 1;
};

// The region of lines first..last (1-based, inclusive): from the first character
// of the first line up to, not including, the first character of the line after
// the last one (so the last line's break belongs to it), or the end of the text.
// False when the lines do not exist or last < first.
bool region_of_lines(std::string_view text, int first, int last, code_region& region);

struct line_column {
    int line = 1;
    int column = 1;
};

// The 1-based line and column of a 1-based character position; positions past
// the end count as just after the last character.
line_column line_column_of(std::string_view text, int position);

} // namespace quill
