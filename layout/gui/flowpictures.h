// The artwork of the flowchart pictures: every picture of the grid script
// drawn into a cell, so that the lines of neighbouring cells meet on the cell
// centre lines at the cell edges.
#pragma once

#include "layout/pictures.h"

#include <QPainter>
#include <QRectF>
#include <QFont>
#include <QSize>
#include <QString>

namespace quill::gui {

inline constexpr QSize big_cell{65, 33};
// Cell edges as bits, for the joins of a picture.
enum edge_bit : unsigned { join_top = 1, join_bottom = 2, join_left = 4, join_right = 8 };

// The edges whose centre a picture's lines reach.
unsigned picture_joins(picture pic);
// Whether a picture is a box (with the stubs of its edges) rather than a line piece.
bool is_box_picture(picture pic);

inline constexpr QSize small_cell{27, 21};

// Paints a picture over the cell rectangle, background included, so that a
// picture painted later over the same cell hides the earlier one.
void paint_picture(QPainter& painter, const QRectF& cell, picture pic, bool small);

// Paints the code text of a label or jump cell (big pictures): the text centred
// and wrapped inside the cell, with a green frame.
void paint_label_text(QPainter& painter, const QRectF& cell, const QString& text);
// The font of that text.
QFont label_font();
// The text as it is drawn in a box of `size` with `font`: the text itself when
// it fits wrapped at word boundaries; otherwise the lines that fit, broken at
// blanks and token boundaries, the last one ending with an ellipsis ("…"). A
// first token wider than the box is cut at a character.
QString fitted_label_text(const QFont& font, const QSizeF& size, const QString& text);

// A frame over a cell, inside it: a thin band up the left edge and along the
// top, a thicker one along the bottom and up the right edge.
void paint_cell_frame(QPainter& painter, const QRectF& cell, const QColor& colour, qreal thin,
                      qreal thick);

// Writes every picture as "<name>.bmp" into `folder`, at the big or small
// cell size. False when a file cannot be written.
bool write_picture_files(const QString& folder, bool small);

} // namespace quill::gui
