// The flowchart of a document as a DrawingML drawing, the way the Excel and
// PowerPoint exports (and the Word export, through PowerPoint's rules) draw
// it: the cell texts and the grid in points, one Office shape per cell
// centred on its cell, elbow connectors glued to the shapes' sites.
#pragma once

#include "export/celltexts.h"
#include "export/exportoptions.h"
#include "office/drawingml.h"

#include <functional>
#include <string>
#include <vector>

namespace quill {

class txml2script;

// Points per inch, as the Office programs convert.
inline constexpr double points_per_inch = 72;

struct office_chart {
    bool drawn = false; // false: the document has no flowchart to draw
    office::dml_drawing drawing;
};

// Lays out the request's document at its chart level and draws it by the
// program's rules, with code shown or not as `show_code` says. The grid's
// top-left corner is (0, 0); shape ids start at `first_id`.
office_chart draw_office_chart(const drawing_request& request, txml2script& engine,
                               office::office_program program, bool show_code, int first_id = 2);

// The drawing of the tables the engine holds (built by the caller): shapes as
// large as their texts on a grid that holds them, connectors along the
// grid's lanes, cut at each bend into straight pieces that meet at a dot, so
// that no program that re-routes glued connectors can take another way.
office::dml_drawing plan_office_drawing(const drawing_request& request, const txml2script& engine,
                                        office::office_program program, bool show_code,
                                        int first_id);

// The style the request asks for: sizes in points, the character size from
// the font size (height size + 3, width size / 2), font and fill colour.
office::chart_style chart_style_of(const drawing_request& request, office::office_program program,
                                   bool show_code);

// The grid sizing rule of a drawing in that style: the request's spacing in
// points, the style's character and shape sizes.
grid_rule grid_rule_of(const drawing_request& request, const office::chart_style& style);

} // namespace quill

namespace quill {

// What one run of the Excel or PowerPoint export did.
struct office_run_result {
    std::string path;
    bool show_code = true;
    bool saved = false;
    std::string error;        // why nothing was saved
    bool chart_drawn = false; // false: the document had no flowchart to draw
    int shapes = 0, connectors = 0;
    std::vector<std::string> notes; // what the file lacks or differs in, for the user
};

// The runs of one "Start": the time-stamped companion (code choice inverted)
// first, when there is one, then the output file.
struct office_start_result {
    std::vector<office_run_result> runs;
    // Every run saved its file.
    bool saved() const;
    // The errors and notes of all runs, one per line.
    std::string report() const;
};

// The runs of a Start: `one_run(path, show_code)` for the companion (with the
// show-code choice inverted) and then for the output.
office_start_result
run_both(const drawing_request& request,
         const std::function<office_run_result(const std::string&, bool)>& one_run);

} // namespace quill
