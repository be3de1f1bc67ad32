// The records of the layout tables: shape kinds, connector sides, cells and
// connectors, as the layout engine writes them and the views read them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// Shape kinds of cells and connectors.
enum shape_kind : std::uint8_t {
    skStart,
    skStatement,
    skCode,
    skReturn,
    skExit,
    skBreak,
    skContinue,
    skLabel,
    skGoto,
    skCatch,
    skFor2,
    skFor,
    skEnd,
    skDoUntil,
    skUntil,
    skDoWhile,
    skWhile,
    skUntilDo,
    skWhileDo,
    skSwitch2,
    skSwitch,
    skCase,
    skDefault,
    skSwitchEnd,
    skIf2,
    skIf,
    skDot,
    skConnector,
    skTrueLine,
    skFalseLine,
    skTry2,
    skTry,
    skFinally,
    skFunction,
    skLoop2,
    skLoop,
    shape_kind_count,
};

inline constexpr std::string_view shape_names[shape_kind_count] = {
    "start",    "statement", "code",    "return",    "exit",     "break",
    "continue", "label",     "goto",    "catch",     "for2",     "for",
    "end",      "dountil",   "until",   "dowhile",   "while",    "untildo",
    "whiledo",  "switch2",   "switch",  "case",      "default",  "switchend",
    "if2",      "if",        "dot",     "connector", "trueline", "falseline",
    "try2",     "try",       "finally", "function",  "loop2",    "loop",
};

inline constexpr std::string_view shape_captions[shape_kind_count] = {
    "Start",   "Statement", "Code",     "Return", "Exit",   "Break",    "Continue", "Label",
    "Goto",    "Catch",     "For",      "For",    "End",    "Do Until", "Until",    "Do While",
    "While",   "Until Do",  "While Do", "Switch", "Switch", "Case",     "Default",  "",
    "IF",      "IF",        "",         "",       "True",   "False",    "Try",      "Try",
    "Finally", "Function",  "Loop",     "Loop",
};

// The side of a cell a connector attaches to.
enum side : std::uint8_t { Aligntop, Alignbottom, Alignleft, Alignright };
inline constexpr std::string_view side_names[4] = {"Aligntop", "Alignbottom", "Alignleft",
                                                   "Alignright"};

struct layout_cell {
    int col = 0;
    int row = 0;
    shape_kind kind = skStart;
    std::string range;
};

struct layout_connector {
    int from_col = 0;
    int from_row = 0;
    side from_side = Aligntop;
    int to_col = 0;
    int to_row = 0;
    side to_side = Aligntop;
    shape_kind kind = skConnector;
};

// A copy of the layout tables of one build.
struct layout_tables {
    std::vector<layout_cell> cells;
    std::vector<layout_connector> connectors;
    int col_count = 0, row_count = 0, col_offset = 0;
};

} // namespace quill
