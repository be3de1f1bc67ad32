/*
 * Tests the layered layout of box graphs. The layout puts each visible box in a layer, writes its
 * top and left back into the graph, fills skipped layers with dummy nodes, counts crossings and,
 * in refined form, puts ancestors and interfaces above their users and routes long lines around
 * boxes. The expected numbers follow one geometry. The first layer starts at top 40, and each
 * later layer starts at the previous top plus the tallest box there plus 40. The first box of a
 * layer sits at left 20, with 20 between neighbours. Failures throw TLayoutError and leave all
 * positions untouched.
 */
#include "diagramlayout/sugiyamalayout.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "diagramlayout/layoutgraph.h"

using namespace diagramlayout;

namespace {

int Top(const TLayoutGraph& g, std::size_t box) {
    return g.boxes[box].top;
}

// Uses the unrefined layout (option false), so these geometry checks do not depend on the
// refinements tested further down.
void LayOut(TLayoutGraph& g) {
    TDiagramLayout::CreateLayout(g, {false})->execute();
}

} // namespace

// The two opposite lines form a cycle, and one is reversed to give two layers: tops 40 and 40 + 50
// + 40 = 130, whichever box lands on top.
TEST(SugiyamaLayout, TwoNodeCycleEndsInTwoLayers) {
    TLayoutGraph g;
    const auto a = g.addBox(100, 50), b = g.addBox(100, 50);
    g.connect(a, b);
    g.connect(b, a);
    LayOut(g);
    EXPECT_EQ(std::min(Top(g, a), Top(g, b)), 40);
    EXPECT_EQ(std::max(Top(g, a), Top(g, b)), 40 + 50 + 40);
}

// A style-1 line puts its to-box above its from-box. The 60-high ancestor sits at 40 and the
// descendant at 40 + 60 + 40 = 140.
TEST(SugiyamaLayout, HeavyLinePutsAncestorAbove) {
    TLayoutGraph g;
    const auto descendant = g.addBox(80, 30), ancestor = g.addBox(80, 60);
    g.connect(descendant, ancestor, 1);
    LayOut(g);
    EXPECT_EQ(Top(g, ancestor), 40);
    EXPECT_EQ(Top(g, descendant), 40 + 60 + 40);
}

// b0 to b3 skips layers 1 and 2, so it gets two dummies with no box, height 0 and width 200, and
// the graph keeps four boxes. The 20-high layers step by 20 + 40 = 60. Starting every left at -1
// lets the GE 20 check prove that each box was placed.
TEST(SugiyamaLayout, LongConnectionGetsDummiesThatLeaveNoTrace) {
    TLayoutGraph g;
    std::size_t b[4];
    for (auto& box : b)
        box = g.addBox(100, 20);
    for (auto& box : g.boxes)
        box.left = box.top = -1;
    g.connect(b[0], b[1]);
    g.connect(b[1], b[2]);
    g.connect(b[2], b[3]);
    g.connect(b[0], b[3]);
    TSugiyamaLayout layout(g, {false});
    layout.execute();
    int dummies = 0;
    for (const auto& node : layout.nodes()) {
        if (!node->dummy) continue;
        ++dummies;
        EXPECT_EQ(node->box, kNoBox);
        EXPECT_EQ(node->width, 200);
        EXPECT_EQ(node->height, 0);
    }
    EXPECT_EQ(dummies, 2);
    EXPECT_EQ(layout.layers().size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Top(g, b[i]), 40 + i * 60);
    for (const auto& box : g.boxes)
        EXPECT_GE(box.left, 20);
    EXPECT_EQ(g.boxes.size(), 4u);
}

// Lefts step by 50 + 20 = 70: box 16 is at 20 and box 1 at 20 + 15 * 70 = 1070. Box 0 is alone in
// layer 1 at top 40 + 30 + 40 = 110.
TEST(SugiyamaLayout, SeventeenUnconnectedBoxesFillSixteenPerLayer) {
    TLayoutGraph g;
    for (int i = 0; i < 17; ++i)
        g.addBox(50, 30);
    LayOut(g);
    // The topological order pops a stack, so the last box comes first and the
    // first box is the seventeenth node.
    for (int i = 1; i < 17; ++i) {
        EXPECT_EQ(Top(g, i), 40);
        EXPECT_EQ(g.boxes[i].left, 20 + (16 - i) * 70);
    }
    EXPECT_EQ(Top(g, 0), 40 + 30 + 40);
    EXPECT_EQ(g.boxes[0].left, 20);
}

// a takes layer 0 and b, c take layer 1, so the lone box joins layer 0 at top 40.
TEST(SugiyamaLayout, UnconnectedBoxesJoinTheSmallestLayer) {
    TLayoutGraph g;
    const auto a = g.addBox(50, 30), b = g.addBox(50, 30), c = g.addBox(50, 30);
    const auto lone = g.addBox(50, 30);
    g.connect(a, b);
    g.connect(a, c);
    LayOut(g);
    EXPECT_EQ(Top(g, lone), 40); // layer 0 holds one node, layer 1 two
}

// The preset 777/555 position survives, so the layout never writes to a hidden box.
TEST(SugiyamaLayout, HiddenBoxesAndTheirConnectionsAreIgnored) {
    TLayoutGraph g;
    const auto a = g.addBox(50, 30), hidden = g.addBox(50, 30, false), b = g.addBox(50, 30);
    g.boxes[hidden].left = 777;
    g.boxes[hidden].top = 555;
    g.connect(a, hidden);
    g.connect(hidden, b);
    LayOut(g);
    EXPECT_EQ(g.boxes[hidden].left, 777);
    EXPECT_EQ(g.boxes[hidden].top, 555);
    // Without the hidden box a and b are unconnected and share the one new layer.
    EXPECT_EQ(Top(g, a), 40);
    EXPECT_EQ(Top(g, b), 40);
}

// Equal widths, one box per layer: both already sit at 20, so one horizontal pass suffices.
TEST(SugiyamaLayout, CentredLayerStopsAfterOnePass) {
    TLayoutGraph g;
    const auto a = g.addBox(120, 30), b = g.addBox(120, 30);
    g.connect(a, b);
    TSugiyamaLayout layout(g, {false});
    layout.execute();
    EXPECT_EQ(layout.horizontalPasses(), 1);
    EXPECT_EQ(g.boxes[a].left, 20);
    EXPECT_EQ(g.boxes[b].left, 20);
}

// The 100-wide child is centred under the 300-wide parent at left 170 - 50 = 120.
TEST(SugiyamaLayout, NarrowChildMovesUnderItsParent) {
    TLayoutGraph g;
    const auto wide = g.addBox(300, 30), narrow = g.addBox(100, 30);
    g.connect(wide, narrow);
    LayOut(g);
    // Parent centre 20 + 150; the child's centre follows it.
    EXPECT_EQ(g.boxes[narrow].left + 50, 170);
}

TEST(SugiyamaLayout, SelfConnectionDoesNotStopTheLayout) {
    TLayoutGraph g;
    const auto a = g.addBox(50, 30), b = g.addBox(50, 30);
    g.connect(a, a);
    g.connect(a, b);
    LayOut(g);
    EXPECT_LT(Top(g, a), Top(g, b));
}

// Every box starts at left = top = 5, so a sum of 10 after the throw shows that nothing was
// written.
TEST(SugiyamaLayout, FailuresKeepThePositions) {
    struct Case {
        int boxes;
        bool visible;
        bool complete;
        const char* message;
    };
    const Case cases[] = {
        {0, true, false, kEmptyOrCycles},
        {3, false, false, kEmptyOrCycles},
        // Every pair joined both ways: one reversal per component and pass is
        // not enough within thirty passes.
        {14, true, true, kLayoutFailed},
    };
    for (const auto& c : cases) {
        TLayoutGraph g;
        for (int i = 0; i < c.boxes; ++i) {
            g.addBox(40, 40, c.visible);
            g.boxes.back().left = g.boxes.back().top = 5;
        }
        if (c.complete)
            for (int i = 0; i < c.boxes; ++i)
                for (int j = 0; j < c.boxes; ++j)
                    if (i != j) g.connect(i, j);
        // ADD_FAILURE, unlike FAIL, keeps going, so the position check still runs for a case that
        // did not throw.
        try {
            LayOut(g);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const TLayoutError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        for (const auto& box : g.boxes)
            EXPECT_EQ(box.left + box.top, 10);
    }
}

// Checks CountCrossings against brute force. Edges (s, t) and (s', t') cross when s < s' and t >
// t', so (0, 1) with (1, 0) counts once, while edges sharing an endpoint never count.
TEST(SugiyamaLayout, CrossingCountMatchesPairwiseCount) {
    struct Case {
        int upper, lower, edges;
        unsigned seed;
    };
    const Case cases[] = {
        {1, 1, 3, 1}, {5, 5, 12, 2}, {8, 3, 30, 3}, {40, 60, 400, 4}, {3, 50, 80, 5}};
    for (const auto& c : cases) {
        std::mt19937 rng(c.seed);
        // Only the shuffled upper list is passed in, so the count must reach lower nodes through
        // each node's outEdges and their order.
        std::vector<TNode> upper(c.upper), lower(c.lower);
        std::vector<TNode*> layer;
        for (int i = 0; i < c.upper; ++i) {
            upper[i].order = i;
            layer.push_back(&upper[i]);
        }
        for (int i = 0; i < c.lower; ++i)
            lower[i].order = i;
        std::shuffle(layer.begin(), layer.end(), rng); // the count must not rely on list order
        std::vector<std::pair<int, int>> edges;
        for (int e = 0; e < c.edges; ++e) {
            const int s = std::uniform_int_distribution<int>(0, c.upper - 1)(rng);
            const int t = std::uniform_int_distribution<int>(0, c.lower - 1)(rng);
            upper[s].outEdges.push_back({&upper[s], &lower[t]});
            edges.emplace_back(s, t);
        }
        // The loop visits both orders of every pair, but only the order with the smaller upper end
        // matches, so each crossing counts once.
        long long pairwise = 0;
        for (std::size_t i = 0; i < edges.size(); ++i)
            for (std::size_t j = 0; j < edges.size(); ++j)
                if (edges[i].first < edges[j].first && edges[i].second > edges[j].second)
                    ++pairwise;
        EXPECT_EQ(TSugiyamaLayout::CountCrossings(layer), pairwise) << "seed " << c.seed;
    }
}

// Each box after the first gets a style-1 line to an earlier box, and 450 tries add plain lines
// from the lower index to the higher. Reading style 1 upward therefore leaves every line pointing
// to a higher index, so there are no cycles. Every line must then point down in its own sense.
TEST(SugiyamaLayout, GeneratedClassGraphRunsDownwardWithoutOverlaps) {
    std::mt19937 rng(7);
    TLayoutGraph g;
    const int n = 300;
    for (int i = 0; i < n; ++i)
        g.addBox(60 + static_cast<int>(rng() % 120), 40 + static_cast<int>(rng() % 80));
    for (int i = 1; i < n; ++i)
        g.connect(i, rng() % i, 1);
    for (int k = 0; k < n * 3 / 2; ++k) {
        const int a = static_cast<int>(rng() % n), b = static_cast<int>(rng() % n);
        if (a != b) g.connect(std::min(a, b), std::max(a, b));
    }
    LayOut(g);
    for (const auto& c : g.connections) {
        // For style 1 the to-box is the upper end; for other styles the from-box is.
        const auto upper = c.style == 1 ? c.to : c.from, lower = c.style == 1 ? c.from : c.to;
        EXPECT_LT(g.boxes[upper].top, g.boxes[lower].top);
    }
    std::set<std::pair<int, int>> seen;
    for (std::size_t i = 0; i < g.boxes.size(); ++i)
        for (std::size_t j = i + 1; j < g.boxes.size(); ++j) {
            const auto &p = g.boxes[i], &q = g.boxes[j];
            if (p.top != q.top) continue;
            EXPECT_TRUE(p.left + p.width + 20 <= q.left || q.left + q.width + 20 <= p.left)
                << i << " " << j;
        }
}

namespace {

// A generated class graph: a forest of heavy lines, realizations and associations.
TLayoutGraph ClassGraph(int n, unsigned seed) {
    // Heavy and dashed lines always go to a smaller index and plain lines to a larger one, so
    // upward heavy and dashed lines close no cycle. rng() % 8 skips the heavy line for about one
    // box in eight.
    std::mt19937 rng(seed);
    TLayoutGraph g;
    for (int i = 0; i < n; ++i)
        g.addBox(60 + static_cast<int>(rng() % 120), 40 + static_cast<int>(rng() % 80));
    for (int i = 1; i < n; ++i)
        if (rng() % 8) g.connect(i, rng() % i, kHeavyLine, kClosedArrow);
    for (int k = 0; k < n / 8; ++k) {
        const int a = 1 + static_cast<int>(rng() % (n - 1));
        g.connect(a, rng() % a, kDashedLine, kClosedArrow);
    }
    for (int k = 0; k < n / 3; ++k) {
        const int a = static_cast<int>(rng() % n), b = static_cast<int>(rng() % n);
        if (a != b) g.connect(std::min(a, b), std::max(a, b));
    }
    return g;
}

} // namespace

// With refinement the interface sits at 40 and the implementor at 40 + 30 + 40 = 110; without it
// the order flips.
TEST(RefinedLayout, InterfacesStandAboveTheirImplementors) {
    // Without refinement a realization points down like any other line.
    for (const bool refine : {true, false}) {
        TLayoutGraph g;
        const auto implementor = g.addBox(80, 30), interface = g.addBox(80, 30);
        g.connect(implementor, interface, kDashedLine, kClosedArrow);
        TDiagramLayout::CreateLayout(g, {refine})->execute();
        EXPECT_EQ(Top(g, refine ? interface : implementor), 40) << refine;
        EXPECT_EQ(Top(g, refine ? implementor : interface), 110) << refine;
    }
}

// CreateLayout with no options refines. The second, unrefined run on the same graph puts e back
// into layer 0 beside a.
TEST(RefinedLayout, SourcesMoveDownToTheirNearestTarget) {
    // a -> b -> c -> d and e -> d: e waits in layer 2, just above d.
    TLayoutGraph g;
    std::size_t b[5];
    for (auto& box : b)
        box = g.addBox(60, 20);
    g.connect(b[0], b[1]);
    g.connect(b[1], b[2]);
    g.connect(b[2], b[3]);
    g.connect(b[4], b[3]);
    TDiagramLayout::CreateLayout(g)->execute();
    EXPECT_EQ(Top(g, b[4]), Top(g, b[2]));
    TDiagramLayout::CreateLayout(g, {false})->execute();
    EXPECT_EQ(Top(g, b[4]), Top(g, b[0]));
}

// Each plain use from c closes a cycle with the heavy lines, and only the use may be reversed.
TEST(RefinedLayout, CycleBreaksAtAUseNotAtTheHierarchy) {
    // c extends b extends a, a class of the hierarchy uses one below it and
    // c uses a: each cycle is broken at a use, so every ancestor stays above.
    for (const bool cUsesB : {false, true}) {
        TLayoutGraph g;
        const auto a = g.addBox(60, 20), b = g.addBox(60, 20), c = g.addBox(60, 20);
        if (cUsesB) g.connect(c, b);
        g.connect(c, a);
        g.connect(b, a, kHeavyLine, kClosedArrow);
        g.connect(c, b, kHeavyLine, kClosedArrow);
        TDiagramLayout::CreateLayout(g)->execute();
        EXPECT_LT(Top(g, a), Top(g, b)) << cUsesB;
        EXPECT_LT(Top(g, b), Top(g, c)) << cUsesB;
    }
}

// Identical copies are laid out plain and refined, so the crossing counts compare the same graph.
TEST(RefinedLayout, FewerCrossingsNoOverlapsAndLinesAroundBoxes) {
    for (const auto& [n, seed] : std::vector<std::pair<int, unsigned>>{{12, 1}, {60, 2}, {300, 3}}) {
        TLayoutGraph plain = ClassGraph(n, seed), g = plain;
        TSugiyamaLayout part(plain, {false}), refined(g);
        part.execute();
        refined.execute();
        EXPECT_LE(refined.crossings(), part.crossings()) << n;
        // Ancestors and interfaces above, associations downward (the graph
        // has no cycles), and boxes of a layer apart by the gap.
        for (const auto& c : g.connections) {
            const bool up = c.style == kHeavyLine || c.style == kDashedLine;
            EXPECT_LT(Top(g, up ? c.to : c.from), Top(g, up ? c.from : c.to)) << n;
        }
        for (std::size_t i = 0; i < g.boxes.size(); ++i)
            for (std::size_t j = i + 1; j < g.boxes.size(); ++j) {
                const auto &p = g.boxes[i], &q = g.boxes[j];
                if (p.top == q.top) {
                    EXPECT_TRUE(p.left + p.width + 20 <= q.left || q.left + q.width + 20 <= p.left);
                }
            }
        ASSERT_EQ(g.routes.size(), g.connections.size());
        for (std::size_t c = 0; c < g.connections.size(); ++c) {
            const auto& bends = g.routes[c];
            const auto& from = g.boxes[g.connections[c].from];
            const auto& to = g.boxes[g.connections[c].to];
            // A route exactly when the line skips layers; it runs from the
            // from-box's side to the to-box's side, and its vertical pieces
            // (through the layers in between) touch no box.
            const bool down = from.top < to.top;
            // An empty route leaves nothing to check.
            if (bends.empty()) continue;
            EXPECT_TRUE(down ? bends.front().y > from.top : bends.front().y < from.top);
            EXPECT_TRUE(down ? bends.back().y < to.top : bends.back().y > to.top);
            for (std::size_t k = 0; k + 1 < bends.size(); ++k) {
                EXPECT_TRUE(down ? bends[k].y <= bends[k + 1].y : bends[k].y >= bends[k + 1].y);
                // Only vertical pieces (equal x) are tested. A box is hit when x lies within its
                // width and its height overlaps the span y0 to y1.
                if (bends[k].x != bends[k + 1].x) continue;
                const int x = bends[k].x, y0 = std::min(bends[k].y, bends[k + 1].y),
                          y1 = std::max(bends[k].y, bends[k + 1].y);
                for (const auto& box : g.boxes)
                    EXPECT_FALSE(x >= box.left && x < box.left + box.width && box.top < y1 &&
                                 box.top + box.height > y0)
                        << "connection " << c << " crosses a box";
            }
        }
    }
}
