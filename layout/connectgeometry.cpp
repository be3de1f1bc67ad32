/*
 * Computes where a straight line between two box centres crosses each box's border, and the three
 * points of an arrowhead at the line's end, all in integer pixels. connection_points calls
 * border_point once from each side, and arrowhead works separately on the resulting end points.
 * All rounding goes through round_even.
 */
#include "layout/connectgeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quill {

namespace {

// Halves go to the even neighbour.
int round_even(double v) {
    // nearbyint follows the current floating-point rounding mode; under the default mode 2.5 gives
    // 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

pixel_point border_point(const pixel_rect& box, const pixel_rect& other) {
    const double w = box.width, h = box.height;
    const double dx = (other.left + other.width / 2.0) - (box.left + w / 2);
    const double dy = (other.top + other.height / 2.0) - (box.top + h / 2);
    // Scaling the direction by the box's sides maps the box onto a square. For a 100 x 100 box at
    // the origin, a target straight to the right gives theta 0, so x = 100 and y = 50; a 45-degree
    // target gives the corner (100, 100). Identical centres give atan2(0, 0) = 0, i.e. the middle
    // of the right side.
    const double theta = std::atan2(w * dy, h * dx);
    const double c = std::cos(theta), s = std::sin(theta);
    int x = 0, y = 0;
    // Near-zero sine or cosine would blow up the division, so the side is then picked from the
    // sign of the other function. The clamps keep large ratios on the border.
    if (std::abs(s) > 0.001)
        x = std::clamp(round_even(w * (c / std::abs(s) + 1) / 2), 0, box.width);
    else
        x = c >= 0 ? box.width : 0;
    if (std::abs(c) > 0.001)
        y = std::clamp(round_even(h * (s / std::abs(c) + 1) / 2), 0, box.height);
    else
        y = s >= 0 ? box.height : 0;
    return {box.left + x, box.top + y};
}

connection_ends connection_points(const pixel_rect& from, const pixel_rect& to) {
    return {border_point(from, to), border_point(to, from)};
}

std::optional<std::array<pixel_point, 3>> arrowhead(pixel_point from, pixel_point to) {
    const int dx = to.x - from.x, dy = to.y - from.y;
    // Returns no arrowhead when the points coincide or when either offset exceeds
    // arrow_max_extent.
    if (from == to || std::abs(dx) > arrow_max_extent || std::abs(dy) > arrow_max_extent)
        return std::nullopt;
    const double length = std::hypot(dx, dy);
    const double ux = dx / length, uy = dy / length;
    // The normal is the unit direction turned a quarter turn. For a line from (0,0) to (100,0),
    // the base is (90,0) and the wings are (90,-10) and (90,10).
    const double nx = dy / length, ny = -dx / length;
    const int bx = round_even(to.x - arrow_length * ux), by = round_even(to.y - arrow_length * uy);
    return std::array<pixel_point, 3>{
        pixel_point{round_even(bx + arrow_half_width * nx), round_even(by + arrow_half_width * ny)},
        to,
        pixel_point{round_even(bx - arrow_half_width * nx),
                    round_even(by - arrow_half_width * ny)}};
}

} // namespace quill
