// The connect panel as the automatic layout sees it: the boxes of a diagram
// (in the diagram's order) and the panel's connections between them. The
// layout's routes become the bends of the panel's lines.
#pragma once

#include "boxview/connectpanel.h"
#include "diagramlayout/diagramlayout.h"

#include <unordered_map>
#include <vector>

namespace quill::uml {

class TPanelLayout : public diagramlayout::TLayoutPanel {
public:
    // Connections with an end outside `boxes` are left out.
    TPanelLayout(TConnectPanel& panel, std::vector<TConnectItem*> boxes);

    std::size_t boxCount() const override { return boxes_.size(); }
    bool boxVisible(std::size_t box) const override { return !boxes_[box]->is_hidden(); }
    int boxWidth(std::size_t box) const override { return boxes_[box]->width(); }
    int boxHeight(std::size_t box) const override { return boxes_[box]->height(); }
    std::size_t connectionCount() const override { return connections_.size(); }
    diagramlayout::TLayoutConnection connection(std::size_t index) const override {
        return connections_[index];
    }
    void moveBox(std::size_t box, int left, int top) override { boxes_[box]->move(left, top); }
    void routeConnection(std::size_t index, std::vector<diagramlayout::TLayoutPoint> bends) override;

private:
    TConnectPanel& panel_;
    std::vector<TConnectItem*> boxes_;
    std::vector<diagramlayout::TLayoutConnection> connections_;
    std::vector<std::size_t> panel_index_; // per connection, its index on the panel
};

} // namespace quill::uml
