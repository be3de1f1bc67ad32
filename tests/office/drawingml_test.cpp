// DrawingML drawings: the cell kinds' Office types and presets, the padding
// of each program, connection sites, elbow geometry, arrowheads, the step
// from a chart plan to shapes and connectors, and the XML the writers give.
#include "office/drawingml.h"
#include "office/xmldoc.h"

#include <gtest/gtest.h>

#include <map>

using namespace quill::office;

namespace {

// Each kind from 0 to 35 must give its Office type and each type its preset name. Kinds -1 and 36
// fall outside and give -1.
TEST(DrawingTypes, EveryKindHasItsOfficeTypeAndPreset) {
    // Kinds grouped by the type Office draws them with.
    const std::map<int, std::vector<int>> kinds_of_type = {
        {74, {0, 31, 32}},
        {1, {1, 2, 10, 13, 15, 17, 18, 19, 24, 30, 34}},
        {62, {3, 4, 5, 6, 12}},
        {83, {7}},
        {67, {8, 33}},
        {51, {9, 21, 25}},
        {70, {11, 14, 16, 22}},
        {72, {20}},
        {63, {23}},
        {61, {26}},
        {2, {27, 28, 29}},
        {12, {35}},
    };
    int seen = 0;
    for (const auto& [type, kinds] : kinds_of_type)
        for (const int kind : kinds) {
            EXPECT_EQ(autoshape_type(kind), type) << "kind " << kind;
            ++seen;
        }
    // 36 distinct kinds are listed, so a count of 36 means every kind from 0 to 35 was checked.
    EXPECT_EQ(seen, 36);
    EXPECT_EQ(autoshape_type(-1), -1);
    EXPECT_EQ(autoshape_type(36), -1);

    const std::map<int, std::string_view> preset = {
        {1, "rect"},
        {12, "pentagon"},
        {51, "homePlate"},
        {61, "flowChartProcess"},
        {62, "flowChartAlternateProcess"},
        {63, "flowChartDecision"},
        {67, "flowChartDocument"},
        {70, "flowChartPreparation"},
        {72, "flowChartManualOperation"},
        {74, "flowChartOffpageConnector"},
        {83, "flowChartOnlineStorage"},
    };
    for (const auto& [type, name] : preset)
        EXPECT_EQ(preset_of_type(type), name) << "type " << type;
}

TEST(DrawingTypes, PaddingDiffersByProgram) {
    struct row {
        int type;
        text_padding excel, powerpoint;
    };
    // Each row holds one type's padding in Excel and in PowerPoint. The programs differ only for
    // types 70, 72 and 74.
    const row rows[] = {
        {1, {0, 0}, {0, 0}},  {70, {8, 0}, {12, 0}}, {72, {4, 0}, {12, 0}}, {74, {0, 1}, {4, 1}},
        {51, {4, 0}, {4, 0}}, {62, {4, 0}, {4, 0}},  {12, {4, 0}, {4, 0}},  {83, {4, 0}, {4, 0}},
    };
    for (const row& r : rows) {
        EXPECT_EQ(padding_of(office_program::excel, r.type), r.excel) << "type " << r.type;
        EXPECT_EQ(padding_of(office_program::powerpoint, r.type), r.powerpoint)
            << "type " << r.type;
    }
    // A switch cell: 12 extra characters of width in PowerPoint, 4 in Excel.
    chart_style style;
    style.char_width = 4;
    style.char_height = 11;
    style.program = office_program::powerpoint;
    // Kind 20 is type 72. PowerPoint's padding 12 plus 6 text characters is 18 × 4 = 72 points.
    // Excel's padding 4 gives 10 × 4 = 40.
    EXPECT_DOUBLE_EQ(text_shape_size(style, autoshape_type(20), 1, 6).first, 18 * 4);
    style.program = office_program::excel;
    EXPECT_DOUBLE_EQ(text_shape_size(style, autoshape_type(20), 1, 6).first, 10 * 4);
    // At least two characters and two lines.
    EXPECT_EQ(text_shape_size(style, 1, 0, 1), std::make_pair(8.0, 22.0));
}

TEST(DrawingTypes, SidesGlueToTheirSites) {
    EXPECT_EQ(connection_site(glue_side::top), 1);
    EXPECT_EQ(connection_site(glue_side::bottom), 3);
    EXPECT_EQ(connection_site(glue_side::right), 4);
    EXPECT_EQ(connection_site(glue_side::left), 2);
    // side_of_site must invert connection_site for each of the sites 1 to 4.
    for (const int site : {1, 2, 3, 4})
        EXPECT_EQ(connection_site(side_of_site(site)), site);
    // Four-site presets count from 0; the pentagon's sides are sites 0, 1, 3, 5.
    EXPECT_EQ(site_index("rect", 1), 0);
    EXPECT_EQ(site_index("flowChartDecision", 4), 3);
    EXPECT_EQ(site_index("pentagon", 3), 3);
    EXPECT_EQ(site_index("pentagon", 4), 5);
    // For a 10 by 4 rect the bottom site is (5, 4), the middle of that edge. The manual-operation
    // left site lies at x = 1, and the homePlate top site lies at x = 4, not at the centre 5.
    EXPECT_EQ(site_point("rect", 10, 4, 3), (vpoint{5, 4}));
    EXPECT_EQ(site_point("flowChartManualOperation", 10, 4, 2), (vpoint{1, 2}));
    EXPECT_EQ(site_point("homePlate", 10, 4, 1), (vpoint{4, 0}));
}

TEST(DrawingTypes, ArrowheadStyles) {
    EXPECT_EQ(arrowhead_of_style(arrowhead_triangle), "triangle");
    EXPECT_EQ(arrowhead_of_style(arrowhead_oval), "oval");
    // Style values other than the named ones, such as 1 and 9, fall back to "none".
    EXPECT_EQ(arrowhead_of_style(1), "none");
    EXPECT_EQ(arrowhead_of_style(9), "none");
}

TEST(DrawingTypes, VersionTexts) {
    // excel_version_text and "12" count as new, while "11.0" and non-numeric text do not.
    EXPECT_TRUE(is_new_version(excel_version_text));
    EXPECT_TRUE(is_new_version("12"));
    EXPECT_FALSE(is_new_version("11.0"));
    EXPECT_FALSE(is_new_version("abc"));
}

TEST(DrawingTypes, TextPieces) {
    const std::string text(450, 'x');
    // Under the old format, text is cut into pieces of at most 200 characters that join back to
    // the input: 450 gives 200, 200 and 50. The new format keeps it whole.
    const auto old_pieces = text_pieces(text, false);
    ASSERT_EQ(old_pieces.size(), 3u);
    EXPECT_EQ(old_pieces[0].size(), 200u);
    EXPECT_EQ(old_pieces[1].size(), 200u);
    EXPECT_EQ(old_pieces[2].size(), 50u);
    EXPECT_EQ(old_pieces[0] + old_pieces[1] + old_pieces[2], text);
    EXPECT_EQ(text_pieces(text, true), std::vector<std::string>{text});
    // Characters, not bytes: a two-byte letter is one character.
    const auto wide = text_pieces(std::string(201, 'a') + "\xC3\xA9", false);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[1], "a\xC3\xA9");
}

// The elbow table: where the target lies, the preset and turn that reach it.
TEST(Elbows, LeaveAndEnterThroughTheirSides) {
    struct row {
        glue_side from, to;
        vpoint end; // from (0, 0)
        std::string_view preset;
        bool rotated, flip_h, flip_v;
    };
    using gs = glue_side;
    // Pairs that pass straight through (bottom to top, right to left, left to right) use
    // bentConnector3, and corner pairs use bentConnector2. Which flags are set depends on the
    // direction of the target.
    const row rows[] = {
        {gs::bottom, gs::top, {0, 50}, "bentConnector3", true, false, false},
        {gs::bottom, gs::top, {-30, 50}, "bentConnector3", true, false, false},
        {gs::bottom, gs::top, {30, 50}, "bentConnector3", true, false, true},
        {gs::right, gs::top, {30, 50}, "bentConnector2", false, false, false},
        {gs::left, gs::top, {-30, 50}, "bentConnector2", false, true, false},
        {gs::right, gs::bottom, {30, -50}, "bentConnector2", false, false, true},
        {gs::left, gs::bottom, {-30, -50}, "bentConnector2", false, true, true},
        {gs::bottom, gs::left, {30, 50}, "bentConnector2", true, false, true},
        {gs::bottom, gs::right, {-30, 50}, "bentConnector2", true, false, false},
        {gs::right, gs::left, {30, 20}, "bentConnector3", false, false, false},
        {gs::left, gs::right, {-30, 20}, "bentConnector3", false, true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(r.from) << "->" << static_cast<int>(r.to) << " " << r.end.x
                     << "," << r.end.y);
        const dml_elbow e = elbow_between({0, 0}, r.from, r.end, r.to);
        EXPECT_EQ(e.preset, r.preset);
        EXPECT_EQ(e.rotated, r.rotated);
        EXPECT_EQ(e.flip_h, r.flip_h);
        EXPECT_EQ(e.flip_v, r.flip_v);
        // Whatever the rotation and flips, the points must start at the origin and end at the
        // target, so the flags are also checked by their geometry.
        const auto pts = elbow_points(e);
        EXPECT_NEAR(pts.front().x, 0, 1e-9);
        EXPECT_NEAR(pts.front().y, 0, 1e-9);
        EXPECT_NEAR(pts.back().x, r.end.x, 1e-9);
        EXPECT_NEAR(pts.back().y, r.end.y, 1e-9);
    }
    // A line back up still meets both ends.
    const auto back = elbow_points(elbow_between({0, 0}, gs::bottom, {40, -60}, gs::top));
    EXPECT_NEAR(back.back().x, 40, 1e-9);
    EXPECT_NEAR(back.back().y, -60, 1e-9);
}

// The two numbers after the text are its line count and its longest line in characters, as
// text_shape_size takes them below: "IF\r\nx > 1" is 2 lines of at most 5. Kinds 23 and 26 carry
// no text.
std::vector<chart_cell_plan> small_plan() {
    std::vector<chart_cell_plan> cells(5);
    cells[0] = {0, {100, 20}, "main", 1, 4, true};
    cells[1] = {25, {100, 80}, "IF\r\nx > 1", 2, 5, true};
    cells[2] = {1, {180, 140}, "x = 1;", 1, 6, true};
    cells[3] = {23, {100, 200}, "", 0, 0, false};
    cells[4] = {26, {100, 240}, "", 0, 0, false};
    return cells;
}

TEST(ChartDrawing, ShapesAndConnectorsFromThePlan) {
    const std::vector<chart_connector_plan> lines = {
        {0, 1, glue_side::bottom, glue_side::top, 27},
        {1, 2, glue_side::right, glue_side::top, 28},
        {2, 3, glue_side::bottom, glue_side::right, 27},
        {3, 4, glue_side::bottom, glue_side::top, 29},
        {4, 9, glue_side::bottom, glue_side::top, 27}, // to no cell: left out
    };
    chart_style style;
    style.show_code = true;
    style.program = office_program::powerpoint;
    const dml_drawing d = draw_chart(small_plan(), lines, style);
    ASSERT_EQ(d.shapes.size(), 5u);
    // Only four connectors remain, because the one pointing at cell 9 is dropped.
    ASSERT_EQ(d.connectors.size(), 4u);
    for (const dml_shape& s : d.shapes) {
        EXPECT_EQ(s.preset, preset_of_type(autoshape_type(s.kind)));
        EXPECT_EQ(s.has_text, s.kind != 23 && s.kind != 26);
    }
    // Switch end 10 x 10 and dot 4 x 4, centred on their cells.
    EXPECT_EQ(d.shapes[3].width, 10);
    EXPECT_EQ(d.shapes[3].height, 10);
    EXPECT_EQ(d.shapes[3].centre(), (vpoint{100, 200}));
    EXPECT_EQ(d.shapes[4].width, 4);
    EXPECT_EQ(d.shapes[4].height, 4);
    EXPECT_EQ(d.shapes[4].centre(), (vpoint{100, 240}));
    // The true line has an oval at its start; every line a triangle at its end.
    for (const dml_connector& c : d.connectors) {
        EXPECT_EQ(c.tail, "triangle");
        EXPECT_EQ(c.head, c.kind == 28 ? "oval" : "none");
    }
    // Glued to the sides' sites, and the stored line meets them.
    const dml_connector& t = d.connectors[1];
    EXPECT_EQ(t.from_shape, d.shapes[1].id);
    // The IF (kind 25, homePlate) leaves from its right side, site 4, which that preset indexes as
    // 3. The connector enters the code's top, site 1, which the four-site rect indexes as 0.
    EXPECT_EQ(t.from_site, 4);
    EXPECT_EQ(t.from_index, 3);
    EXPECT_EQ(t.to_site, 1);
    EXPECT_EQ(t.to_index, 0);
    const auto pts = elbow_points(t.geometry);
    // The stored elbow starts on the IF's right edge (x plus width) and ends on the top edge of
    // the code shape.
    EXPECT_NEAR(pts.front().x, d.shapes[1].x + d.shapes[1].width, 1e-9);
    EXPECT_NEAR(pts.back().y, d.shapes[2].y, 1e-9);

    // Without code every text shape takes the size settings.
    style.show_code = false;
    const dml_drawing plain = draw_chart(small_plan(), lines, style);
    EXPECT_EQ(plain.shapes[1].width, style.shape_width);
    EXPECT_EQ(plain.shapes[1].height, style.shape_height);
    // Plain shapes have centred text with no margin.
    EXPECT_EQ(plain.shapes[1].text.align, dml_align::centre);
    EXPECT_EQ(plain.shapes[1].text.margin, 0);
}

TEST(ChartDrawing, ExcelFitsTheTextAndRecentres) {
    chart_style style;
    style.program = office_program::excel;
    style.show_code = true;
    const dml_drawing d = draw_chart(small_plan(), {}, style);
    const dml_shape& s = d.shapes[1];
    EXPECT_TRUE(s.text.auto_fit);
    EXPECT_EQ(s.text.align, dml_align::left);
    EXPECT_EQ(s.text.margin, 2);
    EXPECT_FALSE(s.text.wrap);
    // Added at its padded size (homePlate: 5 + 4 characters of 4 points),
    // the shape then takes its text's size (longest line and two lines of
    // 8-point text, with the margins) and is centred again.
    EXPECT_DOUBLE_EQ(text_shape_size(style, s.type, 2, 5).first, 36);
    // Width is 5 characters × 4 plus 2 points of margin on each side, 24. Height is 19.2 plus the
    // same margins, 23.2. The centre is back at (100, 80).
    EXPECT_DOUBLE_EQ(s.width, 5 * 4 + 4);
    EXPECT_DOUBLE_EQ(s.height, 2 * 8 * 1.2 + 4);
    EXPECT_EQ(s.centre(), (vpoint{100, 80}));
}

TEST(ChartDrawing, WritersGiveWellFormedXml) {
    chart_style style;
    style.font.name = "A & B";
    auto cells = small_plan();
    cells[2].text = "if (a < b && c > \"d\")";
    const dml_drawing d = draw_chart(cells, {{1, 2, glue_side::right, glue_side::top, 28}}, style);
    // All shapes and connectors go into one spTree that is then parsed. An ampersand, angle
    // bracket or quote left unescaped in the font name or cell text would stop the parse, and the
    // checks read the values back unescaped.
    std::string xml =
        "<p:spTree xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">";
    for (const dml_shape& s : d.shapes)
        xml += "<p:sp>" + shape_properties_xml(s, "p") + shape_style_xml("p") +
               text_body_xml(s, "p") + "</p:sp>";
    for (const dml_connector& c : d.connectors)
        xml += "<p:cxnSp><p:cNvCxnSpPr>" + connection_refs_xml(c) + "</p:cNvCxnSpPr>" +
               connector_properties_xml(c, "p") + "</p:cxnSp>";
    xml += "</p:spTree>";
    const xml_doc doc(xml, "the drawing");
    const auto texts = descendants(doc.root(), "t");
    std::string all;
    for (xmlNodePtr t : texts)
        all += text_of(t) + "|";
    EXPECT_NE(all.find("if (a < b && c > \"d\")|"), std::string::npos) << all;
    EXPECT_NE(all.find("IF|x > 1|"), std::string::npos) << all;
    EXPECT_EQ(attribute(descendants(doc.root(), "latin").front(), "typeface"), "A & B");
    EXPECT_EQ(attribute(descendants(doc.root(), "headEnd").front(), "type"), "oval");
    EXPECT_EQ(attribute(descendants(doc.root(), "srgbClr").front(), "val"), "A6CAF0");
    // The start index 3 is the homePlate's right site, as in the connector test above.
    EXPECT_EQ(attribute(descendants(doc.root(), "stCxn").front(), "idx"), "3");
}

TEST(ChartDrawing, BoundsAndMoving) {
    chart_style style;
    style.show_code = false;
    dml_drawing d =
        draw_chart(small_plan(), {{0, 1, glue_side::bottom, glue_side::top, 27}}, style);
    const dml_bounds b = d.bounds();
    EXPECT_DOUBLE_EQ(b.left, 100 - style.shape_width / 2);
    EXPECT_DOUBLE_EQ(b.top, 20 - style.shape_height / 2);
    // The lowest shape is the dot centred at y 240 and 4 high, so the bottom is 240 + 2 = 242.
    EXPECT_DOUBLE_EQ(b.bottom, 242);
    // Moving by the negated top-left corner puts the drawing at the origin without changing its
    // size.
    d.move(-b.left, -b.top);
    EXPECT_DOUBLE_EQ(d.bounds().left, 0);
    EXPECT_DOUBLE_EQ(d.bounds().top, 0);
    EXPECT_DOUBLE_EQ(d.bounds().width(), b.width());
}

} // namespace
