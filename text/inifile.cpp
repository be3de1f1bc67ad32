/*
 * Reads, edits and writes INI settings held in memory as a list of sections, each a list of
 * entries. The first section has no name and holds the lines before any header. Blank, comment and
 * malformed lines are kept as keyless entries, so text() writes them back where they stood.
 * Section and key names match without regard to ASCII case, and the first match wins. load()
 * replaces the content, and writes change only memory until save() rewrites the file.
 */
#include "text/inifile.h"

#include "text/textfile.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace quill {

namespace {

bool same_name(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Only ASCII letters fold, by adding 32; the lengths must also be equal.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // A trailing '\r' is removed too, so files with CRLF line ends parse the same way.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// This cap is passed to read_file for the settings file.
constexpr std::size_t settings_limit = 16 * 1024 * 1024;

} // namespace

bool ini_file::load() {
    sections_.clear();
    // The unnamed section always comes first. A missing file counts as empty settings and success,
    // while a failed read returns false and leaves only that section.
    sections_.push_back({});
    std::string bytes;
    if (!std::filesystem::exists(path_)) return true;
    if (!read_file(path_, bytes, settings_limit).ok) return false;
    section_data* current = &sections_.front();
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string_view line = trimmed(std::string_view(bytes).substr(start, end - start));
        start = end + 1;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // The name between the brackets is not trimmed, so "[ a ]" gives " a ". A repeated
            // header continues the existing section of that name.
            current = &section(line.substr(1, line.size() - 2));
            continue;
        }
        const std::size_t eq = line.find('=');
        // Blank lines, ';' comments, lines without '=', and lines that start with '=' are kept
        // verbatim as keyless entries.
        if (line.empty() || line.front() == ';' || eq == std::string_view::npos || eq == 0) {
            current->entries.push_back({{}, std::string(line)});
            continue;
        }
        // The key is trimmed, but the value keeps any spaces after '=': "a = b" gives key "a" and
        // value " b".
        current->entries.push_back(
            {std::string(trimmed(line.substr(0, eq))), std::string(line.substr(eq + 1))});
    }
    return true;
}

std::string ini_file::text() const {
    std::string out;
    for (const auto& s : sections_) {
        // The unnamed section is skipped only when empty, while a named section with no entries
        // still writes its header.
        if (s.name.empty() && s.entries.empty()) continue;
        if (!s.name.empty()) out += "[" + s.name + "]\n";
        for (const auto& e : s.entries)
            out += e.key.empty() ? e.value + "\n" : e.key + "=" + e.value + "\n";
    }
    return out;
}

bool ini_file::save() const {
    std::error_code ec;
    const auto folder = std::filesystem::path(path_).parent_path();
    // A failure to create the folders is ignored; the result of save_file decides.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    return save_file(path_, text(), false).ok;
}

const ini_file::section_data* ini_file::find_section(std::string_view name) const {
    for (const auto& s : sections_)
        if (!s.name.empty() && same_name(s.name, name)) return &s;
    return nullptr;
}

ini_file::section_data& ini_file::section(std::string_view name) {
    // If the list is empty, the unnamed section is re-added so that it stays first.
    if (sections_.empty()) sections_.push_back({});
    for (auto& s : sections_)
        if (!s.name.empty() && same_name(s.name, name)) return s;
    sections_.push_back({std::string(name), {}});
    return sections_.back();
}

std::string ini_file::read_string(std::string_view section, std::string_view key,
                                  std::string_view fallback) const {
    if (const auto* s = find_section(section))
        for (const auto& e : s->entries)
            if (!e.key.empty() && same_name(e.key, key)) return e.value;
    return std::string(fallback);
}

bool ini_file::has_key(std::string_view section, std::string_view key) const {
    if (const auto* s = find_section(section))
        for (const auto& e : s->entries)
            if (!e.key.empty() && same_name(e.key, key)) return true;
    return false;
}

int ini_file::read_int(std::string_view section, std::string_view key, int fallback) const {
    const std::string text = read_string(section, key);
    int value = fallback;
    // The whole value must parse: "12x", an empty value or an overflow give the fallback.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() ? value : fallback;
}

bool ini_file::read_bool(std::string_view section, std::string_view key, bool fallback) const {
    // Any nonzero integer reads as true, and a value that is not a number gives the fallback.
    return read_int(section, key, fallback ? 1 : 0) != 0;
}

std::vector<std::string> ini_file::keys(std::string_view section) const {
    std::vector<std::string> out;
    if (const auto* s = find_section(section))
        for (const auto& e : s->entries)
            if (!e.key.empty()) out.push_back(e.key);
    return out;
}

void ini_file::write_string(std::string_view section_name, std::string_view key,
                            std::string_view value) {
    // Line breaks would split the entry; they never belong in a value.
    std::string clean(value);
    std::replace(clean.begin(), clean.end(), '\n', ' ');
    std::replace(clean.begin(), clean.end(), '\r', ' ');
    // The section is created if missing. The first matching key is updated in place; otherwise the
    // entry is appended at the section's end.
    auto& s = section(section_name);
    for (auto& e : s.entries)
        if (!e.key.empty() && same_name(e.key, key)) {
            e.value = clean;
            return;
        }
    s.entries.push_back({std::string(key), clean});
}

void ini_file::write_int(std::string_view section, std::string_view key, int value) {
    write_string(section, key, std::to_string(value));
}

void ini_file::write_bool(std::string_view section, std::string_view key, bool value) {
    write_string(section, key, value ? "1" : "0");
}

void ini_file::erase_key(std::string_view section_name, std::string_view key) {
    // Matching keyed entries are removed from every section of that name, and comment lines stay.
    for (auto& s : sections_)
        if (!s.name.empty() && same_name(s.name, section_name))
            std::erase_if(s.entries,
                          [&](const entry& e) { return !e.key.empty() && same_name(e.key, key); });
}

void ini_file::erase_section(std::string_view name) {
    // The unnamed section can never be erased this way.
    std::erase_if(sections_, [&](const section_data& s) {
        return !s.name.empty() && same_name(s.name, name);
    });
}

} // namespace quill
