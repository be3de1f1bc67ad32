/*
 * Plans orthogonal connector routes across a chart_grid. route_planner turns the grid sizes into
 * row tops and column lefts and groups the boxes by row. route builds candidate paths from stubs,
 * an optional corner and a midline, then keeps the first that clear_path accepts and that overlaps
 * no stretch recorded by take. Later routes therefore depend on the order in which paths are
 * taken. hold_shape only grows sizes, and centres stay as they were until recentre runs.
 */
#include "export/chartroutes.h"
#include "office/drawingml.h"

#include <algorithm>
#include <cmath>

namespace quill {

using office::glue_side;
using office::vpoint;

namespace {

// Tolerance for treating two coordinates as equal.
constexpr double tiny = 1e-6;

// Returns a unit step for a vertical or horizontal segment. A point or a slant gives {0,0}, which
// clear_path rejects.
vpoint direction(vpoint a, vpoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (std::abs(dx) <= tiny && std::abs(dy) > tiny) return {0, dy > 0 ? 1.0 : -1.0};
    if (std::abs(dy) <= tiny && std::abs(dx) > tiny) return {dx > 0 ? 1.0 : -1.0, 0};
    return {0, 0};
}

bool same(vpoint a, vpoint b) {
    return std::abs(a.x - b.x) <= tiny && std::abs(a.y - b.y) <= tiny;
}

// The two axis-parallel ways from a to b: across first, or along first.
std::vector<vpoint> bend(vpoint a, vpoint b, bool horizontal_first) {
    return {a, horizontal_first ? vpoint{b.x, a.y} : vpoint{a.x, b.y}, b};
}

} // namespace

// Drops repeated points and merges segments that keep going the same way. (0,0),(0,1),(0,2),(1,2)
// becomes (0,0),(0,2),(1,2).
std::vector<vpoint> simplified_path(const std::vector<vpoint>& points) {
    std::vector<vpoint> out;
    for (const vpoint& p : points) {
        if (!out.empty() && same(out.back(), p)) continue;
        if (out.size() >= 2 && direction(out[out.size() - 2], out.back()) == direction(out.back(), p))
            out.back() = p;
        else
            out.push_back(p);
    }
    return out;
}

void recentre(chart_grid& grid) {
    const auto centres = [](const std::vector<double>& sizes, std::vector<double>& centre) {
        centre.assign(sizes.size(), 0);
        double sum = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            sum += sizes[i];
            centre[i] = sum - sizes[i] / 2;
        }
    };
    centres(grid.row_height, grid.row_centre);
    centres(grid.col_width, grid.col_centre);
}

// Sizes only grow, and cells outside the grid are ignored.
void hold_shape(chart_grid& grid, int col_index, int row, double width, double height) {
    if (!grid.contains(col_index, row)) return;
    grid.col_width[col_index] = std::max(grid.col_width[col_index], width);
    grid.row_height[row] = std::max(grid.row_height[row], height);
}

route_planner::route_planner(const chart_grid& grid, std::vector<route_box> boxes)
    : grid_(grid), boxes_(std::move(boxes)) {
    // row_top_ and col_left_ get one more entry than there are rows or columns, and the last is
    // the total. Heights 0.4 and 0.5 give 0, 0.4 and 0.9.
    double y = 0;
    for (const double h : grid_.row_height) {
        row_top_.push_back(y);
        y += h;
    }
    row_top_.push_back(y);
    double x = 0;
    for (const double w : grid_.col_width) {
        col_left_.push_back(x);
        x += w;
    }
    col_left_.push_back(x);
    boxes_in_row_.resize(grid_.row_height.size());
    // A box whose row is outside the grid is never put in a row group, so crosses_box does not
    // test it.
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        if (boxes_[i].row >= 0 && boxes_[i].row < static_cast<int>(boxes_in_row_.size()))
            boxes_in_row_[boxes_[i].row].push_back(static_cast<int>(i));
}

// A stub runs from the box edge to its cell's edge, plus half of the neighbouring row or column.
// At the grid border there is no half to add. With a row top of 0.4, a box at y 0.45 and a row
// above of 0.4, the top stub is 0.05 + 0.2 = 0.25.
double route_planner::stub(int box, glue_side side) const {
    const route_box& b = boxes_[box];
    const int rows = static_cast<int>(grid_.row_height.size());
    const int cols = static_cast<int>(grid_.col_width.size());
    // To the middle of the row or column beside the cell.
    switch (side) {
    case glue_side::top:
        return b.y - row_top_[b.row] + (b.row > 0 ? grid_.row_height[b.row - 1] / 2 : 0);
    case glue_side::bottom:
        return row_top_[b.row + 1] - (b.y + b.height) +
               (b.row + 1 < rows ? grid_.row_height[b.row + 1] / 2 : 0);
    case glue_side::left:
        return b.x - col_left_[b.col] + (b.col > 0 ? grid_.col_width[b.col - 1] / 2 : 0);
    case glue_side::right:
        break;
    }
    return col_left_[b.col + 1] - (b.x + b.width) +
           (b.col + 1 < cols ? grid_.col_width[b.col + 1] / 2 : 0);
}

bool route_planner::crosses_box(vpoint a, vpoint b, int skip1, int skip2) const {
    const double top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    // The rows whose bands the segment meets.
    const auto first = std::upper_bound(row_top_.begin(), row_top_.end(), top) - row_top_.begin();
    const int from_row = std::max(0, static_cast<int>(first) - 1);
    for (int r = from_row; r < static_cast<int>(boxes_in_row_.size()) && row_top_[r] <= bottom;
         ++r)
        for (const int i : boxes_in_row_[r]) {
            if (i == skip1 || i == skip2) continue;
            const route_box& x = boxes_[i];
            const double e = 0.01; // touching an edge is not crossing
            if (right > x.x + e && left < x.x + x.width - e && bottom > x.y + e &&
                top < x.y + x.height - e)
                return true;
        }
    return false;
}

// A path passes only if every segment is axis-parallel and none turns straight back. No box may be
// crossed except the two ends on the first and last segments. The path must leave along
// from_side's direction and arrive against to_side's direction.
bool route_planner::clear_path(const std::vector<vpoint>& path, const route_request& r) const {
    if (path.size() < 2) return false;
    vpoint previous{0, 0};
    for (std::size_t i = 1; i < path.size(); ++i) {
        const vpoint d = direction(path[i - 1], path[i]);
        if (d == vpoint{0, 0}) return false;
        if (i > 1 && d.x == -previous.x && d.y == -previous.y) return false;
        previous = d;
        // The first segment leaves its start shape, the last enters its end
        // shape; no other segment goes through either.
        const int skip1 = i == 1 ? r.from_box : -1;
        // On a one-segment path both the start and the end box are skipped.
        const int skip2 = i + 1 == path.size() ? r.to_box : -1;
        if (crosses_box(path[i - 1], path[i], skip1, skip2)) return false;
    }
    const vpoint out = office::direction_of(r.from_side), in = office::direction_of(r.to_side);
    if (!(direction(path[0], path[1]) == out)) return false;
    const vpoint last = direction(path[path.size() - 2], path.back());
    return last.x == -in.x && last.y == -in.y;
}

namespace {

// A stretch of an axis-parallel segment: whether it is vertical, the line it
// runs on, and where it starts and ends along that line; nothing for a point
// or a slant.
struct stretch {
    bool vertical = false;
    long long line = 0;
    double lo = 0, hi = 0;
};
// The line coordinate is rounded to thousandths, so 1.0004 and 0.9996 share key 1000.
std::optional<stretch> stretch_of(vpoint a, vpoint b) {
    const bool vertical = std::abs(a.x - b.x) <= tiny, horizontal = std::abs(a.y - b.y) <= tiny;
    if (vertical == horizontal) return std::nullopt;
    const double p = vertical ? a.y : a.x, q = vertical ? b.y : b.x;
    return stretch{vertical, std::llround((vertical ? a.x : a.y) * 1000), std::min(p, q),
                   std::max(p, q)};
}

} // namespace

// Each stored stretch keeps the index of its path, so shares_a_stretch can look up that path's
// ends and boxes.
void route_planner::take(const std::vector<vpoint>& path, const route_request& r) {
    if (path.size() < 2) return;
    const int index = static_cast<int>(taken_.size());
    taken_.push_back({path.front(), path.back(), r.from_box, r.to_box});
    for (std::size_t i = 1; i < path.size(); ++i)
        if (const auto s = stretch_of(path[i - 1], path[i]))
            taken_lines_[s->vertical][s->line].push_back({s->lo, s->hi, index});
}

bool route_planner::shares_a_stretch(const std::vector<vpoint>& path, const route_request& r) const {
    for (std::size_t i = 1; i < path.size(); ++i) {
        const auto s = stretch_of(path[i - 1], path[i]);
        if (!s) continue;
        const auto line = taken_lines_[s->vertical].find(s->line);
        if (line == taken_lines_[s->vertical].end()) continue;
        for (const taken_stretch& t : line->second) {
            // Only an overlap longer than 0.01 counts, so stretches that merely touch are ignored.
            if (std::min(s->hi, t.hi) - std::max(s->lo, t.lo) <= 0.01) continue;
            const taken_path& other = taken_[t.path];
            // Overlap is allowed when both paths reach the same point of the same target box, or
            // leave the same point of the same start box.
            const bool join = other.to_box == r.to_box && same(other.end, path.back());
            const bool branch = other.from_box == r.from_box && same(other.start, path.front());
            if (!join && !branch) return true;
        }
    }
    return false;
}

// Candidates are tried with full, half and zero stubs, in that order. Each stub length gives four
// corner variants when there is a corner, then two L-bends, then one midline path. With zero stubs
// p1 and q1 are the end points themselves.
std::vector<vpoint> route_planner::route(const route_request& r) const {
    const vpoint out = office::direction_of(r.from_side), in = office::direction_of(r.to_side);
    std::vector<std::vector<vpoint>> tries;
    // Stubs into the gaps beside the ends; none where the next row or column
    // holds a shape right there.
    for (const double share : {1.0, 0.5, 0.0}) {
        const double s1 = r.from_box >= 0 ? stub(r.from_box, r.from_side) * share : 0;
        const double s2 = r.to_box >= 0 ? stub(r.to_box, r.to_side) * share : 0;
        const vpoint p1{r.from.x + out.x * s1, r.from.y + out.y * s1};
        const vpoint q1{r.to.x + in.x * s2, r.to.y + in.y * s2};
        if (r.corner)
            for (const bool first : {true, false})
                for (const bool second : {true, false}) {
                    std::vector<vpoint> t{r.from};
                    for (const vpoint& p : bend(p1, *r.corner, first))
                        t.push_back(p);
                    const auto rest = bend(*r.corner, q1, second);
                    // The corner point is already in t, so the second bend's first point is
                    // skipped.
                    t.insert(t.end(), rest.begin() + 1, rest.end());
                    t.push_back(r.to);
                    tries.push_back(std::move(t));
                }
        for (const bool first : {true, false}) {
            std::vector<vpoint> t{r.from};
            for (const vpoint& p : bend(p1, q1, first))
                t.push_back(p);
            t.push_back(r.to);
            tries.push_back(std::move(t));
        }
        // Half-way between the stubs, across the other axis.
        const bool vertical = out.x == 0;
        // For a vertical exit the path crosses horizontally half-way between the stubs' heights;
        // for a horizontal exit it crosses vertically half-way between their x positions.
        const vpoint m1 = vertical ? vpoint{p1.x, (p1.y + q1.y) / 2} : vpoint{(p1.x + q1.x) / 2, p1.y};
        const vpoint m2 = vertical ? vpoint{q1.x, m1.y} : vpoint{m1.x, q1.y};
        tries.push_back({r.from, p1, m1, m2, q1, r.to});
    }
    // The first way that crosses no box and runs along no other line; else
    // the first that crosses no box.
    std::vector<vpoint> fallback, clear;
    for (const auto& t : tries) {
        std::vector<vpoint> path = simplified_path(t);
        if (clear_path(path, r)) {
            if (!shares_a_stretch(path, r)) return path;
            if (clear.empty()) clear = path;
        }
        // The fallback is the first candidate whatever its faults, so a path that crosses boxes is
        // returned when no candidate is clear.
        if (fallback.empty()) fallback = std::move(path);
    }
    return clear.empty() ? fallback : clear;
}

} // namespace quill
