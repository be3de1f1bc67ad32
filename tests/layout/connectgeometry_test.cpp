#include "layout/connectgeometry.h"

#include <gtest/gtest.h>

using namespace quill;

TEST(ConnectGeometry, EndPoints) {
    struct end_case {
        const char* name;
        pixel_rect from, to;
        pixel_point from_point, to_point;
    };
    const end_case cases[] = {
        // Side by side: out at the middle of the right edge, in at the middle of the left.
        {"side by side", {0, 0, 100, 40}, {200, 0, 100, 40}, {100, 20}, {200, 20}},
        {"right to left", {200, 0, 100, 40}, {0, 0, 100, 40}, {200, 20}, {100, 20}},
        // One column: bottom middle to top middle.
        {"downwards", {0, 0, 100, 40}, {0, 100, 100, 40}, {50, 40}, {50, 100}},
        // A loop back: up from a box to the dot above it.
        {"loop back up", {0, 200, 100, 40}, {47, 17, 6, 6}, {50, 200}, {50, 23}},
        {"dot to a box below and left",
         {47, 17, 6, 6},
         {-200, 160, 100, 40},
         {47, 22},
         {-125, 160}},
        // Diagonal: the line leaves through the bottom edge, 70 from the left.
        {"diagonal", {0, 0, 100, 40}, {100, 100, 100, 40}, {70, 40}, {130, 100}},
    };
    for (const auto& c : cases) {
        const connection_ends ends = connection_points(c.from, c.to);
        EXPECT_EQ(ends.from, c.from_point) << c.name;
        EXPECT_EQ(ends.to, c.to_point) << c.name;
    }
}

TEST(ConnectGeometry, Arrowheads) {
    struct head_case {
        const char* name;
        pixel_point from, to;
        std::array<pixel_point, 3> head;
    };
    const head_case cases[] = {
        {"right", {100, 20}, {200, 20}, {{{190, 10}, {200, 20}, {190, 30}}}},
        {"down", {50, 40}, {50, 100}, {{{60, 90}, {50, 100}, {40, 90}}}},
        {"up", {50, 200}, {50, 23}, {{{40, 33}, {50, 23}, {60, 33}}}},
        {"slanted", {0, 0}, {30, 40}, {{{32, 26}, {30, 40}, {16, 38}}}},
        {"longest with a head", {0, 0}, {20000, 0}, {{{19990, -10}, {20000, 0}, {19990, 10}}}},
    };
    for (const auto& c : cases) {
        const auto head = arrowhead(c.from, c.to);
        ASSERT_TRUE(head.has_value()) << c.name;
        EXPECT_EQ(*head, c.head) << c.name;
    }
    EXPECT_FALSE(arrowhead({5, 5}, {5, 5}).has_value());
    EXPECT_FALSE(arrowhead({0, 0}, {20001, 3}).has_value());
    EXPECT_FALSE(arrowhead({0, 30000}, {3, 0}).has_value());
}
