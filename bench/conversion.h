// The measured loop the conversion benchmarks share: one converter run over a
// text per iteration, reported as bytes per second, with the size of the
// statement XML per input byte.
#pragma once

#include "converters/converters.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace quill::bench {

// Two untimed runs before the measured loop. A run hands its texts to the result
// and takes the result's old buffers back, so the first run fills the result's
// buffers and the second the converter's; later runs allocate nothing. Without
// them a 10 MB input, timed for a single iteration, measured the first touch
// of about 80 MB of fresh pages instead of the conversion, while 1 MB inputs
// spread that cost over twenty iterations.
inline void warm_up(tsparser& converter, parser_result& result, const std::string& text) {
    converter.run(result, text);
    converter.run(result, text);
}

inline void measure_conversion(benchmark::State& state, int converter_code,
                               const std::string& text) {
    const auto registry = make_registry();
    tsparser* converter = registry.converter(converter_code);
    parser_result result;
    warm_up(*converter, result, text);
    for (auto _ : state) {
        converter->run(result, text);
        benchmark::DoNotOptimize(result.xml.data());
    }
    if (!result.ok) state.SkipWithError(result.message.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
    state.counters["xml_per_input_byte"] =
        static_cast<double>(result.xml.size()) / static_cast<double>(text.size());
}

// A brace-language function body of about `bytes` characters, nested a few
// levels deep, as real code is: each line is indented by `indent_width` per
// level and then comes from `statement(out, pick, indent)` for a random pick
// in [0, picks), which returns 1 when it opened a block. Closing braces come
// at random and at the end; pick 0 closes a block too.
template <class Statement>
std::string nested_brace_body(std::size_t bytes, int picks, int indent_width, Statement statement) {
    std::mt19937 rng(42);
    std::string out;
    out.reserve(bytes + 256);
    int depth = 0;
    const auto indent = [&] {
        out.append(static_cast<std::size_t>(depth + 1) * static_cast<std::size_t>(indent_width),
                   ' ');
    };
    while (out.size() < bytes || depth > 0) {
        const int pick = static_cast<int>(rng() % static_cast<unsigned>(picks));
        indent();
        if (out.size() >= bytes || (depth > 4 && pick < 6) || (depth > 0 && pick == 0)) {
            out += "}\n";
            --depth;
            continue;
        }
        depth += statement(out, pick, indent);
    }
    return out;
}

} // namespace quill::bench
