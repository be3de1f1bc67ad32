// The Word export of a 2,000-cell chart: cell texts, grid, the drawing of
// shapes and glued connectors, the template's placeholders and page, the
// group anchored in the body and the saved package. The Part's way went
// through PowerPoint and the clipboard, one automation call per shape.
#include "export/stencils.h"
#include "export/wordexport.h"
#include "layout/xmls2script.h"
#include "tests/support/chart_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// About `cells` cells: a conditional call and a statement after it (test,
// call, junction, statement).
std::string conditionals(int cells) {
    std::string body;
    for (int i = 0; i * 4 < cells; ++i)
        body += "    if (count_" + std::to_string(i) + " > limit) adjust(" + std::to_string(i) +
                ", count);\n    total += count_" + std::to_string(i) + ";\n";
    return body;
}

void BM_WordExport(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "quill-bench-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    std::string error;
    if (!quill::write_shipped_files(dir.string(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    quill::document_chart_state chart =
        quill::fixtures::converted_chart(conditionals(static_cast<int>(state.range(0))));
    chart.chart_level = 0;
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
// Keywords and line numbers (the dialog's defaults), and with code.
BENCHMARK(BM_WordExport)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
