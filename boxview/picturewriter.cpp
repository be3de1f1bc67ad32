/*
 * Writes a picture of a given size as PNG or 24-bit BMP by having the caller's band_painter paint
 * it in horizontal bands, each encoded row by row straight into the file. That way only one band
 * of 32-bit pixels is held at a time. PNG rows go through one deflate stream cut into IDAT chunks,
 * while BMP rows are stored bottom up, so its bands are painted from last to first. Every write
 * goes through a sink that throws image_export_error at the first short write, and the QSaveFile
 * replaces the target only at the final commit.
 */
#include "boxview/picturewriter.h"

#include "boxview/imageexport.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quill {

namespace {

// A band holds about this many bytes of 32-bit pixels, within 1 to max_band_rows rows.
constexpr long long band_bytes = 32LL * 1024 * 1024;
constexpr int max_band_rows = 512;
constexpr long long max_png_side = std::numeric_limits<std::int32_t>::max();
constexpr long long max_bmp_file = std::numeric_limits<std::uint32_t>::max();
constexpr int bmp_header_bytes = 54;
// Grey, green and red text lies well below this grey level, the shadows and
// header bands above it.
constexpr int monochrome_threshold = 176;
constexpr std::size_t idat_chunk_bytes = 1 << 18;

// Three bytes a pixel, rounded up to a multiple of four: width 5 gives 15, then (15 + 3) / 4 * 4 =
// 16.
long long bmp_row_bytes(int width) {
    return (static_cast<long long>(width) * 3 + 3) / 4 * 4;
}

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw image_export_error(("Cannot write " + path + ": " + reason).toStdString());
}

// Big-endian, as PNG lengths, sizes and CRCs are stored; append_le below writes the `bytes` low
// bytes little-endian for BMP.
void append_u32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void append_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The file and the reason of the first failed write.
class sink {
public:
    // Holds references only, so the file and the path must outlive the sink.
    sink(QSaveFile& file, const QString& path) : file_(file), path_(path) {}
    void write(const char* data, std::size_t size) {
        if (file_.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size))
            fail(path_, file_.errorString());
    }
    void write(const std::string& bytes) { write(bytes.data(), bytes.size()); }
    const QString& path() const { return path_; }

private:
    QSaveFile& file_;
    const QString& path_;
};

// A PNG file written row by row: one zlib stream cut into IDAT chunks.
class png_stream {
public:
    // Writing the signature and IHDR here means the file must be open before construction and no
    // row may come first. Grey is colour type 0 with one byte a pixel, truecolour is type 2 with
    // three, matching what encode_row produces.
    png_stream(sink& out, QSize size, bool grey) : out_(out) {
        out_.write(std::string("\x89PNG\r\n\x1a\n", 8));
        std::string header;
        append_u32(header, static_cast<std::uint32_t>(size.width()));
        append_u32(header, static_cast<std::uint32_t>(size.height()));
        header += '\x08';               // bit depth
        header += grey ? '\x00' : '\x02'; // grey or truecolour
        header.append(3, '\0');         // deflate, adaptive filtering, no interlace
        chunk("IHDR", header);
        // Diagram pictures are mostly flat colour: the fastest level packs
        // them nearly as small as the best.
        if (deflateInit(&z_, Z_BEST_SPEED) != Z_OK) fail(out_.path(), QStringLiteral("zlib"));
        // The IDAT chunk being filled; used_ counts its bytes.
        buffer_.resize(idat_chunk_bytes);
    }
    ~png_stream() { deflateEnd(&z_); }
    png_stream(const png_stream&) = delete;
    png_stream& operator=(const png_stream&) = delete;

    // One row without filter.
    void row(const std::uint8_t* data, std::size_t size) {
        // Each PNG row starts with its filter type byte, 0 for none.
        static const std::uint8_t no_filter = 0;
        pack(&no_filter, 1, Z_NO_FLUSH);
        pack(data, size, Z_NO_FLUSH);
    }
    // Must run once after the last row: Z_FINISH drains the stream, the remainder becomes the last
    // IDAT, and IEND closes the file.
    void finish() {
        pack(nullptr, 0, Z_FINISH);
        if (used_ > 0) chunk("IDAT", std::string(buffer_.data(), used_));
        chunk("IEND", {});
    }

private:
    // Each pass points deflate at the free tail of the buffer. A full buffer is written as one
    // chunk of idat_chunk_bytes and emptied, and deflate runs again. It returns on stream end, or,
    // without flushing, once all input is taken. Z_BUF_ERROR only means no progress this pass and
    // is not treated as failure.
    void pack(const std::uint8_t* data, std::size_t size, int flush) {
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = static_cast<uInt>(size);
        for (;;) {
            z_.next_out = reinterpret_cast<Bytef*>(buffer_.data() + used_);
            z_.avail_out = static_cast<uInt>(buffer_.size() - used_);
            const int result = deflate(&z_, flush);
            used_ = buffer_.size() - z_.avail_out;
            if (used_ == buffer_.size()) {
                chunk("IDAT", std::string(buffer_.data(), used_));
                used_ = 0;
                continue;
            }
            if (result == Z_STREAM_END || (flush == Z_NO_FLUSH && z_.avail_in == 0)) return;
            if (result != Z_OK && result != Z_BUF_ERROR)
                fail(out_.path(), QStringLiteral("the picture could not be compressed"));
        }
    }
    // Length counts the data only; the CRC covers type and data, hence the start 4 bytes in, past
    // the length.
    void chunk(const char* type, const std::string& data) {
        std::string out;
        append_u32(out, static_cast<std::uint32_t>(data.size()));
        out.append(type, 4);
        out += data;
        const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + 4);
        append_u32(out, static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - 4))));
        out_.write(out);
    }

    sink& out_;
    z_stream z_{};
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

// A 14-byte file header plus the 40-byte info header make bmp_header_bytes, which is also the
// pixel data offset. picture_size_problem keeps the total size within 32 bits before this runs,
// and a positive height means rows stored bottom up.
std::string bmp_header(QSize size) {
    const auto image_bytes = static_cast<std::uint32_t>(bmp_row_bytes(size.width()) * size.height());
    std::string h = "BM";
    append_le(h, bmp_header_bytes + image_bytes, 4);
    append_le(h, 0, 4);
    append_le(h, bmp_header_bytes, 4);
    append_le(h, 40, 4); // the info header
    append_le(h, static_cast<std::uint32_t>(size.width()), 4);
    append_le(h, static_cast<std::uint32_t>(size.height()), 4); // rows bottom up
    append_le(h, 1, 2);
    append_le(h, 24, 2);
    append_le(h, 0, 4); // no compression
    append_le(h, image_bytes, 4);
    append_le(h, 2835, 4); // 72 dots per inch
    append_le(h, 2835, 4);
    append_le(h, 0, 4);
    append_le(h, 0, 4);
    return h;
}

// One row of the band as the file stores it: RGB or one grey byte (PNG), BGR
// padded to four bytes (BMP).
void encode_row(const QImage& band, int y, bool bmp, bool mono, std::vector<std::uint8_t>& out) {
    // The band is Format_RGB32, so each scan line reads as QRgb values.
    const auto* line = reinterpret_cast<const QRgb*>(band.constScanLine(y));
    const int w = band.width();
    std::size_t at = 0;
    for (int x = 0; x < w; ++x) {
        const QRgb c = line[x];
        if (mono) {
            // Grey 150 becomes black, 200 white.
            const std::uint8_t v = qGray(c) < monochrome_threshold ? 0 : 255;
            out[at++] = v;
            if (bmp) out[at++] = v, out[at++] = v;
        } else if (bmp) {
            out[at++] = static_cast<std::uint8_t>(qBlue(c));
            out[at++] = static_cast<std::uint8_t>(qGreen(c));
            out[at++] = static_cast<std::uint8_t>(qRed(c));
        } else {
            out[at++] = static_cast<std::uint8_t>(qRed(c));
            out[at++] = static_cast<std::uint8_t>(qGreen(c));
            out[at++] = static_cast<std::uint8_t>(qBlue(c));
        }
    }
    // Zeroes the BMP row padding; for PNG the row is exactly filled and nothing changes.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), 0);
}

} // namespace

// Empty when the picture can be written, else the reason. A BMP 30000 wide has rows of 90000
// bytes, so a height of 47722 already passes 4 GB.
QString picture_size_problem(const QString& path, QSize size) {
    const QString pixels = QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height());
    if (size.width() < 1 || size.height() < 1)
        return QStringLiteral("the picture is empty (") + pixels + QLatin1Char(')');
    if (is_bmp_name(path)) {
        if (bmp_header_bytes + bmp_row_bytes(size.width()) * size.height() > max_bmp_file)
            return QStringLiteral("a picture of ") + pixels +
                   QStringLiteral(" is more than a BMP file holds (4 GB); save it as PNG");
        return {};
    }
    if (std::max<long long>(size.width(), size.height()) > max_png_side)
        return QStringLiteral("a picture of ") + pixels +
               QStringLiteral(" is more than a PNG file holds");
    return {};
}

// Width 4000: 33554432 / 16000 = 2097, clamped to 512 rows; width 100000 gives 83. max(width, 1)
// avoids dividing by zero.
int band_rows(int width) {
    return static_cast<int>(
        std::clamp<long long>(band_bytes / (4LL * std::max(width, 1)), 1, max_band_rows));
}

void write_picture(const QString& path, QSize size, const band_painter& paint,
                   picture_colours colours, const band_progress& progress) {
    // Checked before the file is opened, so a refused size leaves the target untouched.
    if (const QString problem = picture_size_problem(path, size); !problem.isEmpty())
        fail(path, problem);
    const bool bmp = is_bmp_name(path);
    const bool mono = colours == picture_colours::monochrome;
    const int w = size.width(), h = size.height();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) fail(path, file.errorString());
    sink out(file, path);

    const int rows = band_rows(w);
    // Allocated once and reused; the last band may fill only its first `count` rows.
    QImage band(w, rows, QImage::Format_RGB32);
    if (band.isNull()) fail(path, QStringLiteral("not enough memory for the picture"));
    std::vector<std::uint8_t> row(bmp ? static_cast<std::size_t>(bmp_row_bytes(w))
                                      : static_cast<std::size_t>(w) * (mono ? 1 : 3));
    // Fills white, then shifts the painter so picture row `top` lands on band row 0, clipped to
    // the band's rows in picture coordinates.
    const auto paint_band = [&](int top, int count) {
        band.fill(Qt::white);
        QPainter p(&band);
        // Crisp text turns black as a whole in black and white.
        if (mono) p.setRenderHint(QPainter::TextAntialiasing, false);
        p.translate(0, -top);
        const QRect area(0, top, w, count);
        p.setClipRect(area);
        paint(p, area);
    };

    int done = 0;
    if (bmp) {
        // BMP rows go bottom up: the bands from the last to the first.
        out.write(bmp_header(size));
        // With h = 1200 and 512 rows a band, the bands are [688, 1200), [176, 688) and [0, 176),
        // each written from its bottom row up.
        for (int end = h; end > 0; end -= rows) {
            const int top = std::max(0, end - rows), count = end - top;
            paint_band(top, count);
            for (int y = count - 1; y >= 0; --y) {
                encode_row(band, y, true, mono, row);
                out.write(reinterpret_cast<const char*>(row.data()), row.size());
            }
            done += count;
            // Reports rows done against the total after each band.
            if (progress) progress(done, h);
        }
    } else {
        // The header is written here, and the destructor frees zlib's state when the scope ends,
        // also when a write throws.
        png_stream png(out, size, mono);
        for (int top = 0; top < h; top += rows) {
            const int count = std::min(rows, h - top);
            paint_band(top, count);
            for (int y = 0; y < count; ++y) {
                encode_row(band, y, false, mono, row);
                png.row(row.data(), row.size());
            }
            done += count;
            if (progress) progress(done, h);
        }
        // Must precede the commit, or the PNG lacks its last data and IEND.
        png.finish();
    }
    // Only the commit replaces the target file; before it, a thrown failure leaves the old file as
    // it was.
    if (!file.commit()) fail(path, file.errorString());
}

} // namespace quill
