/*
 * Chooses the data folder: the program folder when it holds stencil/, else an existing
 * ../share/quillpad, else the program folder.
 */
#include "text/datafolder.h"

#include <filesystem>
#include <system_error>

namespace quill {

std::string data_folder_of(const std::string& program_folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path beside(program_folder);
    if (fs::is_directory(beside / "stencil", ec)) return program_folder;
    const fs::path installed = (beside / ".." / "share" / "quillpad").lexically_normal();
    if (fs::is_directory(installed, ec)) return installed.string() + "/";
    return program_folder;
}

} // namespace quill
