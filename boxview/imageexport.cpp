#include "boxview/imageexport.h"

#include "boxview/connectpanel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace quill {

namespace {

constexpr int monochrome_side = 16000;
constexpr long long eight_bit_kilobytes = 32000;
constexpr int strip_height = 512;

// A fixed palette for pictures painted strip by strip: the panel's own
// colours, a colour cube and a grey ramp.
QList<QRgb> fixed_palette() {
    QList<QRgb> table = {qRgb(255, 255, 255), qRgb(0, 0, 0),   qRgb(0xEC, 0xE9, 0xD8),
                         qRgb(0, 128, 0),     qRgb(0, 0, 255), qRgb(192, 192, 192)};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                table.append(qRgb(r * 51, g * 51, b * 51));
    while (table.size() < 256) {
        const int level = 8 + (table.size() - 222) * 6;
        table.append(qRgb(level, level, level));
    }
    return table;
}

QList<QRgb> grey_ramp() {
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.append(qRgb(i, i, i));
    return table;
}

// Paints rows [top, top + height) of the panel into a 32-bit image, the
// boxes afresh (the pictures kept for the screen may have another pixel ratio).
QImage paint_strip(TConnectPanel& panel, int top, int height) {
    const int width = panel.extent().width(); // at 100 %, whatever the zoom on screen
    QImage strip(width, height, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    p.translate(0, -top);
    p.setClipRect(QRect(0, top, width, height));
    panel.paint_area(p, QRect(0, top, width, height), false);
    return strip;
}

// The panel at 8 bits per pixel, painted strip by strip so that no 32-bit
// copy of a large panel is ever held; monochrome strips become black and white.
QImage paint_indexed(TConnectPanel& panel, bool monochrome) {
    const int w = panel.extent().width(), h = panel.extent().height();
    const QList<QRgb> table = monochrome ? grey_ramp() : fixed_palette();
    QImage result(w, h, QImage::Format_Indexed8);
    if (result.isNull()) return result;
    result.setColorTable(table);
    for (int top = 0; top < h; top += strip_height) {
        const int rows = std::min(strip_height, h - top);
        const QImage strip = paint_strip(panel, top, rows);
        QImage indexed;
        if (monochrome) {
            const QImage mono =
                strip.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
            indexed = QImage(w, rows, QImage::Format_Indexed8);
            indexed.setColorTable(table);
            for (int y = 0; y < rows; ++y) {
                uchar* line = indexed.scanLine(y);
                for (int x = 0; x < w; ++x)
                    line[x] = qGray(mono.pixel(x, y)) < 128 ? 0 : 255;
            }
        } else {
            indexed = strip.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
        }
        for (int y = 0; y < rows; ++y)
            std::copy_n(indexed.constScanLine(y), w, result.scanLine(top + y));
    }
    return result;
}

// The picture at 8 bits per pixel: its own colours when it has at most 256,
// else the nearest colours of the fixed palette (which holds the panel's own).
// Always a full table of 256 entries, which keeps the writers at 8 bits.
QImage to_indexed(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() <= 256; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width() && colours.size() <= 256; ++x)
            colours.insert(line[x] | 0xff000000u);
    }
    QList<QRgb> table =
        colours.size() <= 256 ? QList<QRgb>(colours.begin(), colours.end()) : fixed_palette();
    std::sort(table.begin(), table.end());
    while (table.size() < 256)
        table.append(table.isEmpty() ? qRgb(255, 255, 255) : table.back());
    return image.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

} // namespace

paint_depth paint_depth_for(int width, int height) {
    if (std::max(width, height) > monochrome_side) return paint_depth::monochrome;
    if (static_cast<long long>(width) * height * 4 / 1024 > eight_bit_kilobytes)
        return paint_depth::eight_bit;
    return paint_depth::full_colour;
}

bool is_bmp_name(const QString& path) {
    return path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive);
}

paint_depth save_panel_image(TConnectPanel& panel, const QString& path) {
    const int w = panel.extent().width(), h = panel.extent().height();
    if (w < 1 || h < 1)
        throw image_export_error("Cannot write " + path.toStdString() + ": the diagram is empty");
    const paint_depth depth = paint_depth_for(w, h);

    panel.deselect_all();
    panel.set_background_shown(false);
    QImage image;
    if (depth == paint_depth::full_colour)
        image = to_indexed(paint_strip(panel, 0, h));
    else
        image = paint_indexed(panel, depth == paint_depth::monochrome);
    panel.set_background_shown(true);
    if (image.isNull())
        throw image_export_error("Cannot write " + path.toStdString() +
                                 ": not enough memory for the picture");

    QSaveFile file(path);
    const char* format = is_bmp_name(path) ? "BMP" : "PNG";
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format) || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw image_export_error("Cannot write " + path.toStdString() + ": " +
                                 reason.toStdString());
    }
    return depth;
}

QString ask_image_file_name(QWidget* parent, const QString& proposed_name) {
    const QString png_filter = QStringLiteral("PNG picture (*.png)");
    const QString bmp_filter = QStringLiteral("BMP picture (*.bmp)");
    QString chosen_filter = png_filter;
    QString name =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Save flowchart picture"),
                                     proposed_name, png_filter + ";;" + bmp_filter, &chosen_filter);
    if (name.isEmpty()) return name;
    if (QFileInfo(name).suffix().isEmpty())
        name += chosen_filter == bmp_filter ? QStringLiteral(".bmp") : QStringLiteral(".png");
    return name;
}

} // namespace quill
