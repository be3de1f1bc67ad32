/*
 * Tests cell_text, which reads one "start-end" character range of a chart's text and fills a
 * cell_text_result with a caption, the text, its line count and its widest line width. The mode
 * picks which of the chart's three texts is read. The third argument, 10, is the number given to
 * the first line, so the captions run from 10. An unparsable range must return false and leave the
 * result untouched.
 */
#include "layout/celltext.h"

#include <gtest/gtest.h>

using namespace quill;

namespace {

// Four lines: a statement with trailing blanks, an empty line, an indented
// statement with a comment, a call.
document_chart_state sample_chart() {
    document_chart_state chart;
    chart.region_code = "x = 1;   \n\n  y = 2; // two\nz();\n";
    chart.code_without_comments = "x = 1;   \n\n  y = 2;       \nz();\n";
    chart.comments_only = "         \n\n         // two\n    \n";
    return chart;
}

// One table row: mode and limit go into cell_text, and the other fields are the expected caption,
// text, line count and widest width.
struct cell_case {
    const char* name;
    int mode, limit;
    const char* range;
    const char* caption;
    const char* text;
    int lines, widest;
};

} // namespace

TEST(CellText, TextsCaptionsAndCounts) {
    const cell_case cases[] = {
        {"all code", 0, 0, "1-31", "10-13", "x = 1;\r\n  y = 2; // two\r\nz();", 3, 15},
        {"without comments", 1, 0, "14-26", "12-12", "y = 2;", 1, 6},
        {"comments trimmed at both ends", 2, 0, "12-31", "12-13", "// two", 1, 6},
        {"cut at the limit", 0, 10, "1-31", "10-13", "x = 1\r\n ...", 2, 5},
        {"exactly the limit", 0, 31, "1-31", "10-13", "x = 1;\r\n  y = 2; // two\r\nz();", 3, 15},
        {"range past the text", 0, 0, "28-40", "13-14", "z();", 1, 4},
        {"range after the text", 0, 0, "40-45", "14-14", "", 0, 0},
        {"only blanks", 2, 0, "1-9", "10-10", "", 0, 0},
        {"other modes read the code", 4, 0, "28-31", "13-13", "z();", 1, 4},
        // A line feed belongs to the line it ends.
        {"ending on a line feed", 0, 0, "28-32", "13-13", "z();", 1, 4},
        {"starting on a line feed", 0, 0, "10-14", "10-12", "y", 1, 1},
    };
    const document_chart_state chart = sample_chart();
    for (const auto& c : cases) {
        cell_text_result out;
        ASSERT_TRUE(cell_text(chart, c.mode, 10, c.limit, c.range, out)) << c.name;
        EXPECT_EQ(out.caption, c.caption) << c.name;
        EXPECT_EQ(out.text, c.text) << c.name;
        EXPECT_EQ(out.lines, c.lines) << c.name;
        EXPECT_EQ(out.widest, c.widest) << c.name;
    }
}

TEST(CellText, InvalidRangeChangesNothing) {
    const document_chart_state chart = sample_chart();
    for (const char* range : {"", "5", "a-3", "0-3", "7-3", "3-", "-3", "1-2x"}) {
        // Sentinel values show whether a rejected range wrote anything into the result.
        cell_text_result out{"keep", "old", 7, 9};
        EXPECT_FALSE(cell_text(chart, 0, 10, 0, range, out)) << range;
        EXPECT_EQ(out.caption, "keep") << range;
        EXPECT_EQ(out.text, "old") << range;
        EXPECT_EQ(out.lines, 7) << range;
        EXPECT_EQ(out.widest, 9) << range;
    }
}
