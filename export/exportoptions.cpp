/*
 * Turns the export dialogs' typed text into defaults, settings-file entries, checked run values
 * and output names for the four Office programs. default_form builds each program's starting form;
 * read_settings and write_settings carry it through one ini section per program, falling back to
 * those defaults, and the two apply_*_defaults functions reset groups of fields from it.
 * run_start_checks trims and rewrites the form's paths in place, parses numbers with read_length
 * and read_integer, and returns a check_report whose events hold each message with the field to
 * focus. A missing stencil or template only adds an event and falls back; any other failing check
 * ends the run with passed still false. The file system is seen only through the file_probe passed
 * in.
 */
#include "export/exportoptions.h"

#include "export/celltexts.h"
#include "export/stencils.h"
#include "text/inifile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace quill {

namespace {

// The shortest decimal form of a default ("0.4", "1.2", "2000").
std::string shortest(double value) {
    char text[32];
    // Without a format argument std::to_chars writes the shortest text that reads back as the same
    // double, so 0.4 gives "0.4" rather than a long binary expansion; on an error the default text
    // falls back to "0".
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

bool is_visio(office_app app) {
    return app == office_app::visio;
}

bool has_page_size(office_app app) {
    return app == office_app::word || app == office_app::powerpoint;
}

} // namespace

std::string_view field_name(option_field field) {
    switch (field) {
    // The none field has no dialog name and falls through to the empty view returned after the
    // switch.
    case option_field::none:
        break;
    case option_field::stenpath_withcode:
        return "fe_stenpath_withcode";
    case option_field::stenpath_withoutcode:
        return "fe_stenpath_withoutcode";
    case option_field::maxwidth:
        return "fe_maxwidth";
    case option_field::maxheight:
        return "fe_maxheight";
    case option_field::temlpath:
        return "fe_temlpath";
    case option_field::distance:
        return "fe_distance";
    case option_field::cheight:
        return "fe_cheight";
    case option_field::charlimit:
        return "fe_charlimit";
    case option_field::hdistance:
        return "fe_hdistance";
    case option_field::hfont:
        return "fe_hfont";
    case option_field::wfont:
        return "fe_wfont";
    case option_field::outpath:
        return "fe_outpath";
    case option_field::outname:
        return "fe_outname";
    case option_field::pagewidth:
        return "fe_pagewidth";
    case option_field::pageheight:
        return "fe_pageheight";
    }
    return {};
}

namespace {

// What differs by Office program: settings section, file extension, command
// caption and the message for an output file that exists (each program's own).
struct app_texts {
    std::string_view section, extension, caption, output_exists;
};

const app_texts& texts_of(office_app app) {
    static const app_texts texts[] = {
        {"visio", ".vsdx", "Export flowchart to Visio",
         "the output file already exists,Please rename it "},
        {"word", ".docx", "Export flowchart to Word",
         "the output file already exists, Please rename it ."},
        {"excel", ".xlsx", "Export flowchart to Excel",
         "the output file already exists, please rename it "},
        {"powerpoint", ".pptx", "Export flowchart to PowerPoint",
         "the output file already exists, Please rename it"},
    };
    // Indexed by the enum's value, so the rows above must stay in office_app's order (visio, word,
    // excel, powerpoint); a new program needs its row at the same position.
    return texts[static_cast<int>(app)];
}

} // namespace

std::string_view section_of(office_app app) { return texts_of(app).section; }

std::string_view extension_of(office_app app) { return texts_of(app).extension; }

std::string_view export_caption(office_app app) { return texts_of(app).caption; }

std::string_view option_messages::output_exists(office_app app) {
    return texts_of(app).output_exists;
}

std::string default_stencil(bool with_code, const std::string& program_folder) {
    return program_folder + std::string(stencil_folder) +
           std::string(with_code ? stencil_with_code_file : stencil_without_code_file);
}

std::string default_template(office_app app, const std::string& program_folder) {
    // Visio's template is the starting value; each of the other three programs replaces it with
    // its own file, all in the stencil folder.
    std::string_view file = visio_template_file;
    if (app == office_app::excel) file = workbook_template_file;
    if (app == office_app::powerpoint) file = presentation_template_file;
    if (app == office_app::word) file = document_template_file;
    return program_folder + std::string(stencil_folder) + std::string(file);
}

export_form default_form(office_app app, const std::string& program_folder) {
    export_form f;
    f.stenpath_withcode = default_stencil(true, program_folder);
    f.stenpath_withoutcode = default_stencil(false, program_folder);
    f.temlpath = default_template(app, program_folder);
    f.outpath = program_folder + std::string(output_folder);
    // Stored as text like every field; 2000 is also the upper bound run_start_checks enforces for
    // Excel.
    f.charlimit = "2000";
    f.distance = shortest(0.4);
    f.cheight = shortest(0.5);
    f.hdistance = shortest(0.2);
    // Visio gets font height and width lengths in place of a page size; the other three all
    // receive page width and height, though only Word and PowerPoint read or store them.
    if (is_visio(app)) {
        f.maxwidth = shortest(1);
        f.maxheight = shortest(0.4);
        f.hfont = shortest(0.12);
        f.wfont = shortest(0.07);
    } else {
        f.maxwidth = shortest(1.2);
        f.maxheight = shortest(0.55);
        f.pagewidth = "8";
        f.pageheight = "11";
    }
    // Check boxes: Word starts with keyword and line numbers instead of code,
    // Word and PowerPoint offer the page size (Word with it on).
    const bool word = app == office_app::word;
    f.cb_keyword = word;
    f.cb_lineno = word;
    // Code text starts on for every program but Word, whose keyword and line-number boxes start on
    // instead.
    f.cb_statement = !word;
    f.cb_pagesize = word;
    return f;
}

void read_settings(const ini_file& settings, office_app app, const std::string& program_folder,
                   export_form& form) {
    const std::string section(section_of(app));
    const export_form d = default_form(app, program_folder);
    // Each key missing from the section yields the matching field of the program's default form.
    const auto text = [&](std::string_view key, const std::string& fallback) {
        return settings.read_string(section, key, fallback);
    };
    // Keywords are stored under the keys "0", "1", ... up to keyword_count - 1, one per table
    // entry.
    for (int k = 0; k < keyword_count; ++k)
        form.keywords[k] = text(std::to_string(k), std::string(default_keyword(k)));
    form.maxwidth = text("width", d.maxwidth);
    form.maxheight = text("height", d.maxheight);
    form.temlpath = text("template", d.temlpath);
    form.distance = text("distance", d.distance);
    form.cheight = text("contentheight", d.cheight);
    form.charlimit = text("charlimit", d.charlimit);
    form.hdistance = text("hdistance", d.hdistance);
    form.outpath = text("output", d.outpath);
    if (is_visio(app)) {
        form.stenpath_withcode = text("stencil_withcode", d.stenpath_withcode);
        form.stenpath_withoutcode = text("stencil_without", d.stenpath_withoutcode);
        form.hfont = text("hfont", d.hfont);
        form.wfont = text("wfont", d.wfont);
        // Visio returns here, so the keys "hfont" and "wfont" hold different things per program:
        // Visio's text lengths, the others' font name and integer font size.
        return;
    }
    form.font_name = text("hfont", d.font_name);
    form.font_size = settings.read_int(section, "wfont", d.font_size);
    // The colour is stored as a signed int and cast back; the cast in write_settings is the
    // inverse, so a value round-trips unchanged.
    form.fill_colour = static_cast<std::uint32_t>(
        settings.read_int(section, "bgcolor", static_cast<int>(d.fill_colour)));
    if (has_page_size(app)) {
        form.pagewidth = text("pagewidth", d.pagewidth);
        form.pageheight = text("pageheight", d.pageheight);
    }
}

void write_settings(ini_file& settings, office_app app, const export_form& form) {
    // Mirrors read_settings key for key and in the same per-program split; a key renamed in one
    // must be renamed in the other.
    const std::string section(section_of(app));
    for (int k = 0; k < keyword_count; ++k)
        settings.write_string(section, std::to_string(k), form.keywords[k]);
    settings.write_string(section, "width", form.maxwidth);
    settings.write_string(section, "height", form.maxheight);
    settings.write_string(section, "template", form.temlpath);
    settings.write_string(section, "distance", form.distance);
    settings.write_string(section, "contentheight", form.cheight);
    settings.write_string(section, "charlimit", form.charlimit);
    settings.write_string(section, "hdistance", form.hdistance);
    settings.write_string(section, "output", form.outpath);
    if (is_visio(app)) {
        settings.write_string(section, "stencil_withcode", form.stenpath_withcode);
        settings.write_string(section, "stencil_without", form.stenpath_withoutcode);
        settings.write_string(section, "hfont", form.hfont);
        settings.write_string(section, "wfont", form.wfont);
        return;
    }
    settings.write_string(section, "hfont", form.font_name);
    settings.write_int(section, "wfont", form.font_size);
    settings.write_int(section, "bgcolor", static_cast<int>(form.fill_colour));
    if (has_page_size(app)) {
        settings.write_string(section, "pagewidth", form.pagewidth);
        settings.write_string(section, "pageheight", form.pageheight);
    }
}

void apply_upper_defaults(office_app app, const std::string& program_folder, export_form& form) {
    const export_form d = default_form(app, program_folder);
    // Visio's upper button resets the stencil paths and the master shape's largest size, leaving
    // the other fields alone.
    if (is_visio(app)) {
        form.stenpath_withcode = d.stenpath_withcode;
        form.stenpath_withoutcode = d.stenpath_withoutcode;
        form.maxwidth = d.maxwidth;
        form.maxheight = d.maxheight;
        return;
    }
    // Of the other three, only PowerPoint resets the fill colour and only Excel resets the
    // character limit; sizes and font are reset for all of them.
    if (app == office_app::powerpoint) form.fill_colour = default_fill_colour;
    form.maxwidth = d.maxwidth;
    form.maxheight = d.maxheight;
    if (app == office_app::excel) form.charlimit = d.charlimit;
    form.font_name = d.font_name;
    form.font_size = d.font_size;
}

void apply_lower_defaults(office_app app, const std::string& program_folder, export_form& form) {
    const export_form d = default_form(app, program_folder);
    // The template and font lengths belong to Visio's lower group; the spacings and header height
    // are reset for every program.
    if (is_visio(app)) {
        form.temlpath = d.temlpath;
        form.hfont = d.hfont;
        form.wfont = d.wfont;
    }
    form.distance = d.distance;
    form.cheight = d.cheight;
    form.hdistance = d.hdistance;
}

std::string time_stamp(const std::tm& now, bool seconds) {
    char text[48];
    // Only the year is padded: tm_year 124 prints "24", while tm_mon is zero-based, so 2 prints
    // "3", and day, hour and minute print without leading zeros.
    std::snprintf(text, sizeof text, "%02d-%d-%d-%d-%d", now.tm_year % 100, now.tm_mon + 1,
                  now.tm_mday, now.tm_hour, now.tm_min);
    std::string out = text;
    if (seconds) out += "-" + std::to_string(now.tm_sec);
    return out;
}

std::string propose_output_name(std::string_view file_name, std::string_view function_name,
                                office_app app, const std::tm& now) {
    // Only when both names are empty does the time stamp stand in; one empty name still gives a
    // dash, as in "-main.docx".
    if (file_name.empty() && function_name.empty())
        return time_stamp(now, false) + std::string(extension_of(app));
    std::string name = std::string(file_name) + "-" + std::string(function_name);
    // For file "src/a.c" and function "f" the name becomes "src_a.c-f" before the extension is
    // added.
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    return name + std::string(extension_of(app));
}

std::string with_extension(std::string_view name, office_app app) {
    const std::string_view ext = extension_of(app);
    // The comparison is case-sensitive, so "out.XLSX" becomes "out.XLSX.xlsx".
    if (name.ends_with(ext)) return std::string(name);
    return std::string(name) + std::string(ext);
}

double read_length(std::string_view text, bool zero_bound) {
    const std::string_view t = trim_blanks(text);
    double value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole trimmed text must parse as one finite number: "1.2in", "nan" or "inf" give the
    // sentinel, which lies below every field's least value, so below() rejects it. std::from_chars
    // takes no leading '+', so "+1" is rejected too.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value))
        return zero_bound ? -1 : 0;
    return value;
}

int read_integer(std::string_view text) {
    std::string_view t = trim_blanks(text);
    // Unlike read_length, a leading '+' is stripped, since from_chars would refuse it.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // Text outside int's range sets an error code and reads as 0, as does trailing text such as
    // "12a".
    return t.empty() || ec != std::errc() || end != t.data() + t.size() ? 0 : value;
}

file_probe real_files() {
    return {[](const std::string& p) {
                // The error_code overloads make a path that cannot be examined report false
                // instead of throwing.
                std::error_code ec;
                return std::filesystem::is_regular_file(p, ec);
            },
            [](const std::string& p) {
                std::error_code ec;
                return std::filesystem::is_directory(p, ec);
            }};
}

namespace {

// Output folder, output name and the existing-file stop, shared by all four.
bool check_output(export_form& form, const file_probe& files, check_report& report) {
    std::string folder(trim_blanks(form.outpath));
    // The folder is stored back with a trailing "/", so "out" becomes "out/" and check_name can
    // append the file name directly.
    if (folder.empty() || folder.back() != '/') folder += '/';
    form.outpath = folder;
    if (!files.is_folder(folder)) {
        report.events.push_back(
            {std::string(option_messages::output_path_missing), option_field::outpath});
        return false;
    }
    return true;
}

bool check_name(office_app app, export_form& form, const file_probe& files, check_report& report) {
    const std::string name(trim_blanks(form.outname));
    if (name.empty()) {
        report.events.push_back(
            {std::string(option_messages::output_name_missing), option_field::outname});
        return false;
    }
    // The extension is added before the existence test, so the path tested is the one saved; an
    // existing folder with that name also blocks the run.
    form.outname = with_extension(name, app);
    const std::string path = form.outpath + form.outname;
    if (files.is_file(path) || files.is_folder(path)) {
        report.events.push_back(
            {std::string(option_messages::output_exists(app)), option_field::outname, true});
        return false;
    }
    report.output_path = path;
    return true;
}

bool below(std::string_view text, bool zero_bound, double least) {
    // Unparsable text reads as 0 or -1, so it always counts as below the least value.
    return read_length(text, zero_bound) < least;
}

} // namespace

check_report run_start_checks(office_app app, export_form& form, const std::string& program_folder,
                              const file_probe& files, const std::tm& now) {
    check_report report;
    const auto fail = [&](std::string_view message, option_field field) {
        report.events.push_back({std::string(message), field});
        return report;
    };

    if (is_visio(app)) {
        // Step 1, connecting to Visio, cannot fail: the layer is always there.
        const bool code = form.cb_statement;
        std::string& stencil = code ? form.stenpath_withcode : form.stenpath_withoutcode;
        stencil = std::string(trim_blanks(stencil));
        // A missing stencil does not stop the run: the event is shown and the default stencil
        // replaces the field's text.
        if (!files.is_file(stencil)) {
            report.events.push_back(
                {std::string(code ? option_messages::stencil_withcode_missing
                                  : option_messages::stencil_withoutcode_missing),
                 code ? option_field::stenpath_withcode : option_field::stenpath_withoutcode});
            stencil = default_stencil(code, program_folder);
        }
        report.stencil_path = stencil;
        form.temlpath = std::string(trim_blanks(form.temlpath));
        if (!files.is_file(form.temlpath)) {
            report.events.push_back(
                {std::string(option_messages::template_missing_visio), option_field::temlpath});
            form.temlpath = default_template(app, program_folder);
        }
        // The template fallback works the same way, so a Visio run always reaches the output
        // checks with some template path.
        report.template_path = form.temlpath;
        if (!check_output(form, files, report)) return report;
        if (below(form.maxwidth, false, 0.01))
            return fail(option_messages::visio_width, option_field::maxwidth);
        if (below(form.maxheight, false, 0.01))
            return fail(option_messages::visio_height, option_field::maxheight);
        if (below(form.distance, false, 0.01))
            return fail(option_messages::vertical_space, option_field::distance);
        if (below(form.hdistance, false, 0.01))
            return fail(option_messages::horizontal_space, option_field::hdistance);
        if (below(form.cheight, true, 0))
            return fail(option_messages::header_height, option_field::cheight);
        if (below(form.hfont, true, 0))
            return fail(option_messages::font_height, option_field::hfont);
        if (below(form.wfont, true, 0))
            return fail(option_messages::font_width, option_field::wfont);
        // -1 means no limit when the box is unchecked; a checked box needs at least 8 characters.
        report.char_limit = -1;
        if (form.cb_charlimit) {
            report.char_limit = read_integer(form.charlimit);
            if (report.char_limit < 8)
                return fail(option_messages::char_limit, option_field::charlimit);
        }
        if (!check_name(app, form, files, report)) return report;
        report.passed = true;
        return report;
    }

    if (below(form.maxwidth, false, 0.01))
        return fail(option_messages::shape_width, option_field::maxwidth);
    if (below(form.maxheight, false, 0.01))
        return fail(option_messages::shape_height, option_field::maxheight);
    // Excel reads its limit whether or not the box is checked and must be between 1 and 2000
    // inclusive.
    if (app == office_app::excel) {
        report.char_limit = read_integer(form.charlimit);
        if (report.char_limit <= 0)
            return fail(option_messages::char_limit, option_field::charlimit);
        if (report.char_limit > 2000)
            return fail(option_messages::char_limit_2000, option_field::charlimit);
    } else if (form.cb_charlimit) {
        report.char_limit = read_integer(form.charlimit);
        if (report.char_limit < 1)
            return fail(option_messages::char_limit, option_field::charlimit);
    }
    // Both sizes are read before either is tested, so a failing height still leaves the width in
    // the report.
    if (has_page_size(app) && form.cb_pagesize) {
        report.page_height = read_integer(form.pageheight);
        report.page_width = read_integer(form.pagewidth);
        if (report.page_height < 1)
            return fail(option_messages::page_height, option_field::pageheight);
        if (report.page_width < 1)
            return fail(option_messages::page_width, option_field::pagewidth);
    }
    if (below(form.distance, false, 0.01))
        return fail(option_messages::vertical_space, option_field::distance);
    if (below(form.hdistance, false, 0.01))
        return fail(option_messages::horizontal_space, option_field::hdistance);
    if (below(form.cheight, true, 0))
        return fail(option_messages::header_height, option_field::cheight);

    const std::string template_path(trim_blanks(form.temlpath));
    // A named but missing template adds an event and, like an empty one, skips every output check
    // and passes with an empty output_path; prepare_untemplated_output then fills in the output.
    if (!template_path.empty() && !files.is_file(template_path)) {
        report.events.push_back(
            {std::string(option_messages::template_missing_page), option_field::temlpath});
    } else if (!template_path.empty()) {
        // Output folder and name are checked only when the template exists, in that order.
        if (!check_output(form, files, report) || !check_name(app, form, files, report))
            return report;
        report.template_path = template_path;
        if (app == office_app::excel || app == office_app::powerpoint)
            report.companion_path = form.outpath + time_stamp(now, true) + "-" + form.outname;
    }
    report.passed = true;
    return report;
}

keyword_table export_keywords(const export_form& form, std::string_view function_name) {
    keyword_table table = form.keywords;
    // skStart's entry is replaced only when a function name exists; otherwise the form's text
    // stays.
    if (!function_name.empty()) table[skStart] = std::string(function_name);
    return table;
}

check_report prepare_untemplated_output(office_app app, export_form& form, const file_probe& files,
                                        const std::tm& now) {
    check_report report;
    if (!check_output(form, files, report) || !check_name(app, form, files, report))
        return report;
    // Every program reaching here gets a companion path, Word included, once the folder and name
    // checks pass.
    report.companion_path = form.outpath + time_stamp(now, true) + "-" + form.outname;
    report.passed = true;
    return report;
}

} // namespace quill
