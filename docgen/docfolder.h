// The output folder of a documentation run: the ending rule, the fresh
// temporary folders of previews, and their removal when the program ends.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace quill {

// A failed documentation run; the message is for the user.
class docgen_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* temp_folder_failed = "Failed to create temp directory";
inline constexpr const char* temp_folder_stem = "Kexplan";
inline constexpr int temp_folder_names = 51;

// The folder with "/" appended unless it ends in one already, so that file
// names can be appended to it.
std::string with_folder_end(std::string folder);

// The folders that previews created, removed when the program ends.
class TTempFolders {
public:
    TTempFolders() = default;
    TTempFolders(const TTempFolders&) = delete;
    TTempFolders& operator=(const TTempFolders&) = delete;
    ~TTempFolders() { remove_all(); }

    // Creates the first of "Kexplan0" to "Kexplan50" in `parent` (the
    // system's temporary folder when empty) that does not exist yet, only
    // readable by the user, remembers it and gives its path with "/" at the
    // end; throws docgen_error(temp_folder_failed) when all exist.
    std::string create(std::string parent = {});

    // Deletes the files directly inside every remembered folder whose name
    // holds "Kexplan", then the folder; what cannot go stays.
    void remove_all();

    const std::vector<std::string>& folders() const { return folders_; }

    // The program's list.
    static TTempFolders& program();

private:
    std::vector<std::string> folders_;
};

} // namespace quill
