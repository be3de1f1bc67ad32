// The shape texts and grid sizes of the Office exports.
#include "export/celltexts.h"

#include "layout/xmls2script.h"
#include "tests/support/chart_fixture.h"

#include <gtest/gtest.h>

using namespace quill;

namespace {

// The body of a routine whose header is line 1: lines 2 to 8.
constexpr std::string_view body = "    abcdefghij = 123456;\n"
                                  "    if (a > 2) {\n"
                                  "        total = first +\n"
                                  "            second +\n"
                                  "            third;\n"
                                  "    }\n"
                                  "\treturn\ta;\n";

struct laid_out {
    document_chart_state chart;
    txml2script engine;
};

// Converts, loads and builds the tables with false as the second argument. Failures are only
// recorded and the result is still returned.
std::unique_ptr<laid_out> lay_out_body() {
    auto l = std::make_unique<laid_out>();
    l->chart = fixtures::converted_chart(body);
    EXPECT_TRUE(l->engine.load_document(l->chart));
    EXPECT_TRUE(l->engine.build_tables(0, false));
    return l;
}

} // namespace

TEST(ShapeTexts, WhatEachShowFlagPutsIntoAShape) {
    const auto l = lay_out_body();
    const auto& cells = l->engine.cells;
    // start, a 20-character statement, if, a three-line statement, dot, return, end.
    ASSERT_EQ(cells.size(), 7u);
    // All four cases show "update" in the start shape, so the start text comes from the keyword
    // table, not from the code.
    keyword_table keywords = default_keyword_table();
    keywords[skStart] = "update";
    struct flag_case {
        const char* name;
        bool keyword, lines, code;
        int limit;
        std::vector<const char*> texts;
        std::vector<int> line_counts, widest;
    };
    // Lines are joined by \r\n. The first line loses its indentation and the tabs in
    // "\treturn\ta;" become "return a;", while continuation lines keep their leading spaces.
    const flag_case cases[] = {
        {"code only, as the Visio dialog starts",
         false,
         false,
         true,
         -1,
         {"update", "abcdefghij = 123456;", "if (a > 2)",
          "total = first +\r\n            second +\r\n            third;", "", "return a;", "End"},
         {1, 1, 1, 3, 0, 1, 1},
         {8, 20, 10, 20, 0, 9, 5}},
        {"a char limit of 8 keeps 3 characters and the cut mark",
         false,
         false,
         true,
         8,
         {"update", "abc\r\n ...", "if\r\n ...", "tot\r\n ...", "", "ret\r\n ...", "End"},
         {1, 2, 2, 2, 0, 2, 1},
         {8, 4, 4, 4, 0, 4, 5}},
        {"keyword and line caption before the code",
         true,
         true,
         true,
         -1,
         {"update\r\nLine 2-2", "Code\r\nLine 2-2\r\nabcdefghij = 123456;",
          "IF\r\nLine 3-3\r\nif (a > 2)",
          "Code\r\nLine 4-6\r\ntotal = first +\r\n            second +\r\n            third;", "",
          "Return\r\nLine 8-8\r\nreturn a;", "End\r\nLine 9-9"},
         {2, 3, 3, 5, 0, 3, 2},
         {10, 20, 10, 20, 0, 10, 10}},
        {"nothing shown: every shape shows its keyword",
         false,
         false,
         false,
         -1,
         {"update", "Code", "IF", "Code", "", "Return", "End"},
         {1, 1, 1, 3, 0, 1, 1},
         {8, 20, 10, 20, 0, 9, 5}},
    };
    for (const auto& c : cases) {
        shape_text_options o;
        o.show_keyword = c.keyword;
        o.show_line_numbers = c.lines;
        o.show_code = c.code;
        o.char_limit = c.limit;
        o.begin_line = 2;
        const std::vector<box_text> shapes = compose_shape_texts(l->chart, cells, keywords, o);
        ASSERT_EQ(shapes.size(), c.texts.size()) << c.name;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            EXPECT_EQ(shapes[i].text, c.texts[i]) << c.name << " cell " << i;
            EXPECT_EQ(shapes[i].lines, c.line_counts[i]) << c.name << " cell " << i;
            EXPECT_EQ(shapes[i].widest, c.widest[i]) << c.name << " cell " << i;
            // Only the dot cell is left unfilled.
            EXPECT_EQ(shapes[i].filled, cells[i].kind != skDot) << c.name << " cell " << i;
        }
    }
}

TEST(ShapeTexts, GridInInchesWithAndWithoutCode) {
    const auto l = lay_out_body();
    const auto& e = l->engine;
    shape_text_options o;
    const auto shapes = compose_shape_texts(l->chart, e.cells, default_keyword_table(), o);
    grid_rule rule; // the Visio dialog's defaults
    const chart_grid code =
        size_chart_grid(e.cells, shapes, e.col_count, e.row_count, e.col_offset, rule);
    // The three-line statement's row: max(0.4, 0.12 * 3 + 0.15) = 0.51 inch.
    const int three_lines = e.cells[3].row;
    EXPECT_NEAR(code.row_height[three_lines], 0.51, 1e-12);
    // A one-line row gets max(0.4, 0.12 + 0.15 = 0.27) = 0.4.
    EXPECT_NEAR(code.row_height[e.cells[1].row], 0.4, 1e-12);
    EXPECT_NEAR(code.row_height[0], 0.4, 1e-12); // empty rows are the vertical space
    // The main column is as wide as its widest line (20 characters); the dot's
    // column stays the horizontal space wide.
    const int main = 100 - e.col_offset;
    // The width is 0.07 inch per character of the widest line: 20 * 0.07 = 1.4.
    EXPECT_NEAR(code.col_width[main], 0.07 * 20, 1e-12);
    const int dot_col = e.cells[4].col - e.col_offset;
    ASSERT_NE(dot_col, main);
    EXPECT_NEAR(code.col_width[dot_col], 0.2, 1e-12);
    EXPECT_FALSE(code.is_filled(dot_col, e.cells[4].row));
    // Centres: half a size past the sum of the sizes before.
    double sum = 0;
    for (int r = 0; r < code.row_count; ++r) {
        EXPECT_NEAR(code.row_centre[r], sum + code.row_height[r] / 2, 1e-12) << r;
        sum += code.row_height[r];
    }

    // With code hidden, sizes come from the maximum width and height rather than the text.
    rule.show_code = false;
    const chart_grid boxes =
        size_chart_grid(e.cells, shapes, e.col_count, e.row_count, e.col_offset, rule);
    EXPECT_NEAR(boxes.row_height[three_lines], 0.4, 1e-12); // max height
    EXPECT_NEAR(boxes.col_width[main], 1, 1e-12);           // max width
    EXPECT_NEAR(boxes.col_width[dot_col], 0.2, 1e-12);
}
