// The HTML pages of the site: a page per source file (written by the worker
// that charted it), then the index with its search box and the summary page,
// and the style sheet and search script beside them. Every name and code text
// is escaped; page names are made by the site, never taken from the sources.
#pragma once

#include "site/codecolour.h"
#include "site/site.h"

#include <string>
#include <vector>

namespace quill {

struct routine_page {
    routine_summary summary;
    int declaration_line = 0;
    std::string svg; // inline SVG; empty when there is no chart
};

class sitepage_writer {
public:
    explicit sitepage_writer(std::string folder) : folder_(std::move(folder)) {}

    // Writes files/<file.page>; returns an error text, or empty.
    std::string write_file_page(const file_summary& file, const std::string& text,
                                const std::vector<code_class>& colours,
                                const std::vector<routine_page>& routines) const;
    // index.html, summary.html, site.css and search.js; an error text or empty.
    std::string write_index(const site_result& result) const;

private:
    std::string folder_;
};

// The status words the pages show.
std::string_view status_text(routine_status status);

} // namespace quill
