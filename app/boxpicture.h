// quillmap's box diagram: the box view built without a window and written as
// a PNG (the way the desktop program exports it) or an SVG picture.
#pragma once

#include "statement/region.h"
#include "statement/xmls.h"

#include <string>

namespace quill {

struct box_picture_request {
    std::string text; // the whole file
    code_region region;
    parser_result result;
    int language = 0;
    int level = 0;
    int text_mode = 0;
    std::string function_name;
    std::string grid_script;
    std::string output;
    bool svg = false;
};

// Draws the box diagram into request.output; false with `error` set when
// there is nothing to draw or the file cannot be written.
bool draw_box_picture(const box_picture_request& request, int argc, char** argv,
                      std::string& error);

} // namespace quill
