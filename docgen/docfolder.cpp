/*
 * Normalises folder paths and manages the temporary folders that previews write into. create takes
 * the first free numbered name under the parent, restricts it to the owner and records it;
 * remove_all, also run from the destructor, deletes the entries directly inside each recorded
 * folder and then the folder itself. program gives one process-wide list, whose destructor cleans
 * up when the program ends.
 */
#include "docgen/docfolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace quill {

std::string with_folder_end(std::string folder) {
    // An empty string becomes "/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string TTempFolders::create(std::string parent) {
    std::error_code error;
    if (parent.empty()) parent = fs::temp_directory_path(error).string();
    if (error || parent.empty()) parent = "/tmp";
    parent = with_folder_end(parent);
    for (int n = 0; n < temp_folder_names; ++n) {
        const std::string path = parent + temp_folder_stem + std::to_string(n);
        // mkdir fails on anything already there, a link included, so the
        // folder is always one this run made.
        if (fs::exists(fs::symlink_status(path, error))) continue;
        // Any failure to create moves on to the next number instead of stopping.
        if (!fs::create_directory(path, error) || error) continue;
        fs::permissions(path, fs::perms::owner_all, error);
        folders_.push_back(path);
        return path + "/";
    }
    throw docgen_error(temp_folder_failed);
}

void TTempFolders::remove_all() {
    for (const std::string& folder : folders_) {
        if (fs::path(folder).filename().string().find(temp_folder_stem) == std::string::npos)
            continue;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            std::error_code ignored;
            // Entries are checked without following links, so a link is removed itself and never
            // its target; a real subfolder stays, and then removing the folder below fails and
            // leaves it in place.
            if (it->symlink_status(ignored).type() != fs::file_type::directory)
                fs::remove(it->path(), ignored);
        }
        fs::remove(folder, error);
    }
    folders_.clear();
}

TTempFolders& TTempFolders::program() {
    static TTempFolders folders;
    return folders;
}

} // namespace quill
