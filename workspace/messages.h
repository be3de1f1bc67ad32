// Texts the workspace shows in more than one place.
#pragma once

#include "find/findtexts.h"
#include "printing/printtexts.h"

namespace quill::messages {

inline constexpr const char* overwrite_question = "Do you want to overwrite the existing file :";
inline constexpr const char* warning_caption = "Warning";
inline constexpr const char* class_tab = "Class";
// Appended to a tab's caption while its document has unsaved changes.
inline constexpr const char* modified_marker = " *";
// What each chart page says while it shows no chart.
inline constexpr const char* chart_hint =
    "No chart yet: click into a routine, or mark its lines and press Ctrl+Q.";
// When the desktop's opener found no program for a file or address (%1).
inline constexpr const char* written_not_opened =
    "%1\nwas written, but no program on this desktop opened it.";
inline constexpr const char* help_not_opened =
    "The help page %1\ncould not be shown: no program on this desktop opened it.";
inline constexpr const char* address_not_opened = "No program on this desktop opened %1.";

} // namespace quill::messages
