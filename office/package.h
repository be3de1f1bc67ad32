// An Office Open XML package in memory: its parts by name, its content types
// and its relationships, read from and written to a zip file (libzip).
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quill::office {

// What went wrong with a package or one of its parts, in words for the user.
class office_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct relationship {
    std::string id;
    std::string type;
    std::string target; // as written: relative to the source part's folder
    bool external = false;
};

namespace reltype {
inline constexpr std::string_view office_document =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr std::string_view core_properties =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr std::string_view extended_properties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
inline constexpr std::string_view custom_properties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties";
} // namespace reltype

class package {
public:
    package() = default;

    // Reads a package; office_error when the file cannot be read or is not a
    // zip package with a content-types part.
    static package read_file(const std::string& path);
    static package from_bytes(std::string_view bytes, const std::string& what);

    // The zip file's bytes: content types first, XML parts deflated.
    std::string to_bytes() const;
    // Writes the package beside `path` and then renames it there, so that a
    // failed save leaves nothing behind. Without `replace` an existing file
    // is never overwritten. office_error on failure.
    void save(const std::string& path, bool replace) const;

    // Part names have no leading "/" and are found without regard to letter case.
    bool has_part(std::string_view name) const;
    // The bytes of a part; office_error when there is none.
    const std::string& part(std::string_view name) const;
    void set_part(std::string_view name, std::string bytes);
    void remove_part(std::string_view name);
    std::vector<std::string> part_names() const;

    // Content types: the override of a part, else the default of its extension.
    std::string content_type(std::string_view name) const;
    void set_content_type(std::string_view name, std::string_view type);

    // Relationships of a part ("" for the package's own).
    std::vector<relationship> relationships(std::string_view source) const;
    // Adds a relationship and returns its new id ("rId<n>").
    std::string add_relationship(std::string_view source, std::string_view type,
                                 std::string_view target);
    // The part a relationship of `source` points to.
    static std::string target_part(std::string_view source, std::string_view target);
    // The first part `source` points to with a relationship of `type`; empty for none.
    std::string related_part(std::string_view source, std::string_view type) const;
    // The relationship part of a part ("_rels/.rels" for the package).
    static std::string rels_part_of(std::string_view source);

    // The folder of a part, with a trailing "/" (empty at the root).
    static std::string folder_of(std::string_view name);
    // A relative path from the folder of `source` to `target`.
    static std::string relative_target(std::string_view source, std::string_view target);

private:
    struct entry {
        std::string name;
        std::string bytes;
    };
    entry* find(std::string_view name);
    const entry* find(std::string_view name) const;
    void load_content_types();
    void store_content_types();

    std::vector<entry> parts_;
    std::map<std::string, std::size_t> index_;    // lower-case name -> position in parts_
    std::map<std::string, std::string> defaults_; // lower-case extension -> type
    std::vector<std::pair<std::string, std::string>> overrides_; // part name -> type
};

// The part names of OPC: "/" separators, no ".." that leaves the package.
std::string normal_part_name(std::string_view name);

} // namespace quill::office
