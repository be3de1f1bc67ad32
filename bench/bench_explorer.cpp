// The code explorer's analysis: the procedure lexers over large generated files.
#include "explorer/proclexer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A C file of about `bytes` bytes: a class with members, structs with
// initialisers, comments, preprocessor lines and many functions with nested blocks.
std::string c_file(std::size_t bytes) {
    // The text opens with an include, a comment and a class with an inline member, before the
    // first generated routine.
    std::string text = "#include <stdio.h>\n/* generated */\nclass Shape {\npublic:\n"
                       "    Shape();\n    virtual ~Shape();\n    int area() const { return 0; }\n"
                       "};\n";
    // Appends whole groups until the size reaches bytes, so the file may pass bytes by up to one
    // group; each group has a line comment, a #define, a struct initialiser, a free function and a
    // Shape member function.
    for (int i = 0; text.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        text += "// routine " + n + "\n#define LIMIT" + n + " " + n + "\n";
        text += "static struct point p" + n + " = { 1, 2 };\n";
        // The body puts braces inside a character literal and a string, where they neither open
        // nor close a block.
        text += "int compute" + n +
                "(int a, const char* s)\n{\n"
                "    int total = 0;\n"
                "    for (int k = 0; k < a; ++k) {\n"
                "        if (s[k] == '{') { total += k; } else { total -= 1; }\n"
                "    }\n"
                "    printf(\"%d }\\n\", total);\n"
                "    return total;\n}\n";
        text += "void Shape::draw" + n + "(int x) {\n    while (x > 0) { --x; }\n}\n\n";
    }
    return text;
}

void BM_ExplorerCppLexer5MB(benchmark::State& state) {
    // 5 MiB of text, built once before timing.
    const std::string text = c_file(std::size_t{5} * 1024 * 1024);
    std::size_t routines = 0;
    for (auto _ : state) {
        // The lexer is constructed inside the loop, so each iteration times construction, Execute
        // and parse_routines together.
        quill::TCppProcLexer lexer(text, quill::explorer_time_limit_ms);
        lexer.Execute();
        // Only the count from the last iteration is kept for the counter; DoNotOptimize keeps the
        // call from being dropped.
        routines = quill::parse_routines(lexer.result()).size();
        benchmark::DoNotOptimize(routines);
    }
    state.counters["routines"] = static_cast<double>(routines);
    // Multiplies in size_t, then reports iterations times the file size as bytes processed.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ExplorerCppLexer5MB)->Unit(benchmark::kMillisecond);

// A Pascal unit of about 5 MB with many methods.
void BM_ExplorerPascalLexer5MB(benchmark::State& state) {
    // The unit is built inside the benchmark function but before the timed loop; each group adds a
    // method of TThing with a FOR loop and a CASE, and a free function.
    std::string text = "unit Big;\ninterface\ntype\n  TThing = class\n    procedure Run;\n  end;\n"
                       "implementation\n";
    for (int i = 0; text.size() < std::size_t{5} * 1024 * 1024; ++i) {
        const std::string n = std::to_string(i);
        text += "procedure TThing.Step" + n +
                "(A: Integer);\nvar\n  K: Integer;\nbegin\n"
                "  for K := 1 to A do\n  begin\n    case K of\n      1: Run;\n    end;\n"
                "  end;\nend;\n\nfunction Twice" +
                n +
                "(X: Integer): Integer;\nbegin\n"
                "  Result := 2 * X;\nend;\n\n";
    }
    // Closes the unit once the size reaches 5 MiB.
    text += "end.\n";
    std::size_t routines = 0;
    for (auto _ : state) {
        quill::TPasProcLexer lexer(text, quill::explorer_time_limit_ms);
        lexer.Execute();
        routines = quill::parse_routines(lexer.result()).size();
        benchmark::DoNotOptimize(routines);
    }
    state.counters["routines"] = static_cast<double>(routines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ExplorerPascalLexer5MB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
