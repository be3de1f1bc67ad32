// Where a connection line between two boxes leaves and enters them, and the
// three points of its arrowhead. Plain integer pixel geometry.
#pragma once

#include <array>
#include <optional>

namespace quill {

struct pixel_point {
    int x = 0;
    int y = 0;
    bool operator==(const pixel_point&) const = default;
};

struct pixel_rect {
    int left = 0, top = 0, width = 0, height = 0;
};

inline constexpr int arrow_length = 10;
inline constexpr int arrow_half_width = 10;
// Lines longer than this in either direction get no arrowhead.
inline constexpr int arrow_max_extent = 20000;

// The point on the border of `box` on the way from its centre towards the
// centre of `other`.
pixel_point border_point(const pixel_rect& box, const pixel_rect& other);

struct connection_ends {
    pixel_point from;
    pixel_point to;
};
// Both ends of a line from one box to another.
connection_ends connection_points(const pixel_rect& from, const pixel_rect& to);

// The arrowhead at `to` of a line from `from`: wing, tip, wing. None when the
// line has no length or is too long.
std::optional<std::array<pixel_point, 3>> arrowhead(pixel_point from, pixel_point to);

} // namespace quill
