// The class browser's refresh: parsing a 20,000-line C++ source together with
// its header, as the workspace does every 5000 ms after an edit.
#include "explorer/cppparser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

// Counts newline characters, so a text not ending in one has one line more than reported.
int line_count(const std::string& text) {
    return int(std::count(text.begin(), text.end(), '\n'));
}

// A header of classes with members, and a source that defines every member
// function with a body of loops, conditions, strings and stream output, until
// the source has `lines` lines.
struct pair_texts {
    std::string header;
    std::string source;
};

// Classes are added until the source reaches `lines`. Each class adds 6 lines for its constructor
// and destructor and 13 per function, 136 in all. For 20000 the loop stops after 148 classes, and
// with the closing line the source has 20,134 lines.
pair_texts make_pair_texts(int lines) {
    pair_texts t;
    t.header = "#pragma once\n#include <string>\n#include <vector>\n\nnamespace shop {\n\n";
    t.source = "#include \"orders.h\"\n#include <iostream>\n\nnamespace shop {\n\n";
    for (int c = 0; line_count(t.source) < lines; ++c) {
        const std::string cls = "Ledger" + std::to_string(c);
        t.header += "// Entries of ledger " + std::to_string(c) + ".\nclass " + cls +
                    " : public LedgerBase {\npublic:\n    " + cls + "();\n    ~" + cls +
                    "() override;\n";
        t.source += cls + "::" + cls + "() : count_(0), total_{0.0}\n{\n}\n\n" + cls + "::~" + cls +
                    "() {}\n\n";
        for (int m = 0; m < 10; ++m) {
            const std::string f = "post" + std::to_string(m);
            t.header += "    int " + f + "(const std::string& key, int amount = 1) const;\n";
            // Each body puts a brace in a character literal and parentheses in a string literal,
            // inside nested loop and conditional blocks.
            t.source += "int " + cls + "::" + f +
                        "(const std::string& key, int amount) const\n{\n"
                        "    int total = 0;\n"
                        "    for (int i = 0; i < amount; ++i) {\n"
                        "        if (key.size() > 3 && key[0] == '{') {\n"
                        "            total += i * 2;\n"
                        "        } else {\n"
                        "            std::cout << \"skip (\" << key << \")\" << i;\n"
                        "        }\n"
                        "    }\n"
                        "    return total + count_;\n"
                        "}\n\n";
        }
        // The data members close each class declaration, after its constructor, destructor and ten
        // function declarations.
        t.header += "protected:\n    int count_;\n    double total_;\n};\n\n";
    }
    t.header += "} // namespace shop\n";
    t.source += "} // namespace shop\n";
    return t;
}

void BM_ClassParserPair20000Lines(benchmark::State& state) {
    // The texts are generated once, outside the timed loop.
    const pair_texts texts = make_pair_texts(20000);
    quill::TCppParser parser;
    for (auto _ : state) {
        // The same parser object parses the pair again on every iteration. The statement count
        // read after the loop comes from the last parse.
        parser.parse_pair("/bench/orders.cpp", texts.source, texts.header, true);
        benchmark::DoNotOptimize(parser.statements().size());
    }
    state.counters["source_lines"] = line_count(texts.source);
    state.counters["header_lines"] = line_count(texts.header);
    state.counters["statements"] = double(parser.statements().size());
    // Throughput counts the bytes of both texts for each iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(texts.source.size() + texts.header.size()));
}
BENCHMARK(BM_ClassParserPair20000Lines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
