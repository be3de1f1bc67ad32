// Code colouring for the site's pages, in plain C++: keywords, comments,
// strings and numbers per language family, enough to read code by; each
// line is coloured on its own so that it can carry its own anchor.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill {

enum class code_class : unsigned char { plain, keyword, comment, text, number };

// The class of every byte of `text` for a language index.
std::vector<code_class> colour_code(std::string_view text, int language_index);

// One line of code as HTML: escaped, with <span class="k|c|s|n"> runs.
std::string coloured_line(std::string_view text, const std::vector<code_class>& classes,
                          size_t begin, size_t end);

} // namespace quill
