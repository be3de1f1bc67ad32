/*
 * Adds a drawing of shapes and connectors to a workbook's active worksheet. active_sheet_part
 * picks the sheet from the workbook's activeTab and its sheet list. anchors_xml turns each shape
 * and connector into an absolute anchor. add_sheet_drawing then either appends those anchors to
 * the sheet's existing drawing part, or creates a new drawing part and links it from the sheet.
 * next_sheet_drawing_id reads the same drawing part to give ids that will not clash with those
 * already there.
 */
#include "office/sheetdrawing.h"

#include "office/documents.h"
#include "office/xmldoc.h"

#include <algorithm>
#include <charconv>

namespace quill::office {

namespace {

constexpr std::string_view rel_ns =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view drawing_rel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
constexpr std::string_view worksheet_rel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr std::string_view drawing_type =
    "application/vnd.openxmlformats-officedocument.drawing+xml";
constexpr std::string_view xdr_ns =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";

// The worksheet elements that come after <drawing>, in the schema's order.
constexpr std::string_view after_drawing[] = {"legacyDrawing",   "legacyDrawingHF", "drawingHF",
                                              "picture",         "oleObjects",      "controls",
                                              "webPublishItems", "tableParts",      "extLst"};

// The whole text must parse as an int, otherwise `fallback` is returned. For example, "3x", "" and
// out-of-range numbers all give the fallback.
int to_int(const std::string& text, int fallback) {
    int value = fallback;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// The sheet's drawing part, when it has one.
std::string sheet_drawing_part(const package& workbook, const std::string& sheet) {
    return workbook.related_part(sheet, drawing_rel);
}

// Each item becomes one absoluteAnchor, with position and size passed through to_emu. A connector
// is placed by the bounding box of its elbow geometry. Shapes are written first, then connectors.
// The reserve is a size estimate per item and does not limit the output.
std::string anchors_xml(const dml_drawing& d) {
    std::string x;
    x.reserve(d.shapes.size() * 1500 + d.connectors.size() * 700);
    const auto anchor = [&x](double left, double top, double width, double height) {
        x += "<xdr:absoluteAnchor><xdr:pos x=\"" + std::to_string(to_emu(left)) + "\" y=\"" +
             std::to_string(to_emu(top)) + "\"/><xdr:ext cx=\"" + std::to_string(to_emu(width)) +
             "\" cy=\"" + std::to_string(to_emu(height)) + "\"/>";
    };
    for (const dml_shape& s : d.shapes) {
        anchor(s.x, s.y, s.width, s.height);
        const std::string id = std::to_string(s.id);
        x += "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"" + id +
             "\" name=\"Shape " + id + "\"/><xdr:cNvSpPr/></xdr:nvSpPr>" +
             shape_properties_xml(s, "xdr");
        if (s.has_text) x += text_body_xml(s, "xdr");
        x += "</xdr:sp><xdr:clientData/></xdr:absoluteAnchor>";
    }
    for (const dml_connector& c : d.connectors) {
        const dml_elbow& g = c.geometry;
        anchor(g.box_x(), g.box_y(), g.box_width(), g.box_height());
        const std::string id = std::to_string(c.id);
        x += "<xdr:cxnSp macro=\"\"><xdr:nvCxnSpPr><xdr:cNvPr id=\"" + id + "\" name=\"Connector " +
             id + "\"/><xdr:cNvCxnSpPr>" + connection_refs_xml(c) +
             "</xdr:cNvCxnSpPr></xdr:nvCxnSpPr>" + connector_properties_xml(c, "xdr") +
             "</xdr:cxnSp><xdr:clientData/></xdr:absoluteAnchor>";
    }
    return x;
}

// Wraps the anchors in a wsDr root that declares the xdr and DrawingML "a" namespaces they use.
std::string drawing_part_xml(std::string_view anchors) {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
           "<xdr:wsDr xmlns:xdr=\"" + std::string(xdr_ns) + "\" xmlns:a=\"" +
           std::string(drawingml_ns) + "\">" + std::string(anchors) + "</xdr:wsDr>";
}

} // namespace

// activeTab counts sheets in the order of <sheets>. Only sheets whose id resolves to an internal
// worksheet relationship with an existing part are counted. For example, activeTab 1 with both
// sheets resolved returns the second. A missing bookViews or a negative value gives 0. An index
// past the last resolved sheet falls back to the first.
std::string active_sheet_part(const package& workbook) {
    const std::string main = workbook.related_part("", reltype::office_document);
    if (main.empty() || kind_of(workbook) != document_kind::workbook)
        throw office_error("the package is not a workbook");
    const xml_doc doc(workbook.part(main), main);
    int active = 0;
    if (xmlNodePtr views = first_child(doc.root(), "bookViews"))
        if (xmlNodePtr view = first_child(views, "workbookView"))
            active = std::max(0, to_int(attribute(view, "activeTab"), 0));
    const auto sheets = children(first_child(doc.root(), "sheets"), "sheet");
    std::vector<std::string> parts;
    const auto rels = workbook.relationships(main);
    for (xmlNodePtr sheet : sheets) {
        const std::string id = attribute_ns(sheet, "id", rel_ns);
        for (const relationship& r : rels)
            if (r.id == id && r.type == worksheet_rel && !r.external) {
                const std::string part = package::target_part(main, r.target);
                if (workbook.has_part(part)) parts.push_back(part);
            }
        if (parts.size() == static_cast<std::size_t>(active) + 1) return parts.back();
    }
    if (parts.empty()) throw office_error(main + " names no worksheet");
    return parts.front();
}

// No drawing yet gives 2. Otherwise the result is one more than the highest numeric cNvPr id, and
// non-numeric ids count as 0, so it is never below 2.
int next_sheet_drawing_id(const package& workbook) {
    const std::string sheet = active_sheet_part(workbook);
    const std::string part = sheet_drawing_part(workbook, sheet);
    if (part.empty()) return 2;
    const xml_doc doc(workbook.part(part), part);
    int most = 1;
    for (xmlNodePtr p : descendants(doc.root(), "cNvPr"))
        most = std::max(most, to_int(attribute(p, "id"), 0));
    return most + 1;
}

// The active sheet is looked up again on each call, so a drawing goes to whichever sheet is active
// at the time.
void add_sheet_drawing(package& workbook, const dml_drawing& drawing) {
    const std::string sheet = active_sheet_part(workbook);
    const std::string anchors = anchors_xml(drawing);
    const std::string existing = sheet_drawing_part(workbook, sheet);
    if (!existing.empty()) {
        // The existing drawing keeps its own anchors; ours are parsed from the same wrapper and
        // copied after them.
        xml_doc doc(workbook.part(existing), existing);
        const xml_doc ours(drawing_part_xml(anchors), "the drawing");
        for (xmlNodePtr child : children(ours.root()))
            copy_into(doc.root(), child);
        workbook.set_part(existing, doc.to_string());
        return;
    }
    // A new drawing part, related from the sheet and named by <drawing>.
    int n = 1;
    // Takes the first free number. For example, with drawing1.xml and drawing2.xml present it uses
    // drawing3.xml, and has_part matches names in any letter case.
    while (workbook.has_part("xl/drawings/drawing" + std::to_string(n) + ".xml"))
        ++n;
    const std::string part = "xl/drawings/drawing" + std::to_string(n) + ".xml";
    workbook.set_part(part, drawing_part_xml(anchors));
    workbook.set_content_type(part, drawing_type);
    // The relationship is stored relative to the sheet's folder, usually as
    // "../drawings/drawingN.xml".
    const std::string id =
        workbook.add_relationship(sheet, drawing_rel, package::relative_target(sheet, part));
    xml_doc doc(workbook.part(sheet), sheet);
    xmlNodePtr root = doc.root();
    xmlNodePtr before = nullptr;
    // <drawing> has to come before the first of these later elements in schema order, or go last
    // when none of them is present.
    for (xmlNodePtr child : children(root)) {
        const std::string_view name = local_name(child);
        if (std::find(std::begin(after_drawing), std::end(after_drawing), name) !=
            std::end(after_drawing)) {
            before = child;
            break;
        }
    }
    xmlNodePtr element =
        before != nullptr ? add_child_before(before, "drawing") : add_child(root, "drawing");
    // An existing declaration of the relationships namespace is reused with whatever prefix it
    // has; "r" is declared on the root only if there is none.
    xmlNsPtr r = xmlSearchNsByHref(doc.get(), root,
                                   reinterpret_cast<const xmlChar*>(std::string(rel_ns).c_str()));
    if (r == nullptr)
        r = xmlNewNs(root, reinterpret_cast<const xmlChar*>(std::string(rel_ns).c_str()),
                     reinterpret_cast<const xmlChar*>("r"));
    xmlSetNsProp(element, r, reinterpret_cast<const xmlChar*>("id"),
                 reinterpret_cast<const xmlChar*>(id.c_str()));
    // The sheet is rewritten last, after its relationship part has received the id that <drawing>
    // refers to.
    workbook.set_part(sheet, doc.to_string());
}

} // namespace quill::office
