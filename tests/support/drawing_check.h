// Reads back the flowchart drawing of a file the Office exports wrote (our own
// XML: shape rectangles, connector paths, text boxes) and lists what makes it
// misleading: a connector segment through a shape that is not one of its
// ends, two connectors along the same stretch of line unless they join (or
// branch from one point of one shape), two
// shapes that overlap, a text that does not fit its shape (measured with the
// fonts LibreOffice sets). Lengths are points.
#pragma once

#include "office/drawingml.h"
#include "office/package.h"
#include "office/textmetrics.h"
#include "office/xmldoc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace quill::fixtures {

// One shape as read back from the file, filled by read_dml or read_visio and checked by
// drawing_faults. x and y are the box's least corner on the page, and width and height are its
// extent, all in points.
struct read_shape {
    std::string id;
    double x = 0, y = 0, width = 0, height = 0; // the shape's box
    office::text_frame frame;                   // where its text may stand, on the page
    std::string text;                           // lines joined by "\n"
    // Stays 0 when no run names a size. Visio shapes take the size of their master's look instead.
    double font_size = 0;                       // points; the largest of its runs
    // Kept when no run names a font; otherwise the last run that names one wins.
    std::string font = "Arial";
    // drawing_faults multiplies the measured text height by this. Only Visio shapes set it, to
    // office::visio_line_spacing; the others keep 1.
    double line_spacing = 1; // the distance of two lines, in the font's line heights
    // Visio: the outline (empty: the box) and whether the text is left aligned;
    // the text, centred up and down in its frame, must stand inside it.
    std::vector<office::vpoint> outline;
    bool left_aligned = false;
};
// from and to stay empty when the file glues no shape to that end. The path is in page points,
// from the start to the end.
struct read_connector {
    std::string id, from, to; // the shapes it is glued to
    std::vector<office::vpoint> path;
};
// Everything one read of a package yields: the shapes and connectors of all its slides, sheet
// drawings or Word groups, or of one Visio page.
struct read_drawing {
    std::vector<read_shape> shapes;
    std::vector<read_connector> connectors;
};

namespace drawing_check_detail {

// std::from_chars reads a leading number and ignores what follows it, so "12pt" gives 12. Text
// that does not start with a number gives `fallback`.
inline double number(const std::string& text, double fallback = 0) {
    double v = fallback;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() ? v : fallback;
}
// An attribute that does not parse reads as 0. The value is taken as EMU and turned into points.
inline double emu_attr(xmlNodePtr n, const char* name) {
    return number(office::attribute(n, name)) / office::emu_per_point;
}
// The first match in the order office::descendants returns, or nullptr when there is none.
inline xmlNodePtr first_desc(xmlNodePtr n, std::string_view name) {
    const auto all = office::descendants(n, name);
    return all.empty() ? nullptr : all.front();
}

// The texts and largest run size of a DrawingML text body or a Word text box.
inline void read_paragraphs(xmlNodePtr body, bool word, read_shape& s) {
    // Each "p" under `body` becomes one line, empty paragraphs included, so they still count
    // toward the text's height.
    std::vector<std::string> lines;
    for (xmlNodePtr p : office::descendants(body, "p")) {
        std::string line;
        for (xmlNodePtr r : office::children(p, "r")) {
            for (xmlNodePtr t : office::children(r, "t"))
                line += office::text_of(t);
            // A run without properties adds its text but leaves the size and font as they are.
            xmlNodePtr props = office::first_child(r, "rPr");
            if (props == nullptr) continue;
            if (word) {
                if (xmlNodePtr sz = office::first_child(props, "sz"))
                    s.font_size = std::max(s.font_size, number(office::attribute(sz, "val")) / 2);
                if (xmlNodePtr f = office::first_child(props, "rFonts"))
                    s.font = office::attribute(f, "ascii");
            } else {
                // DrawingML gives sizes in hundredths of a point, so an sz of 1100 is 11 pt.
                s.font_size = std::max(s.font_size, number(office::attribute(props, "sz")) / 100);
                if (xmlNodePtr f = office::first_child(props, "latin"))
                    s.font = office::attribute(f, "typeface");
            }
        }
        lines.push_back(line);
    }
    // The lines are joined with "\n" between them and no trailing break.
    for (std::size_t i = 0; i < lines.size(); ++i)
        s.text += (i ? "\n" : "") + lines[i];
}

// Maps child coordinates to the page: each coordinate is scaled first, then shifted. The default
// is the identity map.
struct transform {
    double dx = 0, dy = 0, sx = 1, sy = 1;
    office::vpoint apply(office::vpoint p) const { return {dx + p.x * sx, dy + p.y * sy}; }
};

// The shapes and connectors of a DrawingML tree (slide, sheet drawing or
// Word group), their child coordinates turned by `t`.
inline void read_dml(xmlNodePtr root, const transform& t, read_drawing& out) {
    // All descendants are gathered kind by kind, so every "sp" comes first, then every "cxnSp",
    // then every "wsp".
    std::vector<xmlNodePtr> nodes;
    for (const char* kind : {"sp", "cxnSp", "wsp"})
        for (xmlNodePtr n : office::descendants(root, kind))
            nodes.push_back(n);
    for (xmlNodePtr n : nodes) {
        const std::string_view name = office::local_name(n);
        const bool word_shape = name == "wsp";
        if (name != "sp" && name != "cxnSp" && !word_shape) continue;
        xmlNodePtr pr = first_desc(n, "cNvPr");
        if (pr == nullptr) continue;
        const std::string id = office::attribute(pr, "id");
        const std::string label = office::attribute(pr, "name");
        // Only drawing objects whose name starts with "Shape " or "Connector " are read; all
        // others are skipped.
        if (!label.starts_with("Shape ") && !label.starts_with("Connector ")) continue;
        xmlNodePtr sp_pr = office::first_child(n, "spPr");
        xmlNodePtr xfrm = sp_pr ? office::first_child(sp_pr, "xfrm") : nullptr;
        // Without an xfrm the object has no position, so it is left out.
        if (xfrm == nullptr) continue;
        xmlNodePtr off = office::first_child(xfrm, "off");
        xmlNodePtr ext = office::first_child(xfrm, "ext");
        // off and ext are in the parent's child space, in EMU. They are turned into points here
        // and mapped through `t` further down.
        const double x = emu_attr(off, "x"), y = emu_attr(off, "y");
        const double w = emu_attr(ext, "cx"), h = emu_attr(ext, "cy");
        xmlNodePtr geom = office::first_child(sp_pr, "prstGeom");
        // A shape without a preset geometry is treated as "rect" when its text rectangle is looked
        // up.
        const std::string preset = geom ? office::attribute(geom, "prst") : "rect";
        // A DrawingML connector is a cxnSp element. In Word it is a wsp that carries cNvCnPr.
        const bool connector =
            name == "cxnSp" || (word_shape && office::first_child(n, "cNvCnPr") != nullptr);
        if (connector) {
            read_connector c;
            c.id = id;
            if (xmlNodePtr st = first_desc(n, "stCxn")) c.from = office::attribute(st, "id");
            if (xmlNodePtr en = first_desc(n, "endCxn")) c.to = office::attribute(en, "id");
            office::dml_elbow e;
            e.preset = preset;
            e.x = x;
            e.y = y;
            e.width = w;
            e.height = h;
            // 5400000 is a quarter turn in OOXML's units of 1/60000 degree. For the flips, only
            // the value "1" counts.
            e.rotated = office::attribute(xfrm, "rot") == "5400000";
            e.flip_h = office::attribute(xfrm, "flipH") == "1";
            e.flip_v = office::attribute(xfrm, "flipV") == "1";
            // office::elbow_points works out the route in child space. Each point is then mapped
            // through `t`, so the route lands in page points like the shapes.
            for (const office::vpoint p : office::elbow_points(e))
                c.path.push_back(t.apply(p));
            out.connectors.push_back(std::move(c));
            continue;
        }
        read_shape s;
        s.id = id;
        // The box corner goes through the full map, while width and height are only scaled.
        const office::vpoint a = t.apply({x, y});
        s.x = a.x;
        s.y = a.y;
        s.width = w * t.sx;
        s.height = h * t.sy;
        // The preset's text area, given relative to the box.
        const office::text_frame f = office::text_rect(preset, s.width, s.height);
        // A Word shape holds bodyPr directly. Other shapes have it deeper, inside txBody.
        xmlNodePtr body = word_shape ? office::first_child(n, "bodyPr") : first_desc(n, "bodyPr");
        // When there is no bodyPr, the insets are 0.
        double l = 0, tp = 0, r = 0, b = 0;
        if (body != nullptr) {
            l = emu_attr(body, "lIns");
            tp = emu_attr(body, "tIns");
            r = emu_attr(body, "rIns");
            b = emu_attr(body, "bIns");
        }
        // The frame is the box corner plus the preset's text area, shrunk by the insets. For
        // example, a box at x = 100 with f.left = 0 and lIns = 7.2 pt gives frame.left = 107.2.
        s.frame = {s.x + f.left + l, s.y + f.top + tp, s.x + f.right - r, s.y + f.bottom - b};
        if (word_shape) {
            if (xmlNodePtr box = office::first_child(n, "txbx")) read_paragraphs(box, true, s);
        } else if (xmlNodePtr tx = office::first_child(n, "txBody")) {
            read_paragraphs(tx, false, s);
        }
        out.shapes.push_back(std::move(s));
    }
}

// Visio ShapeSheet cells hold inches, and callers multiply by 72 to get points. A missing or
// unparseable cell gives `fallback`.
inline double cell(xmlNodePtr shape, std::string_view name, double fallback) {
    for (xmlNodePtr c : office::children(shape, "Cell"))
        if (office::attribute(c, "N") == name) return number(office::attribute(c, "V"), fallback);
    return fallback;
}
// The first Section child with this N, or nullptr.
inline xmlNodePtr section(xmlNodePtr shape, std::string_view name) {
    for (xmlNodePtr s : office::children(shape, "Section"))
        if (office::attribute(s, "N") == name) return s;
    return nullptr;
}

// The outline of a shape's first geometry on the page: its lines, and its
// arcs (bulge A from the chord's middle) in eight straight steps.
inline std::vector<office::vpoint> outline_of(xmlNodePtr shape, office::vpoint origin) {
    // Only MoveTo, LineTo and ArcTo rows add points; other row types are ignored. Points are the
    // shape's local X and Y in inches, moved to `origin` in points.
    std::vector<office::vpoint> out;
    xmlNodePtr g = section(shape, "Geometry");
    if (g == nullptr) return out;
    for (xmlNodePtr row : office::children(g, "Row")) {
        const std::string type = office::attribute(row, "T");
        const office::vpoint p{origin.x + cell(row, "X", 0) * 72, origin.y + cell(row, "Y", 0) * 72};
        // An ArcTo with no earlier point only adds its end point.
        if (type == "ArcTo" && !out.empty()) {
            const office::vpoint a = out.back();
            const double bulge = cell(row, "A", 0) * 72;
            const double dx = p.x - a.x, dy = p.y - a.y, len = std::hypot(dx, dy);
            // A positive bulge turns counter-clockwise (y up): it stands right
            // of the way from a to p.
            const office::vpoint normal =
                len > 0 ? office::vpoint{dy / len, -dx / len} : office::vpoint{0, 0};
            // Seven inner points at t = 1/8 … 7/8 follow a parabola that reaches the full bulge at
            // the middle. With A = 0.1 in (7.2 pt), i = 4 gives an offset of 7.2 × 4 × 0.5 × 0.5 =
            // 7.2. The end point added below makes the eighth step.
            for (int i = 1; i < 8; ++i) {
                const double t = i / 8.0, b = bulge * 4 * t * (1 - t);
                out.push_back({a.x + dx * t + normal.x * b, a.y + dy * t + normal.y * b});
            }
        }
        if (type == "MoveTo" || type == "LineTo" || type == "ArcTo") out.push_back(p);
    }
    return out;
}

// Whether a point lies inside a polygon, or within `e` of its edges.
inline bool inside_outline(const std::vector<office::vpoint>& poly, office::vpoint p, double e) {
    // Even-odd ray casting over the closed polygon. j starts at the last point, so the closing
    // edge is included. The only caller passes at least three points.
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const office::vpoint a = poly[i], b = poly[j];
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        // t is the projection of p onto the edge, clamped to its ends. A zero-length edge is
        // measured from a.
        const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
        if (std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy) <= e) return true;
        // Only edges that straddle p's height are tested, so dy is never 0 in the division. Each
        // crossing left of... rather, each crossing right of p flips the result.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * dx / dy) in = !in;
    }
    return in;
}

// Two passes. First the masters' looks are read; then the first page part's connectors and master
// shapes are read, with Connect rows naming their glued ends.
inline void read_visio(const office::package& pkg, read_drawing& out) {
    // The masters' fonts and margins, by master id.
    struct look {
        std::string font = "Arial";
        double size = 8, margin = 0;
        bool left_aligned = false;
    };
    // Keyed by the master's ID attribute, which page shapes name in their Master attribute.
    std::map<std::string, look> looks;
    const std::string masters = "visio/masters/masters.xml";
    if (pkg.has_part(masters)) {
        const office::xml_doc doc(pkg.part(masters), masters);
        const auto rels = pkg.relationships(masters);
        for (xmlNodePtr m : office::children(doc.root(), "Master")) {
            xmlNodePtr rel = office::first_child(m, "Rel");
            if (rel == nullptr) continue;
            // The Rel's r:id is looked up among the relationships of masters.xml to find the
            // master's own part.
            const std::string rid = office::attribute_ns(
                rel, "id", "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
            for (const auto& r : rels) {
                if (r.id != rid) continue;
                const std::string part = office::package::target_part(masters, r.target);
                if (!pkg.has_part(part)) continue;
                const office::xml_doc md(pkg.part(part), part);
                xmlNodePtr shape = first_desc(md.root(), "Shape");
                look l;
                if (shape != nullptr) {
                    // Only the first Character row and the first Paragraph row are read.
                    if (xmlNodePtr ch = section(shape, "Character"))
                        if (xmlNodePtr row = office::first_child(ch, "Row")) {
                            for (xmlNodePtr c : office::children(row, "Cell")) {
                                if (office::attribute(c, "N") == "Font") l.font = office::attribute(c, "V");
                                if (office::attribute(c, "N") == "Size")
                                    l.size = number(office::attribute(c, "V")) * 72;
                            }
                        }
                    // The largest of the four margins is applied later to every side of the text
                    // frame.
                    for (const char* side : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"})
                        l.margin = std::max(l.margin, cell(shape, side, 0) * 72);
                    if (xmlNodePtr para = section(shape, "Paragraph"))
                        if (xmlNodePtr row = office::first_child(para, "Row"))
                            l.left_aligned = cell(row, "HorzAlign", 1) == 0;
                }
                // A master whose part cannot be found gets no entry. Looking it up later yields a
                // default look: Arial, 8 pt, no margin.
                looks[office::attribute(m, "ID")] = l;
            }
        }
    }
    std::string page;
    // Only the first page part in part_names order is read.
    for (const std::string& name : pkg.part_names())
        if (name.starts_with("visio/pages/page") && name.ends_with(".xml")) {
            page = name;
            break;
        }
    if (page.empty()) return;
    const office::xml_doc doc(pkg.part(page), page);
    xmlNodePtr shapes = office::first_child(doc.root(), "Shapes");
    // For each connector sheet, the pair holds the shapes glued to its begin and its end. A
    // Connect from the "EndX" cell sets the end; a Connect from any other cell sets the begin.
    std::map<std::string, std::pair<std::string, std::string>> ends;
    if (xmlNodePtr connects = office::first_child(doc.root(), "Connects"))
        for (xmlNodePtr c : office::children(connects, "Connect")) {
            auto& e = ends[office::attribute(c, "FromSheet")];
            const std::string to = office::attribute(c, "ToSheet");
            const std::string which = office::attribute(c, "FromCell");
            (which == "EndX" ? e.second : e.first) = to;
        }
    for (xmlNodePtr n : office::children(shapes, "Shape")) {
        const std::string id = office::attribute(n, "ID");
        const double pin_x = cell(n, "PinX", 0) * 72, pin_y = cell(n, "PinY", 0) * 72;
        const double w = cell(n, "Width", 0) * 72, h = cell(n, "Height", 0) * 72;
        // The local pin defaults to the box's centre. For example, PinX = 2 in with Width = 1 in
        // gives an origin x of 144 − 36 = 108 pt.
        const double lx = cell(n, "LocPinX", w / 72 / 2) * 72, ly = cell(n, "LocPinY", h / 72 / 2) * 72;
        const double ox = pin_x - lx, oy = pin_y - ly; // the local origin on the page
        // A shape that has a BeginX cell is read as a connector; -1e9 marks the cell as absent.
        if (cell(n, "BeginX", -1e9) != -1e9) {
            read_connector c;
            c.id = id;
            // operator[] gives an empty pair for a connector that no Connect row names.
            c.from = ends[id].first;
            c.to = ends[id].second;
            // Every row of the first Geometry section adds a point, whatever its type, moved from
            // local inches to the page.
            if (xmlNodePtr g = section(n, "Geometry"))
                for (xmlNodePtr row : office::children(g, "Row"))
                    c.path.push_back({ox + cell(row, "X", 0) * 72, oy + cell(row, "Y", 0) * 72});
            out.connectors.push_back(std::move(c));
            continue;
        }
        if (!office::has_attribute(n, "Master")) continue; // the template's own shapes
        const look l = looks[office::attribute(n, "Master")];
        read_shape s;
        s.id = id;
        s.x = ox;
        s.y = oy;
        s.width = w;
        s.height = h;
        // Text-block cells default to the whole box, centred. With w = 72 pt and no Txt cells, tw
        // = 72 and tx = 36 − 36 = 0.
        const double tw = cell(n, "TxtWidth", w / 72) * 72, th = cell(n, "TxtHeight", h / 72) * 72;
        const double tx = cell(n, "TxtPinX", w / 72 / 2) * 72 - cell(n, "TxtLocPinX", tw / 72 / 2) * 72;
        const double ty = cell(n, "TxtPinY", h / 72 / 2) * 72 - cell(n, "TxtLocPinY", th / 72 / 2) * 72;
        // The frame's top and bottom are only used through their difference and their middle, so
        // Visio's upward y does not change the room it gives.
        s.frame = {ox + tx + l.margin, oy + ty + l.margin, ox + tx + tw - l.margin,
                   oy + ty + th - l.margin};
        if (xmlNodePtr text = office::first_child(n, "Text")) s.text = office::text_of(text);
        s.font = l.font;
        s.font_size = l.size;
        s.line_spacing = office::visio_line_spacing;
        s.left_aligned = l.left_aligned;
        s.outline = outline_of(n, {ox, oy});
        out.shapes.push_back(std::move(s));
    }
}

// How far two paths that end at the same point run together back from
// that end, along both.
inline double common_tail(std::vector<office::vpoint> a, std::vector<office::vpoint> b, double e) {
    // Copies are reversed so that the walk starts at the shared end. The result is 0 when either
    // path has fewer than two points or the ends are more than e apart.
    std::reverse(a.begin(), a.end());
    std::reverse(b.begin(), b.end());
    if (a.size() < 2 || b.size() < 2 || std::hypot(a[0].x - b[0].x, a[0].y - b[0].y) > e) return 0;
    office::vpoint p = a[0];
    double run = 0;
    std::size_t i = 1, j = 1;
    // Each step advances p along both paths by the shorter remaining length, as long as their unit
    // directions agree. Vertices within e of p are skipped. For example, with a ending
    // (0,10)→(0,0) and b ending (5,4)→(0,4)→(0,0), the run is 4 and the walk stops at (0,4), where
    // b turns.
    while (i < a.size() && j < b.size()) {
        const double la = std::hypot(a[i].x - p.x, a[i].y - p.y);
        const double lb = std::hypot(b[j].x - p.x, b[j].y - p.y);
        if (la <= e) { ++i; continue; }
        if (lb <= e) { ++j; continue; }
        const office::vpoint da{(a[i].x - p.x) / la, (a[i].y - p.y) / la};
        const office::vpoint db{(b[j].x - p.x) / lb, (b[j].y - p.y) / lb};
        if (std::abs(da.x - db.x) > 1e-6 || std::abs(da.y - db.y) > 1e-6) break;
        const double step = std::min(la, lb);
        p = {p.x + da.x * step, p.y + da.y * step};
        run += step;
    }
    return run;
}

// How far along a path a point on it lies from the path's end; -1 off it.
inline double to_end(const std::vector<office::vpoint>& path, office::vpoint q, double e) {
    // Segments are walked from the last one back. `after` sums the lengths already passed, and the
    // matching segment adds the part from q to its end. With the path (0,0),(10,0),(10,10) and q =
    // (5,0), the result is 10 + 10 × 0.5 = 15.
    double after = 0;
    for (std::size_t i = path.size(); i-- > 1;) {
        const office::vpoint a = path[i - 1], b = path[i];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const double t = len > 0 ? ((q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y)) / (len * len) : 0;
        const office::vpoint f{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        // The tolerance on t is e measured along the segment, so a point up to e past either end
        // still counts as on it.
        if (t >= -e / std::max(len, e) && t <= 1 + e / std::max(len, e) &&
            std::hypot(q.x - f.x, q.y - f.y) <= e)
            return after + len * (1 - t);
        after += len;
    }
    return -1;
}

// Pairs of connectors that run along the same stretch of line, unless they
// join: both end at the same shape, at the same point, and run together from
// where they meet to that end.
inline void shared_runs(const read_drawing& d, double e, std::vector<std::string>& faults) {
    // Horizontal and vertical pieces are bucketed by their fixed coordinate, rounded to 0.1 pt,
    // and only pieces in the same bucket are compared. Each unordered pair of connectors is
    // reported at most once.
    struct run {
        int connector;
        double from, to; // along the line
    };
    // Horizontal pieces by their y, vertical ones by their x.
    std::map<long long, std::vector<run>> lines[2];
    for (std::size_t k = 0; k < d.connectors.size(); ++k) {
        const auto& path = d.connectors[k].path;
        for (std::size_t i = 1; i < path.size(); ++i) {
            const office::vpoint a = path[i - 1], b = path[i];
            // A 1e-6 tolerance decides whether a piece is axis aligned.
            const bool vertical = std::abs(a.x - b.x) <= 1e-6;
            const bool horizontal = std::abs(a.y - b.y) <= 1e-6;
            if (vertical == horizontal) continue; // a point, or a slant
            const double at = vertical ? a.x : a.y;
            const double p = vertical ? a.y : a.x, q = vertical ? b.y : b.x;
            lines[vertical][std::llround(at * 10)].push_back(
                {static_cast<int>(k), std::min(p, q), std::max(p, q)});
        }
    }
    std::map<std::pair<int, int>, bool> told;
    for (int vertical = 0; vertical < 2; ++vertical)
        for (auto& [key, runs] : lines[vertical]) {
            // Runs are sorted by start. The inner loop stops at the first run that starts at or
            // after runs[i].to − e; that run and all later ones overlap by at most e.
            std::sort(runs.begin(), runs.end(), [](const run& x, const run& y) { return x.from < y.from; });
            for (std::size_t i = 0; i < runs.size(); ++i)
                for (std::size_t j = i + 1; j < runs.size() && runs[j].from < runs[i].to - e; ++j) {
                    const run& x = runs[i];
                    const run& y = runs[j];
                    if (x.connector == y.connector) continue;
                    const double lo = std::max(x.from, y.from), hi = std::min(x.to, y.to);
                    // Overlaps of e or less count as touching.
                    if (hi - lo <= e) continue;
                    const read_connector& c1 = d.connectors[x.connector];
                    const read_connector& c2 = d.connectors[y.connector];
                    // The line's coordinate is recovered from the key, so it is rounded to 0.1 pt.
                    const double at = key / 10.0;
                    const office::vpoint p = vertical ? office::vpoint{at, lo} : office::vpoint{lo, at};
                    const office::vpoint q = vertical ? office::vpoint{at, hi} : office::vpoint{hi, at};
                    // Joined: both run on together to the same end; or both
                    // leave the same point of one shape and run together until
                    // they part (a Visio switch's lines to its cases, each
                    // glued to the switch).
                    const auto together = [&](const std::vector<office::vpoint>& a,
                                              const std::vector<office::vpoint>& b) {
                        // Both ends of the shared stretch must lie on path a. Their distances to
                        // the end must agree on both paths within e. Both must lie within the run
                        // the paths share back from that end.
                        const double tail = common_tail(a, b, e);
                        const double p1 = to_end(a, p, e), p2 = to_end(b, p, e);
                        const double q1 = to_end(a, q, e), q2 = to_end(b, q, e);
                        return p1 >= 0 && q1 >= 0 && std::abs(p1 - p2) <= e &&
                               std::abs(q1 - q2) <= e && std::max(p1, q1) <= tail + e;
                    };
                    bool joined = false;
                    if (!c1.path.empty() && !c2.path.empty()) {
                        // With a common end shape, the paths are compared from their ends. With a
                        // common start shape, they are compared reversed, so that the shared start
                        // becomes the end that common_tail and to_end measure from.
                        if (!c1.to.empty() && c1.to == c2.to) joined = together(c1.path, c2.path);
                        if (!joined && !c1.from.empty() && c1.from == c2.from)
                            joined = together({c1.path.rbegin(), c1.path.rend()},
                                              {c2.path.rbegin(), c2.path.rend()});
                    }
                    const auto pair = std::minmax(x.connector, y.connector);
                    // told.emplace fails for a pair already reported, so a second shared stretch
                    // of the same pair is not listed again.
                    if (joined || !told.emplace(pair, true).second) continue;
                    faults.push_back("connectors " + c1.id + " and " + c2.id +
                                     " run along the same line for " + std::to_string(hi - lo) +
                                     " pt");
                }
        }
}

} // namespace drawing_check_detail

// The drawing of a written .vsdx, .docx, .xlsx or .pptx.
inline read_drawing read_office_drawing(const office::package& pkg) {
    using namespace drawing_check_detail;
    // A package with visio/document.xml is read as Visio only. Otherwise every slide and sheet
    // drawing is read with the identity map, and each Word group is read with its own map.
    read_drawing out;
    if (pkg.has_part("visio/document.xml")) {
        read_visio(pkg, out);
        return out;
    }
    for (const std::string& name : pkg.part_names()) {
        const bool slide = name.starts_with("ppt/slides/slide") && name.ends_with(".xml");
        const bool sheet = name.starts_with("xl/drawings/drawing") && name.ends_with(".xml");
        if (slide || sheet) {
            const office::xml_doc doc(pkg.part(name), name);
            read_dml(doc.root(), {}, out);
        }
        if (name == "word/document.xml") {
            const office::xml_doc doc(pkg.part(name), name);
            // Each group (a page of the drawing) below the one before.
            double below = 0;
            for (xmlNodePtr group : office::descendants(doc.root(), "wgp")) {
                transform t;
                xmlNodePtr xfrm = first_desc(first_desc(group, "grpSpPr"), "xfrm");
                if (xfrm != nullptr) {
                    xmlNodePtr ext = office::first_child(xfrm, "ext");
                    xmlNodePtr chext = office::first_child(xfrm, "chExt");
                    xmlNodePtr choff = office::first_child(xfrm, "chOff");
                    // The scale is ext / chExt, applied only when both chExt sides are positive;
                    // otherwise it stays 1.
                    if (ext && chext && emu_attr(chext, "cx") > 0 && emu_attr(chext, "cy") > 0) {
                        t.sx = emu_attr(ext, "cx") / emu_attr(chext, "cx");
                        t.sy = emu_attr(ext, "cy") / emu_attr(chext, "cy");
                    }
                    if (choff) {
                        // The child offset chOff lands on the group's corner, 0. The group's own
                        // off is not read.
                        t.dx = -emu_attr(choff, "x") * t.sx;
                        t.dy = -emu_attr(choff, "y") * t.sy;
                    }
                    t.dy += below;
                    if (ext) below += emu_attr(ext, "cy") + 100;
                }
                read_dml(group, t, out);
            }
        }
    }
    return out;
}

// What misleads in a drawing, one line per fault.
inline std::vector<std::string> drawing_faults(const read_drawing& d) {
    // Four checks run in order: connectors crossing shapes, shared runs, overlapping shapes, and
    // text that does not fit. Each fault is one line.
    std::vector<std::string> faults;
    const double e = 0.5; // touching, and rounding to the file's units, is not a fault
    // Tests the piece's bounding box against the shape's box shrunk by e on every side. For
    // horizontal and vertical pieces, the bounding box is the piece itself.
    const auto inside = [&](const read_shape& s, office::vpoint a, office::vpoint b) {
        const double l = std::min(a.x, b.x), r = std::max(a.x, b.x);
        const double t = std::min(a.y, b.y), bt = std::max(a.y, b.y);
        return r > s.x + e && l < s.x + s.width - e && bt > s.y + e && t < s.y + s.height - e;
    };
    for (const read_connector& c : d.connectors) {
        for (std::size_t i = 1; i < c.path.size(); ++i)
            for (const read_shape& s : d.shapes) {
                // The shapes a connector is glued to are skipped, since its ends touch them.
                if (s.id == c.from || s.id == c.to) continue;
                // One line is added per segment and shape, so a connector may cross one shape in
                // several lines.
                if (inside(s, c.path[i - 1], c.path[i]))
                    faults.push_back("connector " + c.id + " crosses shape " + s.id +
                                     (s.text.empty() ? "" : " (" + s.text.substr(0, 40) + ")"));
            }
    }
    drawing_check_detail::shared_runs(d, e, faults);
    std::vector<const read_shape*> by_x;
    for (const read_shape& s : d.shapes)
        by_x.push_back(&s);
    // Sweep by left edge. The inner loop ends at the first shape whose left is at or beyond i's
    // right minus e, so each pair is tested once.
    std::sort(by_x.begin(), by_x.end(), [](auto a, auto b) { return a->x < b->x; });
    for (std::size_t i = 0; i < by_x.size(); ++i)
        for (std::size_t j = i + 1; j < by_x.size() && by_x[j]->x < by_x[i]->x + by_x[i]->width - e; ++j) {
            const read_shape& a = *by_x[i];
            const read_shape& b = *by_x[j];
            if (b.y < a.y + a.height - e && a.y < b.y + b.height - e)
                faults.push_back("shapes " + a.id + " and " + b.id + " overlap");
        }
    for (const read_shape& s : d.shapes) {
        if (s.text.empty()) continue;
        office::text_extent x =
            office::measure_text(s.text, s.font_size, office::face_of(s.font, false));
        // The measured height is for single spacing, so it is scaled by the shape's line spacing.
        x.height *= s.line_spacing;
        const double room_w = s.frame.right - s.frame.left, room_h = s.frame.bottom - s.frame.top;
        // Where the text stands: centred up and down, left aligned or centred.
        bool outside = false;
        // Only shapes with an outline, which only read_visio sets, get this test. Nine points
        // along each side of the placed text block must lie inside the outline or within e of it.
        if (s.outline.size() >= 3) {
            const double left = s.left_aligned ? s.frame.left
                                               : (s.frame.left + s.frame.right - x.width) / 2;
            const double top = (s.frame.top + s.frame.bottom - x.height) / 2;
            for (int i = 0; i <= 8 && !outside; ++i)
                for (const double y : {top, top + x.height})
                    outside |= !drawing_check_detail::inside_outline(
                        s.outline, {left + x.width * i / 8, y}, e);
            for (int i = 0; i <= 8 && !outside; ++i)
                for (const double xx : {left, left + x.width})
                    outside |= !drawing_check_detail::inside_outline(
                        s.outline, {xx, top + x.height * i / 8}, e);
        }
        // A text running out of its outline is reported in place of the size check. Otherwise the
        // text must fit the frame within e in both directions.
        if (outside)
            faults.push_back("the text of shape " + s.id + " (" + s.text.substr(0, 40) +
                             ") runs out of its outline");
        else if (x.width > room_w + e || x.height > room_h + e)
            faults.push_back("the text of shape " + s.id + " (" + s.text.substr(0, 40) +
                             ") needs " + std::to_string(x.width) + " x " + std::to_string(x.height) +
                             " pt, its shape holds " + std::to_string(room_w) + " x " +
                             std::to_string(room_h));
    }
    return faults;
}

} // namespace quill::fixtures
