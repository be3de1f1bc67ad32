// From a click in the code to a filled flowchart grid, in the desktop program
// on Qt's offscreen platform: a 50,000-line C file of ten 5,000-line functions.
#include "workspace/application.h"
#include "workspace/datamod.h"
#include "workspace/flowdriver.h"
#include "flowchart/flowgrid.h"
#include "editor/mysynedit.h"
#include "explorer/proclexer.h"
#include "workspace/umainform.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// One function of `lines` lines: loops, branches and plain statements.
std::string function_text(int index, int lines) {
    std::string out = "int work" + std::to_string(index) + "(int n)\n{\n    int s = 0;\n";
    int written = 3;
    for (int k = 0; written + 8 < lines; ++k) {
        out += "    for (int i = 0; i < n; i++) {\n"
               "        if (i % " + std::to_string(k % 7 + 2) + " == 0) {\n"
               "            s += i;\n"
               "        } else {\n"
               "            s -= 1;\n"
               "        }\n"
               "    }\n";
        written += 7;
    }
    while (written + 2 < lines) {
        out += "    s++;\n";
        ++written;
    }
    out += "    return s;\n}\n";
    return out;
}

void BM_ClickToFilledGrid(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    std::string text;
    for (int f = 0; f < 10; ++f)
        text += function_text(f, 5000);
    quill::TMainform main;
    new quill::TeditorDataModule(&main);
    main.resize(1200, 800);
    main.show();
    quill::TMySynEdit* ed = main.NewEditor();
    main.LanguageChosen(2);
    ed->load_text(text);
    ed->chart.chart_level = level;
    // The explorer has read the file before the user clicks.
    quill::TCppProcLexer lexer(text, quill::explorer_time_limit_ms);
    lexer.Execute();
    const auto routines = quill::parse_routines(lexer.result());
    quill::TFlowDriver* driver = main.driver();
    driver->routine_at_line = [&](int line, quill::routine_lines& out) {
        const int i = quill::routine_at_line(routines, line);
        if (i < 0) return false;
        const auto& r = routines[static_cast<size_t>(i)];
        out = {QString::fromStdString(r.name), r.declaration_line, r.first_body_line,
               r.last_body_line};
        return true;
    };
    const int line = 5 * 5000 + 100; // inside the sixth function
    for (auto _ : state) {
        ed->clear_bookmark(quill::TMySynEdit::begin_mark);
        ed->clear_bookmark(quill::TMySynEdit::end_mark);
        ed->chart.chart_level = level;
        ed->set_caret(1, line);
        driver->editor_click(ed);
        benchmark::DoNotOptimize(main.flowchart_grid()->row_count());
    }
    // The routine charted by each click, as the conversions count their input.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(function_text(5, 5000).size()));
    state.counters["grid_rows"] = main.flowchart_grid()->row_count();
    state.counters["grid_cols"] = main.flowchart_grid()->col_count();
    if (ed->chart.grid_script.empty()) state.SkipWithError("no chart");
    for (int i = 0; i < main.EditorCount(); ++i)
        main.EditorAt(i)->setModified(false);
}
BENCHMARK(BM_ClickToFilledGrid)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    quill::TApplication app(argc, argv);
    // The benchmark's window opens no first-start sample.
    quill::TMainform::set_first_start_sample_default(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
