// The whole-project site: every routine of every source file under the given
// files and folders charted by a pool of worker threads and written as static
// HTML pages that open from disk (an index with a search box, one page per
// source file with its coloured code and inline SVG charts, and a summary of
// the routines that end early or fail).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quill {

struct site_options {
    std::vector<std::string> sources; // files and folders
    std::string output;               // the site's folder
    std::vector<std::string> excludes; // globs over relative paths and file names
    int language = -1;                // forced language index, or -1 by extension
    int jobs = 0;                     // worker threads; 0: one per core
    int level = 0;                    // the engine's level: 0 all, n + 1 for the shown n
    bool small = false;
};

enum class routine_status { whole, ends_early, failed };

// What the index and the summary keep of one routine after its page is written.
struct routine_summary {
    std::string name;
    int first_line = 0, last_line = 0; // the charted lines
    int chart_columns = 0, chart_rows = 0;
    routine_status status = routine_status::whole;
    std::string message; // for ends_early and failed
    int message_line = 0, message_column = 0;
};

struct file_summary {
    std::string path; // as shown: relative to its source argument
    std::string page; // the page's file name inside the site folder
    int language = -1;
    int lines = 0;
    bool charted_whole = false; // one chart for the whole file
    std::string error;          // the file could not be read or written
    std::vector<routine_summary> routines;
};

struct site_result {
    std::vector<file_summary> files;
    int routines = 0, whole = 0, ends_early = 0, failed = 0;
    std::string error; // the run could not start or finish (the site is incomplete)
    // 0: every routine charted whole; 3: some ended early or failed, or a file
    // could not be read; 2: the site could not be written.
    int exit_status() const;
};

// Called from the workers, one call at a time, after each file: files done, of total.
using site_progress = std::function<void(int done, int total)>;

// The files a run takes, in order: the sources' files with a flowchart language
// (or all with a forced language), without the excluded ones, each with the
// path it is shown by.
std::vector<std::pair<std::string, std::string>> site_files(const site_options& options,
                                                             std::string& error);

site_result build_site(const site_options& options, const site_progress& progress = {});

// A file name made from outside text that stays inside its folder: letters,
// digits, ".", "-" and "_" kept, everything else "_", no leading dot, at most
// 80 characters.
std::string safe_file_name(std::string_view name);

} // namespace quill
