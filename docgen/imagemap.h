// The image map page of a diagram picture: the picture with one clickable
// area per box.
#pragma once

#include <string>
#include <vector>

#include "docgen/diagrampicture.h"

namespace quill {

struct TMapArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::string href;
};

// The page's text, each line ended by "\r\n"; `picture` is the picture's file
// name without folder. Hrefs are written as given (they are file names and
// "xmi_" identifiers), escaped for an attribute.
std::string image_map_page(const std::string& picture, const std::vector<TMapArea>& areas);

} // namespace quill
