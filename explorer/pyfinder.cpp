// Routines of Python: "def" and "async def" at any depth (functions, methods
// and nested functions); a body is the run of logical lines indented deeper
// than its "def".
#include "explorer/finderscan.h"
#include "explorer/routinefinder.h"

#include <algorithm>

namespace quill {

namespace {

// One logical line: its first and last physical line, indentation, and the
// code of its first physical line (strings and comments left in).
struct logical_line {
    int first = 0, last = 0;
    int indent = 0;
    std::string_view head;
    bool blank = true; // only blanks and a comment
    bool ends_header = false; // its last code character is ":"
};

std::vector<logical_line> logical_lines(std::string_view text) {
    std::vector<logical_line> out;
    size_t i = 0;
    int line = 1;
    int depth = 0;
    std::string_view triple; // the open triple quote, if any
    bool continued = false;
    logical_line current;
    bool open = false;
    char last_code = 0;
    while (i <= text.size()) {
        const size_t end = std::min(text.find('\n', i), text.size());
        const std::string_view row = text.substr(i, end - i);
        if (!open) {
            current = logical_line{};
            current.first = line;
            for (char c : row) {
                if (c == ' ') ++current.indent;
                else if (c == '\t') current.indent = (current.indent / 8 + 1) * 8;
                else break;
            }
            current.head = row;
            open = true;
            last_code = 0;
        }
        for (size_t k = 0; k < row.size(); ++k) {
            const char c = row[k];
            if (!triple.empty()) {
                if (c == '\\') ++k;
                else if (row.substr(k, 3) == triple) {
                    k += 2;
                    triple = {};
                }
                continue;
            }
            if (c == '#') break;
            if (c == '\'' || c == '"') {
                current.blank = false;
                last_code = c;
                if (row.substr(k, 3) == std::string(3, c)) {
                    triple = row.substr(k, 3);
                    k += 2;
                    continue;
                }
                for (++k; k < row.size() && row[k] != c; ++k)
                    if (row[k] == '\\') ++k;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r') continue;
            current.blank = false;
            last_code = c;
            if (c == '(' || c == '[' || c == '{') ++depth;
            if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
        }
        continued = !row.empty() && (row.back() == '\\' || (row.size() > 1 && row.back() == '\r' &&
                                                             row[row.size() - 2] == '\\'));
        current.last = line;
        if (triple.empty() && depth == 0 && !continued) {
            current.ends_header = last_code == ':';
            out.push_back(current);
            open = false;
        }
        if (end >= text.size()) break;
        i = end + 1;
        ++line;
    }
    if (open) out.push_back(current);
    return out;
}

} // namespace

void TPythonRoutineFinder::Execute() {
    const std::vector<logical_line> lines = logical_lines(text_);
    const int n = static_cast<int>(lines.size());
    for (int k = 0; k < n; ++k) {
        if (out_of_time()) return;
        std::string_view head = lines[k].head.substr(
            std::min(lines[k].head.size(), lines[k].head.find_first_not_of(" \t")));
        if (head.substr(0, 6) == "async ") head = head.substr(head.find_first_not_of(' ', 6));
        if (head.substr(0, 4) != "def " && head.substr(0, 4) != "def\t") continue;
        head.remove_prefix(4);
        head.remove_prefix(std::min(head.size(), head.find_first_not_of(" \t")));
        size_t name_end = 0;
        while (name_end < head.size() && finder::is_word_char(head[name_end])) ++name_end;
        if (name_end == 0) continue;
        const std::string_view name = head.substr(0, name_end);
        int last = -1, first = -1;
        if (!lines[k].ends_header) {
            // def f(): return x  -- the body on the header's line
            first = last = lines[k].last;
        } else {
            for (int b = k + 1; b < n; ++b) {
                if (lines[b].blank) continue;
                if (lines[b].indent <= lines[k].indent) break;
                if (first < 0) first = lines[b].first;
                last = lines[b].last;
            }
            if (first < 0) continue; // a header without a body: not code
        }
        const char* kind = name == "__init__" ? "cons" : name == "__del__" ? "des" : "void";
        add_routine(lines[k].first, first, last, kind, name);
    }
}

} // namespace quill
