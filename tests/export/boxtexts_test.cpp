/*
 * Checks the texts and pixel grid computed for the boxes of one small laid-out routine, then the
 * corner points of bent connectors and the default keyword table. Each chart test converts the
 * same five-line body through the fixture converter and loads it into a txml2script engine. The
 * engine's cells feed compose_box_texts. Those texts, with the engine's column count, row count
 * and column offset, feed size_box_grid. The connector and keyword tests need no chart.
 */
#include "export/boxtexts.h"

#include "tests/support/chart_fixture.h"
#include "export/keywords.h"
#include "layout/xmls2script.h"

#include <gtest/gtest.h>

using namespace quill;

namespace {

// The body of a routine whose header is line 1: lines 2 to 6.
constexpr std::string_view body = "    // count up\n"
                                  "    a = a + 1;\n"
                                  "    if (a > 2) {\n"
                                  "        return a; // big\n"
                                  "    }\n";

// Holds the converted chart next to the engine that loaded it, so both live as long as the test
// that reads the engine's cells.
struct laid_out {
    document_chart_state chart;
    txml2script engine;
};

// Converts the body, loads it and builds the tables. A failed step is only recorded and the result
// is still returned, so each caller's own size assertions stop the test.
std::unique_ptr<laid_out> lay_out_body() {
    auto l = std::make_unique<laid_out>();
    l->chart = fixtures::converted_chart(body);
    EXPECT_TRUE(l->engine.load_document(l->chart));
    EXPECT_TRUE(l->engine.build_tables(0, true));
    return l;
}

struct expected_box {
    const char* text;
    int lines, widest;
    bool filled;
};

// The count is asserted first so the loop never indexes past either vector; every other mismatch
// names the case and the cell index.
void expect_boxes(const std::vector<box_text>& boxes, const std::vector<expected_box>& expected,
                  const char* name) {
    ASSERT_EQ(boxes.size(), expected.size()) << name;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].text, expected[i].text) << name << " cell " << i;
        EXPECT_EQ(boxes[i].lines, expected[i].lines) << name << " cell " << i;
        EXPECT_EQ(boxes[i].widest, expected[i].widest) << name << " cell " << i;
        EXPECT_EQ(boxes[i].filled, expected[i].filled) << name << " cell " << i;
    }
}

} // namespace

TEST(BoxTexts, EveryModeAndStartCaption) {
    const auto l = lay_out_body();
    // Cells: start 1-2, code 21-30, if 36-46, return 57-65, code 67-72, dot, end 82-82.
    // The converter's texts end in two more line breaks than the region, so
    // the end cell (82) lies on line 9 of the comment text.
    ASSERT_EQ(l->engine.cells.size(), 7u);
    // mode picks what each box shows. 0 gives the code. 1 gives the same but with function_name in
    // the start box and the trailing comment cell left empty though filled. 2 gives the keyword, a
    // "Line first-last" caption and any comment. In all three modes the dot has no text, no lines
    // and no fill.
    struct mode_case {
        const char* name;
        int mode;
        const char* function_name;
        std::vector<expected_box> boxes;
    };
    // lines counts the parts split by \r\n and widest is the longest of them: "Start\r\nLine 2-2"
    // gives 2 lines, widest 8.
    const mode_case cases[] = {
        {"all code, no routine name",
         0,
         "",
         {{"Start", 1, 5, true},
          {"a = a + 1;", 1, 10, true},
          {"if (a > 2)", 1, 10, true},
          {"return a;", 1, 9, true},
          {"// big", 1, 6, true},
          {"", 0, 0, false},
          {"Flowchart END", 1, 13, true}}},
        {"routine name above the start",
         1,
         "update_counter",
         {{"update_counter", 1, 14, true},
          {"a = a + 1;", 1, 10, true},
          {"if (a > 2)", 1, 10, true},
          {"return a;", 1, 9, true},
          {"", 0, 0, true},
          {"", 0, 0, false},
          {"Flowchart END", 1, 13, true}}},
        {"comments only: keyword, line caption, comment",
         2,
         "",
         {{"Start\r\nLine 2-2", 2, 8, true},
          {"Code\r\nLine 3-3", 2, 8, true},
          {"IF\r\nLine 4-4", 2, 8, true},
          {"Return\r\nLine 5-5", 2, 8, true},
          {"Code\r\nLine 5-5\r\n// big", 3, 8, true},
          {"", 0, 0, false},
          {"Flowchart END\r\nLine 9-9", 2, 13, true}}},
    };
    for (const auto& c : cases)
        expect_boxes(compose_box_texts(l->chart, l->engine.cells, 2, c.mode, c.function_name),
                     c.boxes, c.name);
}

TEST(BoxTexts, GridSizesAndCentres) {
    const auto l = lay_out_body();
    const auto& e = l->engine;
    ASSERT_EQ(e.col_count, 5);
    ASSERT_EQ(e.row_count, 14);
    ASSERT_EQ(e.col_offset, 99);
    const box_grid all = size_box_grid(e.cells, compose_box_texts(l->chart, e.cells, 2, 0, ""),
                                       e.col_count, e.row_count, e.col_offset);
    // Column 100 is as wide as "Flowchart END"; the dot's column stays empty.
    EXPECT_EQ(all.col_width, (std::vector<int>{20, 104, 20, 20, 20}));
    // Each centre is the widths before it plus half its own: 20 + 104 / 2 = 72, then 20 + 104 + 20
    // / 2 = 134, then 154 and 174.
    EXPECT_EQ(all.col_centre, (std::vector<int>{10, 72, 134, 154, 174}));
    // With one line per box every row keeps the 40-pixel minimum, so row 13's centre is 13 * 40 +
    // 20 = 540.
    EXPECT_EQ(all.row_height, std::vector<int>(14, 40));
    EXPECT_EQ(all.row_centre[0], 20);
    EXPECT_EQ(all.row_centre[13], 540);
    // is_filled takes grid indexes after the offset of 99 is taken off, so column 1 is chart
    // column 100.
    EXPECT_TRUE(all.is_filled(1, 1));
    EXPECT_FALSE(all.is_filled(2, 10)); // the dot
    EXPECT_FALSE(all.is_filled(1, 2));

    // Three lines of comment text make their row 54 pixels high.
    const box_grid comments = size_box_grid(e.cells, compose_box_texts(l->chart, e.cells, 2, 2, ""),
                                            e.col_count, e.row_count, e.col_offset);
    // Only the row holding the three-line box grows, so every later centre moves down by 54 - 40 =
    // 14, e.g. row 10 at 360 + 54 + 20 = 434.
    EXPECT_EQ(comments.row_height[9], 54);
    EXPECT_EQ(comments.row_centre[9], 9 * 40 + 27);
    EXPECT_EQ(comments.row_centre[10], 9 * 40 + 54 + 20);
}

TEST(BoxTexts, CornersOfBentConnectors) {
    struct corner_case {
        const char* name;
        layout_connector link;
        grid_position corner;
    };
    // corner_of gives the bend point. From a top up to a side it keeps the start column and takes
    // the end row (100, 3). From a side into another box it keeps the start row and takes the end
    // column: (99, 9) and (101, 5). From a bottom into a side it gives (100, 8). From a bottom
    // onto a top in another column it takes the end column and the row above the target: (100, 5),
    // or row 0 for a target on row 1.
    const corner_case cases[] = {
        {"back up from the top", {100, 9, Aligntop, 99, 3, Alignright, skConnector}, {100, 3}},
        {"back up from a side", {100, 9, Alignleft, 99, 3, Alignright, skConnector}, {99, 9}},
        {"down from a side", {100, 5, Alignright, 101, 10, Aligntop, skFalseLine}, {101, 5}},
        {"down into a side", {100, 5, Alignbottom, 101, 8, Alignleft, skConnector}, {100, 8}},
        {"down onto a top", {99, 4, Alignbottom, 100, 6, Aligntop, skConnector}, {100, 5}},
        {"down onto the first row", {99, 0, Alignbottom, 100, 1, Aligntop, skConnector}, {100, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(is_straight(c.link)) << c.name;
        EXPECT_EQ(corner_of(c.link), c.corner) << c.name;
    }
    // A connector is straight when it stays in one column from a bottom to a top, or in one row
    // from a right side to a left side.
    EXPECT_TRUE(is_straight({100, 1, Alignbottom, 100, 3, Aligntop, skConnector}));
    EXPECT_TRUE(is_straight({100, 3, Alignright, 101, 3, Alignleft, skConnector}));
}

TEST(Keywords, Defaults) {
    EXPECT_EQ(default_keyword(0), "Start");
    EXPECT_EQ(default_keyword(10), "For");
    // Indexes run 0 to 35; any index outside that range gives an empty text, and so does 23 inside
    // it.
    EXPECT_EQ(default_keyword(23), "");
    EXPECT_EQ(default_keyword(29), "False");
    EXPECT_EQ(default_keyword(35), "Loop");
    EXPECT_EQ(default_keyword(36), "");
    EXPECT_EQ(default_keyword(-1), "");
    const keyword_table table = default_keyword_table();
    EXPECT_EQ(table[24], "IF");
    EXPECT_EQ(table[30], "Try");
}
