// quillmap: the flowchart road without a window. Reads a source file, converts
// a region of it and writes what was asked for.
#include "converters/converters.h"
#include "explorer/cppparser.h"
#include "export/excelexport.h"
#include "export/pptexport.h"
#include "export/stencils.h"
#include "export/visioexport.h"
#include "export/wordexport.h"
#include "layout/chartsvg.h"
#include "layout/gridscript.h"
#include "layout/mermaid.h"
#include "layout/xmls2script.h"
#include "site/site.h"
#include "statement/languages.h"
#include "statement/region.h"
#include "statement/stmtxml.h"
#include "text/datafolder.h"

#ifdef QUILL_WITH_PICTURES
#include "layout/gui/chartimage.h"

#include <QGuiApplication>
#endif
#ifdef QUILL_WITH_BOXES
#include "app/boxpicture.h"
#endif

#include <charconv>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Printed unchanged for -h or --help. The exit codes it lists are the values returned by main and
// the write functions: 1 comes only from a conversion error, 2 from fail_usage and from read,
// language and write failures, and 3 from incomplete output.
constexpr std::string_view usage_text =
    R"(Usage: quillmap COMMAND FILE [options]
       quillmap site SOURCE... -o FOLDER [--exclude GLOB]... [--jobs N]

Converts a region of a source file into a flowchart description.

Commands:
  xml       print the statement XML of the region
  tables    print the layout tables: the chart size, then one line per cell
            (column, row, shape, code range) and per connector (from column,
            row and side, to column, row and side, line kind), then the counts
  script    print the grid script: a picture name for every cell of the chart
  png, svg  draw the flowchart into the file named by -o
  mermaid   print the flowchart as Mermaid "flowchart TD" text (or write it
            into the file named by -o)
  site      chart every routine of every source file under the SOURCE files
            and folders and write a static HTML site into FOLDER: index.html
            (files and routines, with a search box), a page per file (its
            coloured code and each routine's chart, whose cells link to their
            lines) and summary.html (the routines that end early or fail)
  classes   print what the class browser's parser finds in a C/C++ file and
            its header (or source) beside it: one line per item with its
            kind, full name, declaration, implementation and body lines
  vsdx      write the flowchart as a Visio drawing into the file named by -o
            (the drawing the desktop program's Visio export makes)
  docx      write the flowchart as a Word document into the file named by -o:
            one group of shapes and connectors on an 8 x 11 inch page, fitted
            to the drawing (the Word export's defaults)
  xlsx, pptx  write the flowchart as an Excel workbook or a PowerPoint
            presentation into the file named by -o (as the desktop
            program's exports make them)

Arguments:
  FILE      the source file, or - to read standard input

Options:
  --lang NAME|INDEX  the language: an entry of the language list ("C/C++",
                     "Java", ...), a part of one ("bash", "Pascal"), a file
                     extension ("cpp") or a list index (2 is C/C++). Without it
                     the language follows from the file's extension.
  --lines A-B        convert lines A to B only (1-based, inclusive); without it
                     the whole file is converted
  --readable         xml and script: print one item per line and the end
                     marker as \1
  --level L          the expand level: all (the default) or 1, 2, ... (1 shows
                     the outermost statements with compound statements closed)
  --small            png, svg: the small pictures instead of the big ones
  --boxes            png, svg: the box diagram (a code box per cell, joined
                     by arrows) instead of the picture chart
  --text MODE        --boxes: what the boxes show: all (the default), code
                     (code without comments) or comments
  --name NAME        --boxes, vsdx, docx, xlsx, pptx: the routine's name (the
                     start box, the drawing's page name and header)
  --show WHAT        vsdx, docx, xlsx, pptx: what the shapes show, a
                     comma-separated list of keyword, lines and code (default:
                     code)
  --template FILE    vsdx: the drawing template (default: stencil/q2m.vsdx
                     beside quillmap); docx, xlsx, pptx: the document,
                     workbook or presentation template (default:
                     stencil/qmf.docx, qmf.xlsx or qmf.pptx beside quillmap)
  --stencil FILE     vsdx: the stencil (default: stencil/qmf_withcode.vssx
                     beside quillmap, or qmf_withoutcode.vssx without code)
  -o OUT             png, svg, mermaid, vsdx, docx, xlsx, pptx: the file to
                     write (replaced if it exists); site: the folder
  --exclude GLOB     site: leave out the files whose path below their SOURCE
                     or whose name matches GLOB (may be given more than once)
  --jobs N           site: the number of worker threads (default: one per core)
  -h, --help         show this text
  --version          show quillmap's version

The stencils and templates are looked for in stencil/ beside quillmap, or in
../share/quillpad/stencil/ when quillmap is installed.

Exit status: 0 on success; 1 when the code cannot be converted (the message
goes to standard error as FILE:LINE:COLUMN: MESSAGE); 2 for a bad command
line, an unreadable file, a language without a flowchart converter or a file
that cannot be written; 3 when the output was written but is incomplete: a
site with routines that end early or fail or files that cannot be read (its
summary page says which), a
drawing without some of its shapes (standard error says which), or a chart
that ends before the end of the code because the code after it could not be
read (standard error gives FILE:LINE:COLUMN of the first code left out).
)";

// The command line as parse_options leaves it. A field still at its default means the option was
// absent; for example, first_line 0 means the whole file is converted.
struct options {
    std::string command;
    std::string file;
    std::string lang;
    std::string output;
    // Both stay 0 unless --lines was given; parse_lines then guarantees 1 <= first_line <=
    // last_line.
    int first_line = 0;
    int last_line = 0;
    int level = 0; // the engine's level: 0 all, n + 1 for the shown number n
    bool readable = false;
    bool small = false;
    bool boxes = false;
    int text_mode = 0; // 0 all code, 1 code without comments, 2 comments only
    std::string name;
    // The default of showing code alone holds only when --show is absent, because --show first
    // clears all three.
    bool show_keyword = false, show_lines = false, show_code = true;
    std::string template_path, stencil_path;
    std::vector<std::string> sources; // site
    std::vector<std::string> excludes;
    // Stays 0 when --jobs is absent; parse_options accepts only values from 1 upward.
    int jobs = 0;
};

// Returns 2, the bad-command-line status, so parse_options can return its result directly.
int fail_usage(const std::string& message) {
    std::cerr << "quillmap: " << message << "\n(see quillmap --help)\n";
    return 2;
}

// Accepts only a decimal integer that fills the whole text: "12" parses, while "12x", "" and " 12"
// fail. A false result can still have written value; for example, "12x" leaves 12 in it.
bool parse_int(std::string_view text, int& value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Splits at the first dash: "3-7" gives first 3 and last 7. "7-3" and "0-4" fail the range check,
// "5" has no dash, and "-4" fails because its first number is empty.
bool parse_lines(std::string_view text, int& first, int& last) {
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) return false;
    return parse_int(text.substr(0, dash), first) && parse_int(text.substr(dash + 1), last) &&
           first >= 1 && last >= first;
}

// Parses the command line; returns an exit code when the program should stop.
std::optional<int> parse_options(int argc, char** argv, options& opt) {
    // Non-option arguments in their order: the command first, then the file, or the sources for
    // site.
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Help and version return 0 as soon as they are seen, so the arguments after them are
        // never examined.
        if (arg == "-h" || arg == "--help") {
            std::cout << usage_text;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "quillmap " QUILL_VERSION "\n";
            return 0;
        }
        if (arg == "--readable") {
            opt.readable = true;
        } else if (arg == "--small") {
            opt.small = true;
        } else if (arg == "--boxes") {
            opt.boxes = true;
        } else if (arg == "--lang" || arg == "--lines" || arg == "--level" || arg == "-o" ||
                   arg == "--text" || arg == "--name" || arg == "--show" || arg == "--template" ||
                   arg == "--stencil" || arg == "--exclude" || arg == "--jobs") {
            // The next argument is taken as the value even when it starts with a dash, so "-o -x"
            // writes to a file named -x.
            if (i + 1 >= argc) return fail_usage(arg + " needs a value");
            const std::string value = argv[++i];
            // Holds the user's --level number before it is shifted into the engine's numbering.
            int shown = 0;
            if (arg == "--lang") {
                opt.lang = value;
            } else if (arg == "--exclude") {
                opt.excludes.push_back(value);
            } else if (arg == "--jobs") {
                if (!parse_int(value, opt.jobs) || opt.jobs < 1)
                    return fail_usage("--jobs wants a number from 1, not \"" + value + "\"");
            } else if (arg == "-o") {
                opt.output = value;
            } else if (arg == "--name") {
                opt.name = value;
            } else if (arg == "--template") {
                opt.template_path = value;
            } else if (arg == "--stencil") {
                opt.stencil_path = value;
            } else if (arg == "--show") {
                // --show replaces the default instead of adding to it: "--show lines" shows line
                // numbers without code.
                opt.show_keyword = opt.show_lines = opt.show_code = false;
                // Walks the comma-separated items. For "keyword,code", the first item is
                // "keyword", then the item and its comma are dropped from rest. The min keeps the
                // last item, which has no comma after it, from overrunning. An empty item, as in
                // "code,,lines", fails as unknown, while a trailing comma ("code,") ends the loop
                // and is accepted.
                for (std::string_view rest = value; !rest.empty();) {
                    const std::string_view item = rest.substr(0, rest.find(','));
                    rest.remove_prefix(std::min(rest.size(), item.size() + 1));
                    if (item == "keyword")
                        opt.show_keyword = true;
                    else if (item == "lines")
                        opt.show_lines = true;
                    else if (item == "code")
                        opt.show_code = true;
                    else
                        return fail_usage("--show wants keyword, lines and code, not \"" +
                                          std::string(item) + "\"");
                }
            } else if (arg == "--text") {
                if (value == "all") {
                    opt.text_mode = 0;
                } else if (value == "code") {
                    opt.text_mode = 1;
                } else if (value == "comments") {
                    opt.text_mode = 2;
                } else {
                    return fail_usage("--text wants all, code or comments, not \"" + value + "\"");
                }
            } else if (arg == "--level") {
                // For example, --level 1 is stored as 2, and 0 is reserved for all.
                if (value == "all" || value == "All") {
                    opt.level = 0;
                } else if (parse_int(value, shown) && shown >= 1) {
                    opt.level = shown + 1;
                } else {
                    return fail_usage("--level wants all or a number from 1, not \"" + value + "\"");
                }
            } else if (!parse_lines(value, opt.first_line, opt.last_line)) {
                return fail_usage("--lines wants A-B with 1 <= A <= B, not \"" + value + "\"");
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail_usage("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    // site takes any number of sources and needs -o. The checks below are skipped for it, so
    // options meant for other commands, such as --boxes, are accepted without error.
    if (!positional.empty() && positional[0] == "site") {
        opt.command = "site";
        opt.sources.assign(positional.begin() + 1, positional.end());
        if (opt.sources.empty()) return fail_usage("site needs a file or folder");
        if (opt.output.empty()) return fail_usage("site needs -o FOLDER");
        return std::nullopt;
    }
    // Every other command takes exactly one file, so missing or extra positionals fail here,
    // before the command name is checked.
    if (positional.size() != 2) return fail_usage("expected a command and a file");
    opt.command = positional[0];
    opt.file = positional[1];
    const std::string& c = opt.command;
    if (c != "xml" && c != "tables" && c != "script" && c != "png" && c != "svg" &&
        c != "classes" && c != "vsdx" && c != "docx" && c != "xlsx" && c != "pptx" &&
        c != "mermaid")
        return fail_usage("unknown command \"" + c + "\"");
    // mermaid is left out because without -o it prints to standard output; xml, tables, script and
    // classes never read -o.
    if ((c == "png" || c == "svg" || c == "vsdx" || c == "docx" || c == "xlsx" || c == "pptx") &&
        opt.output.empty())
        return fail_usage(c + " needs -o OUT");
    return std::nullopt;
}

// Reads the whole file in binary mode, so line endings reach the converter unchanged. With "-",
// standard input is read to its end and always reported as read.
bool read_input(const std::string& file, std::string& text) {
    if (file == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // bad() catches a read failure after opening. An empty file still succeeds, with empty text.
    if (in.bad()) return false;
    text = std::move(buffer).str();
    return true;
}

// Returns the extension with its dot: ".cpp" for "src/a.cpp". It returns "" when there is no dot
// or when the last dot lies in a folder name, as in "v1.2/Makefile". Only '/' counts as a
// separator, and "-" gives "".
std::string extension_of(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    const size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return file.substr(dot);
}

// Meant to run after build_tables. Each cell and connector kind and each side is used as an index
// into the name arrays.
void print_tables(const quill::txml2script& e) {
    std::cout << "colcount " << e.col_count << " rowcount " << e.row_count << " coloffset "
              << e.col_offset << "\n";
    for (const auto& c : e.cells)
        std::cout << "cell " << c.col << " " << c.row << " " << quill::shape_names[c.kind] << " "
                  << c.range << "\n";
    for (const auto& x : e.connectors)
        std::cout << "connector " << x.from_col << " " << x.from_row << " "
                  << quill::side_names[x.from_side] << " " << x.to_col << " " << x.to_row << " "
                  << quill::side_names[x.to_side] << " " << quill::shape_names[x.kind] << "\n";
    std::cout << "cells " << e.cells.size() << " connectors " << e.connectors.size() << "\n";
}

// The grid script with its header and each entry on a line of its own.
std::string readable_script(const std::string& script) {
    std::string out;
    for (char c : script) {
        // A newline is put before every '(' so each entry starts its own line. The end marker is
        // replaced by a visible \1 on a line of its own, and one final newline closes the text.
        if (c == '(') out += '\n';
        if (c == quill::end_marker) {
            out += "\n\\1";
            continue;
        }
        out += c;
    }
    out += '\n';
    return out;
}

// Creates or truncates the file. The stream state after close() is false if opening, writing or
// closing failed.
bool write_text_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return static_cast<bool>(out);
}

// Draws png and svg without --boxes. svg uses the plain text writer in every build. png needs a
// build with QUILL_WITH_PICTURES; otherwise it fails with 2.
int draw(const options& opt, const std::string& script, const std::string& labels, int argc,
         char** argv) {
    if (opt.command == "svg") {
        // The plain writer: the same artwork as the picture view, no Qt needed.
        quill::chart_svg_options svg;
        svg.small = opt.small;
        const std::string text = quill::chart_svg(script, labels, svg);
        // An empty SVG text counts as a write failure, and no file is written for it.
        if (text.empty() || !write_text_file(opt.output, text)) {
            std::cerr << "quillmap: cannot write " << opt.output << "\n";
            return 2;
        }
        return 0;
    }
#ifdef QUILL_WITH_PICTURES
    // Unlike the box picture, this sets offscreen whenever no platform is chosen, even when a
    // display is available.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(opt.output.c_str());
    const QImage image = quill::gui::render_chart(script, labels, opt.small);
    const bool written = !image.isNull() && image.save(out, "PNG");
    if (!written) {
        std::cerr << "quillmap: cannot write " << opt.output << "\n";
        return 2;
    }
    return 0;
#else
    (void)script;
    (void)labels;
    (void)argc;
    (void)argv;
    std::cerr << "quillmap: this build cannot draw " << opt.command << " pictures\n";
    return 2;
#endif
}

// The class parser over a file and its companion on disk, as the class
// browser parses a document that was opened alone.
int print_classes(const std::string& file, const std::string& text) {
    // A header is passed as the header half of the pair and any other file as the source half; the
    // other half is passed empty.
    quill::TCppParser parser;
    if (quill::IsHeaderFile(file))
        parser.parse_pair(file, {}, text, true);
    else
        parser.parse_pair(file, text, {}, true);
    // Parser messages go to standard error and never change the exit status, which is always 0
    // here.
    for (const std::string& message : parser.messages())
        std::cerr << "quillmap: " << message << "\n";
    // One tab-separated line per statement: kind, full name, declaration file:line, implementation
    // file:line, and the body's first and last lines joined by a dash.
    for (const quill::cpp_statement& s : parser.statements())
        std::cout << quill::kind_text(s.kind) << '\t' << s.full_name << '\t' << s.declaration_file
                  << ':' << s.declaration_line << '\t' << s.implementation_file << ':'
                  << s.implementation_line << '\t' << s.first_body_line << '-' << s.last_body_line
                  << '\n';
    return 0;
}

// The folder of quillmap's data (stencil/ beside it in a build, or
// ../share/quillpad/ when installed), with a trailing "/".
std::string data_folder(const char* argv0) {
    // /proc/self/exe names the running executable even when it was started through a symlink. Only
    // if that cannot be read is argv[0], made absolute against the current folder, used instead.
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return quill::data_folder_of(self.parent_path().string() + "/");
}

// The chart state the desktop program keeps for a document, for the region.
quill::document_chart_state chart_of(const options& opt, const quill::code_region& region,
                                     const quill::parser_result& result, int language) {
    // Unlike the state filled by draw_box_picture, grid_script is left unset here; the exports get
    // the level, text mode and name straight from the command line.
    quill::document_chart_state chart;
    chart.language_index = language;
    chart.converter_code = quill::converter_code_of(language);
    chart.region_code = region.text;
    chart.statement_xml = result.xml;
    chart.code_without_comments = result.code_text;
    chart.comments_only = result.comment_text;
    chart.chart_level = opt.level;
    chart.display_text_mode = opt.text_mode;
    chart.function_name = opt.name;
    return chart;
}

// What the shapes of an Office drawing show, and the names in its header.
template <class Request> void fill_texts(Request& request, const options& opt) {
    // Works for any request type with these fields. It serves the Visio request and the
    // drawing_request used for Word, Excel and PowerPoint.
    request.show_keyword = opt.show_keyword;
    request.show_line_numbers = opt.show_lines;
    request.show_code = opt.show_code;
    // Standard input has no name, so the file name stays empty; otherwise only the last path
    // component is used, "a.cpp" for "src/a.cpp".
    request.file_name =
        opt.file == "-" ? std::string() : std::filesystem::path(opt.file).filename().string();
    request.function_name = opt.name;
    // A given --name also replaces the start shape's keyword; without it the keyword keeps the
    // request's own value.
    if (!opt.name.empty()) request.keywords[quill::skStart] = opt.name;
}

// The tables are built first to check that there is something to draw, and the same engine is then
// passed to export_visio.
int write_vsdx(const options& opt, const quill::code_region& region,
               const quill::parser_result& result, int language, const char* argv0) {
    quill::document_chart_state chart = chart_of(opt, region, result, language);

    quill::txml2script engine;
    // Fails with 2 when the chart state does not load, when build_tables reports the tables as not
    // whole, or when there are no cells. A partial chart is therefore refused here, while tables
    // and mermaid still print it.
    if (!engine.load_document(chart) || !engine.build_tables(opt.level, false) ||
        engine.cells.empty()) {
        std::cerr << "quillmap: the region has no flowchart to draw\n";
        return 2;
    }
    const std::string stencils = data_folder(argv0) + std::string(quill::stencil_folder);
    quill::visio_export_request request;
    request.chart = &chart;
    request.begin_line = region.first_line;
    request.template_path = opt.template_path.empty()
                                ? stencils + std::string(quill::visio_template_file)
                                : opt.template_path;
    // Without --stencil, the stencil follows --show: the with-code stencil when code is shown, and
    // the without-code one otherwise.
    request.stencil_path = !opt.stencil_path.empty() ? opt.stencil_path
                           : opt.show_code
                               ? stencils + std::string(quill::stencil_with_code_file)
                               : stencils + std::string(quill::stencil_without_code_file);
    request.output_path = opt.output;
    request.replace_output = true;
    fill_texts(request, opt);
    const quill::visio_export_result done = quill::export_visio(request, engine);
    // Messages are printed before the save result is checked, so they appear even when saving
    // failed.
    for (const std::string& message : done.messages)
        std::cerr << "quillmap: " << message << "\n";
    if (!done.saved) {
        std::cerr << "quillmap: " << done.error << "\n";
        return 2;
    }
    // A saved drawing that lacks shapes or connectors exits 3. The totals add placed and skipped
    // items: 10 placed and 2 skipped prints "2 of 12 shapes".
    if (done.shapes_skipped > 0 || done.connectors_skipped > 0) {
        std::cerr << "quillmap: the drawing lacks " << done.shapes_skipped << " of "
                  << done.shapes + done.shapes_skipped << " shapes and " << done.connectors_skipped
                  << " of " << done.connectors + done.connectors_skipped << " connectors\n";
        return 3;
    }
    return 0;
}

// The Word export with the Word dialog's defaults, onto the shipped template.
int write_docx(const options& opt, const quill::code_region& region,
               const quill::parser_result& result, int language, const char* argv0) {
    // Unlike write_vsdx, no tables are built or checked here. A fresh engine goes to export_word,
    // and its messages are printed only after a successful save, without changing the status from
    // 0.
    quill::document_chart_state chart = chart_of(opt, region, result, language);

    quill::drawing_request request;
    request.chart = &chart;
    request.begin_line = region.first_line;
    request.template_path = opt.template_path.empty()
                                ? data_folder(argv0) + std::string(quill::stencil_folder) +
                                      std::string(quill::document_template_file)
                                : opt.template_path;
    request.output_path = opt.output;
    // The page size is given in inches: 8 x 11, the size the usage text gives for docx.
    request.page_width = 8;
    request.page_height = 11;
    fill_texts(request, opt);
    quill::txml2script engine;
    const quill::word_export_result done = quill::export_word(request, engine, true);
    if (!done.saved) {
        std::cerr << "quillmap: " << done.error << "\n";
        return 2;
    }
    for (const std::string& message : done.messages)
        std::cerr << "quillmap: " << message << "\n";
    return 0;
}

// xlsx, pptx: the Excel or PowerPoint export of the region's chart, with the
// shipped template beside quillmap unless --template names another.
int write_office_drawing(const options& opt, const quill::code_region& region,
                         const quill::parser_result& result, int language, const char* argv0) {
    quill::document_chart_state chart = chart_of(opt, region, result, language);

    // Only xlsx and pptx reach this function, so any command other than xlsx is treated as
    // PowerPoint.
    const bool excel = opt.command == "xlsx";
    quill::txml2script engine;
    quill::drawing_request request;
    request.app = excel ? quill::office_app::excel : quill::office_app::powerpoint;
    request.chart = &chart;
    request.begin_line = region.first_line;
    // The shipped template is built as a path even when --template overrides it.
    const std::string shipped =
        data_folder(argv0) + std::string(quill::stencil_folder) +
        std::string(excel ? quill::workbook_template_file : quill::presentation_template_file);
    request.template_path = !opt.template_path.empty() ? opt.template_path : shipped;
    request.output_path = opt.output;
    request.char_limit = excel ? 2000 : -1;
    fill_texts(request, opt);
    const quill::office_run_result done =
        excel ? quill::export_excel(request, engine, opt.output, opt.show_code, true)
              : quill::export_powerpoint(request, engine, opt.output, opt.show_code, true);
    if (!done.saved) {
        std::cerr << "quillmap: " << done.error << "\n";
        return 2;
    }
    for (const std::string& note : done.notes)
        std::cerr << "quillmap: " << note << "\n";
    // Exits 3 when the file was saved but the chart was not drawn or any note was reported, and 0
    // only when neither happened.
    return done.chart_drawn && done.notes.empty() ? 0 : 3;
}

} // namespace

// Declared before main, which calls it; it lies outside the anonymous namespace, unlike the
// helpers above.
int write_chart(const options& opt, const std::string& text, const quill::code_region& region,
                const quill::parser_result& result, int language, int argc, char** argv);

// quillmap site: the pool's progress as a bar on a terminal, as plain
// counts otherwise.
int run_site(const options& opt) {
    // The site options are copied across. When --lang is given it must name a known language, or
    // the run fails with 2 before any file is charted.
    quill::site_options site;
    site.sources = opt.sources;
    site.output = opt.output;
    site.excludes = opt.excludes;
    site.jobs = opt.jobs;
    site.level = opt.level;
    site.small = opt.small;
    if (!opt.lang.empty()) {
        site.language = quill::language_of_name(opt.lang);
        if (site.language < 0) {
            std::cerr << "quillmap: unknown language \"" << opt.lang << "\"\n";
            return 2;
        }
    }
    // The bar is drawn only when standard error is a terminal, because it redraws a single line
    // with carriage returns.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    int last_shown = -1;
    const quill::site_result result = quill::build_site(site, [&](int done, int total) {
        if (terminal) {
            const int width = 40;
            // Fills done * width / total cells: 15 of 60 files gives 10 of 40. With no files the
            // bar is shown full.
            const int filled = total > 0 ? done * width / total : width;
            std::cerr << "\r[" << std::string(filled, '#') << std::string(width - filled, ' ')
                      << "] " << done << "/" << total << " files" << std::flush;
            // The newline after the final redraw keeps the summary line below the bar.
            if (done == total) std::cerr << "\n";
        } else {
            // Without a terminal, a line is printed each time done / step changes, and at the end.
            // With 100 files the step is 5, so about twenty lines appear; with fewer than 40 files
            // the step is 1 and every file prints.
            const int step = std::max(1, total / 20);
            if (done == total || done / step != last_shown) {
                last_shown = done / step;
                std::cerr << "quillmap: " << done << "/" << total << " files\n";
            }
        }
    });
    // A site-wide error fails with 2; per-file errors only add to the count of files not charted.
    if (!result.error.empty()) {
        std::cerr << "quillmap: " << result.error << "\n";
        return 2;
    }
    int unread = 0;
    for (const quill::file_summary& f : result.files)
        if (!f.error.empty()) ++unread;
    std::cerr << "quillmap: " << result.files.size() << " files, " << result.routines
              << " routines: " << result.whole << " charted whole, " << result.ends_early
              << " end early, " << result.failed << " failed";
    if (unread > 0) std::cerr << ", " << unread << " files not charted";
    std::cerr << " (" << opt.output << "/summary.html)\n";
    return result.exit_status();
}

int main(int argc, char** argv) {
    // site leaves main here, so no single input file is read for it.
    options opt;
    if (auto code = parse_options(argc, argv, opt)) return *code;
    if (opt.command == "site") return run_site(opt);

    std::string text;
    if (!read_input(opt.file, text)) {
        std::cerr << "quillmap: cannot read " << opt.file << "\n";
        return 2;
    }
    // classes needs neither a language nor a converter, so it runs before language detection.
    if (opt.command == "classes") return print_classes(opt.file, text);

    int language = -1;
    if (!opt.lang.empty()) {
        language = quill::language_of_name(opt.lang);
        if (language < 0) {
            std::cerr << "quillmap: unknown language \"" << opt.lang << "\"\n";
            return 2;
        }
    } else {
        // Without --lang, the language is worked out from the extension, with the text also passed
        // in. Standard input ("-") has no extension.
        language = quill::language_of_file(extension_of(opt.file), text, -1);
        if (language < 0) {
            std::cerr << "quillmap: cannot tell the language of " << opt.file
                      << " from its extension; use --lang\n";
            return 2;
        }
    }
    // The registry is kept for the rest of main, because converter is taken from it. A language
    // can have an index in the list but no converter, which fails with 2.
    const auto registry = quill::make_registry();
    quill::tsparser* converter = registry.converter_of_language(language);
    if (converter == nullptr) {
        std::cerr << "quillmap: the language \"" << quill::language_list[language].name
                  << "\" has no flowchart converter\n";
        return 2;
    }

    quill::code_region region;
    // Only a --lines run cuts out a region. Otherwise the region's text is the whole file and its
    // other fields keep their defaults.
    if (opt.first_line > 0) {
        if (!quill::region_of_lines(text, opt.first_line, opt.last_line, region)) {
            std::cerr << "quillmap: " << opt.file << " has no lines " << opt.first_line << "-"
                      << opt.last_line << "\n";
            return 2;
        }
    } else {
        region.text = text;
    }

    quill::parser_result result;
    // On a conversion error the position is relative to the region. It is clamped to one past the
    // region's end, then shifted by start_offset to give a line and column in the whole file. For
    // example, an error 12 characters into a region that starts at offset 300 is reported at
    // offset 312. The exit status is 1.
    if (!converter->run(result, region.text)) {
        const int position =
            std::min(result.error_position, static_cast<int>(region.text.size()) + 1);
        const auto at = quill::line_column_of(text, region.start_offset + position);
        std::cerr << opt.file << ":" << at.line << ":" << at.column << ": " << result.message
                  << "\n";
        return 1;
    }
    // A nonzero chart_end means the chart stops early. Any failure status from writing is returned
    // first; the warning and status 3 come only after a successful write.
    const int status = write_chart(opt, text, region, result, language, argc, argv);
    if (status != 0 || result.chart_end == 0) return status;
    // The chart was written, but it stops before the end of the region.
    const auto at = quill::line_column_of(text, region.start_offset + result.chart_end);
    std::cerr << opt.file << ":" << at.line << ":" << at.column
              << ": warning: the chart ends here; the code after it could not be read\n";
    return 3;
}

// Writes what the command asks for from a converted region; gives the exit code.
int write_chart(const options& opt, const std::string& text, const quill::code_region& region,
                const quill::parser_result& result, int language, int argc, char** argv) {
    // xml and the Office formats work from the converter's result directly. The remaining commands
    // share one engine, and script, png and svg also need the grid script.
    if (opt.command == "xml") {
        std::cout << (opt.readable ? quill::readable_xml(result.xml) : result.xml);
        return 0;
    }
    if (opt.command == "vsdx") return write_vsdx(opt, region, result, language, argv[0]);
    if (opt.command == "docx") return write_docx(opt, region, result, language, argv[0]);
    if (opt.command == "xlsx" || opt.command == "pptx")
        return write_office_drawing(opt, region, result, language, argv[0]);
    quill::txml2script engine;
    // The engine gets the converter's language code and XML directly, instead of the chart state
    // that load_document reads.
    engine.language = static_cast<std::uint8_t>(quill::converter_code_of(language));
    engine.xml = result.xml;
    if (opt.command == "tables") {
        // build_tables reports whether the tables are whole; partial tables are still printed but
        // exit with 1.
        const bool whole = engine.build_tables(opt.level, false);
        print_tables(engine);
        return whole ? 0 : 1;
    }
    if (opt.command == "mermaid") {
        const bool whole = engine.build_tables(opt.level, false);
        // Built from the tables and the region's code, not the whole file's. A partial chart is
        // still written or printed, with status 1.
        const std::string text = quill::mermaid_chart(engine.cells, engine.connectors, region.text);
        if (!opt.output.empty()) {
            if (!write_text_file(opt.output, text)) {
                std::cerr << "quillmap: cannot write " << opt.output << "\n";
                return 2;
            }
        } else {
            std::cout << text;
        }
        return whole ? 0 : 1;
    }
    // Only script, png and svg reach this point; --boxes has no effect on script, which returns
    // first.
    const std::string script = engine.build_script(opt.level);
    if (opt.command == "script") {
        std::cout << (opt.readable ? readable_script(script) : script);
        return 0;
    }
    if (opt.boxes) {
#ifdef QUILL_WITH_BOXES
        quill::box_picture_request request;
        // The box picture gets the whole file and the region separately, along with the grid
        // script just built.
        request.text = text;
        request.region = region;
        request.result = result;
        request.language = language;
        request.level = opt.level;
        request.text_mode = opt.text_mode;
        request.function_name = opt.name;
        request.grid_script = script;
        request.output = opt.output;
        request.svg = opt.command == "svg";
        std::string error;
        if (!quill::draw_box_picture(request, argc, argv, error)) {
            std::cerr << "quillmap: " << error << "\n";
            return 2;
        }
        return 0;
#else
        std::cerr << "quillmap: this build cannot draw box diagrams\n";
        return 2;
#endif
    }
    // The picture chart: label_script builds the cell labels from the script and the region's
    // code, then draw writes the png or svg.
    return draw(opt, script, quill::label_script(script, region.text), argc, argv);
}
