// The artwork of the flowchart pictures as data: for every picture of the
// grid script the cell edges its lines reach, its arrowheads, its True/False
// mark, its box shape, caption and fill. The Qt painter and the plain SVG
// writer both draw from it.
#pragma once

#include "layout/pictures.h"

#include <cstdint>

namespace quill {

// Cell edges as bits.
enum artwork_edge : std::uint8_t { N = 1, S = 2, W = 4, E = 8 };

enum class artwork_shape : std::uint8_t {
    none,
    terminal, // rounded ends: start, end, return
    rect,     // plain statements and branch labels
    process,  // a nested routine: a box with double sides
    stack,    // a collapsed compound statement
    decision, // a test with two ways out
    hexagon,  // a loop test
    join,     // the small diamond where branches meet
    tab,      // a jump: break, continue, exit, goto
    circle,   // a jump label
};

enum class artwork_mark : std::uint8_t { none, yes, no };

struct artwork {
    std::uint8_t lines;  // edges joined to the centre
    std::uint8_t arrows; // edges that carry an arrowhead pointing out of the cell
    artwork_mark label;
    artwork_shape form;
    const char* caption;       // big pictures
    const char* short_caption; // small pictures
    std::uint32_t fill;        // 0xRRGGBB
};

// One entry per picture, in the order of the picture enumeration.
extern const artwork artworks[picture_count];

inline constexpr int big_cell_width = 65, big_cell_height = 33;
inline constexpr int small_cell_width = 27, small_cell_height = 21;
inline constexpr std::uint32_t artwork_line_colour = 0x14286e;
inline constexpr std::uint32_t artwork_mark_yes = 0x007800;
inline constexpr std::uint32_t artwork_mark_no = 0xb40000;

struct artwork_rect {
    double x = 0, y = 0, width = 0, height = 0;
};

// The box of a shape inside a cell.
artwork_rect artwork_box(artwork_shape form, const artwork_rect& cell, bool small);

} // namespace quill
