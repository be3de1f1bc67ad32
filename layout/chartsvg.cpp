/*
 * Turns a grid script into SVG markup. chart_svg reads the header and entries, keeps the last
 * entry of each cell in a map sorted by row and then column, and emits the cells in that order.
 * Each cell becomes either a boxed label (label and jump cells of big pictures whose text is found
 * in `labels`) or the artwork of its picture: lines from the centre to the edges, arrowheads, an
 * optional shape with a caption, and a True or False mark. Stroke and fill colours come from the
 * qf-l, qf-s and qf-a classes declared once in the style element, so each element carries only its
 * geometry and its own fill. An optional link callback wraps cells that have a shape in an anchor.
 */
#include "layout/chartsvg.h"

#include "layout/artwork.h"
#include "layout/pictures.h"
#include "text/markup.h"

#include <cstdio>
#include <map>
#include <utility>

namespace quill {

namespace {

std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", v);
    return buffer;
}

// The mask keeps only the low 24 bits, so any high byte is dropped; 0x14286e gives "#14286e", and
// the 8-byte buffer fits '#', six digits and the terminator.
std::string colour(std::uint32_t rgb) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06x", rgb & 0xffffffu);
    return buffer;
}

std::uint32_t darker(std::uint32_t rgb) {
    // about 110 % darker, as the painter's sheet behind a stack
    auto part = [&](int shift) { return static_cast<std::uint32_t>(((rgb >> shift) & 0xff) * 100 / 110); };
    return (part(16) << 16) | (part(8) << 8) | part(0);
}

struct point {
    double x, y;
};

// N and S give the middle of the top and bottom edges, W the middle of the left edge, and any
// other value the middle of the right edge.
point edge_point(const artwork_rect& c, artwork_edge e) {
    const double cx = c.x + c.width / 2, cy = c.y + c.height / 2;
    switch (e) {
    case N: return {cx, c.y};
    case S: return {cx, c.y + c.height};
    case W: return {c.x, cy};
    default: return {c.x + c.width, cy};
    }
}

std::string p(point a) { return number(a.x) + "," + number(a.y); }

// The tip sits on the cell edge, and the base lies `size` back toward the cell centre with a
// half-width of 0.6 * size. For example, N with size 6 puts the tip at (cx, y) and the base
// corners at (cx ± 3.6, y + 6).
void arrowhead(std::string& out, const artwork_rect& cell, artwork_edge e, double size) {
    const point tip = edge_point(cell, e);
    point back{0, 0}, side{0, 0};
    switch (e) {
    case N: back = {0, size}; side = {size * 0.6, 0}; break;
    case S: back = {0, -size}; side = {size * 0.6, 0}; break;
    case W: back = {size, 0}; side = {0, size * 0.6}; break;
    default: back = {-size, 0}; side = {0, size * 0.6}; break;
    }
    out += "<polygon class=\"qf-a\" points=\"" + p(tip) + " " +
           p({tip.x + back.x + side.x, tip.y + back.y + side.y}) + " " +
           p({tip.x + back.x - side.x, tip.y + back.y - side.y}) + "\"/>";
}

std::string shape_element(artwork_shape form, const artwork_rect& b, std::uint32_t fill) {
    // Every shape shares this style: its own fill plus the qf-s class for the stroke.
    const std::string style = " fill=\"" + colour(fill) + "\" class=\"qf-s\"";
    const double cx = b.x + b.width / 2, cy = b.y + b.height / 2;
    const double r = b.x + b.width, bottom = b.y + b.height;
    switch (form) {
    case artwork_shape::terminal:
        // The terminal is a rectangle whose corner radius is half its height, which turns its ends
        // into semicircles.
        return "<rect x=\"" + number(b.x) + "\" y=\"" + number(b.y) + "\" width=\"" +
               number(b.width) + "\" height=\"" + number(b.height) + "\" rx=\"" +
               number(b.height / 2) + "\"" + style + "/>";
    case artwork_shape::decision:
    // Decision and join share the same diamond through the four edge midpoints.
    case artwork_shape::join:
        return "<polygon points=\"" + p({cx, b.y}) + " " + p({r, cy}) + " " + p({cx, bottom}) +
               " " + p({b.x, cy}) + "\"" + style + "/>";
    case artwork_shape::hexagon: {
        // Both ends are cut to a point, with the cut as wide as half the height.
        const double cut = b.height / 2;
        return "<polygon points=\"" + p({b.x + cut, b.y}) + " " + p({r - cut, b.y}) + " " +
               p({r, cy}) + " " + p({r - cut, bottom}) + " " + p({b.x + cut, bottom}) + " " +
               p({b.x, cy}) + "\"" + style + "/>";
    }
    case artwork_shape::tab: {
        // The notch cuts into the right side only, to 0.6 of half the height.
        const double cut = b.height / 2 * 0.6;
        return "<polygon points=\"" + p({b.x, b.y}) + " " + p({r, b.y}) + " " + p({r - cut, cy}) +
               " " + p({r, bottom}) + " " + p({b.x, bottom}) + "\"" + style + "/>";
    }
    case artwork_shape::circle:
        return "<ellipse cx=\"" + number(cx) + "\" cy=\"" + number(cy) + "\" rx=\"" +
               number(b.width / 2) + "\" ry=\"" + number(b.height / 2) + "\"" + style + "/>";
    default:
        // Every other form, including rect, process and stack, starts as a plain rectangle;
        // process and stack add their extras in picture_elements.
        return "<rect x=\"" + number(b.x) + "\" y=\"" + number(b.y) + "\" width=\"" +
               number(b.width) + "\" height=\"" + number(b.height) + "\"" + style + "/>";
    }
}

// A fill of 0 writes no fill attribute, so the text keeps the SVG default colour, and black cannot
// be set explicitly. The text is escaped before it is written.
void text_element(std::string& out, double x, double y, const char* anchor, double size,
                  bool bold, std::uint32_t fill, std::string_view text) {
    out += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor +
           "\" font-size=\"" + number(size) + "\"";
    if (bold) out += " font-weight=\"bold\"";
    if (fill != 0) out += " fill=\"" + colour(fill) + "\"";
    out += ">";
    append_escaped(out, text);
    out += "</text>";
}

void picture_elements(std::string& out, const artwork_rect& cell, picture pic, bool small) {
    const artwork& art = artworks[pic];
    const point c{cell.x + cell.width / 2, cell.y + cell.height / 2};
    // Counts how many of the four edges the artwork draws a line to.
    int line_count = 0;
    for (artwork_edge e : {N, S, W, E})
        line_count += (art.lines & e) != 0;
    if (line_count > 0) {
        std::string d;
        // Two lines and no shape form one path through the centre, so a corner is drawn as a
        // single joined stroke instead of two spokes.
        if (line_count == 2 && art.form == artwork_shape::none) {
            bool first = true;
            for (artwork_edge e : {N, S, W, E}) {
                if (!(art.lines & e)) continue;
                d += first ? "M" + p(edge_point(cell, e)) + "L" + p(c) : "L" + p(edge_point(cell, e));
                first = false;
            }
        } else {
            for (artwork_edge e : {N, S, W, E})
                if (art.lines & e) d += "M" + p(c) + "L" + p(edge_point(cell, e));
        }
        out += "<path class=\"qf-l\" d=\"" + d + "\"/>";
    }
    // Three or more lines meeting without a shape get a filled dot at the junction.
    if (line_count >= 3 && art.form == artwork_shape::none)
        out += "<circle class=\"qf-a\" cx=\"" + number(c.x) + "\" cy=\"" + number(c.y) + "\" r=\"" +
               number(small ? 1.2 : 2.0) + "\"/>";
    // Arrowheads are drawn after the lines so they lie on top of them; small pictures use size 4
    // and big ones size 6.
    for (artwork_edge e : {N, S, W, E})
        if (art.arrows & e) arrowhead(out, cell, e, small ? 4 : 6);
    if (art.form != artwork_shape::none) {
        const artwork_rect box = artwork_box(art.form, cell, small);
        // The stack's back sheet is offset right and up by d and drawn before the main shape, so
        // it shows behind it in the darker fill.
        if (art.form == artwork_shape::stack) {
            const double d = small ? 2 : 3;
            out += shape_element(artwork_shape::rect, {box.x + d, box.y - d, box.width, box.height},
                                 darker(art.fill));
        }
        out += shape_element(art.form, box, art.fill);
        if (art.form == artwork_shape::process) {
            // Process boxes get two vertical bars inset from their left and right sides.
            const double inset = small ? 2 : 4;
            out += "<path class=\"qf-l\" d=\"M" + p({box.x + inset, box.y}) + "L" +
                   p({box.x + inset, box.y + box.height}) + "M" +
                   p({box.x + box.width - inset, box.y}) + "L" +
                   p({box.x + box.width - inset, box.y + box.height}) + "\"/>";
        }
        const std::string_view caption = small ? art.short_caption : art.caption;
        if (!caption.empty()) {
            // Small pictures always use size 8; big ones use 10, or 8 when the caption is longer
            // than 6 characters.
            const double size = small ? 8 : caption.size() > 6 ? 8 : 10;
            // Moving the baseline down by 0.35 * size roughly centres the glyphs vertically in the
            // box.
            text_element(out, box.x + box.width / 2, box.y + box.height / 2 + size * 0.35,
                         "middle", size, false, 0, caption);
        }
    }
    if (art.label != artwork_mark::none) {
        const bool yes = art.label == artwork_mark::yes;
        const double size = small ? 7 : 9;
        const std::string_view text = small ? (yes ? "T" : "F") : (yes ? "True" : "False");
        const std::uint32_t fill = yes ? artwork_mark_yes : artwork_mark_no;
        // Beside a vertical line the mark sits right of the centre, a quarter of the cell height
        // below the top or below the centre. For example, with cell.y 0, height 40, size 9 and a
        // line to N, y = 0 + 10 + 3.15 = 13.15.
        if ((art.lines & N) || (art.lines & S)) {
            const bool top_half = (art.lines & N) != 0;
            const double y = (top_half ? cell.y : c.y) + cell.height / 4 + size * 0.35;
            text_element(out, c.x + 2, y, "start", size, true, fill, text);
        } else {
            // Without a vertical line the mark is centred just above the middle of the cell.
            text_element(out, c.x, cell.y + cell.height / 2 - 1, "middle", size, true, fill, text);
        }
    }
}

// A label or jump cell of the big pictures: its code, two short lines at most,
// the whole text in the title.
void label_elements(std::string& out, const artwork_rect& cell, std::string_view text) {
    // The text is cut by bytes: the first 8 go to line one and the next 8 to line two. Past 16
    // bytes, line two keeps 7 and gets a marker appended, so "abcdefghijklmnopqrst" shows
    // "abcdefgh" and "ijklmno" plus the marker.
    constexpr size_t per_line = 8;
    std::string first(text.substr(0, per_line));
    std::string second;
    if (text.size() > per_line) {
        second = text.substr(per_line, per_line);
        if (text.size() > 2 * per_line) second = second.substr(0, per_line - 1) + "\xe2\x80\xa6";
    }
    // The full text is placed in the group's title so it shows when the pointer rests on the box.
    out += "<g><title>";
    append_escaped(out, text);
    out += "</title><rect x=\"" + number(cell.x + 1) + "\" y=\"" + number(cell.y + 1) +
           "\" width=\"" + number(cell.width - 2) + "\" height=\"" + number(cell.height - 2) +
           "\" fill=\"#ffffff\" stroke=\"#006400\" stroke-width=\"1.5\"/>";
    const double cx = cell.x + cell.width / 2;
    // A single line is centred slightly below the middle; two lines sit 2 above and 10 below it.
    if (second.empty()) {
        text_element(out, cx, cell.y + cell.height / 2 + 4, "middle", 11, true, 0x0000ff, first);
    } else {
        text_element(out, cx, cell.y + cell.height / 2 - 2, "middle", 11, true, 0x0000ff, first);
        text_element(out, cx, cell.y + cell.height / 2 + 10, "middle", 11, true, 0x0000ff, second);
    }
    out += "</g>";
}

} // namespace

std::string chart_svg(std::string_view script, std::string_view labels,
                      const chart_svg_options& options) {
    grid_header header;
    // Returns an empty string when the header cannot be read or has no columns or no rows.
    if (!read_grid_header(script, header) || header.col_count < 1 || header.row_count < 1)
        return {};
    // Later entries of a cell overwrite earlier ones, and the map's key order makes the output run
    // row by row, left to right.
    std::map<std::pair<int, int>, grid_entry> cells; // (row, grid column) -> last entry
    for (grid_entry& e : read_grid_entries(script)) {
        // Script columns are shifted by the header's offset; entries left of it or on negative
        // rows are dropped.
        const int col = e.col - header.col_offset;
        if (col < 0 || e.row < 0) continue;
        cells[{e.row, col}] = std::move(e);
    }
    const bool small = options.small;
    const int cw = small ? small_cell_width : big_cell_width;
    const int ch = small ? small_cell_height : big_cell_height;
    const int width = header.col_count * cw, height = header.row_count * ch;
    std::string out;
    // Estimates about 200 bytes per cell plus 512 for the header and style.
    out.reserve(cells.size() * 200 + 512);
    if (options.standalone) out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
           " " + std::to_string(height) + "\" font-family=\"DejaVu Sans, sans-serif\">\n";
    out += "<title>Flowchart</title>\n";
    // Strokes are 1 wide in small pictures and 1.5 in big ones.
    out += "<style>.qf-l{fill:none;stroke:#14286e;stroke-width:" + std::string(small ? "1" : "1.5") +
           "}.qf-s{stroke:#14286e;stroke-width:" + std::string(small ? "1" : "1.5") +
           "}.qf-a{fill:#14286e;stroke:none}</style>\n";
    // Paints a white background over the whole image.
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    for (const auto& [where, entry] : cells) {
        const auto [row, col] = where;
        const artwork_rect rect{double(col * cw), double(row * ch), double(cw), double(ch)};
        const picture pic = picture_of_name(entry.picture);
        // Cells whose picture name is unknown or out of the artwork table are skipped.
        if (pic == no_picture || pic >= picture_count) continue;
        std::string href, title;
        // Only cells whose artwork has a shape are offered to the callback, so pure line cells are
        // never linked; the callback fills `title` itself.
        if (options.link && artworks[pic].form != artwork_shape::none)
            href = options.link(entry, title);
        if (!href.empty()) {
            out += "<a href=\"";
            append_escaped(out, href);
            out += "\">";
            if (!title.empty()) {
                out += "<title>";
                append_escaped(out, title);
                out += "</title>";
            }
        }
        std::string text;
        // Label text replaces the artwork only in big pictures, and only when label_text_at finds
        // text for this cell; otherwise the plain picture is drawn.
        if (!small && (pic == p_label || pic == p_goto) && label_text_at(labels, col, row, text))
            label_elements(out, rect, text);
        else
            picture_elements(out, rect, pic, small);
        if (!href.empty()) out += "</a>";
        out += '\n';
    }
    out += "</svg>\n";
    return out;
}

} // namespace quill
