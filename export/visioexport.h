// The Visio exporter: the current document's flowchart as a Visio drawing, one
// stencil master per cell on the first page of a copy of the template, joined
// by glued connectors, with the texts the user chose; then saved.
#pragma once

#include "export/keywords.h"
#include "layout/chartstate.h"
#include "office/visio.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

class txml2script;

namespace visio_messages {
inline constexpr std::string_view cannot_connect = "Can't connect to Microsoft Visio ";
inline constexpr std::string_view stencil_prefix = "stencil ";
inline constexpr std::string_view stencil_missing_suffix = " do not exists";
} // namespace visio_messages

struct visio_export_request {
    document_chart_state* chart = nullptr;
    int begin_line = 1; // editor line of the region's first line
    std::string template_path;
    std::string stencil_path;
    std::string output_path;
    bool replace_output = false; // the dialog never replaces a file
    // Inches.
    double max_width = 1, max_height = 0.4;
    double vertical_space = 0.4, horizontal_space = 0.2;
    double header_height = 0.5;
    double line_height = 0.12, char_width = 0.07;
    bool show_keyword = false, show_line_numbers = false, show_code = true;
    bool fit_height = true, only_if_short = true, fit_width = true, only_if_narrow = true;
    bool centre = false;
    int char_limit = 2000; // -1: no limit
    std::string file_name, function_name;
    keyword_table keywords = default_keyword_table();
    std::string version_text = std::string(office::visio_version_text);
};

struct visio_export_result {
    bool saved = false;
    std::string error;                 // why nothing was saved
    std::vector<std::string> messages; // one per master the stencil lacks
    bool chart_drawn = false;          // false: the document had no flowchart to draw
    bool show = false;                 // the drawing is ready to be shown to the user
    int shapes = 0, shapes_skipped = 0;
    int connectors = 0, connectors_skipped = 0;
    bool page_fitted = false;
};

// Draws and saves. The template and the stencil are only read; the output is
// written complete or not at all.
visio_export_result export_visio(const visio_export_request& request, txml2script& engine);

// The major version of a version text: the number before the first "."; 0
// when there is none.
int major_version(std::string_view version_text);

// A right-angled line from `from` (leaving through side `from_side`) to `to`
// (entering through `to_side`), bending at `corner` when one is given and
// that keeps both ends right; `stub` is how far a line runs out of a side
// before turning back. Visio's coordinates (y up).
std::vector<office::vpoint> elbow_route(office::vpoint from, office::glue_side from_side,
                                        office::vpoint to, office::glue_side to_side,
                                        std::optional<office::vpoint> corner, double stub);

} // namespace quill
