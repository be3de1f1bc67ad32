// The keywords that stand in exported shapes and on connectors, one per shape
// kind of the layout tables, and the texts they start from.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quill {

inline constexpr int keyword_count = 36;

// The keywords an export uses; the options dialogs fill it before exporting.
using keyword_table = std::array<std::string, keyword_count>;

// The default keyword of a kind (the kind's caption, "Start" for the start
// cell); empty for kinds without one and outside 0 to 35.
std::string_view default_keyword(int kind);

// Every kind's default keyword.
keyword_table default_keyword_table();

// The caption of each keyword's group on the options dialogs' keyword page.
inline constexpr std::string_view keyword_group_captions[keyword_count] = {
    "Start",    "Statement", "Code",    "Return",    "Exit",      "Break",
    "Continue", "Label",     "Goto",    "Catch",     "For2",      "For",
    "End",      "Do Until",  "Until",   "Do While",  "While",     "Until Do",
    "While Do", "Switch2",   "Switch",  "Case",      "Default",   "Switch End",
    "IF2",      "IF",        "Dot",     "Connector", "True Line", "False Line",
    "TRY2",     "TRY",       "Finally", "Function",  "Loop2",     "Loop",
};

} // namespace quill
