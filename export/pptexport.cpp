/*
 * Carries out the PowerPoint export. It opens the target from the template or as a new
 * presentation, then draws the chart with ids after those already on the slide. It sets any
 * requested slide size, fills the placeholders, fits the slide, moves the drawing into place and
 * saves. Any office_error on the way becomes the run's error, and the run is left unsaved.
 */
#include "export/pptexport.h"

#include "office/documents.h"
#include "office/slidedrawing.h"

#include <algorithm>

namespace quill {

namespace {

// An empty template path gives a new 10 by 7.5 inch presentation. A read failure is rethrown with
// the template named, and a package of another kind is refused.
office::package open_presentation(const drawing_request& r) {
    if (r.template_path.empty())
        return office::new_presentation(new_slide_width, new_slide_height, "");
    office::package pkg;
    try {
        pkg = office::package::read_file(r.template_path);
    } catch (const office::office_error& e) {
        throw office::office_error("The template " + r.template_path +
                                   " cannot be read as a PowerPoint presentation: " + e.what());
    }
    if (office::kind_of(pkg) != office::document_kind::presentation)
        throw office::office_error("The template " + r.template_path +
                                   " is not a PowerPoint presentation.");
    office::first_slide_part(pkg); // a presentation without a slide has nowhere to draw
    office::slide_size(pkg);
    return pkg;
}

} // namespace

office_chart draw_for_powerpoint(const drawing_request& r, txml2script& engine, bool show_code,
                                 int first_id) {
    return draw_office_chart(r, engine, office::office_program::powerpoint, show_code, first_id);
}

// Example: a 720 point slide, a 900 point drawing and fit_width with only_if_narrow gives a 904
// point width and a left of 2. With a 0.5 inch header (36 points) and h=400, a fitted height is
// 448, and top is 36, or 24 when centred. An unfitted drawing wider than the slide gets a negative
// left.
slide_placement place_on_slide(const drawing_request& r, double sw, double sh, double w, double h) {
    slide_placement p;
    const double hh = r.header_height * points_per_inch;
    if (r.fit_width && (!r.only_if_narrow || sw < w)) {
        sw = w + 4;
        p.width_fitted = true;
    }
    if (r.fit_height && (!r.only_if_short || sh < h)) {
        sh = h + 12 + hh;
        p.height_fitted = true;
    }
    p.slide_width = sw;
    p.slide_height = sh;
    p.top = r.centre ? (sh - h) / 2 : hh;
    p.left = (sw - w) / 2;
    return p;
}

office_run_result export_powerpoint(const drawing_request& r, txml2script& engine,
                                    const std::string& path, bool show_code, bool replace) {
    office_run_result result;
    result.path = path;
    result.show_code = show_code;
    try {
        office::package target = open_presentation(r);
        office_chart chart =
            draw_for_powerpoint(r, engine, show_code, office::next_slide_shape_id(target));
        result.chart_drawn = chart.drawn;
        // With no chart, the template's slide is still saved and the run counts as saved.
        if (!chart.drawn) {
            // Nothing to place: the target stays as the template left it.
            result.notes.push_back("The document has no flowchart to draw: " + path +
                                   " holds the template's slide only.");
            target.save(path, replace);
            result.saved = true;
            return result;
        }
        // A page size is applied only when both sides are positive; the size is read back in
        // inches either way.
        if (r.page_width > 0 && r.page_height > 0)
            office::set_slide_size(target, r.page_width, r.page_height);
        const auto [width_in, height_in] = office::slide_size(target);
        try {
            // A failure to fill the placeholders is ignored, and the export goes on.
            office::replace_document_placeholders(target, {r.file_name, r.function_name});
        } catch (const office::office_error&) {
        }
        office::dml_drawing& drawing = chart.drawing;
        const office::dml_bounds b = drawing.bounds();
        const slide_placement place = place_on_slide(
            r, width_in * points_per_inch, height_in * points_per_inch, b.width(), b.height());
        // Shifts the drawing so that its bounds' top-left corner lands on the placement.
        drawing.move(place.left - b.left, place.top - b.top);
        // A slide side is 1 to 56 inches; a larger drawing keeps its size and
        // runs over the slide's edge.
        const double sw = std::clamp(place.slide_width, least_slide_side, largest_slide_side);
        const double sh = std::clamp(place.slide_height, least_slide_side, largest_slide_side);
        if (sw < place.slide_width || sh < place.slide_height)
            result.notes.push_back("The flowchart in " + path +
                                   " is larger than the largest slide (56 inches a side): "
                                   "part of it lies beyond the slide's edge.");
        // The slide is resized only when a side was fitted, and then to the clamped sides,
        // converted back to inches.
        if (place.width_fitted || place.height_fitted)
            office::set_slide_size(target, sw / points_per_inch, sh / points_per_inch);
        office::add_slide_drawing(target, drawing);
        result.shapes = static_cast<int>(drawing.shapes.size());
        result.connectors = static_cast<int>(drawing.connectors.size());
        target.save(path, replace);
        result.saved = true;
    } catch (const office::office_error& e) {
        result.error = e.what();
    }
    return result;
}

office_start_result run_powerpoint_start(const drawing_request& r, txml2script& engine) {
    return run_both(r, [&](const std::string& path, bool show_code) {
        return export_powerpoint(r, engine, path, show_code);
    });
}

} // namespace quill
