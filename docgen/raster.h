// A plain RGB picture in memory with the few drawing operations the headless
// diagram pictures need, and its PNG encoding (zlib).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quill {

struct TRgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

class TRaster {
public:
    TRaster(int width, int height, TRgb background);
    int width() const { return width_; }
    int height() const { return height_; }
    TRgb pixel(int x, int y) const;

    // Fills the rectangle from (left, top) to (right, bottom), both inside;
    // what lies outside the picture is cut off.
    void fill(int left, int top, int right, int bottom, TRgb colour);
    // The rectangle's one-pixel outline.
    void frame(int left, int top, int right, int bottom, TRgb colour);
    // A one-pixel line; a dashed one leaves gaps of 4 after every 4 pixels.
    void line(int x0, int y0, int x1, int y1, TRgb colour, bool dashed = false);

    // The picture as a PNG file (8-bit RGB).
    std::string png() const;

private:
    void put(int x, int y, TRgb colour);
    int width_;
    int height_;
    std::vector<std::uint8_t> rgb_;
};

} // namespace quill
