// Pictures of any size, written band by band: the caller paints one band of
// rows at a time, which goes straight into the file (PNG through zlib, or a
// BMP for a ".bmp" name) at 24 bits per pixel, so only one band is ever held
// in memory and the caller may keep events flowing between bands.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace quill {

enum class picture_colours {
    full,      // the painted colours, 24 bits per pixel
    monochrome // black and white: every darker colour (text of any colour) turns black
};

// Paints `area` of the picture (picture coordinates) with `p`, whose origin
// is the picture's top-left corner. The band is white before.
using band_painter = std::function<void(QPainter& p, const QRect& area)>;
// Called after each band with the rows written so far and all rows; may
// throw to stop (the file is then left as it was).
using band_progress = std::function<void(int rows_done, int rows)>;

// Why a picture of `size` does not fit the format the name asks for (a BMP
// file holds at most 4 GB, a PNG side at most 2^31 - 1 pixels); empty when
// it fits.
QString picture_size_problem(const QString& path, QSize size);

// Rows painted at a time for a picture `width` pixels wide (bands of about
// 32 MB at most).
int band_rows(int width);

// Writes the picture through a temporary file, so that a failure or a stop
// leaves an existing file untouched and no partial picture; throws
// image_export_error (boxview/imageexport.h) when the size does not fit the
// format or the file cannot be written.
void write_picture(const QString& path, QSize size, const band_painter& paint,
                   picture_colours colours = picture_colours::full,
                   const band_progress& progress = {});

} // namespace quill
