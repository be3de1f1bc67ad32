/*
 * Builds the small HTML pages that make a diagram picture clickable. For a PNG, the page is an
 * image map with one rectangle area per box whose link callback gives a non-empty target. For an
 * SVG, the page embeds the drawing, and the drawing's text gets a layer of transparent linked
 * rectangles before its closing tag. Every text placed in an attribute is escaped first.
 */
#include "docgen/imagemap.h"

namespace quill {

namespace {

// Escapes the four characters that would break a double-quoted attribute or the markup around it;
// a&b, for example, becomes a&amp;b.
std::string attribute_text(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += ch;
        }
    }
    return out;
}

} // namespace

std::string image_map_page(const std::string& picture, const std::vector<TMapArea>& areas) {
    std::string page;
    const auto line = [&page](const std::string& text) {
        page += text;
        page += "\r\n";
    };
    line("<html> <body>");
    // Every page can use the same map name because each page holds one picture.
    line("<img src=\"" + attribute_text(picture) + "\" usemap=\"#map1\">");
    line("<map name=\"map1\">");
    for (const TMapArea& area : areas)
        line("<area href=\"" + attribute_text(area.href) + "\" shape=\"rect\" coords=\"" +
             std::to_string(area.left) + "," + std::to_string(area.top) + "," +
             std::to_string(area.right) + "," + std::to_string(area.bottom) + "\">");
    line("</map>");
    line("</body> </html>");
    return page;
}

// The link inside the object shows the file name where the browser cannot embed the SVG.
std::string drawing_page(const std::string& drawing, const int width, const int height) {
    const std::string file = attribute_text(drawing);
    return "<html> <body>\r\n<object data=\"" + file + "\" type=\"image/svg+xml\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"><a href=\"" +
           file + "\">" + file + "</a></object>\r\n</body> </html>\r\n";
}

std::vector<TMapArea> linked_areas(const std::vector<TDiagramArea>& boxes, const TBoxLink& link) {
    std::vector<TMapArea> areas;
    areas.reserve(boxes.size());
    for (const TDiagramArea& box : boxes) {
        // An empty link callback yields no areas at all; boxes without an entity, or whose target
        // is empty, are skipped as well.
        if (box.entity == nullptr || !link) continue;
        std::string href = link(*box.entity);
        if (href.empty()) continue;
        areas.push_back({box.left, box.top, box.right, box.bottom, std::move(href)});
    }
    return areas;
}

std::string with_svg_links(std::string svg, const std::vector<TDiagramArea>& boxes,
                           const TBoxLink& link) {
    std::string layer = "<g xmlns:xlink=\"http://www.w3.org/1999/xlink\" class=\"links\">\n";
    for (const TDiagramArea& box : boxes) {
        if (box.entity == nullptr || !link) continue;
        const std::string href = attribute_text(link(*box.entity));
        if (href.empty()) continue;
        // Box corners are inclusive, so the size adds one: left 10 and right 19 give a width of
        // 10.
        layer += "<a href=\"" + href + "\" xlink:href=\"" + href + "\" target=\"_top\"><title>" +
                 attribute_text(box.entity->name()) + "</title><rect x=\"" +
                 std::to_string(box.left) + "\" y=\"" + std::to_string(box.top) + "\" width=\"" +
                 std::to_string(box.right - box.left + 1) + "\" height=\"" +
                 std::to_string(box.bottom - box.top + 1) +
                 "\" fill=\"#ffffff\" fill-opacity=\"0\" stroke=\"none\"/></a>\n";
    }
    layer += "</g>\n";
    // The last closing tag is used so the layer lands inside the outermost svg element, drawn on
    // top of everything else; without a closing tag the layer is appended.
    const auto end = svg.rfind("</svg>");
    svg.insert(end == std::string::npos ? svg.size() : end, layer);
    return svg;
}

} // namespace quill
