// The settings file: an INI file of sections and "key=value" lines. Sections and
// keys are found without regard to letter case, lines the program does not know
// are kept, and saving replaces the file in one step.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill {

class ini_file {
public:
    explicit ini_file(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // Reads the file; a missing file gives empty settings and true.
    bool load();
    // Writes the file (creating its folder); false when that failed.
    bool save() const;

    std::string read_string(std::string_view section, std::string_view key,
                            std::string_view fallback = {}) const;
    int read_int(std::string_view section, std::string_view key, int fallback) const;
    bool read_bool(std::string_view section, std::string_view key, bool fallback) const;
    bool has_key(std::string_view section, std::string_view key) const;
    std::vector<std::string> keys(std::string_view section) const;

    void write_string(std::string_view section, std::string_view key, std::string_view value);
    void write_int(std::string_view section, std::string_view key, int value);
    void write_bool(std::string_view section, std::string_view key, bool value);
    void erase_key(std::string_view section, std::string_view key);
    void erase_section(std::string_view section);

    std::string text() const;

private:
    struct entry {
        std::string key; // empty for a line kept as it is (comment, blank)
        std::string value;
    };
    struct section_data {
        std::string name;
        std::vector<entry> entries;
    };

    const section_data* find_section(std::string_view name) const;
    section_data& section(std::string_view name);

    std::string path_;
    std::vector<section_data> sections_; // [0] holds lines before the first section
};

} // namespace quill
