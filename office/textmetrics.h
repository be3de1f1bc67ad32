// How much room a text takes when LibreOffice sets it: advance widths and
// line heights of Liberation Sans (the font LibreOffice sets for Arial) and
// Liberation Mono (for Courier New), from a table taken out of the fonts, so
// that sizing a shape needs no font lookup at run time. Lengths are points.
#pragma once

#include <string_view>

namespace quill::office {

enum class font_face { sans, sans_bold, mono };

// The face LibreOffice sets for a font name: Liberation Mono for the Courier
// fonts, Liberation Sans for any other.
font_face face_of(std::string_view font_name, bool bold);

// The width of one line of text (UTF-8) at `size` points. A character outside
// printable ASCII counts one em, wider than any printable ASCII one.
double line_width(std::string_view line, double size, font_face face);
// The height of one line: the face's ascent plus descent at `size` points.
double line_height(double size, font_face face);

struct text_extent {
    double width = 0, height = 0;
    int lines = 0;
};
// The size of a text whose lines are split at "\r\n", "\r" or "\n".
text_extent measure_text(std::string_view text, double size, font_face face);

} // namespace quill::office
