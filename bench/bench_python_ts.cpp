// Conversion throughput of the Python converter and of the JavaScript reader
// on TypeScript, on generated function bodies.
#include "bench/conversion.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>

namespace {

constexpr int python_code = 20;
constexpr int typescript_code = 21;

// A Python function body of about `bytes` characters: loops with else
// clauses, conditionals with elif chains, match statements, handlers, with
// blocks, jumps, comments and strings, nested a few levels deep by indentation.
std::string python_body(size_t bytes) {
    std::mt19937 rng(42);
    std::string out;
    out.reserve(bytes + 256);
    int depth = 0;
    const auto line = [&](const std::string& text, int extra = 0) {
        out.append(static_cast<size_t>(depth + extra) * 4, ' ');
        out += text;
        out += '\n';
    };
    const auto open = [&](const std::string& head) {
        line(head);
        ++depth;
        line("total += weight  # first statement of the block");
    };
    while (out.size() < bytes) {
        const int pick = static_cast<int>(rng() % 12);
        if ((depth > 4 && pick < 6) || (depth > 0 && pick == 0)) {
            --depth;
            continue;
        }
        switch (pick) {
        case 1: open("for item in items[index:]:"); break;
        case 2: open("if value > limit and total < 100:"); break;
        case 3: open("while cursor < last:"); break;
        case 4:
            line("match kind:");
            line("case 1 | 2:", 1);
            line("total += weight", 2);
            line("case {\"key\": value}:", 1);
            line("continue", 2);
            line("case _:", 1);
            line("report(f\"unexpected {kind!r:>{width}}\", kind)", 2);
            break;
        case 5: line("# adjust the running total for this record"); break;
        case 6:
            line("if failed: return -1");
            line("elif errors:");
            line("errors = 0", 1);
            line("else:");
            line("raise ValueError('no errors')", 1);
            break;
        case 7:
            line("try:");
            line("save(total, callback=lambda x: x + 1)", 1);
            line("except (IOError, OSError) as error:");
            line("log(\"save failed\", error)", 1);
            line("finally:");
            line("close()", 1);
            break;
        case 8:
            line("with open(path) as handle:");
            line("lines = [l.strip() for l in handle if l]", 1);
            break;
        case 9:
            line("text = \"\"\"a docstring-like text");
            line("over two lines\"\"\"");
            break;
        default:
            line("total = compute(total, items[index], \"label\") + offset * 2");
            break;
        }
    }
    return out;
}

// A TypeScript function body of about `bytes` characters: typed declarations,
// generics, casts, non-null assertions, loops, conditionals, switches,
// handlers and arrow functions, nested a few levels deep.
std::string typescript_body(size_t bytes) {
    return quill::bench::nested_brace_body(
        bytes, 12, 2, [](std::string& out, int pick, const auto&) {
        switch (pick) {
        case 1:
            out += "for (const item of items as ReadonlyArray<Item>) {\n";
            return 1;
        case 2:
            out += "if (value! > limit && (total satisfies number) < 100) {\n";
            return 1;
        case 3:
            out += "while (cursor?.next !== undefined) {\n";
            return 1;
        case 4:
            out += "switch (kind) { case Kind.A: total += weight; break; "
                   "default: report<string>(\"unexpected\", kind); }\n";
            break;
        case 5: out += "// adjust the running total for this record\n"; break;
        case 6: out += "if (failed) return -1; else errors = 0;\n"; break;
        case 7:
            out += "try { save(total); } catch (e: unknown) { log(\"save failed\"); }\n";
            break;
        case 8:
            out += "const format = <T,>(x: T): string => { return String(x); };\n";
            break;
        case 9: out += "let map: Map<string, { id: number; name?: string }> = new Map();\n"; break;
        default:
            out += "total = compute<number>(total, items[index]!, \"label\") + offset * 2;\n";
            break;
        }
        return 0;
    });
}

// The same body with its assignments written without semicolons, each with a
// type assertion ("<number>compute(...)") where an operand is expected: each
// "<" there is measured as a possible element up to the next ";", which must
// not cost a scan to the end of the text each.
std::string typescript_body_without_semicolons(size_t bytes) {
    const std::string body = typescript_body(bytes);
    constexpr std::string_view from = "total = compute<number>(";
    constexpr std::string_view to = "total = <number>compute(";
    constexpr std::string_view end = "offset * 2;";
    std::string out;
    out.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        if (body.compare(i, from.size(), from) == 0) {
            out += to;
            i += from.size() - 1;
        } else if (body.compare(i, end.size(), end) == 0) {
            out += end.substr(0, end.size() - 1);
            i += end.size() - 1;
        } else {
            out += body[i];
        }
    }
    return out;
}

std::string repeated(const std::string& one, int64_t times) {
    std::string out;
    out.reserve(one.size() * static_cast<size_t>(times));
    for (int64_t i = 0; i < times; ++i)
        out += one;
    return out;
}

void BM_ConvertPython(benchmark::State& state) {
    quill::bench::measure_conversion(state, python_code,
                                     repeated(python_body(1 << 20), state.range(0)));
}
void BM_ConvertTypeScript(benchmark::State& state) {
    quill::bench::measure_conversion(state, typescript_code,
                                     repeated(typescript_body(1 << 20), state.range(0)));
}

void BM_ConvertTypeScriptWithoutSemicolons(benchmark::State& state) {
    quill::bench::measure_conversion(
        state, typescript_code,
        repeated(typescript_body_without_semicolons(1 << 20), state.range(0)));
}

BENCHMARK(BM_ConvertPython)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertTypeScript)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertTypeScriptWithoutSemicolons)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
