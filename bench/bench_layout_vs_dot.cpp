// The class-diagram layout beside Graphviz dot on the same generated class
// graphs: an inheritance forest, extra supertypes (realizations) for 10% of the
// boxes and associations for 25%. Both drawings are measured the same way:
// crossings of the lines between neighbouring layers (ranks), and the drawing's
// width. Each size has several graphs (GraphsOf); the counters hold the sums
// of both sides and the ratios ours / dot's, and the worst width ratio of one
// graph; dot runs once per graph, outside the timed loop, with the boxes'
// sizes and the layout's gaps. Without `dot` on the path the benchmark is
// skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "diagramlayout/layoutgraph.h"
#include "diagramlayout/sugiyamalayout.h"

using namespace diagramlayout;

namespace {

TLayoutGraph MakeClassGraph(int boxes, unsigned variant) {
    std::mt19937 rng(static_cast<unsigned>(boxes) * 7919u + 1 + variant * 101u);
    TLayoutGraph g;
    for (int i = 0; i < boxes; ++i)
        g.addBox(185 + static_cast<int>(rng() % 100), 41 + static_cast<int>(rng() % 100));
    // A forest: most boxes inherit from an earlier one, some start a tree.
    for (int i = 1; i < boxes; ++i)
        if (rng() % 10 != 0) g.connect(i, rng() % i, kHeavyLine, kClosedArrow);
    for (int k = 0; k < boxes / 10; ++k) {
        const int a = 1 + static_cast<int>(rng() % (boxes - 1));
        g.connect(a, rng() % a, kDashedLine, kClosedArrow);
    }
    for (int k = 0; k < boxes / 4; ++k) {
        const int a = static_cast<int>(rng() % boxes), b = static_cast<int>(rng() % boxes);
        if (a != b) g.connect(a, b);
    }
    return g;
}

// Strict inversions of the second ends once the lines are sorted by their first.
long long CountInversions(std::vector<std::pair<double, double>> lines) {
    std::sort(lines.begin(), lines.end());
    std::vector<double> v(lines.size()), tmp(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        v[i] = lines[i].second;
    long long count = 0;
    for (std::size_t width = 1; width < v.size(); width *= 2) {
        for (std::size_t lo = 0; lo < v.size(); lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, v.size()), hi = std::min(lo + 2 * width, v.size());
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                if (v[j] < v[i]) {
                    count += static_cast<long long>(mid - i);
                    tmp[k++] = v[j++];
                } else {
                    tmp[k++] = v[i++];
                }
            }
            while (i < mid)
                tmp[k++] = v[i++];
            while (j < hi)
                tmp[k++] = v[j++];
        }
        v.swap(tmp);
    }
    return count;
}

struct drawing {
    long long crossings = 0;
    double width = 0;
    double seconds = 0;
};

struct point {
    double x, y;
};

// x where a polyline first meets the height y (the polyline spans it).
double XAt(const std::vector<point>& line, double y) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const point a = line[i], b = line[i + 1];
        if ((a.y - y) * (b.y - y) > 0) continue;
        if (a.y == b.y) return a.x;
        return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
    }
    return line.back().x;
}

drawing RunDot(const TLayoutGraph& g) {
    char in[] = "/tmp/quill_dot_XXXXXX";
    const int fd = mkstemp(in);
    if (fd < 0) return {-1, 0, 0};
    close(fd);
    const std::string out = std::string(in) + ".plain";
    {
        std::ofstream f(in);
        f << "digraph g {\nnodesep=" << TSugiyamaLayout::kNodeGap / 72.0
          << ";\nranksep=" << TSugiyamaLayout::kLayerGap / 72.0
          << ";\nnode [shape=box,fixedsize=true,label=\"\"];\n";
        for (std::size_t i = 0; i < g.boxes.size(); ++i)
            f << "n" << i << " [width=" << g.boxes[i].width / 72.0
              << ",height=" << g.boxes[i].height / 72.0 << "];\n";
        // Ancestors and interfaces above, associations downward.
        for (const auto& c : g.connections) {
            const bool up = c.style == kHeavyLine || (c.style == kDashedLine && c.arrow == kClosedArrow);
            f << "n" << (up ? c.to : c.from) << " -> n" << (up ? c.from : c.to) << ";\n";
        }
        f << "}\n";
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string command = "dot -Tplain -o " + out + " " + in;
    const int status = std::system(command.c_str());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::remove(in);
    if (status != 0) return {-1, 0, 0};

    std::ifstream f(out);
    std::string line;
    std::map<std::string, point> centre;
    std::vector<std::vector<point>> edges;
    std::vector<std::pair<std::string, std::string>> ends;
    drawing d;
    d.seconds = seconds;
    while (std::getline(f, line)) {
        std::istringstream s(line);
        std::string kind;
        s >> kind;
        if (kind == "graph") {
            double scale, w, h;
            s >> scale >> w >> h;
            d.width = w * 72.0;
        } else if (kind == "node") {
            std::string name;
            point p;
            s >> name >> p.x >> p.y;
            centre[name] = p;
        } else if (kind == "edge") {
            std::string tail, head;
            int n;
            s >> tail >> head >> n;
            std::vector<point> control(static_cast<std::size_t>(n));
            for (auto& p : control)
                s >> p.x >> p.y;
            // The cubic pieces of the spline, sampled.
            std::vector<point> poly{control.front()};
            for (std::size_t i = 0; i + 3 < control.size(); i += 3)
                for (int k = 1; k <= 16; ++k) {
                    const double t = k / 16.0, u = 1 - t;
                    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
                    poly.push_back({a * control[i].x + b * control[i + 1].x + c * control[i + 2].x +
                                        e * control[i + 3].x,
                                    a * control[i].y + b * control[i + 1].y + c * control[i + 2].y +
                                        e * control[i + 3].y});
                }
            edges.push_back(std::move(poly));
            ends.emplace_back(tail, head);
        }
    }
    std::remove(out.c_str());
    // Ranks: the heights of the node centres, top first.
    std::vector<double> ranks;
    for (const auto& [name, p] : centre)
        ranks.push_back(std::round(p.y * 100) / 100);
    std::sort(ranks.begin(), ranks.end(), std::greater<>());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    auto rankOf = [&](double y) {
        const double r = std::round(y * 100) / 100;
        return static_cast<std::size_t>(
            std::lower_bound(ranks.begin(), ranks.end(), r, std::greater<>()) - ranks.begin());
    };
    std::vector<std::vector<std::pair<double, double>>> gaps(ranks.size());
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const point tail = centre[ends[e].first], head = centre[ends[e].second];
        std::size_t a = rankOf(tail.y), b = rankOf(head.y);
        if (a == b) continue;
        const bool down = a < b;
        if (!down) std::swap(a, b);
        const point top = down ? tail : head, bottom = down ? head : tail;
        double previous = top.x;
        for (std::size_t r = a; r < b; ++r) {
            const double next = r + 1 == b ? bottom.x : XAt(edges[e], ranks[r + 1]);
            gaps[r].emplace_back(previous, next);
            previous = next;
        }
    }
    for (const auto& lines : gaps)
        d.crossings += CountInversions(lines);
    return d;
}

// Graphs per size: one small graph has a handful of crossings, so chance
// decides the comparison; the sums over several say more.
int GraphsOf(int boxes) {
    return boxes <= 50 ? 10 : boxes <= 200 ? 5 : boxes <= 1000 ? 2 : 1;
}

const std::vector<drawing>& DotDrawings(int boxes) {
    static std::map<int, std::vector<drawing>> cache;
    auto it = cache.find(boxes);
    if (it == cache.end()) {
        std::vector<drawing> drawings;
        for (int v = 0; v < GraphsOf(boxes); ++v)
            drawings.push_back(RunDot(MakeClassGraph(boxes, static_cast<unsigned>(v))));
        it = cache.emplace(boxes, std::move(drawings)).first;
    }
    return it->second;
}

void BM_LayoutAgainstDot(benchmark::State& state) {
    const int boxes = static_cast<int>(state.range(0));
    const auto& dots = DotDrawings(boxes);
    drawing dot;
    double dotWorstWidth = 0;
    for (const drawing& d : dots) {
        if (d.crossings < 0) {
            state.SkipWithError("dot (graphviz) did not run");
            return;
        }
        dot.crossings += d.crossings;
        dot.width += d.width;
        dot.seconds += d.seconds;
    }
    std::vector<TLayoutGraph> graphs;
    for (int v = 0; v < GraphsOf(boxes); ++v)
        graphs.push_back(MakeClassGraph(boxes, static_cast<unsigned>(v)));
    long long crossings = 0;
    double seconds = 0;
    for (auto _ : state) {
        crossings = 0;
        const auto start = std::chrono::steady_clock::now();
        for (auto& g : graphs) {
            TSugiyamaLayout layout(g, {state.range(1) != 0});
            try {
                layout.execute();
            } catch (const TLayoutError& e) {
                // The plain passes give up on graphs whose cycles need more
                // than their passes to break.
                state.SkipWithError(e.what());
                return;
            }
            crossings += layout.crossings();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double width = 0;
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        int left = graphs[i].boxes.front().left, right = left;
        for (const auto& b : graphs[i].boxes) {
            left = std::min(left, b.left);
            right = std::max(right, b.left + b.width);
        }
        width += right - left;
        dotWorstWidth = std::max(dotWorstWidth, (right - left) / dots[i].width);
    }
    const double ours = seconds / static_cast<double>(state.iterations());
    state.counters["graphs"] = static_cast<double>(graphs.size());
    state.counters["crossings"] = static_cast<double>(crossings);
    state.counters["dot_crossings"] = static_cast<double>(dot.crossings);
    state.counters["width"] = width;
    state.counters["dot_width"] = dot.width;
    state.counters["dot_ms"] = dot.seconds * 1000;
    state.counters["crossings_ratio"] = crossings / std::max(1.0, static_cast<double>(dot.crossings));
    state.counters["width_ratio"] = width / dot.width;
    state.counters["worst_width_ratio"] = dotWorstWidth;
    state.counters["time_ratio"] = ours / dot.seconds;
}

} // namespace

// Second argument: 1 with refinement, 0 without.
BENCHMARK(BM_LayoutAgainstDot)
    ->ArgsProduct({{50, 200, 1000, 3000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
