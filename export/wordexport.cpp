#include "export/wordexport.h"

#include "export/officedrawing.h"

#include "export/celltexts.h"
#include "layout/xmls2script.h"
#include "office/documents.h"
#include "office/textmetrics.h"
#include "office/drawingml.h"
#include "office/worddocument.h"
#include "office/worddrawing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace quill {

namespace {

// Word's page when the export starts a new document: Letter.
constexpr double new_page_width = 8.5, new_page_height = 11;

constexpr std::string_view cannot_open = "The template cannot be used for the Word document: ";
constexpr std::string_view no_chart =
    "The document has no flowchart to draw: no Word document was written.";
constexpr std::string_view cannot_write = "The Word document could not be written: ";

using office::glue_side;
using office::vpoint;

// A drawing too tall for one page at the smallest text, cut between its rows
// into pages. A line that crosses a cut ends at a numbered connector mark
// below the rows of its page and goes on from the mark of the same number
// above the rows of the next.
struct drawing_page {
    office::dml_drawing drawing;
    double scale = 1; // page points per drawing point
};

// Where the marks of the lines crossing one cut stand: in levels beside the
// cut, so that no two marks touch and every line passes beside the marks
// nearer the cut.
struct cut_marks {
    double at = 0;
    int levels = 0;
    std::vector<std::pair<double, int>> level_of_x; // a line's x, its mark's level
};

long long x_key(double x) {
    return std::llround(x * 100);
}

cut_marks marks_at(double cut, const office::dml_drawing& d, double size) {
    cut_marks m;
    m.at = cut;
    std::vector<double> xs;
    for (const office::dml_connector& c : d.connectors)
        if ((c.begin.y - cut) * (c.end.y - cut) < 0) xs.push_back(c.begin.x);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end(),
                         [](double a, double b) { return x_key(a) == x_key(b); }),
             xs.end());
    for (const double x : xs) {
        int level = 0;
        for (;; ++level) {
            bool free = true;
            for (const auto& [other, l] : m.level_of_x)
                free &= std::abs(other - x) >= (l == level ? size + 1 : size / 2 + 1);
            if (free || level >= 16) break;
        }
        m.level_of_x.emplace_back(x, level);
        m.levels = std::max(m.levels, level + 1);
    }
    return m;
}

std::vector<drawing_page> cut_into_pages(const office::dml_drawing& all, double scale,
                                         double page_budget, int& next_id,
                                         const office::dml_font& font, int& marks_made) {
    const office::dml_bounds bounds = all.bounds();
    // The mark's circle: as wide as the inner square that holds its largest number.
    const std::string widest = std::to_string(all.connectors.size() + 1);
    const office::text_extent e =
        office::measure_text(widest, font.size, office::face_of(font.name, font.bold));
    const double mark = (std::max(e.width, e.height) + 2) / 0.7 + 1;
    const double level_step = mark + 2;

    // The gaps between rows: no shape, no dot and no line across stands there.
    std::vector<std::pair<double, double>> taken;
    for (const office::dml_shape& x : all.shapes)
        taken.emplace_back(x.y - 0.5, x.y + x.height + 0.5);
    for (const office::dml_connector& c : all.connectors)
        if (std::abs(c.begin.y - c.end.y) > 1e-6 && std::abs(c.begin.x - c.end.x) > 1e-6)
            taken.emplace_back(std::min(c.begin.y, c.end.y), std::max(c.begin.y, c.end.y));
        else if (std::abs(c.begin.y - c.end.y) <= 1e-6)
            taken.emplace_back(c.begin.y - 0.5, c.begin.y + 0.5);
    std::sort(taken.begin(), taken.end());
    std::vector<double> candidates;
    double reach = taken.empty() ? bounds.top : taken.front().second;
    for (const auto& [from, to] : taken) {
        if (from > reach) candidates.push_back((reach + from) / 2);
        reach = std::max(reach, to);
    }

    // Greedily, as many rows on each page as its height takes.
    const double budget = page_budget / scale;
    std::vector<cut_marks> cuts;
    double top = bounds.top, above = 0;
    std::size_t next = 0;
    while (next < candidates.size()) {
        if (bounds.bottom - top + above <= budget) break;
        // The last cut with room for one level of marks below it, then back
        // to one whose marks fit; the first cut when one row fills the page.
        std::size_t last = next;
        while (last + 1 < candidates.size() &&
               candidates[last + 1] - top + above + level_step + 1 <= budget)
            ++last;
        std::optional<cut_marks> best;
        for (std::size_t i = last + 1; i-- > next;) {
            cut_marks m = marks_at(candidates[i], all, mark);
            const bool fits = candidates[i] - top + above + m.levels * level_step + 1 <= budget;
            if (fits || i == next) {
                best = std::move(m);
                next = i + 1;
                break;
            }
        }
        top = best->at;
        above = best->levels * level_step + 1;
        cuts.push_back(std::move(*best));
    }

    const auto page_of = [&](double y) {
        std::size_t p = 0;
        while (p < cuts.size() && y > cuts[p].at)
            ++p;
        return p;
    };
    std::vector<drawing_page> pages(cuts.size() + 1);
    for (const office::dml_shape& x : all.shapes)
        pages[page_of(x.y + x.height / 2)].drawing.shapes.push_back(x);

    // The marks of each cut: by line x, the mark's id on the page above and below.
    std::vector<std::map<long long, std::pair<int, int>>> mark_ids(cuts.size());
    int number = 0;
    const auto mark_shape = [&](vpoint centre, int label) {
        office::dml_shape m;
        m.id = next_id++;
        m.type = office::connector_mark_type;
        m.preset = std::string(office::preset_of_type(m.type));
        m.x = centre.x - mark / 2;
        m.y = centre.y - mark / 2;
        m.width = m.height = mark;
        m.fill_colour = 0xFFFFFF;
        m.has_text = true;
        m.text.text = std::to_string(label);
        m.text.font = font;
        m.text.margin = 0;
        m.text.wrap = false;
        return m;
    };
    for (std::size_t k = 0; k < cuts.size(); ++k)
        for (const auto& [x, level] : cuts[k].level_of_x) {
            ++number;
            const double down = 1 + level * level_step + mark / 2;
            office::dml_shape upper = mark_shape({x, cuts[k].at + down}, number);
            office::dml_shape lower = mark_shape({x, cuts[k].at - down}, number);
            mark_ids[k][x_key(x)] = {upper.id, lower.id};
            pages[k].drawing.shapes.push_back(std::move(upper));
            pages[k + 1].drawing.shapes.push_back(std::move(lower));
        }
    marks_made = number;

    const auto find = [&](std::size_t page, int id) -> const office::dml_shape* {
        for (const office::dml_shape& x : pages[page].drawing.shapes)
            if (x.id == id) return &x;
        return nullptr;
    };
    for (const office::dml_connector& c : all.connectors) {
        const std::size_t from = page_of(c.begin.y), to = page_of(c.end.y);
        if (from == to) {
            pages[from].drawing.connectors.push_back(c);
            continue;
        }
        // Down or up the pages, one piece on each, from mark to mark.
        const bool down = to > from;
        struct stop {
            int shape, site, index;
            vpoint at;
            std::size_t page;
        };
        std::vector<stop> stops{{c.from_shape, c.from_site, c.from_index, c.begin, from}};
        for (std::size_t p = from; p != to; p = down ? p + 1 : p - 1) {
            const std::size_t k = down ? p : p - 1; // the cut crossed
            const auto ids = mark_ids[k].find(x_key(c.begin.x));
            if (ids == mark_ids[k].end()) break;
            const int leave = down ? ids->second.first : ids->second.second;
            const int enter = down ? ids->second.second : ids->second.first;
            const std::size_t next_page = down ? p + 1 : p - 1;
            const office::dml_shape* a = find(p, leave);
            const office::dml_shape* b = find(next_page, enter);
            const int in = office::connection_site(down ? glue_side::top : glue_side::bottom);
            const int out = office::connection_site(down ? glue_side::bottom : glue_side::top);
            stops.push_back({leave, in, office::site_index(a->preset, in),
                             {c.begin.x, down ? a->y : a->y + a->height}, p});
            stops.push_back({enter, out, office::site_index(b->preset, out),
                             {c.begin.x, down ? b->y + b->height : b->y}, next_page});
        }
        stops.push_back({c.to_shape, c.to_site, c.to_index, c.end, to});
        for (std::size_t i = 0; i + 1 < stops.size(); i += 2) {
            const stop& s = stops[i];
            const stop& t = stops[i + 1];
            office::dml_connector piece = c;
            if (i > 0) piece.id = next_id++;
            piece.from_shape = s.shape;
            piece.from_site = s.site;
            piece.from_index = s.index;
            piece.to_shape = t.shape;
            piece.to_site = t.site;
            piece.to_index = t.index;
            piece.begin = s.at;
            piece.end = t.at;
            piece.geometry = office::elbow_between(s.at, office::side_of_site(s.site), t.at,
                                                   office::side_of_site(t.site));
            if (i > 0) piece.head = std::string(office::arrowhead_of_style(1));
            if (i + 2 < stops.size()) piece.tail = std::string(office::arrowhead_of_style(1));
            pages[s.page].drawing.connectors.push_back(std::move(piece));
        }
    }

    for (drawing_page& p : pages) {
        const double h = p.drawing.bounds().height();
        // A row taller than the page alone: that page squeezed further.
        p.scale = h * scale > page_budget && h > 0 ? page_budget / h : scale;
    }
    return pages;
}

} // namespace

word_fit fit_word_page(const word_fit_request& q) {
    word_fit f;
    f.page_width = q.page_width;
    f.page_height = q.page_height;
    f.width = q.drawing_width;
    f.height = q.drawing_height;
    // The drawing stands right of the 14-point left margin.
    double w = q.drawing_width + word_left_margin;
    double h = q.drawing_height;
    bool squeezed = false;
    if (q.fit_width && (!q.only_if_narrow || f.page_width < w)) {
        f.width_changed = true;
        if (w < word_max_drawing_width) {
            f.page_width = w + 8;
        } else {
            f.page_width = word_max_page_side;
            w = f.width = word_max_drawing_width;
            squeezed = true;
            f.messages.emplace_back(word_messages::max_width);
        }
    }
    if (q.fit_height && (!q.only_if_short || h + q.header > f.page_height)) {
        f.height_changed = true;
        const double m = h + q.header;
        if (m > word_max_drawing_height) {
            f.page_height = word_max_page_side;
            // A header area taller than Word's page leaves the drawing a sliver.
            h = f.height = std::max(word_max_drawing_height - q.header, 1.0);
            f.messages.emplace_back(word_messages::max_height);
        } else {
            f.page_height = m + 4;
        }
    }
    f.top = q.centre ? (f.page_height - h) / 2 : q.header + 2;
    // Measured from the margin; a drawing squeezed to Word's widest is
    // centred on the page itself, which it would overrun from the margin.
    f.left = squeezed ? (f.page_width - w) / 2 : word_left_margin + (f.page_width - w) / 2;
    return f;
}


namespace {

// The font the drawing's texts are set in, as the request names it.
office::dml_font style_font(const drawing_request& r) {
    return chart_style_of(r, office::office_program::powerpoint, r.show_code).font;
}

} // namespace

word_export_result export_word(const drawing_request& r, txml2script& engine, bool replace) {
    word_export_result result;
    if (r.output_path.empty()) {
        result.error = std::string(cannot_write) + "no output file was named.";
        return result;
    }
    // The drawing first: without one Word is not touched.
    if (r.chart == nullptr || !engine.load_document(*r.chart)) {
        result.error = no_chart;
        return result;
    }
    engine.build_tables(r.chart->chart_level, true);
    if (engine.cells.empty() || engine.connectors.empty() || engine.col_count < 1 ||
        engine.row_count < 1) {
        result.error = no_chart;
        return result;
    }

    office::package doc;
    try {
        if (r.template_path.empty()) {
            doc = office::new_document(new_page_width, new_page_height, "");
        } else {
            doc = office::package::read_file(r.template_path);
            office::word_main_part(doc, r.template_path);
        }
    } catch (const office::office_error& e) {
        result.error = std::string(cannot_open) + e.what();
        return result;
    }

    try {
        result.placeholders =
            office::replace_document_placeholders(doc, {r.file_name, r.function_name});
        office::hide_spelling_errors(doc);
        if (r.page_width > 0 && r.page_height > 0)
            office::set_word_page_points(doc, r.page_width * points_per_inch,
                                         r.page_height * points_per_inch);
        office::set_word_margins(doc, office::word_margins{});
        const auto [page_width, page_height] = office::word_page_points(doc);

        const int first_id = office::next_drawing_id(doc);
        office::dml_drawing drawing = plan_office_drawing(
            r, engine, office::office_program::powerpoint, r.show_code, first_id);
        result.chart_drawn = true;
        result.shapes = static_cast<int>(drawing.shapes.size());
        result.connectors = static_cast<int>(drawing.connectors.size());
        const office::dml_bounds all = drawing.bounds();

        word_fit_request q;
        q.page_width = page_width;
        q.page_height = page_height;
        q.drawing_width = all.width();
        q.drawing_height = all.height();
        q.header = r.header_height * points_per_inch;
        q.fit_width = r.fit_width;
        q.only_if_narrow = r.only_if_narrow;
        q.fit_height = r.fit_height;
        q.only_if_short = r.only_if_short;
        q.centre = r.centre;
        result.placed = fit_word_page(q);
        result.messages = result.placed.messages;
        if (result.placed.width_changed || result.placed.height_changed)
            office::set_word_page_points(doc, result.placed.page_width, result.placed.page_height);
        // A squeezed drawing's texts shrink with its shapes, down to the
        // smallest size; a drawing still too tall continues on further pages.
        const double width_scale = all.width() > 0 ? result.placed.width / all.width() : 1.0;
        const double height_scale = all.height() > 0 ? result.placed.height / all.height() : 1.0;
        const double smallest = std::min(1.0, word_smallest_text / std::max(r.font_size, 1));
        double scale = std::min({1.0, width_scale, height_scale});
        std::vector<drawing_page> pages;
        int next_id = first_id + result.shapes + result.connectors;
        if (height_scale < smallest && height_scale < std::min(1.0, width_scale)) {
            scale = std::min(smallest, width_scale);
            pages = cut_into_pages(drawing, scale, result.placed.height, next_id, style_font(r),
                                   result.page_marks);
        } else {
            pages.push_back({std::move(drawing), scale});
        }
        result.pages = static_cast<int>(pages.size());
        // More pages: the page as wide as the drawing at its scale, marks
        // included; the page height and the messages stay as fitted.
        office::dml_bounds across = all;
        if (pages.size() > 1) {
            for (const drawing_page& p : pages) {
                const office::dml_bounds b = p.drawing.bounds();
                across.left = std::min(across.left, b.left);
                across.right = std::max(across.right, b.right);
            }
            word_fit_request narrower = q;
            narrower.drawing_width = across.width() * scale;
            const word_fit refit = fit_word_page(narrower);
            result.placed.page_width = refit.page_width;
            result.placed.width = refit.width;
            result.placed.left = refit.left;
            result.placed.width_changed = refit.width_changed;
            office::set_word_page_points(doc, result.placed.page_width, result.placed.page_height);
        }
        result.text_scale = 1;
        std::vector<std::string> further; // the continuation pages' drawings
        for (std::size_t i = 0; i < pages.size(); ++i) {
            drawing_page& p = pages[i];
            if (p.scale < 1)
                for (office::dml_shape& s : p.drawing.shapes) {
                    s.text.font.size *= p.scale;
                    s.text.margin *= p.scale;
                }
            result.text_scale = std::min(result.text_scale, p.scale);
            const office::dml_bounds b = p.drawing.bounds();
            office::word_group_place place{result.placed.left, result.placed.top,
                                           result.placed.width, result.placed.height};
            if (pages.size() > 1) {
                // Each page's rows at the drawing's scale, its left edge where
                // the whole drawing's would be.
                place.width = b.width() * p.scale;
                place.height = b.height() * p.scale;
                place.left += (b.left - across.left) * p.scale;
                place.top = r.centre ? (result.placed.page_height - place.height) / 2
                                     : q.header + 2;
            }
            std::string xml = office::word_group_drawing(p.drawing, place, next_id++);
            if (i == 0)
                office::insert_body_drawing(doc, xml);
            else
                further.push_back(std::move(xml));
        }
        if (!further.empty()) office::append_page_drawings(doc, further);
    } catch (const office::office_error& e) {
        result.error = std::string(cannot_open) + e.what();
        result.messages.clear();
        return result;
    }

    try {
        doc.save(r.output_path, replace);
        result.saved = true;
    } catch (const office::office_error& e) {
        result.error = std::string(cannot_write) + e.what();
        result.messages.clear();
    }
    return result;
}

} // namespace quill
