/*
 * Builds and edits Office Open XML packages. The main part is found through the root relationship,
 * either the office document or the Visio document, and its content type decides the document
 * kind. The new_* builders assemble a minimal workbook, presentation or Word document from literal
 * XML, relationships and content types, and put the header text where a "-" stands. The other
 * public functions parse parts with xml_doc, change them in memory and write them back with
 * set_part. They replace placeholders in each kind's text parts, or read and set the slide or page
 * size.
 */
#include "office/documents.h"

#include "office/visio.h"
#include "office/xmldoc.h"

#include <charconv>
#include <cmath>
#include <map>

namespace quill::office {

namespace {

// rel() appends a name to this base, so rel("styles") gives the base followed by "styles".
constexpr std::string_view rel_base =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// These types chain document, pages and page; replace_document_placeholders follows them from the
// Visio main part down to each page.
constexpr std::string_view visio_document_rel =
    "http://schemas.microsoft.com/visio/2010/relationships/document";
constexpr std::string_view visio_pages_rel =
    "http://schemas.microsoft.com/visio/2010/relationships/pages";
constexpr std::string_view visio_page_rel =
    "http://schemas.microsoft.com/visio/2010/relationships/page";

// Content types that put registers for the parts the new_* builders create.
constexpr std::string_view type_workbook =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr std::string_view type_worksheet =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr std::string_view type_styles =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
constexpr std::string_view type_shared_strings =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr std::string_view type_presentation =
    "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml";
constexpr std::string_view type_slide_master =
    "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml";
constexpr std::string_view type_slide_layout =
    "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml";
constexpr std::string_view type_slide =
    "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
constexpr std::string_view type_theme = "application/vnd.openxmlformats-officedocument.theme+xml";
constexpr std::string_view type_document =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr std::string_view type_header =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";

std::string rel(std::string_view name) {
    return std::string(rel_base) + std::string(name);
}

// The string starts with a space, so it can be spliced straight after an element name such as
// "<p:sld"; it declares the a, r and p prefixes used in the presentation parts.
constexpr std::string_view ns_decl_main =
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";

// Prepended to every part built here.
std::string xml_head() {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
}

// Rounds to the nearest whole EMU instead of truncating.
long long emu(double inches) {
    return std::llround(inches * emu_per_inch);
}

// Puts `text` into the first element named `local` of a part given as XML.
std::string with_text(std::string_view xml, std::string_view local, std::string_view text,
                      const std::string& what) {
    // If no element matches, the XML is only re-serialized. The templates hold "-" where the text
    // goes.
    xml_doc doc(xml, what);
    const auto found = descendants(doc.root(), local);
    if (!found.empty()) set_text(found.front(), text);
    return doc.to_string();
}

// An empty type leaves the part's content type unset.
void put(package& pkg, std::string_view part, std::string bytes, std::string_view type) {
    pkg.set_part(part, std::move(bytes));
    if (!type.empty()) pkg.set_content_type(part, type);
}

// The whole attribute text must parse as a positive integer: "12192000" passes, while "", "12.5",
// "0", "-3" or text with spaces throws. An empty ns reads an unqualified attribute.
long long number_attribute(xmlNodePtr node, std::string_view name, std::string_view ns,
                           const std::string& what) {
    const std::string text = ns.empty() ? attribute(node, name) : attribute_ns(node, name, ns);
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0)
        throw office_error(what + " has no valid " + std::string(name));
    return value;
}

// Replaces placeholders in the text pieces below each `group` element that
// belong to no nearer group: the pieces are read as one text; a changed text
// goes into the first piece and the others are emptied.
int replace_in_groups(xml_doc& doc, std::string_view group, std::string_view piece,
                      const placeholder_values& values) {
    // The map is ordered by pointer value, so order keeps the owners in the document order in
    // which they were first met.
    std::map<xmlNodePtr, std::vector<xmlNodePtr>> buckets;
    std::vector<xmlNodePtr> order;
    for (xmlNodePtr t : descendants(doc.root(), piece)) {
        // Climbs to the nearest enclosing group, so pieces of a nested group are bucketed with
        // that group and not with an outer one.
        xmlNodePtr owner = t->parent;
        while (owner != nullptr && !is_element(owner, group))
            owner = owner->parent;
        if (owner == nullptr) owner = t; // a piece outside any group stands alone
        auto& bucket = buckets[owner];
        if (bucket.empty()) order.push_back(owner);
        bucket.push_back(t);
    }
    int count = 0;
    for (xmlNodePtr owner : order) {
        const auto& pieces = buckets[owner];
        std::string joined;
        for (xmlNodePtr t : pieces)
            joined += text_of(t);
        bool changed = false;
        // Reading the joined text finds a placeholder even when it is split across pieces, as
        // across two runs.
        const std::string replaced = replace_placeholders(joined, values, &changed);
        if (!changed) continue;
        ++count;
        // The whole result goes into the first piece, so it carries that piece's formatting.
        set_text(pieces.front(), replaced);
        // For a namespaced t element, xml:space="preserve" is set so that leading and trailing
        // spaces in the new text survive.
        if (std::string_view(reinterpret_cast<const char*>(pieces.front()->name)) == "t" &&
            pieces.front()->ns != nullptr)
            xmlNodeSetSpacePreserve(pieces.front(), 1);
        // The remaining pieces are emptied instead of removed, which keeps the element structure
        // intact.
        for (std::size_t i = 1; i < pieces.size(); ++i)
            set_text(pieces[i], "");
    }
    return count;
}

// Replaces placeholders in the whole text of elements that hold text only.
int replace_in_elements(xml_doc& doc, std::string_view local, const placeholder_values& values) {
    // Counts the elements whose text changed. Each element's whole text is read as one string, so
    // it should hold text only.
    int count = 0;
    for (xmlNodePtr e : descendants(doc.root(), local)) {
        bool changed = false;
        const std::string replaced = replace_placeholders(text_of(e), values, &changed);
        if (!changed) continue;
        set_text(e, replaced);
        ++count;
    }
    return count;
}

// Follows only internal relationships of the given type from source. Targets are resolved relative
// to source, and targets whose part is absent are skipped.
std::vector<std::string> related_parts(const package& pkg, const std::string& source,
                                       std::string_view type) {
    std::vector<std::string> out;
    for (const relationship& r : pkg.relationships(source))
        if (r.type == type && !r.external) {
            const std::string part = package::target_part(source, r.target);
            if (pkg.has_part(part)) out.push_back(part);
        }
    return out;
}

// Tries the office document relationship first and the Visio one second; the result is empty when
// the root has neither.
std::string main_part(const package& pkg) {
    std::string main = pkg.related_part("", reltype::office_document);
    if (main.empty()) main = pkg.related_part("", visio_document_rel);
    return main;
}

} // namespace

// Decides by substring of the main part's content type, with Visio checked first. For example, a
// type containing "spreadsheetml" gives workbook. A missing main relationship or part gives
// unknown.
document_kind kind_of(const package& pkg) {
    const std::string main = main_part(pkg);
    if (main.empty() || !pkg.has_part(main)) return document_kind::unknown;
    const std::string type = pkg.content_type(main);
    if (type.find("ms-visio") != std::string::npos) return document_kind::visio;
    if (type.find("spreadsheetml") != std::string::npos ||
        type.find("ms-excel") != std::string::npos)
        return document_kind::workbook;
    if (type.find("presentationml") != std::string::npos ||
        type.find("ms-powerpoint") != std::string::npos)
        return document_kind::presentation;
    if (type.find("wordprocessingml") != std::string::npos ||
        type.find("ms-word") != std::string::npos)
        return document_kind::word;
    return document_kind::unknown;
}

package new_workbook(std::string_view header) {
    package pkg;
    // The workbook holds one sheet that shows shared string 0 in A1, and that string is the
    // header. The r:id values in the literal XML rely on the order in which the relationships are
    // added from xl/workbook.xml.
    pkg.add_relationship("", reltype::office_document, "xl/workbook.xml");
    put(pkg, "xl/workbook.xml",
        xml_head() +
            R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
            R"(<sheets><sheet name="Flowchart" sheetId="1" r:id="rId1"/></sheets></workbook>)",
        type_workbook);
    // Targets are relative to xl/, so "worksheets/sheet1.xml" names the part
    // xl/worksheets/sheet1.xml put below.
    pkg.add_relationship("xl/workbook.xml", rel("worksheet"), "worksheets/sheet1.xml");
    pkg.add_relationship("xl/workbook.xml", rel("styles"), "styles.xml");
    pkg.add_relationship("xl/workbook.xml", rel("sharedStrings"), "sharedStrings.xml");
    put(pkg, "xl/worksheets/sheet1.xml",
        xml_head() +
            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
            R"(<sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>)",
        type_worksheet);
    // The one shared string starts as "-", and with_text replaces it with header.
    put(pkg, "xl/sharedStrings.xml",
        with_text(xml_head() +
                      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                      R"(count="1" uniqueCount="1"><si><t>-</t></si></sst>)",
                  "t", header, "the shared strings"),
        type_shared_strings);
    // A minimal style sheet: one font, two fills, one border and the single Normal cell style that
    // the one cell format uses.
    put(pkg, "xl/styles.xml",
        xml_head() +
            R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
            R"(<fonts count="1"><font><sz val="10"/><name val="Arial"/></font></fonts>)"
            R"(<fills count="2"><fill><patternFill patternType="none"/></fill>)"
            R"(<fill><patternFill patternType="gray125"/></fill></fills>)"
            R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
            R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
            R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
            R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
            R"(</styleSheet>)",
        type_styles);
    return pkg;
}

package new_presentation(double width, double height, std::string_view header) {
    package pkg;
    pkg.add_relationship("", reltype::office_document, "ppt/presentation.xml");
    const std::string presentation = "ppt/presentation.xml";
    // The slide size is written in EMUs from the width and height in inches. The master and slide
    // ids refer to rId1 and rId2, which match the order of the two relationships added next.
    put(pkg, presentation,
        xml_head() + "<p:presentation" + std::string(ns_decl_main) +
            R"(><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst>)"
            R"(<p:sldIdLst><p:sldId id="256" r:id="rId2"/></p:sldIdLst>)"
            R"(<p:sldSz cx=")" +
            std::to_string(emu(width)) + R"(" cy=")" + std::to_string(emu(height)) +
            R"("/><p:notesSz cx="6858000" cy="9144000"/></p:presentation>)",
        type_presentation);
    pkg.add_relationship(presentation, rel("slideMaster"), "slideMasters/slideMaster1.xml");
    pkg.add_relationship(presentation, rel("slide"), "slides/slide1.xml");
    pkg.add_relationship(presentation, rel("theme"), "theme/theme1.xml");

    // A shape tree with only its group properties, used for the master, which holds no shapes.
    const std::string empty_tree =
        R"(<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/>)"
        R"(</p:nvGrpSpPr><p:grpSpPr/></p:spTree></p:cSld>)";
    // The clrMap ties background and text slots to the theme colors. The layout list refers to
    // rId1, the first relationship added from the master just below.
    put(pkg, "ppt/slideMasters/slideMaster1.xml",
        xml_head() + "<p:sldMaster" + std::string(ns_decl_main) + ">" + empty_tree +
            R"(<p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" )"
            R"(accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" )"
            R"(accent6="accent6" hlink="hlink" folHlink="folHlink"/>)"
            R"(<p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst>)"
            R"(</p:sldMaster>)",
        type_slide_master);
    // The targets climb out of slideMasters with "../", because they are resolved against the
    // master's folder.
    pkg.add_relationship("ppt/slideMasters/slideMaster1.xml", rel("slideLayout"),
                         "../slideLayouts/slideLayout1.xml");
    pkg.add_relationship("ppt/slideMasters/slideMaster1.xml", rel("theme"), "../theme/theme1.xml");
    put(pkg, "ppt/slideLayouts/slideLayout1.xml",
        xml_head() + "<p:sldLayout" + std::string(ns_decl_main) + R"( type="blank">)" +
            R"(<p:cSld name="Blank"><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/>)"
            R"(<p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/></p:spTree></p:cSld>)"
            R"(<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>)",
        type_slide_layout);
    pkg.add_relationship("ppt/slideLayouts/slideLayout1.xml", rel("slideMaster"),
                         "../slideMasters/slideMaster1.xml");

    // The header box is the slide width less 0.4 inch, but never narrower than 914400 / 2 EMUs. A
    // 0.5-inch slide therefore gets 457200 and not emu(0.1).
    const std::string box_width = std::to_string(std::max<long long>(emu(width - 0.4), 914400 / 2));
    // The slide holds one text box named Header. with_text puts the header text into its first t
    // element, which holds "-".
    put(pkg, "ppt/slides/slide1.xml",
        with_text(
            xml_head() + "<p:sld" + std::string(ns_decl_main) +
                R"(><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/>)"
                R"(<p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>)"
                R"(<p:sp><p:nvSpPr><p:cNvPr id="2" name="Header"/><p:cNvSpPr txBox="1"/><p:nvPr/>)"
                R"(</p:nvSpPr><p:spPr><a:xfrm><a:off x="182880" y="91440"/><a:ext cx=")" +
                box_width +
                R"(" cy="274320"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom>)"
                R"(<a:noFill/></p:spPr><p:txBody><a:bodyPr wrap="square" lIns="0" tIns="0" )"
                R"(rIns="0" bIns="0" anchor="ctr"/><a:lstStyle/><a:p><a:pPr algn="ctr"/><a:r>)"
                R"(<a:rPr lang="en-US" sz="1000"><a:latin typeface="Arial"/></a:rPr><a:t>-</a:t>)"
                R"(</a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld>)"
                R"(<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>)",
            "t", header, "the slide"),
        type_slide);
    pkg.add_relationship("ppt/slides/slide1.xml", rel("slideLayout"),
                         "../slideLayouts/slideLayout1.xml");

    // The theme needs a color scheme, a font scheme and a format scheme. Each style list in the
    // format scheme gets three entries from the loops below.
    std::string theme =
        xml_head() +
        R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Quill">)"
        R"(<a:themeElements><a:clrScheme name="Quill">)"
        R"(<a:dk1><a:srgbClr val="000000"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1>)"
        R"(<a:dk2><a:srgbClr val="1F1F1F"/></a:dk2><a:lt2><a:srgbClr val="EEEEEE"/></a:lt2>)"
        R"(<a:accent1><a:srgbClr val="4472C4"/></a:accent1><a:accent2><a:srgbClr val="ED7D31"/></a:accent2>)"
        R"(<a:accent3><a:srgbClr val="A5A5A5"/></a:accent3><a:accent4><a:srgbClr val="FFC000"/></a:accent4>)"
        R"(<a:accent5><a:srgbClr val="5B9BD5"/></a:accent5><a:accent6><a:srgbClr val="70AD47"/></a:accent6>)"
        R"(<a:hlink><a:srgbClr val="0563C1"/></a:hlink><a:folHlink><a:srgbClr val="954F72"/></a:folHlink>)"
        R"(</a:clrScheme><a:fontScheme name="Quill">)"
        R"(<a:majorFont><a:latin typeface="Arial"/><a:ea typeface=""/><a:cs typeface=""/></a:majorFont>)"
        R"(<a:minorFont><a:latin typeface="Arial"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont>)"
        R"(</a:fontScheme><a:fmtScheme name="Quill"><a:fillStyleLst>)";
    for (int i = 0; i < 3; ++i)
        theme += R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)";
    theme += "</a:fillStyleLst><a:lnStyleLst>";
    // Three line styles, one for each width in this list.
    for (const char* w : {"6350", "12700", "19050"})
        theme += std::string(R"(<a:ln w=")") + w +
                 R"("><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>)";
    theme += "</a:lnStyleLst><a:effectStyleLst>";
    for (int i = 0; i < 3; ++i)
        theme += "<a:effectStyle><a:effectLst/></a:effectStyle>";
    theme += "</a:effectStyleLst><a:bgFillStyleLst>";
    for (int i = 0; i < 3; ++i)
        theme += R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)";
    theme += "</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>";
    put(pkg, "ppt/theme/theme1.xml", theme, type_theme);
    return pkg;
}

package new_document(double width, double height, std::string_view header) {
    package pkg;
    pkg.add_relationship("", reltype::office_document, "word/document.xml");
    const std::string document = "word/document.xml";
    // The relationship id that is returned goes into the headerReference, so the id and the header
    // part stay in step whatever id the package assigns.
    const std::string header_id = pkg.add_relationship(document, rel("header"), "header1.xml");
    // The page size is converted to twips with lround; the margins and the header and footer
    // distances are fixed values.
    put(pkg, document,
        xml_head() +
            R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
            R"(<w:body><w:p/><w:sectPr><w:headerReference w:type="default" r:id=")" +
            header_id + R"("/><w:pgSz w:w=")" +
            std::to_string(std::lround(width * twips_per_inch)) + R"(" w:h=")" +
            std::to_string(std::lround(height * twips_per_inch)) +
            R"("/><w:pgMar w:top="720" w:right="720" w:bottom="720" w:left="720" )"
            R"(w:header="288" w:footer="288" w:gutter="0"/></w:sectPr></w:body></w:document>)",
        type_document);
    // The header paragraph is centered, and with_text replaces its "-" with header.
    // xml:space="preserve" is already set on that t element.
    put(pkg, "word/header1.xml",
        with_text(
            xml_head() +
                R"(<w:hdr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
                R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:rPr>)"
                R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial"/><w:sz w:val="20"/></w:rPr>)"
                R"(<w:t xml:space="preserve">-</w:t></w:r></w:p></w:hdr>)",
            "t", header, "the page header"),
        type_header);
    return pkg;
}

// Returns how many groups, elements or Text elements changed. It throws for a package of unknown
// kind.
int replace_document_placeholders(package& pkg, const placeholder_values& values) {
    const std::string main = main_part(pkg);
    int count = 0;
    // Parses one part, applies change and writes the part back only when something changed, so
    // untouched parts keep their original bytes.
    auto edit = [&](const std::string& part, const auto& change) {
        xml_doc doc(pkg.part(part), part);
        const int n = change(doc);
        if (n > 0) pkg.set_part(part, doc.to_string());
        count += n;
    };
    switch (kind_of(pkg)) {
    case document_kind::visio:
        // Visio pages are reached from the main part through the pages part. Each text node inside
        // a Text element is replaced on its own, so a placeholder split across nodes is not found;
        // each Text element with any change counts once.
        for (const std::string& pages : related_parts(pkg, main, visio_pages_rel))
            for (const std::string& page : related_parts(pkg, pages, visio_page_rel))
                edit(page, [&](xml_doc& doc) {
                    int n = 0;
                    for (xmlNodePtr t : descendants(doc.root(), "Text")) {
                        bool any = false;
                        for_each_text(t, [&](xmlNodePtr node) {
                            bool changed = false;
                            const std::string r =
                                replace_placeholders(text_of(node), values, &changed);
                            if (changed) set_text(node, r);
                            any = any || changed;
                        });
                        n += any ? 1 : 0;
                    }
                    return n;
                });
        break;
    case document_kind::workbook:
        // Shared strings are grouped per si, so rich-text runs join. Worksheets get the same
        // treatment for inline strings (is), plus whole-text replacement in the six header and
        // footer elements.
        for (const std::string& strings : related_parts(pkg, main, rel("sharedStrings")))
            edit(strings, [&](xml_doc& doc) { return replace_in_groups(doc, "si", "t", values); });
        for (const std::string& sheet : related_parts(pkg, main, rel("worksheet")))
            edit(sheet, [&](xml_doc& doc) {
                int n = replace_in_groups(doc, "is", "t", values);
                for (const char* name : {"oddHeader", "oddFooter", "evenHeader", "evenFooter",
                                         "firstHeader", "firstFooter"})
                    n += replace_in_elements(doc, name, values);
                return n;
            });
        break;
    case document_kind::presentation:
        // Only the slides related from the main part are edited, with the text of each paragraph
        // joined, so masters and layouts keep their text.
        for (const std::string& slide : related_parts(pkg, main, rel("slide")))
            edit(slide, [&](xml_doc& doc) { return replace_in_groups(doc, "p", "t", values); });
        break;
    case document_kind::word: {
        // The main part comes first, then every header and footer related from it; each is edited
        // per paragraph.
        std::vector<std::string> parts{main};
        for (const char* type : {"header", "footer"})
            for (const std::string& p : related_parts(pkg, main, rel(type)))
                parts.push_back(p);
        for (const std::string& part : parts)
            edit(part, [&](xml_doc& doc) { return replace_in_groups(doc, "p", "t", values); });
        break;
    }
    case document_kind::unknown:
        throw office_error("the package is not a document this program knows");
    }
    return count;
}

// Reads cx and cy from sldSz, a direct child of the root, and divides them by emu_per_inch to give
// inches. It throws for a package that is not a presentation, for a missing sldSz and for invalid
// attribute values.
std::pair<double, double> slide_size(const package& pkg) {
    const std::string main = main_part(pkg);
    if (kind_of(pkg) != document_kind::presentation)
        throw office_error("the package is not a presentation");
    const xml_doc doc(pkg.part(main), main);
    xmlNodePtr size = first_child(doc.root(), "sldSz");
    if (size == nullptr) throw office_error(main + " has no slide size");
    return {static_cast<double>(number_attribute(size, "cx", {}, main)) / emu_per_inch,
            static_cast<double>(number_attribute(size, "cy", {}, main)) / emu_per_inch};
}

void set_slide_size(package& pkg, double width, double height) {
    const std::string main = main_part(pkg);
    if (kind_of(pkg) != document_kind::presentation)
        throw office_error("the package is not a presentation");
    xml_doc doc(pkg.part(main), main);
    xmlNodePtr size = first_child(doc.root(), "sldSz");
    // A missing sldSz is created in front of notesSz when that element exists, and appended to the
    // root otherwise.
    if (size == nullptr) {
        xmlNodePtr notes = first_child(doc.root(), "notesSz");
        size = notes != nullptr ? add_child_before(notes, "sldSz") : add_child(doc.root(), "sldSz");
    }
    set_attribute(size, "cx", std::to_string(emu(width)));
    set_attribute(size, "cy", std::to_string(emu(height)));
    // Removes any type attribute from sldSz, so that only the new cx and cy describe the size.
    xmlUnsetProp(size, reinterpret_cast<const xmlChar*>("type"));
    pkg.set_part(main, doc.to_string());
}

namespace {

// The namespace of the w and h attributes on pgSz.
constexpr std::string_view w_ns = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Follows body, then its sectPr, then that element's pgSz, each as the first direct child; the
// result is null when the section or the size is missing.
xmlNodePtr page_size_node(const xml_doc& doc) {
    xmlNodePtr body = first_child(doc.root(), "body");
    xmlNodePtr section = first_child(body, "sectPr");
    return section == nullptr ? nullptr : first_child(section, "pgSz");
}

} // namespace

// Reads the page size in twips from the section's pgSz and divides it by twips_per_inch to give
// inches. It throws for a package that is not a Word document or for a missing or invalid size.
std::pair<double, double> page_size(const package& pkg) {
    const std::string main = main_part(pkg);
    if (kind_of(pkg) != document_kind::word) throw office_error("the package is not a document");
    const xml_doc doc(pkg.part(main), main);
    xmlNodePtr size = page_size_node(doc);
    if (size == nullptr) throw office_error(main + " has no page size");
    return {static_cast<double>(number_attribute(size, "w", w_ns, main)) / twips_per_inch,
            static_cast<double>(number_attribute(size, "h", w_ns, main)) / twips_per_inch};
}

void set_page_size(package& pkg, double width, double height) {
    const std::string main = main_part(pkg);
    if (kind_of(pkg) != document_kind::word) throw office_error("the package is not a document");
    xml_doc doc(pkg.part(main), main);
    xmlNodePtr body = first_child(doc.root(), "body");
    if (body == nullptr) throw office_error(main + " has no body");
    xmlNodePtr section = first_child(body, "sectPr");
    // A missing section is appended at the end of the body.
    if (section == nullptr) section = add_child(body, "sectPr");
    xmlNodePtr size = first_child(section, "pgSz");
    // A missing pgSz is created in front of pgMar when that element exists, and appended to the
    // section otherwise.
    if (size == nullptr) {
        xmlNodePtr margins = first_child(section, "pgMar");
        size = margins != nullptr ? add_child_before(margins, "pgSz") : add_child(section, "pgSz");
    }
    // The inches are converted back to twips with lround, so the value is rounded to the nearest
    // twip.
    set_attribute_ns(size, "w", "w", std::to_string(std::lround(width * twips_per_inch)));
    set_attribute_ns(size, "w", "h", std::to_string(std::lround(height * twips_per_inch)));
    pkg.set_part(main, doc.to_string());
}

} // namespace quill::office
