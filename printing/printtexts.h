// Texts of the print dialogs that other places show too.
#pragma once

namespace quill::messages {

// The hints of the Page Setup and Print Preview commands are also the captions
// of their dialogs.
inline constexpr const char* page_setup = "Page Setup";
inline constexpr const char* print_preview = "Print Preview";

} // namespace quill::messages
