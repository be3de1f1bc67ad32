/*
 * Turns the site's summaries into static HTML by building strings, and writes each page through
 * write_whole, so a page appears complete or not at all. write_file_page makes files/<page> for
 * one source file. It holds a routine table, a section per routine anchored #r1, #r2 and on in
 * list order, and the code with one element per line anchored #L1, #L2 and on. write_index takes
 * the whole site_result and links its index and summary rows to those same anchors.
 */
#include "site/sitepages.h"

#include "statement/languages.h"
#include "text/markup.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace quill {

namespace {

// The .whole, .early and .failed rules match the words status_class returns. .hidden is the class
// the search script sets on rows that do not match, and .code div:target marks the code line a #L
// link jumps to.
constexpr std::string_view style_sheet = R"(body{font-family:"DejaVu Sans",Arial,sans-serif;margin:0 1.5em;color:#222}
nav{padding:.6em 0;border-bottom:1px solid #ccc;margin-bottom:.8em}
nav a{margin-right:1.2em}
h1{font-size:1.4em}h2{font-size:1.1em;margin:1.4em 0 .4em}
table{border-collapse:collapse}td,th{padding:.15em .7em;text-align:left;border-bottom:1px solid #eee}
th{background:#f0f0f0}.num{text-align:right}
.whole{color:#1a6b1a}.early{color:#9a5b00}.failed{color:#b00000}
.msg{margin:.2em 0 .5em;font-family:monospace}
.chart{overflow:auto;border:1px solid #ddd;max-height:40em;margin-bottom:1em;background:#fff}
.chart svg{display:block}
.code{font-family:"DejaVu Sans Mono",monospace;font-size:13px;line-height:1.35;background:#fbfbf8;border:1px solid #ddd;padding:.3em 0;overflow:auto}
.code div{white-space:pre;padding-right:1em}
.code div:target{background:#fff3a0}
.ln{display:inline-block;width:5em;text-align:right;padding-right:1em;color:#999;text-decoration:none;user-select:none}
.k{color:#00008b;font-weight:bold}.c{color:#2e7d32;font-style:italic}.s{color:#a31515}.n{color:#7a3e9d}
#search{font-size:1em;padding:.3em;width:30em;margin-bottom:.8em}
.hidden{display:none}
)";

// A row stays only if every typed word occurs in its data-search text; an empty box gives no
// words, so every row shows. The typed text is lowercased to meet the writer's lowercased
// attribute, and filter runs once at load so the shown count is filled before any typing.
constexpr std::string_view search_script = R"(// Filters the index rows by the words typed into the search box.
(function () {
  var box = document.getElementById('search');
  var rows = document.querySelectorAll('#routines tbody tr');
  var count = document.getElementById('shown');
  function filter() {
    var words = box.value.toLowerCase().split(/\s+/).filter(function (w) { return w.length > 0; });
    var shown = 0;
    for (var i = 0; i < rows.length; i++) {
      var text = rows[i].getAttribute('data-search');
      var match = words.every(function (w) { return text.indexOf(w) >= 0; });
      rows[i].className = match ? '' : 'hidden';
      if (match) shown++;
    }
    count.textContent = String(shown);
  }
  box.addEventListener('input', filter);
  filter();
})();
)";

// The style sheet link is relative to the page: pages in the files folder pass "../site.css",
// while the index and summary pass "site.css".
std::string head(std::string_view title, std::string_view css) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    append_escaped(out, title);
    out += "</title>\n<link rel=\"stylesheet\" href=\"";
    out.append(css);
    out += "\">\n</head>\n<body>\n";
    return out;
}

// Anything that is neither whole nor ends_early gets "failed".
std::string status_class(routine_status s) {
    return s == routine_status::whole ? "whole" : s == routine_status::ends_early ? "early" : "failed";
}

// Lowercases ASCII letters only and keeps every other byte, for the data-search text the script
// compares against its own lowercased words.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Returns an empty string on success, or an error text naming the final path rather than the
// temporary one.
std::string write_whole(const std::filesystem::path& path, const std::string& text) {
    // Written beside and renamed, so that a page is there whole or not at all.
    const std::filesystem::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        // A stream that failed to open or write stays failed, so this one check after close covers
        // opening, writing and flushing.
        if (!out) return "cannot write " + path.string();
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) return "cannot write " + path.string() + ": " + ec.message();
    return {};
}

std::string place(const routine_summary& r) {
    return std::to_string(r.message_line) + ":" + std::to_string(r.message_column);
}

} // namespace

std::string_view status_text(routine_status status) {
    switch (status) {
    case routine_status::whole: return "charted whole";
    case routine_status::ends_early: return "ends early";
    case routine_status::failed: return "conversion error";
    }
    // Reached only for a value outside the three enumerators; the caller then appends nothing.
    return {};
}

std::string sitepage_writer::write_file_page(const file_summary& file, const std::string& text,
                                             const std::vector<code_class>& colours,
                                             const std::vector<routine_page>& routines) const {
    std::string out = head(file.path, "../site.css");
    out += "<nav><a href=\"../index.html\">Index</a><a href=\"../summary.html\">Summary</a></nav>\n<h1>";
    append_escaped(out, file.path);
    out += "</h1>\n<p>";
    // The file's language must be a valid index into language_list here, since nothing checks it
    // before the lookup.
    append_escaped(out, language_list[file.language].name);
    // Gives, for example, "C/C++, 120 lines, 4 routines", or "1 chart of the whole file" in place
    // of the routine count when the file was charted as one.
    out += ", " + std::to_string(file.lines) + " lines, " + std::to_string(routines.size()) +
           (file.charted_whole ? " chart of the whole file" : " routines") + "</p>\n";
    if (!routines.empty()) {
        out += "<table>\n<thead><tr><th>Routine</th><th>Lines</th><th>Status</th></tr></thead>\n<tbody>\n";
        for (size_t i = 0; i < routines.size(); ++i) {
            const routine_summary& r = routines[i].summary;
            // Routines are numbered from 1 in the order of this vector, while write_index builds
            // its #r links from the order of file_summary::routines, so both must list the
            // routines alike.
            out += "<tr><td><a href=\"#r" + std::to_string(i + 1) + "\">";
            append_escaped(out, r.name);
            out += "</a></td><td><a href=\"#L" + std::to_string(r.first_line) + "\">" +
                   std::to_string(r.first_line) + "-" + std::to_string(r.last_line) +
                   "</a></td><td class=\"" + status_class(r.status) + "\">";
            out.append(status_text(r.status));
            out += "</td></tr>\n";
        }
        out += "</tbody>\n</table>\n";
    }
    for (size_t i = 0; i < routines.size(); ++i) {
        const routine_page& page = routines[i];
        const routine_summary& r = page.summary;
        out += "<section id=\"r" + std::to_string(i + 1) + "\">\n<h2>";
        append_escaped(out, r.name);
        out += " <a href=\"#L" + std::to_string(r.first_line) + "\">lines " +
               std::to_string(r.first_line) + "-" + std::to_string(r.last_line) +
               "</a> <span class=\"" + status_class(r.status) + "\">";
        out.append(status_text(r.status));
        out += "</span></h2>\n";
        // Only a routine with a message gets this line, and its place links to the code line the
        // message points at.
        if (!r.message.empty()) {
            out += "<p class=\"msg " + status_class(r.status) + "\"><a href=\"#L" +
                   std::to_string(r.message_line) + "\">" + place(r) + "</a>: ";
            append_escaped(out, r.message);
            out += "</p>\n";
        }
        // The SVG is added as markup, unescaped; a routine without a chart gets its heading but no
        // chart box.
        if (!page.svg.empty()) out += "<div class=\"chart\">\n" + page.svg + "</div>\n";
        out += "</section>\n";
    }
    out += "<h2 id=\"code\">Code</h2>\n<div class=\"code\">\n";
    size_t start = 0;
    int line = 1;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t stop = end;
        // Drops the carriage return of a CRLF ending so that it is not shown.
        if (stop > start && text[stop - 1] == '\r') --stop;
        const std::string n = std::to_string(line);
        out += "<div id=\"L" + n + "\"><a class=\"ln\" href=\"#L" + n + "\">" + n + "</a>";
        out += coloured_line(text, colours, start, stop);
        out += "</div>\n";
        start = end + 1;
        ++line;
    }
    out += "</div>\n</body>\n</html>\n";
    // Neither this method nor write_whole creates the files folder, so it must exist before a page
    // is written.
    return write_whole(std::filesystem::path(folder_) / "files" / file.page, out);
}

std::string sitepage_writer::write_index(const site_result& result) const {
    const std::filesystem::path folder(folder_);
    std::string index = head("Flowcharts", "site.css");
    index += "<nav><a href=\"index.html\">Index</a><a href=\"summary.html\">Summary</a></nav>\n";
    index += "<h1>Flowcharts</h1>\n<p>" + std::to_string(result.files.size()) + " files, " +
             std::to_string(result.routines) + " routines: " + std::to_string(result.whole) +
             " charted whole, " + std::to_string(result.ends_early) + " end early, " +
             std::to_string(result.failed) + " with a conversion error.</p>\n";
    index += "<input id=\"search\" type=\"search\" placeholder=\"Search files and routines\" "
             "aria-label=\"Search\"> <span id=\"shown\"></span> shown\n";
    index += "<table id=\"routines\">\n<thead><tr><th>File</th><th>Routine</th><th>Lines</th>"
             "<th>Chart</th><th>Status</th></tr></thead>\n<tbody>\n";
    for (const file_summary& f : result.files) {
        const std::string file_link = "files/" + f.page;
        // A file that could not be read, or that has no routines, gets a single row searchable by
        // its path alone. An unread file gets no link, since its page may not have been written.
        if (!f.error.empty() || f.routines.empty()) {
            index += "<tr data-search=\"";
            append_escaped(index, lower(f.path));
            index += "\"><td>";
            if (f.error.empty()) {
                index += "<a href=\"" + file_link + "\">";
                append_escaped(index, f.path);
                index += "</a></td><td></td><td></td><td></td><td>no routines</td></tr>\n";
            } else {
                append_escaped(index, f.path);
                index += "</td><td></td><td></td><td></td><td class=\"failed\">";
                append_escaped(index, f.error);
                index += "</td></tr>\n";
            }
            continue;
        }
        for (size_t i = 0; i < f.routines.size(); ++i) {
            const routine_summary& r = f.routines[i];
            index += "<tr data-search=\"";
            // The search text joins path and routine name, so one query can hold words of both,
            // such as "main.c parse".
            append_escaped(index, lower(f.path + " " + r.name));
            index += "\"><td><a href=\"" + file_link + "\">";
            append_escaped(index, f.path);
            index += "</a></td><td><a href=\"" + file_link + "#r" + std::to_string(i + 1) + "\">";
            append_escaped(index, r.name);
            index += "</a></td><td class=\"num\">" +
                     std::to_string(r.last_line - r.first_line + 1) + "</td><td class=\"num\">" +
                     std::to_string(r.chart_columns) + "&#215;" + std::to_string(r.chart_rows) +
                     "</td><td class=\"" + status_class(r.status) + "\">";
            index.append(status_text(r.status));
            index += "</td></tr>\n";
        }
    }
    // The script comes after the table so that its lookups of #search, #routines and #shown find
    // those elements when it runs.
    index += "</tbody>\n</table>\n<script src=\"search.js\"></script>\n</body>\n</html>\n";

    std::string summary = head("Routines that end early or fail", "site.css");
    summary += "<nav><a href=\"index.html\">Index</a><a href=\"summary.html\">Summary</a></nav>\n";
    summary += "<h1>Routines that end early or fail</h1>\n<p>" +
               std::to_string(result.ends_early) + " end early, " + std::to_string(result.failed) +
               " with a conversion error, of " + std::to_string(result.routines) + ".</p>\n";
    summary += "<table>\n<thead><tr><th>Place</th><th>Routine</th><th>Status</th><th>Message</th>"
               "</tr></thead>\n<tbody>\n";
    for (const file_summary& f : result.files) {
        if (!f.error.empty()) {
            summary += "<tr><td>";
            append_escaped(summary, f.path);
            summary += "</td><td></td><td class=\"failed\">not read</td><td>";
            append_escaped(summary, f.error);
            summary += "</td></tr>\n";
        }
        for (size_t i = 0; i < f.routines.size(); ++i) {
            const routine_summary& r = f.routines[i];
            // Only routines that ended early or failed are listed.
            if (r.status == routine_status::whole) continue;
            const std::string link = "files/" + f.page;
            // The place links to the message's code line, and the name links to the routine's
            // section, numbered as write_file_page numbers them.
            summary += "<tr><td><a href=\"" + link + "#L" + std::to_string(r.message_line) + "\">";
            append_escaped(summary, f.path);
            summary += ":" + place(r) + "</a></td><td><a href=\"" + link + "#r" +
                       std::to_string(i + 1) + "\">";
            append_escaped(summary, r.name);
            summary += "</a></td><td class=\"" + status_class(r.status) + "\">";
            summary.append(status_text(r.status));
            summary += "</td><td>";
            append_escaped(summary, r.message);
            summary += "</td></tr>\n";
        }
    }
    summary += "</tbody>\n</table>\n</body>\n</html>\n";

    // Written in this order, stopping at the first error, so a failure leaves every later file of
    // this list unwritten, with index.html last of all.
    for (const auto& [name, text] :
         {std::pair<const char*, std::string>{"site.css", std::string(style_sheet)},
          {"search.js", std::string(search_script)},
          {"summary.html", summary},
          {"index.html", index}}) {
        const std::string error = write_whole(folder / name, text);
        if (!error.empty()) return error;
    }
    return {};
}

} // namespace quill
