// Where the Office drawings' shapes stand and which way their connectors run.
// Each shape is at least as large as its text; rows and columns grow to hold
// their shapes, so no two shapes overlap. Each connector runs from a side of
// one shape to a side of another along the grid's lanes: out of its start
// side into the gap beside it, through the corner cell the layout gave it
// (the lane column of a loop-back or an exit, as the on-screen chart draws
// them), and into its end side from the gap in front of it, the first such
// path that crosses no other shape. Lengths in any one unit, y down.
#pragma once

#include "export/celltexts.h"
#include "office/visio.h"

#include <map>
#include <optional>
#include <vector>

namespace quill {

// Grows the rows and columns to hold a shape of that size in that cell, and
// sets the centres again.
void hold_shape(chart_grid& grid, int col_index, int row, double width, double height);
void recentre(chart_grid& grid);

struct route_box {
    double x = 0, y = 0, width = 0, height = 0; // top-left corner, y down
    int col = 0, row = 0;                       // grid column index and row
};

struct route_request {
    int from_box = -1, to_box = -1;
    office::glue_side from_side = office::glue_side::bottom, to_side = office::glue_side::top;
    office::vpoint from, to;              // the glue points
    std::optional<office::vpoint> corner; // the corner cell's centre, for a bent connector
};

class route_planner {
public:
    route_planner(const chart_grid& grid, std::vector<route_box> boxes);
    // The corner points of a connector's path, from its start to its end.
    std::vector<office::vpoint> route(const route_request& r) const;
    // Whether a segment passes through the inside of a box other than the
    // ones skipped.
    bool crosses_box(office::vpoint a, office::vpoint b, int skip1, int skip2) const;
    // Keeps a routed path: later paths run along none of its stretches unless
    // they join it (end at the same point of the same box) or branch from it
    // (start at the same point of the same box), when another way exists.
    void take(const std::vector<office::vpoint>& path, const route_request& r);

private:
    bool clear_path(const std::vector<office::vpoint>& path, const route_request& r) const;
    bool shares_a_stretch(const std::vector<office::vpoint>& path, const route_request& r) const;
    struct taken_path {
        office::vpoint start, end;
        int from_box = -1, to_box = -1;
    };
    struct taken_stretch {
        double lo = 0, hi = 0; // along the line
        int path = 0;
    };
    std::vector<taken_path> taken_;
    // The kept paths' stretches by the line they run on: vertical ones by x,
    // horizontal ones by y.
    std::map<long long, std::vector<taken_stretch>> taken_lines_[2];
    double stub(int box, office::glue_side side) const;
    const chart_grid& grid_;
    std::vector<route_box> boxes_;
    std::vector<double> row_top_, col_left_;
    std::vector<std::vector<int>> boxes_in_row_;
};

// Drops repeated points and the middle one of three on a line.
std::vector<office::vpoint> simplified_path(const std::vector<office::vpoint>& points);

} // namespace quill
