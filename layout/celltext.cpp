/*
 * Turns a position range of one of a document's three texts into the text shown in a flowchart
 * cell. cell_text_reader records the line feed offsets of its text once. Each read then parses the
 * range, takes the caption's editor lines from those offsets, cuts out the range, drops blank
 * lines and trailing blanks, joins the rest with CR LF, and counts the lines and the widest.
 * cell_text builds a reader for a single cell.
 */
#include "layout/celltext.h"

#include "statement/stmtxml.h"

#include <algorithm>

namespace quill {

namespace {

// Any byte up to space is blank, so tabs and a CR before a line feed are trimmed too; the unsigned
// cast keeps bytes from 0x80 up from counting.
bool blank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view trim_end(std::string_view s) {
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    return trim_end(s);
}

} // namespace

const std::string& text_of_mode(const document_chart_state& chart, int mode) {
    switch (mode) {
    case 1:
        return chart.code_without_comments;
    case 2:
        return chart.comments_only;
    default:
        return chart.region_code;
    }
}

bool parse_range(std::string_view range, int& first, int& last) {
    position_range r;
    if (!parse_range(range, r) || r.start < 1) return false;
    first = r.start;
    last = r.end;
    return true;
}

bool cell_text(const document_chart_state& chart, int mode, int begin_line, int limit,
               std::string_view range, cell_text_result& out) {
    return cell_text_reader(chart, mode, begin_line).read(limit, range, out);
}

cell_text_reader::cell_text_reader(const document_chart_state& chart, int mode, int begin_line)
    : text_(text_of_mode(chart, mode)), mode_(mode), begin_line_(begin_line) {
    for (std::size_t i = text_.find('\n'); i != std::string_view::npos; i = text_.find('\n', i + 1))
        feeds_.push_back(static_cast<int>(i));
}

// The line feeds before a position count its lines below the first.
int cell_text_reader::line_of(int position) const {
    // Positions are 1-based, so position - 1 is the offset, and only feeds strictly before it
    // count. In "ab", line feed, "cd", position 4 is one line below begin_line, while position 3,
    // the feed itself, stays on the first line.
    const auto before = std::lower_bound(feeds_.begin(), feeds_.end(), position - 1);
    return begin_line_ + static_cast<int>(before - feeds_.begin());
}

bool cell_text_reader::read(int limit, std::string_view range, cell_text_result& out) const {
    int first = 0, last = 0;
    if (!parse_range(range, first, last)) return false;
    const std::string_view text = text_;
    const auto size = static_cast<int>(text.size());
    const int mode = mode_;
    // Set before the bounds check, so a range past the end of the text still gets a caption and an
    // empty text.
    out.caption = std::to_string(line_of(first)) + "-" + std::to_string(line_of(last));

    std::string piece;
    if (first <= size) {
        const int length = std::min(last, size) - first + 1;
        // The limit is checked against the whole range, even past the text end. With limit 20 and
        // range 1-30, 15 characters are kept before the cut mark; max keeps a limit under 5 from
        // going negative.
        if (limit > 0 && last - first + 1 > limit) {
            piece.assign(text.substr(first - 1, std::max(0, std::min(length, limit - 5))));
            piece += cell_text_cut_mark;
        } else {
            piece.assign(text.substr(first - 1, length));
        }
    }

    std::string joined;
    for (std::string_view rest = piece; !rest.empty();) {
        const auto lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        // Comments are trimmed at both ends, while code keeps its indent.
        line = mode == 2 ? trim(line) : trim_end(line);
        if (line.empty()) continue;
        if (!joined.empty()) joined += "\r\n";
        joined += line;
    }
    const std::string_view result = trim(joined);

    int lines = 0, widest = 0;
    for (std::string_view rest = result; !rest.empty();) {
        const auto brk = rest.find("\r\n");
        const std::string_view line = rest.substr(0, brk);
        ++lines;
        widest = std::max(widest, static_cast<int>(line.size()));
        rest = brk == std::string_view::npos ? std::string_view() : rest.substr(brk + 2);
    }
    out.text.assign(result);
    out.lines = lines;
    out.widest = widest;
    return true;
}

} // namespace quill
