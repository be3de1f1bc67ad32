// The JavaScript, TypeScript and Python readers hand the tokens read while
// splitting the comments to the parser again instead of reading them twice,
// and the JavaScript reader answers measures from failed scans it remembers.
// Against the same readers reading every token afresh and scanning every
// measure, every output field must be the same: on the test data and samples,
// on windows of their lines (regions that start and end anywhere) and on
// mutated copies.
#include "converters/javascript2xmls.h"
#include "converters/python2xmls.h"
#include "tests/converters/mutation.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace quill;

namespace {

struct fresh_javascript : Tjavascriptparser {
    explicit fresh_javascript(dialect d) : Tjavascriptparser(d) {
        reuse_tokens = false;
        remember_failed_scans = false;
    }
};
struct fresh_python : Tpythonparser {
    fresh_python() { reuse_tokens = false; }
};

struct reader_case {
    const char* name;
    std::unique_ptr<tsparser> (*kept)();
    std::unique_ptr<tsparser> (*fresh)();
    const char* data_folders;
    const char* samples;
    bool braces; // the JavaScript reader: also the cases below
};

// Where a measure looks past its own token at text the split blanks only
// later: a comment inside braces that are no object literal at first (the
// regular expression after it reads as one once the comment is blank), in
// an element too; runs of unclosed brackets, whose measures share one scan.
const char* const brace_cases[] = {
    "x = { /* c */ /{/ }\nf();\n",
    "x = { // c\n/{/ }\ny = 1;\n",
    "x = <a>{ /* c */ /}/ }\ny = 1\n",
    "x = <a>{ /* c */ /{/ }</a>\ny = 1\n",
    "const a = <Foo>value\ntotal = total + a.count\nconst b = <Bar>other /* c */ / 2\n",
    "x = {\nx = {\n// c\nx = { /{/ }\ny = {}\n",
    "x = <a>\nx = <b>\n// c\nx = <c/>\ny = <d></d>\n",
    "f(a, { b: /}/ }, /* { */ c)\nx = `${ { /* } */ } }`\n",
    "x = {\nf = () => {\n  g()\n",
    "x = { a: /r/,\nf = () => {\n  g()\n",
    "x = <a>\n<b>{ f = () => { g() }</b>\ny = <c><d>\n",
};

const reader_case reader_cases[] = {
    {"JavaScript", [] { return std::unique_ptr<tsparser>(new Tjavascriptparser); },
     [] { return std::unique_ptr<tsparser>(new fresh_javascript(Tjavascriptparser::javascript)); },
     "javascript;", "js.js;", true},
    {"TypeScript",
     [] { return std::unique_ptr<tsparser>(new Tjavascriptparser(Tjavascriptparser::typescript)); },
     [] { return std::unique_ptr<tsparser>(new fresh_javascript(Tjavascriptparser::typescript)); },
     "typescript;javascript;", "typescript.ts;js.js;", true},
    {"Python", [] { return std::unique_ptr<tsparser>(new Tpythonparser); },
     [] { return std::unique_ptr<tsparser>(new fresh_python); }, "python;", "python.py;", false},
};

[[maybe_unused]] void PrintTo(const reader_case& c, std::ostream* out) { *out << c.name; }

// Line windows of `text`: `lines` lines from every `step`-th line.
std::vector<std::string> windows(const std::string& text, size_t lines, size_t step) {
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') starts.push_back(i + 1);
    std::vector<std::string> out;
    for (size_t i = 0; i < starts.size(); i += step) {
        const size_t end = i + lines < starts.size() ? starts[i + lines] : text.size();
        out.push_back(text.substr(starts[i], end - starts[i]));
    }
    return out;
}

class KeptTokens : public ::testing::TestWithParam<reader_case> {};

} // namespace

TEST_P(KeptTokens, SameOutputAsReadingAfresh) {
    const reader_case& c = GetParam();
    const auto kept = c.kept();
    const auto fresh = c.fresh();
    const std::vector<std::string> seeds =
        fuzzing::read_seeds(QUILL_TEST_DATA, c.data_folders, QUILL_SAMPLES, c.samples);
    ASSERT_FALSE(seeds.empty());
    std::vector<std::string> inputs;
    if (c.braces) inputs.assign(std::begin(brace_cases), std::end(brace_cases));
    std::mt19937 rng(20261213u);
    for (const std::string& seed : seeds) {
        inputs.push_back(seed);
        for (std::string& w : windows(seed, 6, 2))
            inputs.push_back(std::move(w));
        for (std::string& w : windows(seed, 40, 11))
            inputs.push_back(std::move(w));
        for (int i = 0; i < 150; ++i)
            inputs.push_back(fuzzing::mutate(seed, rng));
    }
    int runs = 0;
    for (const std::string& input : inputs) {
        parser_result a, b;
        kept->run(a, input);
        fresh->run(b, input);
        ASSERT_EQ(a.ok, b.ok) << input;
        ASSERT_EQ(a.xml, b.xml) << input;
        ASSERT_EQ(a.message, b.message) << input;
        ASSERT_EQ(a.error_position, b.error_position) << input;
        ASSERT_EQ(a.error_length, b.error_length) << input;
        ASSERT_EQ(a.chart_end, b.chart_end) << input;
        ASSERT_EQ(a.code_text, b.code_text) << input;
        ASSERT_EQ(a.comment_text, b.comment_text) << input;
        ++runs;
    }
    EXPECT_GT(runs, 500);
}

INSTANTIATE_TEST_SUITE_P(Readers, KeptTokens, ::testing::ValuesIn(reader_cases),
                         [](const auto& info) { return std::string(info.param.name); });
