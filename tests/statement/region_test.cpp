/*
 * Checks the two line helpers: region_of_lines cuts an inclusive, 1-based range of lines with
 * their line breaks and gives its offset, and line_column_of maps a 1-based position to line and
 * column.
 */
#include "statement/region.h"

#include <gtest/gtest.h>

using namespace quill;

TEST(Region, LinesIncludeTheLastLineBreak) {
    const std::string text = "one\ntwo\r\nthree\nfour";
    code_region r;
    ASSERT_TRUE(region_of_lines(text, 2, 3, r));
    EXPECT_EQ(r.text, "two\r\nthree\n");
    EXPECT_EQ(r.start_offset, 4);
    ASSERT_TRUE(region_of_lines(text, 3, 9, r)); // up to the end of the text
    EXPECT_EQ(r.text, "three\nfour");
    ASSERT_TRUE(region_of_lines(text, 1, 1, r));
    EXPECT_EQ(r.text, "one\n");
    EXPECT_FALSE(region_of_lines(text, 5, 6, r));
    EXPECT_FALSE(region_of_lines(text, 3, 2, r));
    EXPECT_FALSE(region_of_lines(text, 0, 2, r));
}

TEST(Region, PositionsMapToLinesAndColumns) {
    const std::string text = "ab\ncd\r\nef";
    struct row {
        int pos, line, column;
    } rows[] = {{1, 1, 1}, {2, 1, 2},  {3, 1, 3},  {4, 2, 1}, {8, 3, 1},
                {9, 3, 2}, {10, 3, 3}, {99, 3, 3}, {0, 1, 1}};
    for (const auto& r : rows) {
        const auto lc = line_column_of(text, r.pos);
        EXPECT_EQ(lc.line, r.line) << r.pos;
        EXPECT_EQ(lc.column, r.column) << r.pos;
    }
}
