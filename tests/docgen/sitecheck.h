// Checks a written documentation site as a browser would read it: every page
// through libxml2's HTML parser, every local link and picture to a written
// file, every "#" anchor to an element of that page.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quill::testing {

struct site_page {
    std::vector<std::string> errors; // what the HTML parser reported
    std::vector<std::string> links;  // href and src values in page order
    std::set<std::string> anchors;   // id and name values
    std::string text;                // the text content, blanks collapsed
};

// Parses one page.
site_page read_page(const std::filesystem::path& path);
// Parses an SVG drawing as XML: its links are those of its "a" elements.
site_page read_drawing(const std::filesystem::path& path);

// Pictures with a longer side are not shown by browsers.
inline constexpr int browser_picture_side = 16000;

// Every problem of the site in the folder: parse errors per page or drawing,
// links to missing files or anchors (also from the drawings' boxes), pictures
// that are no PNG files or too big for browsers.
std::vector<std::string> check_site(const std::filesystem::path& folder);

// The names of the files directly in the folder.
std::set<std::string> files_in(const std::filesystem::path& folder);

} // namespace quill::testing
