// The layout engine: reads the statement XML of a document and places every
// statement on a grid of columns and rows, as layout tables (cells and
// connectors, for the box view and the exporters) and as a grid script (a
// picture per grid cell, for the picture view).
#pragma once

#include "layout/chartstate.h"
#include "layout/layouttypes.h"
#include "layout/pictures.h"
#include "statement/stmtxml.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

namespace layout {
template <class, class> struct walk_base;
}

// Walk results codes left in `status`; only the Boolean results reach users.
enum layout_status : std::uint8_t {
    lsNoList = 0,
    lsNoForEnd = 1,
    lsNoLoopEnd = 2,
    lsNoDoUntilEnd = 3,
    lsNoDoWhileEnd = 4,
    lsNoUntilDoEnd = 5,
    lsNoWhileDoEnd = 6,
    lsNoIfEnd = 7,
    lsOk = 8,
    lsOutOfPlace = 9,
    lsEndInList = 12,
    lsTrailingText = 13,
    lsNoListEnd = 14,
    lsNoSwitchEnd = 15,
    lsNotABranch = 20,
    lsNoExceptEnd = 36,
};

// Statement lists nested deeper than this end the walk like an unfinished list
// (status 12) instead of exhausting the stack.
inline constexpr int max_layout_nesting = 1500;

// How trial layouts are measured. A trial lays a conditional's branch once to
// learn its extent; measured on its own (it sees only the cell above its first
// row, as its parent set it), so its result depends on nothing else and can be
// remembered. Tests switch the memory and the cell index off to compare with
// the plain step-by-step layout.
struct layout_options {
    bool remember_trials = true;
    bool index_cells = true;
};

class txml2script {
public:
    txml2script();
    ~txml2script();

    // Takes the document's converter code and statement XML and stores the
    // nesting depth in its level count. False when there is nothing to lay out.
    bool load_document(document_chart_state& document);
    // Deepest nesting of statement lists (the outermost list counts 1).
    int count_levels();
    // Builds the layout tables at an expand level (0: all). True only when the
    // whole text was read and nothing follows the outermost list.
    bool build_tables(int level, bool route_back_edges);
    // Builds the grid script at an expand level; empty when the XML does not
    // start with a statement list.
    std::string build_script(int level);

    std::uint8_t language = 0; // converter code; selects the switch style
    std::string xml;
    std::string script;
    int min_col = 100, max_col = 100, col = 100, row = 1;
    std::uint8_t status = lsOk;
    int status_pos = 0;
    xml_kind item_kind = xkEnd;
    int item_len = 1;
    int read_pos = 1;
    std::string payload;
    std::vector<layout_cell> cells;
    std::vector<layout_connector> connectors;
    int col_count = 0, row_count = 0, col_offset = 0;
    layout_options options;

    struct tables_walk;
    struct script_walk;

private:
    void prepare_xml();
    // Prepares the XML and reads its first item, which must open a list.
    bool start_walk();
    void read_item();
    void advance();
    bool collapse(xml_kind closing);
    void set_status(std::uint8_t code);

    friend struct tables_walk;
    friend struct script_walk;
    template <class, class> friend struct layout::walk_base;
};

} // namespace quill
