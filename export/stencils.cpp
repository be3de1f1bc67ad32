/*
 * Builds the Visio masters and the template packages that makestencils writes. Each shape kind
 * gets a master: the three line kinds get a one-dimensional line, and every other kind gets a box
 * whose outline, connection points and text block are ShapeSheet formulas in Width and Height. Two
 * stencils differ in whether they carry code, which changes font, alignment and margins.
 * write_shipped_files builds every package and saves them into the stencil folder.
 */
#include "export/stencils.h"

#include "layout/layouttypes.h"
#include "office/documents.h"

#include <filesystem>

namespace quill {

namespace {

using office::master_design;

// The outlines, as formulas in Width and Height (y up from the bottom edge).
enum class outline {
    rectangle,
    rounded,
    diamond,
    arrow_box, // a box with a pointed right end
    hexagon,
    trapezoid,
    off_page, // a box with a point at the bottom
    document,
    stored_data,
    pentagon,
};

// Each row holds a command, x, y and a third value, which the ArcTo rows use for their bow. The
// connections are four x,y pairs flattened in the order top, bottom, left, right.
struct outline_def {
    std::vector<master_design::row> rows;
    std::vector<std::string> connections; // top, bottom, left, right
};

// With y up from the bottom, top is (Width/2, Height), bottom is (Width/2, 0), left is (0,
// Height/2) and right is (Width, Height/2).
const std::vector<std::string> side_midpoints = {"Width*0.5",  "Height", "Width*0.5", "0", "0",
                                                 "Height*0.5", "Width",  "Height*0.5"};

// Pentagon has no case of its own and takes the final return. Example for a 1 by 0.4 rounded box:
// r is 0.08, so the straight top edge runs from 0.08 to 0.92.
outline_def outline_of(outline o) {
    using row = master_design::row;
    switch (o) {
    case outline::rectangle:
        return {{{"MoveTo", "0", "0", ""},
                 {"LineTo", "Width", "0", ""},
                 {"LineTo", "Width", "Height", ""},
                 {"LineTo", "0", "Height", ""},
                 {"LineTo", "0", "0", ""}},
                side_midpoints};
    case outline::rounded: {
        const std::string r = "MIN(Width,Height)*0.2";
        const std::string bow = "MIN(Width,Height)*0.0585786"; // r * (1 - 1/sqrt 2)
        return {{{"MoveTo", r, "0", ""},
                 {"LineTo", "Width-" + r, "0", ""},
                 {"ArcTo", "Width", r, bow},
                 {"LineTo", "Width", "Height-" + r, ""},
                 {"ArcTo", "Width-" + r, "Height", bow},
                 {"LineTo", r, "Height", ""},
                 {"ArcTo", "0", "Height-" + r, bow},
                 {"LineTo", "0", r, ""},
                 {"ArcTo", r, "0", bow}},
                side_midpoints};
    }
    // The diamond's corners sit at the side midpoints, so its connections are its corners.
    case outline::diamond:
        return {{{"MoveTo", "Width*0.5", "0", ""},
                 {"LineTo", "Width", "Height*0.5", ""},
                 {"LineTo", "Width*0.5", "Height", ""},
                 {"LineTo", "0", "Height*0.5", ""},
                 {"LineTo", "Width*0.5", "0", ""}},
                side_midpoints};
    // The point is half the smaller side deep. At 1 by 0.4, x1 is 0.8.
    case outline::arrow_box: {
        const std::string x1 = "Width-MIN(Width,Height)*0.5";
        return {{row{"MoveTo", "0", "0", ""},
                 {"LineTo", x1, "0", ""},
                 {"LineTo", "Width", "Height*0.5", ""},
                 {"LineTo", x1, "Height", ""},
                 {"LineTo", "0", "Height", ""},
                 {"LineTo", "0", "0", ""}},
                side_midpoints};
    }
    // d is the smaller of a fifth of the width and half the height, so the points never cross. At
    // 1 by 0.4, d is 0.2.
    case outline::hexagon: {
        const std::string d = "MIN(Width*0.2,Height*0.5)";
        return {{{"MoveTo", d, "0", ""},
                 {"LineTo", "Width-" + d, "0", ""},
                 {"LineTo", "Width", "Height*0.5", ""},
                 {"LineTo", "Width-" + d, "Height", ""},
                 {"LineTo", d, "Height", ""},
                 {"LineTo", "0", "Height*0.5", ""},
                 {"LineTo", d, "0", ""}},
                side_midpoints};
    }
    // The narrow edge is at y=0, the bottom. The left and right connections sit halfway along the
    // slanted sides, at d/2 and at half height.
    case outline::trapezoid: {
        const std::string d = "MIN(Width*0.2,Height*0.5)";
        return {{{"MoveTo", d, "0", ""},
                 {"LineTo", "Width-" + d, "0", ""},
                 {"LineTo", "Width", "Height", ""},
                 {"LineTo", "0", "Height", ""},
                 {"LineTo", d, "0", ""}},
                {"Width*0.5", "Height", "Width*0.5", "0", d + "*0.5", "Height*0.5",
                 "Width-" + d + "*0.5", "Height*0.5"}};
    }
    // The point is at y=0, the bottom, so the bottom connection lies on its tip.
    case outline::off_page:
        return {{{"MoveTo", "0", "Height", ""},
                 {"LineTo", "0", "Height*0.2", ""},
                 {"LineTo", "Width*0.5", "0", ""},
                 {"LineTo", "Width", "Height*0.2", ""},
                 {"LineTo", "Width", "Height", ""},
                 {"LineTo", "0", "Height", ""}},
                side_midpoints};
    // The bottom edge is a wave at a tenth of the height, made of two arcs with opposite bows. The
    // bottom connection sits at the wave's middle.
    case outline::document:
        return {{{"MoveTo", "0", "Height*0.1", ""},
                 {"ArcTo", "Width*0.5", "Height*0.1", "Height*0.1"},
                 {"ArcTo", "Width", "Height*0.1", "-Height*0.1"},
                 {"LineTo", "Width", "Height", ""},
                 {"LineTo", "0", "Height", ""},
                 {"LineTo", "0", "Height*0.1", ""}},
                {"Width*0.5", "Height", "Width*0.5", "Height*0.1", "0", "Height*0.5", "Width",
                 "Height*0.5"}};
    // The right side is an arc, so the right connection sits at Width-d, where that arc crosses
    // half height.
    case outline::stored_data: {
        const std::string d = "MIN(Width*0.15,Height*0.5)";
        return {{{"MoveTo", d, "0", ""},
                 {"LineTo", "Width", "0", ""},
                 {"ArcTo", "Width", "Height", "-" + d},
                 {"LineTo", d, "Height", ""},
                 {"ArcTo", d, "0", d}},
                {"Width*0.5", "Height", "Width*0.5", "0", "0", "Height*0.5", "Width-" + d,
                 "Height*0.5"}};
    }
    case outline::pentagon:
        break;
    }
    // The top point is at (Width/2, Height), the side corners at 0.618 of the height, and the base
    // runs from 0.191 to 0.809 of the width. The left connection lies on the lower-left edge at
    // half height: (0.618-0.5)/0.618 of 0.191 gives 0.0365 of the width.
    return {{{"MoveTo", "Width*0.5", "Height", ""},
             {"LineTo", "0", "Height*0.618", ""},
             {"LineTo", "Width*0.191", "0", ""},
             {"LineTo", "Width*0.809", "0", ""},
             {"LineTo", "Width", "Height*0.618", ""},
             {"LineTo", "Width*0.5", "Height", ""}},
            {"Width*0.5", "Height", "Width*0.5", "0", "Width*0.0365", "Height*0.5", "Width*0.9635",
             "Height*0.5"}};
}

// The outline of each cell kind, in kind order (connectors excluded).
outline outline_of_kind(int kind) {
    // Every kind not named here gets the rectangle.
    switch (kind) {
    case skStart:
    case skTry:
    case skFinally:
        return outline::off_page;
    case skReturn:
    case skExit:
    case skBreak:
    case skContinue:
    case skEnd:
        return outline::rounded;
    case skLabel:
        return outline::stored_data;
    case skGoto:
    case skFunction:
        return outline::document;
    case skCatch:
    case skCase:
    case skIf:
        return outline::arrow_box;
    case skFor:
    case skUntil:
    case skWhile:
    case skDefault:
        return outline::hexagon;
    case skSwitch:
        return outline::trapezoid;
    case skSwitchEnd:
        return outline::diamond;
    case skLoop:
        return outline::pentagon;
    default:
        return outline::rectangle;
    }
}

constexpr const char* fill_colour = "#A6CAF0";    // sky blue
constexpr const char* line_weight = "0.01041667"; // 0.75 pt
constexpr const char* text_size = "0.11111111";   // 8 pt
// One point in inches, the unit of the master sizes.
constexpr double point = 1.0 / 72;

// Boxes default to 1 by 0.4 inches. The dot is 4 points square and the switch end 10 points
// square, and the dot alone is filled black. Indexing shape_names needs kind in 0 to
// shape_kind_count-1.
master_design box_master(int kind, bool with_code) {
    master_design m;
    m.name = std::string(shape_names[kind]);
    m.width = 1;
    m.height = 0.4;
    if (kind == skDot) m.width = m.height = 4 * point;
    if (kind == skSwitchEnd) m.width = m.height = 10 * point;
    const outline_def def = outline_of(outline_of_kind(kind));
    m.geometry = def.rows;
    m.connections = def.connections;
    m.cells = {
        {"LineWeight", line_weight}, {"LineColor", "#000000"},
        {"LinePattern", "1"},        {"FillForegnd", kind == skDot ? "#000000" : fill_colour},
        {"FillPattern", "1"},        {"VerticalAlign", "1"}};
    // The code stencil has no margins, and the other has 2 points on every side.
    const char* margin = with_code ? "0" : "0.02777778"; // none, or 2 pt
    for (const char* side : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"})
        m.cells[side] = margin;
    // The exporter sizes a shape to its text: the text block stands in from
    // slanted, curved and pointed sides (by the size those take at the
    // shape's size), clears the arrowheads at the sides, and stands above a
    // wavy or pointed bottom.
    if (kind != skDot && kind != skSwitchEnd) {
        std::string left = "0.05", right = "0.05";
        std::string height = "Height", pin_y = "Height*0.5";
        switch (outline_of_kind(kind)) {
        case outline::hexagon:
        case outline::trapezoid:
            left = right = "MIN(Width*0.2,Height*0.5)+0.03";
            break;
        case outline::pentagon: // the part below the side corners
            left = right = "Width*0.2";
            height = "Height*0.6";
            pin_y = "Height*0.3";
            break;
        case outline::arrow_box:
            right = "MIN(Width,Height)*0.5+0.03";
            break;
        case outline::stored_data:
            left = right = "MIN(Width*0.15,Height*0.5)+0.03";
            break;
        case outline::rounded:
            left = right = "MIN(Width,Height)*0.2+0.02";
            break;
        case outline::document:
        case outline::off_page:
            height = "Height*0.8";
            pin_y = "Height*0.6";
            break;
        default:
            break;
        }
        // Left and right are wrapped in parentheses so that a compound formula is subtracted
        // whole. For a 1 by 0.4 hexagon, left and right are 0.23, the text width is 0.54 and
        // TxtPinX is 0.5.
        const std::string text_width = "(Width-(" + left + ")-(" + right + "))";
        m.formula_cells = {{"TxtWidth", text_width},
                           {"TxtHeight", height},
                           {"TxtPinX", "(" + left + ")+" + text_width + "*0.5"},
                           {"TxtPinY", pin_y},
                           {"TxtLocPinX", text_width + "*0.5"},
                           {"TxtLocPinY", height + "*0.5"}};
    }
    // Code uses left-aligned Courier New; plain text uses centred Arial.
    m.character = {
        {"Font", with_code ? "Courier New" : "Arial"}, {"Size", text_size}, {"Color", "#000000"}};
    m.paragraph = {{"HorzAlign", with_code ? "0" : "1"}};
    return m;
}

master_design line_master(int kind) {
    master_design m;
    m.name = std::string(shape_names[kind]);
    m.one_d = true;
    m.width = 1;
    m.height = 0;
    m.geometry = {{"MoveTo", "0", "0", ""}, {"LineTo", "Width", "Height", ""}};
    // Visio's arrowheads: 4 a filled triangle, 10 a filled circle, 13 an open one.
    m.cells = {{"LineWeight", kind == skFalseLine ? line_weight : "0.01388889"},
               {"LineColor", "#000000"},
               {"LinePattern", "1"},
               {"ShapeRouteStyle", "1"},
               {"ConFixedCode", "2"}, // never re-routed: the exporter laid the path
               {"BeginArrow", kind == skTrueLine ? "10" : "0"},
               {"EndArrow", kind == skFalseLine ? "13" : "4"},
               {"BeginArrowSize", "1"},
               {"EndArrowSize", "1"}};
    m.character = {{"Font", "Arial"}, {"Size", text_size}, {"Color", "#000000"}};
    return m;
}

} // namespace

// One master per kind in kind order, so a master's index is its kind.
std::vector<office::master_design> stencil_masters(bool with_code) {
    std::vector<master_design> masters;
    for (int kind = 0; kind < shape_kind_count; ++kind)
        masters.push_back(kind == skConnector || kind == skTrueLine || kind == skFalseLine
                              ? line_master(kind)
                              : box_master(kind, with_code));
    return masters;
}

office::package make_stencil(bool with_code) {
    office::package pkg = office::new_visio_package(office::visio_kind::stencil);
    for (const master_design& m : stencil_masters(with_code))
        office::add_master(pkg, m);
    return pkg;
}

// A letter-size 8.5 by 11 inch drawing with a 10 point header box centred 0.25 inch below the top,
// inset 0.25 inch at each side.
office::package make_visio_template() {
    const double width = 8.5, height = 11;
    office::visio_drawing drawing = office::visio_drawing::open(
        office::new_visio_package(office::visio_kind::drawing, width, height), "the template");
    drawing.add_text_box({width / 2, height - 0.25}, width - 0.5, 0.3, template_header, 10);
    return drawing.to_package();
}

// Errors from creating the folders are not reported here. Only an office_error, whether thrown
// while building the packages or while saving them, fails the call, and files saved before it stay
// written. Every file replaces an existing one.
bool write_shipped_files(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path stencils = fs::path(folder) / stencil_folder;
    fs::create_directories(stencils, ec);
    fs::create_directories(fs::path(folder) / output_folder, ec);
    try {
        const std::pair<std::string_view, office::package> files[] = {
            {stencil_with_code_file, make_stencil(true)},
            {stencil_without_code_file, make_stencil(false)},
            {visio_template_file, make_visio_template()},
            {workbook_template_file, office::new_workbook(template_header)},
            {presentation_template_file, office::new_presentation(8, 11, template_header)},
            {document_template_file, office::new_document(8, 11, template_header)},
        };
        for (const auto& [name, pkg] : files)
            pkg.save((stencils / name).string(), true);
    } catch (const office::office_error& e) {
        error = e.what();
        return false;
    }
    return true;
}

} // namespace quill
