#include "export/wordexport.h"

#include "export/officedrawing.h"

#include "export/celltexts.h"
#include "layout/xmls2script.h"
#include "office/documents.h"
#include "office/drawingml.h"
#include "office/worddocument.h"
#include "office/worddrawing.h"

#include <algorithm>
#include <map>

namespace quill {

namespace {

// Word's page when the export starts a new document: Letter.
constexpr double new_page_width = 8.5, new_page_height = 11;

constexpr std::string_view cannot_open = "The template cannot be used for the Word document: ";
constexpr std::string_view no_chart =
    "The document has no flowchart to draw: no Word document was written.";
constexpr std::string_view cannot_write = "The Word document could not be written: ";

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
        // A squeezed drawing's texts shrink with its shapes.
        const double scale =
            std::min({1.0, all.width() > 0 ? result.placed.width / all.width() : 1.0,
                      all.height() > 0 ? result.placed.height / all.height() : 1.0});
        if (scale < 1) {
            result.text_scale = scale;
            for (office::dml_shape& s : drawing.shapes) {
                s.text.font.size *= scale;
                s.text.margin *= scale;
            }
        }
        const office::word_group_place place{result.placed.left, result.placed.top,
                                             result.placed.width, result.placed.height};
        office::insert_body_drawing(
            doc, office::word_group_drawing(drawing, place,
                                            first_id + result.shapes + result.connectors));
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
