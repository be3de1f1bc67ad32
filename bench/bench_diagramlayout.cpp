// Layout of generated class graphs: a tree of ancestors (heavy lines from each
// box to an earlier box) plus about 1.5 associations per box, each pointing
// from an earlier to a later box so that the graph has no cycles.
#include <benchmark/benchmark.h>

#include <random>

#include "diagramlayout/layoutgraph.h"
#include "diagramlayout/sugiyamalayout.h"

using namespace diagramlayout;

static TLayoutGraph MakeClassGraph(int boxes) {
    std::mt19937 rng(20261213);
    TLayoutGraph g;
    for (int i = 0; i < boxes; ++i)
        g.addBox(80 + static_cast<int>(rng() % 120), 40 + static_cast<int>(rng() % 100));
    for (int i = 1; i < boxes; ++i)
        g.connect(i, rng() % i, 1);
    for (int k = 0; k < boxes * 3 / 2; ++k) {
        const int a = static_cast<int>(rng() % boxes), b = static_cast<int>(rng() % boxes);
        if (a != b) g.connect(std::min(a, b), std::max(a, b));
    }
    return g;
}

static void BM_SugiyamaLayout(benchmark::State& state) {
    TLayoutGraph g = MakeClassGraph(static_cast<int>(state.range(0)));
    long long crossings = 0;
    std::size_t nodes = 0, layers = 0;
    for (auto _ : state) {
        TSugiyamaLayout layout(g);
        layout.execute();
        crossings = layout.crossings();
        nodes = layout.nodes().size();
        layers = layout.layers().size();
    }
    state.counters["crossings"] = static_cast<double>(crossings);
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["layers"] = static_cast<double>(layers);
}
BENCHMARK(BM_SugiyamaLayout)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
