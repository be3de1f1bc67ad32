// Conversion throughput of the C/C++ converter on generated function bodies.
#include "bench/conversion.h"
#include "converters/converters.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A function body of about `bytes` characters: loops, conditionals, switches,
// calls, jumps and comments, nested a few levels deep, as real code is.
std::string generated_body(size_t bytes) {
    return quill::bench::nested_brace_body(
        bytes, 12, 4, [](std::string& out, int pick, const auto& indent) {
            switch (pick) {
            case 1:
                out += "for (int i = 0; i < count; ++i) {\n";
                return 1;
            case 2:
                out += "if (value->next != nullptr && total > limit) {\n";
                return 1;
            case 3:
                out += "while (cursor.advance()) {\n";
                return 1;
            case 4:
                out += "switch (kind) {\n";
                indent();
                out += "case 1: total += weight; break;\n";
                indent();
                out += "case 2: total -= weight; continue;\n";
                indent();
                out += "default: report(\"unexpected kind\", kind); break;\n";
                indent();
                out += "}\n";
                break;
            case 5:
                out += "// adjust the running total for this record\n";
                break;
            case 6:
                out += "if (failed) return -1; else errors = 0;\n";
                break;
            case 7:
                out += "/* keep the previous value */ previous = current;\n";
                break;
            default:
                out += "total = compute(total, items[index], \"label\") + offset * 2;\n";
                break;
            }
            return 0;
        });
}

// The body of range(0) MB: copies of one 1 MB body, so that every size has the
// same mix of statements and only the length changes.
std::string body_of_megabytes(int64_t megabytes) {
    static const std::string one = generated_body(1 << 20);
    std::string out;
    out.reserve(one.size() * static_cast<size_t>(megabytes));
    for (int64_t i = 0; i < megabytes; ++i)
        out += one;
    return out;
}

void BM_ConvertCpp(benchmark::State& state) {
    const std::string body = body_of_megabytes(state.range(0));
    const auto registry = quill::make_registry();
    quill::tsparser* converter = registry.converter(7);
    quill::parser_result result;
    quill::bench::warm_up(*converter, result, body);
    for (auto _ : state) {
        converter->run(result, body);
        benchmark::DoNotOptimize(result.xml.data());
    }
    if (!result.ok) state.SkipWithError(result.message.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(body.size()));
    // Bytes the converter and its result hold after a run, per input byte.
    const double held =
        static_cast<double>(converter->source.capacity() + result.xml.capacity() +
                            result.code_text.capacity() + result.comment_text.capacity());
    state.counters["held_per_input_byte"] = held / static_cast<double>(body.size());
    state.counters["xml_per_input_byte"] =
        static_cast<double>(result.xml.size()) / static_cast<double>(body.size());
}

BENCHMARK(BM_ConvertCpp)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
