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

void LayOut(TLayoutGraph& g) {
    TDiagramLayout::CreateLayout(g)->execute();
}

} // namespace

TEST(SugiyamaLayout, TwoNodeCycleEndsInTwoLayers) {
    TLayoutGraph g;
    const auto a = g.addBox(100, 50), b = g.addBox(100, 50);
    g.connect(a, b);
    g.connect(b, a);
    LayOut(g);
    EXPECT_EQ(std::min(Top(g, a), Top(g, b)), 40);
    EXPECT_EQ(std::max(Top(g, a), Top(g, b)), 40 + 50 + 40);
}

TEST(SugiyamaLayout, HeavyLinePutsAncestorAbove) {
    TLayoutGraph g;
    const auto descendant = g.addBox(80, 30), ancestor = g.addBox(80, 60);
    g.connect(descendant, ancestor, 1);
    LayOut(g);
    EXPECT_EQ(Top(g, ancestor), 40);
    EXPECT_EQ(Top(g, descendant), 40 + 60 + 40);
}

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
    TSugiyamaLayout layout(g);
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

TEST(SugiyamaLayout, UnconnectedBoxesJoinTheSmallestLayer) {
    TLayoutGraph g;
    const auto a = g.addBox(50, 30), b = g.addBox(50, 30), c = g.addBox(50, 30);
    const auto lone = g.addBox(50, 30);
    g.connect(a, b);
    g.connect(a, c);
    LayOut(g);
    EXPECT_EQ(Top(g, lone), 40); // layer 0 holds one node, layer 1 two
}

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

TEST(SugiyamaLayout, CentredLayerStopsAfterOnePass) {
    TLayoutGraph g;
    const auto a = g.addBox(120, 30), b = g.addBox(120, 30);
    g.connect(a, b);
    TSugiyamaLayout layout(g);
    layout.execute();
    EXPECT_EQ(layout.horizontalPasses(), 1);
    EXPECT_EQ(g.boxes[a].left, 20);
    EXPECT_EQ(g.boxes[b].left, 20);
}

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

TEST(SugiyamaLayout, CrossingCountMatchesPairwiseCount) {
    struct Case {
        int upper, lower, edges;
        unsigned seed;
    };
    const Case cases[] = {
        {1, 1, 3, 1}, {5, 5, 12, 2}, {8, 3, 30, 3}, {40, 60, 400, 4}, {3, 50, 80, 5}};
    for (const auto& c : cases) {
        std::mt19937 rng(c.seed);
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
        long long pairwise = 0;
        for (std::size_t i = 0; i < edges.size(); ++i)
            for (std::size_t j = 0; j < edges.size(); ++j)
                if (edges[i].first < edges[j].first && edges[i].second > edges[j].second)
                    ++pairwise;
        EXPECT_EQ(TSugiyamaLayout::CountCrossings(layer), pairwise) << "seed " << c.seed;
    }
}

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
