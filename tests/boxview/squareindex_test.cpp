/*
 * Checks square_index against brute-force geometry: random rectangles and line segments go in
 * under integer ids, half are moved by removing them at their old place and inserting them at a
 * new one, and random query areas must then return every item that meets the area. Each result
 * must be sorted, free of repeats, and lie within 512 of the area on each side. A second test
 * inserts one rectangle and one line, queries them, removes both, and expects an empty result. The
 * helpers compute the expected answers independently of the index.
 */
#include "boxview/squareindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

using namespace quill;

namespace {

// Whether the line from a to b passes through r (Liang-Barsky clipping).
bool line_meets(QPoint a, QPoint b, const QRect& r) {
    // The segment is a + t·(b − a); [t0, t1] is the part of it still inside every edge tested so
    // far, and it starts as the whole segment.
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // Edge i holds the point at t when p[i]·t ≤ q[i]: left, right, top, bottom in that order.
    // QRect's right() and bottom() are inclusive, so the last pixel column and row count as
    // inside.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(a.x() - r.left()), double(r.right() - a.x()),
                         double(a.y() - r.top()), double(r.bottom() - a.y())};
    for (int i = 0; i < 4; ++i) {
        // A zero p means the segment runs parallel to that edge: it lies wholly outside when q is
        // negative, otherwise the edge limits nothing. A segment with a == b makes all four p zero
        // and reduces to a point-in-rectangle test.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        // Example: a=(0,5), b=(10,5), r=QRect(2,0,3,10) gives p={-10,10,0,0}, q={-2,4,5,4}; t0
        // becomes 0.2, t1 becomes 0.4, and the segment meets r.
        const double t = q[i] / p[i];
        // A negative p is where the segment enters the edge's half-plane, so it can only raise t0;
        // a positive p is where it leaves, so it can only lower t1.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        // An empty interval means no point of the segment is inside all four edges.
        if (t0 > t1) return false;
    }
    return true;
}

bool holds(const std::vector<int>& found, int value) {
    return std::find(found.begin(), found.end(), value) != found.end();
}

} // namespace

TEST(SquareIndex, FindsEveryRectangleAndLineNearAnArea) {
    // A fixed seed makes every run place the same rectangles, lines and query areas.
    std::mt19937 rng(11);
    // coord(range) returns values in [-300, range − 300), so negative coordinates are exercised
    // too; coord(5000) lies in -300..4699.
    const auto coord = [&](int range) { return static_cast<int>(rng() % range) - 300; };
    std::vector<QRect> rects;
    std::vector<std::pair<QPoint, QPoint>> lines;
    square_index<int> index;
    for (int i = 0; i < 400; ++i) {
        // Widths of 1..400 and heights of 1..100 keep every rectangle non-empty, since
        // QRect::intersects is false for empty rectangles.
        rects.emplace_back(coord(5000), coord(20000), 1 + rng() % 400, 1 + rng() % 100);
        index.insert(i, rects.back());
    }
    for (int i = 0; i < 400; ++i) {
        // Straight ones, as the box diagram draws them, and slanted ones, after a drag.
        const QPoint a(coord(5000), coord(20000));
        // i % 3 picks the kind: 0 keeps x (vertical), 1 keeps y (horizontal), 2 is slanted.
        const QPoint b = i % 3 == 0   ? QPoint(a.x(), coord(20000))
                         : i % 3 == 1 ? QPoint(coord(5000), a.y())
                                      : QPoint(coord(5000), coord(20000));
        lines.emplace_back(a, b);
        // Line ids start at 1000 so they never collide with the rectangle ids 0..399.
        index.insert_line(1000 + i, a, b);
    }
    // Half of them move away.
    for (int i = 0; i < 400; i += 2) {
        // Removal is given the rectangle as it was inserted, so it happens before translate
        // changes it; the new y is beyond 39700, clear of every original rectangle.
        index.remove(i, rects[i]);
        rects[i].translate(0, 40000);
        index.insert(i, rects[i]);
        // Lines are removed with their old end points, then shifted 7000 to the right, past the
        // original x range that ends at 4699.
        index.remove_line(1000 + i, lines[i].first, lines[i].second);
        lines[i].first += QPoint(7000, 0);
        lines[i].second += QPoint(7000, 0);
        index.insert_line(1000 + i, lines[i].first, lines[i].second);
    }
    for (int q = 0; q < 300; ++q) {
        // Query areas reach x up to 12699 and y up to 59699, so they cover both the moved
        // rectangles and the moved lines.
        const QRect area(coord(13000), coord(60000), 1 + rng() % 900, 1 + rng() % 700);
        const std::vector<int> found = index.near(area);
        EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
        // On a sorted vector adjacent_find finds any repeat; this matters because an item spanning
        // several squares is stored in each of them.
        EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end());
        for (int i = 0; i < 400; ++i) {
            // Completeness: an item missing from the result is only allowed if it truly misses the
            // area.
            EXPECT_TRUE(holds(found, i) || !rects[i].intersects(area)) << i;
            EXPECT_TRUE(holds(found, 1000 + i) ||
                        !line_meets(lines[i].first, lines[i].second, area))
                << "line " << i;
        }
        // Nothing is found that lies far from the area.
        const QRect far = area.adjusted(-512, -512, 512, 512);
        // Results may come from squares that touch the area without meeting it, but each must
        // still meet the area grown by 512 on every side.
        for (int value : found) {
            const bool near_area =
                value < 1000 ? rects[value].intersects(far)
                             : line_meets(lines[value - 1000].first, lines[value - 1000].second, far);
            EXPECT_TRUE(near_area) << value;
        }
    }
}

TEST(SquareIndex, RemovingEmptiesTheSquares) {
    square_index<int> index;
    const QRect r(-10, -10, 600, 20);
    index.insert(1, r);
    index.insert_line(2, QPoint(-700, 5), QPoint(700, 5));
    // Both the rectangle and the horizontal line at y = 5 cover (0, 0), and the result lists them
    // sorted by id.
    EXPECT_EQ(index.near(QRect(0, 0, 1, 1)), (std::vector<int>{1, 2}));
    index.remove(1, r);
    index.remove_line(2, QPoint(-700, 5), QPoint(700, 5));
    // The query spans -1000..1999 in both directions, covering every square either item touched,
    // including the negative ones.
    EXPECT_TRUE(index.near(QRect(-1000, -1000, 3000, 3000)).empty());
}
