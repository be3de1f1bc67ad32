// Texts the workspace shows in more than one place.
#pragma once

namespace quill::messages {

inline constexpr const char* overwrite_question = "Do you want to overwrite the existing file :";
inline constexpr const char* warning_caption = "Warning";
inline constexpr const char* class_tab = "Class";
// The hints of three commands are also the captions of their dialogs.
inline constexpr const char* find = "Find";
inline constexpr const char* page_setup = "Page Setup";
inline constexpr const char* print_preview = "Print Preview";

} // namespace quill::messages
