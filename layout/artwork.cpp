/*
 * Holds the picture artwork table and the box geometry that both flowchart painters draw from.
 * Each artworks entry gives a picture the cell edges its lines join at the centre, which of those
 * edges carry arrowheads, a True/False mark, a box shape, two captions and a fill. artwork_box
 * turns a cell rectangle and a shape into the rectangle that shape is drawn in, with tighter
 * margins for small pictures. Neither holds any state.
 */
#include "layout/artwork.h"

namespace quill {

namespace {

// Fill colours as 0xRRGGBB, shared by kinds of picture in the table below: code_fill for
// statements, functions and labels, test_fill for tests, branch labels and try blocks, loop_fill
// for loop tests, jump_fill for jumps and returns, end_fill for start and end, and none_fill for
// the connector pieces.
constexpr std::uint32_t code_fill = 0xfffadc;
constexpr std::uint32_t test_fill = 0xdcebff;
constexpr std::uint32_t loop_fill = 0xe1f5e1;
constexpr std::uint32_t jump_fill = 0xffe4e1;
constexpr std::uint32_t end_fill = 0xebebeb;
constexpr std::uint32_t none_fill = 0xffffff;

} // namespace

// Entries are matched to pictures by position only, so a new picture needs its row at the same
// place here as in the enumeration; the trailing comment of each row names its picture. In every
// row the arrows bits are a subset of the lines bits: P_downarrow joins N and S with its head on
// S, and P_leftarrow joins W and E with its head on W. Every row from P_downarrow on has shape
// none, empty captions and none_fill, so those pictures carry only lines, arrowheads and marks.
const artwork artworks[picture_count] = {
    {S, 0, artwork_mark::none, artwork_shape::terminal, "Start", "S", end_fill},             // p_start
    {N, 0, artwork_mark::none, artwork_shape::terminal, "End", "E", end_fill},               // p_end
    {N | S, 0, artwork_mark::none, artwork_shape::stack, "{ ... }", "{}", code_fill},        // p_statement
    {N | S, 0, artwork_mark::none, artwork_shape::rect, "code", "C", code_fill},             // P_code
    {N | S, 0, artwork_mark::none, artwork_shape::process, "function", "f", code_fill},      // P_function
    {N | S, 0, artwork_mark::none, artwork_shape::circle, "label", "L", code_fill},          // p_label
    {N, 0, artwork_mark::none, artwork_shape::tab, "goto", "G", jump_fill},                  // p_goto
    {N, 0, artwork_mark::none, artwork_shape::tab, "break", "B", jump_fill},                 // P_break
    {N, 0, artwork_mark::none, artwork_shape::tab, "continue", "Co", jump_fill},             // P_continue
    {N, 0, artwork_mark::none, artwork_shape::terminal, "return", "R", jump_fill},           // P_return
    {N, 0, artwork_mark::none, artwork_shape::terminal, "exit", "X", jump_fill},             // P_exit
    {N | S | W | E, 0, artwork_mark::none, artwork_shape::decision, "if", "?", test_fill},   // p_if
    {N | S, 0, artwork_mark::none, artwork_shape::decision, "switch", "S", test_fill},       // P_switch
    {N | S | E, 0, artwork_mark::none, artwork_shape::rect, "case", "c", test_fill},         // P_case
    {N | S | E, 0, artwork_mark::none, artwork_shape::rect, "default", "d", test_fill},      // p_else
    {N | S | W | E, 0, artwork_mark::none, artwork_shape::hexagon, "for", "F", loop_fill},   // P_for
    {N | S | W | E, 0, artwork_mark::none, artwork_shape::hexagon, "while", "W", loop_fill}, // P_WHILE
    {N | S | W | E, 0, artwork_mark::none, artwork_shape::hexagon, "until", "U", loop_fill}, // P_until
    {N | W, 0, artwork_mark::none, artwork_shape::hexagon, "loop", "L", loop_fill},          // P_loop
    {N | S, 0, artwork_mark::none, artwork_shape::rect, "try", "T", test_fill},              // P_try
    {N | S | E, 0, artwork_mark::none, artwork_shape::rect, "catch", "x", test_fill},        // p_except
    {N | S | E, 0, artwork_mark::none, artwork_shape::rect, "finally", "f", test_fill},      // p_finally
    {N | S, 0, artwork_mark::none, artwork_shape::stack, "if", "?", test_fill},              // p_if2
    {N | S, 0, artwork_mark::none, artwork_shape::stack, "switch", "S", test_fill},          // p_switch2
    {N | S, 0, artwork_mark::none, artwork_shape::stack, "for", "F", loop_fill},             // p_for2
    {N | S, 0, artwork_mark::none, artwork_shape::stack, "while", "W", loop_fill},           // p_whiledo
    {N | S, 0, artwork_mark::none, artwork_shape::stack, "until", "U", loop_fill},           // p_untildo
    {N | S, 0, artwork_mark::none, artwork_shape::stack, "do while", "D", loop_fill},        // p_dowhile
    {N | S, 0, artwork_mark::none, artwork_shape::stack, "do until", "D", loop_fill},        // p_dountil
    {N | S, 0, artwork_mark::none, artwork_shape::stack, "loop", "L", loop_fill},            // p_loop2
    {N | S, 0, artwork_mark::none, artwork_shape::stack, "try", "T", test_fill},             // P_try2
    {N | S, 0, artwork_mark::none, artwork_shape::join, "", "", test_fill},                  // P_diamond
    {N | S, S, artwork_mark::none, artwork_shape::none, "", "", none_fill},                  // P_downarrow
    {N | S, S, artwork_mark::yes, artwork_shape::none, "", "", none_fill},                   // P_truearrow
    {N | S, S, artwork_mark::no, artwork_shape::none, "", "", none_fill},                    // P_falsearrow
    {N | S | E, S, artwork_mark::yes, artwork_shape::none, "", "", none_fill},               // P_lefttruearrow
    {N | S | E, S, artwork_mark::no, artwork_shape::none, "", "", none_fill},                // P_leftfalsearrow
    {W | E, 0, artwork_mark::yes, artwork_shape::none, "", "", none_fill},                   // P_trueline
    {W | E, 0, artwork_mark::no, artwork_shape::none, "", "", none_fill},                    // P_falseline
    {W | E, 0, artwork_mark::none, artwork_shape::none, "", "", none_fill},                  // P_hline
    {N | S, 0, artwork_mark::none, artwork_shape::none, "", "", none_fill},                  // P_vline
    {W | E, W, artwork_mark::none, artwork_shape::none, "", "", none_fill},                  // P_leftarrow
    {W | E, E, artwork_mark::none, artwork_shape::none, "", "", none_fill},                  // P_rightarrow
    {N | E, 0, artwork_mark::none, artwork_shape::none, "", "", none_fill},                  // P_leftturn
    {N | W, 0, artwork_mark::none, artwork_shape::none, "", "", none_fill},                  // P_rightturn
    {S | E, 0, artwork_mark::none, artwork_shape::none, "", "", none_fill},                  // P_leftupturn
    {S | W, 0, artwork_mark::none, artwork_shape::none, "", "", none_fill},                  // P_rightdownturn
    {S | E, S, artwork_mark::none, artwork_shape::none, "", "", none_fill},                  // p_leftdownturnarrow
    {S | W, S, artwork_mark::none, artwork_shape::none, "", "", none_fill},                  // p_rightdownturnarrow
    {S | E, S, artwork_mark::yes, artwork_shape::none, "", "", none_fill},      // p_leftdownturntruearrow
    {S | W, S, artwork_mark::no, artwork_shape::none, "", "", none_fill},       // p_rightdownturnfalsearrow
    {N | S | E, S, artwork_mark::none, artwork_shape::none, "", "", none_fill}, // p_leftanddownarrow
    {N | S | W, S, artwork_mark::none, artwork_shape::none, "", "", none_fill}, // p_rightanddownarrow
    {S | W | E, 0, artwork_mark::none, artwork_shape::none, "", "", none_fill}, // p_leftandrightarrow
    {S | W | E, S, artwork_mark::none, artwork_shape::none, "", "", none_fill}, // p_threearrow
    {S | W, 0, artwork_mark::no, artwork_shape::none, "", "", none_fill},       // p_rightturnfalse
    {S | W, 0, artwork_mark::yes, artwork_shape::none, "", "", none_fill},      // p_rightturntrue
    {N | E, 0, artwork_mark::no, artwork_shape::none, "", "", none_fill},       // p_leftturnfalse
    {N | E, 0, artwork_mark::yes, artwork_shape::none, "", "", none_fill},      // p_leftturntrue
    {S | E, E, artwork_mark::none, artwork_shape::none, "", "", none_fill},     // p_rightturnarrow
    {N | W, W, artwork_mark::none, artwork_shape::none, "", "", none_fill},     // p_rightarrowturn
    {N | S | W, 0, artwork_mark::none, artwork_shape::none, "", "", none_fill}, // p_leftcross
    {N | S | W, W, artwork_mark::none, artwork_shape::none, "", "", none_fill}, // p_leftcrossarrow
    {N | S | E, 0, artwork_mark::none, artwork_shape::none, "", "", none_fill}, // p_rightcrossarrow
    {N | S, 0, artwork_mark::yes, artwork_shape::none, "", "", none_fill},      // p_truehline
    {N | S, 0, artwork_mark::no, artwork_shape::none, "", "", none_fill},       // p_falsehline
    {N | S | E, 0, artwork_mark::yes, artwork_shape::none, "", "", none_fill},  // p_lefttruehline
    {N | S | E, 0, artwork_mark::no, artwork_shape::none, "", "", none_fill},   // p_leftfalsehline
    {N | S | W, 0, artwork_mark::none, artwork_shape::none, "", "", none_fill}, // p_rightarrowhline
    {N | W | E, 0, artwork_mark::none, artwork_shape::none, "", "", none_fill}, // p_connect
    {S | W | E, S, artwork_mark::none, artwork_shape::none, "", "", none_fill}, // p_connectarrow
    {N | W | E, 0, artwork_mark::yes, artwork_shape::none, "", "", none_fill},  // p_connecttrue
    {N | W | E, 0, artwork_mark::no, artwork_shape::none, "", "", none_fill},   // p_connecfalse
    {S | W | E, S, artwork_mark::yes, artwork_shape::none, "", "", none_fill},  // p_connecttruearrow
    {N | W, 0, artwork_mark::yes, artwork_shape::none, "", "", none_fill},      // p_rightturnuptrue
    {N | W, 0, artwork_mark::no, artwork_shape::none, "", "", none_fill},       // p_rightturnupfalse
};

// Starts from the cell inset by 7 across and 6 down (3 and 4 for small pictures), then lets the
// shape replace or adjust that box; form holds one value, so at most one of the branches below
// applies. Example: a big 65 by 33 cell at 0,0 gives a plain box at 7,6 sized 51 by 21.
artwork_rect artwork_box(artwork_shape form, const artwork_rect& cell, bool small) {
    const double mx = small ? 3 : 7, my = small ? 4 : 6;
    // The cell centre, around which the join and circle boxes are placed.
    const double cx = cell.x + cell.width / 2, cy = cell.y + cell.height / 2;
    artwork_rect box{cell.x + mx, cell.y + my, cell.width - 2 * mx, cell.height - 2 * my};
    // Big box: 51 wide becomes 48. Small box, 3,4 sized 21 by 13 in a 27 by 21 cell, becomes 3,5
    // sized 19 by 12.
    if (form == artwork_shape::stack) {
        // room for the sheet behind
        box.y += small ? 1 : 0;
        box.height -= small ? 1 : 0;
        box.width -= small ? 2 : 3;
    }
    // Tests and loop tests drop the plain margins: they span almost the whole width, inset only 3
    // (1 when small), and reach 2 further up and down, so their points come near the side edges
    // where if and most loop tests join W and E lines. Big cell: 3,4 sized 59 by 25.
    if (form == artwork_shape::decision || form == artwork_shape::hexagon) {
        const double dx = small ? 1 : 3;
        box = {cell.x + dx, cell.y + my - 2, cell.width - 2 * dx, cell.height - 2 * (my - 2)};
    }
    // The join diamond is a square of side 2r around the centre, whatever the cell size: in a big
    // cell, 12 by 12 at 26.5,10.5.
    if (form == artwork_shape::join) {
        const double r = small ? 4 : 6;
        box = {cx - r, cy - r, 2 * r, 2 * r};
    }
    // A label circle is as tall as the plain box plus 2 above and below, twice as wide as tall,
    // and centred. Big cell: r = 16.5 - 6 + 2 = 12.5, giving 7.5,4 sized 50 by 25.
    if (form == artwork_shape::circle) {
        const double r = cell.height / 2 - my + 2;
        box = {cx - r * 2, cy - r, r * 4, r * 2};
    }
    return box;
}

} // namespace quill
