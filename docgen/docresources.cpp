/*
 * Walks the resource table in order and returns the bytes of the first entry whose name matches.
 */
#include "docgen/docresources.h"

#include <stdexcept>

namespace quill {

std::string_view doc_resource(std::string_view name) {
    for (const auto& [key, bytes] : doc_resource_table())
        if (key == name) return bytes;
    throw std::out_of_range("No stored resource " + std::string(name));
}

} // namespace quill
