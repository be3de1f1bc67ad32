/*
 * Maps a name to its picture by linear search, giving no_picture if none matches.
 */
#include "layout/pictures.h"

namespace quill {

picture picture_of_name(std::string_view name) {
    for (int i = 0; i < picture_count; ++i)
        if (picture_names[i] == name) return static_cast<picture>(i);
    return no_picture;
}

} // namespace quill
