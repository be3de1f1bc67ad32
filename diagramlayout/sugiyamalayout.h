// Layered layout: break cycles, assign layers, insert dummy nodes on long
// connections, reduce crossings by barycentre sweeps, then place the boxes.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "diagramlayout/diagramlayout.h"

namespace diagramlayout {

struct TNode;

// One direction of a connection; each connection is held twice, in the out
// edges of its source and in the in edges of its target.
struct TEdge {
    TNode* source = nullptr;
    TNode* target = nullptr;
    // The panel connection it stands for (-1: none), and whether it runs from
    // the connection's to-box to its from-box.
    int connection = -1;
    bool reversed = false;
};

using TEdgeList = std::vector<TEdge>;

inline constexpr std::size_t kNoBox = static_cast<std::size_t>(-1);

struct TNode {
    int id = 0;
    TEdgeList inEdges;
    TEdgeList outEdges;
    int layer = 0;
    int order = 0;
    int crossPosition = 0;
    float weight = 0;
    bool dummy = false;
    int left = 0;
    int top = 0;
    int height = 0;
    int width = 0;
    std::size_t box = kNoBox;
    // Dummy nodes: the connection they carry and whether its chain runs upward.
    int connection = -1;
    bool reversed = false;
};

using TNodeList = std::vector<std::unique_ptr<TNode>>;
// Each layer lists its nodes; the node list owns them.
using TLayerList = std::vector<std::vector<TNode*>>;

// Buffers the crossing count reuses from call to call.
struct TCrossingScratch {
    std::vector<std::pair<int, int>> edges;
    std::vector<int> targets;
    std::vector<long long> tree;
};

class TSugiyamaLayout : public TDiagramLayout {
public:
    static constexpr int kTopMargin = 40;
    static constexpr int kLayerGap = 40;
    static constexpr int kLeftMargin = 20;
    static constexpr int kNodeGap = 20;
    static constexpr int kMaxCyclePasses = 30;
    static constexpr int kMaxCrossingPasses = 21;
    static constexpr int kMaxCoordinatePasses = 20;
    static constexpr std::size_t kMaxFilledLayer = 16;
    static constexpr int kDummyWidth = 200;
    static constexpr int kRefinedDummyWidth = 0;
    static constexpr int kMaxRefineRounds = 24;
    static constexpr int kRefineQuitRounds = 8;
    static constexpr int kPackRounds = 4;
    static constexpr int kPolishRounds = 8;
    // Further starts of the crossing search on small diagrams: at most
    // kMaxTries, and no more than kTryWork / size^2 (size: nodes + lines),
    // each with shorter sweeps.
    static constexpr std::size_t kMaxTries = 20;
    static constexpr std::size_t kTryWork = 700000;
    static constexpr int kTryPasses = 4;
    static constexpr int kTryQuitRounds = 3;
    // Added to the score of a use line when a cycle is broken (refined only).
    static constexpr long long kUseLineBonus = 1000;

    explicit TSugiyamaLayout(TLayoutPanel& panel, TLayoutOptions options = {})
        : panel_(panel), options_(options) {}

    void execute() override;

    // Results of the last run, for diagnostics and benchmarks.
    const TNodeList& nodes() const { return nodes_; }
    const TLayerList& layers() const { return layers_; }
    long long crossings() const { return bestCrossings_; }
    int horizontalPasses() const { return horizontalPasses_; }

    // Crossings between the out edges of `upper` and the next layer, by the
    // nodes' order fields.
    static long long CountCrossings(const std::vector<TNode*>& upper);
    static long long CountCrossings(const std::vector<TNode*>& upper, TCrossingScratch& scratch);

private:
    void buildGraph();
    void breakCycles();
    void sortTopologically();
    void assignLayers();
    void insertDummies();
    void fillLayers();
    void reduceCrossings(int passes = kMaxCrossingPasses);
    long long countAllCrossings();
    // Sets every node's order from `order` (by node id) and sorts the layers.
    void restoreOrder(const std::vector<int>& order);
    void placeVertically();
    void placeHorizontally();
    void moveBoxes();
    void routeConnections();

    // Refinement after the plain passes.
    void lowerLayers();
    void refineCrossings(int quitRounds = kRefineQuitRounds);
    long long polishCrossings(long long count);
    void restartCrossings();
    void orderDepthFirst();
    void medianLayer(std::size_t layer, bool byInEdges);
    void transposeLayer(std::size_t layer);
    void siftLayer(std::size_t layer);
    void gatherNeighbours(std::size_t layer);
    std::pair<long long, long long> pairCrossings(std::size_t a, std::size_t b) const;
    void applyPlaces(std::size_t layer);
    void packHorizontally();

    TLayoutPanel& panel_;
    TLayoutOptions options_;
    TNodeList nodes_;
    TLayerList layers_;
    std::vector<int> layerTops_;
    std::vector<int> layerHeights_;
    long long bestCrossings_ = 0;
    bool swapEqual_ = false;
    TCrossingScratch crossingScratch_;
    struct {
        std::vector<int> above, below;
        std::vector<std::size_t> aboveStart, belowStart, place;
        std::vector<TNode*> old;
        std::vector<int> touched;
        std::vector<long long> ownLeft, otherLeft;
    } transposeScratch_;
    int horizontalPasses_ = 0;
};

} // namespace diagramlayout
