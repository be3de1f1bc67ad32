// Checks the class-diagram tests share.
#pragma once

#include "classdiagram/rtfddiagram.h"

#include <vector>

namespace quill::uml {

// Two of the boxes' rectangles share a pixel.
inline bool overlaps(const std::vector<box_bounds>& boxes) {
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[i].rect.intersects(boxes[j].rect)) return true;
    return false;
}

} // namespace quill::uml
