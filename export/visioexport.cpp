/*
 * Draws the loaded document's flowchart into a copy of a Visio template and saves it. The template
 * and stencil are read first and the page is renamed and its placeholders filled. Then the engine
 * builds its cell and connector tables, each cell is sized from its measured text and dropped at
 * its grid centre, and each connector is planned by route_planner and glued between its two
 * shapes. Last, the page may be fitted or centred before one save. Stencil masters are copied into
 * the drawing only when a shape of that kind is first placed. elbow_route and major_version are
 * standalone helpers.
 */
#include "export/visioexport.h"

#include "export/boxtexts.h"
#include "export/celltexts.h"
#include "export/chartroutes.h"
#include "office/textmetrics.h"
#include "layout/xmls2script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace quill {

namespace {

using office::glue_side;
using office::vpoint;

// The layout column whose centre is put at the page's horizontal middle, once the engine's
// col_offset has been subtracted.
constexpr int main_column = 100;

// Unit vector pointing out of a side, y up. Right falls through to the final return, so any value
// not listed also gives (1, 0).
vpoint direction_of(glue_side side) {
    switch (side) {
    case glue_side::top:
        return {0, 1};
    case glue_side::bottom:
        return {0, -1};
    case glue_side::left:
        return {-1, 0};
    case glue_side::right:
        break;
    }
    return {1, 0};
}

bool same_point(vpoint a, vpoint b) {
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9;
}

// The unit direction from a to b along an axis; (0, 0) when they meet or the
// step is not along an axis.
vpoint step_direction(vpoint a, vpoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    // E.g. (0,0)→(0,2) gives (0,1); (0,0)→(1,1) is diagonal and gives (0,0).
    if (std::abs(dx) < 1e-9 && std::abs(dy) > 1e-9) return {0, dy > 0 ? 1.0 : -1.0};
    if (std::abs(dy) < 1e-9 && std::abs(dx) > 1e-9) return {dx > 0 ? 1.0 : -1.0, 0};
    return {0, 0};
}

// Drops repeated points and the middle of three points on one line.
std::vector<vpoint> simplified(const std::vector<vpoint>& points) {
    std::vector<vpoint> out;
    for (const vpoint& p : points) {
        if (!out.empty() && same_point(out.back(), p)) continue;
        // Unit directions are compared, so (0,0),(1,0),(3,0) becomes (0,0),(3,0). A reversal such
        // as (0,0),(2,0),(1,0) keeps all three points, and good_route then rejects it.
        if (out.size() >= 2 &&
            step_direction(out[out.size() - 2], out.back()) == step_direction(out.back(), p))
            out.back() = p;
        else
            out.push_back(p);
    }
    return out;
}

// Leaves through the start side, enters through the end side, runs along the
// axes and never doubles back on itself.
bool good_route(const std::vector<vpoint>& points, vpoint out_dir, vpoint in_dir) {
    if (points.size() < 2) return false;
    std::vector<vpoint> steps;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const vpoint d = step_direction(points[i - 1], points[i]);
        if (d == vpoint{0, 0}) return false;
        if (!steps.empty() && d.x == -steps.back().x && d.y == -steps.back().y) return false;
        steps.push_back(d);
    }
    // The last step must point against the end side's outward direction. For a top end, in is
    // (0,1), so the line must arrive moving (0,-1).
    return steps.front() == out_dir && steps.back() == vpoint{-in_dir.x, -in_dir.y};
}

} // namespace

// Candidates are tried in order: straight, through the corner, across then along, along then
// across, and a half-way bend for parallel sides. The first that still passes good_route after
// simplification is returned.
std::vector<vpoint> elbow_route(vpoint from, glue_side from_side, vpoint to, glue_side to_side,
                                std::optional<vpoint> corner, double stub) {
    const vpoint out = direction_of(from_side), in = direction_of(to_side);
    const bool out_vertical = out.x == 0, in_vertical = in.x == 0;
    std::vector<std::vector<vpoint>> tries;
    tries.push_back({from, to});
    if (corner) {
        const vpoint k = *corner;
        // a lies on the line out of the start side at the corner's level. From (2,5) leaving the
        // bottom with corner (4,3), a is (2,3), and b is (to.x, 3) for a vertical end side.
        const vpoint a = out_vertical ? vpoint{from.x, k.y} : vpoint{k.x, from.y};
        const vpoint b = in_vertical ? vpoint{to.x, k.y} : vpoint{k.x, to.y};
        tries.push_back({from, a, k, b, to});
    }
    tries.push_back({from, {to.x, from.y}, to});
    tries.push_back({from, {from.x, to.y}, to});
    // Opposite sides facing each other: bend half-way.
    if (out_vertical && in_vertical) {
        const double y = (from.y + to.y) / 2;
        tries.push_back({from, {from.x, y}, {to.x, y}, to});
    } else if (!out_vertical && !in_vertical) {
        const double x = (from.x + to.x) / 2;
        tries.push_back({from, {x, from.y}, {x, to.y}, to});
    }
    for (const auto& t : tries) {
        std::vector<vpoint> route = simplified(t);
        if (good_route(route, out, in)) return route;
    }
    // Out of the start side, across, and into the end side.
    const vpoint p1{from.x + out.x * stub, from.y + out.y * stub};
    const vpoint p2{to.x + in.x * stub, to.y + in.y * stub};
    const vpoint m = out_vertical ? vpoint{p2.x, p1.y} : vpoint{p1.x, p2.y};
    return simplified({from, p1, m, p2, to});
}

// "11.0" gives 11; "12x.3" gives 0 because parsing must consume the whole head; an empty head
// fails to parse and gives 0.
int major_version(std::string_view version_text) {
    const std::string_view head = version_text.substr(0, version_text.find('.'));
    int value = 0;
    const auto [end, ec] = std::from_chars(head.data(), head.data() + head.size(), value);
    return ec == std::errc() && end == head.data() + head.size() ? value : 0;
}

visio_export_result export_visio(const visio_export_request& request, txml2script& engine) {
    visio_export_result result;
    const auto cannot_open = [&](const std::exception& e) {
        result.error = std::string(visio_messages::cannot_connect) + "\n" + e.what();
        return result;
    };

    // The template is read into memory: the drawing is a copy of it until it
    // is saved under the output name.
    std::optional<office::visio_drawing> opened;
    std::optional<office::visio_stencil> stencil;
    try {
        // A failure reading either file returns with the connect message and nothing saved.
        opened.emplace(office::visio_drawing::read_file(request.template_path));
        stencil.emplace(office::visio_stencil::read_file(request.stencil_path));
    } catch (const office::office_error& e) {
        return cannot_open(e);
    }
    office::visio_drawing& drawing = *opened;
    // Used only to allow page fitting, which needs a major version above 9.
    const int version = major_version(request.version_text);
    // Read before any change, so to_page, to_grid and fitting all use the template's page size.
    const double page_width = drawing.page_width(), page_height = drawing.page_height();
    drawing.set_page_name(request.file_name + ":" + request.function_name);
    drawing.replace_placeholders({request.file_name, request.function_name});

    // Every exit after the files are read ends here. A failed save sets the error and clears show,
    // and the result is returned either way.
    const auto save = [&] {
        try {
            drawing.save(request.output_path, request.replace_output);
            result.saved = true;
        } catch (const office::office_error& e) {
            result.error = e.what();
            result.show = false;
        }
        return result;
    };

    document_chart_state* chart = request.chart;
    // Without a loadable chart, the template copy with its placeholders filled is still saved and
    // chart_drawn stays false.
    if (chart == nullptr || !engine.load_document(*chart)) return save();
    // The loop-backs in lanes of their own, as the on-screen chart draws them.
    engine.build_tables(chart->chart_level, true);
    const std::vector<layout_cell>& cells = engine.cells;
    const std::vector<layout_connector>& connectors = engine.connectors;
    if (cells.empty() || connectors.empty() || engine.col_count < 1 || engine.row_count < 1)
        return save();
    result.chart_drawn = true;

    shape_text_options text_options;
    text_options.show_keyword = request.show_keyword;
    text_options.show_line_numbers = request.show_line_numbers;
    text_options.show_code = request.show_code;
    text_options.char_limit = request.char_limit;
    text_options.mode = chart->display_text_mode;
    text_options.begin_line = request.begin_line;
    const std::vector<box_text> texts =
        compose_shape_texts(*chart, cells, request.keywords, text_options);
    grid_rule rule;
    rule.show_code = request.show_code;
    rule.empty_row = request.vertical_space;
    rule.empty_col = request.horizontal_space;
    rule.line_height = request.line_height;
    rule.char_width = request.char_width;
    rule.shape_width = request.max_width;
    rule.shape_height = request.max_height;
    chart_grid grid =
        size_chart_grid(cells, texts, engine.col_count, engine.row_count, engine.col_offset, rule);

    // The stencil's masters by kind; one message for each it lacks.
    std::vector<const office::visio_master*> masters(shape_kind_count, nullptr);
    for (int kind = 0; kind < shape_kind_count; ++kind) {
        masters[kind] = stencil->find(shape_names[kind]);
        if (masters[kind] == nullptr)
            result.messages.push_back(std::string(visio_messages::stencil_prefix) +
                                      std::string(shape_names[kind]) +
                                      std::string(visio_messages::stencil_missing_suffix));
    }
    // 0 means not yet added. master_of copies a master into the drawing only on its first use and
    // keeps returning 0 for kinds the stencil lacks; callers skip on 0.
    std::vector<int> master_ids(shape_kind_count, 0);
    const auto master_of = [&](int kind) {
        if (master_ids[kind] == 0 && masters[kind] != nullptr)
            master_ids[kind] = drawing.add_master(*masters[kind], *stencil);
        return master_ids[kind];
    };

    // Each shape's size: the rule's, grown until its text (as LibreOffice
    // sets the master's font) fits the text block; the grid grows to hold it.
    std::vector<std::pair<double, double>> sizes(cells.size());
    std::vector<int> cell_master(cells.size(), 0);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const layout_cell& cell = cells[i];
        const int c = cell.col - engine.col_offset, r = cell.row;
        // Cells outside the grid or without a master get 0 and are counted as skipped when shapes
        // are dropped.
        const int master = grid.contains(c, r) ? master_of(cell.kind) : 0;
        cell_master[i] = master;
        if (master == 0) continue;
        double width = request.max_width, height = request.max_height;
        // Switch ends and dots keep the master's own size; no text measuring applies to them.
        if (cell.kind == skSwitchEnd || cell.kind == skDot) {
            std::tie(width, height) = drawing.master_size(master);
        } else {
            const auto [left, right] = drawing.master_text_insets(master);
            if (request.show_code) {
                // As wide as its widest line and the master's text insets, as
                // high as its lines and the row's extra.
                width = std::max(request.horizontal_space, request.char_width * texts[i].widest) +
                        left + right;
                // With code shown, the start size comes from character and line counts rather than
                // max_width and max_height.
                height = request.line_height * texts[i].lines + rule.text_extra;
            }
            const office::visio_text_style look = drawing.master_text_style(master);
            const office::text_extent e = office::measure_text(
                texts[i].text, look.size_pt, office::face_of(look.font, false));
            constexpr double pt = 1.0 / 72;
            // Its lines as Visio spaces them, in the part of the height the
            // text block takes.
            const double text_height =
                (e.height * office::visio_line_spacing + 1) * pt + 2 * look.margin;
            // The text block takes only a share of the height. A 0.3 inch text with a share of 0.5
            // needs a 0.6 inch shape.
            height = std::max(height, text_height / drawing.master_text_height_share(master));
            // As wide as the text and the text block's insets at that size,
            // which grow with the shape where its sides slant or bend.
            const double text_width = (e.width + 1) * pt + 2 * look.margin;
            width = std::max(width, text_width + left + right);
            // The insets depend on the shape's size, so width is widened until the text plus
            // insets fits. This stops within 1e-6 or after 60 rounds.
            for (int step = 0; step < 60; ++step) {
                const auto [l, r] = drawing.master_text_insets(master, width, height);
                const double need = text_width + l + r;
                if (need <= width + 1e-6) break;
                width = need;
            }
        }
        sizes[i] = {width, height};
        // Each hold may grow rows and columns, so centres are recomputed once, after every shape
        // is sized.
        hold_shape(grid, c, r, width, height);
    }
    recentre(grid);

    const int main_index = main_column - engine.col_offset;
    // 0 when the main column is outside the grid.
    const double main_centre =
        main_index >= 0 && main_index < grid.col_count ? grid.col_centre[main_index] : 0;
    // Grid space (y down from the top row) to the page (y up).
    const auto to_page = [&](vpoint p) {
        // With page width 8.5 and main_centre 3, grid x 3 maps to 4.25. y is flipped below the
        // header band; the same y formula undoes itself in to_grid.
        return vpoint{page_width / 2 + p.x - main_centre,
                      page_height - request.header_height - p.y};
    };
    const auto to_grid = [&](vpoint p) {
        return vpoint{p.x - page_width / 2 + main_centre,
                      page_height - request.header_height - p.y};
    };

    // A later cell at the same grid position replaces the earlier one in this map.
    std::map<std::pair<int, int>, std::pair<int, int>> shape_at; // (col, row) -> (id, box)
    std::vector<route_box> boxes;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const layout_cell& cell = cells[i];
        const int c = cell.col - engine.col_offset, r = cell.row;
        if (cell_master[i] == 0) {
            ++result.shapes_skipped;
            continue;
        }
        const auto [width, height] = sizes[i];
        const vpoint centre{grid.col_centre[c], grid.row_centre[r]};
        const int shape = drawing.drop(cell_master[i], to_page(centre), width, height);
        if (!texts[i].text.empty()) drawing.set_text(shape, texts[i].text);
        shape_at[{c, r}] = {shape, static_cast<int>(boxes.size())};
        // Boxes stay in grid space, y down, as the planner works there.
        boxes.push_back({centre.x - width / 2, centre.y - height / 2, width, height, c, r});
        ++result.shapes;
    }

    route_planner planner(grid, boxes);
    for (const layout_connector& x : connectors) {
        const auto from = shape_at.find({x.from_col - engine.col_offset, x.from_row});
        const auto to = shape_at.find({x.to_col - engine.col_offset, x.to_row});
        // Connectors also take their master by kind; a missing master or a missing end shape skips
        // the connector.
        const int master = master_of(x.kind);
        if (from == shape_at.end() || to == shape_at.end() || master == 0) {
            ++result.connectors_skipped;
            continue;
        }
        route_request q;
        q.from_box = from->second.second;
        q.to_box = to->second.second;
        q.from_side = static_cast<glue_side>(x.from_side);
        q.to_side = static_cast<glue_side>(x.to_side);
        // Connection points come from the dropped shapes in page space and are turned back into
        // grid space for the planner.
        q.from = to_grid(drawing.connection_point(from->second.first, q.from_side));
        q.to = to_grid(drawing.connection_point(to->second.first, q.to_side));
        // Only bent connectors get a corner, and only when it falls inside the grid.
        if (!is_straight(x)) {
            const grid_position k = corner_of(x);
            const int kc = k.col - engine.col_offset;
            if (grid.contains(kc, k.row)) q.corner = vpoint{grid.col_centre[kc], grid.row_centre[k.row]};
        }
        const std::vector<vpoint> planned = planner.route(q);
        // Each planned route is handed back to the planner with take before the next connector is
        // planned.
        planner.take(planned, q);
        std::vector<vpoint> route;
        for (const vpoint& p : planned)
            route.push_back(to_page(p));
        drawing.connect(master, from->second.first, q.from_side, to->second.first, q.to_side, route,
                        request.keywords[x.kind]);
        ++result.connectors;
    }

    // Page fitting: everything on the page as one group, the page made to fit
    // it, the group put 0.1 inch from the page's left and bottom edges.
    result.show = true;
    double width_now = page_width, height_now = page_height;
    if ((request.fit_height || request.fit_width) && version > 9) {
        const office::vbounds all = drawing.measure();
        if (all.empty) {
            result.show = false;
            return save();
        }
        const double w = all.width(), h = all.height();
        // With only_if_narrow, a 6 inch drawing on an 8.5 inch page is left alone. A 10 inch
        // drawing gives a 10.2 inch page with its left edge moved to 0.1.
        if (request.fit_width && !(request.only_if_narrow && page_width >= w)) {
            width_now = w + 0.2;
            drawing.move_all(0.1 - all.left, 0);
            result.page_fitted = true;
        }
        if (request.fit_height && !(request.only_if_short && page_height >= h)) {
            height_now = h + 0.2;
            drawing.move_all(0, 0.1 - all.bottom);
            result.page_fitted = true;
        }
        // Set even when neither side changed; then it is the template's own size.
        drawing.set_page_size(width_now, height_now);
    }
    if (request.centre) {
        // Measured again because fitting may have moved everything. Centring uses the page size
        // after any fit.
        const office::vbounds all = drawing.measure();
        if (!all.empty)
            drawing.move_all(width_now / 2 - (all.left + all.right) / 2,
                             height_now / 2 - (all.bottom + all.top) / 2);
    }
    return save();
}

} // namespace quill
