/*
 * Holds an RGB picture as three bytes per pixel, row after row. It offers clipped drawing of
 * filled rectangles, outlines and solid or dashed lines, and encodes the picture as a PNG with a
 * single compressed image-data chunk. Sizes below 1 are raised to 1, so a picture always has at
 * least one pixel.
 */
#include "docgen/raster.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <zlib.h>

namespace quill {

namespace {

// Big-endian, as PNG stores every integer.
void append_u32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// The length counts only the data; the CRC covers the type and the data but not the length.
void append_chunk(std::string& out, const char* type, const std::string& data) {
    append_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
    append_u32(out, static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - start))));
}

} // namespace

TRaster::TRaster(int width, int height, TRgb background)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      rgb_(static_cast<std::size_t>(width_) * height_ * 3) {
    // The vector starts as all zero bytes (black), so every pixel is painted with the background.
    fill(0, 0, width_ - 1, height_ - 1, background);
}

TRgb TRaster::pixel(int x, int y) const {
    // The point must lie inside the picture; unlike put, no bounds are checked here.
    const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 3;
    return {rgb_[at], rgb_[at + 1], rgb_[at + 2]};
}

void TRaster::put(int x, int y, TRgb colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 3;
    rgb_[at] = colour.r;
    rgb_[at + 1] = colour.g;
    rgb_[at + 2] = colour.b;
}

void TRaster::fill(int left, int top, int right, int bottom, TRgb colour) {
    // Clamping first keeps the loops off the rows and columns that put would only skip.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_ - 1);
    bottom = std::min(bottom, height_ - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            put(x, y, colour);
}

void TRaster::frame(int left, int top, int right, int bottom, TRgb colour) {
    line(left, top, right, top, colour);
    line(left, bottom, right, bottom, colour);
    line(left, top, left, bottom, colour);
    line(right, top, right, bottom, colour);
}

void TRaster::line(int x0, int y0, int x1, int y1, TRgb colour, bool dashed) {
    // Bresenham.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (int step = 0;; ++step) {
        // Steps 0 to 3 are drawn, 4 to 7 skipped, 8 to 11 drawn, and so on; the end point is drawn
        // only when it falls in a drawn run.
        if (!dashed || (step / 4) % 2 == 0) put(x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        const int twice = 2 * error;
        // Both moves can happen in one step, which gives the diagonal steps.
        if (twice >= dy) error += dy, x0 += sx;
        if (twice <= dx) error += dx, y0 += sy;
    }
}

std::string TRaster::png() const {
    // Diagram pictures are large and mostly flat colour: the fastest packing
    // level makes them nearly as small as the best.
    std::string rows;
    rows.reserve(static_cast<std::size_t>(width_ * 3 + 1) * height_);
    for (int y = 0; y < height_; ++y) {
        // Each row starts with its filter type byte, so a row 2 pixels wide takes 7 bytes: 1 plus
        // 2 times 3.
        rows += '\0'; // no filter
        rows.append(reinterpret_cast<const char*>(rgb_.data()) + static_cast<std::size_t>(y) * width_ * 3,
                    static_cast<std::size_t>(width_) * 3);
    }
    // compressBound leaves room for the worst case; the string is cut to the packed size
    // afterwards.
    uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                  reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                  Z_BEST_SPEED) != Z_OK)
        throw std::runtime_error("The picture could not be compressed");
    packed.resize(packed_size);

    // The eight-byte PNG signature comes first, then the header, data and end chunks.
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    append_u32(header, static_cast<std::uint32_t>(width_));
    append_u32(header, static_cast<std::uint32_t>(height_));
    header += '\x08'; // bit depth
    header += '\x02'; // truecolour
    header.append(3, '\0'); // deflate, adaptive filtering, no interlace
    append_chunk(out, "IHDR", header);
    append_chunk(out, "IDAT", packed);
    append_chunk(out, "IEND", {});
    return out;
}

} // namespace quill
