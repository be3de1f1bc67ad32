// Texts of the find dialogs that other places show too.
#pragma once

namespace quill::messages {

// The Find command's hint is also the Find dialog's caption.
inline constexpr const char* find = "Find";

} // namespace quill::messages
