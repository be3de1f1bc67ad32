/*
 * Replaces the two template placeholders in a text in a single left-to-right pass. Matching
 * ignores case only on the text side, and each inserted value is skipped over, so it is never
 * scanned again.
 */
#include "office/placeholders.h"

namespace quill::office {

namespace {

// Only `text` is case-folded, so `word` must already be lower case, as both placeholder constants
// are.
bool starts_with_ignoring_case(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

} // namespace

std::string replace_placeholders(std::string_view text, const placeholder_values& values,
                                 bool* changed) {
    std::string out;
    out.reserve(text.size());
    bool replaced = false;
    // On a match the value is appended and `i` moves past the placeholder. For example,
    // "#FileName#.c" with file_name "a" gives "a.c", even if the value itself contains
    // "#filename#".
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        if (text[i] == '#' && starts_with_ignoring_case(rest, file_name_placeholder)) {
            out += values.file_name;
            i += file_name_placeholder.size();
            replaced = true;
        } else if (text[i] == '#' && starts_with_ignoring_case(rest, function_name_placeholder)) {
            out += values.function_name;
            i += function_name_placeholder.size();
            replaced = true;
        } else {
            out += text[i++];
        }
    }
    // `changed` is optional; it is written, true or false, only when given.
    if (changed != nullptr) *changed = replaced;
    return out;
}

} // namespace quill::office
