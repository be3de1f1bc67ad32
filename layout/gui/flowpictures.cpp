/*
 * Draws the flowchart pictures with QPainter from the artwork table: lines from the cell centre to
 * its edges, arrowheads, an optional filled shape with a caption and an optional True/False mark.
 * It also fits and paints the code text of label and jump cells inside a framed cell. Finally it
 * writes every picture to a BMP file named after it. paint_picture and paint_label_text save and
 * restore the painter, so one painter can paint many cells in turn.
 */
#include "layout/gui/flowpictures.h"

#include "layout/artwork.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cstdint>

namespace quill::gui {

namespace {

using shape = artwork_shape;
using mark = artwork_mark;

QColor colour_of(std::uint32_t rgb) { return QColor::fromRgb(QRgb(rgb)); }

const QColor line_colour = colour_of(artwork_line_colour);
const QColor mark_yes = colour_of(artwork_mark_yes);
const QColor mark_no = colour_of(artwork_mark_no);

// Gives the midpoint of the cell side the edge names; any value other than the three cases gives
// the right side.
QPointF edge_point(const QRectF& cell, artwork_edge e) {
    const QPointF c = cell.center();
    switch (e) {
    case N:
        return {c.x(), cell.top()};
    case S:
        return {c.x(), cell.bottom()};
    case W:
        return {cell.left(), c.y()};
    default:
        return {cell.right(), c.y()};
    }
}

// An arrowhead whose tip touches the edge, pointing out of the cell.
void paint_arrowhead(QPainter& p, const QRectF& cell, artwork_edge e, double size) {
    // back points from the tip into the cell and side runs across it; with size 6 at the top edge
    // the base corners lie 6 px down and 3.6 px to either side.
    const QPointF tip = edge_point(cell, e);
    QPointF back, side;
    switch (e) {
    case N:
        back = {0, size};
        side = {size * 0.6, 0};
        break;
    case S:
        back = {0, -size};
        side = {size * 0.6, 0};
        break;
    case W:
        back = {size, 0};
        side = {0, size * 0.6};
        break;
    default:
        back = {-size, 0};
        side = {0, size * 0.6};
        break;
    }
    const QPolygonF head{tip, tip + back + side, tip + back - side};
    p.setBrush(line_colour);
    p.drawPolygon(head);
}

QPainterPath shape_path(shape form, const QRectF& box) {
    QPainterPath path;
    const double w = box.width(), h = box.height();
    switch (form) {
    case shape::terminal:
        // Radius h/2 gives fully round ends.
        path.addRoundedRect(box, h / 2, h / 2);
        break;
    case shape::decision:
    case shape::join:
        path.moveTo(box.center().x(), box.top());
        path.lineTo(box.right(), box.center().y());
        path.lineTo(box.center().x(), box.bottom());
        path.lineTo(box.left(), box.center().y());
        path.closeSubpath();
        break;
    case shape::hexagon: {
        // The side points reach in by half the height, so the slanted sides meet at 45 degrees.
        const double cut = h / 2;
        path.moveTo(box.left() + cut, box.top());
        path.lineTo(box.right() - cut, box.top());
        path.lineTo(box.right(), box.center().y());
        path.lineTo(box.right() - cut, box.bottom());
        path.lineTo(box.left() + cut, box.bottom());
        path.lineTo(box.left(), box.center().y());
        path.closeSubpath();
        break;
    }
    case shape::tab: {
        const double cut = h / 2;
        path.moveTo(box.left(), box.top());
        path.lineTo(box.right(), box.top());
        // The right side is notched inward by 0.3 of the height at mid-height.
        path.lineTo(box.right() - cut * 0.6, box.center().y());
        path.lineTo(box.right(), box.bottom());
        path.lineTo(box.left(), box.bottom());
        path.closeSubpath();
        break;
    }
    case shape::circle:
        path.addEllipse(box);
        break;
    default:
        path.addRect(box);
        break;
    }
    (void)w;
    return path;
}

// The box of a shape inside a cell.
QRectF shape_box(shape form, const QRectF& cell, bool small) {
    // The size and place of the shape come from artwork_box; this only converts between rectangle
    // types.
    const artwork_rect box =
        artwork_box(form, {cell.x(), cell.y(), cell.width(), cell.height()}, small);
    return {box.x, box.y, box.width, box.height};
}

void paint_mark(QPainter& p, const QRectF& cell, const artwork& art, bool small) {
    if (art.label == mark::none) return;
    const bool yes = art.label == mark::yes;
    QFont font("DejaVu Sans");
    font.setPixelSize(small ? 7 : 9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(yes ? mark_yes : mark_no);
    const QString text = small ? (yes ? "T" : "F") : (yes ? "True" : "False");
    const QPointF c = cell.center();
    // Beside a vertical line when the picture has one, else above the horizontal one.
    QRectF where;
    // When both vertical lines exist the mark goes into the top half; it sits just right of the
    // centre line.
    if ((art.lines & N) || (art.lines & S)) {
        const bool top_half = (art.lines & N) != 0;
        where = QRectF(c.x() + 2, top_half ? cell.top() : c.y(), cell.width() / 2 - 2,
                       cell.height() / 2);
        p.drawText(where, Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
        where = QRectF(cell.left(), cell.top(), cell.width(), cell.height() / 2);
        p.drawText(where, Qt::AlignHCenter | Qt::AlignBottom, text);
    }
}

} // namespace

unsigned picture_joins(picture pic) {
    // Values past the table give no lines instead of reading beyond it.
    return pic < picture_count ? artworks[pic].lines : 0;
}

bool is_box_picture(picture pic) {
    return pic < picture_count && artworks[pic].form != shape::none;
}

void paint_picture(QPainter& p, const QRectF& cell, picture pic, bool small) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The white fill happens before the range check, so an unknown picture still clears its cell.
    p.fillRect(cell, Qt::white);
    if (pic >= picture_count) {
        // Restores before returning so save and restore stay paired.
        p.restore();
        return;
    }
    const artwork& art = artworks[pic];
    QPen pen(line_colour, small ? 1.0 : 1.5);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    const QPointF c = cell.center();
    int line_count = 0;
    for (artwork_edge e : {N, S, W, E})
        line_count += (art.lines & e) != 0;
    // Example: lines at the top and right edges give one path from the top midpoint to the centre
    // and on to the right midpoint; with flat caps, two separate lines would leave a notch at the
    // corner, which the miter join closes.
    if (line_count == 2 && art.form == shape::none) {
        // A straight piece or a corner: one path, so that a corner has a clean joint.
        QPainterPath path;
        bool first = true;
        for (artwork_edge e : {N, S, W, E}) {
            if (!(art.lines & e)) continue;
            if (first) {
                path.moveTo(edge_point(cell, e));
                path.lineTo(c);
                first = false;
            } else {
                path.lineTo(edge_point(cell, e));
            }
        }
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    } else {
        for (artwork_edge e : {N, S, W, E})
            if (art.lines & e) p.drawLine(c, edge_point(cell, e));
    }
    // Shaped pictures skip the dot, since their shape is painted over the centre.
    if (line_count >= 3 && art.form == shape::none) {
        // A junction dot where three or four lines meet.
        p.setBrush(line_colour);
        const double r = small ? 1.2 : 2.0;
        p.drawEllipse(c, r, r);
    }
    for (artwork_edge e : {N, S, W, E})
        if (art.arrows & e) paint_arrowhead(p, cell, e, small ? 4 : 6);

    // Shapes are drawn after the lines, so their fill covers the inner ends of the lines; the
    // outline uses the line pen still set.
    if (art.form != shape::none) {
        const QRectF box = shape_box(art.form, cell, small);
        if (art.form == shape::stack) {
            // a second sheet behind the box
            const QRectF behind = box.translated(small ? 2 : 3, small ? -2 : -3);
            p.setBrush(colour_of(art.fill).darker(110));
            p.drawRect(behind);
        }
        p.setBrush(colour_of(art.fill));
        p.drawPath(shape_path(art.form, box));
        if (art.form == shape::process) {
            const double inset = small ? 2 : 4;
            p.drawLine(QPointF(box.left() + inset, box.top()),
                       QPointF(box.left() + inset, box.bottom()));
            p.drawLine(QPointF(box.right() - inset, box.top()),
                       QPointF(box.right() - inset, box.bottom()));
        }
        const QString caption = small ? art.short_caption : art.caption;
        if (!caption.isEmpty()) {
            QFont font("DejaVu Sans");
            // Big captions longer than six characters drop to the small size.
            font.setPixelSize(small ? 8 : caption.size() > 6 ? 8 : 10);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(box, Qt::AlignCenter, caption);
        }
    }
    // The mark is painted last so nothing covers it.
    paint_mark(p, cell, art, small);
    p.restore();
}

QFont label_font() {
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

namespace {

// Tokens of a label text: a run of blanks, a run of letters, digits and "_",
// or any other single character.
QStringList label_tokens(const QString& text) {
    QStringList tokens;
    auto kind = [](QChar c) { return c.isSpace() ? 0 : (c.isLetterOrNumber() || c == u'_') ? 1 : 2; };
    for (qsizetype i = 0; i < text.size();) {
        const int k = kind(text[i]);
        qsizetype j = i + 1;
        if (k != 2)
            while (j < text.size() && kind(text[j]) == k)
                ++j;
        tokens << text.mid(i, j - i);
        i = j;
    }
    return tokens;
}

} // namespace

QString fitted_label_text(const QFont& font, const QSizeF& size, const QString& text) {
    const QFontMetricsF metrics(font);
    const QRectF box(QPointF(0, 0), size);
    const QRectF whole = metrics.boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, text);
    // The small tolerance absorbs floating-point rounding.
    if (whole.width() <= size.width() + 0.01 && whole.height() <= size.height() + 0.01)
        return text;
    // As many lines as fit the height, but at least one.
    const int line_count = std::max(1, int(size.height() / metrics.lineSpacing()));
    const QString ellipsis(QChar(0x2026));
    auto fits = [&](const QString& line) { return metrics.horizontalAdvance(line) <= size.width(); };
    QStringList lines{QString()};
    bool complete = true;
    for (const QString& token : label_tokens(text)) {
        QString& line = lines.last();
        if (token.at(0).isSpace()) {
            // Blank runs become one space, and only between tokens on a line.
            if (!line.isEmpty()) line += u' ';
            continue;
        }
        if (fits(line + token)) {
            line += token;
            continue;
        }
        // A token wider than the box is never broken; the text stops there and gets an ellipsis.
        if (lines.size() == line_count || !fits(token)) {
            complete = false;
            break;
        }
        line = line.trimmed();
        lines << token;
    }
    for (QString& line : lines)
        line = line.trimmed();
    if (complete) return lines.join(u'\n');
    // The last line makes room for the ellipsis at a token boundary.
    for (;;) {
        QString& last = lines.last();
        while (!last.isEmpty() && !fits(last + ellipsis)) {
            QStringList tokens = label_tokens(last);
            tokens.removeLast();
            last = tokens.join(QString()).trimmed();
        }
        if (!last.isEmpty()) {
            last += ellipsis;
            break;
        }
        if (lines.size() == 1) {
            last = metrics.elidedText(text.simplified(), Qt::ElideRight, size.width());
            break;
        }
        lines.removeLast();
    }
    return lines.join(u'\n');
}

void paint_label_text(QPainter& p, const QRectF& cell, const QString& text) {
    p.save();
    p.fillRect(cell, Qt::white);
    const QFont font = label_font();
    p.setFont(font);
    p.setPen(Qt::blue);
    // Keeps two pixels at the sides and one at top and bottom clear of the frame.
    const QRectF box = cell.adjusted(2, 1, -2, -1);
    p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, fitted_label_text(font, box.size(), text));
    // The frame is painted after the text so it stays on top; left and top are one pixel, bottom
    // and right two.
    paint_cell_frame(p, cell, Qt::darkGreen, 1, 2);
    p.restore();
}

void paint_cell_frame(QPainter& p, const QRectF& cell, const QColor& colour, qreal thin,
                      qreal thick) {
    // Four bands inside the cell: the sides meet at the corners without ends
    // that overhang, and nothing reaches into the neighbouring cells (which
    // are painted before or after this one and would keep or cut such ends).
    p.fillRect(QRectF(cell.left(), cell.top(), thin, cell.height()), colour);
    p.fillRect(QRectF(cell.left(), cell.top(), cell.width(), thin), colour);
    p.fillRect(QRectF(cell.left(), cell.bottom() - thick, cell.width(), thick), colour);
    p.fillRect(QRectF(cell.right() - thick, cell.top(), thick, cell.height()), colour);
}

bool write_picture_files(const QString& folder, bool small) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) return false;
    const QSize size = small ? small_cell : big_cell;
    for (int i = 0; i < picture_count; ++i) {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        // The image starts uninitialised, and paint_picture fills the cell white first.
        paint_picture(painter, QRectF(QPointF(0, 0), QSizeF(size)), static_cast<picture>(i), small);
        // Painting must end before the image is saved.
        painter.end();
        const QString name =
            QString::fromLatin1(picture_names[i].data(), static_cast<int>(picture_names[i].size()));
        // Stops at the first failed save; the files written before it stay.
        if (!image.save(QDir(folder).filePath(name + ".bmp"), "BMP")) return false;
    }
    return true;
}

} // namespace quill::gui
