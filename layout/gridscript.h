// Reading a grid script (the text form of a picture flowchart), and the label
// script the picture view prints on label and jump cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill {

struct grid_header {
    int col_count = 0;
    int row_count = 0;
    int col_offset = 0;
};

struct grid_entry {
    int col = 0; // layout column; the grid column is col - col_offset
    int row = 0;
    std::string picture;
    std::string range;
};

// Reads the header: "colcount", "rowcount", "script" and the first "(" must all
// be present. False otherwise. Counts below 1 mean there is nothing to show.
bool read_grid_header(std::string_view script, grid_header& header);

// Reads the entry at `pos` (0-based; it must hold "(") and moves `pos` just
// behind its ")". False when the entry is cut off by the end marker or the end
// of the text, or a number does not parse.
bool read_grid_entry(std::string_view script, size_t& pos, grid_entry& entry);

// Every entry up to the end marker or the first one that cannot be read.
// `complete` tells whether the end marker was reached.
std::vector<grid_entry> read_grid_entries(std::string_view script, bool* complete = nullptr);

// The label script for a grid script: "(" grid column "," row "," text ")" for
// every label and jump entry with a valid range, the text being the region's
// characters of the range trimmed of blanks.
std::string label_script(std::string_view script, std::string_view region_text);

// The text of the first label script entry of a grid cell; false when the
// cell has none. Texts may hold "," and ")": an entry ends only where the next
// one begins.
bool label_text_at(std::string_view labels, int grid_col, int row, std::string& text);

} // namespace quill
