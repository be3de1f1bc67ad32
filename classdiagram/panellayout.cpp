#include "classdiagram/panellayout.h"

namespace quill::uml {

TPanelLayout::TPanelLayout(const TConnectPanel& panel, std::vector<TConnectItem*> boxes)
    : boxes_(std::move(boxes)) {
    std::unordered_map<const TConnectItem*, std::size_t> index;
    index.reserve(boxes_.size());
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        index.emplace(boxes_[i], i);
    for (const TConnectPanel::connection& c : panel.connections()) {
        const auto from = index.find(c.from), to = index.find(c.to);
        if (from == index.end() || to == index.end()) continue;
        connections_.push_back({from->second, to->second, c.line});
    }
}

} // namespace quill::uml
