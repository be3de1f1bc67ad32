// Visio drawings and stencils (.vsdx, .vssx) in memory: the page of a drawing
// with its size, name and shapes, masters copied from a stencil and dropped at
// a position with a size, texts, connectors glued to named sides, measuring and
// moving everything on the page. Lengths are inches, y points up (Visio's page
// coordinates).
#pragma once

#include "office/package.h"
#include "office/placeholders.h"
#include "office/xmldoc.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::office {

inline constexpr std::string_view visio_ns = "http://schemas.microsoft.com/office/visio/2012/main";

// The version text the layer reports in place of a Visio application's.
inline constexpr std::string_view visio_version_text = "16.0";

struct vpoint {
    double x = 0, y = 0;
    bool operator==(const vpoint&) const = default;
};

struct vbounds {
    double left = 0, bottom = 0, right = 0, top = 0;
    bool empty = true;
    double width() const { return empty ? 0 : right - left; }
    double height() const { return empty ? 0 : top - bottom; }
    void add(vpoint p);
};

// The four sides a connector glues to. A master's connection rows 0 to 3 are
// these points, so a side is also "Connections.X<side + 1>" on the shape.
enum class glue_side { top = 0, bottom = 1, left = 2, right = 3 };

// A ShapeSheet formula of numbers (with in, pt, mm or cm), Width, Height,
// + - * /, parentheses, MIN, MAX, ABS and GUARD, for a shape of this size.
// Nothing for a formula outside that.
std::optional<double> evaluate_formula(std::string_view formula, double width, double height);

// A number as a cell value: fixed point, at most eight decimals, no trailing zeros.
std::string cell_number(double value);

// The design of a master, for writing stencils. Lengths are formulas in Width
// and Height (evaluated for the master's own size).
struct master_design {
    struct row {
        std::string type; // MoveTo, LineTo, ArcTo
        std::string x, y;
        std::string a; // ArcTo: the bow
    };
    std::string name;
    double width = 1, height = 0.4;
    bool one_d = false;
    std::vector<row> geometry;                // one closed path
    std::vector<std::string> connections;     // x, y pairs: top, bottom, left, right
    std::map<std::string, std::string> cells; // shape cells (FillForegnd, LineWeight, ...)
    // Shape cells given as formulas in Width and Height (the text block:
    // TxtPinX, TxtWidth, ...).
    std::map<std::string, std::string> formula_cells;
    std::map<std::string, std::string> character; // Character row 0 (Font, Size, Color)
    std::map<std::string, std::string> paragraph; // Paragraph row 0 (HorzAlign)
};

enum class visio_kind { drawing, stencil };

// Visio sets a paragraph's lines 120% of the font's line apart unless the
// paragraph says otherwise, and LibreOffice keeps that spacing.
inline constexpr double visio_line_spacing = 1.2;

struct visio_text_style {
    std::string font = "Arial";
    double size_pt = 8;
    double margin = 0; // inches, each side (the largest of the four)
};

// A new drawing with one empty page, or a new stencil without masters.
package new_visio_package(visio_kind kind, double page_width = 8.5, double page_height = 11);
// Adds a master to a stencil or drawing package.
void add_master(package& pkg, const master_design& design);

struct visio_master {
    std::string name;       // NameU
    std::string master_xml; // the <Master> element
    std::string part;       // the master's part in its package
    double width = 0, height = 0;
    bool one_d = false;
};

class visio_stencil {
public:
    // office_error when the package holds no Visio document.
    static visio_stencil open(const package& pkg, const std::string& what);
    static visio_stencil read_file(const std::string& path);

    // The master of a name, without regard to letter case; nullptr for none.
    const visio_master* find(std::string_view name) const;
    const std::vector<visio_master>& masters() const { return masters_; }
    const package& source() const { return pkg_; }

private:
    package pkg_;
    std::vector<visio_master> masters_;
};

class visio_drawing {
public:
    // office_error when the package holds no Visio drawing with a page.
    static visio_drawing open(package pkg, const std::string& what);
    static visio_drawing read_file(const std::string& path);
    visio_drawing(visio_drawing&&) noexcept;
    visio_drawing& operator=(visio_drawing&&) noexcept;
    ~visio_drawing();

    // The first page: its size in inches, its name.
    double page_width() const;
    double page_height() const;
    void set_page_size(double width, double height);
    std::string page_name() const;
    void set_page_name(std::string_view name);

    // The texts of all shapes on the page (group members too), in document order.
    std::vector<std::string> shape_texts() const;
    // Replaces the placeholders in every shape text of the page; the count of
    // texts that changed.
    int replace_placeholders(const placeholder_values& values);

    // Copies a stencil's master into the drawing (once per name); its id here.
    int add_master(const visio_master& master, const visio_stencil& from);
    // Drops a master with its centre at (x, y) and the given size; the new
    // shape's id. Its outline and text block are written for that size too.
    int drop(int master, vpoint centre, double width, double height);
    // The size a master was made with, and how far its text block stands in
    // from its left and right sides.
    std::pair<double, double> master_size(int master) const;
    std::pair<double, double> master_text_insets(int master) const;
    // The same for a shape of that size dropped from the master.
    std::pair<double, double> master_text_insets(int master, double width, double height) const;
    // The share of a master's height its text block takes (1: all of it).
    double master_text_height_share(int master) const;
    // The font a master sets its text in and the margin around it.
    visio_text_style master_text_style(int master) const;
    // Sets a shape's text; line breaks ("\r\n", "\r", "\n") become Visio's.
    void set_text(int shape, std::string_view text);
    // A shape of text only, without master or outline (a header line); its id.
    int add_text_box(vpoint centre, double width, double height, std::string_view text,
                     double font_size_pt);
    // Drops a 1-D master as a connector from a side of one shape to a side of
    // another, glued to both; the line runs through `route` (its first and last
    // points are the glue points, from connection_point). The text sits beside
    // the line's start. The new shape's id.
    int connect(int master, int from_shape, glue_side from_side, int to_shape, glue_side to_side,
                const std::vector<vpoint>& route, std::string_view text);
    // Where a connector glues to a side of a shape, on the page.
    vpoint connection_point(int shape, glue_side side) const;

    // The shapes on the page (group members not counted): their ids, texts and bounds.
    struct shape_info {
        int id = 0;
        std::string text;
        vbounds bounds;
    };
    std::vector<shape_info> shapes() const;

    // Every shape on the page, as one selection: its bounds, and moving it.
    vbounds measure() const;
    void move_all(double dx, double dy);
    int shape_count() const;

    // The package with every change written into its parts.
    package to_package() const;
    void save(const std::string& path, bool replace) const;

private:
    struct shape_record;
    struct master_record;
    visio_drawing() = default;
    // A new shape on the page (with a master, or 0): its id, with its pin,
    // size and local pin cells written and its record kept.
    int new_shape(int master, vpoint centre, double width, double height);
    shape_record* record(int id);
    const shape_record* record(int id) const;
    xmlNodePtr shapes_node();
    xmlNodePtr masters_root();

    package pkg_;
    std::string document_part_, pages_part_, page_part_, masters_part_;
    xml_doc pages_, page_, masters_;
    xmlNodePtr page_node_ = nullptr; // <Page> in pages_
    xmlNodePtr connects_ = nullptr;
    std::vector<shape_record> shapes_; // top-level shapes of the page
    std::map<int, std::size_t> shape_index_;
    std::vector<master_record> master_records_;
    std::map<std::string, int> master_by_name_; // lower-case NameU -> id
    int next_shape_id_ = 1;
    int next_master_id_ = 1;
};

} // namespace quill::office
