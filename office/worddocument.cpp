/*
 * Edits a Word package's main document part, and its settings part, as libxml2 trees. Each public
 * edit finds the main part through word_main_part, parses it, changes it and writes the whole part
 * back, so later edits see earlier ones. Page size and margins go to every section of the body,
 * and a missing element is put where the schema orders it. Drawings are wrapped in paragraphs of
 * their own and copied in with their namespace prefixes. next_drawing_id scans the body, headers
 * and footers, so a new drawing's id clashes with none of theirs.
 */
#include "office/worddocument.h"

#include "office/documents.h"
#include "office/xmldoc.h"

#include <libxml/parser.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace quill::office {

namespace {

// The relationship type and content type a settings part is linked and registered with when
// hide_spelling_errors has to make one.
constexpr std::string_view settings_rel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
constexpr std::string_view settings_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";

const xmlChar* xc(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

// A w: attribute, in whatever prefix the document binds the namespace to.
void set_w(xmlNodePtr node, std::string_view name, std::string_view value) {
    // The prefix is whichever one the declarations in scope at the node bind to the namespace. The
    // value goes through xml_safe before it is set.
    xmlNsPtr space = xmlSearchNsByHref(node->doc, node, xc(std::string(wordprocessing_ns).c_str()));
    xmlSetNsProp(node, space, xc(std::string(name).c_str()), xc(xml_safe(value).c_str()));
}

// Points become whole twips, rounded half away from zero: 10.5 points gives 210, and 0.03 points
// gives 1.
std::string twips(double points) {
    return std::to_string(std::lround(points * twips_per_point));
}

double twips_attribute(xmlNodePtr node, std::string_view name, double fallback) {
    const std::string text = attribute_ns(node, name, wordprocessing_ns);
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The fallback is used when the text is empty, not a whole number ("12240.5" stops at the
    // dot), zero or negative. Otherwise "12240" gives 12240 / 20 = 612 points.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value <= 0)
        return fallback;
    return static_cast<double>(value) / twips_per_point;
}

// The child `name` of `parent`, made when missing in front of the first child
// that the schema puts after it.
xmlNodePtr ordered_child(xmlNodePtr parent, std::string_view name,
                         const std::vector<std::string_view>& after) {
    // An existing child is returned wherever it stands. A missing one goes in front of the first
    // child named in `after`, so pgSz goes before an existing pgMar. With none of them present it
    // goes last.
    if (xmlNodePtr found = first_child(parent, name)) return found;
    for (xmlNodePtr c : children(parent))
        if (std::find(after.begin(), after.end(), local_name(c)) != after.end())
            return add_child_before(c, name);
    return add_child(parent, name);
}

// The sections of the body: those ending a paragraph and the body's own,
// not the earlier versions kept by tracked changes.
std::vector<xmlNodePtr> sections(const xml_doc& doc) {
    std::vector<xmlNodePtr> out;
    xmlNodePtr body = first_child(doc.root(), "body");
    // Every sectPr in the body counts at any depth, except one whose parent is sectPrChange. That
    // one holds the earlier properties of a tracked change and is left as it was.
    for (xmlNodePtr s : descendants(body, "sectPr"))
        if (!is_element(s->parent, "sectPrChange")) out.push_back(s);
    return out;
}

// The body's own sectPr, added at the body's end when missing. When there is no body at all,
// office_error names `what`.
xmlNodePtr body_section(xml_doc& doc, const std::string& what) {
    xmlNodePtr body = first_child(doc.root(), "body");
    if (body == nullptr) throw office_error(what + " is damaged: its document has no body");
    xmlNodePtr section = first_child(body, "sectPr");
    return section != nullptr ? section : add_child(body, "sectPr");
}

// Edits the main part as a tree and writes it back.
template <class Edit> void edit_main(package& pkg, Edit&& edit) {
    // The part is written back only after `edit` returns, so an edit that throws leaves the
    // package as it was.
    const std::string main = word_main_part(pkg, "the document");
    xml_doc doc(pkg.part(main), main);
    edit(doc, main);
    pkg.set_part(main, doc.to_string());
}

// The children a sectPr may hold after pgSz, and after pgMar, in schema order. ordered_child
// inserts in front of the first of them it finds.
const std::vector<std::string_view> after_page_size = {
    "pgMar",   "paperSrc", "pgBorders",    "lnNumType", "pgNumType", "cols",
    "formProt", "vAlign",  "noEndnote",    "titlePg",   "textDirection", "bidi",
    "rtlGutter", "docGrid", "printerSettings", "sectPrChange"};
const std::vector<std::string_view> after_page_margins = {
    "paperSrc", "pgBorders", "lnNumType",   "pgNumType", "cols",       "formProt",
    "vAlign",   "noEndnote", "titlePg",     "textDirection", "bidi",   "rtlGutter",
    "docGrid",  "printerSettings", "sectPrChange"};

} // namespace

std::string word_main_part(const package& pkg, const std::string& what) {
    // Any other kind of package is refused before its relationships are read.
    if (kind_of(pkg) != document_kind::word)
        throw office_error(what + " holds no Word document");
    return pkg.related_part("", reltype::office_document);
}

std::pair<double, double> word_page_points(const package& pkg) {
    const std::string main = word_main_part(pkg, "the document");
    const xml_doc doc(pkg.part(main), main);
    xmlNodePtr body = first_child(doc.root(), "body");
    // Only the body's own sectPr is read, which is the last section's. Without one, or without a
    // usable w or h, Letter's side fills in.
    xmlNodePtr size = first_child(first_child(body, "sectPr"), "pgSz");
    return {twips_attribute(size, "w", default_word_page_width),
            twips_attribute(size, "h", default_word_page_height)};
}

void set_word_page_points(package& pkg, double width, double height) {
    edit_main(pkg, [&](xml_doc& doc, const std::string& main) {
        // Called for its side effect: a body without its own sectPr gets one, so the loop below
        // also reaches the last section. A body-less document throws here.
        body_section(doc, main);
        for (xmlNodePtr section : sections(doc)) {
            xmlNodePtr size = ordered_child(section, "pgSz", after_page_size);
            set_w(size, "w", twips(width));
            set_w(size, "h", twips(height));
            // The orientation follows the sides, as Word keeps it.
            if (width > height)
                set_w(size, "orient", "landscape");
            else
                xmlUnsetNsProp(size, size->ns, xc("orient"));
        }
    });
}

void set_word_margins(package& pkg, const word_margins& margins) {
    edit_main(pkg, [&](xml_doc& doc, const std::string& main) {
        // As in set_word_page_points, the body's last section is made to exist before every
        // section is edited.
        body_section(doc, main);
        for (xmlNodePtr section : sections(doc)) {
            xmlNodePtr m = ordered_child(section, "pgMar", after_page_margins);
            set_w(m, "top", twips(margins.top));
            set_w(m, "right", twips(margins.right));
            set_w(m, "bottom", twips(margins.bottom));
            set_w(m, "left", twips(margins.left));
            set_w(m, "gutter", twips(margins.gutter));
            // The header and footer distances are required; kept when present.
            for (const char* distance : {"header", "footer"})
                if (attribute_ns(m, distance, wordprocessing_ns).empty())
                    set_w(m, distance, "288");
            // The default layout mode: no document grid.
            if (xmlNodePtr grid = first_child(section, "docGrid"))
                xmlUnsetNsProp(grid, grid->ns, xc("type"));
        }
    });
}

namespace {

// The elements the settings schema puts before w:hideSpellingErrors.
const std::vector<std::string_view> before_spelling = {
    "writeProtection",         "view",
    "zoom",                    "removePersonalInformation",
    "removeDateAndTime",       "doNotDisplayPageBoundaries",
    "displayBackgroundShape",  "printPostScriptOverText",
    "printFractionalCharacterWidth", "printFormsData",
    "embedTrueTypeFonts",      "embedSystemFonts",
    "saveSubsetFonts",         "saveFormsData",
    "mirrorMargins",           "alignBordersAndEdges",
    "bordersDoNotSurroundHeader", "bordersDoNotSurroundFooter",
    "gutterAtTop"};

// A toggle counts as on when it has no w:val, or has true, 1 or on. Any other value, such as
// false, 0 or off, is off.
bool on_value(xmlNodePtr flag) {
    const std::string v = attribute_ns(flag, "val", wordprocessing_ns);
    return v.empty() || v == "true" || v == "1" || v == "on";
}

} // namespace

void hide_spelling_errors(package& pkg) {
    const std::string main = word_main_part(pkg, "the document");
    // The settings part is the one the main part links to. When there is none, or its target is
    // missing, settings.xml beside the main part is used. It is made, with its relationship and
    // content type, only if it does not exist.
    std::string part = pkg.related_part(main, settings_rel);
    if (part.empty() || !pkg.has_part(part)) {
        part = package::folder_of(main) + "settings.xml";
        if (!pkg.has_part(part)) {
            pkg.add_relationship(main, settings_rel, package::relative_target(main, part));
            pkg.set_part(part, R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                               R"(<w:settings xmlns:w=")" +
                                   std::string(wordprocessing_ns) + R"("/>)");
            pkg.set_content_type(part, settings_type);
        }
    }
    xml_doc doc(pkg.part(part), part);
    xmlNodePtr root = doc.root();
    // A part that is not a w:settings document stops the edit with office_error before it is
    // written back.
    if (!is_element(root, "settings")) throw office_error(part + " holds no document settings");
    xmlNodePtr flag = first_child(root, "hideSpellingErrors");
    if (flag == nullptr) {
        // A new flag goes in front of the first child that the schema does not put before it. When
        // every child belongs before it, or there are no children, it goes last.
        for (xmlNodePtr c : children(root))
            if (std::find(before_spelling.begin(), before_spelling.end(), local_name(c)) ==
                before_spelling.end()) {
                flag = add_child_before(c, "hideSpellingErrors");
                break;
            }
        if (flag == nullptr) flag = add_child(root, "hideSpellingErrors");
    }
    // Without w:val the toggle means on (see on_value), so an existing val="false" is removed
    // rather than rewritten.
    xmlUnsetNsProp(flag, flag->ns, xc("val"));
    pkg.set_part(part, doc.to_string());
}

bool spelling_errors_hidden(const package& pkg) {
    const std::string main = word_main_part(pkg, "the document");
    const std::string part = pkg.related_part(main, settings_rel);
    // A document without a settings part shows spelling errors.
    if (part.empty() || !pkg.has_part(part)) return false;
    const xml_doc doc(pkg.part(part), part);
    xmlNodePtr flag = first_child(doc.root(), "hideSpellingErrors");
    return flag != nullptr && on_value(flag);
}

int next_drawing_id(const package& pkg) {
    const std::string main = word_main_part(pkg, "the document");
    // The body part plus every internal header and footer part that exists; external and dangling
    // targets are skipped.
    std::vector<std::string> parts{main};
    for (const relationship& r : pkg.relationships(main))
        if (!r.external && (r.type.ends_with("/header") || r.type.ends_with("/footer"))) {
            const std::string part = package::target_part(main, r.target);
            if (pkg.has_part(part)) parts.push_back(part);
        }
    long long highest = 0;
    for (const std::string& part : parts) {
        const xml_doc doc(pkg.part(part), part);
        for (const char* element : {"docPr", "cNvPr"})
            for (xmlNodePtr e : descendants(doc.root(), element)) {
                const std::string text = attribute(e, "id");
                long long id = 0;
                const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
                // Ids that are not whole decimal numbers are ignored. A negative id never raises
                // the highest, which starts at 0.
                if (ec == std::errc() && end == text.data() + text.size())
                    highest = std::max(highest, id);
            }
    }
    // Capped so the +1 fits in int, which makes the largest result 2^30 + 1. A document with no
    // ids gives 1.
    return static_cast<int>(std::min<long long>(highest, 1 << 30)) + 1;
}

namespace {

// One edit of the document for all the drawings: each in a paragraph of its
// own, at the body's start, or at its end each on a new page.
void put_drawing_paragraphs(package& pkg, const std::vector<std::string>& drawings,
                            bool new_page) {
    edit_main(pkg, [&](xml_doc& doc, const std::string& main) {
        for (const std::string& drawing : drawings) {
            // Each drawing is parsed into a tree of its own and then copied in, so its text must
            // be one well-formed element.
            const xml_doc piece(drawing, "the drawing");
            xmlNodePtr root = doc.root();
            xmlNodePtr body = first_child(root, "body");
            if (body == nullptr) throw office_error(main + " is damaged: its document has no body");
            // The drawing's namespaces on the document element, where Word keeps
            // them, unless the document uses a prefix otherwise.
            for (xmlNsPtr ns = piece.root()->nsDef; ns != nullptr; ns = ns->next) {
                // A default (unprefixed) namespace declaration is not moved up to the document
                // element.
                if (ns->prefix == nullptr) continue;
                if (xmlSearchNs(doc.get(), root, ns->prefix) == nullptr)
                    xmlNewNs(root, ns->href, ns->prefix);
            }
            // The paragraph is made in the body's namespace, so it takes the body's prefix.
            xmlNodePtr paragraph =
                xmlNewDocNode(doc.get(), body->ns, xc("p"), nullptr);
            // With new_page, each paragraph goes before the body's sectPr, so several drawings
            // stay in order at the end. Otherwise it goes before the body's first child, so
            // several drawings would end up reversed; insert_body_drawing passes only one. With no
            // sectPr, or an empty body, the paragraph is appended.
            xmlNodePtr section = first_child(body, "sectPr");
            if (new_page && section != nullptr)
                xmlAddPrevSibling(section, paragraph);
            else if (!new_page && body->children != nullptr)
                xmlAddPrevSibling(body->children, paragraph);
            else
                xmlAddChild(body, paragraph);
            xmlNodePtr properties = add_child(paragraph, "pPr");
            if (new_page) add_child(properties, "pageBreakBefore");
            xmlNodePtr spacing = add_child(properties, "spacing");
            set_w(spacing, "before", "0");
            set_w(spacing, "after", "0");
            // An exact line of 20 twips makes the paragraph one point high. With no space before
            // or after it, the text after the floating drawing stays where it was.
            set_w(spacing, "line", "20");
            set_w(spacing, "lineRule", "exact");
            set_w(add_child(properties, "jc"), "val", "left");
            xmlNodePtr run = add_child(paragraph, "r");
            // The whole drawing goes into the paragraph's single run.
            xmlNodePtr added = copy_into(run, piece.root());
            // Declarations the document element already makes are dropped (1:
            // libxml2's option to remove redundant ones).
            xmlDOMWrapReconcileNamespaces(nullptr, added, 1);
        }
    });
}

} // namespace

void insert_body_drawing(package& pkg, std::string_view drawing) {
    put_drawing_paragraphs(pkg, {std::string(drawing)}, false);
}

void append_page_drawings(package& pkg, const std::vector<std::string>& drawings) {
    put_drawing_paragraphs(pkg, drawings, true);
}

} // namespace quill::office
