// The two placeholders a template's header texts may hold, and their
// replacement in any text, without regard to letter case.
#pragma once

#include <string>
#include <string_view>

namespace quill::office {

inline constexpr std::string_view file_name_placeholder = "#filename#";
inline constexpr std::string_view function_name_placeholder = "#functionname#";

struct placeholder_values {
    std::string file_name;
    std::string function_name;
};

// `text` with every "#filename#" and "#functionname#" (in any letter case)
// replaced; the inserted names are not searched again. Sets `changed` when
// something was replaced.
std::string replace_placeholders(std::string_view text, const placeholder_values& values,
                                 bool* changed = nullptr);

} // namespace quill::office
