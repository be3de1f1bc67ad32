/*
 * Parses the text form of a grid script: a header of three numbers tagged colcount, rowcount and
 * script that ends at the first "(", then entries "(col,row,picture,range)" up to an end marker.
 * read_grid_header and read_grid_entries each locate the first "(" themselves, so they can be
 * called in either order. read_grid_entries chains read_grid_entry, which moves a shared position
 * past each ")". label_script builds a simpler "(grid column,row,text)" script from label and jump
 * entries, and label_text_at scans that script to find one cell's text.
 */
#include "layout/gridscript.h"

#include "statement/stmtxml.h"

#include <charconv>

namespace quill {

namespace {

// Succeeds only when the whole text is one decimal int in range; from_chars skips no blanks and
// takes no plus sign, so " 12", "+5", "12a" and values beyond int all give false.
bool parse_int(std::string_view text, int& value) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// The text from pos up to the next `stop`, which must come before the end
// marker; pos moves past the stop character.
bool read_field(std::string_view script, size_t& pos, char stop, std::string_view& field) {
    // Searching for both characters at once stops at the end marker when it comes first, so a
    // field never runs past it.
    const size_t end = script.find_first_of(std::string{stop, end_marker}, pos);
    if (end == std::string_view::npos || script[end] != stop) return false;
    field = script.substr(pos, end - pos);
    pos = end + 1;
    return true;
}

// Only spaces and tabs are trimmed; newlines stay.
std::string_view trim_blanks(std::string_view text) {
    size_t first = 0, last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t'))
        ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t'))
        --last;
    return text.substr(first, last - first);
}

} // namespace

// Each find takes the first occurrence anywhere in the text, and 8 and 6 below are the lengths of
// the tag words.
bool read_grid_header(std::string_view script, grid_header& header) {
    const size_t cols = script.find("colcount");
    const size_t rows = script.find("rowcount");
    const size_t offset = script.find("script");
    const size_t open = script.find('(');
    if (cols == std::string_view::npos || rows == std::string_view::npos ||
        offset == std::string_view::npos || open == std::string_view::npos)
        return false;
    // Example: "colcount3rowcount2script1(" gives cols 0, rows 9, offset 18, open 25, so the
    // number texts are substr(8,1), substr(17,1) and substr(24,1), which are "3", "2" and "1".
    if (!(cols < rows && rows < offset && offset < open)) return false;
    // Parsed into a local so that header stays untouched on any failure.
    grid_header h;
    if (!parse_int(script.substr(cols + 8, rows - cols - 8), h.col_count)) return false;
    if (!parse_int(script.substr(rows + 8, offset - rows - 8), h.row_count)) return false;
    if (!parse_int(script.substr(offset + 6, open - offset - 6), h.col_offset)) return false;
    header = h;
    return true;
}

bool read_grid_entry(std::string_view script, size_t& pos, grid_entry& entry) {
    if (pos >= script.size() || script[pos] != '(') return false;
    size_t p = pos + 1;
    std::string_view col, row, picture, range;
    if (!read_field(script, p, ',', col) || !read_field(script, p, ',', row) ||
        !read_field(script, p, ',', picture) || !read_field(script, p, ')', range))
        return false;
    grid_entry e;
    // Only col and row are checked; picture and range may be empty.
    if (!parse_int(col, e.col) || !parse_int(row, e.row)) return false;
    e.picture.assign(picture);
    e.range.assign(range);
    // entry and pos change only once the whole entry has been read.
    entry = std::move(e);
    pos = p;
    return true;
}

std::vector<grid_entry> read_grid_entries(std::string_view script, bool* complete) {
    std::vector<grid_entry> entries;
    if (complete) *complete = false;
    // Entries start at the first "(", which is also where the header ends.
    size_t pos = script.find('(');
    if (pos == std::string_view::npos) return entries;
    for (;;) {
        if (pos >= script.size()) return entries;
        if (script[pos] == end_marker) {
            if (complete) *complete = true;
            return entries;
        }
        grid_entry e;
        // After an entry pos sits just behind its ")", so anything between entries other than "("
        // ends the list with complete left false.
        if (!read_grid_entry(script, pos, e)) return entries;
        entries.push_back(std::move(e));
    }
}

std::string label_script(std::string_view script, std::string_view region_text) {
    grid_header header;
    if (!read_grid_header(script, header)) return {};
    std::string out;
    for (const grid_entry& e : read_grid_entries(script)) {
        if (e.picture != "p_label" && e.picture != "p_goto") continue;
        position_range range;
        if (!parse_range(e.range, range)) continue;
        // Ranges are 1-based and inclusive: start 1, end 5 over "  L1: x" takes "  L1:", trimmed
        // to "L1:"; substr shortens a range that runs past the text.
        if (range.start > static_cast<int>(region_text.size())) continue;
        const std::string_view text = trim_blanks(
            region_text.substr(range.start - 1, static_cast<size_t>(range.end - range.start + 1)));
        out += '(';
        // The text goes in unescaped, so it may hold "," and ")".
        out += std::to_string(e.col - header.col_offset);
        out += ',';
        out += std::to_string(e.row);
        out += ',';
        out += text;
        out += ')';
    }
    return out;
}

namespace {

// Whether an entry "(digits,digits," starts at pos.
bool entry_starts_at(std::string_view s, size_t pos, int* col = nullptr, int* row = nullptr) {
    if (pos >= s.size() || s[pos] != '(') return false;
    size_t p = pos + 1;
    int values[2];
    for (int& v : values) {
        const size_t start = p;
        // One optional minus sign, then digits; parse_int rejects an empty run, so "(," and "(-,"
        // fail.
        if (p < s.size() && s[p] == '-') ++p;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9')
            ++p;
        if (p >= s.size() || s[p] != ',' || !parse_int(s.substr(start, p - start), v)) return false;
        ++p;
    }
    // col and row are written only on success.
    if (col) *col = values[0];
    if (row) *row = values[1];
    return true;
}

} // namespace

bool label_text_at(std::string_view labels, int grid_col, int row, std::string& text) {
    size_t pos = 0;
    while (pos < labels.size()) {
        int c = 0, r = 0;
        // Every entry before the wanted one must parse, or the search gives false.
        if (!entry_starts_at(labels, pos, &c, &r)) return false;
        // The text starts after the second comma, which entry_starts_at has just found.
        const size_t text_start = labels.find(',', labels.find(',', pos) + 1) + 1;
        // The entry's ")" is the last one before the next entry or the end.
        size_t end = labels.size();
        // Example: in "(0,1,a),b)(2,3,c)" the ")" after "a" is followed by ",b" and is passed
        // over; the one after "b" precedes "(2,3," so the text is "a),b".
        for (size_t close = labels.find(')', text_start); close != std::string_view::npos;
             close = labels.find(')', close + 1)) {
            if (close + 1 == labels.size() || entry_starts_at(labels, close + 1)) {
                end = close;
                break;
            }
        }
        if (end == labels.size()) return false;
        // The first match wins; later entries for the same cell are never read.
        if (c == grid_col && r == row) {
            text.assign(labels.substr(text_start, end - text_start));
            return true;
        }
        pos = end + 1;
    }
    return false;
}

} // namespace quill
