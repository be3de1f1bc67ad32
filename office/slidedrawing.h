// A DrawingML drawing put on the first slide of a presentation, each shape
// and connector on its own (not grouped), after what the slide holds.
#pragma once

#include "office/drawingml.h"
#include "office/package.h"

#include <string>

namespace quill::office {

// The part of the presentation's first slide; office_error when it has none.
std::string first_slide_part(const package& presentation);

// The first shape id the first slide has not used yet.
int next_slide_shape_id(const package& presentation);

// Adds every shape and connector of `drawing` to the first slide at its place
// (points from the slide's top-left corner).
void add_slide_drawing(package& presentation, const dml_drawing& drawing);

} // namespace quill::office
