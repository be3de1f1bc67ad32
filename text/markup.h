// Text made safe for XML, HTML and SVG: the five markup characters as
// entities, control characters that XML 1.0 forbids dropped, and bytes that
// are not UTF-8 replaced by U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace quill {

std::string markup_escaped(std::string_view text);
// The same, appended to `out`.
void append_escaped(std::string& out, std::string_view text);

} // namespace quill
