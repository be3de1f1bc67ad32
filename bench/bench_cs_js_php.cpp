// Conversion throughput of the C#, JavaScript and PHP converters on generated
// function bodies.
#include "bench/conversion.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Chooses the spelling of the generated code: PHP alone prefixes variables with `$`, and the three
// languages differ in their loop, catch clause and the statement picked as 8.
enum class language { cs, javascript, php };

// A function body of about `bytes` characters: loops, conditionals, switches,
// calls, jumps, handlers and comments, nested a few levels deep, written in
// the language's own spelling.
std::string generated_body(size_t bytes, language lang) {
    const bool php = lang == language::php;
    // Builds a std::string so that `+` can chain the pieces with string literals; for example
    // var("total") gives "$total" for PHP and "total" for C# and JavaScript.
    const auto var = [php](const char* name) { return (php ? std::string("$") : "") + name; };
    return quill::bench::nested_brace_body(
        bytes, 13, 4, [&](std::string& out, int pick, const auto& indent) {
            // Picks 1 to 3 write a line that ends in an open brace and return 1; every other pick
            // returns 0.
            switch (pick) {
            case 1:
                out += lang == language::cs ? "foreach (var item in items) {\n"
                       : php                ? "foreach ($items as $item) {\n"
                                            : "for (var i = 0; i < count; i++) {\n";
                return 1;
            case 2:
                // For PHP this writes "if ($value > $limit && $total < 100) {".
                out += "if (" + var("value") + " > " + var("limit") + " && " + var("total") +
                       " < 100) {\n";
                return 1;
            case 3:
                out += "while (" + var("cursor") + " < " + var("last") + ") {\n";
                return 1;
            case 4:
                out += "switch (" + var("kind") + ") {\n";
                // indent() is called before each later line of the switch so every line sits at
                // the current depth; the switch opens and closes within this one pick, so it
                // leaves no brace open.
                indent();
                out += "case 1: " + var("total") + " += " + var("weight") + "; break;\n";
                indent();
                out += "case 2: " + var("total") + " -= " + var("weight") + "; continue;\n";
                indent();
                out += "default: report(\"unexpected kind\", " + var("kind") + "); break;\n";
                indent();
                out += "}\n";
                break;
            case 5:
                out += "// adjust the running total for this record\n";
                break;
            case 6:
                out += "if (" + var("failed") + ") return -1; else " + var("errors") + " = 0;\n";
                break;
            case 7:
                // The catch clause per language is "Exception $e" for PHP, "IOException e" for C#
                // and a bare "e" for JavaScript; the parenthesised conditional yields a const
                // char* that is appended to the std::string.
                out += "try { save(" + var("total") + "); } catch (" +
                       (php                    ? "Exception $e"
                        : lang == language::cs ? "IOException e"
                                               : "e") +
                       ") { log(\"save failed\"); }\n";
                break;
            case 8:
                // JavaScript gets a whole function declaration with its own braces; the other two
                // get a block comment followed by an assignment.
                if (lang == language::javascript)
                    out +=
                        "function format(x) { if (x < 0) { return \"-\"; } return String(x); }\n";
                else
                    out += "/* keep the previous value */ " + var("previous") + " = " +
                           var("current") + ";\n";
                break;
            default:
                out += var("total") + " = compute(" + var("total") + ", " + var("items") + "[" +
                       var("index") + "], \"label\") + " + var("offset") + " * 2;\n";
                break;
            }
            return 0;
        });
}

// The body of `megabytes` MB: copies of one 1 MB body.
std::string body_of_megabytes(int64_t megabytes, language lang) {
    // Not static, so the body is built again on every call and each language gets its own; a
    // function-local static would be built once, by whichever language came first.
    const std::string one = generated_body(1 << 20, lang);
    std::string out;
    // Reserves the whole length up front so the appends never reallocate; with range(0) set to 10,
    // ten copies of the 1 MB body are joined.
    out.reserve(one.size() * static_cast<size_t>(megabytes));
    for (int64_t i = 0; i < megabytes; ++i)
        out += one;
    return out;
}

// The body is built before measure_conversion is called, so generating the text is not part of the
// measured work.
void convert(benchmark::State& state, int converter_code, language lang) {
    const std::string body = body_of_megabytes(state.range(0), lang);
    quill::bench::measure_conversion(state, converter_code, body);
}

void BM_ConvertCs(benchmark::State& state) {
    convert(state, 13, language::cs);
}
void BM_ConvertJavaScript(benchmark::State& state) {
    convert(state, 9, language::javascript);
}
void BM_ConvertPhp(benchmark::State& state) {
    convert(state, 6, language::php);
}

// Each language is run at 1 and 10 MB, and times are reported in milliseconds.
BENCHMARK(BM_ConvertCs)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertJavaScript)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertPhp)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
