// Every converter, fed with mutated real code and with extreme inputs: it must
// finish without a sanitizer report, and every successful run must give XML of
// the statement grammar whose ranges lie inside the converted text.
#include "converters/converters.h"
#include "statement/languages.h"
#include "tests/converters/mutation.h"
#include "statement/stmtxml.h"
#include "layout/xmls2script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace quill;

namespace {

// Mutations per converter: enough to pass every seed through each kind of
// mutation many times under the sanitizers within seconds. QUILL_MUTATIONS
// asks for a longer run.
int mutations_per_converter() {
    if (const char* n = std::getenv("QUILL_MUTATIONS")) return std::max(1, std::atoi(n));
    return 3000;
}

// Seeds of each converter: folders under tests/data (all their .src files) and
// sample files, both as ";"-separated lists.
struct seed_source {
    int converter_code;
    const char* data_folders;
    const char* samples;
};

constexpr seed_source seed_sources[] = {
    {1, "bash;ksh;psh;", "bash.bash;ksh.ksh;psh.psh;"},
    {2, "csh;", "csh.csh;"},
    {7, "cpp;java;", "c++.cpp;java.java;"},
    {16, "15;", "plsql.sql;"},
    {17, "t-sql;", "tsql.sql;"},
    {18, "sqr;", "sqr.sqr;"},
    {10, "foxpro;", "foxpro.prg;"},
    {11, "perl;", "perl.pm;"},
    {15, "powerscript;", "PowerScript.pb;"},
    {12, "vba;vbscript;", "vb.bas;VBScript.vbs;"},
    {14, "vb.net;", "vbnet.vb;"},
    {5, "qbasic;", "qb.bas;"},
    {19, "pascal;", "delphi.pas;"},
    {3, "f77;", "Fortran.f;"},
    {4, "f90;", "Fortran.f90;"},
    {6, "php;", "php.php;"},
    {9, "javascript;", "js.js;"},
    {13, "cs;", "c#.cs;"},
    {20, "python;", "python.py;"},
    {21, "typescript;", "typescript.ts;"},
};

// Test names and messages show the converter code rather than the raw bytes.
[[maybe_unused]] void PrintTo(const seed_source& source, std::ostream* out) {
    *out << "converter " << source.converter_code;
}

// With QUILL_MUTATION_DUMP set, a failing input is written to that file.
void dump_input(const std::string& input) {
    if (const char* path = std::getenv("QUILL_MUTATION_DUMP"))
        std::ofstream(path, std::ios::binary) << input;
}

// Lays out XML at a few levels: whatever it holds, the engine must finish, and
// a script it writes must start with its header and end with the end marker.
void lay_out(const std::string& xml, int converter_code) {
    txml2script engine;
    engine.language = static_cast<std::uint8_t>(converter_code);
    for (int level : {0, 2, 4}) {
        engine.xml = xml;
        engine.build_tables(level, level == 0);
        engine.xml = xml;
        const std::string script = engine.build_script(level);
        if (script.empty()) continue;
        ASSERT_EQ(script.rfind("colcount", 0), 0u);
        ASSERT_EQ(script.back(), end_marker);
    }
}

void check_run(tsparser& converter, int converter_code, const std::string& input,
               const std::string& label) {
    struct dump_on_failure {
        const std::string& input;
        ~dump_on_failure() {
            if (::testing::Test::HasFailure()) dump_input(input);
        }
    } guard{input};
    parser_result result;
    const bool ok = converter.run(result, input);
    const int len = converter.source_len;
    ASSERT_EQ(result.ok, ok);
    ASSERT_EQ(static_cast<int>(result.code_text.size()), len) << label;
    ASSERT_EQ(static_cast<int>(result.comment_text.size()), len) << label;
    ASSERT_LE(result.error_position, len + 1) << label;
    lay_out(result.xml, converter_code);
    if (!ok) return;
    std::string why;
    ASSERT_TRUE(check_statement_xml(result.xml, &why)) << label << ": " << why;
    xml_reader r(result.xml);
    r.read();
    while (r.kind != xkEnd) {
        position_range range;
        ASSERT_TRUE(parse_range(r.payload, range)) << label;
        ASSERT_GE(range.start, 1) << label;
        ASSERT_LE(range.end, len) << label;
        r.advance();
    }
}

class ConverterRobustness : public ::testing::TestWithParam<seed_source> {};

} // namespace

TEST_P(ConverterRobustness, MutatedRealCode) {
    const seed_source source = GetParam();
    const converter_registry registry = make_registry();
    tsparser* converter = registry.converter(source.converter_code);
    ASSERT_NE(converter, nullptr);
    std::vector<std::string> seeds =
        fuzzing::read_seeds(QUILL_TEST_DATA, source.data_folders, QUILL_SAMPLES, source.samples);
    ASSERT_FALSE(seeds.empty());
    std::mt19937 rng(20261212u + source.converter_code);
    const int mutations = mutations_per_converter();
    for (int i = 0; i < mutations; ++i) {
        const std::string& seed = seeds[i % seeds.size()];
        check_run(*converter, source.converter_code, fuzzing::mutate(seed, rng),
                  "mutation " + std::to_string(i));
        if (HasFatalFailure()) return;
    }
}

TEST_P(ConverterRobustness, ExtremeInputs) {
    const converter_registry registry = make_registry();
    tsparser* converter = registry.converter(GetParam().converter_code);
    ASSERT_NE(converter, nullptr);
    int i = 0;
    for (const std::string& input : fuzzing::extreme_inputs()) {
        check_run(*converter, GetParam().converter_code, input,
                  "extreme input " + std::to_string(i++));
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(AllConverters, ConverterRobustness, ::testing::ValuesIn(seed_sources),
                         [](const auto& info) {
                             return "code" + std::to_string(info.param.converter_code);
                         });

// The layout engine fed with mutated statement XML of real code, and with
// statement XML at the limits.
TEST(LayoutRobustness, MutatedStatementXml) {
    const converter_registry registry = make_registry();
    std::vector<std::string> xmls;
    for (const std::string& code :
         fuzzing::read_seeds(QUILL_TEST_DATA, "cpp;java;", QUILL_SAMPLES, "c++.cpp;java.java;")) {
        parser_result result;
        registry.converter(7)->run(result, code);
        xmls.push_back(result.xml);
    }
    ASSERT_FALSE(xmls.empty());
    std::mt19937 rng(4711);
    const int mutations = mutations_per_converter();
    for (int i = 0; i < mutations; ++i) {
        const std::string xml = fuzzing::mutate(xmls[i % xmls.size()], rng);
        lay_out(xml, i % 2 ? 7 : 19);
        if (HasFatalFailure()) {
            dump_input(xml);
            return;
        }
    }
    const size_t deep = 20000;
    std::string nested, chain, loops;
    for (size_t i = 0; i < deep; ++i) {
        nested += "<statement>1-1";
        chain += "<statement>1-1<if>1-1<statement>1-1<code/>1-1</statement>1-1";
        loops += "<statement>1-1<dowhile>1-1";
    }
    for (const std::string& xml : {nested, chain, loops, std::string(100000, '<'),
                                   std::string("<statement>1-1") + std::string(50000, '\x01')})
        lay_out(xml, 7);
}
