// Building the box diagram of a large chart: one editor control per cell.
#include "tests/support/chart_fixture.h"
#include "editor/colourings.h"
#include "boxview/flowchartpage.h"
#include "editor/mysynedit.h"
#include "layout/xmls2script.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// About `cells` cells: conditionals with one call each (test, call, junction),
// a comment before every tenth.
std::string conditionals(int cells) {
    std::string body;
    for (int i = 0; i * 3 < cells; ++i) {
        if (i % 10 == 0) body += "    // step " + std::to_string(i) + "\n";
        body += "    if (count_" + std::to_string(i) + " > limit) adjust(" + std::to_string(i) +
                ", count);\n";
    }
    return body;
}

void BM_BuildBoxDiagram(benchmark::State& state) {
    const std::string body = conditionals(static_cast<int>(state.range(0)));
    quill::TMySynEdit doc;
    doc.load_text("void run() {\n" + body + "}\n");
    doc.chart = quill::fixtures::converted_chart(body);
    doc.set_colouring(quill::HighlighterOfIndex(doc.chart.language_index));
    doc.set_bookmark(quill::TMySynEdit::begin_mark, 1, 2);
    quill::txml2script engine;
    engine.load_document(doc.chart);
    doc.chart.grid_script = engine.build_script(0);
    quill::TFlowchartBoxPage page(nullptr, &engine);
    page.resize(800, 600);
    for (auto _ : state) {
        page.build(&doc, 0, QStringLiteral("run"), 0);
        // What the event loop does before the page shows: polish and lay out.
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(page.panel()->managed_objects().size());
    }
    state.counters["cells"] = static_cast<double>(doc.chart.box_tables.cells.size());
    state.counters["boxes"] = static_cast<double>(page.panel()->managed_objects().size());
}
BENCHMARK(BM_BuildBoxDiagram)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
