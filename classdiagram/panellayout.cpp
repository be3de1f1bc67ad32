/*
 * Adapts the connect panel to the layout's interface by numbering the given boxes and turning each
 * panel connection into a pair of box indices, remembering its panel index for routeConnection.
 */
#include "classdiagram/panellayout.h"

namespace quill::uml {

TPanelLayout::TPanelLayout(TConnectPanel& panel, std::vector<TConnectItem*> boxes)
    : panel_(panel), boxes_(std::move(boxes)) {
    std::unordered_map<const TConnectItem*, std::size_t> index;
    index.reserve(boxes_.size());
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        index.emplace(boxes_[i], i);
    const auto& lines = panel.connections();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TConnectPanel::connection& c = lines[i];
        const auto from = index.find(c.from), to = index.find(c.to);
        if (from == index.end() || to == index.end()) continue;
        connections_.push_back({from->second, to->second, c.line, c.arrow});
        panel_index_.push_back(i);
    }
}

void TPanelLayout::routeConnection(std::size_t index,
                                   std::vector<diagramlayout::TLayoutPoint> bends) {
    std::vector<QPoint> points;
    points.reserve(bends.size());
    for (const auto& b : bends)
        points.emplace_back(b.x, b.y);
    panel_.set_bends(panel_index_[index], std::move(points));
}

} // namespace quill::uml
