#include "export/officedrawing.h"

#include "export/celltexts.h"
#include "export/exportoptions.h"
#include "layout/xmls2script.h"

#include <map>

namespace quill {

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

office_chart draw_office_chart(const drawing_request& r, txml2script& engine,
                               office::office_program program, bool show_code, int first_id) {
    office_chart out;
    document_chart_state* chart = r.chart;
    if (chart == nullptr || !engine.load_document(*chart)) return out;
    engine.build_tables(chart->chart_level, false);
    const std::vector<layout_cell>& cells = engine.cells;
    const std::vector<layout_connector>& connectors = engine.connectors;
    if (cells.empty() || connectors.empty() || engine.col_count < 1 || engine.row_count < 1)
        return out;

    shape_text_options text_options;
    text_options.show_keyword = r.show_keyword;
    text_options.show_line_numbers = r.show_line_numbers;
    text_options.show_code = show_code;
    text_options.char_limit = r.char_limit;
    text_options.mode = chart->display_text_mode;
    text_options.begin_line = r.begin_line;
    const std::vector<box_text> texts =
        compose_shape_texts(*chart, cells, r.keywords, text_options);

    const office::chart_style style = chart_style_of(r, program, show_code);
    const grid_rule rule = grid_rule_of(r, style);
    const chart_grid grid =
        size_chart_grid(cells, texts, engine.col_count, engine.row_count, engine.col_offset, rule);

    std::vector<office::chart_cell_plan> cell_plans;
    std::vector<int> plan_of_cell(cells.size(), -1);
    std::map<std::pair<int, int>, int> plan_at; // (col index, row) -> plan index
    cell_plans.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int c = cells[i].col - engine.col_offset, row = cells[i].row;
        if (!grid.contains(c, row)) continue;
        office::chart_cell_plan p;
        p.kind = cells[i].kind;
        p.centre = {grid.col_centre[c], grid.row_centre[row]};
        p.text = texts[i].text;
        p.lines = texts[i].lines;
        p.widest = texts[i].widest;
        p.filled = texts[i].filled;
        plan_at[{c, row}] = static_cast<int>(cell_plans.size());
        plan_of_cell[i] = static_cast<int>(cell_plans.size());
        cell_plans.push_back(std::move(p));
    }
    std::vector<office::chart_connector_plan> connector_plans;
    connector_plans.reserve(connectors.size());
    for (const layout_connector& x : connectors) {
        const auto from = plan_at.find({x.from_col - engine.col_offset, x.from_row});
        const auto to = plan_at.find({x.to_col - engine.col_offset, x.to_row});
        if (from == plan_at.end() || to == plan_at.end()) continue;
        connector_plans.push_back({from->second, to->second,
                                   static_cast<office::glue_side>(x.from_side),
                                   static_cast<office::glue_side>(x.to_side), x.kind});
    }
    out.drawing = office::draw_chart(cell_plans, connector_plans, style, first_id);
    out.drawn = true;
    return out;
}

} // namespace quill

namespace quill {

bool office_start_result::saved() const {
    if (runs.empty()) return false;
    for (const office_run_result& r : runs)
        if (!r.saved) return false;
    return true;
}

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
