// The options of the four Office exports without any widget: their fields and
// check boxes, their sections and keys in the settings file with the
// defaults, the checks "Start" runs with their messages, the output name, and
// what an export is asked to do.
#pragma once

#include "export/keywords.h"
#include "layout/chartstate.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

class ini_file;

enum class office_app { visio, word, excel, powerpoint };

// The fields of the dialogs that a check may point at.
enum class option_field {
    none,
    stenpath_withcode,
    stenpath_withoutcode,
    maxwidth,
    maxheight,
    temlpath,
    distance,
    cheight,
    charlimit,
    hdistance,
    hfont,
    wfont,
    outpath,
    outname,
    pagewidth,
    pageheight,
};

// The field's name in the dialog ("fe_maxwidth", ...).
std::string_view field_name(option_field field);

// The settings section ("visio", "word", "excel", "powerpoint").
std::string_view section_of(office_app app);
// The output file's extension (".vsdx", ".docx", ".xlsx", ".pptx").
std::string_view extension_of(office_app app);
// The caption of the export's command and of its dialog ("Export flowchart to Visio", ...).
std::string_view export_caption(office_app app);

// Everything a dialog holds, as the user typed it.
struct export_form {
    std::string stenpath_withcode, stenpath_withoutcode;
    std::string maxwidth, maxheight, temlpath, distance, cheight, charlimit, hdistance;
    std::string hfont, wfont; // Visio: line height and character width
    std::string outpath, outname, pagewidth, pageheight;
    bool cb_keyword = false, cb_lineno = false, cb_statement = true, cb_charlimit = true;
    bool cb_setpheight = true, cb_onlyheight = true, cb_setpwidth = true, cb_onlywidth = true;
    bool cb_centerdraw = false, cb_pagesize = false;
    keyword_table keywords = default_keyword_table();
    // Word, Excel and PowerPoint: the shape font and the fill colour (a
    // Windows colour value, 0x00BBGGRR).
    std::string font_name = "Arial";
    int font_size = 8;
    bool font_bold = false, font_italic = false, font_underline = false;
    std::uint32_t font_colour = 0;
    std::uint32_t fill_colour = 15780518;
};

// The fill colour the dialogs start from (sky blue: red A6, green CA, blue F0).
inline constexpr std::uint32_t default_fill_colour = 15780518;

// The form as the program starts it: every field's default and the check
// boxes' start values of this dialog. `program_folder` ends in "/".
export_form default_form(office_app app, const std::string& program_folder);

// The stencil and template paths the defaults name.
std::string default_stencil(bool with_code, const std::string& program_folder);
std::string default_template(office_app app, const std::string& program_folder);

// Reads the dialog's section into the form (missing keys give the defaults;
// check boxes are not stored and stay as they are); writes it back.
void read_settings(const ini_file& settings, office_app app, const std::string& program_folder,
                   export_form& form);
void write_settings(ini_file& settings, office_app app, const export_form& form);

// The two "Default" buttons of the General page.
void apply_upper_defaults(office_app app, const std::string& program_folder, export_form& form);
void apply_lower_defaults(office_app app, const std::string& program_folder, export_form& form);

// The proposed output name: file name, "-", function name and extension, or
// the time "yy-m-d-h-n" and extension when both names are empty. Path
// separators in the names become "_", so the name stays in the output folder.
std::string propose_output_name(std::string_view file_name, std::string_view function_name,
                                office_app app, const std::tm& now);
// The name with the extension appended unless it ends in exactly that text.
std::string with_extension(std::string_view name, office_app app);
// "yy-m-d-h-n-s"
std::string time_stamp(const std::tm& now, bool seconds);

// A length field: its trimmed text as a number; a text that is not a number
// reads as 0 (`zero_bound` false: fields whose least value is 0.01) or -1
// (`zero_bound`: fields whose least value is 0).
double read_length(std::string_view text, bool zero_bound);
// An integer field: its trimmed text as an integer, 0 when it is not one.
int read_integer(std::string_view text);

// One thing "Start" tells the user: a message, the field it focuses, and
// whether it is the Yes/No warning box.
struct check_event {
    std::string message;
    option_field field = option_field::none;
    bool warning_box = false;
};

// The outcome of the checks: what was shown, whether the export may run, and
// the values it runs with. The form's fields that the checks rewrite
// (output folder, output name, a replaced stencil or template path) are
// rewritten in place.
struct check_report {
    std::vector<check_event> events;
    bool passed = false;
    std::string stencil_path;   // Visio
    std::string template_path;  // empty: no template (a new document)
    std::string output_path;    // empty: no output file prepared
    std::string companion_path; // Excel and PowerPoint: the time-stamped second copy
    int char_limit = -1;
    int page_width = -1, page_height = -1; // PowerPoint and Word; -1 keeps the template's
};

// How the checks see the file system (tests give their own).
struct file_probe {
    std::function<bool(const std::string&)> is_file;
    std::function<bool(const std::string&)> is_folder;
};
file_probe real_files();

// Runs the checks of "Start" in their order; stops at the first that fails.
check_report run_start_checks(office_app app, export_form& form, const std::string& program_folder,
                              const file_probe& files, const std::tm& now);

// The output of a Start without a template for Excel, PowerPoint or Word
// (none named, or the named one missing): a new workbook, presentation or
// document is saved in the output folder under the output name, with a
// companion path beside it. The checks and messages are those of a Start with
// a template; the form's output folder and name are rewritten as there.
check_report prepare_untemplated_output(office_app app, export_form& form, const file_probe& files,
                                        const std::tm& now);

// The export keyword table of a Start: the 36 texts, with the start text
// replaced by the function name when there is one.
keyword_table export_keywords(const export_form& form, std::string_view function_name);

// What the Word, Excel and PowerPoint exports are asked to do (the Visio
// export has its own request).
struct drawing_request {
    office_app app = office_app::word;
    document_chart_state* chart = nullptr;
    int begin_line = 1;
    std::string template_path, output_path, companion_path;
    double shape_width = 1.2, shape_height = 0.55; // inches
    double vertical_space = 0.4, horizontal_space = 0.2, header_height = 0.5;
    int char_limit = -1;
    int page_width = -1, page_height = -1; // inches; -1 keeps the template's
    bool show_keyword = false, show_line_numbers = false, show_code = true;
    bool fit_height = true, only_if_short = true, fit_width = true, only_if_narrow = true;
    bool centre = false;
    std::string font_name = "Arial";
    int font_size = 8;
    bool font_bold = false, font_italic = false, font_underline = false;
    std::uint32_t font_colour = 0, fill_colour = default_fill_colour;
    std::string file_name, function_name;
    keyword_table keywords = default_keyword_table();
};

namespace option_messages {
inline constexpr std::string_view visio_connect_failed =
    "connect to Microsoft Visio fail,please close visio ,and then try again";
inline constexpr std::string_view stencil_withcode_missing =
    "stencil file withcode does not exist, use default stencil";
inline constexpr std::string_view stencil_withoutcode_missing =
    "stencil withoutcode does not exist, use default stencil";
inline constexpr std::string_view template_missing_visio =
    "template does not exist, use default template ";
inline constexpr std::string_view template_missing_page =
    "template does not exist, use default page";
inline constexpr std::string_view output_path_missing =
    "Output path does not exist, please reset it";
inline constexpr std::string_view visio_width =
    "Max width of visio master shape in current stencil error, please reset it";
inline constexpr std::string_view visio_height =
    "Max height of visio master shape in current stencil error, please reset it";
inline constexpr std::string_view vertical_space =
    "Vertical space between two shapes error, please reset it";
inline constexpr std::string_view horizontal_space =
    "Horizontal space between two shapes error, please reset it";
inline constexpr std::string_view header_height =
    "Height of header area of page error, please reset it";
inline constexpr std::string_view font_height =
    "Height of font in text shape error, please reset it";
inline constexpr std::string_view font_width = "Width of font in text shape error, please reset it";
inline constexpr std::string_view char_limit = "Maximal code text limit error, please reset it";
inline constexpr std::string_view char_limit_2000 =
    "Can't Put more than 2000 characters in a shape, please reset it";
inline constexpr std::string_view output_name_missing = "please input output file name ";
inline constexpr std::string_view shape_width = "Width of shape is error, please reset it";
inline constexpr std::string_view shape_height = "Height of shape is error, please reset it";
inline constexpr std::string_view page_height = "Page Height error, please reset it";
inline constexpr std::string_view page_width = "Page Width error, please reset it";
// The existing-output warnings, one per dialog as each words it.
std::string_view output_exists(office_app app);
} // namespace option_messages

} // namespace quill
