// The documentation site of a 1,000-classifier model: 20 packages of 45
// classes and 5 interfaces, each class with an ancestor in its package, an
// interface, three typed attributes and four operations of two parameters,
// some types from the next package and some that no source defines. Written
// with the headless pictures, without pictures (pages and XMI alone), and,
// in the desktop build, with the class diagram's own pictures.
#include <benchmark/benchmark.h>

#include "docgen/boxpicturer.h"
#include "docgen/htmldocgen.h"
#ifdef QUILL_BENCH_DIAGRAMS
#include "docgen/gui/qtpicturer.h"
#include <QApplication>
#endif

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace quill;
namespace fs = std::filesystem;

namespace {

// 20 packages of 45 classes and 5 interfaces make the 1,000 classifiers.
constexpr int packages = 20;
constexpr int classes_per_package = 45;
constexpr int interfaces_per_package = 5;

std::unique_ptr<TObjectModel> MakeModel() {
    auto model = std::make_unique<TObjectModel>();
    // String and int are added to unknown() instead of to a package, and serve as attribute,
    // return and parameter types.
    TClass& string = model->unknown().add_class("String");
    TDataType& integer = model->unknown().add_data_type("int");
    // Pointers are kept per package because the second loop links each class to classes of the
    // next package, so every package must be filled first.
    std::vector<std::vector<TClass*>> classes(packages);
    std::vector<std::vector<TInterface*>> interfaces(packages);
    for (int p = 0; p < packages; ++p) {
        TUnitPackage& unit = model->root().add_unit_package("org.example.part" + std::to_string(p));
        for (int i = 0; i < interfaces_per_package; ++i) {
            TInterface& in = unit.add_interface("Service" + std::to_string(i));
            in.add_operation("serve").set_visibility(viPublic);
            interfaces[p].push_back(&in);
        }
        for (int c = 0; c < classes_per_package; ++c)
            classes[p].push_back(&unit.add_class("Widget" + std::to_string(c)));
    }
    for (int p = 0; p < packages; ++p) {
        // Wraps around, so package 19 takes its types from package 0.
        const auto& next = classes[(p + 1) % packages];
        for (int c = 0; c < classes_per_package; ++c) {
            TClass& k = *classes[p][c];
            // Ancestor (c - 1) / 2 forms a binary tree in each package: classes 1 and 2 descend
            // from 0, 3 and 4 from 1, and class 0 has none; the ancestor always has a lower index,
            // so there are no cycles.
            if (c > 0) k.set_ancestor(classes[p][(c - 1) / 2]);
            // Class c implements interface c % 5, so each interface has nine implementers.
            k.add_implements(*interfaces[p][c % interfaces_per_package]);
            for (int a = 0; a < 3; ++a) {
                TAttribute& attribute = k.add_attribute("field" + std::to_string(a));
                // Attribute a gets the TVisibility whose value is a, that is 0, 1 or 2.
                attribute.set_visibility(static_cast<TVisibility>(a));
                // field0 is a String; field1 and field2 take a class of the next package, for
                // example class 44's field1 is next[0].
                attribute.set_type(a == 0 ? static_cast<TClassifier*>(&string)
                                          : next[(c + a) % classes_per_package]);
            }
            for (int o = 0; o < 4; ++o) {
                TOperation& operation = k.add_operation("run" + std::to_string(o));
                operation.set_visibility(viPublic);
                // Odd operations return int and even ones a class of the next package, for example
                // run2 of class 10 returns next[12].
                operation.set_return_type(o % 2 ? static_cast<TClassifier*>(&integer)
                                                : next[(c + o) % classes_per_package]);
                operation.add_parameter("count").set_type(&integer);
                // When o is 0, "from" has the type of the class that owns the operation.
                operation.add_parameter("from").set_type(classes[p][(c + o) % classes_per_package]);
            }
        }
    }
    return model;
}

// A picturer that draws nothing: it only returns a picture named base + ".png" and writes no file.
struct no_pictures : TDiagramPicturer {
    TDiagramPicture draw(const TAbstractPackage&, const std::string&, const std::string& base,
                         const TBoxLink&, int) override {
        return {base + ".png"};
    }
};

void RunSite(benchmark::State& state, TDiagramPicturer& picturer, const TObjectModel& model) {
    const fs::path folder = fs::temp_directory_path() / "quill-bench-docgen";
    for (auto _ : state) {
        // The folder is emptied before each run, so every iteration writes a whole site from
        // scratch and the removal is part of the measured time.
        fs::remove_all(folder);
        THtmlDocGen generator(model, picturer);
        generator.run(folder.string());
    }
    std::uintmax_t bytes = 0;
    int files = 0;
    // Counts only entries directly in the folder, left by the last run; files in subfolders are
    // not counted.
    for (const auto& entry : fs::directory_iterator(folder)) {
        bytes += entry.file_size();
        ++files;
    }
    state.counters["files"] = files;
    state.counters["site_MB"] = static_cast<double>(bytes) / (1 << 20);
    // The site is removed once it has been counted.
    fs::remove_all(folder);
}

void BM_SiteHeadlessPictures(benchmark::State& state) {
    const auto model = MakeModel();
    TBoxPicturer picturer;
    RunSite(state, picturer, *model);
}
BENCHMARK(BM_SiteHeadlessPictures)->Unit(benchmark::kMillisecond);

void BM_SitePagesOnly(benchmark::State& state) {
    const auto model = MakeModel();
    no_pictures picturer;
    RunSite(state, picturer, *model);
}
BENCHMARK(BM_SitePagesOnly)->Unit(benchmark::kMillisecond);

#ifdef QUILL_BENCH_DIAGRAMS
void BM_SiteDiagramPictures(benchmark::State& state) {
    const auto model = MakeModel();
    // Relies on the QApplication that main creates when QUILL_BENCH_DIAGRAMS is defined; it runs
    // for a single iteration.
    TQtDiagramPicturer picturer(*model);
    RunSite(state, picturer, *model);
}
BENCHMARK(BM_SiteDiagramPictures)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

} // namespace

int main(int argc, char** argv) {
#ifdef QUILL_BENCH_DIAGRAMS
    // Set before QApplication is constructed, so that the application starts on the offscreen
    // platform and needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
