// The image map page of a diagram picture: the picture with one clickable
// area per box; for a diagram drawn as SVG, the page that shows the drawing
// and the links on its boxes.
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

// The page that shows an SVG drawing (`drawing`, its file name without
// folder) of `width` x `height` pixels, whose boxes link by themselves.
std::string drawing_page(const std::string& drawing, int width, int height);

// The boxes that link somewhere, as areas with `link`'s targets.
std::vector<TMapArea> linked_areas(const std::vector<TDiagramArea>& boxes, const TBoxLink& link);

// The SVG text with a link on every box that has one inserted before its
// closing tag: a clear rectangle over the box, titled with the entity's name
// (a tooltip), that opens the target in the whole window.
std::string with_svg_links(std::string svg, const std::vector<TDiagramArea>& boxes,
                           const TBoxLink& link);

} // namespace quill
