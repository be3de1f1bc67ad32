// Rebuilding the class diagram of a package of 1,000 classes on a real
// connect panel (offscreen): boxes with members, ancestor, interface and
// association lines, and the automatic layout (no stored layout), or the
// stored positions of every box read from the layout file.
#include "classdiagram/rtfddiagram.h"

#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A tree of ancestors (each class's ancestor among the earlier ones), every
// tenth class implementing one of 20 interfaces, and about 1.5 attributes
// typed with another class per class.
void fill(quill::TObjectModel& model, int classes, const QString& folder) {
    using namespace quill;
    model.root().set_settings_file((folder + QStringLiteral("/bench.kexPlan")).toStdString());
    TUnitPackage& p = model.root().add_unit_package("bench");
    std::vector<TInterface*> interfaces;
    for (int i = 0; i < 20; ++i)
        interfaces.push_back(&p.add_interface("Role" + std::to_string(i)));
    std::vector<TClass*> list;
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffffff; };
    for (int i = 0; i < classes; ++i) {
        TClass& c = p.add_class("Class" + std::to_string(i));
        if (i > 0 && next() % 4 != 0) c.set_ancestor(list[next() % list.size()]);
        if (i % 10 == 0) c.add_implements(*interfaces[next() % interfaces.size()]);
        for (int a = 0; a < 3; ++a) {
            TAttribute& attribute = c.add_attribute("field" + std::to_string(a));
            if (a < 1 || next() % 2 == 0)
                if (!list.empty()) attribute.set_type(list[next() % list.size()]);
        }
        c.add_operation("run").set_visibility(viPublic);
        list.push_back(&c);
    }
}

void BM_Rebuild(benchmark::State& state, bool stored) {
    QTemporaryDir dir;
    quill::TObjectModel model;
    fill(model, static_cast<int>(state.range(0)), dir.path());
    QScrollArea area;
    auto* panel = new quill::TConnectPanel(&area);
    area.setWidget(panel);
    quill::uml::TConfig config;
    config.DiSave = 0;
    config.DiShowAssoc = true;
    quill::uml::TRtfdDiagram diagram(model, panel, &config);
    diagram.show_package(model.root().find_unit_package("bench"));
    if (stored) {
        diagram.rebuild();
        diagram.store_layout();
    }
    for (auto _ : state) {
        if (!stored) QFile::remove(dir.path() + QStringLiteral("/bench.kexPlan"));
        diagram.rebuild();
        benchmark::DoNotOptimize(diagram.boxes().size());
    }
    state.counters["boxes"] = static_cast<double>(diagram.boxes().size());
    state.counters["lines"] = static_cast<double>(panel->connections().size());
}

} // namespace

BENCHMARK_CAPTURE(BM_Rebuild, laid_out, false)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rebuild, stored_layout, true)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
