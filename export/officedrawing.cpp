/*
 * Turns the layout engine's cell and connector tables into one DrawingML drawing in points.
 * draw_office_chart loads the document and builds the tables, then plan_office_drawing composes
 * the cell texts, sizes the grid and fits each shape to its text, places the shapes at their
 * cells' centres, and routes each connector along the grid's lanes with one planner shared by
 * every path. Each bend of a path gets a dot, and every path is cut at the dots it runs through
 * into straight elbow pieces. Ids run on from first_id: shapes first, then dots, then connector
 * pieces. run_both and office_start_result gather the runs of one Start into a single result and
 * report.
 */
#include "export/officedrawing.h"

#include "export/celltexts.h"
#include "export/exportoptions.h"
#include "layout/xmls2script.h"

#include "export/boxtexts.h"
#include "export/chartroutes.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace quill {

// Converts the request's inch sizes to points. For example, a 1.5 inch wide shape becomes 108
// points, and a 10 point font gives a 13 point line height and a 5 point character width.
office::chart_style chart_style_of(const drawing_request& r, office::office_program program,
                                   bool show_code) {
    office::chart_style style;
    style.program = program;
    style.show_code = show_code;
    style.shape_width = r.shape_width * points_per_inch;
    style.shape_height = r.shape_height * points_per_inch;
    style.char_height = r.font_size + 3;
    style.char_width = r.font_size * 0.5;
    style.font.name = r.font_name;
    style.font.size = r.font_size;
    style.font.bold = r.font_bold;
    style.font.italic = r.font_italic;
    style.font.underline = r.font_underline;
    style.font.colour = r.font_colour;
    style.fill_colour = r.fill_colour;
    return style;
}

// Spacing is converted from inches to points, so 0.25 inch of vertical space gives an 18 point
// empty row. The line and character sizes are taken from the style so that the grid and the shapes
// measure text alike.
grid_rule grid_rule_of(const drawing_request& r, const office::chart_style& style) {
    grid_rule rule;
    rule.show_code = style.show_code;
    rule.empty_row = r.vertical_space * points_per_inch;
    rule.empty_col = r.horizontal_space * points_per_inch;
    rule.line_height = style.char_height;
    rule.char_width = style.char_width;
    rule.text_extra = 11;
    rule.shape_width = style.shape_width;
    rule.shape_height = style.shape_height;
    return rule;
}

namespace {

using office::glue_side;
using office::vpoint;

// Picks the side by the larger of the two offsets, and a tie goes to top or bottom. For example,
// a=(0,0) and b=(10,-3) gives right; b=(3,-3) gives top.
glue_side side_towards(vpoint a, vpoint b) {
    if (std::abs(b.x - a.x) > std::abs(b.y - a.y)) return b.x > a.x ? glue_side::right : glue_side::left;
    return b.y > a.y ? glue_side::bottom : glue_side::top;
}

// Right needs no case of its own: it leaves the switch and falls to left.
glue_side opposite(glue_side s) {
    switch (s) {
    case glue_side::top:
        return glue_side::bottom;
    case glue_side::bottom:
        return glue_side::top;
    case glue_side::left:
        return glue_side::right;
    case glue_side::right:
        break;
    }
    return glue_side::left;
}

// Rounds to thousandths so that coordinates differing only by floating-point noise share a key.
// For example, 12.3449999 and 12.345 both give 12345.
long long key_of(double v) {
    return std::llround(v * 1000);
}

// A bend of a connector's path: a dot the pieces of every path through it meet at.
struct waypoint {
    vpoint at;
    int shape = 0; // its dot's id
};

} // namespace

// r.chart must be non-null, because it is dereferenced without a check; draw_office_chart checks
// it before calling.
office::dml_drawing plan_office_drawing(const drawing_request& r, const txml2script& engine,
                                        office::office_program program, bool show_code,
                                        int first_id) {
    document_chart_state& chart = *r.chart;
    const std::vector<layout_cell>& cells = engine.cells;
    shape_text_options text_options;
    text_options.show_keyword = r.show_keyword;
    text_options.show_line_numbers = r.show_line_numbers;
    text_options.show_code = show_code;
    text_options.char_limit = r.char_limit;
    text_options.mode = chart.display_text_mode;
    text_options.begin_line = r.begin_line;
    // texts[i] is read for cells[i] below, so the code relies on one text per cell, in cell order.
    const std::vector<box_text> texts = compose_shape_texts(chart, cells, r.keywords, text_options);

    const office::chart_style style = chart_style_of(r, program, show_code);
    const grid_rule rule = grid_rule_of(r, style);
    // Grid columns are counted from engine.col_offset, so every cell or connector column is
    // shifted by it. With an offset of 2, column 5 becomes index 3.
    chart_grid grid =
        size_chart_grid(cells, texts, engine.col_count, engine.row_count, engine.col_offset, rule);

    // Each shape as large as its text; the grid grows to hold it.
    std::vector<std::pair<double, double>> sizes(cells.size());
    // Every shape is held before recentre runs once, so no centre is read until the grid has its
    // final sizes.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        sizes[i] = office::fitted_shape_size(style, cells[i].kind, texts[i].text);
        hold_shape(grid, cells[i].col - engine.col_offset, cells[i].row, sizes[i].first,
                   sizes[i].second);
    }
    recentre(grid);

    std::vector<office::chart_cell_plan> plans;
    std::vector<route_box> boxes;
    std::map<std::pair<int, int>, int> plan_at; // (col index, row) -> plan
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int c = cells[i].col - engine.col_offset, row = cells[i].row;
        // A cell outside the grid gets no plan, so any connector to it is dropped further down.
        if (!grid.contains(c, row)) continue;
        office::chart_cell_plan p;
        p.kind = cells[i].kind;
        p.centre = {grid.col_centre[c], grid.row_centre[row]};
        p.width = sizes[i].first;
        p.height = sizes[i].second;
        p.text = texts[i].text;
        p.lines = texts[i].lines;
        p.widest = texts[i].widest;
        p.filled = texts[i].filled;
        // Maps a grid position to its plan index. emplace keeps the first plan if two cells share
        // a position.
        plan_at.emplace(std::pair(c, row), static_cast<int>(plans.size()));
        // The route box's top-left corner is the centre less half the size. A centre of (100, 50)
        // with an 80 by 30 shape gives (60, 35).
        boxes.push_back({p.centre.x - p.width / 2, p.centre.y - p.height / 2, p.width, p.height, c,
                         row});
        plans.push_back(std::move(p));
    }
    // The shapes are drawn without connectors, one per plan, so plan indexes double as shape
    // indexes.
    office::dml_drawing drawing = office::draw_chart(plans, {}, style, first_id);
    // If the counts differ, the plan indexes cannot be used on drawing.shapes, so the drawing is
    // returned with shapes only.
    if (drawing.shapes.size() != plans.size()) return drawing;
    int next_id = first_id + static_cast<int>(drawing.shapes.size());

    // The paths, along the lanes.
    route_planner planner(grid, boxes);
    struct path {
        int from = 0, to = 0; // plan indexes
        glue_side from_side = glue_side::bottom, to_side = glue_side::top;
        int kind = skConnector;
        std::vector<vpoint> points;
    };
    std::vector<path> paths;
    for (const layout_connector& x : engine.connectors) {
        // Both ends are looked up by their shifted column. A connector with either end unplaced is
        // skipped.
        const auto from = plan_at.find({x.from_col - engine.col_offset, x.from_row});
        const auto to = plan_at.find({x.to_col - engine.col_offset, x.to_row});
        if (from == plan_at.end() || to == plan_at.end()) continue;
        const office::dml_shape& a = drawing.shapes[from->second];
        const office::dml_shape& b = drawing.shapes[to->second];
        route_request q;
        q.from_box = from->second;
        q.to_box = to->second;
        // The layout's side numbers are cast directly, so they must follow glue_side's order.
        q.from_side = static_cast<glue_side>(x.from_side);
        q.to_side = static_cast<glue_side>(x.to_side);
        // Site points are relative to the shape's top-left corner; adding a.x and a.y gives
        // drawing coordinates.
        const vpoint pa = office::site_point(a.preset, a.width, a.height,
                                             office::connection_site(q.from_side));
        const vpoint pb =
            office::site_point(b.preset, b.width, b.height, office::connection_site(q.to_side));
        q.from = {a.x + pa.x, a.y + pa.y};
        q.to = {b.x + pb.x, b.y + pb.y};
        // A bent connector passes its corner cell's centre to the planner, but only when that cell
        // lies in the grid. Otherwise q.corner is left unset.
        if (!is_straight(x)) {
            const grid_position k = corner_of(x);
            const int kc = k.col - engine.col_offset;
            if (grid.contains(kc, k.row)) q.corner = vpoint{grid.col_centre[kc], grid.row_centre[k.row]};
        }
        std::vector<vpoint> route = planner.route(q);
        planner.take(route, q);
        // The path records plan indexes, which are also shape indexes, together with the sides and
        // connector kind.
        paths.push_back({q.from_box, q.to_box, q.from_side, q.to_side, x.kind, std::move(route)});
    }

    // A dot at every bend; a path that runs through another's bend is cut
    // there too, so that paths sharing a lane meet at its dots.
    std::vector<waypoint> points;
    std::map<std::pair<long long, long long>, int> point_at;
    std::map<long long, std::vector<int>> points_at_x, points_at_y;
    // Only interior points, the bends, get dots; a path's first and last points lie on its shapes.
    for (const path& p : paths)
        for (std::size_t i = 1; i + 1 < p.points.size(); ++i) {
            const vpoint at = p.points[i];
            const auto key = std::pair(key_of(at.x), key_of(at.y));
            // A bend shared by several paths gets one dot, found by its rounded position.
            if (point_at.count(key) != 0) continue;
            const int index = static_cast<int>(points.size());
            point_at[key] = index;
            // The dots are indexed by rounded x and by rounded y, so a vertical or horizontal
            // piece can find the dots lying on its line.
            points_at_x[key.first].push_back(index);
            points_at_y[key.second].push_back(index);
            office::dml_shape dot;
            dot.id = next_id++;
            dot.kind = skDot;
            dot.type = office::autoshape_type(skDot);
            dot.preset = std::string(office::preset_of_type(dot.type));
            dot.fill_colour = style.fill_colour;
            // A 4 point dot is centred on the bend by offsetting it 2 points each way.
            dot.width = dot.height = 4;
            dot.x = at.x - 2;
            dot.y = at.y - 2;
            points.push_back({at, dot.id});
            drawing.shapes.push_back(std::move(dot));
        }
    // Pieces are deduplicated by their directed end ids. Two paths sharing a piece draw it once,
    // but (a, b) and (b, a) are both drawn.
    std::map<std::pair<int, int>, bool> drawn; // (from id, to id) of the pieces
    for (const path& p : paths) {
        const office::dml_shape first = drawing.shapes[p.from];
        const office::dml_shape last = drawing.shapes[p.to];
        // The stops along the path: its ends and every dot on the way, in order.
        struct stop {
            vpoint at;
            int shape;
        };
        std::vector<stop> stops{{p.points.front(), first.id}};
        for (std::size_t i = 1; i < p.points.size(); ++i) {
            const vpoint a = p.points[i - 1], b = p.points[i];
            std::vector<std::pair<double, int>> on; // distance from a, waypoint
            // A piece counts as vertical when its rounded x values match, and as horizontal
            // otherwise, so pieces are taken to be axis-aligned.
            const bool vertical = key_of(a.x) == key_of(b.x);
            const auto& line = vertical ? points_at_x : points_at_y;
            const auto found = line.find(vertical ? key_of(a.x) : key_of(a.y));
            if (found != line.end())
                for (const int w : found->second) {
                    const vpoint at = points[w].at;
                    // t is the dot's fraction along the piece. With a.y=0, b.y=100 and a dot at
                    // y=40, t is 0.4. Dots at the piece's start are skipped, because they closed
                    // the previous piece. On the last piece, a dot at the end is skipped, because
                    // the end is the target shape.
                    const double t = vertical ? (at.y - a.y) / (b.y - a.y) : (at.x - a.x) / (b.x - a.x);
                    if (t > 1e-9 && t < 1 + 1e-9 && !(i + 1 == p.points.size() && t > 1 - 1e-9))
                        on.emplace_back(t, w);
                }
            // Sorting by t puts the dots in the order the path meets them.
            std::sort(on.begin(), on.end());
            for (const auto& [t, w] : on)
                stops.push_back({points[w].at, points[w].shape});
        }
        stops.push_back({p.points.back(), last.id});
        for (std::size_t i = 1; i < stops.size(); ++i) {
            const stop& s = stops[i - 1];
            const stop& e = stops[i];
            // Skips a piece whose two ends are the same shape, and one already drawn.
            if (s.shape == e.shape || !drawn.emplace(std::pair(s.shape, e.shape), true).second)
                continue;
            office::dml_connector c;
            c.id = next_id++;
            c.kind = p.kind;
            c.type = office::elbow_connector_type;
            // The first piece leaves through the path's own start side and the last enters through
            // its target side. Inner pieces leave towards the next stop and enter from the
            // opposite side.
            const glue_side out = i == 1 ? p.from_side : side_towards(s.at, e.at);
            const glue_side in = i + 1 == stops.size() ? p.to_side : opposite(side_towards(s.at, e.at));
            const office::dml_shape* a = drawing.shape(s.shape);
            const office::dml_shape* b = drawing.shape(e.shape);
            c.from_shape = s.shape;
            c.to_shape = e.shape;
            c.from_site = office::connection_site(out);
            c.to_site = office::connection_site(in);
            c.from_index = office::site_index(a->preset, c.from_site);
            c.to_index = office::site_index(b->preset, c.to_site);
            c.begin = s.at;
            c.end = e.at;
            c.geometry = office::elbow_between(c.begin, out, c.end, in);
            // Only the path's last piece ends in a triangle; the first piece of a true line begins
            // with an oval.
            c.tail = std::string(office::arrowhead_of_style(i + 1 == stops.size() ? office::arrowhead_triangle : 1));
            c.head = std::string(office::arrowhead_of_style(
                i == 1 && p.kind == skTrueLine ? office::arrowhead_oval : 1));
            drawing.connectors.push_back(std::move(c));
        }
    }
    return drawing;
}

// Returns drawn=false when there is no chart, it fails to load, or the built tables have no cells,
// no connectors or no rows or columns.
office_chart draw_office_chart(const drawing_request& r, txml2script& engine,
                               office::office_program program, bool show_code, int first_id) {
    office_chart out;
    document_chart_state* chart = r.chart;
    if (chart == nullptr || !engine.load_document(*chart)) return out;
    // The loop-backs in lanes of their own, as the on-screen chart draws them.
    engine.build_tables(chart->chart_level, true);
    if (engine.cells.empty() || engine.connectors.empty() || engine.col_count < 1 ||
        engine.row_count < 1)
        return out;
    out.drawing = plan_office_drawing(r, engine, program, show_code, first_id);
    out.drawn = true;
    return out;
}

} // namespace quill

namespace quill {

// False when there were no runs at all; otherwise true only if every run saved.
bool office_start_result::saved() const {
    if (runs.empty()) return false;
    for (const office_run_result& r : runs)
        if (!r.saved) return false;
    return true;
}

// Each run's error comes before its notes, one per line. The final newline is dropped, so nothing
// to report gives an empty string.
std::string office_start_result::report() const {
    std::string out;
    for (const office_run_result& r : runs) {
        if (!r.error.empty()) out += r.error + "\n";
        for (const std::string& n : r.notes)
            out += n + "\n";
    }
    if (!out.empty()) out.pop_back();
    return out;
}

// The companion runs first, with show_code inverted, and only when a companion path is set. The
// output file always runs last.
office_start_result
run_both(const drawing_request& request,
         const std::function<office_run_result(const std::string&, bool)>& one_run) {
    office_start_result result;
    if (!request.companion_path.empty())
        result.runs.push_back(one_run(request.companion_path, !request.show_code));
    result.runs.push_back(one_run(request.output_path, request.show_code));
    return result;
}

} // namespace quill
