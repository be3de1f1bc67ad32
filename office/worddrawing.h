// A flowchart drawing as Word holds it: one group of word-processing shapes
// and connectors (Word 2010 and later, which LibreOffice reads too) floating
// on the page, each shape's text in a text box of Word paragraphs.
#pragma once

#include "office/drawingml.h"

#include <string>

namespace quill::office {

// Where the group floats and how large it is on the page, in points from the
// page's top-left corner. The drawing keeps its own coordinates inside and
// is scaled to this size.
struct word_group_place {
    double left = 0, top = 0;
    double width = 0, height = 0;
};

// One w:drawing element, declaring every prefix it uses: the anchor (no text
// wrapping, in front of the text), the group, the shapes with their texts and
// the glued connectors. `id` is the anchor's drawing object id; the shapes
// keep theirs.
std::string word_group_drawing(const dml_drawing& drawing, const word_group_place& place, int id);

// A shape's text as a Word text box: one paragraph per line in the text's
// font, with no space before or after.
std::string word_text_box(const dml_text& text);

} // namespace quill::office
