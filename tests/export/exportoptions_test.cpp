// The export options without widgets: defaults, settings, names, numbers and
// the outcome of the checks (the dialogs' own tests check the messages and
// the focus field by field).
#include "export/exportoptions.h"

#include "tests/support/office_check.h"
#include "text/inifile.h"

#include <gtest/gtest.h>

using namespace quill;

namespace {

// Builds a broken-down time. std::tm counts years from 1900 and months from 0, and each field not
// set stays zero.
std::tm at(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// The folder ends in a slash, so the defaults append "stencil/" and "output/" straight to it.
const std::string program = "/opt/quill/";

} // namespace

TEST(ExportOptions, OutputNamesWithTheOpenXmlExtensions) {
    const std::tm now = at(2005, 3, 7, 9, 5, 2);
    struct name_case {
        office_app app;
        const char* file;
        const char* function;
        const char* proposed;
    };
    for (const auto& c :
         {name_case{office_app::visio, "c++.cpp", "process_orders", "c++.cpp-process_orders.vsdx"},
          name_case{office_app::word, "a.pas", "Run", "a.pas-Run.docx"},
          name_case{office_app::excel, "", "", "05-3-7-9-5.xlsx"},
          name_case{office_app::powerpoint, "x.c", "", "x.c-.pptx"},
          name_case{office_app::visio, "", "operator/", "-operator_.vsdx"},
          name_case{office_app::visio, "a.c", "..\\..\\evil", "a.c-.._.._evil.vsdx"}})
        EXPECT_EQ(propose_output_name(c.file, c.function, c.app, now), c.proposed) << c.proposed;
    // With true the seconds are added: 2012, 11, 30, 23, 59, 8 gives 12-11-30-23-59-8.
    EXPECT_EQ(time_stamp(at(2012, 11, 30, 23, 59, 8), true), "12-11-30-23-59-8");

    struct extension_case {
        office_app app;
        const char* typed;
        const char* used;
    };
    // The extension is appended unless the name already ends in it exactly. The match is
    // case-sensitive, so "out.VSDX" and "talk.PPTX" get a second one, and .vsd or .doc stay in
    // front of the new extension.
    for (const auto& c : {extension_case{office_app::visio, "out", "out.vsdx"},
                          extension_case{office_app::visio, "out.vsdx", "out.vsdx"},
                          extension_case{office_app::visio, "out.VSDX", "out.VSDX.vsdx"},
                          extension_case{office_app::visio, "out.vsd", "out.vsd.vsdx"},
                          extension_case{office_app::word, "report.doc", "report.doc.docx"},
                          extension_case{office_app::excel, "book.xlsx", "book.xlsx"},
                          extension_case{office_app::powerpoint, "talk.PPTX", "talk.PPTX.pptx"}})
        EXPECT_EQ(with_extension(c.typed, c.app), c.used) << c.typed;
}

TEST(ExportOptions, NumbersAsTheFieldsReadThem) {
    struct length_case {
        const char* text;
        double lower_bound_point_01;
        double lower_bound_zero;
    };
    // read_length trims spaces and accepts exponents and negatives but not a decimal comma.
    // Unreadable or empty text gives 0 when the second argument is false and -1 when it is true,
    // while a real 0 gives 0 either way.
    for (const auto& c :
         {length_case{" 0.4 ", 0.4, 0.4}, length_case{"1e1", 10, 10}, length_case{"abc", 0, -1},
          length_case{"", 0, -1}, length_case{"-0.5", -0.5, -0.5}, length_case{"0,4", 0, -1},
          length_case{"0", 0, 0}}) {
        EXPECT_DOUBLE_EQ(read_length(c.text, false), c.lower_bound_point_01) << c.text;
        EXPECT_DOUBLE_EQ(read_length(c.text, true), c.lower_bound_zero) << c.text;
    }
    // read_integer trims spaces and takes a leading sign, but gives 0 for a fraction, for letters
    // and for 99999999999.
    for (const auto& [text, value] : {std::pair{"2000", 2000},
                                      {" 8 ", 8},
                                      {"8.5", 0},
                                      {"x", 0},
                                      {"-3", -3},
                                      {"+7", 7},
                                      {"99999999999", 0}})
        EXPECT_EQ(read_integer(text), value) << text;
}

TEST(ExportOptions, DefaultsAndStartValuesOfEachDialog) {
    // Visio's paths come from the program folder: stencils and template under stencil/, output
    // under output/.
    const export_form visio = default_form(office_app::visio, program);
    EXPECT_EQ(visio.stenpath_withcode, "/opt/quill/stencil/qmf_withcode.vssx");
    EXPECT_EQ(visio.stenpath_withoutcode, "/opt/quill/stencil/qmf_withoutcode.vssx");
    EXPECT_EQ(visio.temlpath, "/opt/quill/stencil/q2m.vsdx");
    EXPECT_EQ(visio.outpath, "/opt/quill/output/");
    // Gathered in field order so one comparison checks all eight number texts.
    const std::vector<std::string> visio_numbers{visio.maxwidth, visio.maxheight, visio.distance,
                                                 visio.cheight,  visio.charlimit, visio.hdistance,
                                                 visio.hfont,    visio.wfont};
    EXPECT_EQ(visio_numbers,
              (std::vector<std::string>{"1", "0.4", "0.4", "0.5", "2000", "0.2", "0.12", "0.07"}));
    // Excel, PowerPoint and Word share these size, page, font and fill defaults, and each takes
    // its own template from stencil/.
    for (const auto& [app, file] : {std::pair{office_app::excel, "qmf.xlsx"},
                                    {office_app::powerpoint, "qmf.pptx"},
                                    {office_app::word, "qmf.docx"}}) {
        const export_form f = default_form(app, program);
        EXPECT_EQ(f.temlpath, std::string("/opt/quill/stencil/") + file);
        EXPECT_EQ(f.maxwidth, "1.2");
        EXPECT_EQ(f.maxheight, "0.55");
        EXPECT_EQ(f.pagewidth, "8");
        EXPECT_EQ(f.pageheight, "11");
        EXPECT_EQ(f.font_name, "Arial");
        EXPECT_EQ(f.font_size, 8);
        EXPECT_EQ(f.fill_colour, 15780518u);
    }
    // Check boxes: Word shows keyword and line numbers instead of code and
    // starts with its page size on.
    struct boxes {
        office_app app;
        bool keyword, lineno, statement, pagesize;
    };
    for (const auto& b : {boxes{office_app::visio, false, false, true, false},
                          boxes{office_app::excel, false, false, true, false},
                          boxes{office_app::powerpoint, false, false, true, false},
                          boxes{office_app::word, true, true, false, true}}) {
        const export_form f = default_form(b.app, program);
        EXPECT_EQ(f.cb_keyword, b.keyword);
        EXPECT_EQ(f.cb_lineno, b.lineno);
        EXPECT_EQ(f.cb_statement, b.statement);
        EXPECT_EQ(f.cb_pagesize, b.pagesize);
        // cb_charlimit, cb_setpheight, cb_onlyheight, cb_setpwidth and cb_onlywidth start checked
        // in all four dialogs, and cb_centerdraw starts unchecked.
        EXPECT_TRUE(f.cb_charlimit && f.cb_setpheight && f.cb_onlyheight && f.cb_setpwidth &&
                    f.cb_onlywidth);
        EXPECT_FALSE(f.cb_centerdraw);
    }
    // The form keeps the keyword table's empty slot 23 and "True" at 28.
    EXPECT_EQ(default_form(office_app::excel, program).keywords[23], "");
    EXPECT_EQ(default_form(office_app::excel, program).keywords[28], "True");
}

TEST(ExportOptions, SettingsRoundTripInTheirSections) {
    fixtures::temp_folder dir;
    const std::string file = (dir.path / "qpd.ini").string();
    {
        // All four apps write into the one settings object, each under its own section, and the
        // file is saved once after the loop.
        ini_file settings(file);
        for (office_app app :
             {office_app::visio, office_app::word, office_app::excel, office_app::powerpoint}) {
            export_form f = default_form(app, program);
            f.maxwidth = "2.5";
            f.keywords[35] = "Repeat";
            f.outpath = "/tmp/out/";
            f.font_name = "DejaVu Sans";
            f.font_size = 11;
            f.fill_colour = 255;
            f.hfont = "0.2";
            f.pagewidth = "9";
            f.cb_centerdraw = true; // check boxes are not stored
            write_settings(settings, app, f);
        }
        ASSERT_TRUE(settings.save());
    }
    ini_file settings(file);
    ASSERT_TRUE(settings.load());
    // The keys of each section, as the text stores them.
    EXPECT_EQ(settings.read_string("visio", "stencil_without"),
              "/opt/quill/stencil/qmf_withoutcode.vssx");
    EXPECT_EQ(settings.read_string("visio", "hfont"), "0.2");
    // Keys are not field names. The excel section stores font_name under hfont, word stores
    // font_size under wfont and powerpoint stores fill_colour under bgcolor, while visio's hfont
    // holds the hfont field.
    EXPECT_EQ(settings.read_string("excel", "hfont"), "DejaVu Sans");
    EXPECT_EQ(settings.read_int("word", "wfont", 0), 11);
    EXPECT_EQ(settings.read_int("powerpoint", "bgcolor", 0), 255);
    // pagewidth is written for word but not for excel.
    EXPECT_FALSE(settings.has_key("excel", "pagewidth"));
    EXPECT_EQ(settings.read_string("word", "pagewidth"), "9");
    // Keywords are stored with their index as the key.
    EXPECT_EQ(settings.read_string("visio", "35"), "Repeat");
    for (office_app app :
         {office_app::visio, office_app::word, office_app::excel, office_app::powerpoint}) {
        export_form f = default_form(app, program);
        // Reading back puts each app's stored values over fresh defaults. Keyword 0 stays Start
        // since only 35 was changed, and cb_centerdraw comes back false because check boxes are
        // not written.
        read_settings(settings, app, program, f);
        EXPECT_EQ(f.maxwidth, "2.5");
        EXPECT_EQ(f.keywords[35], "Repeat");
        EXPECT_EQ(f.keywords[0], "Start");
        EXPECT_EQ(f.outpath, "/tmp/out/");
        EXPECT_FALSE(f.cb_centerdraw);
        // Font name, size and colour are compared only for the three apps other than visio.
        if (app != office_app::visio) {
            EXPECT_EQ(f.font_name, "DejaVu Sans");
            EXPECT_EQ(f.font_size, 11);
            EXPECT_EQ(f.fill_colour, 255u);
        }
    }
    // Missing keys give the defaults.
    export_form f;
    // An ini_file with an empty name that was never loaded has no keys, so every field takes its
    // default, even on a default-constructed form.
    read_settings(ini_file(""), office_app::excel, program, f);
    EXPECT_EQ(f.maxheight, "0.55");
    EXPECT_EQ(f.font_size, 8);
}

TEST(ExportOptions, DefaultButtonsAndKeywordResets) {
    export_form v = default_form(office_app::visio, program);
    v.stenpath_withcode = v.temlpath = v.maxwidth = v.distance = v.hfont = "changed";
    // The upper defaults restore the stencil paths and maxwidth. temlpath belongs to the lower
    // group and stays changed until apply_lower_defaults runs.
    apply_upper_defaults(office_app::visio, program, v);
    EXPECT_EQ(v.stenpath_withcode, "/opt/quill/stencil/qmf_withcode.vssx");
    EXPECT_EQ(v.maxwidth, "1");
    EXPECT_EQ(v.temlpath, "changed"); // the lower group's
    apply_lower_defaults(office_app::visio, program, v);
    EXPECT_EQ(v.temlpath, "/opt/quill/stencil/q2m.vsdx");
    EXPECT_EQ(v.distance, "0.4");
    EXPECT_EQ(v.hfont, "0.12");

    for (office_app app : {office_app::excel, office_app::word, office_app::powerpoint}) {
        export_form f = default_form(app, program);
        f.maxwidth = f.charlimit = f.font_name = f.cheight = "changed";
        f.font_size = 20;
        f.fill_colour = 1;
        // For these three apps the upper group always resets maxwidth, font name and font size. It
        // resets charlimit only for excel and fill_colour only for powerpoint. cheight waits for
        // the lower group in each.
        apply_upper_defaults(app, program, f);
        EXPECT_EQ(f.maxwidth, "1.2");
        EXPECT_EQ(f.font_name, "Arial");
        EXPECT_EQ(f.font_size, 8);
        EXPECT_EQ(f.charlimit, app == office_app::excel ? "2000" : "changed");
        EXPECT_EQ(f.fill_colour, app == office_app::powerpoint ? 15780518u : 1u);
        EXPECT_EQ(f.cheight, "changed");
        apply_lower_defaults(app, program, f);
        EXPECT_EQ(f.cheight, "0.5");
    }
    // The start text becomes the routine's name.
    export_form f = default_form(office_app::visio, program);
    f.keywords[1] = "Do it";
    // export_keywords puts a non-empty routine name in slot 0 and leaves the other slots as the
    // form has them.
    EXPECT_EQ(export_keywords(f, "")[0], "Start");
    EXPECT_EQ(export_keywords(f, "main")[0], "main");
    EXPECT_EQ(export_keywords(f, "main")[1], "Do it");
}

TEST(ExportOptions, PassingChecksGiveThePathsToExportWith) {
    const std::tm now = at(2024, 5, 6, 7, 8, 9);
    // The first function accepts only paths ending in .vssx, qmf.pptx or q2m.vsdx. The second
    // accepts only "/out/", the output folder as it reads once the checks add the trailing slash.
    file_probe files{[](const std::string& p) {
                         return p.ends_with(".vssx") || p.ends_with("qmf.pptx") ||
                                p.ends_with("q2m.vsdx");
                     },
                     [](const std::string& p) { return p == "/out/"; }};
    export_form v = default_form(office_app::visio, program);
    v.outpath = " /out ";
    v.outname = " chart ";
    // The checks trim the path and the name, add the slash and the extension, and write both back
    // into the form, so output_path is "/out/" + "chart.vsdx".
    const check_report r = run_start_checks(office_app::visio, v, program, files, now);
    ASSERT_TRUE(r.passed);
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(r.output_path, "/out/chart.vsdx");
    EXPECT_EQ(v.outpath, "/out/");
    EXPECT_EQ(v.outname, "chart.vsdx");
    EXPECT_EQ(r.stencil_path, "/opt/quill/stencil/qmf_withcode.vssx");
    // char_limit is read from the charlimit text while cb_charlimit is on, and is -1 once it is
    // off.
    EXPECT_EQ(r.char_limit, 2000);
    v.cb_charlimit = false;
    v.outname = "other";
    EXPECT_EQ(run_start_checks(office_app::visio, v, program, files, now).char_limit, -1);

    export_form p = default_form(office_app::powerpoint, program);
    p.outpath = "/out";
    p.outname = "talk";
    p.cb_pagesize = true;
    // PowerPoint also gets a companion path in the same folder: the time stamp with seconds, a
    // dash, then the output name. page_width and page_height are the defaults 8 and 11 because
    // cb_pagesize is on.
    const check_report pr = run_start_checks(office_app::powerpoint, p, program, files, now);
    ASSERT_TRUE(pr.passed);
    EXPECT_EQ(pr.output_path, "/out/talk.pptx");
    EXPECT_EQ(pr.companion_path, "/out/24-5-6-7-8-9-talk.pptx");
    EXPECT_EQ(pr.page_width, 8);
    EXPECT_EQ(pr.page_height, 11);

    // No template: a new document, and no output file prepared.
    export_form w = default_form(office_app::word, program);
    w.temlpath = "  ";
    const check_report wr = run_start_checks(office_app::word, w, program, files, now);
    ASSERT_TRUE(wr.passed);
    // A path of only spaces trims to empty, and the report gives it back empty.
    EXPECT_EQ(wr.template_path, "");
    EXPECT_EQ(wr.output_path, "");
    EXPECT_EQ(wr.companion_path, "");
}
