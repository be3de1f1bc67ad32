/*
 * Builds a Word floating drawing as XML text: one w:drawing anchored to the page that holds a
 * word-processing group of the drawing's shapes and connectors. Each shape's text becomes a text
 * box of Word paragraphs. The group's child space is the drawing's own bounds, shifted so their
 * left and top edges are 0, and Word scales it to the placed size. The result declares every
 * prefix it uses, as insert_body_drawing and append_page_drawings require.
 */
#include "office/worddrawing.h"

#include "office/worddocument.h"

#include <algorithm>
#include <cmath>

namespace quill::office {

namespace {

// Points become a whole number of EMUs, through to_emu.
std::string emu(double points) {
    return std::to_string(to_emu(points));
}

// Makes text fit an attribute value in double quotes: after xml_escaped, any double quote still in
// it becomes &quot;.
std::string quoted(std::string_view text) {
    std::string out;
    for (const char c : xml_escaped(text))
        out += c == '"' ? std::string("&quot;") : std::string(1, c);
    return out;
}

// The lines of a text, split at "\r\n", "\r" or "\n".
std::vector<std::string_view> lines_in(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        out.push_back(text.substr(start, i - start));
        // A "\r\n" pair counts as one break. A break at the end yields a last empty line, and
        // empty text yields one empty line: "a\r\nb\n" gives "a", "b", "".
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return out;
}

// Declared on the w:drawing element itself, so the XML can be parsed on its own.
constexpr std::string_view namespaces =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:wpg="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup")"
    R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")";

} // namespace

std::string word_text_box(const dml_text& text) {
    const dml_font& f = text.font;
    const std::string face = quoted(f.name);
    // The face goes to the ASCII, high-ANSI and complex-script slots alike.
    std::string run_props = R"(<w:rPr><w:rFonts w:ascii=")" + face + R"(" w:hAnsi=")" + face +
                            R"(" w:cs=")" + face + R"("/>)";
    if (f.bold) run_props += "<w:b/><w:bCs/>";
    if (f.italic) run_props += "<w:i/><w:iCs/>";
    if (text.neutral_language) run_props += "<w:noProof/>";
    // Word sizes are half points: 10.5 pt gives 21, and 10.25 pt rounds down to 20. The small
    // addition keeps an exact half from dropping through floating error. The clamp keeps the size
    // between 1 and 1638 points.
    const std::string half_points =
        std::to_string(std::clamp<long long>(static_cast<long long>(std::floor(f.size * 2 + 1e-6)), 2, 3276));
    run_props += R"(<w:color w:val=")" + rgb_hex(f.colour) + R"("/><w:sz w:val=")" + half_points +
                 R"("/><w:szCs w:val=")" + half_points + R"("/>)";
    if (f.underline) run_props += R"(<w:u w:val="single"/>)";
    run_props += "</w:rPr>";
    // The run properties also stand inside pPr as the paragraph mark's, so an empty line keeps the
    // font's height. The spacing is single (240 with the auto rule), with no indents, and
    // alignment is left or else centred.
    const std::string para_props =
        R"(<w:pPr><w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/>)"
        R"(<w:ind w:left="0" w:right="0" w:firstLine="0"/><w:jc w:val=")" +
        std::string(text.align == dml_align::left ? "left" : "center") + R"("/>)" + run_props +
        "</w:pPr>";
    std::string x = "<wps:txbx><w:txbxContent>";
    for (const std::string_view line : lines_in(text.text)) {
        x += "<w:p>" + para_props;
        // An empty line becomes a paragraph without a run.
        if (!line.empty())
            x += "<w:r>" + run_props + R"(<w:t xml:space="preserve">)" + xml_escaped(line) +
                 "</w:t></w:r>";
        x += "</w:p>";
    }
    return x + "</w:txbxContent></wps:txbx>";
}

std::string word_group_drawing(const dml_drawing& drawing, const word_group_place& place, int id) {
    const dml_bounds all = drawing.bounds();
    // The drawing's left and top edges become the group's 0, 0; an empty drawing keeps its own
    // origin.
    const vpoint origin{all.empty ? 0 : all.left, all.empty ? 0 : all.top};
    // A side of no length would make the group's scale undefined.
    const double inner_w = std::max(all.width(), 1.0), inner_h = std::max(all.height(), 1.0);
    // Placement and extent are points turned into EMUs. The anchor is relative to the page with no
    // wrapping, so the text around it does not move.
    const double outer_w = std::max(place.width, 1.0), outer_h = std::max(place.height, 1.0);
    std::string x = "<w:drawing" + std::string(namespaces) + ">";
    x += R"(<wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" )"
         R"(relativeHeight="251659264" behindDoc="0" locked="0" layoutInCell="1" )"
         R"(allowOverlap="1"><wp:simplePos x="0" y="0"/>)";
    x += R"(<wp:positionH relativeFrom="page"><wp:posOffset>)" + emu(place.left) +
         R"(</wp:posOffset></wp:positionH><wp:positionV relativeFrom="page"><wp:posOffset>)" +
         emu(place.top) + "</wp:posOffset></wp:positionV>";
    x += R"(<wp:extent cx=")" + emu(outer_w) + R"(" cy=")" + emu(outer_h) +
         R"("/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/>)";
    x += R"(<wp:docPr id=")" + std::to_string(id) + R"(" name="Flowchart"/>)"
         R"(<wp:cNvGraphicFramePr/><a:graphic><a:graphicData )"
         R"(uri="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup">)";
    // ext is the placed size and chExt the drawing's own, so Word scales the children by outer_w /
    // inner_w. A drawing 200 points wide placed at 100 is drawn at half size.
    x += R"(<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx=")" +
         emu(outer_w) + R"(" cy=")" + emu(outer_h) + R"("/><a:chOff x="0" y="0"/><a:chExt cx=")" +
         emu(inner_w) + R"(" cy=")" + emu(inner_h) + R"("/></a:xfrm></wpg:grpSpPr>)";
    // Shapes are written before connectors, so connectors draw over them. Each keeps its own id on
    // a cNvPr element, the element next_drawing_id reads.
    for (const dml_shape& s : drawing.shapes) {
        x += R"(<wps:wsp><wps:cNvPr id=")" + std::to_string(s.id) + R"(" name="Shape )" +
             std::to_string(s.id) + R"("/><wps:cNvSpPr/>)";
        x += shape_properties_xml(s, "wps", origin);
        if (s.has_text) x += word_text_box(s.text);
        // A shape without text still gets an empty bodyPr.
        x += s.has_text ? body_properties_xml(s.text, "wps:bodyPr") : "<wps:bodyPr/>";
        x += "</wps:wsp>";
    }
    for (const dml_connector& c : drawing.connectors) {
        x += R"(<wps:wsp><wps:cNvPr id=")" + std::to_string(c.id) + R"(" name="Connector )" +
             std::to_string(c.id) + R"("/><wps:cNvCnPr>)" + connection_refs_xml(c) +
             "</wps:cNvCnPr>" + connector_properties_xml(c, "wps", origin) +
             "<wps:bodyPr/></wps:wsp>";
    }
    x += "</wpg:wgp></a:graphicData></a:graphic></wp:anchor></w:drawing>";
    return x;
}

} // namespace quill::office
