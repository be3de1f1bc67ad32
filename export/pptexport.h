// The PowerPoint export in its two stages. The drawing stage lays the
// flowchart out as Office shapes joined by elbow connectors, with
// PowerPoint's own padding; the drawing goes to the placing stage in memory.
// The placing stage opens the target (a copy of the template, or a new
// presentation), sets the slide size the dialog asks for, fills the
// placeholders, puts the drawing on the first slide, fits the slide to it and
// places it; then saves.
#pragma once

#include "export/officedrawing.h"

#include <string>

namespace quill {

class txml2script;

// The slide size PowerPoint gives a new presentation, inches.
inline constexpr double new_slide_width = 10, new_slide_height = 7.5;
// The sides a slide may have, points (1 to 56 inches).
inline constexpr double least_slide_side = 72, largest_slide_side = 4032;

// The drawing stage: the chart drawn with PowerPoint's rules, its top-left
// corner at (0, 0).
office_chart draw_for_powerpoint(const drawing_request& request, txml2script& engine,
                                 bool show_code, int first_id = 2);

// Where the placing stage puts a drawing of width w and height h on a slide
// of sw x sh (points), and the slide size it ends with.
struct slide_placement {
    double slide_width = 0, slide_height = 0;
    double left = 0, top = 0;
    bool width_fitted = false, height_fitted = false;
};
slide_placement place_on_slide(const drawing_request& request, double sw, double sh, double w,
                               double h);

// One run of both stages, saved as `path`; an existing file is replaced only
// with `replace`, and a failed run leaves no file.
office_run_result export_powerpoint(const drawing_request& request, txml2script& engine,
                                    const std::string& path, bool show_code, bool replace = false);

// The runs of one Start: the companion copy with the code choice inverted,
// then the output file.
office_start_result run_powerpoint_start(const drawing_request& request, txml2script& engine);

} // namespace quill
