#include "docgen/imagemap.h"

namespace quill {

namespace {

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

} // namespace quill
