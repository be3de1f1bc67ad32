/*
 * Lays out a panel of boxes and connections as a layered drawing. Visible boxes become nodes and
 * connections become directed edges; cycles are broken by flipping edges, nodes get layers along
 * longest paths, and long edges are split by dummy nodes. Layers are then reordered to cut line
 * crossings, coordinates are computed, and the results go back to the panel with bend points for
 * long connections. TSugiyamaLayout::execute runs these stages in a fixed order, each relying on
 * what earlier ones left in nodes_, layers_ and each node's id, layer and order fields. Node ids
 * index many per-node vectors, so after sortTopologically they must equal positions in nodes_.
 */
#include "diagramlayout/sugiyamalayout.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace diagramlayout {

// Every layout made here is a TSugiyamaLayout over the given panel, with the options taken by
// value.
std::unique_ptr<TDiagramLayout> TDiagramLayout::CreateLayout(TLayoutPanel& panel,
                                                             TLayoutOptions options) {
    return std::make_unique<TSugiyamaLayout>(panel, options);
}

namespace {

// Matches by endpoints alone and erases only the first match, so of several parallel edges between
// one pair just one goes; nothing happens when none matches.
void RemoveEdge(TEdgeList& list, TNode* source, TNode* target) {
    auto it = std::find_if(list.begin(), list.end(), [&](const TEdge& e) {
        return e.source == source && e.target == target;
    });
    if (it != list.end()) list.erase(it);
}

// Strongly connected components of more than one node, each listed in the
// order its nodes leave the search stack. The search starts from every node in
// list order, as from a root joined to all of them.
std::vector<std::vector<TNode*>> FindCycles(const TNodeList& nodes) {
    const std::size_t n = nodes.size();
    // index is the visit number (-1 means unvisited) and low the smallest visit number reachable
    // through the subtree and edges to nodes still on the stack; both are indexed by node id, so
    // ids must run 0 to n-1.
    std::vector<int> index(n, -1), low(n, 0);
    std::vector<char> onStack(n, 0);
    std::vector<TNode*> stack;
    // frames stands in for recursion: each holds a node and the position of the next out-edge to
    // try, so the search needs no recursive calls.
    std::vector<std::pair<TNode*, std::size_t>> frames;
    std::vector<std::vector<TNode*>> components;
    int counter = 0;
    for (const auto& start : nodes) {
        if (index[start->id] >= 0) continue;
        frames.emplace_back(start.get(), 0);
        while (!frames.empty()) {
            auto& [node, next] = frames.back();
            const int v = node->id;
            // First time this node is on top: number it and push it on the component stack.
            if (next == 0 && index[v] < 0) {
                index[v] = low[v] = counter++;
                stack.push_back(node);
                onStack[v] = 1;
            }
            // One edge per turn of the loop; an unvisited target gets its own frame and is
            // finished before this frame is looked at again.
            if (next < node->outEdges.size()) {
                TNode* target = node->outEdges[next++].target;
                const int w = target->id;
                if (index[w] < 0) {
                    frames.emplace_back(target, 0);
                } else if (onStack[w]) {
                    // A target still on the stack is in the current component, so its visit number
                    // may lower low; a visited target off the stack belongs to a finished
                    // component and is ignored.
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            // All edges done: a node whose low equals its own number roots a component made of
            // everything above it on the stack.
            if (low[v] == index[v]) {
                std::vector<TNode*> component;
                TNode* popped = nullptr;
                do {
                    popped = stack.back();
                    stack.pop_back();
                    onStack[popped->id] = 0;
                    component.push_back(popped);
                } while (popped != node);
                // A one-node component holds no cycle, as buildGraph keeps no edge from a node to
                // itself.
                if (component.size() > 1) components.push_back(std::move(component));
            }
            frames.pop_back();
            // Passes the finished child's low up to its parent, as the recursive form does when
            // the call returns.
            if (!frames.empty()) {
                const int parent = frames.back().first->id;
                low[parent] = std::min(low[parent], low[v]);
            }
        }
    }
    return components;
}

} // namespace

namespace {

// Inheritance and realization lines: the ones that set the hierarchy.
bool AncestorLine(const TLayoutPanel& panel, int connection) {
    // Negative connection numbers name no panel line and so are never ancestor lines.
    if (connection < 0) return false;
    const TLayoutConnection c = panel.connection(static_cast<std::size_t>(connection));
    // Heavy lines always count; dashed lines only with a closed arrow.
    return c.style == kHeavyLine || (c.style == kDashedLine && c.arrow == kClosedArrow);
}

} // namespace

void TSugiyamaLayout::execute() {
    // Each run starts afresh from the panel. The stages are ordered because each reads what
    // earlier ones left: ids and edges from buildGraph, an acyclic graph for the sort, topological
    // order for layering, layers for dummies, filled layers for ordering, and tops, heights and
    // lefts for moving boxes and routing.
    nodes_.clear();
    layers_.clear();
    bestCrossings_ = 0;
    horizontalPasses_ = 0;
    buildGraph();
    breakCycles();
    sortTopologically();
    assignLayers();
    // Lowering comes before dummies are made, since it changes the spans that decide how many
    // dummies a line gets.
    if (options_.refine) lowerLayers();
    insertDummies();
    fillLayers();
    // Replaces the fill order of each layer; reduceCrossings then numbers the orders from these
    // positions.
    if (options_.refine) orderDepthFirst();
    reduceCrossings();
    if (options_.refine) {
        refineCrossings();
        restartCrossings();
        // Polishing starts from the best count left by the restarts and returns the count of the
        // final order.
        bestCrossings_ = polishCrossings(bestCrossings_);
    }
    placeVertically();
    if (options_.refine) packHorizontally();
    else placeHorizontally();
    moveBoxes();
    routeConnections();
}

void TSugiyamaLayout::buildGraph() {
    // Maps a box index to its node, or null for a hidden box, so connections touching a hidden box
    // are dropped below.
    std::vector<TNode*> nodeOfBox(panel_.boxCount(), nullptr);
    for (std::size_t box = 0; box < panel_.boxCount(); ++box) {
        if (!panel_.boxVisible(box)) continue;
        auto node = std::make_unique<TNode>();
        // Ids are given densely from 0 in box order, which the per-node arrays of later stages
        // rely on.
        node->id = static_cast<int>(nodes_.size());
        node->height = panel_.boxHeight(box);
        node->width = panel_.boxWidth(box);
        node->box = box;
        nodeOfBox[box] = node.get();
        nodes_.push_back(std::move(node));
    }
    for (std::size_t i = 0; i < panel_.connectionCount(); ++i) {
        const TLayoutConnection c = panel_.connection(i);
        // Connections naming a box outside the panel's range are ignored.
        if (c.from >= nodeOfBox.size() || c.to >= nodeOfBox.size()) continue;
        TNode* from = nodeOfBox[c.from];
        TNode* to = nodeOfBox[c.to];
        // A box joined to itself says nothing about its place, and as a one-node
        // cycle it would stop the topological order.
        if (!from || !to || from == to) continue;
        const bool realization = c.style == kDashedLine && c.arrow == kClosedArrow;
        // Heavy lines are always turned round, realizations only when refining: the box at the
        // line's to end becomes the edge's source and so lands in an upper layer, and reversed
        // records the turn.
        const bool reversed = c.style == kHeavyLine || (options_.refine && realization);
        if (reversed) std::swap(from, to);
        // The connection's panel index rides along on the edge and later on any dummies made from
        // it.
        const TEdge edge{from, to, static_cast<int>(i), reversed};
        // Each edge is stored twice, once at each end, so any later change must edit both copies.
        from->outEdges.push_back(edge);
        to->inEdges.push_back(edge);
    }
}

void TSugiyamaLayout::breakCycles() {
    // Flipping one edge per component may leave smaller cycles, so components are searched again
    // until none remain, failing with an error on pass kMaxCyclePasses.
    for (int pass = 1;; ++pass) {
        const auto components = FindCycles(nodes_);
        if (components.empty()) return;
        if (pass == kMaxCyclePasses) throw TLayoutError(kLayoutFailed);
        for (const auto& component : components) {
            // Marks the members so that only edges inside the component are candidates.
            std::vector<char> inside(nodes_.size(), 0);
            for (TNode* node : component)
                inside[node->id] = 1;
            TEdge best;
            long long bestScore = LLONG_MIN;
            for (TNode* node : component) {
                for (const TEdge& e : node->outEdges) {
                    if (!inside[e.target->id]) continue;
                    // Favours an edge into a node with many inputs, out of a node with many inputs
                    // and few outputs, plus 50 when it is the source's only output: target
                    // in-degree 3, source in-degree 2 and out-degree 1 score 3 + 2 - 1 + 50 = 54.
                    long long score = static_cast<long long>(e.target->inEdges.size()) +
                                      static_cast<long long>(node->inEdges.size()) -
                                      static_cast<long long>(node->outEdges.size());
                    if (node->outEdges.size() == 1) score += 50;
                    // Refined: a cycle is broken at a use rather than at an
                    // ancestor line, so the class hierarchy keeps its direction.
                    if (options_.refine && !AncestorLine(panel_, e.connection)) score += kUseLineBonus;
                    // Strictly greater, so on equal scores the first edge met in component order
                    // wins.
                    if (score > bestScore) {
                        bestScore = score;
                        best = e;
                    }
                }
            }
            // The chosen edge leaves both ends and is put back the other way, with reversed
            // toggled to keep track of its panel direction.
            RemoveEdge(best.target->inEdges, best.source, best.target);
            RemoveEdge(best.source->outEdges, best.source, best.target);
            const TEdge flipped{best.target, best.source, best.connection, !best.reversed};
            best.target->outEdges.push_back(flipped);
            best.source->inEdges.push_back(flipped);
        }
    }
}

void TSugiyamaLayout::sortTopologically() {
    const std::size_t n = nodes_.size();
    // pending counts a node's in-edges not yet released; the node is ready when it reaches zero.
    std::vector<std::size_t> pending(n);
    std::vector<int> sequence(n, 0);
    std::vector<TNode*> stack;
    for (const auto& node : nodes_) {
        pending[node->id] = node->inEdges.size();
        if (pending[node->id] == 0) stack.push_back(node.get());
    }
    // No node without inputs means an empty graph or one made only of cycles.
    if (stack.empty()) throw TLayoutError(kEmptyOrCycles);
    int next = 0;
    // A stack rather than a queue; any order with sources before their targets serves the later
    // stages.
    while (!stack.empty()) {
        TNode* node = stack.back();
        stack.pop_back();
        sequence[node->id] = ++next;
        for (const TEdge& e : node->outEdges) {
            const int t = e.target->id;
            if (--pending[t] == 0 && sequence[t] == 0) stack.push_back(e.target);
        }
    }
    // A node never numbered lies on or after a cycle left in the graph.
    for (const auto& node : nodes_)
        if (sequence[node->id] == 0) throw TLayoutError(kConnectionCycles);
    // Sorting by sequence and renumbering makes nodes_ topological with id equal to position, so
    // later loops over nodes_ meet each source before its targets.
    std::sort(nodes_.begin(), nodes_.end(),
              [&](const auto& a, const auto& b) { return sequence[a->id] < sequence[b->id]; });
    for (std::size_t i = 0; i < n; ++i)
        nodes_[i]->id = static_cast<int>(i);
}

void TSugiyamaLayout::assignLayers() {
    // Longest-path layering relies on nodes_ being topological, so a source's layer is final when
    // read: a node with no inputs sits in layer 0, one with inputs in layers 0 and 2 goes to layer
    // 3.
    for (const auto& node : nodes_) {
        int layer = 0;
        for (const TEdge& e : node->inEdges)
            layer = std::max(layer, e.source->layer + 1);
        node->layer = layer;
    }
}

void TSugiyamaLayout::insertDummies() {
    // Only nodes present before this call are walked; each new dummy's edges span one layer and
    // need no split.
    const std::size_t original = nodes_.size();
    for (std::size_t i = 0; i < original; ++i) {
        TNode* node = nodes_[i].get();
        for (TEdge& edge : node->outEdges) {
            TNode* target = edge.target;
            const int span = target->layer - node->layer;
            if (span <= 1) continue;
            TNode* previous = nullptr;
            // span - 1 dummies, one per layer in between: an edge from layer 1 to layer 4 gets
            // dummies in layers 2 and 3, chained by new edges.
            for (int k = 1; k < span; ++k) {
                auto dummy = std::make_unique<TNode>();
                dummy->id = static_cast<int>(nodes_.size());
                dummy->layer = node->layer + k;
                dummy->dummy = true;
                dummy->width = options_.refine ? kRefinedDummyWidth : kDummyWidth;
                // Dummies carry the edge's connection and reversed flag so routing can gather them
                // into one chain.
                dummy->connection = edge.connection;
                dummy->reversed = edge.reversed;
                if (previous) {
                    const TEdge link{previous, dummy.get(), edge.connection, edge.reversed};
                    previous->outEdges.push_back(link);
                    dummy->inEdges.push_back(link);
                } else {
                    // The first dummy's in-edge comes from the real source, whose own out-edge
                    // copy is retargeted below.
                    dummy->inEdges.push_back({node, dummy.get(), edge.connection, edge.reversed});
                }
                previous = dummy.get();
                nodes_.push_back(std::move(dummy));
            }
            // The chain's dummies were appended last, so its first one sits span - 1 places from
            // the end of nodes_.
            TNode* first = nodes_[nodes_.size() - (span - 1)].get();
            // edge refers into node's outEdges and is edited in place; nothing is added to that
            // list while it is walked.
            edge.target = first;
            // The target's copy is redirected to come from the last dummy; only the first copy
            // still from node changes, so parallel edges from one source are redirected one per
            // outer edge.
            for (TEdge& in : target->inEdges) {
                if (in.source == node) {
                    in.source = previous;
                    break;
                }
            }
            previous->outEdges.push_back({previous, target, edge.connection, edge.reversed});
        }
    }
}

void TSugiyamaLayout::fillLayers() {
    std::vector<TNode*> unconnected;
    for (const auto& node : nodes_) {
        // Nodes with no edges are held back so they can fill short layers instead of crowding
        // layer 0.
        if (node->inEdges.empty() && node->outEdges.empty()) {
            unconnected.push_back(node.get());
            continue;
        }
        // Layers grow on demand; a layer number with no connected node stays as an empty layer.
        if (layers_.size() <= static_cast<std::size_t>(node->layer))
            layers_.resize(node->layer + 1);
        layers_[node->layer].push_back(node.get());
    }
    for (TNode* node : unconnected) {
        std::size_t target = layers_.size();
        for (std::size_t l = 0; l < layers_.size(); ++l) {
            // Layers with kMaxFilledLayer or more nodes are skipped; among the rest the shortest
            // wins, the first on ties.
            if (layers_[l].size() >= kMaxFilledLayer) continue;
            if (target == layers_.size() || layers_[l].size() < layers_[target].size()) target = l;
        }
        // No layer has room, or none exists yet (as when every node is unconnected): a new layer
        // is appended at the bottom.
        if (target == layers_.size()) layers_.emplace_back();
        // The node's layer is overwritten so later stages see where it went.
        node->layer = static_cast<int>(target);
        layers_[target].push_back(node);
    }
}

// Form with its own scratch space, for callers holding no TCrossingScratch.
long long TSugiyamaLayout::CountCrossings(const std::vector<TNode*>& upper) {
    TCrossingScratch scratch;
    return CountCrossings(upper, scratch);
}

long long TSugiyamaLayout::CountCrossings(const std::vector<TNode*>& upper, TCrossingScratch& scratch) {
    // Take the edges by source order, then target order; the crossings are the
    // pairs whose target orders are strictly inverted, counted with a Fenwick tree.
    auto& targets = scratch.targets;
    targets.clear();
    int maxTarget = 0;
    // The fast path holds only when the layer's nodes run in ascending order; any other
    // arrangement takes the general sort of (source order, target order) pairs.
    bool sorted = true;
    int previousOrder = INT_MIN;
    for (const TNode* node : upper) {
        if (node->order < previousOrder) sorted = false;
        previousOrder = node->order;
        for (const TEdge& e : node->outEdges)
            maxTarget = std::max(maxTarget, e.target->order);
    }
    if (sorted) {
        // The layer is in order (as the sweeps keep it): sort each node's targets.
        for (const TNode* node : upper) {
            const std::size_t first = targets.size();
            for (const TEdge& e : node->outEdges)
                targets.push_back(e.target->order);
            // Lines from one node share a source position and, once sorted, never count as
            // crossing each other.
            if (targets.size() - first > 1) std::sort(targets.begin() + first, targets.end());
        }
    } else {
        auto& edges = scratch.edges;
        edges.clear();
        for (const TNode* node : upper)
            for (const TEdge& e : node->outEdges)
                edges.emplace_back(node->order, e.target->order);
        // Pairs sort by source order, then target order: the same sequence the fast path builds.
        std::sort(edges.begin(), edges.end());
        for (const auto& edge : edges)
            targets.push_back(edge.second);
    }
    auto& tree = scratch.tree;
    // One-based tree over target orders 0 to maxTarget, with room for index maxTarget + 1.
    tree.assign(static_cast<std::size_t>(maxTarget) + 2, 0);
    long long crossings = 0;
    long long seen = 0;
    for (const int target : targets) {
        // Edges seen so far with a target order not above this one.
        long long notAbove = 0;
        for (int i = target + 1; i > 0; i -= i & -i)
            notAbove += tree[i];
        // seen - notAbove counts earlier edges whose target lies strictly right: with edges 0 to 1
        // then 1 to 0, the second finds seen 1 and notAbove 0, so one crossing.
        crossings += seen - notAbove;
        for (std::size_t i = static_cast<std::size_t>(target) + 1; i < tree.size(); i += i & -i)
            ++tree[i];
        ++seen;
    }
    return crossings;
}

void TSugiyamaLayout::restoreOrder(const std::vector<int>& order) {
    // order is indexed by node id; each layer is then resorted so vector positions match the
    // orders again.
    for (const auto& node : nodes_)
        node->order = order[static_cast<std::size_t>(node->id)];
    for (auto& layer : layers_)
        std::sort(layer.begin(), layer.end(),
                  [](const TNode* a, const TNode* b) { return a->order < b->order; });
}

long long TSugiyamaLayout::countAllCrossings() {
    // Counts only between each layer and the next, from the upper layer's out-edges; fewer than
    // two layers give 0.
    long long total = 0;
    for (std::size_t l = 0; l + 1 < layers_.size(); ++l)
        total += CountCrossings(layers_[l], crossingScratch_);
    return total;
}

void TSugiyamaLayout::reduceCrossings(int passes) {
    // Orders start as the current vector positions, so whatever order the layers hold (fill,
    // depth-first walk or shuffle) is the starting point.
    for (auto& layer : layers_)
        for (std::size_t i = 0; i < layer.size(); ++i)
            layer[i]->order = static_cast<int>(i);
    std::vector<int> bestOrder(nodes_.size());
    // LLONG_MAX makes the first call of remember always store an order.
    long long best = LLONG_MAX;
    auto remember = [&] {
        const long long count = countAllCrossings();
        if (count < best) {
            best = count;
            for (const auto& node : nodes_)
                bestOrder[node->id] = node->order;
        }
    };
    // Barycentre step: a node's weight is the mean order of its neighbours on one side (orders 1
    // and 4 give 2.5); a node without such neighbours gets 0 and moves to the left end, and the
    // stable sort keeps ties in place.
    auto sortLayer = [](std::vector<TNode*>& layer, bool byInEdges) {
        for (TNode* node : layer) {
            const TEdgeList& edges = byInEdges ? node->inEdges : node->outEdges;
            double sum = 0;
            for (const TEdge& e : edges)
                sum += byInEdges ? e.source->order : e.target->order;
            node->weight = edges.empty() ? 0.0f : static_cast<float>(sum / edges.size());
        }
        std::stable_sort(layer.begin(), layer.end(),
                         [](const TNode* a, const TNode* b) { return a->weight < b->weight; });
        for (std::size_t i = 0; i < layer.size(); ++i)
            layer[i]->order = static_cast<int>(i);
    };
    // A pass is a downward sweep by in-edges over layers 1 onward, then an upward sweep by
    // out-edges from the next-to-last layer to layer 0, stopping early at zero crossings.
    for (int pass = 0; pass < passes && best != 0; ++pass) {
        for (std::size_t l = 1; l < layers_.size(); ++l)
            sortLayer(layers_[l], true);
        remember();
        if (best == 0) break;
        for (std::size_t l = layers_.size(); l-- > 1;)
            sortLayer(layers_[l - 1], false);
        remember();
    }
    // Leaves the layers in the best order met and publishes its count for the refinement stages.
    restoreOrder(bestOrder);
    bestCrossings_ = best;
}

void TSugiyamaLayout::placeVertically() {
    // Layers stack down from kTopMargin, each as tall as its tallest node and all its nodes
    // sharing its top: with heights 40 and 60, the next layer starts 60 + kLayerGap lower.
    int top = kTopMargin;
    layerTops_.clear();
    layerHeights_.clear();
    for (auto& layer : layers_) {
        int height = 0;
        for (TNode* node : layer) {
            node->top = top;
            height = std::max(height, node->height);
        }
        // layerTops_ and layerHeights_ are indexed by layer for routeConnections.
        layerTops_.push_back(top);
        layerHeights_.push_back(height);
        top += height + kLayerGap;
    }
}

void TSugiyamaLayout::placeHorizontally() {
    // Start packed left: each node kNodeGap right of the one before.
    for (auto& layer : layers_) {
        int left = kLeftMargin;
        for (TNode* node : layer) {
            node->left = left;
            left += node->width + kNodeGap;
        }
    }
    // Integer division, so an odd width rounds the centre down.
    auto centre = [](const TNode* n) { return n->left + n->width / 2; };
    long long bestTotal = LLONG_MAX;
    std::vector<double> force;
    // Each pass finds every node's pull, the sum of signed centre offsets to all its neighbours,
    // and moves nodes by their mean pull; passes end at kMaxCoordinatePasses, once the total
    // absolute pull stops falling, or at zero pull.
    for (int pass = 0; pass < kMaxCoordinatePasses; ++pass) {
        ++horizontalPasses_;
        long long total = 0;
        for (auto& layer : layers_) {
            force.assign(layer.size(), 0.0);
            for (std::size_t i = 0; i < layer.size(); ++i) {
                const TNode* node = layer[i];
                const int own = centre(node);
                long long pull = 0;
                for (const TEdge& e : node->inEdges)
                    pull += centre(e.source) - own;
                for (const TEdge& e : node->outEdges)
                    pull += centre(e.target) - own;
                const std::size_t edges = node->inEdges.size() + node->outEdges.size();
                force[i] = edges ? static_cast<double>(pull) / static_cast<double>(edges) : 0.0;
                total += std::llabs(pull);
            }
            // Consecutive nodes that touch (gap at most kNodeGap) and whose forces do not rise to
            // the right move together at their mean force.
            for (std::size_t first = 0; first < layer.size();) {
                std::size_t last = first;
                double sum = force[first];
                while (last + 1 < layer.size() && force[last + 1] <= force[last] &&
                       layer[last + 1]->left - layer[last]->left - layer[last]->width <= kNodeGap) {
                    ++last;
                    sum += force[last];
                }
                const double blockForce = sum / static_cast<double>(last - first + 1);
                long long shift = 0;
                // A block with forces 10 and 6 has mean 8 and would move 8 right, clipped to the
                // free room before the next node.
                const long long amount = std::llround(std::nearbyint(std::fabs(blockForce)));
                if (blockForce > 0) {
                    shift = amount;
                    // Rightward moves keep at least kNodeGap to the next node; the layer's last
                    // block is not clipped.
                    if (last + 1 < layer.size()) {
                        const long long room = layer[last + 1]->left -
                                               (layer[last]->left + layer[last]->width) - kNodeGap;
                        shift = std::min(shift, room);
                    }
                } else if (blockForce < 0) {
                    // Leftward moves stop at kLeftMargin for the first block, or kNodeGap from the
                    // previous node in its already moved place.
                    const long long room =
                        first == 0
                            ? layer[first]->left - kLeftMargin
                            : layer[first]->left -
                                  (layer[first - 1]->left + layer[first - 1]->width) - kNodeGap;
                    shift = -std::min(amount, room);
                }
                for (std::size_t i = first; i <= last; ++i)
                    layer[i]->left += static_cast<int>(shift);
                first = last + 1;
            }
        }
        // Ends once a pass no longer lowers the total pull; that pass's moves are kept.
        if (total >= bestTotal) break;
        bestTotal = total;
        if (total == 0) break;
    }
}

void TSugiyamaLayout::moveBoxes() {
    // Dummies have no box; every real node's box gets its left and top.
    for (const auto& node : nodes_)
        if (!node->dummy) panel_.moveBox(node->box, node->left, node->top);
}

void TSugiyamaLayout::routeConnections() {
    // A long connection passes each layer in between through its dummy's
    // place: down the layer's band at the dummy's centre.
    std::vector<std::vector<const TNode*>> chains(panel_.connectionCount());
    std::vector<char> laidOut(panel_.connectionCount(), 0);
    for (const auto& node : nodes_) {
        for (const TEdge& e : node->outEdges)
            if (e.connection >= 0) laidOut[static_cast<std::size_t>(e.connection)] = 1;
        if (node->dummy && node->connection >= 0)
            chains[static_cast<std::size_t>(node->connection)].push_back(node.get());
    }
    for (std::size_t c = 0; c < chains.size(); ++c) {
        // A connection between adjacent layers has no dummies and is routed with an empty bend
        // list.
        if (!laidOut[c]) continue;
        auto& chain = chains[c];
        std::sort(chain.begin(), chain.end(),
                  [](const TNode* a, const TNode* b) { return a->layer < b->layer; });
        // A chain's dummies share the edge's reversed flag, so the first decides: a turned
        // connection is listed bottom to top, starting from its panel from end.
        const bool upward = !chain.empty() && chain.front()->reversed;
        if (upward) std::reverse(chain.begin(), chain.end());
        std::vector<TLayoutPoint> bends;
        for (const TNode* dummy : chain) {
            const int x = dummy->left + dummy->width / 2;
            const int top = layerTops_[static_cast<std::size_t>(dummy->layer)];
            const int bottom = top + layerHeights_[static_cast<std::size_t>(dummy->layer)];
            // Each dummy gives the point where the line enters its layer's band and where it
            // leaves, in the line's panel direction.
            const TLayoutPoint first{x, upward ? bottom : top}, second{x, upward ? top : bottom};
            bends.push_back(first);
            // A layer of height 0 gives one point, not two equal ones.
            if (second != first) bends.push_back(second);
        }
        panel_.routeConnection(c, std::move(bends));
    }
}

// ---- refinement ----------------------------------------------------------------

void TSugiyamaLayout::lowerLayers() {
    // Longest-path layers put every node as high as it can go; a node with
    // more lines down than up is moved down to just above its nearest target,
    // which shortens its lines (roots of small trees no longer wait in the top
    // layer). Targets are settled first: the list is in topological order.
    for (std::size_t i = nodes_.size(); i-- > 0;) {
        TNode* node = nodes_[i].get();
        // Only nodes with more out-edges than in-edges move, so out-edges exist and lowest is
        // finite.
        if (node->outEdges.size() <= node->inEdges.size()) continue;
        int lowest = INT_MAX;
        for (const TEdge& e : node->outEdges)
            lowest = std::min(lowest, e.target->layer - 1);
        // Never moves a node up: with targets in layers 3 and 5, a node in layer 0 goes to layer
        // 2; every edge still points downward.
        node->layer = std::max(node->layer, lowest);
    }
}

void TSugiyamaLayout::refineCrossings(int quitRounds) {
    // Rounds of median sweeps, each layer followed by transposition of
    // neighbours, alternately downward and upward. The order of a round is
    // remembered only when the crossing count fell below the best; after
    // kRefineQuitRounds rounds without a fall the best order is restored.
    // Every other pair of rounds also swaps neighbours whose swap leaves the
    // count unchanged, which moves the search off flat ground.
    if (layers_.size() < 2) return;
    // Starts from the current order's count, so the result is never worse than what came in.
    long long best = countAllCrossings();
    std::vector<int> bestOrder(nodes_.size());
    auto remember = [&] {
        for (const auto& node : nodes_)
            bestOrder[node->id] = node->order;
    };
    remember();
    int idle = 0;
    // Stops at kMaxRefineRounds, at zero crossings, or after quitRounds rounds in a row without a
    // new best.
    for (int round = 0; round < kMaxRefineRounds && best > 0; ++round) {
        // Read by transposeLayer: rounds 2 and 3 of every 4 allow tie swaps.
        swapEqual_ = round % 4 >= 2;
        if (round % 2 == 0) {
            for (std::size_t l = 1; l < layers_.size(); ++l) {
                medianLayer(l, true);
                transposeLayer(l);
            }
        } else {
            // Upward rounds sort each layer from the next-to-last up to layer 0 by its out-edges.
            for (std::size_t l = layers_.size() - 1; l-- > 0;) {
                medianLayer(l, false);
                transposeLayer(l);
            }
        }
        const long long count = countAllCrossings();
        if (count < best) {
            best = count;
            remember();
            idle = 0;
        } else if (++idle >= quitRounds) {
            break;
        }
    }
    // Reset so later transposition swaps only on a strict gain.
    swapEqual_ = false;
    restoreOrder(bestOrder);
    bestCrossings_ = best;
}

long long TSugiyamaLayout::polishCrossings(long long count) {
    // Neighbour swaps over all layers until a sweep gains nothing, then one
    // sifting sweep down and up. Neither ever raises the count.
    for (int again = 0; again < kPolishRounds && count > 0; ++again) {
        for (std::size_t l = 0; l < layers_.size(); ++l)
            transposeLayer(l);
        const long long now = countAllCrossings();
        if (now >= count) break;
        count = now;
    }
    // Sifting is skipped when no crossing is left.
    if (count == 0) return count;
    for (std::size_t l = 0; l < layers_.size(); ++l)
        siftLayer(l);
    for (std::size_t l = layers_.size(); l-- > 0;)
        siftLayer(l);
    // A fresh count, as sifting changes the order without tracking the total.
    return countAllCrossings();
}

void TSugiyamaLayout::orderDepthFirst() {
    // The first order of each layer: a depth-first walk down the lines from
    // each root appends every node to its layer, so each tree starts out
    // drawn without crossings and its subtrees side by side.
    std::vector<char> seen(nodes_.size());
    std::vector<TNode*> roots, stack;
    // Roots are taken in current layer order, top layer first; each layer is then emptied for the
    // walk to refill.
    for (auto& layer : layers_) {
        for (TNode* node : layer)
            if (node->inEdges.empty()) roots.push_back(node);
        layer.clear();
    }
    // The graph is acyclic by now, so every node is reached from some root and returns to its
    // layer once; seen keeps a node with several inputs from being added twice.
    for (TNode* root : roots) {
        stack.assign(1, root);
        while (!stack.empty()) {
            TNode* node = stack.back();
            stack.pop_back();
            if (seen[node->id]) continue;
            seen[node->id] = 1;
            layers_[static_cast<std::size_t>(node->layer)].push_back(node);
            // Pushed in reverse so the first out-edge's target is visited first.
            for (auto e = node->outEdges.rbegin(); e != node->outEdges.rend(); ++e)
                if (!seen[e->target->id]) stack.push_back(e->target);
        }
    }
}

void TSugiyamaLayout::restartCrossings() {
    // The sweeps settle in the nearest low point of the crossing count; other
    // starts (shuffled layers) find other, often lower, ones. A try costs
    // about the square of the graph's size, so small diagrams get up to
    // kMaxTries tries and large ones none. The best order found is kept.
    std::size_t size = nodes_.size();
    for (const auto& node : nodes_)
        size += node->outEdges.size();
    // The max with 1 keeps the division defined for an empty graph.
    const std::size_t tries = std::min(kMaxTries, kTryWork / std::max<std::size_t>(size * size, 1));
    if (tries == 0 || bestCrossings_ == 0) return;
    long long best = bestCrossings_;
    std::vector<int> bestOrder(nodes_.size());
    auto remember = [&] {
        for (const auto& node : nodes_)
            bestOrder[node->id] = node->order;
    };
    remember();
    // A fixed seed, so one diagram always gets the same shuffles and the same layout; the xorshift
    // steps below give the numbers.
    std::uint32_t seed = 0x9e3779b9u;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (std::size_t attempt = 0; attempt < tries && best > 0; ++attempt) {
        // Fisher-Yates shuffle of each layer, starting from whatever order the previous try left.
        for (auto& layer : layers_)
            for (std::size_t i = layer.size(); i > 1; --i)
                std::swap(layer[i - 1], layer[next() % i]);
        // Each try reruns the barycentre and refinement sweeps, which set bestCrossings_ to the
        // best count they reached.
        reduceCrossings(kTryPasses);
        refineCrossings(kTryQuitRounds);
        if (bestCrossings_ < best) {
            best = bestCrossings_;
            remember();
        }
    }
    // Restores the best order among the starting one and all tries.
    restoreOrder(bestOrder);
    bestCrossings_ = best;
}

void TSugiyamaLayout::medianLayer(std::size_t index, bool byInEdges) {
    // Median of the neighbours in the layer above (or below); nodes without
    // such neighbours keep their slots.
    auto& layer = layers_[index];
    // movable holds the nodes with neighbours on the chosen side; their slots are refilled with
    // them in median order.
    std::vector<TNode*> movable;
    std::vector<int> orders;
    for (TNode* node : layer) {
        const TEdgeList& edges = byInEdges ? node->inEdges : node->outEdges;
        if (edges.empty()) continue;
        orders.clear();
        for (const TEdge& e : edges)
            orders.push_back(byInEdges ? e.source->order : e.target->order);
        std::sort(orders.begin(), orders.end());
        // Odd count: the middle order; two neighbours: their mean.
        const std::size_t m = orders.size() / 2;
        if (orders.size() % 2) {
            node->weight = static_cast<float>(orders[m]);
        } else if (orders.size() == 2) {
            node->weight = (orders[m - 1] + orders[m]) / 2.0f;
        } else {
            // Weighted towards the side where the neighbours lie closer together.
            const float left = static_cast<float>(orders[m - 1] - orders.front());
            const float right = static_cast<float>(orders.back() - orders[m]);
            // With orders 0, 4, 5, 6: left gap 4, right gap 1, weight (4*1 + 5*4)/5 = 4.8, near 5
            // on the tighter right; with both gaps 0 the plain mean is used.
            node->weight = left + right > 0
                               ? (orders[m - 1] * right + orders[m] * left) / (left + right)
                               : (orders[m - 1] + orders[m]) / 2.0f;
        }
        movable.push_back(node);
    }
    // Stable, so equal medians keep their present relative order.
    std::stable_sort(movable.begin(), movable.end(),
                     [](const TNode* a, const TNode* b) { return a->weight < b->weight; });
    std::size_t next = 0;
    for (TNode*& slot : layer) {
        const TEdgeList& edges = byInEdges ? slot->inEdges : slot->outEdges;
        // Each slot of a movable node takes the next node in median order; the others stay put.
        if (!edges.empty()) slot = movable[next++];
    }
    for (std::size_t i = 0; i < layer.size(); ++i)
        layer[i]->order = static_cast<int>(i);
}


void TSugiyamaLayout::gatherNeighbours(std::size_t index) {
    // The neighbours' orders of each node of the layer, sorted, in one flat
    // array per side.
    const auto& layer = layers_[index];
    const std::size_t n = layer.size();
    // Positions here are the layer's positions at this call and pairCrossings takes them, so
    // callers permute a separate place array and write the layer back only at the end.
    auto gather = [&](std::vector<int>& flat, std::vector<std::size_t>& start, bool in) {
        flat.clear();
        // start has n + 1 entries, so node i's orders are flat[start[i]] up to flat[start[i + 1]].
        start.assign(n + 1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            start[i] = flat.size();
            for (const TEdge& e : in ? layer[i]->inEdges : layer[i]->outEdges)
                flat.push_back(in ? e.source->order : e.target->order);
            if (flat.size() - start[i] > 1)
                std::sort(flat.begin() + static_cast<std::ptrdiff_t>(start[i]), flat.end());
        }
        start[n] = flat.size();
    };
    // Must run before pairCrossings on this layer, and again after it or a neighbouring layer
    // changes order.
    gather(transposeScratch_.above, transposeScratch_.aboveStart, true);
    gather(transposeScratch_.below, transposeScratch_.belowStart, false);
}

namespace {

// Crossings among the lines of a and b on one side: with a left of b (first)
// and with b left of a (second), from one merge of their sorted lists.
std::pair<long long, long long> SideCrossings(const std::vector<int>& flat,
                                              const std::vector<std::size_t>& start, std::size_t a,
                                              std::size_t b) {
    // Both lists are sorted, so j (first b line not below the current a line) and k (first b line
    // above it) only move forward.
    long long below = 0, equal = 0;
    std::size_t j = start[b], k = start[b];
    const std::size_t endB = start[b + 1];
    for (std::size_t i = start[a]; i < start[a + 1]; ++i) {
        while (j < endB && flat[j] < flat[i])
            ++j;
        if (k < j) k = j;
        while (k < endB && flat[k] == flat[i])
            ++k;
        // A b line with a smaller order crosses this a line when a stands left of b; equal orders
        // share an end and cross neither way.
        below += static_cast<long long>(j - start[b]);
        equal += static_cast<long long>(k - j);
    }
    const long long pairs =
        static_cast<long long>(start[a + 1] - start[a]) * static_cast<long long>(endB - start[b]);
    // The rest lie above and cross when b stands left: a with [2] and b with [1, 2, 3] gives below
    // 1, equal 1, pairs 3, so (1, 1).
    return {below, pairs - below - equal};
}

} // namespace

std::pair<long long, long long> TSugiyamaLayout::pairCrossings(std::size_t a, std::size_t b) const {
    const auto& s = transposeScratch_;
    // Sums both sides, so a swap is judged by lines to the layers above and below at once.
    const auto above = SideCrossings(s.above, s.aboveStart, a, b);
    const auto below = SideCrossings(s.below, s.belowStart, a, b);
    return {above.first + below.first, above.second + below.second};
}

void TSugiyamaLayout::applyPlaces(std::size_t index) {
    auto& layer = layers_[index];
    auto& s = transposeScratch_;
    // place[i] is the gather-time position of the node wanted at i; the copy is needed because the
    // layer is overwritten in place.
    s.old.assign(layer.begin(), layer.end());
    for (std::size_t i = 0; i < layer.size(); ++i) {
        layer[i] = s.old[s.place[i]];
        layer[i]->order = static_cast<int>(i);
    }
}

void TSugiyamaLayout::siftLayer(std::size_t index) {
    // Each node in turn is taken out and put back where its lines to both
    // neighbouring layers cross the fewest others; on a tie it stays.
    const std::size_t n = layers_[index].size();
    if (n < 2) return;
    gatherNeighbours(index);
    auto& s = transposeScratch_;
    auto& place = s.place;
    place.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        place[i] = i;
    s.ownLeft.resize(n);
    s.otherLeft.resize(n);
    // v runs over gather-time positions, which name nodes, not over their current places.
    for (std::size_t v = 0; v < n; ++v) {
        // v's current place in the list, preferred on ties.
        const auto from = std::find(place.begin(), place.end(), v) - place.begin();
        place.erase(place.begin() + from);
        // cost: v left of every other node; each step right passes one more.
        long long cost = 0;
        // ownLeft[q] is the crossings of v's lines with place[q]'s when v stands left of it,
        // otherLeft[q] when it stands right.
        for (std::size_t q = 0; q + 1 < n; ++q) {
            const auto [vFirst, otherFirst] = pairCrossings(v, place[q]);
            s.ownLeft[q] = vFirst;
            s.otherLeft[q] = otherFirst;
            cost += vFirst;
        }
        long long best = LLONG_MAX;
        std::ptrdiff_t at = from;
        for (std::size_t p = 0; p < n; ++p) {
            const auto here = static_cast<std::ptrdiff_t>(p);
            if (cost < best) {
                best = cost;
                at = here;
            } else if (cost == best && here == from) {
                at = from;
            }
            // Stepping v past place[p] turns that pair round, trading ownLeft for otherLeft; among
            // equal minima the first wins unless v's old place is one of them.
            if (p + 1 < n) cost += s.otherLeft[p] - s.ownLeft[p];
        }
        place.insert(place.begin() + at, v);
    }
    applyPlaces(index);
}

void TSugiyamaLayout::transposeLayer(std::size_t index) {
    const std::size_t n = layers_[index].size();
    if (n < 2) return;
    gatherNeighbours(index);
    auto& s = transposeScratch_;
    auto& place = s.place;
    auto& touched = s.touched;
    place.resize(n);
    // touched[i] holds the last pass in which position i took part in a swap; starting at 0 makes
    // pass 1 check every pair.
    touched.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        place[i] = i;
    bool improved = true;
    // At most 8 passes; a pass with no strict gain ends the loop.
    for (int pass = 0; pass < 8 && improved; ++pass) {
        improved = false;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            // A pair whose two nodes stood side by side unswapped through the
            // last pass would be judged the same again.
            if (pass > 0 && touched[i] < pass - 1 && touched[i + 1] < pass - 1) continue;
            const auto [kept, swapped] = pairCrossings(place[i], place[i + 1]);
            // Tie swaps happen only under swapEqual_ and only for pairs that do cross, and never
            // count as a gain, so they cannot prolong the loop.
            if (swapped < kept || (swapEqual_ && swapped == kept && kept > 0)) {
                std::swap(place[i], place[i + 1]);
                touched[i] = touched[i + 1] = pass;
                if (swapped < kept) improved = true;
            }
        }
    }
    applyPlaces(index);
}

void TSugiyamaLayout::packHorizontally() {
    // Each layer in turn is placed as near as it can to where its lines pull
    // it (a weighted mean of the neighbours' centres) while keeping its order
    // and gaps: a least-squares fit solved by pooling adjacent violators.
    // Lines between dummies pull hardest, so long connections run straight.
    std::vector<double> centre(nodes_.size());
    // Starting centres: each layer packed from 0 with kNodeGap gaps.
    for (auto& layer : layers_) {
        double left = 0;
        for (TNode* node : layer) {
            centre[node->id] = left + node->width / 2.0;
            left += node->width + kNodeGap;
        }
    }
    // Weight 8 for a line between two dummies, 2 with one dummy end, 1 otherwise.
    auto lineWeight = [](const TNode* a, const TNode* b) {
        return a->dummy && b->dummy ? 8.0 : (a->dummy || b->dummy ? 2.0 : 1.0);
    };
    // A pooled run of consecutive nodes: total weight, weighted sum of wanted values, node count.
    struct block {
        double weight, sum;
        std::size_t count;
    };
    std::vector<double> offset, wanted, weight;
    std::vector<block> blocks;
    auto place = [&](std::vector<TNode*>& layer, bool up, bool down) {
        const std::size_t n = layer.size();
        offset.assign(n, 0.0);
        wanted.assign(n, 0.0);
        weight.assign(n, 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            const TNode* node = layer[i];
            if (i > 0)
                offset[i] = offset[i - 1] + layer[i - 1]->width / 2.0 + kNodeGap + node->width / 2.0;
            double w = 0, sum = 0;
            if (up)
                for (const TEdge& e : node->inEdges) {
                    const double lw = lineWeight(node, e.source);
                    w += lw;
                    sum += lw * centre[e.source->id];
                }
            if (down)
                for (const TEdge& e : node->outEdges) {
                    const double lw = lineWeight(node, e.target);
                    w += lw;
                    sum += lw * centre[e.target->id];
                }
            // A node with no pull on the chosen sides gets a tiny weight toward its present
            // centre, so it stays unless pooling moves it.
            if (w == 0) {
                w = 0.01;
                sum = w * centre[node->id];
            }
            // The weighted mean of neighbour centres, less the offset.
            wanted[i] = sum / w - offset[i];
            weight[i] = w;
        }
        blocks.clear();
        for (std::size_t i = 0; i < n; ++i) {
            blocks.push_back({weight[i], weight[i] * wanted[i], 1});
            // Pool adjacent violators: while the last block's mean lies left of the one before,
            // they merge at their weighted mean. With offsets 0 and 40, equal weights and wanted
            // centres 100 and 120, the values 100 and 80 merge at 90, giving centres 90 and 130.
            while (blocks.size() > 1) {
                block& last = blocks.back();
                block& before = blocks[blocks.size() - 2];
                if (before.sum / before.weight <= last.sum / last.weight) break;
                before.weight += last.weight;
                before.sum += last.sum;
                before.count += last.count;
                blocks.pop_back();
            }
        }
        std::size_t i = 0;
        for (const block& b : blocks) {
            // Each node of a block takes the block's value plus its own offset.
            const double at = b.sum / b.weight;
            for (std::size_t k = 0; k < b.count; ++k, ++i)
                centre[layer[i]->id] = at + offset[i];
        }
    };
    // kPackRounds rounds of a downward sweep pulled by lines above and an upward sweep pulled by
    // lines below, then one sweep pulled both ways.
    for (int round = 0; round < kPackRounds; ++round) {
        for (std::size_t l = 1; l < layers_.size(); ++l)
            place(layers_[l], true, false);
        for (std::size_t l = layers_.size() - 1; l-- > 0;)
            place(layers_[l], false, true);
    }
    for (std::size_t l = 0; l < layers_.size(); ++l)
        place(layers_[l], true, true);
    // Whole pixels, the gaps kept, the drawing moved to the left margin.
    long long minLeft = LLONG_MAX;
    for (auto& layer : layers_) {
        long long previousRight = LLONG_MIN;
        for (TNode* node : layer) {
            // Rounding can close a gap by a pixel, so each left is pushed to at least kNodeGap
            // past the previous right.
            long long left = std::llround(centre[node->id] - node->width / 2.0);
            if (previousRight != LLONG_MIN) left = std::max(left, previousRight + kNodeGap);
            node->left = static_cast<int>(left);
            previousRight = left + node->width;
            minLeft = std::min(minLeft, left);
        }
    }
    // Shifts everything so the leftmost node starts at kLeftMargin; centres may be negative before
    // this.
    for (const auto& node : nodes_)
        node->left += static_cast<int>(kLeftMargin - minLeft);
    // horizontalPasses_ grows by one here, against one per pass in placeHorizontally.
    ++horizontalPasses_;
}

} // namespace diagramlayout
