/*
 * Turns layout tables into Mermaid flowchart text. mermaid_chart writes one node line per distinct
 * cell position, then one edge line per connector. A node's shape comes from brackets_of, and its
 * label comes from the cell's slice of region_text, or else from its kind's caption. Node ids sit
 * in a map keyed by (col, row) that both passes share, so a connector end with no cell gets a
 * junction node, written just before its first edge. mermaid_label trims, cuts and escapes every
 * label.
 */
#include "layout/mermaid.h"

#include "layout/celltext.h"

#include <map>
#include <utility>

namespace quill {

namespace {

// The opening and closing brackets of a kind's Mermaid shape.
std::pair<std::string_view, std::string_view> brackets_of(shape_kind kind) {
    // Kinds not listed get a rectangle. The others get, in case order, Mermaid's stadium, rhombus,
    // hexagon, subroutine, circle, flag and parallelogram shapes.
    switch (kind) {
    case skStart:
    case skEnd:
    case skReturn:
    case skExit:
        return {"([", "])"};
    case skIf:
    case skSwitch:
        return {"{", "}"};
    case skFor:
    case skWhile:
    case skUntil:
    case skDoWhile:
    case skDoUntil:
    case skWhileDo:
    case skUntilDo:
    case skLoop:
        return {"{{", "}}"};
    case skFunction:
        return {"[[", "]]"};
    case skLabel:
    case skDot:
    case skConnector:
    case skSwitchEnd:
        return {"((", "))"};
    case skGoto:
    case skBreak:
    case skContinue:
        return {">", "]"};
    case skIf2:
    case skSwitch2:
    case skFor2:
    case skLoop2:
    case skTry2:
        return {"[/", "/]"};
    default:
        return {"[", "]"};
    }
}

// Newlines already split the lines, and any other control character stays in the text to be
// escaped later.
bool trim_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

} // namespace

std::string mermaid_label(std::string_view text, std::size_t limit) {
    std::string plain;
    size_t start = 0;
    // The test is <= so that the piece after the last newline is read too; an empty text gives one
    // empty line and an empty result.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && trim_blank(line.front())) line.remove_prefix(1);
        while (!line.empty() && trim_blank(line.back())) line.remove_suffix(1);
        if (!line.empty()) {
            if (!plain.empty()) plain += '\n';
            plain.append(line);
        }
        start = end + 1;
    }
    bool cut = false;
    // The limit counts bytes of the joined text, newlines included. If the byte at the limit
    // continues a UTF-8 character (10xxxxxx), the cut moves back to that character's lead byte:
    // with a two-byte character at 59 and a limit of 60, 59 bytes remain.
    if (plain.size() > limit) {
        size_t at = limit;
        while (at > 0 && (static_cast<unsigned char>(plain[at]) & 0xc0) == 0x80) --at; // whole characters
        plain.resize(at);
        cut = true;
    }
    std::string out;
    for (char c : plain) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "<br/>";
        } else if (u < 0x20 || c == '"' || c == '#' || c == '<' || c == '>' || c == '&' ||
                   c == '[' || c == ']' || c == '{' || c == '}' || c == '(' || c == ')' ||
                   c == '|' || c == '`' || c == ';' || c == '\\') {
            // A control character becomes the entity for a space (code 32). The quote gets its
            // named entity, and each other listed character its decimal code, so '#' is written as
            // "#35;".
            out += u < 0x20 ? std::string("#32;")
                   : c == '"' ? std::string("#quot;")
                              : "#" + std::to_string(u) + ";";
        } else {
            out += c;
        }
    }
    // The ellipsis is added after escaping, so it does not count toward the limit.
    if (cut) out += "...";
    return out;
}

std::string mermaid_chart(const std::vector<layout_cell>& cells,
                          const std::vector<layout_connector>& connectors,
                          std::string_view region_text) {
    std::string out = "flowchart TD\n";
    std::map<std::pair<int, int>, std::string> ids;
    auto id_of = [&](int col, int row) -> std::string {
        const auto it = ids.find({col, row});
        if (it != ids.end()) return it->second;
        // A connector end without a cell: a small joining point.
        std::string id = "j" + std::to_string(ids.size());
        ids.emplace(std::pair{col, row}, id);
        out += "    " + id + "((\" \"))\n";
        return id;
    };
    int n = 0;
    for (const layout_cell& cell : cells) {
        // When several cells share a position, only the first becomes a node.
        if (ids.count({cell.col, cell.row}) != 0) continue;
        const std::string id = "n" + std::to_string(n++);
        ids.emplace(std::pair{cell.col, cell.row}, id);
        std::string label;
        int first = 0, last = 0;
        // Joining and end kinds keep their caption. The other kinds take their 1-based, inclusive
        // range from region_text, so range 5..9 gives substr(4, 5).
        if (cell.kind != skDot && cell.kind != skConnector && cell.kind != skSwitchEnd &&
            cell.kind != skStart && cell.kind != skEnd && parse_range(cell.range, first, last) && first <= static_cast<int>(region_text.size()))
            label = mermaid_label(region_text.substr(first - 1, last - first + 1));
        if (label.empty()) label = mermaid_label(shape_captions[cell.kind]);
        // A text made only of blanks escapes to an empty string, so a single space keeps the
        // quoted label non-empty.
        if (label.empty()) label = " ";
        const auto [open, close] = brackets_of(cell.kind);
        out += "    " + id;
        out.append(open);
        out += "\"" + label + "\"";
        out.append(close);
        out += '\n';
    }
    for (const layout_connector& c : connectors) {
        const std::string from = id_of(c.from_col, c.from_row);
        const std::string to = id_of(c.to_col, c.to_row);
        out += "    " + from;
        if (c.kind == skTrueLine)
            out += " -->|True| ";
        else if (c.kind == skFalseLine)
            out += " -->|False| ";
        else
            out += " --> ";
        out += to + '\n';
    }
    return out;
}

} // namespace quill
