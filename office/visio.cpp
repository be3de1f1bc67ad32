/*
 * Builds, reads and edits Visio packages. new_visio_package and add_master write a minimal drawing
 * or stencil and its masters. visio_stencil lists a package's masters. visio_drawing opens a
 * drawing's first page and keeps shape_records and master_records beside the XML. It drops master
 * shapes, adds text boxes, glues connectors between shapes, and measures and moves them.
 * to_package writes the edited pages, page and masters back. A small formula_reader evaluates the
 * simple cell formulas (sizes, arithmetic, MIN/MAX/ABS/GUARD, units) so that cells get values as
 * well as formulas. Sizes are inches with y upward. Each new shape goes through new_shape, which
 * keeps shapes_ and shape_index_ in step.
 */
#include "office/visio.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

namespace quill::office {

namespace {

constexpr std::string_view r_ns =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view rel_document =
    "http://schemas.microsoft.com/visio/2010/relationships/document";
constexpr std::string_view rel_pages =
    "http://schemas.microsoft.com/visio/2010/relationships/pages";
constexpr std::string_view rel_page = "http://schemas.microsoft.com/visio/2010/relationships/page";
constexpr std::string_view rel_masters =
    "http://schemas.microsoft.com/visio/2010/relationships/masters";
constexpr std::string_view rel_master =
    "http://schemas.microsoft.com/visio/2010/relationships/master";
constexpr std::string_view rel_windows =
    "http://schemas.microsoft.com/visio/2010/relationships/windows";

constexpr std::string_view type_drawing = "application/vnd.ms-visio.drawing.main+xml";
constexpr std::string_view type_stencil = "application/vnd.ms-visio.stencil.main+xml";
constexpr std::string_view type_pages = "application/vnd.ms-visio.pages+xml";
constexpr std::string_view type_page = "application/vnd.ms-visio.page+xml";
constexpr std::string_view type_masters = "application/vnd.ms-visio.masters+xml";
constexpr std::string_view type_master = "application/vnd.ms-visio.master+xml";
constexpr std::string_view type_windows = "application/vnd.ms-visio.windows+xml";
constexpr std::string_view type_core = "application/vnd.openxmlformats-package.core-properties+xml";
constexpr std::string_view type_app =
    "application/vnd.openxmlformats-officedocument.extended-properties+xml";
constexpr std::string_view type_custom =
    "application/vnd.openxmlformats-officedocument.custom-properties+xml";
constexpr std::string_view custom_ns =
    "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties";
constexpr std::string_view vt_ns =
    "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
// The custom property to_package adds, once, to the document's custom properties.
constexpr std::string_view recalc_property = "RecalcDocument";

// Points per inch, and the units a formula's number may carry.
constexpr double points_per_inch = 72;

// Used wherever names are compared, so master names and formula words match regardless of case.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// ---- formulas -----------------------------------------------------------------------

class formula_reader {
public:
    // Only a view of `text` is kept, so the text must outlive run(); width and height stand in for
    // the names Width and Height.
    formula_reader(std::string_view text, double width, double height)
        : text_(text), width_(width), height_(height) {}

    // The whole text must be consumed: "1+2)" evaluates 3 but stops at ')', so it yields nullopt.
    std::optional<double> run() {
        const auto value = expression(0);
        skip();
        if (!value || pos_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    // Bounds the nesting of parentheses, unary signs and function arguments, so a deeply nested
    // formula fails rather than recursing without end.
    static constexpr int max_depth = 64;

    void skip() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    // Leading white space is skipped; on a mismatch pos_ stays after that space and nothing else
    // is consumed.
    bool take(char c) {
        skip();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Reads letters, digits and underscores, lowercased, so "Width" and "WIDTH" both read as
    // "width"; it returns "" when no such character follows.
    std::string word() {
        skip();
        const std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        return lower(text_.substr(start, pos_ - start));
    }

    // Left to right over + and -, so "5-2-1" gives 2; a failing term on either side fails the
    // whole expression.
    std::optional<double> expression(int depth) {
        if (depth > max_depth) return std::nullopt;
        auto value = term(depth);
        while (value) {
            if (take('+')) {
                const auto rhs = term(depth);
                if (!rhs) return std::nullopt;
                *value += *rhs;
            } else if (take('-')) {
                const auto rhs = term(depth);
                if (!rhs) return std::nullopt;
                *value -= *rhs;
            } else {
                break;
            }
        }
        return value;
    }

    // Binds tighter than + and -, also left to right: "6/2*3" gives 9; dividing by zero yields
    // nullopt rather than an infinity.
    std::optional<double> term(int depth) {
        auto value = factor(depth);
        while (value) {
            if (take('*')) {
                const auto rhs = factor(depth);
                if (!rhs) return std::nullopt;
                *value *= *rhs;
            } else if (take('/')) {
                const auto rhs = factor(depth);
                if (!rhs || *rhs == 0) return std::nullopt;
                *value /= *rhs;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<double> factor(int depth) {
        if (depth > max_depth) return std::nullopt;
        // Each unary sign adds a level of depth, so a long run such as "----1" also counts against
        // max_depth.
        if (take('-')) {
            const auto v = factor(depth + 1);
            return v ? std::optional<double>(-*v) : std::nullopt;
        }
        if (take('+')) return factor(depth + 1);
        if (take('(')) {
            const auto v = expression(depth + 1);
            if (!v || !take(')')) return std::nullopt;
            return v;
        }
        skip();
        // A digit or '.' starts a number with an optional unit; anything else must be a name.
        if (pos_ < text_.size() &&
            (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.'))
            return number();
        // An unknown name, or an empty word such as at "*2" or a cell reference like
        // "BeginX+EndX", falls through to nullopt.
        const std::string name = word();
        if (name == "width") return width_;
        if (name == "height") return height_;
        // Arguments are comma-separated expressions: MIN and MAX take any count, so "max(1,
        // width)" with width 3 gives 3; ABS and GUARD take exactly one, and GUARD passes its value
        // through.
        if (name == "min" || name == "max" || name == "abs" || name == "guard") {
            if (!take('(')) return std::nullopt;
            std::vector<double> args;
            do {
                const auto v = expression(depth + 1);
                if (!v) return std::nullopt;
                args.push_back(*v);
            } while (take(','));
            if (!take(')') || args.empty()) return std::nullopt;
            if (name == "min") return *std::min_element(args.begin(), args.end());
            if (name == "max") return *std::max_element(args.begin(), args.end());
            if (args.size() != 1) return std::nullopt;
            return name == "abs" ? std::abs(args[0]) : args[0];
        }
        return std::nullopt;
    }

    // The result is in inches: "36pt" gives 0.5, "25.4mm" and "2.54cm" give 1, and "in", "in_f" or
    // no unit leave the number as is; the unit may follow after spaces.
    std::optional<double> number() {
        double value = 0;
        const char* first = text_.data() + pos_;
        const auto [end, ec] = std::from_chars(first, text_.data() + text_.size(), value);
        if (ec != std::errc()) return std::nullopt;
        pos_ += static_cast<std::size_t>(end - first);
        const std::size_t before = pos_;
        const std::string unit = word();
        if (unit.empty() || unit == "in" || unit == "in_f") return value;
        if (unit == "pt") return value / points_per_inch;
        if (unit == "mm") return value / 25.4;
        if (unit == "cm") return value / 2.54;
        // Any other word after a number makes the whole formula fail.
        pos_ = before;
        return std::nullopt;
    }

    std::string_view text_;
    double width_, height_;
    std::size_t pos_ = 0;
};

// ---- cells --------------------------------------------------------------------------

xmlNodePtr find_cell(xmlNodePtr parent, std::string_view name) {
    // Only direct children are searched, so a cell in a Section row is found only when `parent` is
    // that Row.
    for (xmlNodePtr c = parent->children; c != nullptr; c = c->next)
        if (is_element(c, "Cell") && attribute(c, "N") == name) return c;
    return nullptr;
}

// The first child that cells must stay in front of.
xmlNodePtr first_after_cells(xmlNodePtr shape) {
    // Inside a Shape, Cell elements must come before these children; null means none is present,
    // and new cells are then appended.
    for (xmlNodePtr c = shape->children; c != nullptr; c = c->next)
        if (is_element(c, "Text") || is_element(c, "Data1") || is_element(c, "Data2") ||
            is_element(c, "Data3") || is_element(c, "ForeignData") || is_element(c, "Shapes"))
            return c;
    return nullptr;
}

xmlNodePtr put_cell(xmlNodePtr parent, std::string_view name, std::string_view value,
                    std::string_view formula = {}, std::string_view unit = {}) {
    // An existing cell of that name is updated in place, so a name never gets two cells.
    xmlNodePtr cell = find_cell(parent, name);
    if (cell == nullptr) {
        xmlNodePtr before = first_after_cells(parent);
        cell = before != nullptr ? add_child_before(before, "Cell") : add_child(parent, "Cell");
        set_attribute(cell, "N", name);
    }
    // V is always overwritten, but F and U only when given; a call without a formula keeps any
    // formula the cell already had.
    set_attribute(cell, "V", value);
    if (!formula.empty()) set_attribute(cell, "F", formula);
    if (!unit.empty()) set_attribute(cell, "U", unit);
    return cell;
}

xmlNodePtr put_cell(xmlNodePtr parent, std::string_view name, double value,
                    std::string_view formula = {}) {
    // Written through cell_number, so a non-finite value is stored as "0".
    return put_cell(parent, name, cell_number(value), formula);
}

double cell_value(xmlNodePtr parent, std::string_view name, double fallback) {
    // A null parent, a missing cell or a V that does not start with a number all give `fallback`;
    // "1.5abc" still reads 1.5, because trailing text is allowed here.
    xmlNodePtr cell = parent == nullptr ? nullptr : find_cell(parent, name);
    if (cell == nullptr) return fallback;
    const std::string v = attribute(cell, "V");
    double value = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    return ec == std::errc() ? value : fallback;
}

// A cell's value for a shape of width w and height h: its formula when we can
// evaluate it, else its value scaled by `scale`.
double cell_for_size(xmlNodePtr cell, double w, double h, double scale) {
    // A formula is evaluated at the shape's own size first; one that refers to other cells fails
    // and falls back to V times `scale`, e.g. V 0.5 on a 1-wide master at width 2 with scale 2
    // gives 1.
    const std::string formula = attribute(cell, "F");
    if (!formula.empty())
        if (const auto v = evaluate_formula(formula, w, h)) return *v;
    const std::string v = attribute(cell, "V");
    double value = 0;
    // A V that does not parse leaves `value` at 0, so the result is then 0 whatever the scale.
    std::from_chars(v.data(), v.data() + v.size(), value);
    return value * scale;
}

xmlNodePtr section_row(xmlNodePtr section, int ix) {
    for (xmlNodePtr row : children(section, "Row"))
        if (attribute(row, "IX") == std::to_string(ix)) return row;
    return nullptr;
}

xmlNodePtr section_of(xmlNodePtr shape, std::string_view name) {
    // The first Section with that N; later ones of the same name are not looked at.
    for (xmlNodePtr s : children(shape, "Section"))
        if (attribute(s, "N") == name) return s;
    return nullptr;
}

int int_attribute(xmlNodePtr node, std::string_view name, int fallback) {
    const std::string v = attribute(node, name);
    int value = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The whole attribute must be an int: a missing attribute, "" or "3a" gives `fallback`.
    return ec == std::errc() && end == v.data() + v.size() ? value : fallback;
}

// A stable GUID made from a name, so that a stencil's masters keep their ids
// from one build to the next.
std::string guid_of(std::string_view name, std::uint64_t salt) {
    // Two 64-bit hashes of the name's bytes, seeded by `salt`; the same name and salt always give
    // the same text, and add_master's salts 1 and 2 give UniqueID and BaseID different values.
    std::uint64_t a = 1469598103934665603ULL ^ salt, b = 1099511628211ULL + salt;
    for (const char c : name) {
        a = (a ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        b = (b + static_cast<unsigned char>(c)) * 6364136223846793005ULL + 1442695040888963407ULL;
    }
    char text[40];
    // The third group carries version nibble 4 and the fourth group the variant bits 10, so the
    // text has the layout of a random (version 4) UUID in braces.
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}",
                  static_cast<unsigned>(a >> 32), static_cast<unsigned>((a >> 16) & 0xFFFF),
                  static_cast<unsigned>(0x4000 | (a & 0x0FFF)),
                  static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return text;
}

xml_doc visio_root(std::string_view name) {
    xml_doc doc = xml_doc::with_root(name, visio_ns);
    // The r prefix is declared on the root up front, so r:id attributes written later by
    // set_rel_id resolve to it.
    xmlNewNs(doc.root(), reinterpret_cast<const xmlChar*>(std::string(r_ns).c_str()),
             reinterpret_cast<const xmlChar*>("r"));
    // Sets xml:space="preserve" on the root, so white space in shape texts survives parsing and
    // saving.
    xmlNodeSetSpacePreserve(doc.root(), 1);
    return doc;
}

void set_rel_id(xmlNodePtr rel, std::string_view id) {
    // Relies on the r namespace that visio_root declares on the document's root.
    set_attribute_ns(rel, "r", "id", id);
}

std::string document_part_of(const package& pkg, const std::string& what) {
    // The Visio document part is found from the package-level document relationship; `what` names
    // the source in the error.
    const std::string document = pkg.related_part("", rel_document);
    if (document.empty() || !pkg.has_part(document))
        throw office_error(what + " holds no Visio document");
    return document;
}

// A section of one row (Character, Paragraph) on a shape or style: the row.
xmlNodePtr add_single_row(xmlNodePtr parent, std::string_view section) {
    // Always appends a new Section and does not look for an existing one, so two calls with the
    // same name give two sections.
    xmlNodePtr s = add_child(parent, "Section");
    set_attribute(s, "N", section);
    xmlNodePtr row = add_child(s, "Row");
    set_attribute(row, "IX", "0");
    return row;
}

void add_geometry(xmlNodePtr shape, const std::vector<vpoint>& points, bool closed_fill) {
    xmlNodePtr geometry = add_child(shape, "Section");
    set_attribute(geometry, "N", "Geometry");
    set_attribute(geometry, "IX", "0");
    // An open path (`closed_fill` false) gets NoFill 1; the point rows follow these flag cells.
    put_cell(geometry, "NoFill", closed_fill ? "0" : "1");
    put_cell(geometry, "NoLine", "0");
    put_cell(geometry, "NoShow", "0");
    put_cell(geometry, "NoSnap", "0");
    for (std::size_t i = 0; i < points.size(); ++i) {
        xmlNodePtr row = add_child(geometry, "Row");
        // The first point starts the path and each later one draws a straight segment to it; rows
        // are numbered from 1, and no points leaves only the flag cells.
        set_attribute(row, "T", i == 0 ? "MoveTo" : "LineTo");
        set_attribute(row, "IX", std::to_string(i + 1));
        put_cell(row, "X", points[i].x);
        put_cell(row, "Y", points[i].y);
    }
}

} // namespace

// ---- public helpers ------------------------------------------------------------------

void vbounds::add(vpoint p) {
    // The first point sets all four edges and clears `empty`; later points only widen them, with y
    // growing upward so bottom is the minimum.
    if (empty) {
        left = right = p.x;
        bottom = top = p.y;
        empty = false;
        return;
    }
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
}

std::optional<double> evaluate_formula(std::string_view formula, double width, double height) {
    // A leading '=' is dropped, so "=Width*0.5" and "Width*0.5" read the same.
    if (!formula.empty() && formula.front() == '=') formula.remove_prefix(1);
    const auto value = formula_reader(formula, width, height).run();
    // Overflow such as "1e308*10" yields nullopt rather than an infinity.
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

// Eight decimals, then trailing zeros and a bare dot are removed: 0.5 gives "0.5", 3 gives "3",
// and a tiny negative such as -1e-9 rounds to "-0" and is written "0".
std::string cell_number(double value) {
    if (!std::isfinite(value)) value = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.8f", value);
    std::string out = text;
    while (!out.empty() && out.back() == '0')
        out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
    if (out == "-0" || out.empty()) out = "0";
    return out;
}

// ---- new packages ---------------------------------------------------------------------

package new_visio_package(visio_kind kind, double page_width, double page_height) {
    package pkg;
    // A stencil gets an empty masters part and no pages, and page_width and page_height are used
    // only for a drawing's single page and its window centre.
    const bool stencil = kind == visio_kind::stencil;
    const std::string document = "visio/document.xml";
    pkg.add_relationship("", rel_document, document);
    // The same document path serves both kinds; only its content type says stencil or drawing.
    pkg.set_content_type(document, stencil ? type_stencil : type_drawing);

    xml_doc core = xml_doc::with_root(
        "coreProperties",
        "http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
    xmlNewNs(core.root(), reinterpret_cast<const xmlChar*>("http://purl.org/dc/elements/1.1/"),
             reinterpret_cast<const xmlChar*>("dc"));
    // The dc namespace declared just above is looked up again, so the title element is dc:title.
    xmlNewTextChild(core.root(),
                    xmlSearchNs(core.get(), core.root(), reinterpret_cast<const xmlChar*>("dc")),
                    reinterpret_cast<const xmlChar*>("title"),
                    reinterpret_cast<const xmlChar*>(stencil ? "Flowchart shapes" : "Flowchart"));
    pkg.set_part("docProps/core.xml", core.to_string());
    pkg.set_content_type("docProps/core.xml", type_core);
    pkg.add_relationship("", reltype::core_properties, "docProps/core.xml");
    xml_doc app = xml_doc::with_root(
        "Properties", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
    set_text(add_child(app.root(), "Application"), "Quillpad");
    pkg.set_part("docProps/app.xml", app.to_string());
    pkg.set_content_type("docProps/app.xml", type_app);
    pkg.add_relationship("", reltype::extended_properties, "docProps/app.xml");

    xml_doc doc = visio_root("VisioDocument");
    xmlNodePtr settings = add_child(doc.root(), "DocumentSettings");
    // Document defaults point at style sheet 0, the only one written below.
    for (const char* name : {"TopPage", "DefaultTextStyle", "DefaultLineStyle", "DefaultFillStyle",
                             "DefaultGuideStyle"})
        set_attribute(settings, name, "0");
    xmlNodePtr colors = add_child(doc.root(), "Colors");
    const char* const rgb[] = {"#000000", "#FFFFFF"};
    for (int i = 0; i < 2; ++i) {
        xmlNodePtr entry = add_child(colors, "ColorEntry");
        set_attribute(entry, "IX", std::to_string(i));
        set_attribute(entry, "RGB", rgb[i]);
    }
    xmlNodePtr faces = add_child(doc.root(), "FaceNames");
    for (const char* face : {"Arial", "Courier New"}) {
        xmlNodePtr f = add_child(faces, "FaceName");
        set_attribute(f, "NameU", face);
    }
    xmlNodePtr sheets = add_child(doc.root(), "StyleSheets");
    xmlNodePtr style = add_child(sheets, "StyleSheet");
    set_attribute(style, "ID", "0");
    set_attribute(style, "NameU", "No Style");
    set_attribute(style, "Name", "No Style");
    // Lengths are stored in inches with PT as the display unit: 0.0104167 × 72 is 0.75 points of
    // line, and the Size below is 0.1111 × 72 = 8 points.
    put_cell(style, "LineWeight", "0.01041666666666667", {}, "PT");
    put_cell(style, "LineColor", "0");
    put_cell(style, "LinePattern", "1");
    put_cell(style, "FillForegnd", "1");
    put_cell(style, "FillPattern", "1");
    put_cell(style, "VerticalAlign", "1");
    xmlNodePtr crow = add_single_row(style, "Character");
    put_cell(crow, "Font", "Arial");
    put_cell(crow, "Color", "0");
    put_cell(crow, "Size", "0.1111111111111111", {}, "PT");
    put_cell(add_single_row(style, "Paragraph"), "HorzAlign", "1");
    pkg.set_part(document, doc.to_string());

    xml_doc windows = visio_root("Windows");
    set_attribute(windows.root(), "ClientWidth", "1000");
    set_attribute(windows.root(), "ClientHeight", "700");
    xmlNodePtr window = add_child(windows.root(), "Window");
    set_attribute(window, "ID", "0");
    set_attribute(window, "WindowType", stencil ? "Stencil" : "Drawing");
    set_attribute(window, "WindowState", "1073741824");
    if (!stencil) {
        set_attribute(window, "ContainerType", "Page");
        set_attribute(window, "Page", "0");
        set_attribute(window, "ViewScale", "-1");
        // A drawing's window is centred on its page.
        set_attribute(window, "ViewCenterX", cell_number(page_width / 2));
        set_attribute(window, "ViewCenterY", cell_number(page_height / 2));
    }
    pkg.set_part("visio/windows.xml", windows.to_string());
    pkg.set_content_type("visio/windows.xml", type_windows);
    pkg.add_relationship(document, rel_windows, "windows.xml");

    if (stencil) {
        pkg.set_part("visio/masters/masters.xml", visio_root("Masters").to_string());
        pkg.set_content_type("visio/masters/masters.xml", type_masters);
        pkg.add_relationship(document, rel_masters, "masters/masters.xml");
        // A stencil is done here: it has no pages part or page.
        return pkg;
    }
    xml_doc pages = visio_root("Pages");
    xmlNodePtr page = add_child(pages.root(), "Page");
    set_attribute(page, "ID", "0");
    set_attribute(page, "NameU", "Page-1");
    set_attribute(page, "Name", "Page-1");
    xmlNodePtr sheet = add_child(page, "PageSheet");
    set_attribute(sheet, "LineStyle", "0");
    set_attribute(sheet, "FillStyle", "0");
    set_attribute(sheet, "TextStyle", "0");
    put_cell(sheet, "PageWidth", page_width);
    put_cell(sheet, "PageHeight", page_height);
    put_cell(sheet, "PageScale", "1", {}, "IN_F");
    put_cell(sheet, "DrawingScale", "1", {}, "IN_F");
    put_cell(sheet, "DrawingSizeType", "0");
    put_cell(sheet, "DrawingScaleType", "0");
    const std::string pages_part = "visio/pages/pages.xml";
    // The page starts with an empty PageContents root; visio_drawing::open later finds it through
    // the Rel written below.
    pkg.set_part("visio/pages/page1.xml", visio_root("PageContents").to_string());
    pkg.set_content_type("visio/pages/page1.xml", type_page);
    // The relationship id from the pages part is stored in the page's Rel before the pages XML is
    // serialized, so that Rel carries the id.
    set_rel_id(add_child(page, "Rel"), pkg.add_relationship(pages_part, rel_page, "page1.xml"));
    pkg.set_part(pages_part, pages.to_string());
    pkg.set_content_type(pages_part, type_pages);
    pkg.add_relationship(document, rel_pages, "pages/pages.xml");
    return pkg;
}

void add_master(package& pkg, const master_design& design) {
    const std::string document = document_part_of(pkg, "the package");
    // A package without a masters part gets one beside the document, so add_master also works on a
    // drawing.
    std::string masters_part = pkg.related_part(document, rel_masters);
    if (masters_part.empty()) {
        masters_part = package::folder_of(document) + "masters/masters.xml";
        pkg.set_part(masters_part, visio_root("Masters").to_string());
        pkg.set_content_type(masters_part, type_masters);
        pkg.add_relationship(document, rel_masters,
                             package::relative_target(document, masters_part));
    }
    xml_doc masters(pkg.part(masters_part), masters_part);
    // The new ID is one more than the largest present: IDs 2 and 7 give 8, and no masters gives 1.
    int id = 0;
    for (xmlNodePtr m : children(masters.root(), "Master"))
        id = std::max(id, int_attribute(m, "ID", 0));
    ++id;
    const std::string part =
        package::folder_of(masters_part) + "master" + std::to_string(id) + ".xml";

    xmlNodePtr master = add_child(masters.root(), "Master");
    set_attribute(master, "ID", std::to_string(id));
    set_attribute(master, "NameU", design.name);
    set_attribute(master, "Name", design.name);
    set_attribute(master, "IsCustomNameU", "1");
    set_attribute(master, "IsCustomName", "1");
    set_attribute(master, "Prompt", "");
    set_attribute(master, "IconSize", "1");
    set_attribute(master, "AlignName", "2");
    set_attribute(master, "MatchByName", "0");
    set_attribute(master, "IconUpdate", "1");
    set_attribute(master, "UniqueID", guid_of(design.name, 1));
    set_attribute(master, "BaseID", guid_of(design.name, 2));
    set_attribute(master, "Hidden", "0");
    xmlNodePtr sheet = add_child(master, "PageSheet");
    set_attribute(sheet, "LineStyle", "0");
    set_attribute(sheet, "FillStyle", "0");
    set_attribute(sheet, "TextStyle", "0");
    put_cell(sheet, "PageWidth", design.width);
    put_cell(sheet, "PageHeight", design.height);
    put_cell(sheet, "PageScale", "1", {}, "IN_F");
    put_cell(sheet, "DrawingScale", "1", {}, "IN_F");
    set_rel_id(add_child(master, "Rel"),
               pkg.add_relationship(masters_part, rel_master,
                                    package::relative_target(masters_part, part)));
    // masters.xml is written back only after the new Master and its Rel are in place.
    pkg.set_part(masters_part, masters.to_string());

    const double w = design.width, h = design.height;
    // Evaluates a design formula at the master's own size; one that cannot be evaluated is stored
    // with value 0 beside its formula.
    auto value = [&](const std::string& f) {
        return cell_number(evaluate_formula(f, w, h).value_or(0));
    };
    xml_doc contents = visio_root("MasterContents");
    xmlNodePtr shape = add_child(add_child(contents.root(), "Shapes"), "Shape");
    set_attribute(shape, "ID", "5");
    set_attribute(shape, "Type", "Shape");
    set_attribute(shape, "LineStyle", "0");
    set_attribute(shape, "FillStyle", "0");
    set_attribute(shape, "TextStyle", "0");
    // A 1-D master is a horizontal line from (0,0) to (w,0); its pin, size and local pin carry
    // formulas tied to its begin and end points.
    if (design.one_d) {
        put_cell(shape, "PinX", w / 2, "(BeginX+EndX)/2");
        put_cell(shape, "PinY", 0.0, "(BeginY+EndY)/2");
        put_cell(shape, "Width", w, "GUARD(EndX-BeginX)");
        put_cell(shape, "Height", 0.0, "GUARD(EndY-BeginY)");
        put_cell(shape, "LocPinX", w / 2, "GUARD(Width*0.5)");
        put_cell(shape, "LocPinY", 0.0, "GUARD(Height*0.5)");
        put_cell(shape, "BeginX", 0.0);
        put_cell(shape, "BeginY", 0.0);
        put_cell(shape, "EndX", w);
        put_cell(shape, "EndY", 0.0);
        put_cell(shape, "ObjType", "2");
    } else {
        put_cell(shape, "PinX", w / 2, "Width*0.5");
        put_cell(shape, "PinY", h / 2, "Height*0.5");
        put_cell(shape, "Width", w);
        put_cell(shape, "Height", h);
        put_cell(shape, "LocPinX", w / 2, "Width*0.5");
        put_cell(shape, "LocPinY", h / 2, "Height*0.5");
        put_cell(shape, "Angle", "0");
        put_cell(shape, "ObjType", "1");
    }
    for (const auto& [name, v] : design.cells) {
        // LineWeight and any cell ending in "Margin" are tagged as points; the values are written
        // as given.
        const bool points = name == "LineWeight" || name.ends_with("Margin");
        put_cell(shape, name, v, {}, points ? "PT" : "");
    }
    for (const auto& [name, f] : design.formula_cells)
        put_cell(shape, name, value(f), f);
    // A Character or Paragraph section is added only when the design has cells for it, and a Size
    // cell is tagged as points.
    auto row_section = [&](std::string_view name, const std::map<std::string, std::string>& cells) {
        if (cells.empty()) return;
        xmlNodePtr row = add_single_row(shape, name);
        for (const auto& [n, v] : cells)
            put_cell(row, n, v, {}, n == "Size" ? "PT" : "");
    };
    row_section("Character", design.character);
    row_section("Paragraph", design.paragraph);
    if (!design.connections.empty()) {
        xmlNodePtr section = add_child(shape, "Section");
        set_attribute(section, "N", "Connection");
        // connections holds x and y formulas in turn, so four strings make rows IX 0 and 1, and a
        // trailing odd string is ignored.
        for (std::size_t i = 0; i + 1 < design.connections.size(); i += 2) {
            xmlNodePtr row = add_child(section, "Row");
            set_attribute(row, "IX", std::to_string(i / 2));
            put_cell(row, "X", value(design.connections[i]), design.connections[i]);
            put_cell(row, "Y", value(design.connections[i + 1]), design.connections[i + 1]);
            for (const char* c : {"DirX", "DirY", "Type", "AutoGen"})
                put_cell(row, c, "0");
        }
    }
    if (!design.geometry.empty()) {
        xmlNodePtr geometry = add_child(shape, "Section");
        set_attribute(geometry, "N", "Geometry");
        set_attribute(geometry, "IX", "0");
        // A 1-D master's geometry is left unfilled.
        put_cell(geometry, "NoFill", design.one_d ? "1" : "0");
        put_cell(geometry, "NoLine", "0");
        put_cell(geometry, "NoShow", "0");
        put_cell(geometry, "NoSnap", "0");
        int ix = 1;
        for (const auto& r : design.geometry) {
            xmlNodePtr row = add_child(geometry, "Row");
            set_attribute(row, "T", r.type);
            // Geometry rows are numbered from 1 in design order, and an A cell is written only for
            // rows that have one.
            set_attribute(row, "IX", std::to_string(ix++));
            put_cell(row, "X", value(r.x), r.x);
            put_cell(row, "Y", value(r.y), r.y);
            if (!r.a.empty()) put_cell(row, "A", value(r.a), r.a);
        }
    }
    pkg.set_part(part, contents.to_string());
    pkg.set_content_type(part, type_master);
}

// ---- stencils -------------------------------------------------------------------------

namespace {

// The masters of a Visio package: their <Master> elements and parts.
std::vector<visio_master> read_masters(const package& pkg, const std::string& what) {
    std::vector<visio_master> out;
    const std::string document = document_part_of(pkg, what);
    const std::string masters_part = pkg.related_part(document, rel_masters);
    // A package without a masters part, or with a dangling one, simply has no masters.
    if (masters_part.empty() || !pkg.has_part(masters_part)) return out;
    const xml_doc masters(pkg.part(masters_part), what + ": " + masters_part);
    std::map<std::string, std::string> targets;
    // Relationship id to part name, so each Master's Rel can be resolved without scanning the list
    // again.
    for (const relationship& r : pkg.relationships(masters_part))
        targets[r.id] = package::target_part(masters_part, r.target);
    for (xmlNodePtr m : children(masters.root(), "Master")) {
        visio_master master;
        master.name = attribute(m, "NameU");
        if (master.name.empty()) master.name = attribute(m, "Name");
        xmlNodePtr rel = first_child(m, "Rel");
        const auto target = targets.find(attribute_ns(rel, "id", r_ns));
        // A Master whose Rel does not resolve to an existing part is left out of the list.
        if (target == targets.end() || !pkg.has_part(target->second)) continue;
        master.part = target->second;
        // Kept as a document of its own, with the namespaces it uses declared.
        xml_doc single = visio_root("Masters");
        copy_into(single.root(), m);
        master.master_xml = single.to_string();
        const xml_doc contents(pkg.part(master.part), what + ": " + master.part);
        xmlNodePtr shape = first_child(first_child(contents.root(), "Shapes"), "Shape");
        // The size comes from the master's top shape, else from its PageSheet, else 1.
        master.width =
            cell_value(shape, "Width", cell_value(first_child(m, "PageSheet"), "PageWidth", 1));
        master.height =
            cell_value(shape, "Height", cell_value(first_child(m, "PageSheet"), "PageHeight", 1));
        // A master counts as 1-D when its top shape has a BeginX cell.
        master.one_d = shape != nullptr && find_cell(shape, "BeginX") != nullptr;
        out.push_back(std::move(master));
    }
    return out;
}

} // namespace

visio_stencil visio_stencil::open(const package& pkg, const std::string& what) {
    visio_stencil stencil;
    // The package is kept with the stencil so that visio_drawing::add_master can take master parts
    // from from.source().
    stencil.pkg_ = pkg;
    stencil.masters_ = read_masters(pkg, what);
    return stencil;
}

visio_stencil visio_stencil::read_file(const std::string& path) {
    return open(package::read_file(path), path);
}

const visio_master* visio_stencil::find(std::string_view name) const {
    // A case-insensitive linear search; the first master of a matching name wins, and null means
    // none.
    const std::string key = lower(name);
    for (const visio_master& m : masters_)
        if (lower(m.name) == key) return &m;
    return nullptr;
}

// ---- drawings --------------------------------------------------------------------------

struct visio_drawing::shape_record {
    int id = 0;
    xmlNodePtr node = nullptr;
    int master = 0;
    // loc_x and loc_y are the local pin; for a 1-D shape they are the pin minus its begin point,
    // so pin − loc is always the bottom-left, or begin, corner that add_bounds starts from.
    double pin_x = 0, pin_y = 0, width = 0, height = 0, loc_x = 0, loc_y = 0;
    bool one_d = false;
    std::vector<vpoint> local; // a 1-D shape's line, from its begin point
};

struct visio_drawing::master_record {
    int id = 0;
    std::string name;
    double width = 1, height = 1;
    bool one_d = false;
    // Shared so records can be copied while `shape` keeps pointing into a document that stays
    // alive.
    std::shared_ptr<xml_doc> contents;
    xmlNodePtr shape = nullptr; // the master's top shape
};

visio_drawing::visio_drawing(visio_drawing&&) noexcept = default;
visio_drawing& visio_drawing::operator=(visio_drawing&&) noexcept = default;
visio_drawing::~visio_drawing() = default;

visio_drawing visio_drawing::read_file(const std::string& path) {
    return open(package::read_file(path), path);
}

// Follows document → pages part → first Page → its Rel → page part; any broken step throws
// office_error before the drawing is used.
visio_drawing visio_drawing::open(package pkg, const std::string& what) {
    visio_drawing d;
    d.document_part_ = document_part_of(pkg, what);
    d.pages_part_ = pkg.related_part(d.document_part_, rel_pages);
    if (d.pages_part_.empty() || !pkg.has_part(d.pages_part_))
        throw office_error(what + " is not a Visio drawing: it has no pages");
    d.pages_ = xml_doc(pkg.part(d.pages_part_), what + ": " + d.pages_part_);
    // Only the first Page of the pages part is opened and edited.
    d.page_node_ = first_child(d.pages_.root(), "Page");
    if (d.page_node_ == nullptr)
        throw office_error(what + " is not a Visio drawing: it has no page");
    const std::string rel_id = attribute_ns(first_child(d.page_node_, "Rel"), "id", r_ns);
    for (const relationship& r : pkg.relationships(d.pages_part_))
        if (r.id == rel_id) d.page_part_ = package::target_part(d.pages_part_, r.target);
    if (d.page_part_.empty() || !pkg.has_part(d.page_part_))
        throw office_error(what + " is damaged: its first page has no contents");
    d.page_ = xml_doc(pkg.part(d.page_part_), what + ": " + d.page_part_);
    // Null when the page has no Connects yet; connect creates it when needed.
    d.connects_ = first_child(d.page_.root(), "Connects");

    d.masters_part_ = pkg.related_part(d.document_part_, rel_masters);
    if (!d.masters_part_.empty() && pkg.has_part(d.masters_part_)) {
        d.masters_ = xml_doc(pkg.part(d.masters_part_), what + ": " + d.masters_part_);
        std::map<std::string, std::string> targets;
        for (const relationship& r : pkg.relationships(d.masters_part_))
            targets[r.id] = package::target_part(d.masters_part_, r.target);
        for (xmlNodePtr m : children(d.masters_.root(), "Master")) {
            master_record rec;
            rec.id = int_attribute(m, "ID", 0);
            rec.name = attribute(m, "NameU");
            // Leaves next_master_id_ above every existing master ID, whatever order the masters
            // are in.
            d.next_master_id_ = std::max(d.next_master_id_, rec.id + 1);
            const auto target = targets.find(attribute_ns(first_child(m, "Rel"), "id", r_ns));
            if (target != targets.end() && pkg.has_part(target->second)) {
                rec.contents = std::make_shared<xml_doc>(pkg.part(target->second),
                                                         what + ": " + target->second);
                rec.shape = first_child(first_child(rec.contents->root(), "Shapes"), "Shape");
            }
            xmlNodePtr sheet = first_child(m, "PageSheet");
            // Size falls back from the master shape's cells to its PageSheet, then to 1, as in
            // read_masters.
            rec.width = cell_value(rec.shape, "Width", cell_value(sheet, "PageWidth", 1));
            rec.height = cell_value(rec.shape, "Height", cell_value(sheet, "PageHeight", 1));
            rec.one_d = rec.shape != nullptr && find_cell(rec.shape, "BeginX") != nullptr;
            // emplace keeps the first master of a name, so add_master reuses that one for a later
            // match.
            if (!rec.name.empty()) d.master_by_name_.emplace(lower(rec.name), rec.id);
            d.master_records_.push_back(std::move(rec));
        }
    }

    // Shapes already on the page (a template's header), for ids, measuring and moving.
    for (xmlNodePtr s : descendants(d.page_.root(), "Shape"))
        d.next_shape_id_ = std::max(d.next_shape_id_, int_attribute(s, "ID", 0) + 1);
    // Only top-level shapes get records; nested shapes were counted just above only so new IDs
    // cannot clash with them.
    for (xmlNodePtr s : children(first_child(d.page_.root(), "Shapes"), "Shape")) {
        shape_record rec;
        rec.id = int_attribute(s, "ID", 0);
        rec.node = s;
        rec.master = int_attribute(s, "Master", 0);
        // A shape that omits Width or Height takes its master's size.
        double mw = 0, mh = 0;
        for (const auto& mr : d.master_records_)
            if (mr.id == rec.master) {
                mw = mr.width;
                mh = mr.height;
            }
        rec.width = cell_value(s, "Width", mw);
        rec.height = cell_value(s, "Height", mh);
        rec.pin_x = cell_value(s, "PinX", 0);
        rec.pin_y = cell_value(s, "PinY", 0);
        rec.loc_x = cell_value(s, "LocPinX", rec.width / 2);
        rec.loc_y = cell_value(s, "LocPinY", rec.height / 2);
        rec.one_d = find_cell(s, "BeginX") != nullptr;
        // For a 1-D shape, begin (1,1), end (3,2) and pin (2,1.5) give local {(0,0),(2,1)} and loc
        // (1,0.5).
        if (rec.one_d) {
            const vpoint begin{cell_value(s, "BeginX", 0), cell_value(s, "BeginY", 0)};
            const vpoint end{cell_value(s, "EndX", 0), cell_value(s, "EndY", 0)};
            rec.local = {{0, 0}, {end.x - begin.x, end.y - begin.y}};
            rec.loc_x = rec.pin_x - begin.x;
            rec.loc_y = rec.pin_y - begin.y;
        }
        // shape_index_ maps a shape ID to its position in shapes_; record() relies on the two
        // staying in step.
        d.shape_index_[rec.id] = d.shapes_.size();
        d.shapes_.push_back(rec);
    }
    // The package is moved in only after every read from it above.
    d.pkg_ = std::move(pkg);
    return d;
}

double visio_drawing::page_width() const {
    // With no PageSheet or cell, the page counts as 8.5 by 11 inches.
    return cell_value(first_child(page_node_, "PageSheet"), "PageWidth", 8.5);
}

double visio_drawing::page_height() const {
    return cell_value(first_child(page_node_, "PageSheet"), "PageHeight", 11);
}

void visio_drawing::set_page_size(double width, double height) {
    xmlNodePtr sheet = first_child(page_node_, "PageSheet");
    if (sheet == nullptr) {
        xmlNodePtr rel = first_child(page_node_, "Rel");
        // A new PageSheet goes in front of the page's Rel, or last when there is none.
        sheet = rel != nullptr ? add_child_before(rel, "PageSheet")
                               : add_child(page_node_, "PageSheet");
    }
    put_cell(sheet, "PageWidth", width);
    put_cell(sheet, "PageHeight", height);
}

std::string visio_drawing::page_name() const {
    return attribute(page_node_, "Name");
}

void visio_drawing::set_page_name(std::string_view name) {
    set_attribute(page_node_, "NameU", name);
    set_attribute(page_node_, "Name", name);
}

std::vector<std::string> visio_drawing::shape_texts() const {
    std::vector<std::string> out;
    // Every Text element on the page in document order, nested shapes included.
    for (xmlNodePtr t : descendants(page_.root(), "Text"))
        out.push_back(text_of(t));
    return out;
}

// Counts Text elements in which at least one text node changed, not the number of placeholders
// replaced.
int visio_drawing::replace_placeholders(const placeholder_values& values) {
    int count = 0;
    for (xmlNodePtr t : descendants(page_.root(), "Text")) {
        bool any = false;
        for_each_text(t, [&](xmlNodePtr node) {
            bool changed = false;
            const std::string replaced =
                office::replace_placeholders(text_of(node), values, &changed);
            if (!changed) return;
            office::set_text(node, replaced);
            any = true;
        });
        if (any) ++count;
    }
    return count;
}

xmlNodePtr visio_drawing::masters_root() {
    // The masters document, its content type and its relationship are created on first use; the
    // part's body is written only by to_package.
    if (masters_.root() == nullptr) {
        masters_part_ = package::folder_of(document_part_) + "masters/masters.xml";
        masters_ = visio_root("Masters");
        pkg_.set_content_type(masters_part_, type_masters);
        pkg_.add_relationship(document_part_, rel_masters,
                              package::relative_target(document_part_, masters_part_));
    }
    return masters_.root();
}

int visio_drawing::add_master(const visio_master& master, const visio_stencil& from) {
    // A master of the same name, in any case, is reused and nothing is copied.
    if (const auto it = master_by_name_.find(lower(master.name)); it != master_by_name_.end())
        return it->second;
    xmlNodePtr root = masters_root();
    const int id = next_master_id_++;
    const std::string part =
        package::folder_of(masters_part_) + "master" + std::to_string(id) + ".xml";
    // A part already at the new master's name stops the copy before anything is added to
    // masters.xml.
    if (pkg_.has_part(part)) throw office_error("the drawing already has a part " + part);

    const xml_doc source(master.master_xml, "the master " + master.name);
    xmlNodePtr element = first_child(source.root(), "Master");
    if (element == nullptr) throw office_error("the master " + master.name + " is damaged");
    xmlNodePtr copy = copy_into(root, element);
    set_attribute(copy, "ID", std::to_string(id));
    // The copied Rel elements carry the stencil's relationship ids, so they are removed and one
    // new Rel is added for this package.
    for (xmlNodePtr old : children(copy, "Rel"))
        remove_node(old);
    set_rel_id(add_child(copy, "Rel"),
               pkg_.add_relationship(masters_part_, rel_master,
                                     package::relative_target(masters_part_, part)));
    // The master's contents are copied byte for byte from the stencil's package and parsed again
    // for the record.
    const std::string& bytes = from.source().part(master.part);
    pkg_.set_part(part, bytes);
    pkg_.set_content_type(part, type_master);

    master_record rec;
    rec.id = id;
    rec.name = master.name;
    rec.width = master.width;
    rec.height = master.height;
    rec.one_d = master.one_d;
    rec.contents = std::make_shared<xml_doc>(bytes, "the master " + master.name);
    rec.shape = first_child(first_child(rec.contents->root(), "Shapes"), "Shape");
    master_by_name_.emplace(lower(master.name), id);
    master_records_.push_back(std::move(rec));
    return id;
}

std::pair<double, double> visio_drawing::master_size(int master) const {
    for (const auto& m : master_records_)
        if (m.id == master) return {m.width, m.height};
    throw office_error("the drawing has no master " + std::to_string(master));
}

// Left inset is TxtPinX − TxtLocPinX and right is what remains of the width: width 2, TxtWidth
// 1.6, TxtPinX 1 and TxtLocPinX 0.8 give (0.2, 0.2); missing cells give a centred full-width
// block, (0, 0).
std::pair<double, double> visio_drawing::master_text_insets(int master) const {
    for (const auto& m : master_records_) {
        if (m.id != master) continue;
        const double width = m.width;
        const double text_width = cell_value(m.shape, "TxtWidth", width);
        const double left = cell_value(m.shape, "TxtPinX", width / 2) -
                            cell_value(m.shape, "TxtLocPinX", text_width / 2);
        return {left, width - left - text_width};
    }
    throw office_error("the drawing has no master " + std::to_string(master));
}

// Formulas are evaluated at the given size; a cell whose formula cannot be evaluated uses its V
// unscaled.
std::pair<double, double> visio_drawing::master_text_insets(int master, double width,
                                                            double height) const {
    for (const auto& m : master_records_) {
        if (m.id != master) continue;
        const auto at_size = [&](const char* name, double fallback) {
            xmlNodePtr cell = find_cell(m.shape, name);
            return cell != nullptr ? cell_for_size(cell, width, height, 1) : fallback;
        };
        const double text_width = at_size("TxtWidth", width);
        const double left = at_size("TxtPinX", width / 2) - at_size("TxtLocPinX", text_width / 2);
        return {left, width - left - text_width};
    }
    throw office_error("the drawing has no master " + std::to_string(master));
}

double visio_drawing::master_text_height_share(int master) const {
    for (const auto& m : master_records_) {
        if (m.id != master) continue;
        if (m.height <= 0) return 1;
        // TxtHeight 0.5 on a 1-high master gives 0.5; results are clamped between 0.05 and 1, and
        // a master without height gives 1.
        return std::clamp(cell_value(m.shape, "TxtHeight", m.height) / m.height, 0.05, 1.0);
    }
    throw office_error("the drawing has no master " + std::to_string(master));
}

visio_text_style visio_drawing::master_text_style(int master) const {
    for (const auto& m : master_records_) {
        if (m.id != master) continue;
        visio_text_style style;
        if (xmlNodePtr section = section_of(m.shape, "Character"))
            if (xmlNodePtr row = section_row(section, 0)) {
                if (xmlNodePtr font = find_cell(row, "Font")) {
                    const std::string name = attribute(font, "V");
                    if (!name.empty()) style.font = name;
                }
                // Size is stored in inches, so it is multiplied by 72; a missing Size gives 8
                // points.
                style.size_pt = cell_value(row, "Size", 8.0 / 72) * 72;
            }
        for (const char* side : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"})
            style.margin = std::max(style.margin, cell_value(m.shape, side, 0));
        return style;
    }
    throw office_error("the drawing has no master " + std::to_string(master));
}

visio_drawing::shape_record* visio_drawing::record(int id) {
    const auto it = shape_index_.find(id);
    // The pointer points into shapes_, so callers fetch it again after new_shape appends, as drop
    // and connect do.
    return it == shape_index_.end() ? nullptr : &shapes_[it->second];
}

const visio_drawing::shape_record* visio_drawing::record(int id) const {
    const auto it = shape_index_.find(id);
    return it == shape_index_.end() ? nullptr : &shapes_[it->second];
}

xmlNodePtr visio_drawing::shapes_node() {
    xmlNodePtr shapes = first_child(page_.root(), "Shapes");
    if (shapes != nullptr) return shapes;
    // A missing Shapes element is made the page's first element child, ahead of any Connects.
    xmlNodePtr first = page_.root()->children;
    while (first != nullptr && first->type != XML_ELEMENT_NODE)
        first = first->next;
    return first != nullptr ? add_child_before(first, "Shapes") : add_child(page_.root(), "Shapes");
}

int visio_drawing::drop(int master, vpoint centre, double width, double height) {
    const master_record* m = nullptr;
    for (const auto& rec : master_records_)
        if (rec.id == master) m = &rec;
    if (m == nullptr) throw office_error("the drawing has no master " + std::to_string(master));
    const int id = new_shape(master, centre, width, height);
    xmlNodePtr shape = record(id)->node;
    // The shape is named after its master plus its ID, e.g. "Process.12".
    set_attribute(shape, "NameU", m->name + "." + std::to_string(id));
    set_attribute(shape, "Name", m->name + "." + std::to_string(id));

    // The master's outline and text block at this size: readers that do not
    // evaluate formulas draw these values.
    const double sx = m->width != 0 ? width / m->width : 1;
    const double sy = m->height != 0 ? height / m->height : 1;
    for (const char* name :
         {"TxtPinX", "TxtPinY", "TxtWidth", "TxtHeight", "TxtLocPinX", "TxtLocPinY"}) {
        xmlNodePtr cell = m->shape != nullptr ? find_cell(m->shape, name) : nullptr;
        // Only text-block cells with formulas are written; the others are left to the master.
        if (cell == nullptr || attribute(cell, "F").empty()) continue;
        const std::string_view n = name;
        // X-suffixed cells and TxtWidth scale across by sx, the rest by sy.
        const bool across = n.back() == 'X' || n == "TxtWidth";
        put_cell(shape, name, cell_for_size(cell, width, height, across ? sx : sy),
                 attribute(cell, "F"));
    }
    for (xmlNodePtr section : children(m->shape, "Section")) {
        if (attribute(section, "N") != "Geometry") continue;
        xmlNodePtr out = add_child(shape, "Section");
        set_attribute(out, "N", "Geometry");
        set_attribute(out, "IX", attribute(section, "IX"));
        for (xmlNodePtr c : children(section, "Cell"))
            put_cell(out, attribute(c, "N"), attribute(c, "V"));
        for (xmlNodePtr row : children(section, "Row")) {
            xmlNodePtr r = add_child(out, "Row");
            set_attribute(r, "T", attribute(row, "T"));
            set_attribute(r, "IX", attribute(row, "IX"));
            for (xmlNodePtr c : children(row, "Cell")) {
                const std::string n = attribute(c, "N");
                // X and Y scale by their own axis; other row cells scale by the smaller factor.
                const double scale = n == "X" ? sx : n == "Y" ? sy : std::min(sx, sy);
                put_cell(r, n, cell_for_size(c, width, height, scale), attribute(c, "F"));
            }
        }
    }
    return id;
}

int visio_drawing::new_shape(int master, vpoint centre, double width, double height) {
    // IDs come from the counter, so they never repeat within one drawing.
    const int id = next_shape_id_++;
    xmlNodePtr shape = add_child(shapes_node(), "Shape");
    set_attribute(shape, "ID", std::to_string(id));
    set_attribute(shape, "Type", "Shape");
    // A master of 0 means no master, and no Master attribute is written.
    if (master != 0) set_attribute(shape, "Master", std::to_string(master));
    put_cell(shape, "PinX", centre.x);
    put_cell(shape, "PinY", centre.y);
    put_cell(shape, "Width", width);
    put_cell(shape, "Height", height);
    // The local pin is the shape's centre, so PinX/PinY place its centre at `centre`.
    put_cell(shape, "LocPinX", width / 2, "Width*0.5");
    put_cell(shape, "LocPinY", height / 2, "Height*0.5");
    shape_record rec;
    rec.id = id;
    rec.node = shape;
    rec.master = master;
    rec.pin_x = centre.x;
    rec.pin_y = centre.y;
    rec.width = width;
    rec.height = height;
    rec.loc_x = width / 2;
    rec.loc_y = height / 2;
    shape_index_[id] = shapes_.size();
    shapes_.push_back(rec);
    return id;
}

void visio_drawing::set_text(int shape, std::string_view text) {
    shape_record* rec = record(shape);
    if (rec == nullptr) throw office_error("the page has no shape " + std::to_string(shape));
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "\r\n" and "\r" both become "\n" before the text is stored.
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            lines += text[i];
        }
    }
    xmlNodePtr node = first_child(rec->node, "Text");
    if (node == nullptr) {
        xmlNodePtr after = nullptr;
        // A new Text element goes in front of the data, foreign-data and nested-shape children, or
        // last when none is present.
        for (xmlNodePtr c = rec->node->children; c != nullptr && after == nullptr; c = c->next)
            if (is_element(c, "Data1") || is_element(c, "Data2") || is_element(c, "Data3") ||
                is_element(c, "ForeignData") || is_element(c, "Shapes"))
                after = c;
        node = after != nullptr ? add_child_before(after, "Text") : add_child(rec->node, "Text");
    }
    office::set_text(node, lines);
}

int visio_drawing::add_text_box(vpoint centre, double width, double height, std::string_view text,
                                double font_size_pt) {
    const int id = new_shape(0, centre, width, height);
    xmlNodePtr shape = record(id)->node;
    // With no master, the box takes style 0 and sets its fill and line patterns to 0.
    set_attribute(shape, "LineStyle", "0");
    set_attribute(shape, "FillStyle", "0");
    set_attribute(shape, "TextStyle", "0");
    put_cell(shape, "FillPattern", "0");
    put_cell(shape, "LinePattern", "0");
    // The point size is stored in inches with a PT unit: 12 points gives 0.1667.
    put_cell(add_single_row(shape, "Character"), "Size",
             cell_number(font_size_pt / points_per_inch), {}, "PT");
    set_text(id, text);
    return id;
}

vpoint visio_drawing::connection_point(int shape, glue_side side) const {
    const shape_record* rec = record(shape);
    if (rec == nullptr) throw office_error("the page has no shape " + std::to_string(shape));
    // The shape's bottom-left corner, the origin of master connection rows.
    const double left = rec->pin_x - rec->loc_x, bottom = rec->pin_y - rec->loc_y;
    const int ix = static_cast<int>(side);
    xmlNodePtr row = nullptr;
    // The row IX tried is the numeric value of `side`, in the master's Connection section.
    for (const auto& m : master_records_)
        if (m.id == rec->master && m.shape != nullptr)
            if (xmlNodePtr section = section_of(m.shape, "Connection"))
                row = section_row(section, ix);
    if (row != nullptr) {
        xmlNodePtr x = find_cell(row, "X"), y = find_cell(row, "Y");
        if (x != nullptr && y != nullptr) {
            double mw = rec->width, mh = rec->height;
            for (const auto& m : master_records_)
                if (m.id == rec->master) {
                    mw = m.width;
                    mh = m.height;
                }
            // Row formulas are evaluated at the shape's size; otherwise the master's values are
            // scaled by shape size over master size.
            return {left + cell_for_size(x, rec->width, rec->height, mw != 0 ? rec->width / mw : 1),
                    bottom +
                        cell_for_size(y, rec->width, rec->height, mh != 0 ? rec->height / mh : 1)};
        }
    }
    // Without a master row, the midpoint of that side of the box: pin (2,2), size 1×1 and loc
    // (0.5,0.5) give top (2, 2.5).
    switch (side) {
    case glue_side::top:
        return {left + rec->width / 2, bottom + rec->height};
    case glue_side::bottom:
        return {left + rec->width / 2, bottom};
    case glue_side::left:
        return {left, bottom + rec->height / 2};
    case glue_side::right:
        break;
    }
    return {left + rec->width, bottom + rec->height / 2};
}

int visio_drawing::connect(int master, int from_shape, glue_side from_side, int to_shape,
                           glue_side to_side, const std::vector<vpoint>& route,
                           std::string_view text) {
    const shape_record* from = record(from_shape);
    const shape_record* to = record(to_shape);
    if (from == nullptr || to == nullptr)
        throw office_error("a connector needs two shapes on the page");
    const master_record* m = nullptr;
    for (const auto& rec : master_records_)
        if (rec.id == master) m = &rec;
    if (m == nullptr) throw office_error("the drawing has no master " + std::to_string(master));
    std::vector<vpoint> points = route;
    // A route of fewer than two points is replaced by a straight line between the two sides'
    // connection points.
    if (points.size() < 2)
        points = {connection_point(from_shape, from_side), connection_point(to_shape, to_side)};
    const vpoint begin = points.front(), end = points.back();

    // Width and height are signed: begin (1,3) and end (4,1) give w 3, h −2 and pin (2.5, 2).
    const double w = end.x - begin.x, h = end.y - begin.y;
    const int id = new_shape(master, {(begin.x + end.x) / 2, (begin.y + end.y) / 2}, w, h);
    xmlNodePtr shape = record(id)->node;
    set_attribute(shape, "NameU", "Dynamic connector." + std::to_string(id));
    set_attribute(shape, "Name", "Dynamic connector." + std::to_string(id));
    put_cell(shape, "PinX", (begin.x + end.x) / 2, "(BeginX+EndX)/2");
    put_cell(shape, "PinY", (begin.y + end.y) / 2, "(BeginY+EndY)/2");
    put_cell(shape, "Width", w, "GUARD(EndX-BeginX)");
    put_cell(shape, "Height", h, "GUARD(EndY-BeginY)");
    put_cell(shape, "LocPinX", w / 2, "GUARD(Width*0.5)");
    put_cell(shape, "LocPinY", h / 2, "GUARD(Height*0.5)");
    // The path is ours: Visio keeps it (never re-routes) while the ends stay glued.
    put_cell(shape, "ConFixedCode", "2");
    // Glue: to the connection row of each side, so that Visio keeps the sides.
    auto glue = [&](int sheet, glue_side side) {
        // Connection cells are named from 1 while rows are numbered from 0, so row IX k−1 is
        // Connections.Xk.
        const int k = static_cast<int>(side) + 1;
        const std::string s = "Sheet." + std::to_string(sheet) + "!";
        return "PAR(PNT(" + s + "Connections.X" + std::to_string(k) + "," + s + "Connections.Y" +
               std::to_string(k) + "))";
    };
    // Each end's formula places it at the named connection point of the glued shape, in page
    // coordinates.
    const std::string begin_glue = glue(from_shape, from_side), end_glue = glue(to_shape, to_side);
    put_cell(shape, "BeginX", begin.x, begin_glue);
    put_cell(shape, "BeginY", begin.y, begin_glue);
    put_cell(shape, "EndX", end.x, end_glue);
    put_cell(shape, "EndY", end.y, end_glue);
    put_cell(shape, "BegTrigger", "2",
             "_XFTRIGGER(Sheet." + std::to_string(from_shape) + "!EventXFMod)");
    put_cell(shape, "EndTrigger", "2",
             "_XFTRIGGER(Sheet." + std::to_string(to_shape) + "!EventXFMod)");

    std::vector<vpoint> local;
    // Route points relative to the begin point, as rec.local and the geometry expect.
    for (const vpoint& p : points)
        local.push_back({p.x - begin.x, p.y - begin.y});
    if (!text.empty()) {
        // Beside the first stretch of the line, a little way from its start.
        vpoint along{0, 0};
        if (local.size() > 1) {
            const double dx = local[1].x, dy = local[1].y;
            const double length = std::hypot(dx, dy);
            if (length > 0) along = {dx / length, dy / length};
        }
        // The label is about 0.08 inches per byte plus 0.1: "Yes" gives 0.34.
        const double text_width = 0.1 + 0.08 * static_cast<double>(text.size());
        const double step = std::min(0.25, std::hypot(local[1].x, local[1].y) / 2);
        // A horizontal first stretch of length 2 gives along (1,0), step 0.25 and the label at
        // (0.25, 0.1); a vertical stretch shifts it sideways by half its width plus 0.02.
        const vpoint at{along.x * step + (along.y != 0 ? text_width / 2 + 0.02 : 0),
                        along.y * step + (along.x != 0 ? 0.1 : 0)};
        put_cell(shape, "TxtPinX", at.x);
        put_cell(shape, "TxtPinY", at.y);
        put_cell(shape, "TxtWidth", text_width);
        put_cell(shape, "TxtHeight", 0.2);
        put_cell(shape, "TxtLocPinX", text_width / 2);
        put_cell(shape, "TxtLocPinY", 0.1);
    }
    // The route is drawn as an open path in the connector's own coordinates.
    add_geometry(shape, local, false);
    // Fetched again because new_shape appended to shapes_ after the from and to lookups.
    shape_record& rec = *record(id);
    rec.one_d = true;
    rec.local = std::move(local);
    if (!text.empty()) set_text(id, text);

    if (connects_ == nullptr) connects_ = add_child(page_.root(), "Connects");
    const auto connect_row = [&](std::string_view cell, std::string_view part, int sheet,
                                 glue_side side) {
        xmlNodePtr c = add_child(connects_, "Connect");
        set_attribute(c, "FromSheet", std::to_string(id));
        set_attribute(c, "FromCell", cell);
        set_attribute(c, "FromPart", part);
        set_attribute(c, "ToSheet", std::to_string(sheet));
        set_attribute(c, "ToCell", "Connections.X" + std::to_string(static_cast<int>(side) + 1));
        set_attribute(c, "ToPart", std::to_string(100 + static_cast<int>(side)));
    };
    // One Connect row for each end: BeginX to the source shape, EndX to the target.
    connect_row("BeginX", "9", from_shape, from_side);
    connect_row("EndX", "12", to_shape, to_side);
    return id;
}

namespace {

template <class Record> void add_bounds(vbounds& b, const Record& s) {
    // For a 1-D record this corner is its begin point, and each local point is offset from it; a
    // 2-D record adds its two opposite corners.
    const double left = s.pin_x - s.loc_x, bottom = s.pin_y - s.loc_y;
    if (s.one_d) {
        for (const vpoint& p : s.local)
            b.add({left + p.x, bottom + p.y});
        return;
    }
    b.add({left, bottom});
    b.add({left + s.width, bottom + s.height});
}

} // namespace

vbounds visio_drawing::measure() const {
    // Stays empty when the page has no recorded shapes.
    vbounds b;
    for (const shape_record& s : shapes_)
        add_bounds(b, s);
    return b;
}

std::vector<visio_drawing::shape_info> visio_drawing::shapes() const {
    std::vector<shape_info> out;
    for (const shape_record& s : shapes_) {
        shape_info info;
        info.id = s.id;
        // Only the shape's own first Text element is read, not texts of nested shapes.
        info.text = text_of(first_child(s.node, "Text"));
        add_bounds(info.bounds, s);
        out.push_back(std::move(info));
    }
    return out;
}

void visio_drawing::move_all(double dx, double dy) {
    for (shape_record& s : shapes_) {
        s.pin_x += dx;
        s.pin_y += dy;
        // Only V changes: put_cell keeps each cell's formula, and local points need no change
        // because they are relative.
        put_cell(s.node, "PinX", s.pin_x);
        put_cell(s.node, "PinY", s.pin_y);
        if (!s.one_d) continue;
        for (const char* name : {"BeginX", "EndX"})
            if (xmlNodePtr c = find_cell(s.node, name))
                set_attribute(c, "V", cell_number(cell_value(s.node, name, 0) + dx));
        for (const char* name : {"BeginY", "EndY"})
            if (xmlNodePtr c = find_cell(s.node, name))
                set_attribute(c, "V", cell_number(cell_value(s.node, name, 0) + dy));
    }
}

int visio_drawing::shape_count() const {
    return static_cast<int>(shapes_.size());
}

package visio_drawing::to_package() const {
    package out = pkg_;
    out.set_part(pages_part_, pages_.to_string());
    out.set_part(page_part_, page_.to_string());
    if (masters_.root() != nullptr) out.set_part(masters_part_, masters_.to_string());
    // A template or stencil saved as a drawing is a drawing.
    out.set_content_type(document_part_, type_drawing);

    // Visio routes the connectors again when it opens the file.
    std::string custom = out.related_part("", reltype::custom_properties);
    // An existing custom properties part is reused; otherwise a new one is created and related
    // from the package root.
    xml_doc props;
    if (!custom.empty() && out.has_part(custom)) {
        props = xml_doc(out.part(custom), custom);
    } else {
        custom = "docProps/custom.xml";
        props = xml_doc::with_root("Properties", custom_ns);
        out.add_relationship("", reltype::custom_properties, custom);
        out.set_content_type(custom, type_custom);
    }
    // The new pid is one above the largest present, starting from 1: pids 2 and 5 give 6, and none
    // gives 2.
    int pid = 1;
    bool present = false;
    for (xmlNodePtr p : children(props.root(), "property")) {
        pid = std::max(pid, int_attribute(p, "pid", 1));
        present = present || attribute(p, "name") == recalc_property;
    }
    // The property is added only once; an existing RecalcDocument is left as it is.
    if (!present) {
        // The vt namespace is reused when the part already declares it, else declared on the root.
        xmlNsPtr vt =
            xmlSearchNsByHref(props.get(), props.root(),
                              reinterpret_cast<const xmlChar*>(std::string(vt_ns).c_str()));
        if (vt == nullptr)
            vt =
                xmlNewNs(props.root(), reinterpret_cast<const xmlChar*>(std::string(vt_ns).c_str()),
                         reinterpret_cast<const xmlChar*>("vt"));
        xmlNodePtr p = add_child(props.root(), "property");
        set_attribute(p, "fmtid", "{D5CDD505-2E9C-101B-9397-08002B2CF9AE}");
        set_attribute(p, "pid", std::to_string(pid + 1));
        set_attribute(p, "name", recalc_property);
        xmlNewChild(p, vt, reinterpret_cast<const xmlChar*>("bool"),
                    reinterpret_cast<const xmlChar*>("true"));
    }
    out.set_part(custom, props.to_string());
    return out;
}

void visio_drawing::save(const std::string& path, bool replace) const {
    // Saving writes the package that to_package builds.
    to_package().save(path, replace);
}

} // namespace quill::office
