// DrawingML drawings of flowcharts, neutral to the program that holds them:
// shapes with a preset outline, a fill, a line and a text frame, and elbow
// connectors glued to connection sites of two shapes, with arrowheads. The
// writers produce the "a:" parts (shape properties, style, text body,
// connector properties, glue) that a workbook drawing (xdr:), a slide (p:) or
// a word-processing shape (wps:) wraps in its own elements. Lengths are
// points, y points down from the top-left corner.
//
// The step from a laid-out chart to a drawing lives here too: each cell kind
// has an Office AutoShape type number (kept as Office numbers them), each
// type a preset outline, and each program its own padding of a shape's text.
#pragma once

#include "office/visio.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill::office {

inline constexpr std::string_view drawingml_ns =
    "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr double emu_per_point = 12700;

// Points to EMU, rounded.
long long to_emu(double points);
// A Windows colour value (0x00BBGGRR) as DrawingML's "RRGGBB".
std::string rgb_hex(std::uint32_t bgr);

// The program whose rules a drawing follows. Word draws through PowerPoint's.
enum class office_program { excel, powerpoint };

// The version texts the layer reports in place of the programs': both count
// as "new" (12 or later).
inline constexpr std::string_view excel_version_text = "16.0";
inline constexpr std::string_view powerpoint_version_text = "16.0";
// Whether a version text counts as "new": a number of at least 12.
bool is_new_version(std::string_view version_text);

// Office's AutoShape type number of a cell kind (0 to 35); the connector kinds
// (27 to 29) give the connector type. -1 outside.
int autoshape_type(int kind);
inline constexpr int elbow_connector_type = 2;
// The circle that marks where a line goes on elsewhere (a connector mark).
inline constexpr int connector_mark_type = 73;
// The preset outline of an AutoShape type ("rect", "flowChartDecision", ...);
// "rect" for a type the table lacks.
std::string_view preset_of_type(int type);

// How many characters and lines a shape's size adds to its text's.
struct text_padding {
    int widest = 0;
    int lines = 0;
    bool operator==(const text_padding&) const = default;
};
text_padding padding_of(office_program program, int type);

// The connection site a side of a shape is glued to: top 1, bottom 3, right
// 4, any other 2.
int connection_site(glue_side side);
// The side a site stands for (the inverse of connection_site).
glue_side side_of_site(int site);
// The zero-based index into a preset's connection sites of the site on that
// side, and where it lies relative to the shape's top-left corner.
int site_index(std::string_view preset, int site);
vpoint site_point(std::string_view preset, double width, double height, int site);
// The unit step out of a shape's side, y growing downwards.
vpoint direction_of(glue_side side);

// DrawingML arrowhead types of Office's arrowhead styles (1 none ... 6 oval).
std::string_view arrowhead_of_style(int style);
inline constexpr int arrowhead_triangle = 2;
inline constexpr int arrowhead_oval = 6;

struct dml_font {
    std::string name = "Arial";
    double size = 8; // points
    bool bold = false, italic = false, underline = false;
    std::uint32_t colour = 0; // 0x00BBGGRR
};

enum class dml_align { left, centre };
enum class dml_anchor { top, middle };

struct dml_text {
    std::string text; // lines split at "\r\n", "\r" or "\n"
    dml_font font;
    double margin = 2; // all four insets, points
    dml_align align = dml_align::centre;
    dml_anchor anchor = dml_anchor::middle;
    bool wrap = true;
    bool auto_fit = false;         // the shape grows to fit its text
    bool neutral_language = false; // language id 0: no proofing language
};

struct dml_shape {
    int id = 0;
    int kind = -1; // the cell kind it draws; -1 for none
    int type = 1;  // Office AutoShape type
    std::string preset = "rect";
    double x = 0, y = 0, width = 0, height = 0; // top-left corner and size
    bool filled = true;
    std::uint32_t fill_colour = 0xFFFFFF;
    std::uint32_t line_colour = 0;
    double line_width = 0.75;
    bool has_text = false;
    dml_text text;

    vpoint centre() const { return {x + width / 2, y + height / 2}; }
};

// The stored geometry of an elbow connector: a bent-connector preset in a
// frame (before rotation) turned by 0 or 90 degrees after flipping.
struct dml_elbow {
    std::string preset = "bentConnector3";
    double x = 0, y = 0, width = 0, height = 0;
    bool rotated = false; // 90 degrees clockwise
    bool flip_h = false, flip_v = false;
    // The bounding box on the page after rotation.
    double box_x() const { return rotated ? x + width / 2 - height / 2 : x; }
    double box_y() const { return rotated ? y + height / 2 - width / 2 : y; }
    double box_width() const { return rotated ? height : width; }
    double box_height() const { return rotated ? width : height; }
};

// The path an elbow takes from `begin`, leaving through `from`, to `end`,
// entering through `to`: two or three legs, the best a bent-connector preset
// turned and flipped gives (the ends always meet; the sides whenever the
// shapes' places allow).
dml_elbow elbow_between(vpoint begin, glue_side from, vpoint end, glue_side to);
// The corner points of an elbow's path, on the page, begin to end.
std::vector<vpoint> elbow_points(const dml_elbow& elbow);

struct dml_connector {
    int id = 0;
    int kind = -1;
    int type = elbow_connector_type;
    int from_shape = 0, to_shape = 0; // shape ids
    int from_site = 2, to_site = 2;   // connection sites (1 to 4)
    int from_index = 1, to_index = 1; // the sites' indexes in the presets
    vpoint begin, end;
    dml_elbow geometry;
    std::uint32_t line_colour = 0;
    double line_width = 0.75;
    std::string head = "none";     // arrowhead at the begin
    std::string tail = "triangle"; // arrowhead at the end
};

struct dml_bounds {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
    double width() const { return empty ? 0 : right - left; }
    double height() const { return empty ? 0 : bottom - top; }
};

struct dml_drawing {
    std::vector<dml_shape> shapes;
    std::vector<dml_connector> connectors;

    // The box around every shape and connector.
    dml_bounds bounds() const;
    // Moves everything by (dx, dy).
    void move(double dx, double dy);
    // The shape of an id; nullptr for none.
    const dml_shape* shape(int id) const;
};

// Writers. `host` is the prefix of the holding element ("p", "xdr", "wps").
// Positions are written less `origin` (a group's or anchor's corner).
std::string shape_properties_xml(const dml_shape& shape, std::string_view host, vpoint origin = {});
std::string connector_properties_xml(const dml_connector& c, std::string_view host,
                                     vpoint origin = {});
// <host:style> referring to the theme's first line and no fill.
std::string shape_style_xml(std::string_view host);
// <a:stCxn/><a:endCxn/> of a connector.
std::string connection_refs_xml(const dml_connector& c);
// The text frame: <element .../> as bodyPr ("a:bodyPr" in a text body,
// "wps:bodyPr" in a word-processing shape).
std::string body_properties_xml(const dml_text& text, std::string_view element = "a:bodyPr");
// One <a:p> per line.
std::string paragraphs_xml(const dml_text& text);
// <host:txBody> with body properties, list style and paragraphs.
std::string text_body_xml(const dml_shape& shape, std::string_view host);
// Text escaped for XML (and made safe for XML 1.0).
std::string xml_escaped(std::string_view text);

// A laid-out chart as the step to a drawing reads it: each cell's kind,
// centre (points) and text with its counts; each connector's two cells (by
// their index in the cell list), sides and kind.
struct chart_cell_plan {
    int kind = 0;
    vpoint centre;
    std::string text;
    int lines = 0, widest = 0;
    bool filled = false;
    double width = 0, height = 0; // the shape's size when above 0, else the program's rule
};
struct chart_connector_plan {
    int from_cell = -1, to_cell = -1;
    glue_side from_side = glue_side::bottom, to_side = glue_side::top;
    int kind = 27;
};
struct chart_style {
    office_program program = office_program::excel;
    std::string version_text; // empty: the program's own (see above)
    bool show_code = true;
    double shape_width = 86.4, shape_height = 39.6; // points: the size settings
    double char_width = 4, char_height = 11;        // points
    dml_font font;
    std::uint32_t fill_colour = 15780518;
};

// The size a cell's shape takes with code shown: its text's counts padded by
// the type, at least two of each, times the character size.
std::pair<double, double> text_shape_size(const chart_style& style, int type, int lines,
                                          int widest);
// Where a preset's text stands in a shape of that size: left, top, right,
// bottom, from the shape's top-left corner (the presets' text rectangles).
struct text_frame {
    double left = 0, top = 0, right = 0, bottom = 0;
};
text_frame text_rect(std::string_view preset, double width, double height);
// The size a cell's shape takes in a drawing of that style: the program's
// rule, grown until the text (as LibreOffice sets the font) fits the
// preset's text rectangle with the margins.
std::pair<double, double> fitted_shape_size(const chart_style& style, int kind,
                                            std::string_view text);
// The insets of a cell's text in a drawing of that style.
double text_margin_of(const chart_style& style);

// A text in the pieces an older program takes it in: 200 characters each; a
// new program's in one piece.
std::vector<std::string> text_pieces(std::string_view text, bool new_program);

// Shapes for every cell the plan places (ids from `first_id` on), then a
// connector for every connector between two of them.
dml_drawing draw_chart(const std::vector<chart_cell_plan>& cells,
                       const std::vector<chart_connector_plan>& connectors,
                       const chart_style& style, int first_id = 2);

} // namespace quill::office
