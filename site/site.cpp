/*
 * Builds a static site of flowcharts from source files. site_files gathers and filters the input
 * files, build_site names each file's page and shares the files among threads, and each
 * site_worker reads, decodes and splits a file into routines, turns each routine into a chart SVG
 * and writes the file page with its coloured code. Threads take file indices from one atomic
 * counter and write only their own file_summary slot, while the page writer is shared. Totals and
 * the index page are produced only after every thread has joined.
 */
#include "site/site.h"

#include "converters/converters.h"
#include "explorer/routinefinder.h"
#include "layout/chartsvg.h"
#include "layout/gridscript.h"
#include "layout/xmls2script.h"
#include "site/codecolour.h"
#include "site/sitepages.h"
#include "statement/languages.h"
#include "statement/region.h"
#include "text/markup.h"
#include "text/textfile.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <mutex>
#include <thread>

namespace quill {

namespace fs = std::filesystem;

namespace {

// Files up to the editor's own limit are read.
constexpr std::size_t largest_file = 512u << 20;
// A finder that runs this long on one file stops with the routines found so far.
constexpr int finder_time_limit_ms = 60000;

// Each glob is tried on the relative path and on the bare file name. With flags 0, "*" also
// crosses "/", so "*.h" excludes "src/a.h" either way.
bool excluded(const std::string& shown, const std::vector<std::string>& globs) {
    const std::string name = fs::path(shown).filename().string();
    for (const std::string& glob : globs)
        if (fnmatch(glob.c_str(), shown.c_str(), 0) == 0 ||
            fnmatch(glob.c_str(), name.c_str(), 0) == 0)
            return true;
    return false;
}

std::string extension_of(const std::string& path) { return fs::path(path).extension().string(); }

// The language of a file by the language list's rule, and for the C++ file
// extensions that list does not name (".cc", ".cxx", ...), C/C++: projects
// are full of them.
int language_of_path(const std::string& path, std::string_view text) {
    const std::string extension = extension_of(path);
    // A negative result means the list found no language, and the extra C++ extensions below are
    // tried instead.
    const int language = language_of_file(extension, text, -1);
    if (language >= 0) return language;
    std::string lower = extension;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (std::string_view more : {".cc", ".cxx", ".c++", ".hh", ".hxx", ".h++", ".inl", ".ipp"})
        if (lower == more) return 2;
    return -1;
}

// The 1-based line of every position of a text, from the offsets of its line feeds.
class line_index {
public:
    // Offsets are pushed in text order, so feeds_ is sorted as lower_bound needs.
    explicit line_index(std::string_view text) {
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') feeds_.push_back(i);
    }
    // The line (counted from 1) of 0-based offset `offset`.
    int line_of(size_t offset) const {
        return static_cast<int>(std::lower_bound(feeds_.begin(), feeds_.end(), offset) -
                                feeds_.begin()) + 1;
    }

private:
    std::vector<size_t> feeds_;
};

// One worker: its own converters, so that no state is shared between threads.
class site_worker {
public:
    // Options and the page writer are held by reference and must outlive the worker. The converter
    // registry is its own.
    site_worker(const site_options& options, sitepage_writer& pages)
        : options_(options), pages_(pages), registry_(make_registry()) {}

    // Every failure is reported in file.error and ends the file early. On success, file gets its
    // language, line count and one summary per routine, and the page writer's result becomes
    // file.error.
    void chart_file(const std::string& path, file_summary& file) {
        std::string bytes;
        const file_status read = read_file(path, bytes, largest_file);
        if (!read.ok) {
            file.error = read.error;
            return;
        }
        const decoded_text decoded = decode_text(bytes);
        // Frees the raw bytes before charting, so a large file is not held twice.
        bytes.clear();
        bytes.shrink_to_fit();
        const std::string& text = decoded.utf8;
        if (decoded.binary) {
            file.error = "the file holds binary data";
            return;
        }
        // A language given in the options overrides detection for every file.
        file.language = options_.language >= 0
                            ? options_.language
                            : language_of_path(path, text);
        tsparser* converter = registry_.converter_of_language(file.language);
        if (converter == nullptr) {
            file.error = "the language has no flowchart converter";
            return;
        }
        const line_index lines(text);
        // The count is the line of the last byte, so a trailing line feed adds no line. "ab\n"
        // gives 1.
        file.lines = text.empty() ? 0 : lines.line_of(text.size() - 1);

        std::vector<routine_entry> found;
        // Text of only blanks gets no routines but still gets a page.
        if (text.find_first_not_of(" \t\r\n\f") == std::string::npos) {
            // nothing to chart
        } else if (std::unique_ptr<TProcLexer> finder = make_routine_finder(file.language, text,
                                                                     finder_time_limit_ms)) {
            finder->Execute();
            found = parse_routines(finder->result());
        } else {
            file.charted_whole = true;
            routine_entry whole;
            whole.declaration_line = whole.first_body_line = 1;
            whole.last_body_line = std::max(1, file.lines);
            whole.name = fs::path(path).filename().string();
            found.push_back(whole);
        }

        std::vector<routine_page> charts;
        charts.reserve(found.size());
        for (const routine_entry& r : found) {
            routine_page page;
            page.summary.name = r.name;
            chart_routine(r, text, file.language, *converter, page, file.charted_whole);
            charts.push_back(std::move(page));
        }
        const std::vector<code_class> colours = colour_code(text, file.language);
        file.error = pages_.write_file_page(file, text, colours, charts);
        // Summaries are moved out only after the page is written, because write_file_page still
        // reads the charts.
        for (routine_page& page : charts) file.routines.push_back(std::move(page.summary));
    }

private:
    void chart_routine(const routine_entry& r, const std::string& text, int language,
                       tsparser& converter, routine_page& page, bool whole) {
        routine_summary& s = page.summary;
        s.first_line = whole ? 1 : marked_first_line(r);
        s.last_line = r.last_body_line;
        page.declaration_line = r.declaration_line;
        // A line below 1 means the routine's end was not found. Both lines are clamped to the
        // declaration line so the page can still point at it.
        if (s.first_line < 1 || s.last_line < 1) {
            s.status = routine_status::failed;
            s.message = "the end of the routine was not found";
            s.message_line = r.declaration_line;
            s.message_column = 1;
            s.first_line = s.last_line = std::max(1, r.declaration_line);
            return;
        }
        code_region region;
        if (!region_of_lines(text, s.first_line, s.last_line, region)) {
            s.status = routine_status::failed;
            s.message = "the routine's lines are not in the file";
            s.message_line = s.first_line;
            return;
        }
        parser_result result;
        if (!converter.run(result, region.text)) {
            // The error position is capped at one past the region's end, then shifted by the
            // region's start offset to give a file line and column.
            const int position =
                std::min(result.error_position, static_cast<int>(region.text.size()) + 1);
            const line_column at = line_column_of(text, region.start_offset + position);
            s.status = routine_status::failed;
            s.message = result.message;
            s.message_line = at.line;
            s.message_column = at.column;
            return;
        }
        // A nonzero chart_end marks a partial chart. The chart is still built and the routine is
        // flagged with the place where it stops.
        if (result.chart_end != 0) {
            const line_column at = line_column_of(text, region.start_offset + result.chart_end);
            s.status = routine_status::ends_early;
            s.message = "the chart ends here; the code after it could not be read";
            s.message_line = at.line;
            s.message_column = at.column;
        }
        txml2script engine;
        engine.language = static_cast<std::uint8_t>(converter_code_of(language));
        engine.xml = std::move(result.xml);
        const std::string script = engine.build_script(options_.level);
        grid_header header;
        // Column and row counts are filled only when the script has a readable grid header.
        if (read_grid_header(script, header)) {
            s.chart_columns = header.col_count;
            s.chart_rows = header.row_count;
        }
        const line_index region_lines(region.text);
        chart_svg_options svg;
        svg.small = options_.small;
        svg.standalone = false;
        svg.link = [&](const grid_entry& entry, std::string& title) -> std::string {
            const size_t dash = entry.range.find('-');
            int first = 0, last = 0;
            if (dash == std::string::npos) return {};
            try {
                first = std::stoi(entry.range.substr(0, dash));
                last = std::stoi(entry.range.substr(dash + 1));
            } catch (...) {
                return {};
            }
            if (first < 1 || last < first || first > static_cast<int>(region.text.size()))
                return {};
            std::string_view code =
                std::string_view(region.text).substr(first - 1, last - first + 1);
            size_t start = code.find_first_not_of(" \t\r\n");
            if (start == std::string_view::npos) start = 0;
            code = code.substr(start);
            code = code.substr(0, std::min(code.find('\n'), std::size_t(100)));
            title = std::string(code);
            const int line =
                region.first_line - 1 + region_lines.line_of(static_cast<size_t>(first - 1) + start);
            return "#L" + std::to_string(line);
        };
        // label_script is given the routine's own text, not the whole file.
        page.svg = chart_svg(script, label_script(script, region.text), svg);
    }

    const site_options& options_;
    sitepage_writer& pages_;
    converter_registry registry_;
};

} // namespace

// 2 means the run itself failed. 3 means some routine failed or ended early, or some file has an
// error. 0 means everything was charted.
int site_result::exit_status() const {
    if (!error.empty()) return 2;
    if (ends_early > 0 || failed > 0) return 3;
    for (const file_summary& f : files)
        if (!f.error.empty()) return 3;
    return 0;
}

std::string safe_file_name(std::string_view name) {
    std::string out;
    for (char c : name) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '-' || c == '_';
        out += keep ? c : '_';
    }
    while (!out.empty() && out.front() == '.') out.front() = '_';
    if (out.size() > 80) out.resize(80);
    if (out.empty()) out = "_";
    return out;
}

// Returns, in order, pairs of the path to read and the path shown on the site. An unreadable
// source sets error and drops every file found so far.
std::vector<std::pair<std::string, std::string>> site_files(const site_options& options,
                                                             std::string& error) {
    std::vector<std::pair<std::string, std::string>> out;
    // `below`: the path below its SOURCE argument, which the globs match
    auto take = [&](const fs::path& file, const std::string& shown, const std::string& below) {
        if (excluded(below, options.excludes)) return;
        if (options.language < 0) {
            // No text is given here, so only the extension decides.
            const int language = language_of_path(file.string(), {});
            // ".bas" and ".sql" are told apart by their text later; the
            // extension alone says whether a converter exists.
            if (language < 0 || converter_code_of(language) == 0) return;
        }
        out.emplace_back(file.string(), shown);
    };
    for (const std::string& source : options.sources) {
        std::error_code ec;
        const fs::path root(source);
        // A single file given as a source is shown, and matched against the globs, by its bare
        // name.
        if (fs::is_regular_file(root, ec)) {
            take(root, root.filename().string(), root.filename().string());
            continue;
        }
        if (!fs::is_directory(root, ec)) {
            error = "cannot read " + source;
            return {};
        }
        struct found_file {
            std::string file, shown, below;
        };
        std::vector<found_file> here;
        // A source ending in "/" has an empty filename, so its parent's name is used. "src/" gives
        // "src".
        const std::string base = root.filename().empty() ? root.parent_path().filename().string()
                                                          : root.filename().string();
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
             it != end; it.increment(ec)) {
            // An error while walking stops that source's listing without reporting it.
            if (ec) break;
            if (!it->is_regular_file(ec)) continue;
            const std::string rel = fs::relative(it->path(), root, ec).generic_string();
            here.push_back({it->path().string(), base.empty() ? rel : base + "/" + rel, rel});
        }
        // Sorting by shown path makes the order, and so the page numbers, independent of directory
        // order.
        std::sort(here.begin(), here.end(),
                  [](const found_file& a, const found_file& b) { return a.shown < b.shown; });
        for (const found_file& f : here) take(f.file, f.shown, f.below);
    }
    return out;
}

site_result build_site(const site_options& options, const site_progress& progress) {
    site_result result;
    const std::vector<std::pair<std::string, std::string>> files = site_files(options, result.error);
    if (!result.error.empty()) return result;
    std::error_code ec;
    fs::create_directories(fs::path(options.output) / "files", ec);
    if (ec) {
        result.error = "cannot create " + options.output + ": " + ec.message();
        return result;
    }
    sitepage_writer pages(options.output);
    // Page names carry the 1-based file index, so equal file names from different folders still
    // get distinct pages.
    result.files.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        result.files[i].path = files[i].second;
        result.files[i].page =
            "f" + std::to_string(i + 1) + "-" + safe_file_name(fs::path(files[i].second).filename().string()) + ".html";
    }
    // hardware_concurrency may return 0, so the job count is at least 1.
    const int jobs = std::max(1, options.jobs > 0 ? options.jobs
                                                  : static_cast<int>(std::thread::hardware_concurrency()));
    std::atomic<size_t> next{0};
    std::mutex progress_lock;
    int done = 0;
    auto work = [&] {
        site_worker worker(options, pages);
        // Each post-increment of the atomic counter hands out one index, so every file is charted
        // by exactly one thread.
        for (size_t i = next++; i < files.size(); i = next++) {
            file_summary& file = result.files[i];
            try {
                worker.chart_file(files[i].first, file);
            } catch (const std::exception& e) {
                // An exception is recorded against its own file, and the thread goes on to the
                // next one.
                file.error = e.what();
            }
            // The lock serialises the done count and the progress callback, so the callback is
            // never called from two threads at once.
            std::lock_guard<std::mutex> hold(progress_lock);
            ++done;
            if (progress) progress(done, static_cast<int>(files.size()));
        }
    };
    std::vector<std::thread> pool;
    // Starting k at 1 counts the calling thread as one worker. At most min(jobs, number of files)
    // workers run.
    for (int k = 1; k < std::min<int>(jobs, static_cast<int>(std::max<size_t>(files.size(), 1))); ++k)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    // Totals are read only after every thread has joined, so no lock is needed.
    for (const file_summary& f : result.files)
        for (const routine_summary& r : f.routines) {
            ++result.routines;
            if (r.status == routine_status::whole) ++result.whole;
            if (r.status == routine_status::ends_early) ++result.ends_early;
            if (r.status == routine_status::failed) ++result.failed;
        }
    // write_index returns an error text, or an empty one when it succeeds.
    const std::string written = pages.write_index(result);
    if (!written.empty()) result.error = written;
    return result;
}

} // namespace quill
