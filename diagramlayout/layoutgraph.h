// A panel held in memory: boxes and connections as plain data. Serves the
// command-line tools, benchmarks and tests; the class-diagram view adapts its
// widgets instead.
#pragma once

#include <cstddef>
#include <vector>

#include "diagramlayout/diagramlayout.h"

namespace diagramlayout {

struct TLayoutBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
};

class TLayoutGraph : public TLayoutPanel {
public:
    std::vector<TLayoutBox> boxes;
    std::vector<TLayoutConnection> connections;
    // Bends per connection, as the last layout routed them.
    std::vector<std::vector<TLayoutPoint>> routes;

    std::size_t addBox(int width, int height, bool visible = true) {
        boxes.push_back({0, 0, width, height, visible});
        return boxes.size() - 1;
    }
    void connect(std::size_t from, std::size_t to, int style = 0, int arrow = 0) {
        connections.push_back({from, to, style, arrow});
    }

    std::size_t boxCount() const override { return boxes.size(); }
    bool boxVisible(std::size_t box) const override { return boxes[box].visible; }
    int boxWidth(std::size_t box) const override { return boxes[box].width; }
    int boxHeight(std::size_t box) const override { return boxes[box].height; }
    std::size_t connectionCount() const override { return connections.size(); }
    TLayoutConnection connection(std::size_t index) const override { return connections[index]; }
    void moveBox(std::size_t box, int left, int top) override {
        boxes[box].left = left;
        boxes[box].top = top;
    }
    void routeConnection(std::size_t index, std::vector<TLayoutPoint> bends) override {
        if (routes.size() < connections.size()) routes.resize(connections.size());
        routes[index] = std::move(bends);
    }
};

} // namespace diagramlayout
