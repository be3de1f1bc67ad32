// The measured loop the conversion benchmarks share: one converter run over a
// text per iteration, reported as bytes per second, with the size of the
// statement XML per input byte.
#pragma once

#include "converters/converters.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace quill::bench {

inline void measure_conversion(benchmark::State& state, int converter_code,
                               const std::string& text) {
    const auto registry = make_registry();
    tsparser* converter = registry.converter(converter_code);
    parser_result result;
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

} // namespace quill::bench
