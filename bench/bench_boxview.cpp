// The box diagram of large charts: building it, and one wheel step of a view
// scrolled to the middle of a 6,000-statement routine. Peak memory is the
// process's, so run one benchmark per process (--benchmark_filter) to read it.
#include "tests/support/chart_fixture.h"
#include "editor/colourings.h"
#include "boxview/flowchartpage.h"
#include "editor/mysynedit.h"
#include "layout/xmls2script.h"
#include "export/boxtexts.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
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

// A routine of about `statements` statements: groups of fifteen with a
// conditional with else, a for loop, a while loop, a switch, calls and a comment.
std::string routine(int statements) {
    std::string body;
    for (int g = 0; g * 15 < statements; ++g) {
        const std::string n = std::to_string(g);
        body += "    // group " + n + ": fold the values in\n"
                "    total = total + values[" + n + " % 64];\n"
                "    if (total > limit) {\n"
                "        total = total - limit;\n"
                "        resets = resets + 1;\n"
                "    } else {\n"
                "        spare = spare + 1; /* unused */\n"
                "    }\n"
                "    for (int k = 0; k < " + n + " % 7; k++) {\n"
                "        acc = acc + k * " + n + ";\n"
                "    }\n"
                "    while (acc > 1000) acc = acc / 2;\n"
                "    switch (" + n + " % 3) {\n"
                "    case 0: log_value(" + n + "); break;\n"
                "    default: skip(" + n + "); break;\n"
                "    }\n"
                "    call_step(" + n + ", total);\n";
    }
    return body;
}

double peak_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A document holding the routine `run` with `body`, charted at level 0.
struct charted_document {
    quill::TMySynEdit doc;
    quill::txml2script engine;
    explicit charted_document(const std::string& body) {
        doc.load_text("void run() {\n" + body + "}\n");
        doc.chart = quill::fixtures::converted_chart(body);
        doc.set_colouring(quill::HighlighterOfIndex(doc.chart.language_index));
        doc.set_bookmark(quill::TMySynEdit::begin_mark, 1, 2);
        engine.load_document(doc.chart);
        doc.chart.grid_script = engine.build_script(0);
    }
};

void build_benchmark(benchmark::State& state, const std::string& body) {
    charted_document d(body);
    quill::TFlowchartBoxPage page(nullptr, &d.engine);
    page.resize(800, 600);
    for (auto _ : state) {
        page.build(&d.doc, 0, QStringLiteral("run"), 0);
        // What the event loop does before the page shows: polish and lay out.
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(page.panel()->managed_objects().size());
    }
    state.counters["cells"] = static_cast<double>(d.doc.chart.box_tables.cells.size());
    state.counters["boxes"] = static_cast<double>(page.panel()->managed_objects().size());
    state.counters["peak_MB"] = peak_megabytes();
}

void BM_BuildBoxDiagram(benchmark::State& state) {
    build_benchmark(state, conditionals(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_BuildBoxDiagram)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BuildRoutineBoxDiagram(benchmark::State& state) {
    build_benchmark(state, routine(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_BuildRoutineBoxDiagram)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The part of a build without widgets: layout tables, box texts, grid sizes.
void BM_PlanRoutine(benchmark::State& state) {
    charted_document d(routine(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        quill::txml2script engine;
        engine.load_document(d.doc.chart);
        engine.build_tables(0, true);
        const auto texts = quill::compose_box_texts(d.doc.chart, engine.cells, 2, 0, "run");
        const auto grid = quill::size_box_grid(engine.cells, texts, engine.col_count,
                                               engine.row_count, engine.col_offset);
        benchmark::DoNotOptimize(grid.row_centre.data());
        state.counters["cells"] = static_cast<double>(engine.cells.size());
    }
}
BENCHMARK(BM_PlanRoutine)->Arg(6000)->Unit(benchmark::kMillisecond);

// Counts the paint events a widget receives.
struct paint_counter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Building the routine's diagram on a shown page until its first screen is painted.
void BM_ShowRoutineBoxDiagram(benchmark::State& state) {
    charted_document d(routine(static_cast<int>(state.range(0))));
    quill::TFlowchartBoxPage page(nullptr, &d.engine);
    page.resize(800, 600);
    page.show();
    paint_counter counter;
    page.panel()->installEventFilter(&counter);
    for (auto _ : state) {
        page.build(&d.doc, 0, QStringLiteral("run"), 0);
        QCoreApplication::processEvents();
    }
    state.counters["paints"] = counter.paints;
    state.counters["peak_MB"] = peak_megabytes();
}
BENCHMARK(BM_ShowRoutineBoxDiagram)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(5);

// One wheel step (three lines) of the shown view, with the repaint it causes;
// steps alternate down and up, so every step stays in the middle.
void BM_ScrollStep(benchmark::State& state) {
    charted_document d(routine(static_cast<int>(state.range(0))));
    quill::TFlowchartBoxPage page(nullptr, &d.engine);
    page.resize(800, 600);
    page.show();
    page.build(&d.doc, 0, QStringLiteral("run"), 0);
    QCoreApplication::processEvents();
    QScrollBar* v = page.verticalScrollBar();
    v->setValue(v->maximum() / 2);
    QCoreApplication::processEvents();
    QWidget* viewport = page.viewport();
    const QPointF at(viewport->width() / 2, viewport->height() / 2);
    paint_counter counter;
    page.panel()->installEventFilter(&counter);
    int direction = -1;
    for (auto _ : state) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * direction),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        QCoreApplication::processEvents();
        direction = -direction;
    }
    state.counters["position"] = v->value();
    state.counters["paints_per_step"] =
        static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = peak_megabytes();
}
BENCHMARK(BM_ScrollStep)->Arg(6000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
