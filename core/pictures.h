// The picture vocabulary of the grid script: one name per cell picture, which
// is also the picture's file name (name + ".bmp").
#pragma once

#include <cstdint>
#include <string_view>

namespace quill {

// Each value is an index into picture_names, so the enumerators and the names must stay in the
// same order. The one-byte underlying type lets a picture fill the low eight bits of the trial
// memo key.
enum picture : std::uint8_t {
    // boxes
    p_start, p_end, p_statement, P_code, P_function, p_label, p_goto, P_break, P_continue,
    P_return, P_exit, p_if, P_switch, P_case, p_else, P_for, P_WHILE, P_until, P_loop, P_try,
    p_except, p_finally, p_if2, p_switch2, p_for2, p_whiledo, p_untildo, p_dowhile, p_dountil,
    p_loop2, P_try2, P_diamond,
    // lines, arrows, bends and junctions
    P_downarrow, P_truearrow, P_falsearrow, P_lefttruearrow, P_leftfalsearrow, P_trueline,
    P_falseline, P_hline, P_vline, P_leftarrow, P_rightarrow, P_leftturn, P_rightturn,
    P_leftupturn, P_rightdownturn, p_leftdownturnarrow, p_rightdownturnarrow,
    p_leftdownturntruearrow, p_rightdownturnfalsearrow, p_leftanddownarrow, p_rightanddownarrow,
    p_leftandrightarrow, p_threearrow, p_rightturnfalse, p_rightturntrue, p_leftturnfalse,
    p_leftturntrue, p_rightturnarrow, p_rightarrowturn, p_leftcross, p_leftcrossarrow,
    p_rightcrossarrow, p_truehline, p_falsehline, p_lefttruehline, p_leftfalsehline,
    p_rightarrowhline, p_connect, p_connectarrow, p_connecttrue, p_connecfalse,
    p_connecttruearrow, p_rightturnuptrue, p_rightturnupfalse,
    // picture_count is one past the last real picture and sizes picture_names, so a picture added
    // before it needs its name at the same position in that table.
    picture_count,
    // no_picture lies outside 0..picture_count-1 and names no table entry. The script canvas
    // returns it for a cell with no live entry, so it must never be used to index picture_names.
    no_picture = 255,
};

// The grid script writes these strings verbatim as the picture field of each entry. The array has
// exactly picture_count slots, so a name left out would shift every later name onto the wrong
// picture and leave the last slot an empty view.
inline constexpr std::string_view picture_names[picture_count] = {
    "p_start", "p_end", "p_statement", "P_code", "P_function", "p_label", "p_goto", "P_break",
    "P_continue", "P_return", "P_exit", "p_if", "P_switch", "P_case", "p_else", "P_for",
    "P_WHILE", "P_until", "P_loop", "P_try", "p_except", "p_finally", "p_if2", "p_switch2",
    "p_for2", "p_whiledo", "p_untildo", "p_dowhile", "p_dountil", "p_loop2", "P_try2",
    "P_diamond", "P_downarrow", "P_truearrow", "P_falsearrow", "P_lefttruearrow",
    "P_leftfalsearrow", "P_trueline", "P_falseline", "P_hline", "P_vline", "P_leftarrow",
    "P_rightarrow", "P_leftturn", "P_rightturn", "P_leftupturn", "P_rightdownturn",
    "p_leftdownturnarrow", "p_rightdownturnarrow", "p_leftdownturntruearrow",
    "p_rightdownturnfalsearrow", "p_leftanddownarrow", "p_rightanddownarrow",
    "p_leftandrightarrow", "p_threearrow", "p_rightturnfalse", "p_rightturntrue",
    "p_leftturnfalse", "p_leftturntrue", "p_rightturnarrow", "p_rightarrowturn", "p_leftcross",
    "p_leftcrossarrow", "p_rightcrossarrow", "p_truehline", "p_falsehline", "p_lefttruehline",
    "p_leftfalsehline", "p_rightarrowhline", "p_connect", "p_connectarrow", "p_connecttrue",
    "p_connecfalse", "p_connecttruearrow", "p_rightturnuptrue", "p_rightturnupfalse",
};

// The picture of a name, compared exactly; no_picture when unknown.
picture picture_of_name(std::string_view name);

} // namespace quill
