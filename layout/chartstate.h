// The flowchart data every document carries, so that switching documents shows
// each one's chart again without converting or laying out anew.
#pragma once

#include "layout/layouttypes.h"

#include <string>

namespace quill {

struct document_chart_state {
    int chart_level = 4;         // expand level shown last: 0 all, n + 1 for the shown number n
    std::string highlight_range; // "S-E" within the region, of the highlighted cell or code
    std::string region_code;     // the marked region's text as last converted
    std::string function_name;   // the routine the region belongs to
    std::string code_without_comments;
    std::string comments_only;
    std::string statement_xml; // including its end marker
    std::string grid_script;   // of the chart shown last
    int script_offset = 0;     // column offset read from grid_script's header
    int level_count = 1;       // nesting depth of statement_xml
    int converter_code = 0;    // 0: no flowchart
    int display_text_mode = 0; // 0 all code, 1 without comments, 2 comments only
    bool chart_stale = false;  // set by edits, cleared when a chart is requested
    bool follow_caret = true;
    int language_index = 0;
    layout_tables box_tables; // of the box diagram's last build
};

} // namespace quill
