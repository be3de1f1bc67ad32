// A .jar archive opened for reading its members (libzip).
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

struct zip;

namespace quill {

class zip_archive {
public:
    // Raises `model_error` when the archive cannot be opened.
    explicit zip_archive(const std::string& path);
    ~zip_archive();
    zip_archive(const zip_archive&) = delete;
    zip_archive& operator=(const zip_archive&) = delete;

    const std::string& path() const { return path_; }
    // Member names in archive order (folders end in "/").
    const std::vector<std::string>& names() const { return names_; }
    bool contains(const std::string& name) const { return index_.count(name) != 0; }
    // The names of the files directly in a folder ("" for the top, else
    // ending in "/").
    std::vector<std::string> listing(const std::string& folder) const;
    // A member's bytes; raises `model_error` when it is missing, damaged or
    // larger than `limit`.
    std::string read(const std::string& name, std::size_t limit) const;

private:
    std::string path_;
    zip* archive_ = nullptr;
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::size_t> index_;
    std::unordered_map<std::string, std::vector<std::string>> folders_;
};

} // namespace quill
