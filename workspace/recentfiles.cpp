/*
 * Keeps the recent files in memory with the newest last, at most capacity entries, and stores them
 * as keys Item_0, Item_1 and so on in one section of the settings file. add moves an existing path
 * to the end instead of listing it twice. load reads the keys in order, and save rewrites the
 * whole section.
 */
#include "workspace/recentfiles.h"

#include "text/inifile.h"

namespace quill {

const char* const TRecentFiles::section = "main\\TMainform.MRUManager";

void TRecentFiles::add(const QString& path) {
    if (path.isEmpty()) return;
    // Removing an earlier copy first means re-adding a listed path moves it to the newest end.
    // Trimming from the front then drops the oldest: an eleventh path removes the entry at index
    // 0.
    items_.removeAll(path);
    items_.append(path);
    while (items_.size() > capacity)
        items_.removeFirst();
}

void TRecentFiles::load(const ini_file& ini) {
    items_.clear();
    for (int i = 0; i < capacity; ++i) {
        const std::string key = "Item_" + std::to_string(i);
        // Reading stops at the first missing key, so a gap in the numbering hides every later
        // item. Empty paths and repeated paths are skipped without filling a slot.
        if (!ini.has_key(section, key)) break;
        const QString path = QString::fromStdString(ini.read_string(section, key));
        if (!path.isEmpty() && !items_.contains(path)) items_.append(path);
    }
}

void TRecentFiles::save(ini_file& ini) const {
    // The section is erased first so that keys from an earlier, longer list do not survive past
    // the current count.
    ini.erase_section(section);
    for (int i = 0; i < items_.size(); ++i) {
        ini.write_string(section, "Item_" + std::to_string(i), items_[i].toStdString());
        // No entry carries user data, so no "User_%d" key is written.
    }
}

} // namespace quill
