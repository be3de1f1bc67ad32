// The picture chart of a grid script as SVG text, in plain C++: the same
// artwork the picture view paints (one picture per cell, the last entry of a
// cell showing, label and jump cells as their code text in big pictures),
// with lines, arrows and shapes as vector paths and captions as text.
#pragma once

#include "layout/gridscript.h"

#include <functional>
#include <string>
#include <string_view>

namespace quill {

struct chart_svg_options {
    bool small = false;
    // A whole file (XML declaration first) rather than an element to put
    // inline into an HTML page.
    bool standalone = true;
    // The link target of a box cell ("#L12"), or empty for none; the text
    // shown when the pointer rests on it goes to `title`.
    std::function<std::string(const grid_entry& entry, std::string& title)> link;
};

// Empty when the script has nothing to show.
std::string chart_svg(std::string_view script, std::string_view labels,
                      const chart_svg_options& options);

} // namespace quill
