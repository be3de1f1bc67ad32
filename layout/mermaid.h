// A chart's layout tables as Mermaid "flowchart TD" text, for Markdown
// documents: one node per cell with the cell kind's Mermaid shape and the
// cell's code as its label, one edge per connector, True and False on the
// edges out of tests. Every label is quoted and its markup characters written
// as Mermaid entity codes.
#pragma once

#include "layout/layouttypes.h"

#include <string>
#include <string_view>

namespace quill {

// The Mermaid label text of a code text: lines trimmed and joined by "<br/>",
// empty lines dropped, cut after `limit` characters, and every character that
// Mermaid or HTML would read ("\"", "#", "<", ">", "&" and brackets) as a
// Mermaid entity ("#quot;", "#35;", ...).
std::string mermaid_label(std::string_view text, std::size_t limit = 60);

// `region_text` is the converted code, whose 1-based positions the cells' ranges name.
std::string mermaid_chart(const std::vector<layout_cell>& cells,
                          const std::vector<layout_connector>& connectors,
                          std::string_view region_text);

} // namespace quill
