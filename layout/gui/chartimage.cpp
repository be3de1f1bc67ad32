/*
 * Renders a grid script as a chart, either to a QImage or to an SVG file. Both read the script
 * into chart_cells, size the canvas as the column and row counts times the cell size, and hand it
 * to paint_chart, so the bitmap and the SVG are drawn the same way. Pictures come from
 * flowpictures, while label and jump cells in the big size show text taken from the separate label
 * script.
 */
#include "layout/gui/chartimage.h"

#include "layout/gui/flowpictures.h"
#include "layout/gridscript.h"

#include <QPainter>
#include <QSvgGenerator>

#include <map>
#include <utility>

namespace quill::gui {

namespace {

struct chart_cells {
    grid_header header;
    // A later entry for the same cell overwrites an earlier one; the map's order paints column by
    // column, each from the top row down.
    std::map<std::pair<int, int>, std::string> pictures; // (grid column, row) -> last picture
};

bool read_chart(std::string_view script, chart_cells& chart) {
    if (!read_grid_header(script, chart.header)) return false;
    // Counts below 1 are rejected so the canvas is never empty.
    if (chart.header.col_count < 1 || chart.header.row_count < 1) return false;
    // An unfinished script still yields the entries read before the stop.
    for (const grid_entry& e : read_grid_entries(script))
        chart.pictures[{e.col - chart.header.col_offset, e.row}] = e.picture;
    return true;
}

QSize chart_size(const chart_cells& chart, bool small) {
    const QSize cell = small ? small_cell : big_cell;
    return {chart.header.col_count * cell.width(), chart.header.row_count * cell.height()};
}

void paint_chart(QPainter& painter, const chart_cells& chart, std::string_view labels, bool small) {
    const QSize cell = small ? small_cell : big_cell;
    painter.fillRect(QRect(QPoint(0, 0), chart_size(chart, small)), Qt::white);
    for (const auto& [where, name] : chart.pictures) {
        const auto [col, row] = where;
        // Cells left of col_offset come out negative and are skipped.
        if (col < 0 || row < 0) continue;
        const QRectF rect(col * cell.width(), row * cell.height(), cell.width(), cell.height());
        const picture pic = picture_of_name(name);
        // If the label script has no text for the cell, the cell stays white.
        if (!small && (pic == p_label || pic == p_goto)) {
            std::string text;
            if (label_text_at(labels, col, row, text))
                paint_label_text(painter, rect,
                                 QString::fromUtf8(text.data(), static_cast<int>(text.size())));
            continue;
        }
        if (pic != no_picture) paint_picture(painter, rect, pic, small);
    }
}

} // namespace

QImage render_chart(std::string_view script, std::string_view labels, bool small) {
    chart_cells chart;
    if (!read_chart(script, chart)) return {};
    QImage image(chart_size(chart, small), QImage::Format_RGB32);
    // Allocation fails for very large sizes and yields a null image.
    if (image.isNull()) return {};
    QPainter painter(&image);
    paint_chart(painter, chart, labels, small);
    return image;
}

bool write_chart_svg(const QString& path, std::string_view script, std::string_view labels,
                     bool small) {
    chart_cells chart;
    if (!read_chart(script, chart)) return false;
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(chart_size(chart, small));
    // The view box matches the size, so one SVG unit is one pixel.
    svg.setViewBox(QRect(QPoint(0, 0), chart_size(chart, small)));
    svg.setTitle("Flowchart");
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    paint_chart(painter, chart, labels, small);
    // end's result is returned so a failed write reports false.
    return painter.end();
}

} // namespace quill::gui
