/*
 * Draws the 16×16 tool-button pictures in code. command_icon fills a transparent pixmap, turns on
 * antialiasing and compares the command name, case-sensitively, against a chain of literal names
 * to pick a drawing; an unmatched name gives an empty icon. The helpers in the anonymous namespace
 * draw the shared shapes: a page with a folded corner, ruled lines, a floppy disk, a clipboard and
 * a curved arrow. Each helper sets its own pen and brush, so whatever a branch draws after a
 * helper starts from the state that helper left. Four command names take their letter and colour
 * from the office_mark table instead of their own branch.
 */
#include "workspace/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quill {

namespace {

// Shared colours: ink is the outline pen of most shapes, paper the fill of pages, blue the floppy
// body and the arrows, yellow the open folder.
const QColor ink(50, 50, 60);
const QColor paper(255, 255, 255);
const QColor blue(60, 110, 200);
const QColor yellow(240, 200, 80);

// Traces the outline clockwise from the top-left and cuts 4 px off the top-right corner with a
// diagonal, which gives the folded-over corner. Callers pass half-pixel coordinates such as 3.5 so
// the 1 px outline falls on pixel centres and stays sharp under antialiasing.
void page(QPainter& p, QRectF r) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(paper);
    p.setPen(QPen(ink, 1));
    p.drawPath(path);
}

void lines(QPainter& p, QRectF r) {
    p.setPen(QPen(QColor(140, 140, 160), 1));
    for (qreal y = r.top() + 4; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// One entry of the lettered-page pictures: the command name it answers, the letter drawn in the
// square, and the square's fill colour.
struct office_mark {
    const char* command;
    char letter;
    QColor colour;
};

// Linear search over a function-local static table. The returned pointer is into that table and
// stays valid for the whole run; nullptr means the name has no entry.
const office_mark* office_mark_of(const QString& command) {
    static const office_mark marks[] = {{"ac_visio", 'V', QColor(60, 80, 190)},
                                        {"ac_word", 'W', QColor(40, 90, 200)},
                                        {"ac_excel", 'X', QColor(30, 130, 70)},
                                        {"ac_powerpoint", 'P', QColor(210, 90, 40)}};
    for (const auto& m : marks)
        if (command == QLatin1String(m.command)) return &m;
    return nullptr;
}

// Blue body, then a white label strip across the top 45 % of the height, inset 2.5 px on each
// side, then a grey shutter over the bottom 35 %, inset 3.5 px. Example: the rect (2.5, 2.5, 11,
// 11) gives a label at (5, 2.5) that is 6 wide and 4.95 high.
void floppy(QPainter& p, QRectF r) {
    p.setBrush(blue);
    p.setPen(QPen(ink, 1));
    p.drawRect(r);
    p.setBrush(paper);
    p.drawRect(QRectF(r.left() + 2.5, r.top(), r.width() - 5, r.height() * 0.45));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(
        QRectF(r.left() + 3.5, r.bottom() - r.height() * 0.35, r.width() - 7, r.height() * 0.35));
}

// Takes no rect and always draws at the same spot: a rounded board from (2.5, 2.5) with a grey
// clip sticking out above it. Callers lay a page over its lower right.
void clipboard(QPainter& p) {
    p.setBrush(QColor(190, 150, 90));
    p.setPen(QPen(ink, 1));
    p.drawRoundedRect(QRectF(2.5, 2.5, 10, 12), 1, 1);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(5.5, 1.5, 4, 2.5));
}

// The backward arrow curves from the lower right up to the left, with its head on the left. The
// forward arrow is its mirror image about x = 8 (13 becomes 3, 4 becomes 12). The curve is stroked
// with a round-capped 2 px pen, and the head is filled with no pen.
void arrow(QPainter& p, bool back) {
    p.setPen(QPen(blue, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    if (back) {
        path.moveTo(13, 12);
        path.cubicTo(13, 5, 8, 4, 4, 7);
    } else {
        path.moveTo(3, 12);
        path.cubicTo(3, 5, 8, 4, 12, 7);
    }
    p.drawPath(path);
    p.setBrush(blue);
    p.setPen(Qt::NoPen);
    QPolygonF head;
    if (back)
        head << QPointF(1.5, 8.5) << QPointF(6.5, 3.5) << QPointF(7, 9.5);
    else
        head << QPointF(14.5, 8.5) << QPointF(9.5, 3.5) << QPointF(9, 9.5);
    p.drawPolygon(head);
}

} // namespace

// A new QPixmap holds undefined pixels, so it is filled transparent before any painting. Otherwise
// the corners around the shapes would show garbage.
QIcon command_icon(const QString& command) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (command == QLatin1String("FileNew")) {
        page(p, QRectF(3.5, 1.5, 9, 13));
    } else if (command == QLatin1String("fileopen")) {
        // Open folder: a back panel in the yellow made darker by a factor of 115, then the front
        // flap as a slanted quadrilateral over it.
        p.setPen(QPen(ink, 1));
        p.setBrush(yellow.darker(115));
        p.drawRect(QRectF(1.5, 4.5, 12, 9));
        p.setBrush(yellow);
        QPolygonF front;
        front << QPointF(3.5, 7.5) << QPointF(15.5, 7.5) << QPointF(13.5, 13.5)
              << QPointF(1.5, 13.5);
        p.drawPolygon(front);
    } else if (command == QLatin1String("filesave")) {
        // Single save: one floppy inset 2.5 px from every edge.
        floppy(p, QRectF(2.5, 2.5, 11, 11));
    } else if (command == QLatin1String("filesaveall")) {
        // Save all: two 10 px floppies offset by 5 px. The second is drawn last and covers the
        // lower right of the first.
        floppy(p, QRectF(0.5, 0.5, 10, 10));
        floppy(p, QRectF(5.5, 5.5, 10, 10));
    } else if (command == QLatin1String("FileClose")) {
        // The page is shifted 1 px left to make room for the red 2 px cross over its lower right.
        page(p, QRectF(2.5, 1.5, 9, 13));
        p.setPen(QPen(QColor(200, 40, 40), 2));
        p.drawLine(QPointF(8, 8), QPointF(14, 14));
        p.drawLine(QPointF(14, 8), QPointF(8, 14));
    } else if (command == QLatin1String("EditPasteNew")) {
        // Clipboard, then a smaller page over it, then a green plus centred on that page.
        clipboard(p);
        page(p, QRectF(7.5, 6.5, 7, 9));
        p.setPen(QPen(QColor(0, 150, 0), 1.5));
        p.drawLine(QPointF(11, 8.5), QPointF(11, 13.5));
        p.drawLine(QPointF(8.5, 11), QPointF(13.5, 11));
    } else if (command == QLatin1String("EditCopyAll")) {
        // Copy all: two overlapping ruled pages. Each page is filled before its own rules, so the
        // front page hides the rules of the back one.
        page(p, QRectF(1.5, 1.5, 9, 11));
        lines(p, QRectF(1.5, 1.5, 9, 11));
        page(p, QRectF(5.5, 4.5, 9, 11));
        lines(p, QRectF(5.5, 4.5, 9, 11));
    } else if (command == QLatin1String("EditCut")) {
        p.setPen(QPen(ink, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 10, 4, 4));
        p.drawEllipse(QRectF(10, 10, 4, 4));
        p.drawLine(QPointF(5.5, 10.5), QPointF(11, 1.5));
        p.drawLine(QPointF(10.5, 10.5), QPointF(5, 1.5));
    } else if (command == QLatin1String("EditCopy")) {
        // Copy: the same two pages as Copy All, without rules.
        page(p, QRectF(1.5, 1.5, 9, 11));
        page(p, QRectF(5.5, 4.5, 9, 11));
    } else if (command == QLatin1String("EditPaste")) {
        // Paste: the clipboard with a page lying over its lower right.
        clipboard(p);
        page(p, QRectF(6.5, 5.5, 8, 10));
    } else if (command == QLatin1String("EditUndo")) {
        // Undo and Redo share one drawing; the flag picks the direction.
        arrow(p, true);
    } else if (command == QLatin1String("EditRedo")) {
        arrow(p, false);
    } else if (command == QLatin1String("ExportImage")) {
        // A framed picture: sky, a hill and the sun.
        p.setPen(QPen(ink, 1));
        // Sky rectangle with an outline. The hill and the sun that follow have no pen, so they
        // keep soft edges.
        p.setBrush(QColor(200, 225, 255));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 160, 80));
        QPolygonF hill;
        hill << QPointF(2, 13) << QPointF(7, 7) << QPointF(10, 10) << QPointF(14, 6)
             << QPointF(14, 13);
        p.drawPolygon(hill);
        p.setBrush(QColor(250, 200, 40));
        p.drawEllipse(QRectF(4, 4, 3, 3));
    } else if (const office_mark* m = office_mark_of(command)) {
        // A page with the first letter of the Office program in its colour.
        page(p, QRectF(4.5, 1.5, 10, 13));
        // The rules start at x 10.5 (left + 2), just right of the coloured square that ends at x
        // 10. The page shows its rules only beside the letter.
        lines(p, QRectF(8.5, 1.5, 6, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(m->colour);
        p.drawRect(QRectF(1, 4, 9, 9));
        // An 8 px bold font so that one capital fits inside the 9×9 square. The painter's default
        // font is only resized and made bold.
        QFont font = p.font();
        font.setPixelSize(8);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        // The letter is a single Latin-1 char in the table, centred in the same rect as the
        // square.
        p.drawText(QRectF(1, 4, 9, 9), Qt::AlignCenter, QString(QLatin1Char(m->letter)));
    } else if (command == QLatin1String("MakeChart")) {
        // A box, an arrow and a decision: a small flowchart.
        p.setPen(QPen(ink, 1));
        // A pale yellow box on top, a line down from its bottom edge, and a light blue diamond
        // below as the decision.
        p.setBrush(QColor(255, 255, 200));
        p.drawRect(QRectF(4.5, 0.5, 7, 4));
        p.drawLine(QPointF(8, 4.5), QPointF(8, 8));
        QPolygonF diamond;
        diamond << QPointF(8, 8.5) << QPointF(14.5, 11.5) << QPointF(8, 15) << QPointF(1.5, 11.5);
        p.setBrush(QColor(200, 230, 255));
        p.drawPolygon(diamond);
    } else if (command == QLatin1String("EditFind") || command == QLatin1String("EditFindNext") ||
               command == QLatin1String("EditReplace")) {
        // A magnifying glass; Find Next adds an arrow, Replace a second page.
        if (command == QLatin1String("EditReplace")) page(p, QRectF(7.5, 1.5, 7, 9));
        // For Replace, the page is drawn before the glass so the lens and handle lie over it. The
        // handle is a thick round-capped stroke from the lens's lower right.
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(200, 225, 250));
        p.drawEllipse(QRectF(1.5, 1.5, 8, 8));
        p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8.5, 8.5), QPointF(13.5, 13.5));
        // Find Next adds a small blue arrow pointing right along the top edge: a shaft and two
        // head strokes meeting at (15, 3).
        if (command == QLatin1String("EditFindNext")) {
            p.setPen(QPen(blue, 1.5));
            p.drawLine(QPointF(10.5, 3), QPointF(15, 3));
            p.drawLine(QPointF(13, 1), QPointF(15, 3));
            p.drawLine(QPointF(13, 5), QPointF(15, 3));
        }
    } else {
        // An empty QIcon tells the caller that this command has no picture.
        return {};
    }
    return QIcon(pixmap);
}

} // namespace quill
