// The Word exporter on the C++ sample's process_orders and on small charts:
// the page limits and fitting, the placeholders wherever a document keeps
// text, new documents, bad templates and folders; every document written is
// opened by LibreOffice.
#include "export/wordexport.h"

#include "export/stencils.h"
#include "layout/xmls2script.h"
#include "office/documents.h"
#include "office/drawingml.h"
#include "office/worddocument.h"
#include "office/xmldoc.h"
#include "statement/region.h"
#include "tests/support/chart_fixture.h"
#include "tests/support/drawing_check.h"
#include "tests/support/office_check.h"
#include "tests/support/word_check.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <set>

using namespace quill;
namespace fs = std::filesystem;

namespace {

// The routine process_orders of the C++ sample: its body, lines 158 to 222.
struct sample_routine {
    document_chart_state chart;
    int begin_line = 158;
    sample_routine() {
        const std::string text = fixtures::slurp(QUILL_SAMPLES "/c++.cpp");
        code_region region;
        EXPECT_TRUE(region_of_lines(text, 158, 222, region));
        chart = fixtures::converted_chart(region.text);
        chart.chart_level = 0;
        chart.function_name = "process_orders";
    }
};

struct shipped {
    fixtures::temp_folder dir;
    shipped() {
        std::string error;
        EXPECT_TRUE(write_shipped_files(dir.path.string(), error)) << error;
    }
    std::string file(std::string_view name) const {
        return (dir.path / stencil_folder / name).string();
    }
};

// The Word dialog's defaults: keyword and line number, no code, an 8 x 11 page.
drawing_request request_for(document_chart_state& chart, const std::string& template_path,
                            const fs::path& out) {
    drawing_request r;
    r.app = office_app::word;
    r.chart = &chart;
    r.begin_line = 158;
    r.template_path = template_path;
    r.output_path = out.string();
    r.page_width = 8;
    r.page_height = 11;
    r.show_keyword = true;
    r.show_line_numbers = true;
    r.show_code = false;
    r.file_name = "c++.cpp";
    r.function_name = "process_orders";
    r.keywords[skStart] = "process_orders";
    return r;
}

constexpr double emu_pt = 12700;

// A template with a placeholder in each place Word keeps text: the page
// header, the page footer, the body (split over runs around a proofing mark)
// and a text box in the body.
office::package placeholder_template() {
    office::package pkg = office::new_document(8.5, 11, "Header of #FileName#");
    const std::string footer_id = pkg.add_relationship(
        "word/document.xml",
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer",
        "footer1.xml");
    pkg.set_part("word/footer1.xml",
                 R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                 R"(<w:ftr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                 R"(<w:p><w:r><w:t xml:space="preserve">Footer of #FUNCTIONNAME#</w:t></w:r></w:p></w:ftr>)");
    pkg.set_content_type("word/footer1.xml",
                         "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml");
    const office::xml_doc old(pkg.part("word/document.xml"), "document");
    const std::string header_id = office::attribute_ns(
        office::descendants(old.root(), "headerReference").at(0), "id",
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    pkg.set_part(
        "word/document.xml",
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
        R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
        R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
        R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
        R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><w:body>)"
        R"(<w:p><w:r><w:t xml:space="preserve">Body: #file</w:t></w:r><w:proofErr w:type="spellStart"/>)"
        R"(<w:r><w:rPr><w:b/></w:rPr><w:t>name#</w:t></w:r><w:proofErr w:type="spellEnd"/>)"
        R"(<w:r><w:t xml:space="preserve"> at #functionname#</w:t></w:r></w:p>)"
        R"(<w:p><w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0")"
        R"( relativeHeight="2" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">)"
        R"(<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="page"><wp:posOffset>914400)"
        R"(</wp:posOffset></wp:positionH><wp:positionV relativeFrom="page"><wp:posOffset>9144000)"
        R"(</wp:posOffset></wp:positionV><wp:extent cx="3657600" cy="457200"/>)"
        R"(<wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/><wp:docPr id="7" name="Box"/>)"
        R"(<wp:cNvGraphicFramePr/><a:graphic><a:graphicData)"
        R"( uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wps:wsp>)"
        R"(<wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="3657600")"
        R"( cy="457200"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></wps:spPr>)"
        R"(<wps:txbx><w:txbxContent><w:p><w:r><w:t xml:space="preserve">Box of #functionName#)"
        R"(</w:t></w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData>)"
        R"(</a:graphic></wp:anchor></w:drawing></w:r></w:p>)"
        R"(<w:sectPr><w:headerReference w:type="default" r:id=")" +
            header_id + R"("/><w:footerReference w:type="default" r:id=")" + footer_id +
            R"("/><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440")"
            R"( w:bottom="1440" w:left="1440" w:header="288" w:footer="288" w:gutter="0"/>)"
            R"(</w:sectPr></w:body></w:document>)");
    return pkg;
}

} // namespace

// Word's limits and the fitting of the page, in points: a drawing stands
// right of the 14-point margin; a page grows to the drawing plus 8 (wide) or
// plus the header area and 4 (high) up to Word's 1584, where the drawing is
// squeezed to 1576 wide or 1580 less the header high with a message.
TEST(WordPage, LimitsMessagesAndFitRules) {
    struct fit_case {
        const char* name;
        double drawing_w, drawing_h;
        bool fit_w, only_narrow, fit_h, only_short, centre;
        double page_w, page_h, width, height, left, top;
        std::vector<std::string> messages;
    };
    const std::string wide = "the Maximal Page width is 55.87 cm ";
    const std::string high = "the Maximal Page height is 55.87 cm ";
    // Page 576 x 792 (8 x 11 inches), header 36.
    const fit_case cases[] = {
        {"narrow and short drawing keeps the page, centred across, below the header", 500, 300,
         true, true, true, true, false, 576, 792, 500, 300, 14 + 31, 38, {}},
        {"without only-if the page shrinks to the drawing", 500, 300, true, false, true, false,
         false, 522, 340, 500, 300, 18, 38, {}},
        {"centred drawing on a kept page", 500, 300, true, true, true, true, true, 576, 792, 500,
         300, 45, 246, {}},
        {"a wider drawing widens the page", 1000, 300, true, true, true, true, false, 1022, 792,
         1000, 300, 18, 38, {}},
        {"just under the width limit", 1561, 300, true, true, false, false, false, 1583, 792,
         1561, 300, 18, 38, {}},
        {"at the width limit: squeezed, centred on the page", 1562, 300, true, true, false, false,
         false, 1584, 792, 1576, 300, 4, 38, {wide}},
        {"far beyond the width limit", 4000, 300, true, true, false, false, false, 1584, 792, 1576,
         300, 4, 38, {wide}},
        {"fitting off leaves a wide drawing overhanging", 1000, 300, false, true, false, true,
         false, 576, 792, 1000, 300, 14 + (576 - 1014) / 2.0, 38, {}},
        {"a taller drawing lengthens the page", 500, 1000, true, true, true, true, false, 576,
         1040, 500, 1000, 45, 38, {}},
        {"at the height limit the page is 1584", 500, 1544, true, true, true, true, false, 576,
         1584, 500, 1544, 45, 38, {}},
        {"beyond the height limit: squeezed to 1580 less the header", 500, 1545, true, true, true,
         true, false, 576, 1584, 500, 1544, 45, 38, {high}},
        {"both limits: width message first", 3000, 3000, true, true, true, true, true, 1584, 1584,
         1576, 1544, 4, 20, {wide, high}},
    };
    for (const fit_case& c : cases) {
        word_fit_request q;
        q.page_width = 576;
        q.page_height = 792;
        q.header = 36;
        q.drawing_width = c.drawing_w;
        q.drawing_height = c.drawing_h;
        q.fit_width = c.fit_w;
        q.only_if_narrow = c.only_narrow;
        q.fit_height = c.fit_h;
        q.only_if_short = c.only_short;
        q.centre = c.centre;
        const word_fit f = fit_word_page(q);
        EXPECT_DOUBLE_EQ(f.page_width, c.page_w) << c.name;
        EXPECT_DOUBLE_EQ(f.page_height, c.page_h) << c.name;
        EXPECT_DOUBLE_EQ(f.width, c.width) << c.name;
        EXPECT_DOUBLE_EQ(f.height, c.height) << c.name;
        EXPECT_DOUBLE_EQ(f.left, c.left) << c.name;
        EXPECT_DOUBLE_EQ(f.top, c.top) << c.name;
        EXPECT_EQ(f.messages, c.messages) << c.name;
    }
}

TEST(WordExport, ProcessOrdersAsOneGroupOnTheTemplatePage) {
    sample_routine s;
    shipped files;
    fixtures::temp_folder out;
    txml2script engine;
    // The dialog's defaults on the whole routine, which is taller than Word's
    // largest page even at the smallest text: on two pages; its code at two
    // levels, centred on a page that fits it.
    struct run {
        const char* file;
        bool keyword, lines, code, centre;
        int level;
        std::size_t cells, connectors;
        std::vector<std::string> messages;
        int pages;
    };
    std::vector<fs::path> written;
    std::vector<std::vector<std::string>> also;
    for (const run& c : {run{"word-keywords.docx", true, true, false, false, 0, 56, 59,
                             {"the Maximal Page height is 55.87 cm "}, 2},
                         run{"word-code.docx", false, false, true, true, 3, 13, 12, {}, 1}}) {
        s.chart.chart_level = c.level;
        drawing_request r = request_for(s.chart, files.file(document_template_file),
                                        out.path / c.file);
        r.show_keyword = c.keyword;
        r.show_line_numbers = c.lines;
        r.show_code = c.code;
        r.centre = c.centre;
        const word_export_result done = export_word(r, engine);
        ASSERT_TRUE(done.saved) << done.error;
        EXPECT_TRUE(done.chart_drawn);
        EXPECT_EQ(done.messages, c.messages);
        EXPECT_EQ(done.pages, c.pages);
        // Never below the smallest text size.
        EXPECT_GE(done.text_scale * r.font_size, word_smallest_text - 1e-9);
        const std::size_t cells = engine.cells.size();
        ASSERT_EQ(cells, c.cells);
        ASSERT_EQ(engine.connectors.size(), c.connectors);
        // A shape per cell, then a dot at each bend of the lines; every line
        // is one or more straight pieces.
        EXPECT_GE(done.shapes, static_cast<int>(cells));
        EXPECT_GE(done.connectors, static_cast<int>(c.connectors));
        EXPECT_EQ(done.placeholders, 1);

        const fixtures::word_read d = fixtures::read_word(r.output_path);
        ASSERT_EQ(d.groups, c.pages);
        // Each mark number: a mark on both pages and one more piece.
        ASSERT_EQ(d.shapes.size(),
                  static_cast<std::size_t>(done.shapes + done.connectors + 3 * done.page_marks));
        // The cells' shapes (ids in cell order), each with its kind's outline;
        // the start shows the routine's name.
        const std::string_view dot = office::preset_of_type(office::autoshape_type(skDot));
        const std::string_view mark = office::preset_of_type(office::connector_mark_type);
        int first_id = INT_MAX;
        for (const fixtures::word_shape& x : d.shapes)
            if (!x.connector) first_id = std::min(first_id, x.id);
        std::map<int, std::size_t> shape_of_id;
        for (const fixtures::word_shape& x : d.shapes) {
            if (x.connector || x.id >= first_id + static_cast<int>(cells)) continue;
            const std::size_t i = static_cast<std::size_t>(x.id - first_id);
            EXPECT_EQ(x.preset, office::preset_of_type(office::autoshape_type(engine.cells[i].kind)))
                << i;
            shape_of_id[x.id] = i;
        }
        ASSERT_EQ(shape_of_id.size(), cells);
        EXPECT_EQ(d.shapes[0].text, c.code ? "{" : "process_orders\nLine 158-158");
        // Past the cells: dots, the numbered marks where a line goes on to the
        // next page (two of each number), and pieces glued at both ends to
        // cells, dots or marks.
        int dots = 0, pieces = 0;
        std::set<int> bends;
        std::map<std::string, std::vector<int>> marks;
        for (const fixtures::word_shape& x : d.shapes) {
            if (!x.connector && shape_of_id.count(x.id)) continue;
            if (!x.connector) {
                bends.insert(x.id);
                if (x.preset == mark) {
                    marks[x.text].push_back(x.id);
                    continue;
                }
                EXPECT_EQ(x.preset, dot) << x.id;
                EXPECT_EQ(x.text, "") << x.id;
                ++dots;
                continue;
            }
            ++pieces;
            for (const int end : {x.glued_from, x.glued_to}) {
                const auto s = std::find_if(d.shapes.begin(), d.shapes.end(),
                                            [&](const auto& y) { return y.id == end; });
                ASSERT_NE(s, d.shapes.end()) << x.id;
                EXPECT_FALSE(s->connector) << x.id;
            }
        }
        EXPECT_EQ(static_cast<int>(marks.size()), done.page_marks);
        std::map<int, int> partners;
        for (const auto& [label, ids] : marks) {
            ASSERT_EQ(ids.size(), 2u) << label;
            partners[ids[0]] = ids[1];
            partners[ids[1]] = ids[0];
        }
        EXPECT_EQ(c.pages > 1, !marks.empty());
        EXPECT_EQ(dots, done.shapes - static_cast<int>(cells));
        EXPECT_EQ(pieces, done.connectors + done.page_marks);
        // Each of the layout's connectors runs from its start cell's shape to
        // its end cell's, across the pages through the marks.
        std::map<std::pair<int, int>, int> id_at;
        for (const auto& [id, i] : shape_of_id)
            id_at[{engine.cells[i].col, engine.cells[i].row}] = id;
        for (std::size_t i = 0; i < c.connectors; ++i) {
            const layout_connector& l = engine.connectors[i];
            ASSERT_TRUE(id_at.count({l.from_col, l.from_row}) && id_at.count({l.to_col, l.to_row}))
                << i;
            EXPECT_TRUE(fixtures::joined_through_dots(d, id_at[{l.from_col, l.from_row}],
                                                      id_at[{l.to_col, l.to_row}], bends, partners))
                << i;
        }
        // No line through a shape, no overlapping shapes, every text fits.
        EXPECT_EQ(fixtures::drawing_faults(fixtures::read_office_drawing(d.pkg)),
                  std::vector<std::string>{});
        // The page: fitted to the drawing, which floats where the fit puts it
        // (on more pages: each page's rows at the drawing's scale).
        const word_fit& p = done.placed;
        EXPECT_EQ(d.page_w, std::lround(p.page_width * 20));
        EXPECT_EQ(d.page_h, std::lround(p.page_height * 20));
        if (c.pages == 1) {
            EXPECT_EQ(d.anchor_x, std::llround(p.left * emu_pt));
            EXPECT_EQ(d.anchor_y, std::llround(p.top * emu_pt));
            EXPECT_EQ(d.extent_cx, std::llround(p.width * emu_pt));
            EXPECT_EQ(d.extent_cy, std::llround(p.height * emu_pt));
            EXPECT_DOUBLE_EQ(p.top, c.centre ? (p.page_height - p.height) / 2 : 38);
        } else {
            EXPECT_EQ(d.anchor_y, 38 * std::llround(emu_pt));
            EXPECT_LE(d.extent_cx, std::llround(p.width * emu_pt) + 1);
            EXPECT_LE(d.extent_cy, std::llround(p.height * emu_pt) + 1);
            EXPECT_GE(d.anchor_x, std::llround(p.left * emu_pt) - 1);
        }
        EXPECT_DOUBLE_EQ(p.page_height, !p.height_changed  ? 792
                                        : c.messages.empty() ? p.height + 36 + 4
                                                             : 1584);
        // Margins, spelling display.
        EXPECT_NE(d.document.find(R"(<w:pgMar w:top="0" w:right="0" w:bottom="0" w:left="280")"),
                  std::string::npos);
        EXPECT_TRUE(office::spelling_errors_hidden(d.pkg));
        written.push_back(r.output_path);
        also.push_back({"Flowchart of c++.cpp : process_orders"});
    }
    const fs::path looks = fs::path(QUILL_TEST_OUTPUT);
    fs::create_directories(looks);
    fixtures::expect_documents_render(written, also, looks);
}

TEST(WordExport, PlaceholdersInBodyHeaderFooterAndTextBox) {
    sample_routine s;
    fixtures::temp_folder out;
    const fs::path with = out.path / "placeholders-template.docx";
    placeholder_template().save(with.string(), false);
    const fs::path without = out.path / "plain-template.docx";
    office::new_document(8.5, 11, "No names here").save(without.string(), false);

    txml2script engine;
    drawing_request r = request_for(s.chart, with.string(), out.path / "placeholders.docx");
    const word_export_result done = export_word(r, engine);
    ASSERT_TRUE(done.saved) << done.error;
    EXPECT_EQ(done.placeholders, 4); // header, footer, body paragraph, text box
    const fixtures::word_read d = fixtures::read_word(r.output_path);
    std::string all;
    for (const std::string& part : d.pkg.part_names())
        if (part.ends_with(".xml")) all += d.pkg.part(part);
    for (const char* placeholder : {"#filename#", "#FileName#", "#functionname#",
                                    "#FUNCTIONNAME#", "#functionName#", "#file"})
        EXPECT_EQ(all.find(placeholder), std::string::npos) << placeholder;
    // The template's own text box stays beside the groups (the drawing's
    // pages), with its id kept and the groups' ids above it.
    EXPECT_EQ(d.groups, done.pages);
    EXPECT_NE(d.document.find(R"(<wp:docPr id="7" name="Box"/>)"), std::string::npos);
    for (const auto& shape : d.shapes)
        EXPECT_GT(shape.id, 7);

    // A template without placeholders: nothing to replace, its text kept.
    drawing_request plain = request_for(s.chart, without.string(), out.path / "plain.docx");
    const word_export_result kept = export_word(plain, engine);
    ASSERT_TRUE(kept.saved) << kept.error;
    EXPECT_EQ(kept.placeholders, 0);
    EXPECT_NE(fixtures::read_word(plain.output_path).pkg.part("word/header1.xml").find(
                  "No names here"),
              std::string::npos);

    fixtures::expect_documents_render(
        {r.output_path, plain.output_path},
        {{"Header of c++.cpp", "Footer of process_orders", "Body: c++.cpp at process_orders",
          "Box of process_orders"},
         {"No names here"}});
}

TEST(WordExport, NewDocumentsAndThePageSizeSetting) {
    sample_routine s;
    shipped files;
    fixtures::temp_folder out;
    // A template of 20 x 30 inches.
    office::package big = office::new_document(20, 30, "Big #filename#");
    const fs::path big_template = out.path / "big.docx";
    big.save(big_template.string(), false);

    struct page_case {
        const char* name;
        std::string template_path;
        int page_w, page_h; // the setting; -1 keeps the template's
        long long twips_w, twips_h;
    };
    const page_case cases[] = {
        {"no template: a new document, set to 8 x 11", "", 8, 11, 11520, 15840},
        {"no template, no page size: Word's Letter page", "", -1, -1, 12240, 15840},
        {"the setting overrides the template's page", big_template.string(), 8, 11, 11520, 15840},
        {"without the setting the template's page stays", big_template.string(), -1, -1, 28800,
         43200},
    };
    // One level of the routine, which fits the smallest page unfitted.
    s.chart.chart_level = 2;
    std::vector<fs::path> written;
    int n = 0;
    for (const page_case& c : cases) {
        txml2script engine;
        drawing_request r =
            request_for(s.chart, c.template_path, out.path / ("page" + std::to_string(n++) + ".docx"));
        r.page_width = c.page_w;
        r.page_height = c.page_h;
        r.fit_width = r.fit_height = false;
        const word_export_result done = export_word(r, engine);
        ASSERT_TRUE(done.saved) << c.name << ": " << done.error;
        const fixtures::word_read d = fixtures::read_word(r.output_path);
        EXPECT_EQ(d.page_w, c.twips_w) << c.name;
        EXPECT_EQ(d.page_h, c.twips_h) << c.name;
        EXPECT_EQ(d.shapes.size(), engine.cells.size() + engine.connectors.size()) << c.name;
        EXPECT_EQ(done.placeholders, c.template_path.empty() ? 0 : 1) << c.name;
        written.push_back(r.output_path);
    }
    fixtures::expect_documents_render(written);
}

TEST(WordExport, BadTemplatesFoldersAndChartsGiveAClearMessageAndNoFile) {
    sample_routine s;
    shipped files;
    fixtures::temp_folder out;
    fs::permissions(out.path, fs::perms(0755));
    std::ofstream(out.path / "text.docx") << "not a document";
    // A document whose main part is cut off.
    office::package cut = office::new_document(8, 11, "x");
    cut.set_part("word/document.xml", cut.part("word/document.xml").substr(0, 120));
    cut.save((out.path / "cut.docx").string(), false);
    // A zip file cut in half.
    const std::string whole = fixtures::slurp(files.file(document_template_file));
    std::ofstream(out.path / "half.docx", std::ios::binary) << whole.substr(0, whole.size() / 2);

    struct bad_case {
        const char* name;
        std::string template_path;
        const char* says;
    };
    const bad_case cases[] = {
        {"a workbook given as Word template", files.file(workbook_template_file),
         "qmf.xlsx holds no Word document"},
        {"a presentation given as Word template", files.file(presentation_template_file),
         "qmf.pptx holds no Word document"},
        {"a text file", (out.path / "text.docx").string(), "is not an Office file"},
        {"a zip cut in half", (out.path / "half.docx").string(), "half.docx"},
        {"a damaged main part", (out.path / "cut.docx").string(), "is not well-formed XML"},
        {"a template gone", (out.path / "gone.docx").string(), "gone.docx"},
    };
    for (const auto& c : cases) {
        txml2script engine;
        drawing_request r = request_for(s.chart, c.template_path, out.path / "out.docx");
        const word_export_result done = export_word(r, engine);
        EXPECT_FALSE(done.saved) << c.name;
        EXPECT_TRUE(done.error.starts_with("The template cannot be used for the Word document: "))
            << c.name << ": " << done.error;
        EXPECT_NE(done.error.find(c.says), std::string::npos) << c.name << ": " << done.error;
        EXPECT_FALSE(fs::exists(r.output_path)) << c.name;
    }

    // A document without a flowchart: nothing is written.
    {
        sample_routine empty;
        empty.chart.statement_xml.clear();
        txml2script engine;
        const word_export_result done = export_word(
            request_for(empty.chart, files.file(document_template_file), out.path / "none.docx"),
            engine);
        EXPECT_FALSE(done.saved);
        EXPECT_EQ(done.error, "The document has no flowchart to draw: no Word document was written.");
        EXPECT_FALSE(fs::exists(out.path / "none.docx"));
    }

    // An output folder that refuses writing: the error names the file, and
    // nothing is left there.
    fs::create_directory(out.path / "locked");
    fs::permissions(out.path / "locked", fs::perms(0555));
    fs::permissions(files.dir.path, fs::perms(0755));
    const int status = fixtures::in_child(true, [&] {
        txml2script engine;
        const word_export_result done = export_word(
            request_for(s.chart, files.file(document_template_file), out.path / "locked" / "x.docx"),
            engine);
        return !done.saved && done.error.starts_with("The Word document could not be written: ") &&
                       done.error.find("x.docx") != std::string::npos
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::is_empty(out.path / "locked"));

    // An existing output file is never overwritten.
    std::ofstream(out.path / "there.docx") << "keep me";
    txml2script engine;
    const word_export_result done = export_word(
        request_for(s.chart, files.file(document_template_file), out.path / "there.docx"), engine);
    EXPECT_FALSE(done.saved);
    EXPECT_EQ(fixtures::slurp(out.path / "there.docx"), "keep me");
}

// A chart a little wider and taller than Word's largest page: a code shape
// of 130 lines, one of them 410 characters long.
TEST(WordExport, AChartBeyondWordsLargestPageIsSqueezedWithBothMessages) {
    std::string code = "{\n    call(\"" + std::string(400, '.') + "\");\n";
    for (int i = 0; i < 129; ++i)
        code += "    x = 1;\n";
    code += "}\n";
    document_chart_state chart = fixtures::converted_chart(code);
    chart.chart_level = 0;
    shipped files;
    fixtures::temp_folder out;
    txml2script engine;
    drawing_request r = request_for(chart, files.file(document_template_file), out.path / "big.docx");
    r.show_code = true;
    r.show_keyword = r.show_line_numbers = false;
    const word_export_result done = export_word(r, engine);
    ASSERT_TRUE(done.saved) << done.error;
    EXPECT_EQ(done.messages, (std::vector<std::string>{"the Maximal Page width is 55.87 cm ",
                                                       "the Maximal Page height is 55.87 cm "}));
    const fixtures::word_read d = fixtures::read_word(r.output_path);
    EXPECT_EQ(d.page_w, 31680);
    EXPECT_EQ(d.page_h, 31680);
    EXPECT_EQ(d.extent_cx, 1576 * 12700);
    EXPECT_EQ(d.extent_cy, (1580 - 36) * 12700);
    EXPECT_EQ(d.anchor_x, 4 * 12700);
    EXPECT_EQ(d.anchor_y, 38 * 12700);
    fixtures::expect_documents_render({r.output_path});
}

// A routine too tall for Word's largest page even with its text at the
// smallest size: the drawing goes on over further pages, cut between rows,
// and LibreOffice shows every code line of it.
TEST(WordExport, ALongRoutineGoesOnOverPagesWithEveryCodeLine) {
    std::string code = "{\n";
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        lines.push_back("if (value_" + n + " > " + n + ")");
        lines.push_back("total_" + n + " += " + n + ";");
        code += "    " + lines[lines.size() - 2] + " {\n        " + lines.back() + "\n    }\n";
    }
    code += "}\n";
    document_chart_state chart = fixtures::converted_chart(code);
    chart.chart_level = 0;
    shipped files;
    fixtures::temp_folder out;
    txml2script engine;
    drawing_request r = request_for(chart, files.file(document_template_file), out.path / "long.docx");
    r.show_code = true;
    const word_export_result done = export_word(r, engine);
    ASSERT_TRUE(done.saved) << done.error;
    // The limit message as ever; the text at the smallest size, not below.
    EXPECT_EQ(done.messages, std::vector<std::string>{"the Maximal Page height is 55.87 cm "});
    EXPECT_GE(done.pages, 3);
    EXPECT_GE(done.page_marks, done.pages - 1);
    EXPECT_NEAR(done.text_scale * r.font_size, word_smallest_text, 1e-9);
    const fixtures::word_read d = fixtures::read_word(r.output_path);
    EXPECT_EQ(d.groups, done.pages);
    EXPECT_EQ(d.page_h, 1584 * 20);
    // One paragraph per continuation page, each starting a new page.
    std::size_t breaks = 0;
    for (std::size_t at = 0; (at = d.document.find("<w:pageBreakBefore/>", at)) != std::string::npos; ++at)
        ++breaks;
    EXPECT_EQ(breaks, static_cast<std::size_t>(done.pages - 1));
    EXPECT_EQ(fixtures::drawing_faults(fixtures::read_office_drawing(d.pkg)),
              std::vector<std::string>{});
    // Every code line, and every shape's text, on the pages LibreOffice prints.
    std::string error;
    const auto texts = fixtures::rendered_texts({r.output_path}, error);
    ASSERT_TRUE(texts) << error;
    const std::string seen = fixtures::squeezed(texts->front());
    for (const std::string& line : lines)
        EXPECT_NE(seen.find(fixtures::squeezed(line)), std::string::npos) << line;
    for (const fixtures::word_shape& s : d.shapes)
        EXPECT_NE(seen.find(fixtures::squeezed(s.text)), std::string::npos) << s.text;
}
