/*
 * Puts a DrawingML drawing onto the first slide of a presentation package. first_slide_part finds
 * that slide by following the slide list through the main part's relationships, and the other two
 * functions both start from it. next_slide_shape_id gives the caller a fresh id for the shapes.
 * add_slide_drawing turns each shape and connector into PresentationML markup and parses it as a
 * fragment. It copies the nodes into the slide's shape tree and writes the slide part back to the
 * package.
 */
#include "office/slidedrawing.h"

#include "office/documents.h"
#include "office/xmldoc.h"

#include <algorithm>
#include <charconv>

namespace quill::office {

namespace {

constexpr std::string_view rel_ns =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view slide_rel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
constexpr std::string_view p_ns = "http://schemas.openxmlformats.org/presentationml/2006/main";

// Only a string that parses whole as a decimal int is used; "12", "12a" and "" give 12, fallback
// and fallback.
int to_int(const std::string& text, int fallback) {
    int value = fallback;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// The slide's shapes live in cSld/spTree; a slide without one cannot take the drawing, so
// add_slide_drawing stops here before changing anything.
xmlNodePtr shape_tree(const xml_doc& doc, const std::string& part) {
    xmlNodePtr tree = first_child(first_child(doc.root(), "cSld"), "spTree");
    if (tree == nullptr) throw office_error(part + " has no shape tree");
    return tree;
}

// Emits bare p:sp and p:cxnSp elements with p: and a: prefixes that parse only inside the wrapper
// add_slide_drawing puts around them; each name repeats the item's id, e.g. "Shape 7".
std::string shapes_xml(const dml_drawing& d) {
    std::string x;
    // A rough per-item size guess so the string rarely reallocates; it does not limit the output.
    x.reserve(d.shapes.size() * 1500 + d.connectors.size() * 700);
    for (const dml_shape& s : d.shapes) {
        const std::string id = std::to_string(s.id);
        x += "<p:sp><p:nvSpPr><p:cNvPr id=\"" + id + "\" name=\"Shape " + id +
             "\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr>" + shape_properties_xml(s, "p");
        // A text body is written only for shapes flagged as having text, so text-less shapes carry
        // no txBody.
        if (s.has_text) x += text_body_xml(s, "p");
        x += "</p:sp>";
    }
    for (const dml_connector& c : d.connectors) {
        const std::string id = std::to_string(c.id);
        x += "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"" + id + "\" name=\"Connector " + id +
             "\"/><p:cNvCxnSpPr>" + connection_refs_xml(c) +
             "</p:cNvCxnSpPr><p:nvPr/></p:nvCxnSpPr>" + connector_properties_xml(c, "p") +
             "</p:cxnSp>";
    }
    return x;
}

} // namespace

std::string first_slide_part(const package& presentation) {
    // The main part comes from the package-level officeDocument relationship; an empty result or a
    // package of another kind is rejected before any parsing.
    const std::string main = presentation.related_part("", reltype::office_document);
    if (main.empty() || kind_of(presentation) != document_kind::presentation)
        throw office_error("the package is not a presentation");
    const xml_doc doc(presentation.part(main), main);
    const auto rels = presentation.relationships(main);
    // The slide list's order is the presentation's.
    for (xmlNodePtr id : children(first_child(doc.root(), "sldIdLst"), "sldId")) {
        const std::string rid = attribute_ns(id, "id", rel_ns);
        // Only an internal slide relationship with the sldId's r:id counts; a dangling target is
        // skipped, and the next sldId is tried.
        for (const relationship& r : rels)
            if (r.id == rid && r.type == slide_rel && !r.external) {
                const std::string part = package::target_part(main, r.target);
                if (presentation.has_part(part)) return part;
            }
    }
    throw office_error(main + " has no slide");
}

int next_slide_shape_id(const package& presentation) {
    const std::string slide = first_slide_part(presentation);
    const xml_doc doc(presentation.part(slide), slide);
    // Starts at 1, so a slide without numeric ids still yields 2; descendants also reach shapes
    // inside groups, and ids that do not parse count as 0.
    int most = 1;
    for (xmlNodePtr p : descendants(doc.root(), "cNvPr"))
        most = std::max(most, to_int(attribute(p, "id"), 0));
    return most + 1;
}

void add_slide_drawing(package& presentation, const dml_drawing& drawing) {
    const std::string slide = first_slide_part(presentation);
    xml_doc doc(presentation.part(slide), slide);
    xmlNodePtr tree = shape_tree(doc, slide);
    // The fragment declares the p and a namespaces itself so shapes_xml's prefixes resolve when it
    // is parsed on its own.
    const xml_doc ours(std::string("<p:spTree xmlns:p=\"") + std::string(p_ns) + "\" xmlns:a=\"" +
                           std::string(drawingml_ns) + "\">" + shapes_xml(drawing) + "</p:spTree>",
                       "the drawing");
    // New nodes go in front of extLst when there is one, which keeps extLst as the tree's last
    // child; otherwise they are appended.
    xmlNodePtr ext = first_child(tree, "extLst");
    for (xmlNodePtr child : children(ours.root())) {
        xmlNodePtr copy = xmlDocCopyNode(child, doc.get(), 1);
        if (ext != nullptr)
            xmlAddPrevSibling(ext, copy);
        else
            xmlAddChild(tree, copy);
        // The copy's namespace references still point at the fragment document; this rebinds them
        // to declarations in the slide, adding ones it lacks.
        xmlReconciliateNs(doc.get(), copy);
    }
    // The slide part is replaced only after every node is in place; the edits before this exist
    // only in `doc`.
    presentation.set_part(slide, doc.to_string());
}

} // namespace quill::office
