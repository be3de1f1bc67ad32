// The Visio, Excel, PowerPoint and Word exports of a 2,000-cell chart: cell texts,
// grid, shapes, glued connectors, page fitting and the saved package. The
// automation way, one call after another, took at least 2,000 x 10 ms (+ 1 s
// for Visio).
#include "export/excelexport.h"
#include "export/pptexport.h"
#include "export/stencils.h"
#include "export/visioexport.h"
#include "export/wordexport.h"
#include "layout/xmls2script.h"
#include "tests/support/chart_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// About `cells` cells: a conditional call and a statement after it (test,
// call, junction, statement), with the same pattern in a third of them.
std::string conditionals(int cells) {
    std::string body;
    for (int i = 0; i * 4 < cells; ++i)
        body += "    if (count_" + std::to_string(i) + " > limit) adjust(" + std::to_string(i) +
                ", count);\n    total += count_" + std::to_string(i) + ";\n";
    return body;
}

// A fresh folder with the shipped templates and stencils; empty (and the
// benchmark skipped) when they cannot be written.
std::filesystem::path shipped_folder(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "quill-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return {};
    }
    std::string error;
    if (!quill::write_shipped_files(pattern, error)) {
        state.SkipWithError(error.c_str());
        return {};
    }
    return pattern;
}

// The chart of about `cells` cells, all levels open.
quill::document_chart_state chart_of(int cells) {
    quill::document_chart_state chart = quill::fixtures::converted_chart(conditionals(cells));
    chart.chart_level = 0;
    return chart;
}

void BM_VisioExport(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = shipped_folder(state);
    if (dir.empty()) return;
    quill::document_chart_state chart = chart_of(static_cast<int>(state.range(0)));
    quill::visio_export_request r;
    r.chart = &chart;
    r.template_path = (dir / quill::stencil_folder / quill::visio_template_file).string();
    r.stencil_path = (dir / quill::stencil_folder / quill::stencil_with_code_file).string();
    r.output_path = (dir / "big.vsdx").string();
    r.replace_output = true;
    r.file_name = "big.c";
    r.function_name = "run";
    quill::txml2script engine;
    int shapes = 0;
    for (auto _ : state) {
        const quill::visio_export_result done = quill::export_visio(r, engine);
        if (!done.saved) state.SkipWithError(done.error.c_str());
        shapes = done.shapes;
    }
    state.counters["cells"] = static_cast<double>(shapes);
    state.counters["bytes"] = static_cast<double>(fs::file_size(r.output_path));
    fs::remove_all(dir);
}
BENCHMARK(BM_VisioExport)->Arg(2000)->Unit(benchmark::kMillisecond);

// One run of the Excel (0) or PowerPoint (1) export on the shipped template.
void BM_DrawingExport(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = shipped_folder(state);
    if (dir.empty()) return;
    const bool excel = state.range(1) == 0;
    quill::document_chart_state chart = chart_of(static_cast<int>(state.range(0)));
    quill::drawing_request r;
    r.app = excel ? quill::office_app::excel : quill::office_app::powerpoint;
    r.chart = &chart;
    r.template_path = (dir / quill::stencil_folder /
                       (excel ? quill::workbook_template_file : quill::presentation_template_file))
                          .string();
    r.file_name = "big.c";
    r.function_name = "run";
    const std::string out = (dir / (excel ? "big.xlsx" : "big.pptx")).string();
    quill::txml2script engine;
    int shapes = 0;
    for (auto _ : state) {
        const quill::office_run_result done =
            excel ? quill::export_excel(r, engine, out, true, true)
                  : quill::export_powerpoint(r, engine, out, true, true);
        if (!done.saved) state.SkipWithError(done.error.c_str());
        shapes = done.shapes;
    }
    state.SetLabel(excel ? "xlsx" : "pptx");
    state.counters["cells"] = static_cast<double>(shapes);
    state.counters["bytes"] = static_cast<double>(fs::file_size(out));
    fs::remove_all(dir);
}
BENCHMARK(BM_DrawingExport)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

// The Word export: keywords and line numbers (the dialog's defaults), and
// with code; the group anchored in the body and the saved document.
void BM_WordExport(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = shipped_folder(state);
    if (dir.empty()) return;
    quill::document_chart_state chart = chart_of(static_cast<int>(state.range(0)));
    quill::drawing_request r;
    r.chart = &chart;
    r.template_path = (dir / quill::stencil_folder / quill::document_template_file).string();
    r.output_path = (dir / "big.docx").string();
    r.page_width = 8;
    r.page_height = 11;
    r.show_keyword = r.show_line_numbers = true;
    r.show_code = state.range(1) != 0;
    r.file_name = "big.c";
    r.function_name = "run";
    quill::txml2script engine;
    int shapes = 0;
    for (auto _ : state) {
        const quill::word_export_result done = quill::export_word(r, engine, true);
        if (!done.saved) state.SkipWithError(done.error.c_str());
        shapes = done.shapes;
    }
    state.counters["cells"] = static_cast<double>(shapes);
    state.counters["bytes"] = static_cast<double>(fs::file_size(r.output_path));
    fs::remove_all(dir);
}
BENCHMARK(BM_WordExport)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
