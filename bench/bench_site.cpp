// The whole-project site against one quillmap process per routine, side by
// side on the same routines: the 22 samples copied into a project, every
// routine charted as SVG. Both report routines per second (items_per_second).
#include "explorer/routinefinder.h"
#include "site/site.h"
#include "statement/languages.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn, so each quillmap process inherits this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Each sample file is copied into this many folders, so the project holds four times the samples'
// routines.
constexpr int copies = 4;

struct project {
    fs::path root;
    struct routine {
        std::string file;
        // first and last are the line range passed as --lines; first 0 means the whole file is
        // charted.
        int first, last;
    };
    std::vector<routine> routines; // as the site charts them
};

// Built once, on first use, through a function-local static, so both benchmarks chart the same
// copied files and routine list; the process id in the folder name keeps parallel runs apart, and
// remove_all clears leftovers first.
const project& the_project() {
    static const project p = [] {
        project out;
        out.root = fs::temp_directory_path() / ("quill-bench-site-" + std::to_string(::getpid()));
        fs::remove_all(out.root);
        for (int k = 0; k < copies; ++k) {
            const fs::path folder = out.root / "src" / ("copy" + std::to_string(k));
            fs::create_directories(folder);
            for (const auto& entry : fs::directory_iterator(QUILL_SAMPLES))
                fs::copy_file(entry.path(), folder / entry.path().filename());
        }
        quill::site_options options;
        options.sources = {(out.root / "src").string()};
        std::string error;
        // Each file the site would take is read whole, given a language from its extension and
        // text, and searched for routines; a file without a finder counts as one whole-file
        // routine, and routines whose last_body_line is 0 are left out.
        for (const auto& [file, shown] : quill::site_files(options, error)) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            const int language = quill::language_of_file(fs::path(file).extension().string(), text.str(), -1);
            auto finder = quill::make_routine_finder(language, text.str());
            if (finder == nullptr) {
                out.routines.push_back({file, 0, 0});
                continue;
            }
            finder->Execute();
            for (const quill::routine_entry& r : quill::parse_routines(finder->result()))
                if (r.last_body_line > 0)
                    out.routines.push_back({file, quill::marked_first_line(r), r.last_body_line});
        }
        return out;
    }();
    return p;
}

void BM_SitePerRoutine(benchmark::State& state) {
    const project& p = the_project();
    quill::site_options options;
    options.sources = {(p.root / "src").string()};
    options.output = (p.root / "site").string();
    // range(0) is the jobs setting, 1 or 2.
    options.jobs = static_cast<int>(state.range(0));
    int routines = 0;
    for (auto _ : state) {
        const quill::site_result result = quill::build_site(options);
        routines = result.routines;
        // DoNotOptimize keeps the build's file list observable so the build cannot be dropped.
        benchmark::DoNotOptimize(result.files.data());
    }
    // Items are routines, so items_per_second is routines charted per second, as in the process
    // benchmark.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * routines);
    state.counters["routines"] = routines;
}
// UseRealTime reports wall-clock time for the build rather than the calling thread's CPU time.
BENCHMARK(BM_SitePerRoutine)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// One `quillmap svg` process per routine, as a script would run it.
void BM_QuillmapProcessPerRoutine(benchmark::State& state) {
    const project& p = the_project();
    // Every process writes the same file, each one overwriting the last.
    const std::string output = (p.root / "one.svg").string();
    for (auto _ : state) {
        for (const project::routine& r : p.routines) {
            std::vector<std::string> args = {QUILL_QUILLMAP, "svg", r.file, "-o", output};
            // A whole-file routine is charted without --lines.
            if (r.first > 0) {
                args.push_back("--lines");
                args.push_back(std::to_string(r.first) + "-" + std::to_string(r.last));
            }
            std::vector<char*> argv;
            // argv points into the strings of args, so args must outlive posix_spawn; the array
            // ends with the null pointer spawn expects.
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            // File descriptor 2 of each child is opened on /dev/null, discarding quillmap's error
            // output.
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            pid_t pid = 0;
            // If any process cannot start, the whole benchmark is skipped and no throughput is
            // reported.
            if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
                posix_spawn_file_actions_destroy(&actions);
                state.SkipWithError("cannot start quillmap");
                return;
            }
            posix_spawn_file_actions_destroy(&actions);
            int status = 0;
            // Processes run one after another; the exit status is not checked, so a failed run
            // still counts as a routine.
            waitpid(pid, &status, 0);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(p.routines.size()));
    state.counters["routines"] = static_cast<double>(p.routines.size());
}
// One iteration is a full pass over every routine; wall time matters because the work happens in
// child processes.
BENCHMARK(BM_QuillmapProcessPerRoutine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // Removes the same pid-named folder the_project made; the error_code overload keeps a missing
    // folder from throwing.
    fs::remove_all(fs::temp_directory_path() / ("quill-bench-site-" + std::to_string(::getpid())), ec);
    return 0;
}
