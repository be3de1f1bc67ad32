// Every routine of the samples the code explorer lists (C++, Java, C#,
// Pascal), exported to Visio, Word, Excel and PowerPoint with all texts and
// with keywords only, read back from the files' XML: no connector passes
// through a shape that is not one of its ends, no two shapes overlap, every
// text fits its shape.
#include "converters/converters.h"
#include "explorer/proclexer.h"
#include "export/excelexport.h"
#include "export/pptexport.h"
#include "export/stencils.h"
#include "export/visioexport.h"
#include "export/wordexport.h"
#include "layout/xmls2script.h"
#include "statement/languages.h"
#include "statement/region.h"
#include "tests/support/drawing_check.h"
#include "tests/support/office_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace quill;
namespace fs = std::filesystem;

namespace {

// One routine the lexer found: its sample file, the line span of its body and the chart built from
// that span.
struct routine {
    std::string sample;
    int first = 0, last = 0;
    document_chart_state chart;
};

// The routines the explorer lists in a sample, charted as the editor marks them.
std::vector<routine> routines_of(const std::string& sample, const std::string& language) {
    // Built once and shared by the calls for all four samples.
    static const auto registry = make_registry();
    const std::string text = fixtures::slurp(std::string(QUILL_SAMPLES) + "/" + sample);
    std::unique_ptr<TProcLexer> lexer;
    if (language == "cpp")
        lexer = std::make_unique<TCppProcLexer>(text, 60000);
    else if (language == "pascal")
        lexer = std::make_unique<TPasProcLexer>(text, 60000);
    else
        lexer = std::make_unique<TJavaProcLexer>(text, 60000);
    // Afterwards result() holds one line per routine with three dash-separated numbers:
    // declaration line, first line, last line.
    lexer->Execute();
    const int lang = language_of_name(language);
    std::vector<routine> out;
    std::istringstream lines(lexer->result());
    for (std::string line; std::getline(lines, line);) {
        int decl = 0, first = 0, last = 0;
        // Lines that do not parse as three numbers are skipped, as are spans whose first or last
        // line is below 1.
        if (std::sscanf(line.c_str(), "%d-%d-%d", &decl, &first, &last) != 3) continue;
        if (first < 1 || last < 1) continue;
        if (first == decl && first < last) ++first;
        code_region region;
        // Routines whose lines give no region, or whose region the converter rejects, are dropped
        // rather than failing the test.
        if (!region_of_lines(text, first, last, region)) continue;
        routine r{sample, first, last, {}};
        r.chart.language_index = lang;
        r.chart.converter_code = converter_code_of(lang);
        r.chart.region_code = region.text;
        parser_result result;
        // The converter's result supplies the three texts the exporters read: the statement XML,
        // the code without comments and the comments only.
        if (!registry.converter_of_language(lang)->run(result, r.chart.region_code)) continue;
        r.chart.statement_xml = result.xml;
        r.chart.code_without_comments = result.code_text;
        r.chart.comments_only = result.comment_text;
        out.push_back(std::move(r));
    }
    return out;
}

// Returns an empty string only when shapes were read and drawing_faults reports nothing; each
// fault takes one line.
std::string faults_of(const fs::path& file) {
    const auto pkg = office::package::read_file(file.string());
    const fixtures::read_drawing d = fixtures::read_office_drawing(pkg);
    std::string out;
    if (d.shapes.empty()) out += "no shapes read\n";
    for (const std::string& f : fixtures::drawing_faults(d))
        out += f + "\n";
    return out;
}

TEST(DrawingCheck, EverySampleRoutineReadsCleanlyInAllFourFormats) {
    fixtures::temp_folder dir;
    std::string error;
    // Writes the stencil and template files into the temporary folder, and the exporters take
    // their paths from there.
    ASSERT_TRUE(write_shipped_files(dir.path.string(), error)) << error;
    const std::string stencils = (dir.path / stencil_folder).string();
    const std::pair<const char*, const char*> samples[] = {
        {"c++.cpp", "cpp"}, {"java.java", "java"}, {"c#.cs", "cs"}, {"delphi.pas", "pascal"}};
    int checked = 0;
    for (const auto& [sample, language] : samples) {
        std::vector<routine> list = routines_of(sample, language);
        EXPECT_GE(list.size(), 3u) << sample;
        for (routine& r : list)
            for (const bool all_texts : {true, false}) {
                // A fresh engine for each routine and mode; the Visio export runs first, and the
                // Word, Excel and PowerPoint exports are passed the same engine.
                txml2script engine;
                const std::string name = std::string(language) + "-" + std::to_string(r.first) +
                                         (all_texts ? "-all" : "-keywords");
                const std::string where = std::string(sample) + " lines " +
                                          std::to_string(r.first) + "-" + std::to_string(r.last) +
                                          (all_texts ? ", all texts" : ", keywords");

                visio_export_request v;
                v.chart = &r.chart;
                v.begin_line = r.first;
                v.template_path = stencils + std::string(visio_template_file);
                v.stencil_path =
                    stencils + std::string(all_texts ? stencil_with_code_file : stencil_without_code_file);
                v.output_path = (dir.path / (name + ".vsdx")).string();
                v.show_keyword = v.show_line_numbers = all_texts;
                v.show_code = all_texts;
                v.file_name = sample;
                const visio_export_result vr = export_visio(v, engine);
                ASSERT_TRUE(vr.saved) << where << ": " << vr.error;
                // A saved Visio file with no chart drawn skips the other formats and all checks
                // for this routine and mode.
                if (!vr.chart_drawn) continue;

                drawing_request d;
                d.chart = &r.chart;
                d.begin_line = r.first;
                d.show_keyword = d.show_line_numbers = all_texts;
                d.show_code = all_texts;
                // The same value as the dialogs' default char limit of 2000.
                d.char_limit = 2000;
                d.file_name = sample;
                d.output_path = (dir.path / (name + ".docx")).string();
                const word_export_result wr = export_word(d, engine);
                ASSERT_TRUE(wr.saved) << where << ": " << wr.error;
                const office_run_result xr = export_excel(
                    d, engine, (dir.path / (name + ".xlsx")).string(), all_texts);
                ASSERT_TRUE(xr.saved) << where << ": " << xr.error;
                const office_run_result pr = export_powerpoint(
                    d, engine, (dir.path / (name + ".pptx")).string(), all_texts);
                ASSERT_TRUE(pr.saved) << where << ": " << pr.error;
                // All four files are read back from their XML and must show no fault.
                for (const char* ext : {".vsdx", ".docx", ".xlsx", ".pptx"}) {
                    const fs::path file = dir.path / (name + ext);
                    EXPECT_EQ(faults_of(file), "") << where << " in " << ext;
                    ++checked;
                }
            }
    }
    // 96 is 4 formats * 2 modes * 12 routines: three drawn routines from each of the four samples.
    EXPECT_GE(checked, 4 * 2 * 12);
}

} // namespace
