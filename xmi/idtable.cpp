/*
 * Numbers keys in first-request order and gives each element one cached identifier, suffixing
 * "_2", "_3", ... for later elements that share a key.
 */
#include "xmi/idtable.h"

namespace quill {

int xmi_id_table::number(const std::string& key) {
    // try_emplace leaves an existing number alone; a new key gets size+1, so the first key is 1.
    const auto [it, added] = numbers_.try_emplace(key, static_cast<int>(numbers_.size()) + 1);
    return it->second;
}

std::string xmi_id_table::id(const TModelEntity& entity, const std::string& key) {
    const auto found = ids_.find(&entity);
    if (found != ids_.end()) return found->second;
    std::string text = id(key);
    // Counts only an element's first request, since cached identifiers return above.
    const int holder = ++holders_[key];
    if (holder > 1) text += "_" + std::to_string(holder);
    ids_.emplace(&entity, text);
    return text;
}

void xmi_id_table::clear() {
    numbers_.clear();
    holders_.clear();
    ids_.clear();
}

} // namespace quill
