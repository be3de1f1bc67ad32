// The boxes of the box diagram: small read-only editor controls that show a
// flowchart cell's code in the document's colouring.
#pragma once

#include "editor/mysynedit.h"

#include <QColor>
#include <QString>

#include <string_view>

namespace quill {

struct colouring;

// The light grey-blue of every flowchart panel.
inline const QColor box_colour(0xEC, 0xE9, 0xD8);

inline constexpr int dot_box_size = 6;
inline constexpr int switch_end_box_size = 10;

// Kinds that get the blue bar at the left and a raised border.
bool is_framed_kind(int kind);

// The size of a character and a line in the boxes of a colouring.
struct box_metrics {
    double char_width = 8; // the average advance of a run of characters
    int line_height = 18;
};
box_metrics measure_box_font(const colouring* c);

// A box for a cell of `kind` showing `text`, with the colouring and the cell's
// range as its highlight range; sized for `lines` lines of at most `widest`
// characters of `metrics` (dots and switch ends have fixed sizes and, showing
// no text, no colouring). It is made a hidden child of `parent`.
TMySynEdit* make_code_box(int kind, std::string_view text, int lines, int widest,
                          const colouring* c, const box_metrics& metrics, std::string_view range,
                          QWidget* parent);

} // namespace quill
